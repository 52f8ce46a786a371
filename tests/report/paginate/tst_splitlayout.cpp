/*
 * Checks how finished pages look once the split has chosen their rows and columns: line widths,
 * stretched columns, placement, filler rows, paper limits, print colours and rows grown by wrapped
 * text. Each test builds a synthetic grid, sets options on its definition, paginates through
 * BuilderRun and reads a page back through Body. Most expected numbers derive from A4 with 57 px
 * margins: 680 px across and 1005 px for the body. Options have to be set before paginate(), which
 * does the whole layout.
 */
#include "LVTAutoSizer.h"
#include "LVTCellFormat.h"
#include "LVTDesignCell.h"
#include "LVTDesignMatrix.h"
#include "LVTExtendCell.h"
#include "LVTException.h"
#include "LVTExtendMatrix.h"
#include "LVTMetaData.h"
#include "LVTPageBuilderAttribs.h"
#include "LVTPageSetting.h"
#include "LVTRimSetting.h"
#include "LVTSyntheticGrid.h"
#include "PaginateHarness.h"
#include "lvtengine/LVTAttribIntf.h"
#include "lvtengine/LVTFormatIntf.h"

namespace {

// Keeps a page and one of its grids referenced while a test reads them; grid 2 is the first body
// grid. Declare it after the BuilderRun so that it lets go before the container does.
struct Body {
    Body(ILVTPageContainer* container, int page, int grid = 2)
        : page(container->page(page))
        , matrix(this->page->matrix(grid))
    {
    }
    ~Body()
    {
        matrix->Release();
        page->Release();
    }
    int lineWidth(int col, int row, int side) const
    {
        ILVTPrevCell2* cell = matrix->cell(col, row);
        ILVTCellFormat* f = cell->cellFormat();
        // Listed in the order of the Side enum, which is used as the index. The widths are copied
        // out before the format and the cell are released.
        const int widths[] = {f->getLeftLineWidth(), f->getTopLineWidth(), f->getRightLineWidth(),
                              f->getBottomLineWidth()};
        f->Release();
        cell->Release();
        return widths[side];
    }
    QString text(int col, int row) const
    {
        ILVTPrevCell2* cell = matrix->cell(col, row);
        const QString value = cell->value();
        cell->Release();
        return value;
    }
    // Has to stay declared before matrix: members are initialised in this order, and matrix is
    // fetched from the page.
    ILVTPage* page;
    ILVTPrevMatrix2* matrix;
};

// The order is tied to the array in Body::lineWidth.
enum Side { Left, Top, Right, Bottom };

}

TEST(SplitLayout, RimAndBodyFrameWidths)
{
    LVTSyntheticGrid grid({100, 100}, 2);
    grid.addRows(1, 18, 3);
    // Every width in this test is different, so a value that lands on the wrong side shows up. The
    // body frame goes to the line records of the grid, the rim to the formats of the cells, and
    // the two are read back separately.
    setOption(grid.metaData(), "BodyLeftLineWidth", 3);
    setOption(grid.metaData(), "BodyBottomLineWidth", 4);
    CLVTRimSetting* rims = grid.metaData()->rimSetting();
    ILVTRimOption* outer = rims->getOption(0);
    outer->setEnabled(true);
    outer->setLeft(5);
    outer->setRight(6);
    outer->setTop(7);
    outer->setBottom(8);
    outer->Release();
    BuilderRun run;
    ASSERT_TRUE(run.paginate(grid.metaData(), grid.grid()));
    Body body(run.container, 0);
    // The body frame raises the grid's outer line records.
    EXPECT_EQ(body.matrix->colLeftLine(0), 3);
    EXPECT_EQ(body.matrix->rowBottomLine(body.matrix->rowCount() - 1), 4);
    // The rim frames the cells from row 1 and column 1 on, outside edges only.
    EXPECT_EQ(body.lineWidth(1, 1, Left), 5);
    EXPECT_EQ(body.lineWidth(2, 1, Right), 6);
    EXPECT_EQ(body.lineWidth(1, 1, Top), 7);
    EXPECT_EQ(body.lineWidth(1, 3, Bottom), 8);
    // Inner edges keep the normal width of 1, which shows that the rim stays on the outside.
    EXPECT_EQ(body.lineWidth(2, 2, Left), 1);
    EXPECT_EQ(body.lineWidth(1, 2, Top), 1);
}

TEST(SplitLayout, AutoFitToPageWithFixedColumnsWiderThanThePage)
{
    LVTSyntheticGrid grid({700, 100, 100, 100}, 2);
    // One fixed row and two fixed columns: the heading column and the 700 px one, which alone
    // exceeds the 680 px available. The three 100 px columns that remain get a page each.
    grid.setFixedCounts(1, 2);
    grid.addRows(1, 18, 2);
    setOption(grid.metaData(), "AutoFitToPage", 1);
    BuilderRun run;
    ASSERT_TRUE(run.paginate(grid.metaData(), grid.grid()));
    // Nothing is left to fit to: every range still takes a column of its own.
    EXPECT_EQ(run.container->pageCount(), 3);
    expectGolden(QStringLiteral("autofit_fixed_wide"), run.dump());
}

TEST(SplitLayout, AutoFitStretchesTheRangesToThePrintableWidth)
{
    for (const char* option : {"AutoFitToPage", "AutoFitLastPage"}) {
        // Two columns take 1 + 2 x 301 = 603 px and a third would need 904, so columns 1 and 2
        // form the first range and column 3 the second.
        LVTSyntheticGrid grid({300, 300, 300}, 2);
        grid.addRows(1, 18, 2);
        setOption(grid.metaData(), option, 1);
        BuilderRun run;
        ASSERT_TRUE(run.paginate(grid.metaData(), grid.grid()));
        ASSERT_EQ(run.container->pageCount(), 2) << option;
        Body last(run.container, 1);
        // Starts at 1 for the left border, then adds each visible column with its grid line;
        // columns of width 0 take no space. The expected 681 is the printable 680 plus that
        // border.
        int width = 1;
        for (int c = 0; c < last.matrix->colCount(); ++c)
            width += last.matrix->colWidth(c) > 0 ? last.matrix->colWidth(c) + 1 : 0;
        EXPECT_EQ(width, 681) << option;
    }
}

TEST(SplitLayout, HorizontalAlignmentPlacesTheGridOnThePaper)
{
    struct Case {
        int alignment, left;
    };
    // 57 px margin; the body is 1 + 2 x 101 = 203 px of 680.
    for (const Case& c : {Case{0, 57}, Case{1, 57}, Case{2, 57 + 477}, Case{3, 57 + 238}}) {
        LVTSyntheticGrid grid({100, 100}, 2);
        grid.addRows(1, 18, 1);
        grid.metaData()->setHorzAlignment(c.alignment);
        BuilderRun run;
        ASSERT_TRUE(run.paginate(grid.metaData(), grid.grid()));
        Body body(run.container, 0);
        EXPECT_EQ(body.matrix->left(), c.left) << "alignment " << c.alignment;
        // The extra pixel below the margin is the empty header grid.
        EXPECT_EQ(body.matrix->top(), 57 + 1);
    }
}

TEST(SplitLayout, FullPaperFillsTheLastPageBelowTheDataAboveSpecialRows)
{
    // Design rows: 1 data, 2 a closing row of kind 2.
    LVTSyntheticGrid grid({100, 100}, 3);
    grid.setDesignRowKind(2, 2);
    // Added before the data rows, yet it has to come out last on the page, below data and filler.
    grid.addRow(2, 18, {QStringLiteral("end"), QString()});
    grid.addRows(1, 18, 3);
    setOption(grid.metaData(), "FullPaper", 1);
    BuilderRun run;
    ASSERT_TRUE(run.paginate(grid.metaData(), grid.grid()));
    ASSERT_EQ(run.container->pageCount(), 1);
    Body body(run.container, 0);
    // 1005 px: 4 placed rows of 19, then rows of 18 + 1 while they fit.
    const int rows = body.matrix->rowCount();
    // 1005 - 1 - 76 leaves 928 px, which hold 48 filler rows of 19. With the heading row and the 4
    // placed rows that makes 53.
    EXPECT_EQ(rows, 1 + 4 + (1005 - 1 - 4 * 19) / 19);
    EXPECT_EQ(body.text(1, rows - 1), QStringLiteral("end"));
    EXPECT_EQ(body.text(1, 1), QStringLiteral("r1c1"));
    EXPECT_EQ(body.text(1, rows - 2), QString());
    expectGolden(QStringLiteral("fullpaper"), run.dump());
}

TEST(SplitLayout, ANegativeFillerHeightCountsAsNone)
{
    LVTSyntheticGrid grid({100}, 2);
    grid.addRows(1, 18, 1);
    setOption(grid.metaData(), "FullPaper", 1);
    BuilderRun run;
    ILVTAttribs* attribs = run.builder->attribs();
    ILVTAttrib* height = attribs->itemByName(QStringLiteral("DefEmptyRowHeight"));
    // A row of -1 px plus its 1 px line would use no space, and the page would never be full.
    // Counted as 0, each filler row still costs its line, so the filling ends.
    height->setAsInteger(-1);
    height->Release();
    attribs->Release();
    ASSERT_TRUE(run.paginate(grid.metaData(), grid.grid()));
    Body body(run.container, 0);
    // 1005 - 20 pixels left, one grid line per filler row.
    EXPECT_EQ(body.matrix->rowCount(), 2 + 985);
    EXPECT_EQ(body.matrix->rowHeight(body.matrix->rowCount() - 1), 0);
}

TEST(SplitLayout, APaperPastAnyRealOneIsRefusedNamingItsSide)
{
    struct Case {
        int32_t width, height;
        QString message;
    };
    // The two-argument arg() fills side and value in one pass. The side named is the one that is
    // too large, and the limit itself is allowed: 50000 passes, 50001 does not.
    const QString past = QStringLiteral("页面设置的纸张%1 %2 超出了纸张的最大尺寸 50000（单位 0.1 毫米），报表无法分页");
    const QList<Case> cases = {
        {2100, 20000000, past.arg(QStringLiteral("高度"), QStringLiteral("20000000"))},
        {100000000, 2970, past.arg(QStringLiteral("宽度"), QStringLiteral("100000000"))},
        {2100, 50001, past.arg(QStringLiteral("高度"), QStringLiteral("50001"))},
        {2100, 50000, QString()},
    };
    for (const Case& c : cases) {
        LVTSyntheticGrid grid({100}, 2);
        grid.addRows(1, 18, 1);
        setOption(grid.metaData(), "FullPaper", 1);
        grid.metaData()->pageSetting()->setPaperWidth(c.width);
        grid.metaData()->pageSetting()->setPaperHeight(c.height);
        // Both ways in: the builder's own expansion and a grid expanded before.
        const QList<ILVTExtendMatrix2*> ways = {nullptr, grid.grid()};
        for (ILVTExtendMatrix2* expanded : ways) {
            BuilderRun run;
            QString message;
            try {
                run.paginate(grid.metaData(), expanded);
            } catch (const LVTException& e) {
                message = e.message();
            }
            EXPECT_EQ(message, c.message) << c.width << "x" << c.height;
            // A refused paper leaves the container empty; no page is made before the check.
            EXPECT_EQ(run.container->pageCount(), c.message.isEmpty() ? 1 : 0);
        }
    }
}

// The single page of an export is endless; filled, it gets no more rows than the
// longest paper holds: 18898 px of rows of 18 + 1.
TEST(SplitLayout, AnEndlessPaperFillsNoMoreThanTheLongestOne)
{
    LVTSyntheticGrid grid({100}, 2);
    grid.addRows(1, 18, 1);
    setOption(grid.metaData(), "FullPaper", 1);
    grid.metaData()->pageSetting()->setPaperHeight(lvtEndlessPaper);
    BuilderRun run;
    ASSERT_TRUE(run.paginate(grid.metaData(), grid.grid()));
    Body body(run.container, 0);
    // 50000 tenths are 18898 px, and 18898 / 19 gives 994 whole rows. The 2 are the heading row
    // and the data row.
    EXPECT_EQ(body.matrix->rowCount(), 2 + 18898 / 19);
}

TEST(SplitLayout, PrintBlackTurnsCellsBlackOnWhite)
{
    // The run with 0 is the control: the design colours have to come through unchanged there. With
    // 1 both are replaced, the background by white and the font by black.
    for (int black : {0, 1}) {
        LVTSyntheticGrid grid({100}, 2);
        CLVTCellFormat* design = grid.design()->designCell(1, 1)->cellFormat();
        design->setBackColor(0x000000FFu);
        design->setFontColor(0x0000FF00u);
        grid.addRows(1, 18, 2);
        setOption(grid.metaData(), "PrintBlack", black);
        BuilderRun run;
        ASSERT_TRUE(run.paginate(grid.metaData(), grid.grid()));
        Body body(run.container, 0);
        ILVTPrevCell2* cell = body.matrix->cell(1, 2);
        ILVTCellFormat* f = cell->cellFormat();
        EXPECT_EQ(f->getBackColor(), black ? 0xFFFFFFFFu : 0x000000FFu);
        EXPECT_EQ(f->getFontColor(), black ? 0xFF000000u : 0x0000FF00u);
        f->Release();
        cell->Release();
    }
}

TEST(SplitLayout, WrappedTextOfACellOverSeveralRowsGrowsThoseRows)
{
    LVTSyntheticGrid grid({60, 100}, 2);
    CLVTCellFormat* design = grid.design()->designCell(1, 1)->cellFormat();
    // Style 1 makes the text wrap; the row growth tested here depends on it.
    design->setCellStyle(1);
    grid.addRow(1, 18, {QStringLiteral("a text long enough to wrap over many lines of a narrow column"), QStringLiteral("x")});
    grid.addRow(1, 18, {QString(), QStringLiteral("y")});
    grid.addRows(1, 18, 1);
    CLVTExtendCell* wrapped = grid.cell(1, 1);
    wrapped->setRowSpan(2);
    const int needed = CLVTAutoSizer(grid.grid()).textHeight(wrapped, 60);
    // Two rows of 18 and the line between them offer 37 px. The text must need more than that, or
    // no row would have to grow and the checks below would prove nothing.
    ASSERT_GT(needed, 2 * 18 + 1);
    BuilderRun run;
    ASSERT_TRUE(run.paginate(grid.metaData(), grid.grid()));
    Body body(run.container, 0);
    // The two rows share what the text needs beyond their own heights.
    EXPECT_GE(body.matrix->rowHeight(1) + body.matrix->rowHeight(2), needed);
    // One pixel of slack covers a surplus that does not divide evenly between the two rows.
    EXPECT_LE(body.matrix->rowHeight(1) + body.matrix->rowHeight(2), needed + 1);
    EXPECT_EQ(body.matrix->rowHeight(3), 18);
    EXPECT_EQ(body.text(1, 1), body.text(1, 2)); // the covered place shows its master
}

namespace {

// Height a grid takes on the page: one top line, then each visible row with its own line. Hidden
// rows have height 0 and take nothing.
int bodyExtent(ILVTPrevMatrix2* body)
{
    int sum = 1;
    for (int r = 0; r < body->rowCount(); ++r)
        sum += body->rowHeight(r) > 0 ? body->rowHeight(r) + 1 : 0;
    return sum;
}

}

// The fit test sees a row as tall as its wrapped text makes it: a span that
// grows past the page's last place starts the next page instead of overflowing.
TEST(SplitLayout, ARowGrownByWrappedTextIsFittedAtItsNewHeight)
{
    // How many plain rows fill the first page, and the extent that still fits.
    LVTSyntheticGrid plain({60, 100}, 2);
    plain.addRows(1, 18, 200);
    BuilderRun plainRun;
    ASSERT_TRUE(plainRun.paginate(plain.metaData(), plain.grid()));
    ASSERT_GT(plainRun.container->pageCount(), 1);
    Body full(plainRun.container, 0);
    // Measured from a real run, not written down as a number, so the test follows the page
    // geometry. The heading row is taken off; the assertion on a second page ensures that this one
    // is really full.
    const int fitting = full.matrix->rowCount() - 1;
    const int fullExtent = bodyExtent(full.matrix);

    // The same rows with a two-row span of long wrapped text in the last place.
    LVTSyntheticGrid grid({60, 100}, 2);
    grid.design()->designCell(1, 1)->cellFormat()->setCellStyle(1);
    // Leaves room for exactly one more plain row. At its original height of 18 the first row of
    // the span would still fit there, so only the grown height can push it to the next page.
    grid.addRows(1, 18, fitting - 1);
    const QString text = QStringLiteral("a text long enough to wrap over many lines of a narrow column, "
                                        "and then some more words for it to need a good deal of height");
    const int first = grid.addRow(1, 18, {text, QStringLiteral("x")});
    grid.addRow(1, 18, {QString(), QStringLiteral("y")});
    grid.addRows(1, 18, 3);
    grid.cell(1, first)->setRowSpan(2);
    // After 51 plain rows 35 px remain, enough for a row of at most 34 and its line. A text of
    // more than 75 px, split evenly over the two rows, makes each about 38, which no longer fits.
    ASSERT_GT(CLVTAutoSizer(grid.grid()).textHeight(grid.cell(1, first), 60), 2 * (18 + 19) + 1);

    BuilderRun run;
    ASSERT_TRUE(run.paginate(grid.metaData(), grid.grid()));
    ASSERT_GE(run.container->pageCount(), 2);
    Body one(run.container, 0);
    EXPECT_LE(bodyExtent(one.matrix), fullExtent);
    // The first page keeps just the plain rows, and no part of the span is left behind on it.
    EXPECT_EQ(one.matrix->rowCount() - 1, fitting - 1);
    Body two(run.container, 1);
    // Row 0 is the heading row, so the span opens the second page with its text in row 1.
    EXPECT_EQ(two.text(1, 1), text);
    EXPECT_GT(two.matrix->rowHeight(1), 18);
}
