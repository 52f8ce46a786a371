// A figure wider than its result cell is drawn whole, smaller, inside the cell;
// texts and codes are cut as before, and the cell's background stays its own.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "LVTDataSourceModel.h"
#include "LVTDefaultItemDelegate.h"
#include "LVTPaintedTexts.h"
#include "LVTTableView.h"
#include "ViewsTestGrid.h"

namespace {

// One cell of a given text on a yellow ground.
class FigureGrid : public ViewsTestGrid
{
public:
    // One row and one column, 20 pixels high; the width decides whether the text fits.
    FigureGrid(const QString& text, int width) : ViewsTestGrid(1, 1, width, 20), shown(text) {}
    void text(QVariant& out, int, int) override { out = shown; }
    QColor backColor(int, int) override { return QColor(Qt::yellow); }
    bool isSymbol(int, int) override { return false; }

    QString shown;
};

// Joins grid, model and view for one cell. The members are declared in the order they depend on
// each other, so the view is destroyed first and the grid last.
struct FigureView {
    FigureView(const QString& text, int width) : grid(text, width)
    {
        model.setDataSource(&grid);
        view.setModel(&model);
        // Called last, once the model can supply the row and column sizes.
        view.fitSize();
    }
    LVTDefaultItemDelegate* delegate() const { return qobject_cast<LVTDefaultItemDelegate*>(view.itemDelegate()); }
    // Asks the delegate directly, using the cell size and font the grid reports. A result below 1
    // means the figure has to shrink.
    qreal scale()
    {
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, grid.widths.value(0), grid.heights.value(0));
        option.font = grid.font(0, 0);
        return delegate()->figureScale(option, model.index(0, 0));
    }
    // Paints onto a device that records the strings drawn, so a text that was cut is missing from
    // the list in its full form.
    QStringList painted()
    {
        LVTPaintedTexts device(view.size());
        QPainter painter(&device);
        view.paintTo(painter, QRegion(QRect(QPoint(), view.size())));
        return device.texts();
    }
    QImage image()
    {
        // The image is 20 pixels larger than the view each way, so ink that strays past the cell
        // lands on white and can be seen.
        QImage out(view.width() + 20, view.height() + 20, QImage::Format_ARGB32);
        out.fill(Qt::white);
        QPainter painter(&out);
        view.paintTo(painter, QRegion(QRect(QPoint(), view.size())));
        return out;
    }

    FigureGrid grid;
    LVTDataSourceModel model;
    LVTTableView view;
};

TEST(FigureCells, AFigureWiderThanItsCellIsPaintedWholeAndOnlyAFigureShrinks)
{
    // The two flags differ on purpose: "12.5" at width 80 is whole without shrinking, while the
    // code with leading zeros is neither shrunk nor whole although it is all digits.
    struct Case {
        const char* text;
        int width;
        bool shrinks;
        bool whole;
    } cases[] = {
        {"905000000.00", 40, true, true},   {"-1234567.89", 40, true, true}, {"1,234,567.00", 40, true, true},
        {"905000000.00", 300, false, true}, {"12.5", 80, false, true},
        // A text and a code with leading zeros are cut at their end as before.
        {"钢支撑钢支撑钢支撑钢支撑", 40, false, false}, {"0012345678901", 40, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        FigureView cell(QString::fromUtf8(c.text), c.width);
        EXPECT_EQ(cell.scale() < 1, c.shrinks) << cell.scale();
        const QStringList painted = cell.painted();
        EXPECT_EQ(painted.contains(QString::fromUtf8(c.text)), c.whole) << painted.join(QLatin1Char('|')).toStdString();
    }
}

TEST(FigureCells, AShrunkFiguresBackgroundFillsItsCellAndItsInkStaysInside)
{
    FigureView cell(QStringLiteral("905000000.00"), 40);
    // Makes sure the figure is clearly reduced before its background is examined.
    ASSERT_LT(cell.scale(), 0.8);
    // Filled by the signal during painting, so the connection must exist before image() is called.
    // If the signal never came, the rectangle would stay empty and the check below would stop the
    // test.
    QRect background;
    QObject::connect(cell.delegate(), &LVTDefaultItemDelegate::onAfterDrawCellBackImage,
                     [&](QPainter*, QRect rect, QModelIndex) { background = rect; });
    const QImage image = cell.image();
    // The cell as the view hands it over: the one the background hooks get.
    const QRect r = background;
    ASSERT_FALSE(r.isEmpty());
    EXPECT_EQ(r.size(), QSize(cell.grid.widths.value(0), cell.grid.heights.value(0)));
    int ink = 0;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y) {
            // The limit of 160 separates ink from ground: qGray gives 215 for the yellow ground
            // and 39 for the blue font.
            const QColor colour = image.pixelColor(x, y);
            // QRect::right() is the last column inside, so a 40 wide cell at 0 ends at 39, and
            // column 40 is still allowed. Ink is counted only within the cell proper.
            const bool inside = x <= r.right() + 1 && y <= r.bottom() + 1;
            if (!inside)
                ASSERT_EQ(colour, QColor(Qt::white)) << x << "," << y;
            else if (r.contains(x, y) && qGray(colour.rgb()) < 160)
                ++ink;
        }
    EXPECT_GT(ink, 0);
    // One pixel in from the corner the ground must still be yellow, so the background was not
    // shrunk along with the figure.
    EXPECT_EQ(image.pixelColor(r.left() + 1, r.top() + 1), QColor(Qt::yellow));
}

} // namespace
