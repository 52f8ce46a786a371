// The outline operations of the page view and the extend view over the same rows.

#include <gtest/gtest.h>

#include <QSet>
#include <algorithm>
#include <vector>

#include "ExtendTestGrid.h"
#include "LVTBaseTableView_p.h"
#include "LVTExtendRow.h"
#include "LVTExtendTableView.h"
#include "LVTTableView.h"
#include "ViewsTestPages.h"

namespace {

// Gives a test the private data that both views inherit from LVTBaseTableView. The qualified call
// picks the base class's d_func() even if View declares its own, so expectOutline can take one
// pointer type for either view.
template <class View>
class OutlineOf : public View
{
public:
    const LVTBaseTableViewPrivate* outline() const { return this->LVTBaseTableView::d_func(); }
};

// One outline and its expected answers. levels, siblings and parents hold one entry per row, and a
// parent of -1 means none.
struct OutlineCase {
    const char* name;
    std::vector<int> levels;
    int fixedRows;
    // Rows of one merge in the outline column, and rows of no height.
    QSet<int> merged, flat;
    std::vector<bool> siblings;
    std::vector<int> parents;
};

// In the first case row 2 (level 1) passes over row 3 (level 2) and finds row 4, so it has a
// sibling. Row 0 has none although row 5 is also of level 0, and the parent of row 3 is row 2.
const OutlineCase outlineCases[] = {
    {"siblings apart and after deeper rows", {0, 1, 1, 2, 1, 0}, 0, {}, {},
     {false, true, true, false, false, false}, {-1, 0, 0, 2, 0, -1}},
    {"a merge is passed over", {0, 1, 1, 1}, 0, {1, 2}, {},
     {false, true, true, false}, {-1, 0, 0, 0}},
    {"a merge to the last row", {0, 1, 1}, 0, {1, 2}, {},
     {false, false, false}, {-1, 0, 0}},
    {"a row of no height is no sibling", {0, 1, 1}, 0, {}, {2},
     {false, false, false}, {-1, 0, 0}},
    {"no parent among the title rows", {1, 2, 2}, 1, {}, {},
     {false, true, false}, {-1, -1, -1}},
};

void expectOutline(const OutlineCase& c, const LVTBaseTableViewPrivate* d, const char* view)
{
    for (int r = 0; r < int(c.levels.size()); ++r) {
        EXPECT_EQ(d->level(r), c.levels[size_t(r)]) << c.name << ", " << view << " row " << r;
        // This answer follows from the level alone. In the title row case hasParent(1) is true
        // while parentRow(1) is -1, because the only shallower row is a fixed one.
        EXPECT_EQ(d->hasParent(r), c.levels[size_t(r)] > 0) << c.name << ", " << view << " row " << r;
        EXPECT_EQ(d->hasNextSibling(r, 1), c.siblings[size_t(r)]) << c.name << ", " << view << " row " << r;
        EXPECT_EQ(d->parentRow(r), c.parents[size_t(r)]) << c.name << ", " << view << " row " << r;
    }
    // Row 1 has a sibling in three of the cases, yet a column past the three of the grid must
    // still answer no.
    EXPECT_FALSE(d->hasNextSibling(1, 9)) << c.name << ", " << view << ": a column outside the grid";
}

TEST(Outline, PageAndExtendViewsAgreeOnParentsAndSiblings)
{
    for (const OutlineCase& c : outlineCases) {
        const int rows = int(c.levels.size());
        ViewsTestPages pages(1, rows, 3);
        ILVTPrevMatrix2* grid = pages.grid(0, 2);
        grid->setFixedRows(c.fixedRows);
        ExtendTestGrid extend(3, rows);
        extend.grid->setFixedRowCount(c.fixedRows);
        for (int r = 0; r < rows; ++r) {
            const int height = c.flat.contains(r) ? 0 : 20;
            grid->setRowLevel(r, uint8_t(c.levels[size_t(r)]));
            grid->setRowHeight(r, height);
            extend.grid->extendRow(r)->setLevel(c.levels[size_t(r)]);
            extend.grid->setRowHeight(r, height);
            // The page grid marks a merge by giving its cells the same id. The extend grid gets no
            // cell for these rows here, only one spanning cell after the loop.
            if (c.merged.contains(r))
                grid->cell(1, r)->setMergeId(5);
            else
                extend.put(1, r);
        }
        // QSet has no order, so the top row of the merge is searched for. The set's size serves as
        // the row span, which means that merged must list adjacent rows.
        if (!c.merged.isEmpty())
            extend.put(1, *std::min_element(c.merged.begin(), c.merged.end()), c.merged.size());

        OutlineOf<LVTTableView> page;
        page.setGrid(grid);
        expectOutline(c, page.outline(), "page view");
        OutlineOf<LVTExtendTableView> expanded;
        expanded.setExtendGrid(extend.grid);
        expectOutline(c, expanded.outline(), "extend view");
    }
}

} // namespace
