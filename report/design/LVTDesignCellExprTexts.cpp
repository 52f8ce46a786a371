/*
 * Rewrites the expression texts and master names of a grid from what its parsers and master links
 * hold now. One walk over the grid takes each design cell's value, display, format and option
 * parsers, stores the fresh texts, then points those parsers at the grid and the cell. The set of
 * live cells is collected once before the walk and handed to each expressionText call, so it has
 * to match the grid at that moment.
 */
#include "LVTDesignCellExprTexts.h"

#include <exception>

#include "LVTCellExprFormat.h"
#include "LVTCellExprOption.h"
#include "LVTDesignCell.h"
#include "LVTDesignMatrix.h"
#include "LVTExprParser.h"
#include "LVTParserContext.h"
#include "TBXException.h"

namespace {

// Swallows TBXException and std::exception only; anything else still ends the walk. Whatever the
// step did before it threw stays done.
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
    // The stored name only decides whether there is work to do; the new one is read from the
    // linked cell. With "B2" stored and the master now at B3, "B3" is written. If that read
    // throws, current is still empty and the empty name is stored.
    const QString name = left ? cell->getLeftMasterName() : cell->getTopMasterName();
    if (name.isEmpty())
        return;
    QString current;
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

QSet<CLVTDesignCell*> liveDesignCells(CLVTDesignMatrix* grid)
{
    QSet<CLVTDesignCell*> cells;
    if (!grid)
        return cells;
    for (int32_t r = 0; r < grid->getRowCount(); ++r) {
        for (int32_t c = 0; c < grid->getColCount(); ++c)
            cells.insert(grid->designCell(c, r));
    }
    return cells;
}

void refreshDesignCellExprTexts(CLVTDesignMatrix* grid)
{
    const QSet<CLVTDesignCell*> live = liveDesignCells(grid);
    for (int32_t r = 0; r < grid->getRowCount(); ++r) {
        for (int32_t c = 0; c < grid->getColCount(); ++c) {
            CLVTDesignCell* cell = grid->designCell(c, r);
            if (!cell)
                continue;
            CLVTExprParser* value = cell->valueExprParser();
            CLVTExprParser* display = cell->displayExprParser();
            // expressionText is evaluated before the setter is entered, so when it throws the old
            // text stays.
            guarded([&] { cell->setValueExpr(value->expressionText(live)); });
            guarded([&] { cell->setDisplayExpr(display->expressionText(live)); });
            refreshMaster(cell, true);
            refreshMaster(cell, false);
            QList<CLVTExprParser*> parsers{value, display};
            for (int i = 0; i < CLVTCellExprFormat::PropertyCount; ++i)
                parsers.append(cell->exprFormat()->exprParser(i));
            for (int i = 0; i < CLVTCellExprOption::OptionCount; ++i)
                parsers.append(cell->exprOption()->exprParser(i));
            // Starts at 2 because entries 0 and 1, value and display, already went through the
            // cell's own setters.
            for (int i = 2; i < parsers.size(); ++i) {
                CLVTExprParser* parser = parsers[i];
                guarded([parser, &live] { parser->setText(parser->expressionText(live)); });
            }
            for (CLVTExprParser* parser : parsers)
                bindToGrid(parser, grid, cell);
        }
    }
}
