/*
 * Finds the cells that must follow a changed cell and computes them again. The search goes through
 * the template: it takes the template cells tied to the changed one, turns each into expanded
 * cells as seen from the start cell and its row masters, and repeats this from the cells it finds.
 * recalculateCell resets the whole list before it evaluates, then renews texts, options and row
 * visibility cell by cell in the order of the search.
 */
#include "LVTExtendCellRecalc.h"

#include <QSet>
#include <memory>

#include "LVTCellEditStyleInfo.h"
#include "LVTCellExprOption.h"
#include "LVTCellOption.h"
#include "LVTCellOptionPool.h"
#include "LVTCellVars.h"
#include "LVTDesignCell.h"
#include "LVTDesignMatrix.h"
#include "LVTDesignRow.h"
#include "LVTExprParser.h"
#include "LVTExtendCell.h"
#include "LVTExtendCellBlock.h"
#include "LVTExtendMatrix.h"
#include "LVTExtendRow.h"
#include "LVTValueObject.h"

namespace {

CLVTExtendMatrix* gridOf(CLVTExtendCell* cell)
{
    return dynamic_cast<CLVTExtendMatrix*>(cell->owner());
}

// The cell and the cells above it in its column that master it by row level.
QList<CLVTExtendCell*> rowMasterChain(CLVTExtendCell* cell, bool followRowMasters)
{
    // The chain is never empty: it starts with the cell, and holds nothing else when row masters
    // are not followed or the cell has no expanded grid.
    QList<CLVTExtendCell*> chain{cell};
    CLVTExtendMatrix* grid = gridOf(cell);
    if (!followRowMasters || !grid)
        return chain;
    CLVTExtendCell* current = cell;
    while (current && current->getRow() > 0) {
        const int32_t level = grid->extendRow(current->getRow())->level();
        CLVTExtendCell* master = nullptr;
        for (int32_t r = current->getRow() - 1; r > 0; --r) {
            // The master sits in the nearest visible row above with a lower level. With levels 1,
            // 2, 3, 3 in rows 1 to 4, a cell in row 4 passes over row 3, takes row 2 and from
            // there row 1. The search stops at the first such row even if it has no cell in this
            // column, and the chain then ends.
            if (grid->isRowVisible(r) && grid->extendRow(r)->level() < level) {
                master = grid->extendCell(current->getCol(), r);
                break;
            }
        }
        if (!master)
            break;
        chain.append(master);
        current = master;
    }
    return chain;
}

// The template cells to follow: those the cell masters, those that refer to
// it, and those that use the field it is bound to.
QList<CLVTDesignCell*> followedCells(CLVTDesignCell* design)
{
    QList<CLVTDesignCell*> cells;
    for (LVTDesignCellList* slaves : {design->getLeftSlaves(), design->getTopSlaves()}) {
        for (int i = 0; slaves && i < slaves->count(); ++i) {
            auto* slave = dynamic_cast<CLVTDesignCell*>(slaves->at(i));
            // One template cell can be both a left and a top slave, and a dependent as well, so
            // the list is checked before adding.
            if (slave && !cells.contains(slave))
                cells.append(slave);
        }
    }
    QList<CLVTDesignCell*> dependents;
    design->collectDependents(dependents, false);
    for (CLVTDesignCell* cell : dependents) {
        if (!cells.contains(cell))
            cells.append(cell);
    }
    CLVTCellEditStyleInfo* style = design->editStyleInfo();
    CLVTDesignMatrix* grid = dynamic_cast<CLVTDesignMatrix*>(design->owner());
    if (style && grid && !style->getSavedTable().isEmpty() && !style->getSavedField().isEmpty())
        grid->findCellsUsing(style->getSavedTable() + QLatin1Char('.') + style->getSavedField(), cells);
    return cells;
}

void collect(QList<CLVTExtendCell*>& list, QSet<CLVTExtendCell*>& seen, CLVTExtendCell* cell, bool followRowMasters,
             bool includeStart)
{
    CLVTDesignCell* design = cell->designCell();
    if (!design)
        return;
    QList<CLVTExtendCell*> candidates;
    const QList<CLVTExtendCell*> chain = rowMasterChain(cell, followRowMasters);
    for (CLVTExtendCell* c : chain) {
        // List cells are not candidates themselves but stay in the chain, so the cells that follow
        // them are still found.
        if (!CLVTExtendCellBlock::isListCell(c))
            candidates.append(c);
    }
    for (CLVTDesignCell* followed : followedCells(design)) {
        for (CLVTExtendCell* c : chain)
            candidates.append(CLVTCellVariant(c, followed).collectTargets().toList());
    }
    for (CLVTExtendCell* candidate : candidates) {
        // A cell enters the list once, which also ends the recursion when cells refer to one
        // another in a circle.
        if (seen.contains(candidate))
            continue;
        seen.insert(candidate);
        list.append(candidate);
        if (candidate != cell || includeStart)
            collect(list, seen, candidate, followRowMasters, false);
    }
}

void applyOptions(CLVTExtendCell* cell, CLVTExtendMatrix* grid)
{
    CLVTCellExprOption* exprs = cell->designCell()->exprOption();
    if (!exprs || exprs->isEmpty())
        return;
    // The parsers belong to the template cell, which its instances share, so those in use are
    // pointed at this instance before apply runs.
    for (int i = 0; i < CLVTCellExprOption::OptionCount; ++i) {
        if (!exprs->getExpr(i).isEmpty())
            exprs->exprParser(i)->setExtendCell(static_cast<ILVTExtendCell2*>(cell));
    }
    // The changes go into a copy, because an option from the pool may serve other cells too.
    auto option = std::make_unique<CLVTCellOption>();
    if (cell->cellOption())
        option->assign(cell->cellOption());
    exprs->apply(nullptr, option.get(), true);
    // Without a pool the cell keeps the option as its own.
    CLVTCellOptionPool* pool = grid->cellOptionPool();
    cell->setCellOption(pool ? pool->addOption(option.get()) : option.release());
}

// The rows of the cell's span are decided again as the finishing steps decided
// them: hidden in a page-total design row or when a cell covering the row says
// so; a recalculation never shows a row that one of its cells hides.
void applyRowVisibility(CLVTExtendCell* cell, CLVTExtendMatrix* grid)
{
    // For a cell in row 3 with a span of 2 the rows are 3 and 4. A span past the end is cut at the
    // last row, and row 0 is left alone.
    const int32_t last = qMin(cell->getRow() + cell->getRowSpan(), grid->getRowCount()) - 1;
    for (int32_t row = qMax(cell->getRow(), 1); row <= last; ++row) {
        auto* design = dynamic_cast<CLVTDesignRow*>(grid->extendRow(row)->designRow());
        bool visible = !design || design->rowType() != 1;
        for (int32_t col = 1; visible && col < grid->getColCount(); ++col) {
            // A merged cell has a say in each row it covers; the scan ends at the first cell that
            // hides the row.
            CLVTExtendCell* x = grid->visibleCellAt(col, row);
            visible = !x || !x->cellOption() || x->cellOption()->getRowVisible();
        }
        grid->setRowVisible(row, visible);
    }
}

}

void CLVTExtendCellRecalc::collectDependents(QList<CLVTExtendCell*>& list, CLVTExtendCell* cell,
                                             bool followRowMasters, bool includeStart)
{
    if (!cell)
        return;
    // Starting from what the list already holds lets a caller gather several changed cells in one
    // list without repeats.
    QSet<CLVTExtendCell*> seen(list.begin(), list.end());
    collect(list, seen, cell, followRowMasters, includeStart);
}

void CLVTExtendCellRecalc::recalculateCell(CLVTExtendCell* cell, bool followRowMasters, bool includeStart)
{
    QList<CLVTExtendCell*> list;
    collectDependents(list, cell, followRowMasters, includeStart);
    // All the cells are reset before the first is evaluated; in a single loop an early cell could
    // read the old value of a later one.
    for (CLVTExtendCell* x : list) {
        x->value()->setAssigned(false);
        x->setEvalCount(0);
    }
    for (CLVTExtendCell* x : list) {
        CLVTExtendMatrix* grid = gridOf(x);
        x->evaluate(false);
        if (!x->designCell()->getDisplayExpr().isEmpty())
            x->computeDisplayText();
        if (!grid)
            continue;
        applyOptions(x, grid);
        // Comes after applyOptions, since it reads the row visibility from the option just set.
        applyRowVisibility(x, grid);
    }
}
