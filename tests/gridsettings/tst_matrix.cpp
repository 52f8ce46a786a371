/*
 * Checks that the column list drives the width of all the row-like lists: title rows, filter rows,
 * and the fields, header rows and total rows of each table. Inserting or deleting a column must
 * add or remove one cell at the same position in each of them, which expectSquare() measures
 * against the column count. The remaining tests cover fixed columns, widths, merged captions,
 * insert positions and the preparing of expand rows.
 */
#include <gtest/gtest.h>

#include "GridSettingTestSupport.h"
#include "TBXColSettings.h"
#include "TBXExpandRowFieldSettings.h"
#include "TBXFieldSettings.h"
#include "TBXFilterRows.h"
#include "TBXTableSettings.h"
#include "TBXTitleRows.h"

namespace {

// Every row-like list must hold one item per column.
void expectSquare(TBXGridSetting& s)
{
    const int n = s.colSettings()->count();
    for (int r = 0; r < s.titleRows()->count(); ++r)
        EXPECT_EQ(s.titleRows()->titleRow(r)->count(), n);
    for (int r = 0; r < s.filterRows()->count(); ++r)
        EXPECT_EQ(s.filterRows()->filterRow(r)->count(), n);
    for (int t = 0; t < s.tableSettings()->count(); ++t) {
        TBXTableSetting* table = s.tableSettings()->tableSetting(t);
        EXPECT_EQ(table->fieldSettings()->count(), n);
        for (int r = 0; r < table->headerRowCount(); ++r)
            EXPECT_EQ(table->headerRow(r)->count(), n);
        for (int r = 0; r < table->totalRowCount(); ++r)
            EXPECT_EQ(table->totalRow(r)->count(), n);
    }
}

}

TEST(ColumnMatrix, InsertAndDeleteKeepEveryRowSquare)
{
    auto s = newSetting();
    // These rows are made while there are no columns and must grow with them. The tables come
    // after two columns and must start at that width, so both orders of building are covered.
    s->titleRows()->insertRow(-1);
    s->filterRows()->insertRow(-1);
    s->colSettings()->insertColumn(-1);
    s->colSettings()->insertColumn(-1);
    TBXTableSetting* first = s->tableSettings()->add(-1);
    s->tableSettings()->add(-1);
    first->insertHeaderRow(-1);
    first->insertTotalRow(-1);
    expectSquare(*s);

    // The caption and the field name mark column 1. After the insertion at 1 they have to be found
    // at 2, and after the deletion at 1 the field name is back where it was.
    s->titleRows()->titleRow(0)->cell(1)->setCaption(QStringLiteral("old1"));
    first->fieldSettings()->fieldSetting(1)->setEditFieldName(QStringLiteral("F1"));
    TBXColSetting* inserted = s->colSettings()->insertColumn(1);
    expectSquare(*s);
    EXPECT_EQ(s->colSettings()->column(1), inserted);
    EXPECT_EQ(s->titleRows()->titleRow(0)->cell(2)->caption(), QStringLiteral("old1"));
    EXPECT_EQ(first->fieldSettings()->fieldSetting(2)->editFieldName(), QStringLiteral("F1"));
    EXPECT_EQ(s->titleRows()->titleRow(1)->cell(1)->cellFormat()->HorzAlignment, 3);
    // Header and total rows share one list type, so the column insertion must create the cell kind
    // that belongs to each row; asking a header cell for its total form gives null.
    EXPECT_NE(first->headerRow(0)->headerRowFieldSetting(1), nullptr);
    EXPECT_EQ(first->headerRow(0)->totalRowFieldSetting(1), nullptr);
    EXPECT_NE(first->totalRow(0)->totalRowFieldSetting(1), nullptr);

    s->colSettings()->deleteColumn(1);
    expectSquare(*s);
    EXPECT_EQ(first->fieldSettings()->fieldSetting(1)->editFieldName(), QStringLiteral("F1"));
}

TEST(ColumnMatrix, ClearingColumnsLowersFixedCols)
{
    auto s = newSetting();
    for (int i = 0; i < 5; ++i)
        s->colSettings()->insertColumn(-1);
    s->setFixedCols(2);
    EXPECT_EQ(s->colSettings()->fixedColumnCount(), 2);
    // The number of fixed columns may not exceed the columns there are, so emptying the list pulls
    // it from 2 down to 0.
    s->colSettings()->clear();
    EXPECT_EQ(s->fixedCols(), 0);
}

TEST(ColumnMatrix, AutoWrapPositionsCountAfterFixedColumns)
{
    auto s = newSetting();
    for (int type : {0, 1, 1, 3})
        s->colSettings()->insertColumn(-1)->setAutoWrapType(type);
    // The caller owns both returned lists. With one fixed column, positions count from column 1:
    // the columns 1 and 2 of type 1 become 0 and 1, and column 3 of type 3 becomes 2.
    std::unique_ptr<QList<int>> suit(s->colSettings()->suitRowHeightCols());
    std::unique_ptr<QList<int>> fit(s->colSettings()->fitColWidthCols());
    EXPECT_EQ(*suit, (QList<int>{0, 1}));
    EXPECT_EQ(*fit, (QList<int>{2}));
}

TEST(ColumnMatrix, NewColumnAndWidths)
{
    auto s = newSetting();
    TBXColSetting* c = s->colSettings()->insertColumn(-1);
    EXPECT_EQ(c->displayWidth(), 80);
    EXPECT_EQ(c->defaultWidth(), 80);
    EXPECT_TRUE(c->isVisible());
    EXPECT_EQ(c->autoWrapType(), 0);
    // A negative width is raised to 0, and the default width follows the display width.
    c->setWidth(-5);
    EXPECT_EQ(c->displayWidth(), 0);
    EXPECT_EQ(c->defaultWidth(), 0);
}

TEST(TitleRows, MergedCaption)
{
    struct Case { int ids[3]; const char* expected; };
    // Rows with the same nonzero merge ID show the caption of the topmost one: {0, 7, 7} gives B
    // for the third row as well. Zero never merges, so {0, 0, 0} keeps all three captions apart.
    const Case cases[] = {
        {{0, 0, 0}, "A|B|C"}, {{0, 7, 7}, "A|B|B"}, {{7, 7, 7}, "A|A|A"}, {{5, 5, 0}, "A|A|C"},
    };
    for (const Case& c : cases) {
        auto s = newSetting();
        // A new setting already has one title row, so two more make the three that the captions
        // need.
        s->titleRows()->insertRow(-1);
        s->titleRows()->insertRow(-1);
        s->colSettings()->insertColumn(-1);
        const char* captions[] = {"A", "B", "C"};
        for (int r = 0; r < 3; ++r) {
            TBXTitleCell* cell = s->titleRows()->titleRow(r)->cell(0);
            cell->setCaption(QLatin1String(captions[r]));
            cell->setMergeID(c.ids[r]);
        }
        EXPECT_EQ(s->titleRows()->mergedCaption(0), QLatin1String(c.expected)) << c.expected;
    }
    auto empty = newSetting();
    empty->titleRows()->clear();
    EXPECT_EQ(empty->titleRows()->mergedCaption(0), QString());
}

TEST(FilterRows, InsertPositions)
{
    auto s = newSetting();
    TBXFilterRows* rows = s->filterRows();
    TBXFilterRow* f1 = rows->insertRow(-1);
    // For filter rows -1 means before the last row, while -5 appends. The order goes from f1 to
    // f1, f2 and then f1, beforeLast, f2. Columns differ, as -1 appends there.
    TBXFilterRow* f2 = rows->insertRow(-5);
    TBXFilterRow* beforeLast = rows->insertRow(-1);
    EXPECT_EQ(rows->filterRow(0), f1);
    EXPECT_EQ(rows->filterRow(1), beforeLast);
    EXPECT_EQ(rows->filterRow(2), f2);
    TBXFilterRow* front = rows->insertRow(0);
    EXPECT_EQ(rows->filterRow(0), front);
}

TEST(ExpandRows, PrepareMarksConstants)
{
    auto s = newSetting();
    s->colSettings()->insertColumn(-1);
    TBXExpandRowFieldSettings* row = s->tableSettings()->add(-1)->insertHeaderRow(-1);
    EXPECT_EQ(row->rowHeight(), 18);
    TBXExpandRowFieldSetting* cell = row->cell(0);
    cell->setValue(QStringLiteral("Total"));
    // prepare() decides whether the value is constant, so it has to run again after each
    // setValue(). A leading "=" makes the value an expression.
    cell->prepare();
    EXPECT_TRUE(cell->isConstant());
    EXPECT_EQ(cell->valueDataType(), 12);
    cell->setValue(QStringLiteral("=grid.sum(1)"));
    cell->prepare();
    EXPECT_FALSE(cell->isConstant());
    // The column count rules the number of cells, so a request for 0 leaves the single cell in
    // place.
    row->setCount(0);
    EXPECT_EQ(row->count(), 1);
}
