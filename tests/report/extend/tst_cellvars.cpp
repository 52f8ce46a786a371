#include <gtest/gtest.h>

#include "ExtendRunFixture.h"
#include "LVTDesignCell.h"
#include "LVTExtendCell.h"
#include "LVTExtendMatrix.h"
#include "LVTValueObject.h"

namespace {

// A2 lists 10, 20, 30 down; B2 doubles them; D5 is a cell outside the list.
struct DoublesRun : ExtendRun {
    DoublesRun()
    {
        set(QStringLiteral("A2"), QStringLiteral("StrToIntList('10,20,30', ',')"));
        set(QStringLiteral("B2"), QStringLiteral("A2*2"));
        build();
        outside = at(QStringLiteral("D5"));
        expand(at(QStringLiteral("A2")));
    }
    CLVTExtendCell* b(int i) const { return grid->extendCell(2, 2 + i); }
    CLVTExtendCell* outside;
};

}

TEST(ExtendCellVars, CellListsFilterIndexAndCountFromTheEnd)
{
    DoublesRun run;
    struct Case {
        const char* text;
        const char* value;
    } cases[] = {
        {"Sum(B2[])", "120"},
        {"Count(B2[B2>25])", "2"},
        {"B2[B2>25][-1]", "60"},
        {"B2[][1]", "20"},
        {"B2[B2>1000]", "<null>"},
        // Seen from an instance, a name means that instance's own row.
        {"B2", "20"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(run.valueFor(run.outside, QString::fromUtf8(c.text)), QString::fromUtf8(c.value)) << c.text;
    EXPECT_EQ(run.valueFor(run.b(2), QStringLiteral("B2")), QStringLiteral("60"));
    EXPECT_EQ(lvtMessageOf([&] { run.valueFor(run.outside, QStringLiteral("B2[][0]")); }),
              QStringLiteral("Extend Cell D7, Design Cell D5:数组下标从1开始"));
    EXPECT_EQ(lvtMessageOf([&] { run.valueFor(run.outside, QStringLiteral("B2[][5]")); }),
              QStringLiteral("Extend Cell D7, Design Cell D5:数组取值越界"));
}

TEST(ExtendCellVars, AddressesAndRangesReadTheGridAroundTheCell)
{
    DoublesRun run;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(run.valueFor(run.b(i), QStringLiteral("&A2")), QString::number(i + 1));
    // The parser reports it for the cell it was calculating.
    const QString message = lvtMessageOf([&] { run.valueFor(run.outside, QStringLiteral("&A2")); });
    EXPECT_TRUE(message.startsWith(QStringLiteral("Extend Cell D7, Design Cell D5:"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("[Cell D5:地址后面表达式必须是当前单元格的主格]"))) << message.toStdString();
    // The corners are the instances the cell sees: its own row.
    EXPECT_EQ(run.valueFor(run.b(1), QStringLiteral("Sum(A2:B2)")), QStringLiteral("60"));
    EXPECT_EQ(run.valueFor(run.outside, QStringLiteral("Sum(A2:B2)")), QStringLiteral("30"));
}

TEST(ExtendCellVars, InstancesWithEqualRowPlusColumnGoByRowThenColumn)
{
    // A3 lists two numbers down, C1 two numbers right; C3 crosses them.
    ExtendRun run(7, 7);
    run.set(QStringLiteral("A3"), QStringLiteral("StrToIntList('1,2', ',')"), 2);
    run.set(QStringLiteral("C1"), QStringLiteral("StrToIntList('1,2', ',')"), 3);
    run.set(QStringLiteral("C3"), QStringLiteral("A3*10+C1"));
    run.build();
    CLVTExtendCell* corner = run.at(QStringLiteral("F6"));
    run.expand(run.at(QStringLiteral("A3")));
    run.expand(run.at(QStringLiteral("C1")));
    ASSERT_EQ(run.grid->getRowCount(), 8);
    ASSERT_EQ(run.grid->getColCount(), 8);
    for (int r = 3; r <= 4; ++r) {
        for (int c = 3; c <= 4; ++c) {
            CLVTExtendCell* x = run.grid->extendCell(c, r);
            ASSERT_NE(x, nullptr) << c << "," << r;
            x->evaluate(true);
            EXPECT_EQ(x->value()->asInteger(), (r - 2) * 10 + (c - 2));
        }
    }
    // (4,3) and (3,4) both sum to 7: the one on the upper row comes first.
    const char* expected[] = {"11", "12", "21", "22"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(run.valueFor(corner, QStringLiteral("C3[][%1]").arg(i + 1)), QString::fromUtf8(expected[i]));
}

TEST(ExtendCellVars, LevelCoordinatesMoveAlongTheInstancesOfAMaster)
{
    DoublesRun run;
    CLVTExtendCell* third = run.b(2);
    struct Case {
        const char* text;
        const char* value;
    } cases[] = {
        {"B2{A2:1}", "20"},
        {"B2{A2:-1}", "40"},
        {"B2{A2}", "60"},
        {"B2{A2:5}", "<null>"},
        {"B2{A2:-3}", "<null>"},
        // "00" takes the whole grid and ends the left moves.
        {"B2{00,A2:2}", "20"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(run.valueFor(third, QString::fromUtf8(c.text)), QString::fromUtf8(c.value)) << c.text;
    // Outside the list there is no current instance to move from.
    const QString message = lvtMessageOf([&] { run.valueFor(run.outside, QStringLiteral("B2{A2:+1}")); });
    EXPECT_TRUE(message.contains(QStringLiteral("位移对象超出范围"))) << message.toStdString();
    EXPECT_EQ(run.valueFor(run.outside, QStringLiteral("B2{A2:2}")), QStringLiteral("40"));
}

TEST(ExtendCellVars, ARangeNeedsAnInstanceAtBothCorners)
{
    ExtendRun run;
    run.set(QStringLiteral("A2"), QStringLiteral("3"));
    run.set(QStringLiteral("B2"), QStringLiteral("4"));
    run.design->mergeCells(3, 4, 4, 4);
    run.build();
    CLVTExtendCell* e5 = run.at(QStringLiteral("E5"));
    EXPECT_EQ(run.valueFor(e5, QStringLiteral("Sum(A2:B2)")), QStringLiteral("7"));
    // D4 lies under C4's merge: no cell stands there.
    const QString message = lvtMessageOf([&] { run.valueFor(e5, QStringLiteral("Sum(A2:D4)")); });
    EXPECT_TRUE(message.contains(QStringLiteral("Cell E5:单元格区域需要提供个左上角和右下角两个单元格")))
        << message.toStdString();
}

TEST(ExtendCellVars, ACellNameTakesTheTypeOfItsCellCompilingItFirst)
{
    ExtendRun run;
    // B2 and B3 come first in the walk and name cells compiled only after them.
    run.set(QStringLiteral("B2"), QStringLiteral("C2 + 'y'"));
    run.set(QStringLiteral("C2"), QStringLiteral("'x'"));
    run.set(QStringLiteral("B3"), QStringLiteral("C3 / 2"));
    run.set(QStringLiteral("C3"), QStringLiteral("1.5"));
    run.build();
    EXPECT_EQ(run.cell(QStringLiteral("B2"))->getResultDataType(), 4);
    EXPECT_EQ(run.cell(QStringLiteral("B3"))->getResultDataType(), 3);
    EXPECT_TRUE(run.cell(QStringLiteral("C3"))->isCompiled());
    run.at(QStringLiteral("B2"))->evaluate(true);
    EXPECT_EQ(run.at(QStringLiteral("B2"))->value()->asString(), QStringLiteral("xy"));
    run.at(QStringLiteral("B3"))->evaluate(true);
    EXPECT_DOUBLE_EQ(run.at(QStringLiteral("B3"))->value()->asFloat(), 0.75);
}
