/*
 * Checks the helper that turns page settings into pixel margins and printable sizes, and that
 * creates pages and places grids in a container. The first test walks through binding sides and
 * orientation on A4 paper. The second builds two pages by hand and follows them through numbering,
 * grid lookup, mirrored margins and placement, so its steps depend on their order.
 */
#include <gtest/gtest.h>

#include "LVTMetaData.h"
#include "LVTPage.h"
#include "LVTPageAttribs.h"
#include "LVTPageContainer.h"
#include "LVTPageLayoutContainer.h"
#include "LVTPageSetting.h"
#include "LVTPrevMatrix.h"

namespace {

// Holds one reference to the definition and the container. Declare it before the helper, which is
// then destroyed first, while both still exist.
struct Paper {
    Paper()
        : meta(new CLVTMetaData(0))
        , container(new CLVTPageContainer)
    {
        meta->AddRef();
        container->AddRef();
    }
    ~Paper()
    {
        container->Release();
        meta->Release();
    }
    CLVTPageSetting* setting() const { return meta->pageSetting(); }
    CLVTMetaData* meta;
    CLVTPageContainer* container;
};

}

TEST(ContainerHelper, MarginsBindingAndOrientation)
{
    // The sizes follow from the paper in pixels: 2100 tenths give 794 and 2968 give 1122, so 794 -
    // 2 x 57 = 680 and 1122 - 2 x 57 = 1008. Binding space widens one margin to 76 and takes 19 px
    // from that direction: 661 or 989. Side 0 ignores the space; sides 1 to 4 are left, right, top
    // and bottom.
    struct Case {
        int orientation, bindSide, bindSpace;
        int left, top, right, bottom, width, height;
    };
    // A4 (2100 x 2968 tenths) with margins of 150: 57 px each at 96 dpi.
    const Case cases[] = {
        {0, 0, 50, 57, 57, 57, 57, 680, 1008},
        {0, 1, 50, 76, 57, 57, 57, 661, 1008},  // MulDiv(150 + 50)
        {0, 2, 50, 57, 57, 76, 57, 661, 1008},
        {0, 3, 50, 57, 76, 57, 57, 680, 989},
        {0, 4, 50, 57, 57, 57, 76, 680, 989},
        {1, 0, 0, 57, 57, 57, 57, 1008, 680},   // landscape turns the paper
    };
    for (const Case& c : cases) {
        Paper paper;
        paper.setting()->setOrientation(c.orientation);
        paper.setting()->setBindSide(c.bindSide);
        paper.setting()->setBindLineSpace(c.bindSpace);
        CLVTContainerHelper helper(paper.meta, paper.container);
        EXPECT_EQ(helper.leftMargin(), c.left) << c.bindSide;
        EXPECT_EQ(helper.topMargin(), c.top) << c.bindSide;
        EXPECT_EQ(helper.rightMargin(), c.right) << c.bindSide;
        EXPECT_EQ(helper.bottomMargin(), c.bottom) << c.bindSide;
        EXPECT_EQ(helper.printableWidth(), c.width) << c.bindSide;
        EXPECT_EQ(helper.printableHeight(), c.height) << c.bindSide;
        // Index 0 is the width after turning, so landscape yields the long side.
        EXPECT_EQ(helper.paperSize(0), c.orientation ? 1122 : 794);
    }
}

TEST(ContainerHelper, PagesGridsAndMirroredMargins)
{
    Paper paper;
    // 100 tenths are 38 px against 57 on the right; with equal margins the exchange below would
    // not show.
    paper.setting()->setPageMarginLeft(100);
    paper.setting()->setSymPageMargin(true);
    CLVTContainerHelper helper(paper.meta, paper.container);
    // Before a page exists, lookups by index give null and the grid count is 0 instead of failing.
    EXPECT_EQ(helper.page(0), nullptr);
    EXPECT_EQ(helper.bodyGrid(0, 0), nullptr);
    EXPECT_EQ(helper.bodyGridCount(3), 0);
    CLVTPage* first = helper.newPage();
    CLVTPage* second = helper.newPage();
    EXPECT_EQ(helper.currentPage(), second);
    EXPECT_EQ(first->matrixCount(), 3);
    EXPECT_EQ(helper.bodyGridCount(1), 1);
    // The new grid goes to the current page, which is the one created last.
    helper.addBodyGrid();
    EXPECT_EQ(helper.bodyGridCount(1), 2);
    EXPECT_EQ(helper.lastGrid(1), helper.bodyGrid(1, 1));
    EXPECT_EQ(second->pageAttribs()->asInteger(0), 2); // its order number
    // An empty body leaves the printable height less the three grids' lines.
    EXPECT_EQ(helper.remainingHeight(0, 0), 1008 - 3 - 1);

    // Odd band numbers exchange the left and right margins.
    helper.setPaper(first, 0);
    helper.setPaper(second, 1);
    EXPECT_EQ(first->pageSettingObject()->getPageMarginLeft(), 38);
    EXPECT_EQ(second->pageSettingObject()->getPageMarginLeft(), 57);
    EXPECT_EQ(second->pageSettingObject()->getPageMarginRight(), 38);
    // The page carries margins that are already exchanged, so its own mirror flag is off.
    EXPECT_FALSE(second->pageSettingObject()->getSymPageMargin());
    CLVTPrevMatrix* grid = helper.bodyGrid(1, 0);
    // Placement uses the margins of that page: 57 on the left, not the 38 of the definition.
    helper.placeGrid(1, grid);
    EXPECT_EQ(grid->left(), 57);
    EXPECT_EQ(grid->top(), 57);
}
