/*
 * Evaluates the expression functions that look at the expanded grid, at row levels and at a
 * table's current record, and compares their results as text. Each test makes its own grid
 * fixture, puts in cells or levels by hand, then has gridValue pass the text, the grid and, if
 * given, the calculated cell to the base fixture. Rows and columns of the grid count from 0.
 */
#include <gtest/gtest.h>

#include "CLVTDataWithRecord.h"
#include "CLVTTable.h"
#include "ExprFixture.h"
#include "LVTCellFormatPool.h"
#include "LVTCellOptionPool.h"
#include "LVTExtendCell.h"
#include "LVTExtendMatrix.h"
#include "LVTDesignCell.h"
#include "LVTExtendRow.h"
#include "LVTValueObject.h"

namespace {

// An expanded grid of 6 x 6 places with cells put in by hand, and a way to
// evaluate texts against it.
struct GridFixture : ExprFixture {
    GridFixture() : grid(new CLVTExtendMatrix(&formats, &options))
    {
        textCell.setResultDataType(4);
        grid->AddRef();
        grid->setColCount(6);
        grid->setRowCount(6);
    }
    // The grid's reference is given back while the pools and the template cell still exist, as
    // members are destroyed after this body.
    ~GridFixture() { grid->Release(); }

    // Text cells: their template cell says so.

    CLVTExtendCell* put(int32_t col, int32_t row, const char* text)
    {
        auto* cell = new CLVTExtendCell(formats.format(0), options.option(0));
        cell->setDesignCell(&textCell);
        cell->setCol(col);
        cell->setRow(row);
        // placeCell is given no position, so the cell must carry its column and row by now.
        grid->placeCell(cell);
        cell->setFromText(QString::fromUtf8(text));
        return cell;
    }

    // Without a current cell the parser isn't told which cell is being calculated, which changes
    // what ChildRows finds.
    QString gridValue(const char* text, CLVTExtendCell* current = nullptr)
    {
        return value(QString::fromUtf8(text), static_cast<ILVTExtendMatrix2*>(grid),
                     current ? static_cast<ILVTExtendCell2*>(current) : nullptr);
    }

    CLVTCellFormatPool formats;
    CLVTCellOptionPool options;
    CLVTDesignCell textCell;
    CLVTExtendMatrix* grid;
};

struct Case {
    const char* text;
    const char* value;
};

}

TEST(LVTCellFunctions, CellValuesByPosition)
{
    GridFixture f;
    f.put(2, 1, "12");
    f.put(3, 1, "");
    // Arguments are column, then row. An empty text, a free place and a column past the grid's six
    // all read as null.
    const Case cases[] = {
        {"IntCells(2, 1) + 1", "13"},
        {"StrCells(2, 1) + '!'", "12!"},
        {"FloatCells(2, 1) / 8", "1.5"},
        {"IntCells(3, 1)", "<null>"},
        {"FloatCells(9, 0)", "<null>"},
        {"IntCells(4, 2)", "<null>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(f.gridValue(c.text), QString::fromUtf8(c.value)) << c.text;

    // A cell without a value is calculated first, from its template's expression.
    CLVTDesignCell formula;
    formula.setResultDataType(2);
    formula.setValueExpr(QStringLiteral("5 * 3"));
    // The template's expression is compiled by hand before a cell relies on it; it gives 15, so
    // adding 1 makes 16.
    formula.valueExprParser()->compile();
    auto* pending = new CLVTExtendCell(f.formats.format(0), f.options.option(0));
    pending->setDesignCell(&formula);
    pending->setCol(1);
    pending->setRow(2);
    f.grid->placeCell(pending);
    // The cell must still be without a value here, or the next line wouldn't show that reading it
    // calculates it.
    ASSERT_FALSE(pending->value()->isAssigned());
    EXPECT_EQ(f.gridValue("IntCells(1, 2) + 1"), QStringLiteral("16"));
    // Six rows make 0 to 5 valid. A row outside them raises an error, unlike the column outside
    // the grid above.
    EXPECT_TRUE(f.gridValue("IntCells(1, 6)").contains(QStringLiteral("获取行信息时发生存取访问越界！")));
    EXPECT_TRUE(f.gridValue("IntCells(1, -1)").contains(QStringLiteral("获取行信息时发生存取访问越界！")));
}

TEST(LVTCellFunctions, ChildRowsFollowTheOutline)
{
    GridFixture f;
    // From row 1 at level 1, the rows below are deeper until row 5, back at level 1, ends the
    // walk. Without the flag only level 2 counts, rows 2 and 4; with it row 3 at level 3 joins
    // them. Row 3 is followed by a shallower row and row 5 is the last, so neither has children.
    const int levels[] = {0, 1, 2, 3, 2, 1};
    for (int row = 0; row < 6; ++row)
        f.grid->extendRow(row)->setLevel(levels[row]);
    const Case cases[] = {
        {"ChildRows(1, false)", "2, 4"},
        {"ChildRows(1, 1 = 1)", "2, 3, 4"},
        {"ChildRows(3, true)", "<null>"},
        {"Count(ChildRows(5, true))", "0"},
        {"Count(ChildRows(0, false))", "2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(f.gridValue(c.text), QString::fromUtf8(c.value)) << c.text;
}

TEST(LVTCellFunctions, ChildRowsBesideAMergedFirstColumn)
{
    // Column 1 merges rows 1-3; in column 2, row 2 belongs to another template
    // cell than the calculated one and is passed over, though its level would
    // end the walk.
    GridFixture f;
    // The three templates are left as created; what matters is which of them a cell points to.
    CLVTDesignCell merged, own, other;
    auto place = [&f](int col, int row, CLVTDesignCell* design, int rowSpan = 1) {
        auto* cell = new CLVTExtendCell(f.formats.format(0), f.options.option(0));
        cell->setDesignCell(design);
        cell->setCol(col);
        cell->setRow(row);
        cell->setRowSpan(rowSpan);
        f.grid->placeCell(cell);
        return cell;
    };
    place(1, 1, &merged, 3);
    CLVTExtendCell* current = place(2, 1, &own);
    place(2, 2, &other);
    place(2, 3, &own);
    // Row 2 has the same level as row 1. With the current cell given it is passed over and row 3,
    // at level 2, is found; without one it ends the walk at once, and the count is 0.
    const int levels[] = {0, 1, 1, 2, 1, 1};
    for (int row = 0; row < 6; ++row)
        f.grid->extendRow(row)->setLevel(levels[row]);
    EXPECT_EQ(f.gridValue("ChildRows(1, false)", current), QStringLiteral("3"));
    EXPECT_EQ(f.gridValue("Count(ChildRows(1, false))"), QStringLiteral("0")) << "without a calculated cell";
}

TEST(LVTCellFunctions, LevelOfTheCurrentRecordAndChart)
{
    GridFixture f;
    CLVTTable* t = f.store->findTable(QStringLiteral("T"));
    EXPECT_EQ(f.gridValue("Level('T')"), QStringLiteral("0"));
    auto* current = new CLVTDataWithRecord(t, f.t->row(3), QStringLiteral("Amount"));
    // The test's own reference keeps the record usable after the table lets go of it, until the
    // release below.
    current->addRef();
    current->setLevel(2);
    t->setDataWithRecord(current);
    // The table is found by name whatever the case, and level 2 times 10 gives 20.
    EXPECT_EQ(f.gridValue("Level('t') * 10"), QStringLiteral("20"));
    // A negative level reads as 0, the same as having no current record.
    current->setLevel(-1);
    EXPECT_EQ(f.gridValue("Level('T')"), QStringLiteral("0"));
    t->setDataWithRecord(static_cast<CLVTDataWithRecord*>(nullptr));
    current->release();
    EXPECT_TRUE(f.gridValue("Level('Nope')").contains(QStringLiteral("不存在表：Nope")));
    EXPECT_EQ(f.gridValue("Chart('pie')"), QStringLiteral("<null>"));
}
