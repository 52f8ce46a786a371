/*
 * Lists the cells an expression depends on by compiling it when needed and walking its variables,
 * and supplies a fixed list of function names. Conditions nested in cell and field lists are
 * walked by recursion into the same output list.
 */
#include "LVTCellReferences.h"

#include "LVTCellVars.h"
#include "LVTDesignCell.h"
#include "LVTExprParser.h"
#include "LVTFieldCondExprParser.h"
#include "LVTFieldVars.h"
#include "LVTSysParamVar.h"
#include "LVTSysVarMacros.h"

void collectCellReferences(CLVTCustomExprParser* parser, QStringList& out)
{
    // A cell list without a condition has no condition parser, so the recursion reaches this point
    // with null.
    if (!parser)
        return;
    // Not parsed yet: the variables come from a compilation.
    if (!parser->hasTree() && !parser->text().isEmpty())
        parser->compile();
    for (int i = 0; i < parser->variableCount(); ++i) {
        CLVTVar* var = parser->variableAt(i);
        if (auto* cell = dynamic_cast<CLVTCellVar*>(var)) {
            out << cell->cellName();
        } else if (auto* range = dynamic_cast<CLVTCellRangeVar*>(var)) {
            out << range->first()->cellName() << range->second()->cellName();
        } else if (auto* list = dynamic_cast<CLVTCellListVar*>(var)) {
            out << list->cell()->cellName();
            collectCellReferences(list->conditionParser(), out);
        } else if (auto* fields = dynamic_cast<CLVTFieldListVar*>(var)) {
            collectCellReferences(fields->conditionParser(), out);
        } else if (auto* macro = dynamic_cast<CLVTSysParamVar*>(var)) {
            auto* total = dynamic_cast<CLVTSysVarMacroTreeTotal*>(macro->macro());
            if (total && total->totalCell())
                out << total->totalCell()->getCellName();
        }
    }
}

// Built on the first call and shared afterwards, so the returned reference stays valid. The macros
// get a leading @, as in @RowVisible, while ChildRows stands bare.
const QStringList& rowFunctionNames()
{
    static const QStringList names = [] {
        QStringList out{QStringLiteral("ChildRows")};
        for (const char* macro : {"行可见", "RowVisible", "序号", "Number", "TreeTotal", "树型汇总", "TableNumber",
                                  "列表序号", "VisibleRow", "可见行号"})
            out << QLatin1Char('@') + QString::fromUtf8(macro);
        return out;
    }();
    return names;
}
