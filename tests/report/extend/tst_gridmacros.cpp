#include <gtest/gtest.h>

#include "ExtendRunFixture.h"
#include "LVTDesignCell.h"
#include "LVTExtendCell.h"
#include "LVTExtendMatrix.h"
#include "LVTExtendRow.h"
#include "LVTValueObject.h"

TEST(ExtendGridMacros, ReadTheCellBeingCalculatedAndItsRow)
{
    ExtendRun run;
    run.set(QStringLiteral("A2"), QStringLiteral("20"));
    run.set(QStringLiteral("B2"), QStringLiteral("A2*2"), 2);
    // C3's left master lies on the row above it.
    run.cell(QStringLiteral("B2"))->setDisplayExpr(QStringLiteral("'forty'"));
    run.cell(QStringLiteral("C3"))->setLeftMasterName(QStringLiteral("B2"));
    run.build();
    CLVTExtendCell* b = run.at(QStringLiteral("B2"));
    CLVTExtendCell* c3 = run.at(QStringLiteral("C3"));
    ASSERT_EQ(c3->leftMasterCell(), b);
    b->evaluate(true);
    b->computeDisplayText();
    CLVTExtendRow* row = run.grid->extendRow(2);
    row->setVisibleRowNumber(3);
    row->setAutoLevel(4);
    row->setLevel(6);
    run.grid->setColVisible(2, false);

    struct Case {
        const char* text;
        const char* value;
    } cases[] = {
        {"@Row", "2"},
        {"@行号", "2"},
        {"@Col", "2"},
        {"@DRow", "2"},
        {"@DCol", "2"},
        {"@VisibleRow", "3"},
        {"@TableNumber", "3"},
        {"@AutoRowLevel", "4"},
        {"IIF(@RowVisible, 1, 0)", "1"},
        {"IIF(@ColVisible, 1, 0)", "0"},
        {"@Value + 1", "41"},
        {"@DispalyValue", "forty"},
        // A2 on the same row is passed over for the corner above it.
        {"@MasterRowLevel", "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(run.valueFor(b, QString::fromUtf8(c.text)), QString::fromUtf8(c.value)) << c.text;
    EXPECT_EQ(run.valueFor(c3, QStringLiteral("@MasterRowLevel")), QStringLiteral("6"));
}

TEST(ExtendGridMacros, NumbersLastInstancesAndTreeTotalsCountTheInstances)
{
    ExtendRun run;
    run.set(QStringLiteral("A2"), QStringLiteral("StrToIntList('10,20,30,40', ',')"));
    run.cell(QStringLiteral("A2"))->setDisplayExpr(QStringLiteral("IIF(@IsLastCell, 'last', '-')"));
    run.set(QStringLiteral("B2"), QStringLiteral("@Number"));
    run.set(QStringLiteral("C2"), QStringLiteral("A2*2"));
    run.set(QStringLiteral("D2"), QStringLiteral("@TreeTotal_C2"));
    run.build();
    const QVector<CLVTExtendCell*> items = run.expand(run.at(QStringLiteral("A2")));
    ASSERT_EQ(items.count(), 4);
    // Rows 3 and 4 are the children of row 2; row 3 is hidden.
    const int levels[] = {0, 1, 1, 0};
    for (int i = 0; i < 4; ++i)
        run.grid->extendRow(2 + i)->setLevel(levels[i]);
    run.grid->setRowVisible(3, false);

    const char* numbers[] = {"1", "2", "2", "3"};
    const char* last[] = {"-", "-", "-", "last"};
    for (int i = 0; i < 4; ++i) {
        CLVTExtendCell* number = run.grid->extendCell(2, 2 + i);
        number->evaluate(true);
        EXPECT_EQ(number->displayText(), QString::fromUtf8(numbers[i])) << i;
        items.at(i)->computeDisplayText();
        EXPECT_EQ(items.at(i)->displayText(), QString::fromUtf8(last[i])) << i;
        run.grid->extendCell(3, 2 + i)->evaluate(true);
    }
    CLVTExtendCell* total = run.grid->extendCell(4, 2);
    total->evaluate(true);
    EXPECT_EQ(total->value()->asFloat(), 40.0 + 60.0);
    CLVTExtendCell* leaf = run.grid->extendCell(4, 3);
    leaf->evaluate(true);
    EXPECT_EQ(leaf->value()->asFloat(), 0.0);
}

// The copies of a slave are the instances of the extension too: its address
// counts along them, also for a slave without a value (a page-break cell).
// A nested list that has one item starts its slaves' count again.
TEST(ExtendGridMacros, SlavesOfAnExtendedListKnowTheirPlaces)
{
    ExtendRun run;
    run.set(QStringLiteral("A2"), QStringLiteral("StrToIntList('10,20,30', ',')"));
    run.set(QStringLiteral("B2"), QStringLiteral("A2+1"));
    run.set(QStringLiteral("C2"), QStringLiteral("StrToIntList('7', ',')"));
    run.set(QStringLiteral("D2"), QString());
    run.cell(QStringLiteral("D2"))->setLeftMasterName(QStringLiteral("C2"));
    run.build();
    const QVector<CLVTExtendCell*> items = run.expand(run.at(QStringLiteral("A2")));
    ASSERT_EQ(items.count(), 3);
    struct Case {
        const char* text;
        int col;
        const char* values[3];
    } cases[] = {
        {"&B2", 2, {"1", "2", "3"}},
        {"&B2 MOD 2 = 0", 2, {"False", "True", "False"}},
        {"&D2", 4, {"1", "2", "3"}},
    };
    for (const Case& c : cases) {
        for (int i = 0; i < 3; ++i) {
            CLVTExtendCell* cell = run.grid->extendCell(c.col, 2 + i);
            ASSERT_TRUE(cell) << c.text << i;
            EXPECT_EQ(run.valueFor(cell, QString::fromUtf8(c.text)), QString::fromUtf8(c.values[i])) << c.text << i;
        }
    }
    // C3, the second copy of the nested list, expands to its one item.
    run.expand(run.grid->extendCell(3, 3));
    EXPECT_EQ(run.valueFor(run.grid->extendCell(4, 3), QStringLiteral("&D2")), QStringLiteral("1"));
    EXPECT_EQ(run.valueFor(run.grid->extendCell(4, 4), QStringLiteral("&D2")), QStringLiteral("3"));
}

// "@TreeTotal_cell,False" sums the direct children only; the flag follows a comma.
TEST(ExtendGridMacros, TreeTotalTakesItsFlagAfterAComma)
{
    ExtendRun run(7, 6);
    run.set(QStringLiteral("A2"), QStringLiteral("StrToIntList('10,20,30,40', ',')"));
    run.set(QStringLiteral("C2"), QStringLiteral("A2*2"));
    run.set(QStringLiteral("D2"), QStringLiteral("@TreeTotal_C2,False"));
    run.set(QStringLiteral("E2"), QStringLiteral("@TreeTotal_C2,True"));
    // A blank after the comma ends the parameters.
    run.set(QStringLiteral("F2"), QStringLiteral("Round(@TreeTotal_C2,False, 0) + 1"));
    run.build();
    const QVector<CLVTExtendCell*> items = run.expand(run.at(QStringLiteral("A2")));
    ASSERT_EQ(items.count(), 4);
    // Row 3 is the child of row 2, row 4 the child of row 3.
    const int levels[] = {0, 1, 2, 0};
    for (int i = 0; i < 4; ++i) {
        run.grid->extendRow(2 + i)->setLevel(levels[i]);
        run.grid->extendCell(3, 2 + i)->evaluate(true);
    }
    CLVTExtendCell* direct = run.grid->extendCell(4, 2);
    direct->evaluate(true);
    EXPECT_EQ(direct->value()->asFloat(), 40.0);
    CLVTExtendCell* all = run.grid->extendCell(5, 2);
    all->evaluate(true);
    EXPECT_EQ(all->value()->asFloat(), 40.0 + 60.0);
    CLVTExtendCell* rounded = run.grid->extendCell(6, 2);
    rounded->evaluate(true);
    EXPECT_EQ(rounded->value()->asFloat(), 41.0);
}
