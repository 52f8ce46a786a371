/*
 * Regenerates the expression texts of a design grid from their parsed trees, so that renamed cells
 * are followed, and collects the cell names an expression uses. The refresh takes the set of live
 * cells once, then goes cell by cell: value and display texts go through the cell's setters,
 * master names are looked up again, format and option texts go straight into their parsers, and
 * finally the parsers are bound to the grid and cell.
 */
#include "LVTDesignCellExprTexts.h"

#include <exception>

#include "LVTCellExprFormat.h"
#include "LVTCellExprOption.h"
#include "LVTCellVars.h"
#include "LVTDesignCell.h"
#include "LVTDesignMatrix.h"
#include "LVTExprParser.h"
#include "LVTFieldCondExprParser.h"
#include "LVTFieldVars.h"
#include "LVTParserContext.h"
#include "LVTSysParamVar.h"
#include "LVTSysVarMacros.h"
#include "TBXException.h"

namespace {

// Runs one step and drops its TBXException or standard exception; other exceptions still pass.
template <class F>
void guarded(F&& step)
{
    try {
        step();
    } catch (const TBXException&) {
    } catch (const std::exception&) {
    }
}

// Later compilations of the cell's texts remember the cells they name.
void bindToGrid(CLVTExprParser* parser, CLVTDesignMatrix* grid, CLVTDesignCell* cell)
{
    parser->context()->setMatrix(grid);
    parser->context()->setDesignCell(cell);
}

void refreshMaster(CLVTDesignCell* cell, bool left)
{
    const QString name = left ? cell->getLeftMasterName() : cell->getTopMasterName();
    if (name.isEmpty())
        return;
    QString current;
    // Lookup and write are guarded apart: when the lookup throws or finds no master, current stays
    // empty and the second step clears the old name.
    guarded([&] {
        if (CLVTDesignCell* master = left ? cell->leftMasterCell() : cell->topMasterCell())
            current = master->getCellName();
    });
    guarded([&] {
        if (left)
            cell->setLeftMasterName(current);
        else
            cell->setTopMasterName(current);
    });
}

}

void refreshDesignCellExprTexts(CLVTDesignMatrix* grid)
{
    const QSet<CLVTDesignCell*> live = CLVTCustomExprParser::liveCells(grid);
    for (int32_t r = 0; r < grid->getRowCount(); ++r) {
        for (int32_t c = 0; c < grid->getColCount(); ++c) {
            CLVTDesignCell* cell = grid->designCell(c, r);
            if (!cell)
                continue;
            CLVTExprParser* value = cell->valueExprParser();
            CLVTExprParser* display = cell->displayExprParser();
            guarded([&] { cell->setValueExpr(value->expressionText(live)); });
            guarded([&] { cell->setDisplayExpr(display->expressionText(live)); });
            refreshMaster(cell, true);
            refreshMaster(cell, false);
            // Value and display must stay at places 0 and 1, since the loop that rewrites texts
            // starts at 2 to skip them.
            QList<CLVTExprParser*> parsers{value, display};
            for (int i = 0; i < CLVTCellExprFormat::PropertyCount; ++i)
                parsers.append(cell->exprFormat()->exprParser(i));
            for (int i = 0; i < CLVTCellExprOption::OptionCount; ++i)
                parsers.append(cell->exprOption()->exprParser(i));
            for (int i = 2; i < parsers.size(); ++i) {
                CLVTExprParser* parser = parsers[i];
                guarded([parser, &live] { parser->setText(parser->expressionText(live)); });
            }
            // Reached even when a guarded step above failed, so a cell with one bad text still has
            // its parsers bound.
            for (CLVTExprParser* parser : parsers)
                bindToGrid(parser, grid, cell);
        }
    }
}

void collectCellReferences(CLVTCustomExprParser* parser, QStringList& out)
{
    if (!parser)
        return;
    // Not parsed yet: the variables come from a compilation.
    if (!parser->hasTree() && !parser->text().isEmpty())
        parser->compile();
    // Conditions are followed recursively: "A1[B1>0]" appends A1 and then B1. One parser shares
    // equal variables, so repeats come from different parsers or variables that name the same
    // cell.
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
            // The tree total macro holds its cell as an object, so the name is read from there and
            // is the current one.
            auto* total = dynamic_cast<CLVTSysVarMacroTreeTotal*>(macro->macro());
            if (total && total->totalCell())
                out << total->totalCell()->getCellName();
        }
    }
}

const QStringList& rowFunctionNames()
{
    static const QStringList names = [] {
        // ChildRows is called as a function and stays bare, while the macros get their "@", as in
        // "@RowVisible".
        QStringList out{QStringLiteral("ChildRows")};
        for (const char* macro : {"行可见", "RowVisible", "序号", "Number", "TreeTotal", "树型汇总", "TableNumber",
                                  "列表序号", "VisibleRow", "可见行号"})
            out << QLatin1Char('@') + QString::fromUtf8(macro);
        return out;
    }();
    return names;
}
