#include <gtest/gtest.h>

#include "ExtendRunFixture.h"
#include "LVTCellExprOption.h"
#include "LVTCellOption.h"
#include "LVTDesignCell.h"
#include "LVTException.h"
#include "LVTExtendCell.h"
#include "LVTExtendMatrix.h"
#include "LVTKeptTexts.h"
#include "LVTValueObject.h"

namespace {

QString valueText(CLVTExtendCell* cell)
{
    return cell->value()->isNull() ? QStringLiteral("<null>") : cell->value()->asString();
}

// A2 lists three numbers down the grid; B2 doubles its own row's number and B5
// sums the doubles; C2 names no cell.
struct ListRun : ExtendRun {
    ListRun()
    {
        set(QStringLiteral("A2"), QStringLiteral("StrToIntList('10,20,30', ',')"));
        set(QStringLiteral("B2"), QStringLiteral("A2*2"));
        set(QStringLiteral("C2"), QStringLiteral("1+1"));
        set(QStringLiteral("B5"), QStringLiteral("Sum(B2[])"));
        build();
        total = at(QStringLiteral("B5"));
        instances = expand(at(QStringLiteral("A2")));
    }
    CLVTExtendCell* total;
    QVector<CLVTExtendCell*> instances;
};

}

TEST(ExtendEvaluation, EachInstanceOfAListTakesItsOwnItemAndItsSlavesFollowIt)
{
    ListRun run;
    ASSERT_EQ(run.instances.count(), 3);
    EXPECT_EQ(run.grid->getRowCount(), 8);
    EXPECT_EQ(run.total->getRow(), 7);
    for (int i = 0; i < 3; ++i) {
        CLVTExtendCell* a = run.instances.at(i);
        EXPECT_EQ(a->getRow(), 2 + i);
        EXPECT_EQ(a->copyIndex(), i);
        EXPECT_EQ(valueText(a), QString::number(10 * (i + 1)));
        CLVTExtendCell* b = run.grid->extendCell(2, 2 + i);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->leftMasterCell(), a);
        b->evaluate(true);
        EXPECT_EQ(valueText(b), QString::number(20 * (i + 1)));
        // Every inserted row has its header cell and its template row.
        EXPECT_NE(run.grid->extendCell(0, 2 + i), nullptr);
        EXPECT_EQ(run.grid->designRowIndex(2 + i), 2);
    }
    // Evaluating an instance again gives it its own item, not the whole list.
    run.instances.at(2)->value()->setAssigned(false);
    run.instances.at(2)->evaluate(false);
    EXPECT_EQ(valueText(run.instances.at(2)), QStringLiteral("30"));
    run.total->evaluate(true);
    EXPECT_EQ(valueText(run.total), QStringLiteral("120"));
}

TEST(ExtendEvaluation, AOneItemListGivesThatItemToEveryInstance)
{
    ExtendRun run;
    run.set(QStringLiteral("A2"), QStringLiteral("StrToIntList('7', ',')"));
    run.build();
    CLVTExtendCell* a = run.at(QStringLiteral("A2"));
    run.expand(a);
    a->setCopies({a, a});
    a->evaluate(false);
    EXPECT_EQ(valueText(a), QStringLiteral("7"));
    EXPECT_EQ(run.grid->getRowCount(), 6);
}

// A cell that takes a list whole makes its text itself, and the run keeps it: with
// room for it left the text is the value, with one character less the run stops.
TEST(ExtendEvaluation, AListTakenWholeIsTextTheRunKeeps)
{
    ExtendRun run;
    run.set(QStringLiteral("A2"), QStringLiteral("StrToStrList('ab,cd,ef', ',')"));
    run.build();
    CLVTExtendCell* a = run.at(QStringLiteral("A2"));
    QString whole;
    {
        CLVTKeptTexts texts;
        const CLVTKeptTexts::Scope kept(&texts);
        a->evaluate(false);
        whole = valueText(a);
    }
    ASSERT_EQ(whole, QStringLiteral("'ab', 'cd', 'ef'"));
    for (const qint64 room : {qint64(whole.size()), qint64(whole.size() - 1)}) {
        CLVTKeptTexts texts;
        const CLVTKeptTexts::Scope kept(&texts);
        ASSERT_TRUE(CLVTKeptTexts::keep(lvtKeptTextLimit - room));
        a->value()->setAssigned(false);
        QString message;
        try {
            a->evaluate(false);
        } catch (const CLVTKeptTexts::PastLimit& e) {
            message = e.message();
        }
        EXPECT_EQ(message, room == whole.size()
                               ? QString()
                               : QStringLiteral("Extend Cell A2, Design Cell A2:报表保存的算出文字超过 134217728 "
                                                "个字符的上限，报表已停止生成"));
    }
}

TEST(ExtendEvaluation, ACellThatNeedsItselfReportsTheLoopWithBothNames)
{
    ExtendRun run(5, 4);
    run.set(QStringLiteral("A2"), QStringLiteral("StrToIntList('1,2,3,4,5', ',')"));
    run.set(QStringLiteral("C2"), QStringLiteral("C2+1"));
    run.build();
    run.expand(run.at(QStringLiteral("A2")));
    CLVTExtendCell* fifth = run.at(QStringLiteral("C6"));
    ASSERT_NE(fifth, nullptr);
    EXPECT_EQ(lvtMessageOf([&] { fifth->evaluate(true); }),
              QStringLiteral("Extend Cell C6, Design Cell C2:发生循环计算"));
}

TEST(ExtendEvaluation, RecalculatingACellRecalculatesWhatDependsOnIt)
{
    ListRun run;
    for (int r = 2; r <= 4; ++r)
        run.grid->extendCell(2, r)->evaluate(true);
    run.total->evaluate(true);
    run.instances.at(1)->value()->setAsInteger(100);
    CLVTExtendCell* constant = run.grid->extendCell(3, 3);
    constant->value()->setAsInteger(99);
    run.grid->recalculate(run.instances.at(1));
    // A cell the list cell masters is recalculated too.
    EXPECT_EQ(valueText(constant), QStringLiteral("2"));
    EXPECT_FALSE(run.grid->extendCell(3, 2)->value()->isAssigned());
    // The list cell keeps what it was given; its row's double and the sum follow.
    EXPECT_EQ(valueText(run.instances.at(1)), QStringLiteral("100"));
    EXPECT_EQ(valueText(run.grid->extendCell(2, 3)), QStringLiteral("200"));
    EXPECT_EQ(valueText(run.grid->extendCell(2, 2)), QStringLiteral("20"));
    EXPECT_EQ(valueText(run.total), QStringLiteral("280"));
}

TEST(ExtendEvaluation, APageTotalCountsOnlyTheRowsItIsConfinedTo)
{
    ListRun run;
    for (int r = 2; r <= 4; ++r)
        run.grid->extendCell(2, r)->evaluate(true);
    const int32_t col = run.total->getCol();
    const int32_t row = run.total->getRow();
    run.grid->recalculateWithCellListFilter(col, row, {}, 0, 3, 4, 1, 7);
    EXPECT_EQ(valueText(run.total), QStringLiteral("100"));
    run.grid->recalculateWithCellListFilter(col, row, {2}, 0, 0, 0, 0, 0);
    EXPECT_EQ(valueText(run.total), QStringLiteral("120"));
    // A place without a template cell is left alone.
    run.grid->recalculateWithCellListFilter(0, row, {}, 0, 3, 4, 1, 7);
}

// A recalculated cell hides every row of its span, as the first options did, in
// any column; a row another cell hides stays hidden.
TEST(ExtendEvaluation, RecalculationHidesEveryRowItsCellsHide)
{
    ExtendRun run(6, 8);
    // Row visibility option 3 off: B2 spans two rows, C4 one, E5 (the last column) two.
    for (const char* name : {"B2", "C4", "E5"})
        run.cell(QString::fromUtf8(name))->exprOption()->setExpr(3, QStringLiteral("1=2"));
    run.design->mergeCells(2, 2, 2, 3);
    run.design->mergeCells(5, 5, 5, 6);
    run.set(QStringLiteral("A7"), QStringLiteral("1"));
    run.cell(QStringLiteral("B7"))->exprOption()->setExpr(3, QStringLiteral("1=2"));
    run.build();
    // A7 comes after B7, which hides their row.
    for (const char* name : {"B2", "C4", "E5", "B7", "A7"})
        run.grid->recalculate(run.at(QString::fromUtf8(name)));
    EXPECT_FALSE(run.at(QStringLiteral("B2"))->cellOption()->getRowVisible());
    for (int32_t row = 2; row <= 7; ++row)
        EXPECT_FALSE(run.grid->isRowVisible(row)) << row;
    EXPECT_TRUE(run.grid->isRowVisible(1));
}

// A result the cell's value cannot take stops the report naming the cell, its
// expression and the reason, as the parser's own failures do.
TEST(ExtendEvaluation, AValueTheCellCannotTakeNamesTheCell)
{
    ExtendRun run;
    run.set(QStringLiteral("B2"), QStringLiteral("'x' + B4"));
    run.build();
    CLVTExtendCell* cell = run.at(QStringLiteral("B2"));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(lvtMessageOf([&] { cell->evaluate(true); }),
              QStringLiteral("Extend Cell B2, Design Cell B2:单元格表达式 'x' + B4 计算失败[当前数据类型不允许该操作]"));
}
