/*
 * Builds an expanded grid directly, with no template or translator, for tests that need cells at
 * known places. Row and column counts are fixed in the constructor, then put adds cells one at a
 * time.
 */
#ifndef TESTS_EXTENDTESTGRID_H
#define TESTS_EXTENDTESTGRID_H

#include "LVTCellFormat.h"
#include "LVTCellFormatPool.h"
#include "LVTCellOptionPool.h"
#include "LVTExtendCell.h"
#include "LVTExtendMatrix.h"

// An expanded grid of cols x rows over pools of its own, with cells put in by hand.
struct ExtendTestGrid {
    ExtendTestGrid(int32_t cols, int32_t rows)
        : grid(new CLVTExtendMatrix(&formats, &options))
    {
        grid->AddRef();
        grid->setColCount(cols);
        grid->setRowCount(rows);
    }
    ~ExtendTestGrid() { grid->Release(); }

    // The row span comes before the column span, the reverse of the position arguments. All four
    // are set before the cell is placed.
    CLVTExtendCell* put(int32_t col, int32_t row, int32_t rowSpan = 1, int32_t colSpan = 1)
    {
        auto* cell = new CLVTExtendCell(formats.format(0), options.option(0));
        cell->setCol(col);
        cell->setRow(row);
        cell->setRowSpan(rowSpan);
        cell->setColSpan(colSpan);
        grid->placeCell(cell);
        return cell;
    }

    // The pools are declared before the grid because its constructor takes their addresses; they
    // are also destroyed after it is released.
    CLVTCellFormatPool formats;
    CLVTCellOptionPool options;
    CLVTExtendMatrix* grid;
};

#endif
