#ifndef LVT_LVTDESIGNCELLEXPRTEXTS_H
#define LVT_LVTDESIGNCELLEXPRTEXTS_H

class CLVTDesignMatrix;

// Writes back into every design cell the texts its parsers give now, and the
// addresses of its master cells as its master names.
void refreshDesignCellExprTexts(CLVTDesignMatrix* grid);

#endif
