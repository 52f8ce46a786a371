#ifndef LVT_LVTDESIGNCELLEXPRTEXTS_H
#define LVT_LVTDESIGNCELLEXPRTEXTS_H

#include <QStringList>

class CLVTCustomExprParser;
class CLVTDesignMatrix;

// Writes back into every design cell the texts its parsers give now (cell
// names follow their cells) and the current names of its master cells; a
// master that is gone leaves an empty name. Each step of a cell is guarded
// on its own, so one bad text skips only itself.
void refreshDesignCellExprTexts(CLVTDesignMatrix* grid);

// Appends the names of the cells an expression refers to, duplicates kept.
void collectCellReferences(CLVTCustomExprParser* parser, QStringList& out);

// The report function and the system macros whose value depends on the row
// being produced.
const QStringList& rowFunctionNames();

#endif
