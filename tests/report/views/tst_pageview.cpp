/*
 * Checks how the page view shows a grid, first through the roles of its source model and then in
 * painted pixels. Cell formats and row levels are written to a test grid, the grid is set on the
 * view, and the view's zoom and text hooks then act on what the model returns. The outline test
 * needs no window: it fits the view to its grid, paints it into an image and looks at single
 * pixels.
 */
#include <gtest/gtest.h>

#include <QPainter>

#include "LVTDataSourceModel.h"
#include "LVTGridDataSource.h"
#include "LVTTableView.h"
#include "ViewsTestPages.h"
#include "lvtengine/LVTPreviewHooksIntf.h"

namespace {

// Changes one cell only, so the test can tell a hooked text from one that passed through
// untouched.
struct UpperHook : ILVTDisplayTextHook {
    void displayText(int row, int column, QVariant& value) override
    {
        if (row == 1 && column == 0)
            value = value.toString().toUpper();
    }
};

TEST(PageView, GridCellsAnswerTheRoles)
{
    ViewsTestPages pages(1, 3, 2);
    ILVTPrevMatrix2* grid = pages.grid(0, 2);
    // The grid side takes the column first and the model the row first, so this cell is index(2,
    // 1) below.
    ILVTCellFormat* f = ViewsTestPages::format(grid, 1, 2);
    f->setTopLineWidth(1);
    f->setBottomLineWidth(2);
    f->setLeftLineWidth(3);
    f->setRightLineWidth(4);
    f->setTopMargin(5);
    f->setRightMargin(8);
    f->setHorzAlignment(3);
    f->setVertAlignment(2);
    f->setBackColor(0x0000FF);
    f->setFontColor(0xFF0000);
    f->setFontName(QStringLiteral("Sans"));
    f->setFontSize(10);
    f->setHandleSymbol(true);
    grid->cell(1, 2)->setMergeId(7);

    LVTTableView view;
    view.setGrid(grid);
    UpperHook hook;
    view.addTextHook(&hook);
    view.setZoom(150);
    const QAbstractItemModel* model = view.sourceModel();
    const QModelIndex cell = model->index(2, 1);
    // Four widths share one int, lowest byte first: top, bottom, left, right. 1, 2, 3 and 4 make
    // 67305985, and the zoom of 150 leaves them as they are.
    EXPECT_EQ(cell.data(274).toInt(), 1 | 2 << 8 | 3 << 16 | 4 << 24);
    // Margins are packed in the same order. Only top and right were set, so the two 2s in the
    // middle are what the format held before.
    EXPECT_EQ(cell.data(262).toInt(), 5 | 2 << 8 | 2 << 16 | 8 << 24);
    // 0x4C is AlignBottom (0x40) from vertical 2, together with AlignJustify (0x08) and
    // AlignHCenter (0x04) from horizontal 3.
    EXPECT_EQ(cell.data(Qt::TextAlignmentRole).toInt(), 0x4C);
    // Grid colours keep red in the lowest byte, so 0x0000FF is red and 0xFF0000 is blue.
    EXPECT_EQ(cell.data(Qt::BackgroundRole).value<QColor>(), QColor(255, 0, 0));
    EXPECT_EQ(cell.data(Qt::ForegroundRole).value<QColor>(), QColor(0, 0, 255));
    // The font does follow the zoom: 10 x 150 / 100 = 15.
    EXPECT_EQ(cell.data(Qt::FontRole).value<QFont>().pointSize(), 15);
    EXPECT_EQ(cell.data(268).toInt(), 7);
    EXPECT_EQ(model->index(1, 0).data().toString(), QStringLiteral("P1 R1C0"));
    EXPECT_EQ(model->index(0, 0).data().toString(), QStringLiteral("p1 r0c0"));
    EXPECT_EQ(view.borderWidth(cell, 0), 3);
    EXPECT_EQ(view.borderWidth(cell, 3), 2);
    auto type = TabrixDefaultItemDelegate::OrdinaryData;
    view.queryIndexDataType(cell, type);
    EXPECT_EQ(type, TabrixDefaultItemDelegate::DiameterText);

    // A new grid given to the source resets the model, and the view follows.
    ViewsTestPages other(1, 6, 2);
    view.gridDataSource()->setGrid(other.grid(0, 2));
    EXPECT_EQ(view.model()->rowCount(), 6);
}

bool dark(const QImage& image, int x, int y)
{
    return qGray(image.pixel(x, y)) < 80;
}

// Rows of levels 1, 2, 3 in the outline column: the level-2 row owns the next
// one and shows the expand box centred 28 pixels in, its text from 36 on.
TEST(PageView, OutlineDrawsTheExpandBoxOfARowWithChildren)
{
    ViewsTestPages pages(1, 3, 3);
    ILVTPrevMatrix2* grid = pages.grid(0, 2);
    for (int r = 0; r < 3; ++r) {
        grid->setRowLevel(r, uint8_t(r + 1));
        grid->setRowHeight(r, 20);
        // The grid has as many columns as rows, so r also counts the columns here.
        grid->setColWidth(r, 120);
        for (int c = 0; c < 3; ++c)
            grid->cell(c, r)->setValue(QString());
    }
    // State 0 is a closed row, whose box shows a plus; state 1 is an open one with a minus.
    grid->setRowState(1, 0);
    LVTTableView view;
    view.setGrid(grid);
    view.fitSize();
    QImage image(view.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        view.paintTo(painter, QRegion(image.rect()));
    }
    const int x = view.columnViewportPosition(1);
    // Nine pixels down is the middle line of a row 20 high. The strokes of the sign reach at least
    // 3 pixels from the centre at x0.
    const int ym = view.rowViewportPosition(1) + 9;
    const int x0 = x + 28;
    // The box's minus and plus signs (closed row), nothing where the content starts.
    EXPECT_TRUE(dark(image, x0 - 3, ym));
    EXPECT_TRUE(dark(image, x0 + 3, ym));
    EXPECT_TRUE(dark(image, x0, ym - 3));
    EXPECT_FALSE(dark(image, x + 36, ym - 6));
    // The outline column only: the same row in column 2 has no box.
    EXPECT_FALSE(dark(image, view.columnViewportPosition(2) + 28, ym));

    grid->setRowState(1, 1);
    // The image is cleared first, or the upright stroke of the old plus would still be there.
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        view.paintTo(painter, QRegion(image.rect()));
    }
    EXPECT_TRUE(dark(image, x0 - 3, ym));
    EXPECT_FALSE(dark(image, x0, ym - 3));
}

} // namespace
