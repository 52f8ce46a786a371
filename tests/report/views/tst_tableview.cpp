#include <gtest/gtest.h>

#include <QPainter>

#include "LVTDataSourceModel.h"
#include "LVTTableView.h"
#include "ViewsTestGrid.h"

namespace {

struct ViewFixture {
    ViewFixture(int rows, int columns, int width = 40, int height = 20) : grid(rows, columns, width, height)
    {
        model.setDataSource(&grid);
        view.setModel(&model);
    }
    QVector<int> widths() const
    {
        QVector<int> out;
        for (int c = 0; c < grid.columns; ++c)
            out.append(view.columnWidth(c));
        return out;
    }
    QImage paint()
    {
        view.fitSize();
        QImage image(view.size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        view.paintTo(painter, QRegion(image.rect()));
        return image;
    }

    ViewsTestGrid grid;
    LVTDataSourceModel model;
    LVTTableView view;
};

TEST(ResultTableView, TakesSizesFromTheModel)
{
    ViewFixture f(2, 3, 33, 21);
    EXPECT_EQ(f.widths(), QVector<int>({33, 33, 33}));
    EXPECT_EQ(f.view.rowHeight(1), 21);
    f.view.fitSize();
    EXPECT_EQ(f.view.size(), QSize(1 + 3 * 34, 1 + 2 * 22));
    EXPECT_TRUE(f.view.horizontalHeader()->isHidden());
    EXPECT_TRUE(f.view.verticalHeader()->isHidden());
    EXPECT_EQ(f.view.focusPolicy(), Qt::NoFocus);
}

// The scaled columns keep the grid's total at the zoom: 3 x 33 at 150 % is 148
// pixels of cells, handed out 50, 49, 49.
TEST(ResultTableView, ZoomScalesTheGridToThePixel)
{
    ViewFixture f(2, 3, 33, 20);
    f.view.setZoom(150);
    EXPECT_EQ(f.widths(), QVector<int>({50, 49, 49}));
    EXPECT_EQ(f.view.zoom(), 150);

    f.view.setZoom(100);
    EXPECT_EQ(f.widths(), QVector<int>({33, 33, 33}));
    EXPECT_EQ(f.view.rowHeight(0), 20);

    f.view.setZoom(3);
    EXPECT_EQ(f.view.zoom(), 5);
    const QVector<int> atFive = f.widths();
    f.view.setZoom(2);
    EXPECT_EQ(f.view.zoom(), 5);
    EXPECT_EQ(f.widths(), atFive);
}

TEST(ResultTableView, SymbolCellsAreAskedAsDiameterText)
{
    ViewFixture f(2, 3);
    auto type = TabrixDefaultItemDelegate::OrdinaryData;
    f.view.queryIndexDataType(f.model.index(0, 0), type);
    EXPECT_EQ(type, TabrixDefaultItemDelegate::OrdinaryData);
    // Only page views bound to a result grid know their symbol cells.
    f.view.queryIndexDataType(f.model.index(0, 1), type);
    EXPECT_EQ(type, TabrixDefaultItemDelegate::OrdinaryData);
}

bool isLine(const QImage& image, int x, int y)
{
    return image.pixelColor(x, y) == QColor(Qt::black);
}

// A 2-pixel border covers its grid line and one pixel beyond it; without grid
// lines it covers the pixel before the line too. A top edge after a 2-pixel left
// edge starts two pixels early to close the corner.
TEST(ResultTableView, BordersAreCentredOnTheGridLines)
{
    for (bool grid : {true, false}) {
        ViewFixture f(3, 3, 40, 20);
        f.grid.borders = [](int row, int column) {
            return row == 1 && column == 1 ? LVTBaseGridDataSource::packBytes(2, 2, 2, 2) : 0;
        };
        f.view.setShowGrid(grid);
        const QImage image = f.paint();
        const int x = f.view.columnViewportPosition(1);
        const int y = f.view.rowViewportPosition(1);
        const int w = f.view.columnWidth(1);
        const int h = f.view.rowHeight(1);
        const int mid = x + w / 2;
        const int shift = grid ? 0 : 1;
        // The grid line below the cell is row y + h, the one above it row y - 1.
        EXPECT_FALSE(isLine(image, mid, y + h - 1 - shift)) << grid;
        EXPECT_TRUE(isLine(image, mid, y + h - shift)) << grid;
        EXPECT_TRUE(isLine(image, mid, y + h + 1 - shift)) << grid;
        EXPECT_FALSE(isLine(image, mid, y + h + 2 - shift)) << grid;
        EXPECT_FALSE(isLine(image, mid, y - 2 - shift)) << grid;
        EXPECT_TRUE(isLine(image, mid, y - 1 - shift)) << grid;
        EXPECT_TRUE(isLine(image, mid, y - shift)) << grid;
        EXPECT_FALSE(isLine(image, mid, y + 1 - shift)) << grid;
        EXPECT_TRUE(isLine(image, x - 1 - shift, y + h / 2)) << grid;
        EXPECT_TRUE(isLine(image, x - shift, y + h / 2)) << grid;
        EXPECT_FALSE(isLine(image, x + 1 - shift, y + h / 2)) << grid;
        EXPECT_TRUE(isLine(image, x - 2, y - shift)) << grid;
        EXPECT_FALSE(isLine(image, x - 3, y - shift)) << grid;
    }
}

// The heading row and column of a result grid have no size but one-pixel borders.
// With grid lines they draw the grid's top and left lines; without them (the page
// header and footer) they draw nothing, whether or not a span covers the cells.
TEST(ResultTableView, LinesOfNoSizeDrawOnlyTheGridLine)
{
    for (bool grid : {true, false}) {
        for (bool span : {false, true}) {
            ViewFixture f(3, 4, 60, 20);
            f.grid.heights[0] = 0;
            f.grid.widths[0] = 0;
            f.grid.borders = [](int row, int column) {
                return row == 0 || column == 0 ? LVTBaseGridDataSource::packBytes(1, 1, 1, 1) : 0;
            };
            if (span)
                f.grid.merges = [](int row, int column) { return row == 1 && column > 0 ? 7 : 0; };
            f.view.refresh();
            f.view.setShowGrid(grid);
            const QImage image = f.paint();
            const int right = f.view.columnViewportPosition(3) + f.view.columnWidth(3);
            const int bottom = f.view.rowViewportPosition(2) + f.view.rowHeight(2);
            int top = 0, left = 0;
            for (int x = 0; x <= right; ++x)
                top += isLine(image, x, 0);
            for (int y = 0; y <= bottom; ++y)
                left += isLine(image, 0, y);
            EXPECT_EQ(top > right / 2, grid) << "top, grid " << grid << " span " << span << ": " << top;
            EXPECT_EQ(left > bottom / 2, grid) << "left, grid " << grid << " span " << span << ": " << left;
            if (!grid) {
                EXPECT_EQ(top, 0) << "span " << span;
                EXPECT_EQ(left, 0) << "span " << span;
            }
        }
    }
}

TEST(ResultTableView, GridLinesCountAsOnePixelBorders)
{
    ViewFixture f(2, 2, 40, 20);
    const QImage image = f.paint();
    const int x = f.view.columnViewportPosition(1);
    const int y = f.view.rowViewportPosition(1);
    EXPECT_TRUE(isLine(image, x + 10, y - 1));
    EXPECT_TRUE(isLine(image, x - 1, y + 10));
    EXPECT_FALSE(isLine(image, x + 10, y + 5));
}

// Printed spans get the lines along their top and bottom again, as wide as their
// bottom border, while the PDF writer renders.
TEST(ResultTableView, PdfRenderingRedrawsTheLinesOfSpans)
{
    ViewFixture f(3, 3, 40, 20);
    f.grid.merges = [](int row, int column) { return row == 1 && column < 2 ? 5 : 0; };
    f.grid.borders = [](int row, int column) {
        return row == 1 && column < 2 ? LVTBaseGridDataSource::packBytes(0, 2, 0, 0) : 0;
    };
    const QImage plain = f.paint();
    LVTTableView::setPdfRendering(true);
    const QImage printed = f.paint();
    LVTTableView::setPdfRendering(false);
    ASSERT_EQ(f.view.columnSpan(1, 0), 2);
    const int x = f.view.columnViewportPosition(0) + 50;
    const int above = f.view.rowViewportPosition(1) - 2;
    EXPECT_FALSE(isLine(plain, x, above));
    EXPECT_TRUE(isLine(printed, x, above));
    // Cells outside spans are printed as on screen.
    const int other = f.view.rowViewportPosition(2) + 5;
    EXPECT_EQ(isLine(plain, x, other), isLine(printed, x, other));
}

} // namespace
