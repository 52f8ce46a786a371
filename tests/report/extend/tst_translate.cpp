/*
 * Checks the translator from compiling to the finished grid, mostly on one small table of three
 * records. Some tests stop after compile or after the evaluation plan and look at the marks and
 * the queue; others run translateGrid and compare cell texts or the exact error message. Designs
 * with regions go through the fixture's own grid, where column 1 is the driver column that a run
 * must leave empty, while plain grids must keep column 1 as it was written. Helpers turn a raised
 * error into its message and a result grid into lines of text.
 */
#include <gtest/gtest.h>

#include "LVTDefinitionTestUtils.h"
#include "LVTDesignCell.h"
#include "LVTDesignMatrix.h"
#include "LVTException.h"
#include "LVTExtendCell.h"
#include "LVTParameter.h"
#include "LVTParameters.h"
#include "LVTValueObject.h"
#include "LVTCellExprFormat.h"
#include "LVTCellExprOption.h"
#include "LVTCellExtender.h"
#include "ListDesignFixture.h"
#include "TranslateTestSupport.h"

namespace {

// K repeats ID in each record, so a condition on K picks records that are easy to count: K >= 2
// leaves b and c.
const char* const tables = R"({"tables": [
  {"name": "T", "columns": [{"name": "ID", "type": 2, "kind": 0}, {"name": "Name"}, {"name": "K", "type": 2}],
   "rows": [[1, "a", 1], [2, "b", 2], [3, "c", 3]]}
]})";

// Gives an empty string when nothing is raised, so a test can expect success and failure through
// the same call. Exceptions of other types pass through and fail the test.
QString messageOf(const std::function<void()>& run)
{
    try {
        run();
    } catch (const TBXException& e) {
        return e.message();
    }
    return QString();
}

TEST(Translate, ReferenceToAPlaceWithoutExtendCellNamesBothCells)
{
    ListDesignFixture f(tables);
    Held<CLVTDesignMatrix> grid;
    grid->designCell(1, 1)->setValueExpr(QStringLiteral("B2+1"));
    // The merge starts at A2 and covers B2, which leaves the reference in A1 with no cell to point
    // to.
    grid->mergeCells(1, 2, 2, 2);
    EXPECT_EQ(messageOf([&] { translateGrid(grid.get(), f.store); }),
              QStringLiteral("单元格[A1]表达式错误，单元格[B2]为空不能引用"));
}

TEST(Translate, ExtendTypesFollowTheResultAndRowFunctionsMakeLateCells)
{
    ListDesignFixture f(tables);
    Held<CLVTDesignMatrix> grid;
    CLVTDesignCell* list = grid->designCell(1, 1);
    CLVTDesignCell* scalar = grid->designCell(2, 1);
    CLVTDesignCell* numbered = grid->designCell(3, 1);
    list->setValueExpr(QStringLiteral("T.ID[]"));
    // Extend type 0 leaves the choice to the compile, which settles on 2 for the list T.ID[] and
    // on 1 for the single field T.Name.
    list->setExtendType(0);
    scalar->setValueExpr(QStringLiteral("T.Name"));
    scalar->setExtendType(0);
    numbered->setValueExpr(QStringLiteral("@Number"));
    // A chart is calculated after the expansion, whatever its expression.
    CLVTDesignCell* chart = grid->designCell(4, 1);
    chart->setValueExpr(QStringLiteral("'pie'"));
    chart->setDataType(119);
    CLVTTranslator translator(f.store, nullptr, nullptr);
    translator.compile(grid.get(), true);
    EXPECT_EQ(list->getActualExtendType(), 2);
    EXPECT_EQ(scalar->getActualExtendType(), 1);
    EXPECT_TRUE(CLVTTranslator::isListCell(list));
    EXPECT_FALSE(CLVTTranslator::isListCell(scalar));
    EXPECT_TRUE(numbered->isListMark());
    EXPECT_FALSE(scalar->isListMark());
    EXPECT_TRUE(chart->isListMark());
    EXPECT_TRUE(translator.hasLateCells());
}

TEST(Translate, RowFunctionNamesAreFoundInAnyLetterCase)
{
    struct Case {
        const char* value;
        const char* display;
        bool expected;
    };
    // Either expression is enough, the value or the display one, and a name counts inside a longer
    // expression too. In the last case rows is only quoted text, so it does not count.
    for (const Case& c : {Case{"Count(cHiLdRoWs(1))", "", true}, Case{"", "@number", true}, Case{"@序号", "", true},
                          Case{"@TableNumber+1", "", true}, Case{"T.Name", "'rows'", false}}) {
        CLVTDesignCell cell;
        // The cell lives on the stack, so it holds one reference for its whole life and balanced
        // AddRef and Release calls cannot bring its count to zero.
        cell.AddRef();
        cell.setValueExpr(QString::fromUtf8(c.value));
        cell.setDisplayExpr(QString::fromUtf8(c.display));
        EXPECT_EQ(CLVTTranslator::usesRowFunctions(&cell), c.expected) << c.value << c.display;
    }
}

TEST(Translate, MastersAndReferencedListsExpandFirst)
{
    ListDesignFixture f(tables);
    Held<CLVTDesignMatrix> grid;
    // Row 0 is counted, so four rows are what it takes for A3 to exist.
    grid->setRowCount(4);
    // A1 is listed first but waits for A3, whose value its condition reads.
    grid->designCell(1, 1)->setValueExpr(QStringLiteral("T.ID[K<=A3]"));
    grid->designCell(1, 3)->setValueExpr(QStringLiteral("T.ID[]"));
    CLVTTranslator translator(f.store, nullptr, nullptr);
    translator.compile(grid.get(), true);
    auto* extend = new CLVTExtendMatrix(grid.get());
    extend->AddRef();
    // The order matters: the expressions are compiled first, then bound to the extend matrix, and
    // only then is the plan built over that matrix.
    translator.bindParsers(grid.get(), extend);
    translator.buildEvaluationPlan(extend);
    ASSERT_EQ(translator.queue().count(), 2);
    // The loop takes the last cell first.
    EXPECT_EQ(translator.queue().last()->name(), QStringLiteral("A3"));
    EXPECT_EQ(translator.queue().first()->name(), QStringLiteral("A1"));
    // The parsers are unbound while the matrix still exists, so none is left pointing at it after
    // the release.
    translator.bindParsers(grid.get(), nullptr);
    extend->Release();
}

// A failure while a list expands reaches the caller wrapped with both names
// and its own message, trailing blank kept.
TEST(Translate, FailureWhileAListExpandsNamesTheCellAndKeepsTheCause)
{
    ListDesignFixture f(tables);
    Held<CLVTDesignMatrix> grid;
    grid->designCell(2, 1)->setValueExpr(QStringLiteral("'1,2'"));
    // Index 0 lies below the first index, 1. The expression compiles and fails only when A2 is
    // expanded, which is why the cell names appear twice: once around the cause and once around
    // the expansion error.
    grid->designCell(1, 2)->setValueExpr(QStringLiteral("StrToIntList(B1[][0], ',')"));
    EXPECT_EQ(messageOf([&] { translateGrid(grid.get(), f.store); }),
              QStringLiteral("Extend Cell A2, Design Cell A2:扩展错误:Extend Cell A2, Design Cell A2:数组下标从1开始 "));
}

// A format expression is compiled at the start and evaluated for each cell,
// also when it is the only one and not the first of its set.
TEST(Translate, FormatExpressionsAreEvaluatedForEachCell)
{
    ListDesignFixture f(tables);
    Held<CLVTDesignMatrix> grid;
    grid->designCell(1, 1)->setValueExpr(QStringLiteral("T.K[]"));
    CLVTDesignCell* cell = grid->designCell(2, 1);
    cell->setValueExpr(QStringLiteral("A1 + 0.5"));
    cell->setDataType(3);
    const int formatString = CLVTCellExprFormat::propertyNames().indexOf(QStringLiteral("FormatString"));
    // indexOf gives -1 for an unknown name and 0 for the first property. Both are refused, as the
    // test needs a format that is not the first of its set.
    ASSERT_GT(formatString, 0);
    cell->exprFormat()->setExpr(formatString, QStringLiteral("IIF(@Value > 2, '0.0', '0.00')"));
    CLVTExtendMatrix* out = nullptr;
    EXPECT_EQ(messageOf([&] { out = translateGrid(grid.get(), f.store); }), QString());
    ASSERT_TRUE(out);
    // The values are 1.5, 2.5 and 3.5. Only the first is not above 2, so it alone takes two
    // decimals.
    const char* texts[] = {"1.50", "2.5", "3.5"};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(out->extendCell(2, 1 + i)->displayText(), QString::fromUtf8(texts[i])) << i;
    out->Release();
}

TEST(Translate, LoopOfListCellsNamesTheClosingCell)
{
    ListDesignFixture f(tables);
    Held<CLVTDesignMatrix> grid;
    // B1 extends with A1, and A1's list reads B1: A1 waits for itself.
    grid->designCell(1, 1)->setValueExpr(QStringLiteral("T.ID[K<=B1]"));
    grid->designCell(2, 1)->setValueExpr(QStringLiteral("T.K"));
    EXPECT_EQ(messageOf([&] { translateGrid(grid.get(), f.store); }), QStringLiteral("Cell A1:主格循环引用"));
}

TEST(Translate, GridStyleRunLeavesColumnOneAsWritten)
{
    ListDesignFixture f(tables);
    Held<CLVTDesignMatrix> grid;
    grid->designCell(1, 1)->setValueExpr(QStringLiteral("T.ID[]"));
    grid->designCell(1, 2)->setValueExpr(QStringLiteral("'x'"));
    grid->designCell(1, 2)->setLeftMasterName(QStringLiteral("A1"));
    grid->designCell(1, 1)->exprOption()->setExpr(5, QStringLiteral("'2'"));
    CLVTExtendMatrix* out = translateGrid(grid.get(), f.store);
    ASSERT_TRUE(out);
    out->Release();
    // No region is involved here, so the expression, the master name and the option in column 1
    // belong to the design and must survive the run.
    EXPECT_EQ(grid->designCell(1, 1)->getValueExpr(), QStringLiteral("T.ID[]"));
    EXPECT_EQ(grid->designCell(1, 2)->getLeftMasterName(), QStringLiteral("A1"));
    EXPECT_EQ(grid->designCell(1, 1)->exprOption()->getExpr(5), QStringLiteral("'2'"));
}

TEST(Translate, EmptyGridGivesNoGridAndNoError)
{
    ListDesignFixture f(tables);
    Held<CLVTDesignMatrix> grid;
    grid->setRowCount(0);
    EXPECT_EQ(translateGrid(grid.get(), f.store), nullptr);
}

// Columns 2 and 3 of the expanded grid, row by row from row 1, "" for null.
QStringList rowTexts(CLVTDesignMatrix* grid, CLVTDataStore* store, CLVTParameters* parameters = nullptr)
{
    CLVTExtendMatrix* out = nullptr;
    EXPECT_EQ(messageOf([&] { out = translateGrid(grid, store, nullptr, parameters); }), QString());
    QStringList rows;
    for (int32_t row = 1; out && row < out->getRowCount(); ++row) {
        QStringList texts;
        for (int32_t col : {2, 3}) {
            CLVTExtendCell* cell = out->extendCell(col, row);
            texts << (cell && !cell->value()->isNull() ? cell->value()->asString() : QString());
        }
        rows << texts.join(QLatin1Char('|'));
    }
    if (out)
        out->Release();
    return rows;
}

// A region whose filter matches nothing shows one empty detail row, and its
// footer sums nothing.
TEST(Translate, RegionFilterMatchingNothingListsNoRecord)
{
    ListDesignFixture f(tables);
    CLVTTableRegion* region = f.addRegion(QStringLiteral("T"));
    region->setDataSourceFilter(QStringLiteral("Name = 'zzz'"));
    // The footer is made visible before layout(), and its row is read only afterwards, when the
    // rows are settled.
    region->footer()->setVisible(true);
    f.layout();
    const int32_t detail = region->startRow();
    f.grid->designCell(2, detail)->setValueExpr(QStringLiteral("T.Name"));
    f.grid->designCell(3, detail)->setValueExpr(QStringLiteral("T.K"));
    const QString k = f.grid->designCell(3, detail)->getCellName();
    f.grid->designCell(3, region->footer()->startRow())->setValueExpr(QStringLiteral("Sum(%1[])").arg(k));
    // The detail row, the footer's sum of one empty value, the grid's closing row.
    EXPECT_EQ(rowTexts(f.grid, f.store), QStringList({"|", "|0", "|"}));
}

TEST(Translate, RegionFilterTakesTheReportParameters)
{
    ListDesignFixture f(tables);
    CLVTParameters parameters;
    parameters.addParameter(QStringLiteral("P"), 2)->setAsInteger(2);
    CLVTTableRegion* region = f.addRegion(QStringLiteral("T"));
    region->setDataSourceFilter(QStringLiteral("K >= %P"));
    f.layout();
    f.grid->designCell(2, region->startRow())->setValueExpr(QStringLiteral("T.Name"));
    f.grid->designCell(3, region->startRow())->setValueExpr(QStringLiteral("T.K"));
    // With P = 2 the filter drops record a. The last "|" is the grid's closing row.
    EXPECT_EQ(rowTexts(f.grid, f.store, &parameters), QStringList({"b|2", "c|3", "|"}));
}

TEST(Translate, FailingListRunStillEmptiesTheDriverColumn)
{
    ListDesignFixture f(tables);
    CLVTTableRegion* region = f.addRegion(QStringLiteral("T"));
    region->pageBreak()->setVisible(true);
    region->setPageFeedStyle(1);
    region->setRowCountEachPage(2);
    f.layout();
    // T has no such column, so the run fails. Pages of two rows are set on the region as well, and
    // the option text of the driver cells is checked along with values and masters.
    f.grid->designCell(2, region->startRow())->setValueExpr(QStringLiteral("T.Nowhere"));
    EXPECT_FALSE(messageOf([&] { translateGrid(f.grid, f.store); }).isEmpty());
    for (int32_t row = 0; row < f.grid->getRowCount(); ++row) {
        EXPECT_EQ(f.value(row), QString());
        EXPECT_EQ(f.driver(row)->getLeftMasterName(), QString());
        EXPECT_EQ(f.option(row, 0), QString());
    }
}

TEST(Translate, LeastExtendCountDropsItsFirstAndLastCharacters)
{
    struct Case {
        const char* text;
        int items;
        int expected;
    };
    // The characters go whatever they are: "5" becomes empty and counts as 1, as does text that is
    // no number. A plain number is the answer itself, so '5' with 3 items gives 5. A star rounds
    // the items up to a multiple: '4*' turns 6 into 8 and keeps 8 and 0. A star with no number
    // works as a multiple of 1, and a multiple of 0 gives 0.
    for (const Case& c : {Case{"'5'", 3, 5}, Case{"5", 3, 1}, Case{"'4*'", 6, 8}, Case{"'4*'", 8, 8},
                          Case{"'4*'", 0, 0}, Case{"'0'", 0, 0}, Case{"", 0, 1}, Case{"'x'", 2, 1},
                          Case{"'*'", 3, 3}, Case{"'0*'", 5, 0}}) {
        CLVTDesignCell cell;
        cell.AddRef();
        cell.exprOption()->setExpr(5, QString::fromUtf8(c.text));
        EXPECT_EQ(CLVTCellExtender::leastExtendCount(&cell, c.items), c.expected) << c.text << " " << c.items;
    }
}

} // namespace
