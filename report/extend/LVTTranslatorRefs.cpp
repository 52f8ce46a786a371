/*
 * Finds which cells an expression refers to by walking the variables of its parser, compiling it
 * first when needed. collectCellRefs gathers names, also from nested conditions, while the row and
 * column queries reduce directly named cells to distinct positions. A fixed name list completes
 * what marks a cell as depending on rows.
 */
#include "LVTTranslatorRefs.h"

#include "LVTCellAddress.h"
#include "LVTCellVars.h"
#include "LVTExprParser.h"
#include "LVTFieldCondExprParser.h"
#include "LVTFieldVars.h"

namespace {

// Must run before the variables are read. It compiles only a parser that has text but no
// expression text yet, so one already compiled is left alone.
void compileWhenStale(CLVTCustomExprParser* parser)
{
    if (parser->expressionText().isEmpty() && !parser->text().isEmpty())
        parser->compile();
}

// The cells named by single cell variables and by cell lists, in variable order.
QStringList positionedCells(CLVTCustomExprParser* parser)
{
    QStringList names;
    if (!parser)
        return names;
    compileWhenStale(parser);
    for (int i = 0; i < parser->variableCount(); ++i) {
        CLVTVar* var = parser->variableAt(i);
        // Ranges are passed over and conditions are not entered here, unlike in collectCellRefs.
        if (auto* cell = dynamic_cast<CLVTCellVar*>(var))
            names.append(cell->cellName());
        else if (auto* list = dynamic_cast<CLVTCellListVar*>(var))
            names.append(list->cell()->cellName());
    }
    return names;
}

QList<int> positions(CLVTCustomExprParser* parser, bool rows)
{
    QList<int> out;
    for (const QString& name : positionedCells(parser)) {
        LVTCellPos pos;
        parseCellPos(pos, name);
        const int n = rows ? pos.first : pos.second;
        // Keeps the order of first appearance: cells in rows 3, 5 and 3 give 3, 5.
        if (!out.contains(n))
            out.append(n);
    }
    return out;
}

} // namespace

void collectCellRefs(CLVTCustomExprParser* parser, QStringList& out)
{
    // Also ends the recursion for a list without a condition.
    if (!parser)
        return;
    compileWhenStale(parser);
    for (int i = 0; i < parser->variableCount(); ++i) {
        CLVTVar* var = parser->variableAt(i);
        if (auto* cell = dynamic_cast<CLVTCellVar*>(var)) {
            out.append(cell->cellName());
        } else if (auto* range = dynamic_cast<CLVTCellRangeVar*>(var)) {
            // Only the two corners are reported: A1:C3 gives A1 and C3, not the cells between.
            out.append(range->first()->cellName());
            out.append(range->second()->cellName());
        } else if (auto* list = dynamic_cast<CLVTCellListVar*>(var)) {
            out.append(list->cell()->cellName());
            collectCellRefs(list->conditionParser(), out);
        } else if (auto* fields = dynamic_cast<CLVTFieldListVar*>(var)) {
            // A field list names no cell itself; only its condition can.
            collectCellRefs(fields->conditionParser(), out);
        }
    }
}

QList<int> referencedRowsOf(CLVTCustomExprParser* parser) { return positions(parser, true); }
QList<int> referencedColsOf(CLVTCustomExprParser* parser) { return positions(parser, false); }

const QStringList& translatorRowFunctionNames()
{
    // Built once, on the first call, so the returned reference stays valid for later callers.
    static const QStringList names = [] {
        QStringList list{QStringLiteral("ChildRows")};
        // Macros are listed with their leading @, unlike the function ChildRows. The Chinese names
        // need fromUtf8, as a Latin-1 conversion would garble them.
        for (const char* macro : {"行可见", "RowVisible", "序号", "Number", "TreeTotal", "树型汇总", "TableNumber",
                                  "列表序号", "VisibleRow", "可见行号"})
            list.append(QLatin1Char('@') + QString::fromUtf8(macro));
        return list;
    }();
    return names;
}
