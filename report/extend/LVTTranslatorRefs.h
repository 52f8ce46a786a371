#ifndef LVT_LVTTRANSLATORREFS_H
#define LVT_LVTTRANSLATORREFS_H

#include <QList>
#include <QStringList>

class CLVTCustomExprParser;

// What the run needs to know of an expression's references: the cell names it
// uses (duplicates kept), the rows and columns of its single cells and cell lists
// (each once), and the names that make a cell depend on the row being produced.
void collectCellRefs(CLVTCustomExprParser* parser, QStringList& out);
QList<int> referencedRowsOf(CLVTCustomExprParser* parser);
QList<int> referencedColsOf(CLVTCustomExprParser* parser);
const QStringList& translatorRowFunctionNames();

#endif
