#ifndef LVT_LVTDESIGNCELLEXPRTEXTS_H
#define LVT_LVTDESIGNCELLEXPRTEXTS_H

#include <QSet>

class CLVTDesignCell;
class CLVTDesignMatrix;

// The cells of the grid: a parser keeps the old name of a cell not among them.
QSet<CLVTDesignCell*> liveDesignCells(CLVTDesignMatrix* grid);

// Writes back into every design cell the texts its parsers give now (cell
// names follow their cells) and the current names of its master cells; a
// master that is gone leaves an empty name. Each step of a cell is guarded
// on its own, so one bad text skips only itself.
void refreshDesignCellExprTexts(CLVTDesignMatrix* grid);

#endif
