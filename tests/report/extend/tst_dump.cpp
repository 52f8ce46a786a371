/*
 * Builds a small design grid, lays an extend grid over it and compares the text dump of the whole
 * grid with a literal. Some values come from the design (merge, cell style, row type), others are
 * set on the extend rows and cells afterwards, and the dump has to show both.
 */
#include <gtest/gtest.h>

#include "LVTCellFormat.h"
#include "LVTCellOption.h"
#include "LVTDefinitionTestUtils.h"
#include "LVTDesignCell.h"
#include "LVTDesignMatrix.h"
#include "LVTExtendCell.h"
#include "LVTExtendDump.h"
#include "LVTExtendMatrix.h"
#include "LVTExtendRow.h"

TEST(ExtendDump, ShowsRowsColumnsAndCellsAndSizesOnlyOfLinesThatDoNotFit)
{
    Held<CLVTDesignMatrix> design;
    design->setRowCount(3);
    design->setColCount(3);
    design->mergeCells(1, 2, 2, 2);
    // Column 2 and row 1 cross at this cell, and they are the two lines dumped without a size.
    design->designCell(2, 1)->cellFormat()->setCellStyle(1);
    design->setRowType(2, 2);
    CLVTExtendMatrix* grid = new CLVTExtendMatrix(design.get());
    grid->AddRef();
    grid->setRowVisible(0, false);
    grid->extendRow(1)->setLevel(1);
    grid->extendRow(1)->setVisibleRowNumber(1);
    grid->extendCell(1, 1)->setText(QStringLiteral("two\nlines"));
    grid->extendCell(1, 2)->setText(QStringLiteral("合计"));
    auto* breakAfter = new CLVTCellOption;
    breakAfter->setBreakAfterRow(true);
    // The option sits on a cell, yet it shows in the dump as break=1 of row 2.
    grid->extendCell(1, 2)->setCellOption(breakAfter);

    // Hidden row 0 still lists its cells. A line break in a text is written as \n, a span as rows
    // by columns, and B2 has no line since A2 spans it.
    EXPECT_EQ(dumpExtendMatrix(grid).toStdString(),
              "col 0 visible=1 width=100\n"
              "col 1 visible=1 width=100\n"
              "col 2 visible=1\n"
              "row 0 visible=0 level=0 vlevel=0 vrow=0 break=0 type=0 height=18\n"
              "  00 design=- text=\"\" span=1x1 covered=0\n"
              "  A0 design=- text=\"\" span=1x1 covered=0\n"
              "  B0 design=- text=\"\" span=1x1 covered=0\n"
              "row 1 visible=1 level=1 vlevel=0 vrow=1 break=0 type=0\n"
              "  01 design=- text=\"\" span=1x1 covered=0\n"
              "  A1 design=A1 text=\"two\\nlines\" span=1x1 covered=0\n"
              "  B1 design=B1 text=\"\" span=1x1 covered=0\n"
              "row 2 visible=1 level=0 vlevel=0 vrow=0 break=1 type=2 height=18\n"
              "  02 design=- text=\"\" span=1x1 covered=0\n"
              "  A2 design=A2 text=\"合计\" span=1x2 covered=0\n");
    // The same grid gives the same text.
    EXPECT_EQ(dumpExtendMatrix(grid), dumpExtendMatrix(grid));
    grid->Release();
}
