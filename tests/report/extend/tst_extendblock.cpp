/*
 * Extends list cells in a grid built from a small design and checks what is repeated with them:
 * rows downward, columns to the right, slaves, spans and nested lists. The fixture builds the
 * grid, and its queue holds the lists that still wait to be expanded. Expanding an outer list adds
 * the copies of its inner lists to that queue, and each copy can then be expanded by itself.
 */
#include <gtest/gtest.h>

#include "ExtendRunFixture.h"
#include "LVTDesignCell.h"
#include "LVTExtendCell.h"
#include "LVTExtendCellBlock.h"
#include "LVTExtendCol.h"
#include "LVTExtendMatrix.h"
#include "LVTValueObject.h"

TEST(ExtendBlock, NestedListsRepeatTheirBlocksAndGrowTheCellsThatSpanThem)
{
    // A2 lists two outer items; B3, on the row below, lists three inner ones
    // per outer item; C2 spans both rows of the outer block.
    ExtendRun run(5, 6);
    run.set(QStringLiteral("A2"), QStringLiteral("StrToIntList('1,2', ',')"));
    run.set(QStringLiteral("B3"), QStringLiteral("StrToIntList('7,8,9', ',')"), 2);
    run.cell(QStringLiteral("B3"))->setLeftMasterName(QStringLiteral("A2"));
    run.design->mergeCells(3, 2, 3, 3);
    run.build();
    CLVTExtendCell* inner = run.at(QStringLiteral("B3"));
    CLVTExtendCell* label = run.at(QStringLiteral("C2"));
    ASSERT_EQ(inner->leftMasterCell(), run.at(QStringLiteral("A2")));
    ASSERT_EQ(label->leftMasterCell(), run.at(QStringLiteral("A2")));
    // The inner list has to wait in the queue before the outer one expands, as its copy is
    // expected directly behind it.
    run.queue = {inner};

    const QVector<CLVTExtendCell*> outer = run.expand(run.at(QStringLiteral("A2")));
    ASSERT_EQ(outer.count(), 2);
    // The outer block covers rows 2 and 3, so the second item starts at 2 + 2 = 4 and the grid
    // grows from 6 to 8 rows.
    EXPECT_EQ(outer.at(1)->getRow(), 4);
    EXPECT_EQ(run.grid->getRowCount(), 8);
    CLVTExtendCell* secondInner = run.grid->extendCell(2, 5);
    ASSERT_NE(secondInner, nullptr);
    EXPECT_EQ(secondInner->leftMasterCell(), outer.at(1));
    // The copy of the inner list waits right after the list it copies.
    EXPECT_EQ(run.queue, (QList<CLVTExtendCell*>{inner, secondInner}));
    CLVTExtendCell* secondLabel = run.grid->extendCell(3, 4);
    ASSERT_NE(secondLabel, nullptr);
    EXPECT_EQ(secondLabel->getRowSpan(), 2);

    // The second inner list leaves the queue before it is expanded; the first one stays there
    // unexpanded until the end.
    run.queue.removeLast();
    const QVector<CLVTExtendCell*> items = run.expand(secondInner);
    ASSERT_EQ(items.count(), 3);
    // Three items need two more rows, 8 + 2 = 10, and stand on rows 5 to 7 with the values 7 to 9.
    EXPECT_EQ(run.grid->getRowCount(), 10);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(items.at(i)->getRow(), 5 + i);
        EXPECT_EQ(items.at(i)->value()->asInteger(), 7 + i);
        EXPECT_EQ(items.at(i)->leftMasterCell(), outer.at(1));
    }
    // Only the label of the outer item that holds the inner rows grows.
    EXPECT_EQ(secondLabel->getRowSpan(), 4);
    EXPECT_EQ(label->getRowSpan(), 2);
    EXPECT_EQ(run.queue, QList<CLVTExtendCell*>{inner});
}

TEST(ExtendBlock, ARightwardListRepeatsColumnsAndItsFillersSlavesAreNull)
{
    ExtendRun run;
    run.set(QStringLiteral("B1"), QStringLiteral("StrToIntList('4', ',')"), 3);
    run.set(QStringLiteral("B2"), QStringLiteral("B1+1"));
    run.build();
    CLVTExtendCell* list = run.at(QStringLiteral("B1"));
    CLVTExtendCell* slave = run.at(QStringLiteral("B2"));
    // No master is named for B2 here; the build itself makes B1 its top master.
    ASSERT_EQ(slave->topMasterCell(), list);
    CLVTExtendCellBlock block(run.grid, &run.queue);
    // Three instances for one item: the last two are fillers.
    const QVector<CLVTExtendCell*> instances = block.extendRight(list, 3, 1);
    ASSERT_EQ(instances.count(), 3);
    EXPECT_EQ(run.grid->getColCount(), 8);
    for (int i = 1; i < 3; ++i) {
        EXPECT_EQ(instances.at(i)->getCol(), 2 + i);
        EXPECT_EQ(instances.at(i)->copyIndex(), i);
        CLVTExtendCell* copy = run.grid->extendCell(2 + i, 2);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->topMasterCell(), instances.at(i));
        // A filler's slave already holds an assigned null, while the slave of the real item is
        // still unassigned and waits for its evaluation.
        EXPECT_TRUE(copy->value()->isAssigned());
        EXPECT_TRUE(copy->value()->isNull());
        EXPECT_NE(run.grid->extendCell(2 + i, 0), nullptr);
        // A repeated column keeps the design column of the one it was copied from.
        EXPECT_EQ(run.grid->extendCol(2 + i)->designCol(), run.grid->extendCol(2)->designCol());
    }
    EXPECT_FALSE(slave->value()->isAssigned());
    EXPECT_TRUE(run.queue.isEmpty());
}
