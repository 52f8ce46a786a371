#include "LVTExtendMatrix.h"
#include "LVTMetaData.h"
#include "LVTSyntheticGrid.h"
#include "PaginateHarness.h"

// A4 portrait with margins of 15 mm at 96 dpi: 680 x 1008 printable pixels. An
// empty header and footer grid take 1 pixel each; a body grid is 1 pixel plus
// every row of positive height with its grid line.

namespace {

// Three columns of 100 px; design row 1 a title row, design row 2 the data.
struct Bill {
    explicit Bill(int rows, int height = 18)
        : grid({100, 100, 100}, 3)
    {
        grid.setFixedCounts(2, 1);
        grid.addRow(1, 18, {QStringLiteral("Name"), QStringLiteral("Weight"), QStringLiteral("Area")});
        grid.addRows(2, height, rows);
    }
    LVTSyntheticGrid grid;
};

}

TEST(Split, TitleAndHeadingRowsRepeatOnEveryPage)
{
    Bill bill(120);
    BuilderRun run;
    ASSERT_TRUE(run.paginate(bill.grid.metaData(), bill.grid.grid()));
    // 1005 pixels for the body: the title row and 51 data rows of 19 fit.
    EXPECT_EQ(dataRowsPerPage(run.container), (std::vector<int>{51, 51, 18}));
    expectGolden(QStringLiteral("titles_120"), run.dump());
}

TEST(Split, ARowThatJustFailsTheFitTestStartsTheNextPage)
{
    // After 50 data rows 35 pixels are left; a row needs its height and one line.
    for (const auto& c : {std::make_pair(34, std::vector<int>{51}), std::make_pair(35, std::vector<int>{50, 1})}) {
        Bill bill(50);
        bill.grid.addRow(2, c.first, {QStringLiteral("r51c1"), QString(), QString()});
        BuilderRun run;
        ASSERT_TRUE(run.paginate(bill.grid.metaData(), bill.grid.grid()));
        EXPECT_EQ(dataRowsPerPage(run.container), c.second) << "height " << c.first;
    }
}

TEST(Split, PageBreaksAfterRowsAndAtColumns)
{
    Bill bill(6);
    // A hidden row passes its break on to the next row.
    bill.grid.setPageBreakAfter(3, true);
    bill.grid.setRowVisible(5, false);
    bill.grid.setPageBreakAfter(5, true);
    bill.grid.setColPageBreak(1, true);
    BuilderRun run;
    ASSERT_TRUE(run.paginate(bill.grid.metaData(), bill.grid.grid()));
    // Two column ranges per band: column 1, then columns 2 and 3.
    EXPECT_EQ(dataRowsPerPage(run.container), (std::vector<int>{2, 2, 1, 1, 2, 2}));
    expectGolden(QStringLiteral("breaks"), run.dump());
}

TEST(Split, DivideOptionsEndTheReportAfterItsFirstBandOrRange)
{
    {
        Bill bill(120);
        setOption(bill.grid.metaData(), "VertDivide", 0);
        BuilderRun run;
        ASSERT_TRUE(run.paginate(bill.grid.metaData(), bill.grid.grid()));
        EXPECT_EQ(dataRowsPerPage(run.container), (std::vector<int>{51}));
    }
    {
        Bill bill(3);
        bill.grid.setColPageBreak(1, true);
        setOption(bill.grid.metaData(), "HorzDivide", 0);
        BuilderRun run;
        ASSERT_TRUE(run.paginate(bill.grid.metaData(), bill.grid.grid()));
        ASSERT_EQ(run.container->pageCount(), 1);
        ILVTPage* page = run.container->page(0);
        ILVTPrevMatrix2* body = page->matrix(2);
        EXPECT_EQ(body->colCount(), 2); // the heading column and column 1 only
        body->Release();
        page->Release();
    }
}

TEST(Split, MultipleColumnBlocksShareAPageWhenTheyFit)
{
    struct Case {
        int columnSpace;
        std::vector<int> rows;
    };
    // Blocks of 203 px and 52 rows: with 5 mm between them three fit across 680 px.
    for (const Case& c : {Case{50, {153}}, Case{3000, {52, 52, 49}}}) {
        LVTSyntheticGrid grid({100, 100}, 2);
        grid.addRows(1, 18, 153);
        setOption(grid.metaData(), "MultiColumns", 1);
        setOption(grid.metaData(), "ColumnSpace", c.columnSpace);
        BuilderRun run;
        ASSERT_TRUE(run.paginate(grid.metaData(), grid.grid()));
        EXPECT_EQ(dataRowsPerPage(run.container), c.rows) << "space " << c.columnSpace;
        if (c.columnSpace == 50)
            expectGolden(QStringLiteral("multicolumns"), run.dump());
    }
}
