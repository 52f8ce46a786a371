// Small grids as a report author writes them, checked by what the expanded grid shows.
#include <gtest/gtest.h>

#include "LVTCellExprOption.h"
#include "LVTDefinitionTestUtils.h"
#include "LVTDesignCell.h"
#include "LVTDesignMatrix.h"
#include "LVTExtendCell.h"
#include "LVTException.h"
#include "LVTParameter.h"
#include "LVTParameters.h"
#include "LVTValueObject.h"
#include "ListDesignFixture.h"
#include "TranslateTestSupport.h"

namespace {

const int breakAfterRow = 0;
const int rowVisible = 3;

const char* const parts = R"({"tables": [
  {"name": "T", "columns": [{"name": "ID", "type": 2, "kind": 0}, {"name": "Name"}, {"name": "Kind"},
                            {"name": "Qty", "type": 3}],
   "rows": [[1, "Beam", "b", 2.5], [2, "Plate", "p", 4], [3, "Bolt", "b", 1], [4, "Nut", "b", 3]]},
  {"name": "M", "columns": [{"name": "ID", "type": 2, "kind": 0}, {"name": "Name"}],
   "rows": [[1, "m1"], [2, "m2"]]},
  {"name": "D", "columns": [{"name": "DID", "type": 2, "kind": 0}, {"name": "MID", "type": 2}, {"name": "Name"}],
   "rows": [[1, 2, "x1"], [2, 1, "y1"], [3, 2, "x2"], [4, 1, "y2"], [5, 2, "x3"], [6, 1, "y3"]]},
  {"name": "Q", "columns": [{"name": "ID", "type": 2, "kind": 0}, {"name": "Qty", "type": 3}],
   "rows": [[1, 3], [2, null]]}
]})";

// One run of a grid-style template; cells are set by address before run.
class AuthoredGrid : public ::testing::Test
{
protected:
    // Row 1 of columns A to D; a test needing more rows sets them.
    AuthoredGrid() : data(parts)
    {
        grid->setRowCount(2);
        grid->setColCount(5);
        parameters.addParameter(QStringLiteral("P"), 2)->setAsInteger(2);
        parameters.addParameter(QStringLiteral("K"), 4)->setAsString(QStringLiteral("p"));
    }
    ~AuthoredGrid() override
    {
        if (out)
            out->Release();
    }

    CLVTDesignCell* set(const char* address, const char* value)
    {
        CLVTDesignCell* cell = grid->designCellByAddress(QString::fromLatin1(address));
        cell->setValueExpr(QString::fromUtf8(value));
        return cell;
    }

    // Runs again when run before, over the cells as they are now.
    void run()
    {
        if (out)
            out->Release();
        out = translateGrid(grid.get(), data.store, nullptr, &parameters);
        ASSERT_NE(out, nullptr);
    }

    // The values of a column as texts from row 1 down, "" for null; hidden rows
    // are left out unless asked for.
    QStringList column(int32_t col, bool hiddenToo = false) const
    {
        QStringList texts;
        for (int32_t row = 1; row < out->getRowCount(); ++row) {
            CLVTExtendCell* cell = out->extendCell(col, row);
            if (cell && (hiddenToo || out->isRowVisible(row)))
                texts << (cell->value()->isNull() ? QString() : cell->value()->asString());
        }
        return texts;
    }

    QList<int32_t> breakRows() const
    {
        QList<int32_t> rows;
        for (int32_t row = 1; row < out->getRowCount(); ++row)
            if (out->rowMark(row))
                rows << row;
        return rows;
    }

    ListDesignFixture data;
    CLVTParameters parameters;
    Held<CLVTDesignMatrix> grid;
    CLVTExtendMatrix* out = nullptr;
};

TEST_F(AuthoredGrid, EqualIndexKeysKeepDataOrder)
{
    set("A1", "T.Name[Kind = 'b']");
    run();
    EXPECT_EQ(column(1), QStringList({"Beam", "Bolt", "Nut"}));
}

TEST_F(AuthoredGrid, DetailsKeepDataOrderUnderTheirMaster)
{
    set("A1", "M.ID[]");
    set("B1", "D.Name[MID = M.ID]");
    run();
    EXPECT_EQ(column(2), QStringList({"y1", "y2", "y3", "x1", "x2", "x3"}));
}

// Neither cell's arithmetic reaches what the other reads, in either order.
TEST_F(AuthoredGrid, ListArithmeticLeavesTheDataAlone)
{
    struct Case {
        const char* a1;
        const char* b1;
        QStringList a;
        QStringList b;
    };
    const Case cases[] = {
        {"Q.Qty[] - 1", "10 - Q.Qty[]", {"2", ""}, {"7", ""}},
        {"10 - Q.Qty[]", "Q.Qty[] - 1", {"7", ""}, {"2", ""}},
        {"Q.Qty[] * 2", "Q.Qty[] / 2", {"6", ""}, {"1.5", ""}},
        {"AbsList(Q.Qty[] - 5)", "Q.Qty[] + 0", {"2", ""}, {"3", ""}},
        // An integer quotient with the list on either side; 10 / 3 rounds down, 3 / 10 too.
        {"10 Div Q.Qty[]", "Q.Qty[] Div 10", {"3", ""}, {"0", ""}},
    };
    for (const Case& c : cases) {
        set("A1", c.a1);
        set("B1", c.b1);
        ASSERT_NO_FATAL_FAILURE(run());
        EXPECT_EQ(column(1), c.a) << c.a1;
        EXPECT_EQ(column(2), c.b) << c.b1;
    }
}

// The row of Qty 1 is hidden by its own option; the late number leaves it so.
TEST_F(AuthoredGrid, HiddenRowStaysHiddenAndNumbersCountVisibleRows)
{
    set("A1", "T.Name[]");
    set("B1", "@Number");
    set("C1", "T.Qty")->exprOption()->setExpr(rowVisible, QStringLiteral("@Value > 1"));
    run();
    EXPECT_EQ(column(1), QStringList({"Beam", "Plate", "Nut"}));
    EXPECT_EQ(column(2), QStringList({"1", "2", "3"}));
    EXPECT_EQ(column(1, true).count(), 4);
}

TEST_F(AuthoredGrid, TableNumberByNameOrCaptionInAnyCase)
{
    grid->setRowCount(3);
    grid->setFixedRowCount(2);
    set("A1", "'Name'");
    set("A2", "T.Name[]");
    set("B2", "@TableNumber");
    set("C2", "@列表序号");
    set("D2", "@tablenumber * 10");
    run();
    EXPECT_EQ(column(2).mid(1), QStringList({"1", "2", "3", "4"}));
    EXPECT_EQ(column(3).mid(1), QStringList({"1", "2", "3", "4"}));
    EXPECT_EQ(column(4).mid(1), QStringList({"10", "20", "30", "40"}));
}

TEST_F(AuthoredGrid, IsLastCellBreaksAfterTheLastInstance)
{
    set("A1", "T.Name[]");
    set("B1", "T.Qty")->exprOption()->setExpr(breakAfterRow, QStringLiteral("@IsLastCell"));
    run();
    EXPECT_EQ(breakRows(), QList<int32_t>({4}));
}

// Each master's details end with a break of their own.
TEST_F(AuthoredGrid, IsLastCellCountsTheInstancesUnderTheSameMasters)
{
    set("A1", "M.ID[]");
    set("B1", "D.Name[MID = M.ID]");
    set("C1", "D.DID")->exprOption()->setExpr(breakAfterRow, QStringLiteral("@IsLastCell"));
    run();
    EXPECT_EQ(breakRows(), QList<int32_t>({3, 6}));
}

// A list that matches nothing is one empty instance: its slaves read no record,
// not the table's first one.
TEST_F(AuthoredGrid, ListMatchingNothingShowsEmptySlaves)
{
    struct Case {
        const char* a1;
        const char* b1;
        const char* c1;
        QStringList a, b, c;
    };
    const Case cases[] = {
        {"T.ID[Qty > 100]", "T.Name", "T.Qty", {""}, {""}, {""}},
        {"Group(T.Kind[Qty > 100])", "T.Name", "T.Qty", {""}, {""}, {""}},
        // m2 has no detail named y1: its row is empty, not x1 of its own or y1 of m1.
        {"M.ID[]", "D.Name[MID = M.ID and Name = 'y1']", "D.DID", {"1", "2"}, {"y1", ""}, {"2", ""}},
    };
    for (const Case& c : cases) {
        set("A1", c.a1);
        set("B1", c.b1);
        set("C1", c.c1);
        ASSERT_NO_FATAL_FAILURE(run());
        EXPECT_EQ(column(1), c.a) << c.a1;
        EXPECT_EQ(column(2), c.b) << c.a1;
        EXPECT_EQ(column(3), c.c) << c.a1;
    }
}

// A bound of a field condition may name a parameter or a cell, alone or inside
// an operation; P is 2, K is 'p'. A range on Qty lists by Qty, as its index
// is sorted; a master spans its details' rows, so it shows once.
TEST_F(AuthoredGrid, FieldConditionBoundsTakeParametersAndCells)
{
    struct Case {
        const char* a1;
        const char* b1;
        QStringList a, b;
    };
    const Case cases[] = {
        {"T.Name[Qty > %P]", "", {"Beam", "Nut", "Plate"}, {"", "", ""}},
        {"T.Name[Qty > %P + 0.5]", "", {"Nut", "Plate"}, {"", ""}},
        {"T.Name[Kind = %K]", "", {"Plate"}, {""}},
        {"T.Name[Kind = %K or Qty < %P]", "", {"Plate", "Bolt"}, {"", ""}},
        {"Q.Qty[ID = 1]", "T.Name[Qty > A1]", {"3"}, {"Plate"}},
        {"Q.Qty[ID = 1]", "T.Name[Qty >= A1 - 0.5]", {"3"}, {"Beam", "Nut", "Plate"}},
        {"M.ID[]", "D.Name[MID = A1]", {"1", "2"}, {"y1", "y2", "y3", "x1", "x2", "x3"}},
    };
    for (const Case& c : cases) {
        set("A1", c.a1);
        set("B1", c.b1);
        ASSERT_NO_FATAL_FAILURE(run());
        EXPECT_EQ(column(1), c.a) << c.a1 << " / " << c.b1;
        EXPECT_EQ(column(2), c.b) << c.a1 << " / " << c.b1;
    }
}

TEST_F(AuthoredGrid, TreeTotalRefusesAThirdParameter)
{
    set("A1", "T.Qty[]");
    set("B1", "@TreeTotal_A1,True,1");
    QString message;
    try {
        translateGrid(grid.get(), data.store);
    } catch (const TBXException& e) {
        message = e.message();
    }
    EXPECT_EQ(message, QStringLiteral("Cell B1:树形汇总最多有两个参数"));
}

}
