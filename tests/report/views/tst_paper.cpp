/*
 * Checks one page as a widget: which grids get a view, how zoom scales the page, what shows
 * through its cells, and which events and hook calls come out of it. A paper is given a
 * background, then a page container, then a page index, and only after that are its views and size
 * looked at. The views stand in the order of the page's grids, so index 2 is the body grid used
 * throughout. Colours are checked by grabbing the widget and reading pixels well inside the page
 * or a cell.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QPainter>

#include "LVTGridBackground.h"
#include "LVTImage.h"
#include "LVTPaper.h"
#include "LVTTableView.h"
#include "LVTWaterMark.h"
#include "ViewsTestPages.h"
#include "lvtengine/LVTPreviewHooksIntf.h"

namespace {

// Builds a picture in the text form that setImage takes: a type, a file name and the PNG bytes in
// base64. The buffer must be open for writing before the image is saved into it.
QString pictureOf(QColor colour)
{
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QStringLiteral("png;mark.png=") + QString::fromLatin1(bytes.toBase64());
}

// A stretched, opaque picture: every uncoloured spot of the page shows it.
CLVTWaterMark* markOf(QColor colour)
{
    auto* mark = new CLVTWaterMark;
    mark->setImage(pictureOf(colour));
    mark->setImageStyle(1);
    mark->setImageOpacity(100);
    return mark;
}

QColor at(const QImage& image, QPoint point)
{
    return image.pixelColor(point);
}

TEST(Paper, GridsWithoutCellsGetNoView)
{
    ViewsTestPages pages(1);
    ViewsTestPages::addGrid(pages.page(0), 0, 3, 10, 10, QStringLiteral("empty"));
    LVTGridBackground background;
    CLVTPaper paper(&background);
    paper.setPageContainer(pages.container);
    paper.setPageIndex(0);
    // The fixture's page has three grids and the added one is the fourth. A grid without cells
    // keeps its place as a null entry, so view and grid indexes stay equal and callers must test
    // for null.
    ASSERT_EQ(paper.views().size(), 4);
    EXPECT_NE(paper.views().at(2), nullptr);
    EXPECT_EQ(paper.views().at(3), nullptr);
    EXPECT_EQ(paper.size(), QSize(794, 1122));
    // The paper measures 3 pixels more than the widget: 794 + 3 = 797.
    EXPECT_EQ(paper.paperWidth(), 797);
    EXPECT_EQ(paper.views().at(2)->pos(), QPoint(40, 100));
    // Out of range and repeated indexes change nothing.
    paper.setPageIndex(5);
    paper.setPageIndex(-1);
    EXPECT_EQ(paper.pageIndex(), 0);
}

TEST(Paper, ZoomIsLimitedAndScalesThePage)
{
    ViewsTestPages pages(1);
    LVTGridBackground background;
    CLVTPaper paper(&background);
    paper.setPageContainer(pages.container);
    // Zoom is held between 20 and 200. 150 comes last because the sizes below depend on it: 794 x
    // 1.5 = 1191 and 1122 x 1.5 = 1683, and the view moves from (40, 100) to (60, 150).
    for (auto [asked, kept] : {std::pair{10, 20}, {300, 200}, {150, 150}}) {
        paper.setZoom(asked);
        EXPECT_EQ(paper.zoom(), kept);
    }
    paper.setPageIndex(0);
    EXPECT_EQ(paper.size(), QSize(1191, 1683));
    EXPECT_EQ(paper.views().at(2)->zoom(), 150);
    EXPECT_EQ(paper.views().at(2)->pos(), QPoint(60, 150));
}

TEST(Paper, WaterMarkShowsOnlyThroughUncolouredCells)
{
    ViewsTestPages pages(1, 2, 2);
    ILVTPrevMatrix2* body = pages.grid(0, 2);
    // Columns come first here as well: column 1 of row 0 turns red and column 0 of row 1 white,
    // while column 0 of row 0 keeps no colour of its own.
    ViewsTestPages::format(body, 1, 0)->setBackColor(0x0000FF);
    ViewsTestPages::format(body, 0, 1)->setBackColor(0xFFFFFF);
    LVTGridBackground background;
    CLVTPaper paper(&background);
    paper.setPageContainer(pages.container);

    // No picture and no text: a plain white page.
    CLVTWaterMark* empty = new CLVTWaterMark;
    pages.container->setWaterMark(empty);
    paper.setPageIndex(0);
    QImage image = paper.grab().toImage();
    EXPECT_EQ(at(image, QPoint(400, 600)), QColor(Qt::white));

    CLVTPaper marked(&background);
    pages.container->setWaterMark(markOf(Qt::green));
    marked.setPageContainer(pages.container);
    marked.setPageIndex(0);
    image = marked.grab().toImage();
    LVTTableView* view = marked.views().at(2);
    // Cell positions are relative to the view, so its place on the paper is added. Three more
    // pixels keep the sample off the border lines.
    auto cellPoint = [&](int column, int row) {
        return view->pos() + QPoint(view->columnViewportPosition(column) + 3, view->rowViewportPosition(row) + 3);
    };
    EXPECT_EQ(at(image, QPoint(400, 600)), QColor(Qt::green));
    // The left edge is black although the picture is stretched over the page, so the other samples
    // stay away from it.
    EXPECT_EQ(at(image, QPoint(0, 600)), QColor(Qt::black));
    EXPECT_EQ(at(image, cellPoint(0, 0)), QColor(Qt::green));
    EXPECT_EQ(at(image, cellPoint(1, 0)), QColor(Qt::red));
    // Opaque white is no colour of its own either.
    EXPECT_EQ(at(image, cellPoint(0, 1)), QColor(Qt::green));
}

// One background serves every paper of a preview: a page of another report must
// bring its own picture, not keep the first one's.
TEST(Paper, EachContainerShowsItsOwnWaterMark)
{
    ViewsTestPages first(1);
    ViewsTestPages second(1);
    first.container->setWaterMark(markOf(Qt::green));
    second.container->setWaterMark(markOf(Qt::blue));
    LVTGridBackground background;
    CLVTPaper a(&background);
    a.setPageContainer(first.container);
    a.setPageIndex(0);
    // The first paper is painted before the second exists, so the shared background already holds
    // the green picture when the second container asks for blue.
    EXPECT_EQ(at(a.grab().toImage(), QPoint(400, 600)), QColor(Qt::green));
    CLVTPaper b(&background);
    b.setPageContainer(second.container);
    b.setPageIndex(0);
    EXPECT_EQ(at(b.grab().toImage(), QPoint(400, 600)), QColor(Qt::blue));
    // The background keeps one picture at a time, and after the second paper it is the blue one.
    EXPECT_EQ(background.picture()->image().pixelColor(0, 0), QColor(Qt::blue));
}

TEST(Paper, ViewEventsReachThePaper)
{
    ViewsTestPages pages(1);
    LVTGridBackground background;
    CLVTPaper paper(&background);
    paper.setPageContainer(pages.container);
    paper.setPageIndex(0);
    int enters = 0;
    int leaves = 0;
    QObject::connect(&paper, &CLVTPaper::mouseEnter, [&] { ++enters; });
    QObject::connect(&paper, &CLVTPaper::mouseLeave, [&] { ++leaves; });
    QEvent enter(QEvent::Enter);
    QEvent leave(QEvent::Leave);
    // sendEvent delivers at once and leaves ownership with the caller, so events on the stack will
    // do and the counts can be read straight away.
    QCoreApplication::sendEvent(paper.views().at(2), &enter);
    QCoreApplication::sendEvent(paper.views().at(2), &leave);
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(leaves, 1);
}

// Notes the value and place of each picture cell and draws nothing.
struct RecordingPictureHook : ILVTCellPictureHook {
    void paintPicture(QPainter*, const QRect& rect, const QVariant& value) override
    {
        values.append(value.toString());
        rects.append(rect);
    }
    QStringList values;
    QList<QRect> rects;
};

// Picture cells (kind 118) are painted by the caller's hook from their value.
TEST(Paper, PictureCellsGoToThePictureHook)
{
    ViewsTestPages pages(1, 2, 2);
    ILVTPrevMatrix2* body = pages.grid(0, 2);
    body->cell(1, 1)->setDataType(118);
    body->cell(1, 1)->setValue(QStringLiteral("chart-7"));
    LVTGridBackground background;
    CLVTPaper paper(&background);
    RecordingPictureHook hook;
    paper.setPictureHook(&hook);
    paper.setPageContainer(pages.container);
    paper.setPageIndex(0);
    // Grabbing paints the whole paper without showing it. The image is dropped, since only the
    // calls made to the hook matter.
    paper.grab();
    // One call for four cells: the three that are not of kind 118 never reach the hook.
    EXPECT_EQ(hook.values, QStringList({QStringLiteral("chart-7")}));
    ASSERT_EQ(hook.rects.size(), 1);
    // At zoom 100 the rectangle is as wide as the column itself.
    EXPECT_EQ(hook.rects.at(0).width(), body->colWidth(1));
}

} // namespace
