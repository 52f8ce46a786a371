#include "LVTExtendMatrix.h"
#include "LVTMetaData.h"
#include "LVTPageBuilderAttribs.h"
#include "LVTRimSetting.h"
#include "LVTSyntheticGrid.h"
#include "PaginateHarness.h"
#include "lvtengine/LVTAttribIntf.h"
#include "lvtengine/LVTFormatIntf.h"

namespace {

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
    ILVTPage* page;
    ILVTPrevMatrix2* matrix;
};

enum Side { Left, Top, Right, Bottom };

}

TEST(SplitLayout, RimAndBodyFrameWidths)
{
    LVTSyntheticGrid grid({100, 100}, 2);
    grid.addRows(1, 18, 3);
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
    EXPECT_EQ(body.lineWidth(2, 2, Left), 1);
    EXPECT_EQ(body.lineWidth(1, 2, Top), 1);
}

TEST(SplitLayout, AutoFitToPageWithFixedColumnsWiderThanThePage)
{
    LVTSyntheticGrid grid({700, 100, 100, 100}, 2);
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
        LVTSyntheticGrid grid({300, 300, 300}, 2);
        grid.addRows(1, 18, 2);
        setOption(grid.metaData(), option, 1);
        BuilderRun run;
        ASSERT_TRUE(run.paginate(grid.metaData(), grid.grid()));
        ASSERT_EQ(run.container->pageCount(), 2) << option;
        Body last(run.container, 1);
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
        EXPECT_EQ(body.matrix->top(), 57 + 1);
    }
}

TEST(SplitLayout, FullPaperFillsTheLastPageBelowTheDataAboveSpecialRows)
{
    // Design rows: 1 data, 2 a closing row of kind 2.
    LVTSyntheticGrid grid({100, 100}, 3);
    grid.setDesignRowKind(2, 2);
    grid.addRow(2, 18, {QStringLiteral("end"), QString()});
    grid.addRows(1, 18, 3);
    setOption(grid.metaData(), "FullPaper", 1);
    BuilderRun run;
    ASSERT_TRUE(run.paginate(grid.metaData(), grid.grid()));
    ASSERT_EQ(run.container->pageCount(), 1);
    Body body(run.container, 0);
    // 1005 px: 4 placed rows of 19, then rows of 18 + 1 while they fit.
    const int rows = body.matrix->rowCount();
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
    height->setAsInteger(-1);
    height->Release();
    attribs->Release();
    ASSERT_TRUE(run.paginate(grid.metaData(), grid.grid()));
    Body body(run.container, 0);
    // 1005 - 20 pixels left, one grid line per filler row.
    EXPECT_EQ(body.matrix->rowCount(), 2 + 985);
    EXPECT_EQ(body.matrix->rowHeight(body.matrix->rowCount() - 1), 0);
}
