#ifndef LVT_LVTCELLREFERENCES_H
#define LVT_LVTCELLREFERENCES_H

#include <QStringList>

class CLVTCustomExprParser;

// Appends the names of the cells an expression refers to, duplicates kept.
void collectCellReferences(CLVTCustomExprParser* parser, QStringList& out);

// The report function and the system macros whose value depends on the row
// being produced.
const QStringList& rowFunctionNames();

#endif
