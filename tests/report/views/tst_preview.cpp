/*
 * Checks the scrolling preview of a report through its public interface and its widget: paging,
 * screens of pages, fitted and toggled zooms, signals to the parent, live papers, printing and
 * hooks. Most tests start from a fixture that shows the preview in a window of known size, adds a
 * page container and then calls reset and reload, in that order. Expected zooms and scroll values
 * rest on that size. The preview keeps papers only for pages near the viewport, so tests that
 * change pages afterwards reset and reload again before they look. The last larger test runs a
 * stored report definition and its data through the page builder instead of ready-made pages.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QPainter>
#include <QScrollBar>
#include <QtMath>
#include <functional>
#include <QSignalSpy>
#include <QTest>

#include "CLVTDataStore.h"
#include "lvtengine/LVTComPtr.h"
#include "LVTGridBackground.h"
#include "LVTMetaData.h"
#include "LVTPageBuilder.h"
#include "LVTParameters.h"
#include "LVTPreview.h"
#include "LVTPreviewImpl.h"
#include "LVTWaterMark.h"
#include "ViewsSlotParent.h"
#include "LVTMemoryData.h"
#include "ViewsTestPages.h"
#include "LVTDataSourceModel.h"
#include "LVTTableView.h"
#include "lvtengine/LVTPageContainerIntf.h"
#include "lvtengine/LVTPreviewHooksIntf.h"
#include "TestWait.h"

namespace {

// Shows a preview of pageCount pages at 1000 x 782, alone or inside a given parent. The zooms
// expected by the tests, such as 65 and 119, follow from this size.
struct PreviewFixture {
    explicit PreviewFixture(int pageCount, QWidget* parent = nullptr)
        : pages(pageCount), impl(new CLVTPreviewImpl(parent))
    {
        // The implementation is counted, so the fixture holds one reference and gives it back with
        // Release instead of deleting the object.
        impl->AddRef();
        preview()->resize(1000, 782);
        if (parent)
            parent->resize(1000, 782);
        // window() is the preview itself when it has no parent, and otherwise the window it stands
        // in, which was given the same size just above.
        preview()->window()->show();
        // Pages are added only once the window is on screen. EXPECT is used because the fatal
        // ASSERT macros return from the function and cannot stand in a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(preview()->window(), testwait::deadlineMs()));
        auto list = LVTComPtr<ILVTPageContainers>::adopt(face()->pageContainer());
        list->add(pages.container);
        face()->reset();
        face()->reload();
    }
    ~PreviewFixture() { impl->Release(); }
    ILVTPreview* face() { return impl; }
    CLVTPreview* preview() { return impl->preview(); }

    // Declared before impl and destroyed after the destructor has released it, so the pages are
    // still there while the preview shuts down.
    ViewsTestPages pages;
    CLVTPreviewImpl* impl;
};

TEST(Preview, AnswersItsInterfaces)
{
    PreviewFixture f(2);
    for (const IID& iid : {IID_ILVTPreview, IID_ILVTPreview2, IID_ILVTDesignHook, IID_ILVTPagePainter}) {
        void* face = nullptr;
        ASSERT_EQ(f.impl->QueryInterface(iid, &face), S_OK);
        // A successful QueryInterface hands out a reference of its own, and each one has to be
        // given back.
        static_cast<IUnknown*>(face)->Release();
    }
    EXPECT_EQ(f.face()->kind(), 5);
    EXPECT_EQ(f.face()->widget(), f.preview());
    EXPECT_TRUE(f.face()->isFirstPage());
    EXPECT_FALSE(f.face()->isLastPage());
    EXPECT_EQ(f.face()->reservedText(), QString());
    EXPECT_FALSE(f.face()->reservedQuery(nullptr));
}

TEST(Preview, PagingStaysWithinThePages)
{
    PreviewFixture f(10);
    ILVTPreview* p = f.face();
    p->setCurPageIndex(-3);
    EXPECT_EQ(p->curPageIndex(), 0);
    p->setCurPageIndex(4);
    EXPECT_EQ(p->curPageIndex(), 4);
    // The gap of 10 pixels above the page stays visible, so the bar stands 10 short of the top of
    // the page's slot.
    EXPECT_EQ(f.preview()->verticalScrollBar()->value(), f.preview()->pageSlot(4).top() - 10);
    // Beyond the last page: the last page, scrolled as far as the range allows.
    p->setCurPageIndex(40);
    EXPECT_EQ(p->curPageIndex(), 9);
    EXPECT_TRUE(p->isLastPage());
    QScrollBar* bar = f.preview()->verticalScrollBar();
    // The slot of the last page can start lower than the bar is able to go, so the smaller of the
    // two values counts.
    EXPECT_EQ(bar->value(), qMin(bar->maximum(), f.preview()->pageSlot(9).top() - 10));
    p->prePage();
    EXPECT_EQ(p->curPageIndex(), 8);
    p->firstPage();
    EXPECT_EQ(p->curPageIndex(), 0);
    p->nextPage();
    EXPECT_EQ(p->curPageIndex(), 1);
}

TEST(Preview, ScreensOfPages)
{
    PreviewFixture f(10);
    ILVTPreview* p = f.face();
    p->setPageLayout(2, 2);
    EXPECT_EQ(p->columnsPerScreen(), 2);
    EXPECT_EQ(p->rowsPerScreen(), 2);
    p->setCurPageIndex(0);
    p->lastPage();
    // Ten pages in screens of four start at pages 0, 4 and 8. The last page therefore means the
    // start of the last screen, 8, and asking again stays there.
    EXPECT_EQ(p->curPageIndex(), 8);
    p->lastPage();
    EXPECT_EQ(p->curPageIndex(), 8);
    p->setCurPageIndex(2);
    // One screen back from page 2 would be -2, and the result stops at 0.
    p->priorScreen();
    EXPECT_EQ(p->curPageIndex(), 0);
    p->priorScreen();
    EXPECT_EQ(p->curPageIndex(), 0);
    p->nextScreen();
    EXPECT_EQ(p->curPageIndex(), 4);
    // From 4 this goes to 8, and the next call has no further screen to go to.
    p->nextScreen();
    p->nextScreen();
    EXPECT_EQ(p->curPageIndex(), 8);
}

TEST(Preview, FittedZoomsAreLimited)
{
    PreviewFixture f(3);
    ILVTPreview* p = f.face();
    p->zoomFullPage(2);
    // 20 is the lowest zoom and 200 the highest. The widget is enlarged in between so that the
    // next fit runs into the upper limit.
    EXPECT_EQ(p->zoomScale(), 20);
    f.preview()->resize(6000, 9000);
    QCoreApplication::processEvents();
    p->zoomFullPage(4);
    EXPECT_EQ(p->zoomScale(), 200);
    // The upper 16 bits are ignored. Taken as a whole the number would be far above 200 and end at
    // that limit instead of at 100.
    p->setZoomScale(0x00AB0000u | 100u);
    EXPECT_EQ(p->zoomScale(), 100);
}

// Fitting measures the preview widget, less a margin of 25 on each side, against
// the largest live paper (A4 pages measure 797 x 1125), and a screen of pages adds
// 18 and 15 pixels to each paper.
TEST(Preview, FittedZoomsFollowTheWidgetAndThePapers)
{
    PreviewFixture f(12);
    // Mode 3 fits the width of one paper, mode 4 its height (732 x 100 / 1125 = 65) and mode 5 a
    // whole screen of pages, where the smaller of the two ratios wins. Results are cut down to
    // whole numbers: 119.2 becomes 119.
    const struct {
        int mode, across, down, width, height, zoom;
    } cases[] = {
        {3, 1, 1, 1000, 782, 119}, // 950 x 100 / 797
        {3, 1, 1, 500, 782, 56},
        {3, 2, 2, 1000, 782, 119}, // a screen of pages does not change the page width
        {4, 1, 1, 1000, 782, 65},
        {5, 1, 1, 1000, 782, 64},  // 732 x 100 / 1140
        {5, 2, 2, 1000, 782, 32},  // 732 x 100 / 2280
        {5, 2, 1, 1000, 2000, 58}, // 950 x 100 / 1630
        {5, 3, 1, 400, 2000, 20},  // limited
    };
    for (const auto& c : cases) {
        f.preview()->resize(c.width, c.height);
        QCoreApplication::processEvents();
        f.face()->setPageLayout(c.across, c.down);
        // The mode is applied after the layout because setPageLayout already fits the page by
        // itself and would replace this zoom.
        f.face()->zoomFullPage(c.mode);
        EXPECT_EQ(f.face()->zoomScale(), c.zoom) << "mode " << c.mode << " " << c.across << "x" << c.down << " in "
                                                 << c.width << "x" << c.height;
    }
    // setPageLayout itself fits a screen of pages: 350 x 100 / 815.
    f.face()->setPageLayout(1, 1);
    // The widget still has the 400 x 2000 of the last case, so the width decides: 400 - 50 = 350,
    // and 42.9 is cut to 42.
    EXPECT_EQ(f.face()->zoomScale(), 42);
}

// A click toggles between 100 and the toggle zoom, which a fitted zoom below 100 replaces.
TEST(Preview, ClicksToggleTheZoom)
{
    // Declared before the fixture and so destroyed after it: the preview is released while its
    // parent still exists.
    ViewsSlotParent parent;
    PreviewFixture f(3, &parent);
    QSignalSpy zooms(f.preview(), &CLVTPreview::curZoomScale);
    f.preview()->doMousePress();
    // 83 is the toggle zoom before any fit has replaced it.
    EXPECT_EQ(f.face()->zoomScale(), 83);
    f.preview()->doMousePress();
    EXPECT_EQ(f.face()->zoomScale(), 100);
    f.face()->zoomFullPage(4);
    // The fit gives 65, which is below 100 and becomes the new toggle zoom. The next click goes to
    // 100 and the one after it back to 65, not to 83.
    ASSERT_EQ(f.face()->zoomScale(), 65);
    f.preview()->doMousePress();
    EXPECT_EQ(f.face()->zoomScale(), 100);
    f.preview()->doMousePress();
    EXPECT_EQ(f.face()->zoomScale(), 65);
    // Four clicks give four signals. The fit to 65 in between sends none, which is why the
    // parent's list holds 100 twice in a row.
    EXPECT_EQ(zooms.count(), 4);
    EXPECT_EQ(parent.zooms, QList<int>({83, 100, 100, 65}));
    f.face()->setCurPageIndex(2);
    ASSERT_FALSE(parent.pages.isEmpty());
    EXPECT_EQ(parent.pages.last(), 2);
}

TEST(Preview, ParentWithoutTheSlotsStillWorks)
{
    QWidget parent;
    PreviewFixture f(3, &parent);
    // The spy shows that the signal is still sent when the parent has no slot to receive it.
    QSignalSpy pages(f.preview(), &CLVTPreview::curPageIndex);
    f.face()->setCurPageIndex(1);
    EXPECT_EQ(f.face()->curPageIndex(), 1);
    ASSERT_FALSE(pages.isEmpty());
    EXPECT_EQ(pages.last().at(0).toInt(), 1);
    f.preview()->doMousePress();
    EXPECT_EQ(f.face()->zoomScale(), 83);
}

// The parent the preview stands in hears of it: a new parent with the slots takes
// over from the old one, and a parent without them gets nothing.
TEST(Preview, SetParentMovesTheSlotsToTheNewParent)
{
    ViewsSlotParent first, second;
    QWidget plain;
    PreviewFixture f(5, &first);
    QSignalSpy pages(f.preview(), &CLVTPreview::curPageIndex);
    QSignalSpy zooms(f.preview(), &CLVTPreview::curZoomScale);
    f.face()->setCurPageIndex(1);
    ASSERT_FALSE(first.pages.isEmpty());
    EXPECT_EQ(first.pages.last(), 1);

    f.face()->setParent(&second);
    EXPECT_EQ(f.face()->parentWidget(), &second);
    // What the first parent heard so far is dropped, so that anything it receives after the move
    // shows up.
    first.pages.clear();
    f.face()->setCurPageIndex(3);
    f.preview()->doMousePress();
    EXPECT_TRUE(first.pages.isEmpty());
    EXPECT_TRUE(first.zooms.isEmpty());
    ASSERT_FALSE(second.pages.isEmpty());
    EXPECT_EQ(second.pages.last(), 3);
    EXPECT_EQ(second.zooms, QList<int>({83}));

    f.face()->setParent(&plain);
    EXPECT_EQ(f.face()->parentWidget(), &plain);
    second.pages.clear();
    pages.clear();
    f.face()->setCurPageIndex(0);
    f.preview()->doMousePress();
    EXPECT_TRUE(second.pages.isEmpty());
    // This click went from 83 back to 100, but the second parent's list keeps the single 83 from
    // the time when it was the parent.
    EXPECT_EQ(second.zooms, QList<int>({83}));
    EXPECT_EQ(f.face()->curPageIndex(), 0);
    ASSERT_FALSE(pages.isEmpty());
    EXPECT_EQ(pages.last().at(0).toInt(), 0);
    // Two clicks, two signals: the preview goes on sending them whichever parent it has.
    EXPECT_EQ(zooms.count(), 2);
    EXPECT_EQ(f.face()->zoomScale(), 100);

    // Back to a parent with the slots, bound once however often it was there before.
    f.face()->setParent(&first);
    first.zooms.clear();
    f.preview()->doMousePress();
    // A single 83 shows a single connection. If the first binding had survived the moves, this
    // click would be noted twice.
    EXPECT_EQ(first.zooms, QList<int>({83}));
    f.face()->setParent(nullptr);
    EXPECT_EQ(f.face()->parentWidget(), nullptr);
}

TEST(Preview, OnlyPagesNearTheViewportAreLive)
{
    PreviewFixture f(100);
    f.preview()->resize(900, 1500);
    QScrollBar* bar = f.preview()->verticalScrollBar();
    int most = 0;
    // Steps of 700 are shorter than a paper of 1125, so no page is jumped over on the way down.
    for (int value = 0; value <= bar->maximum(); value += 700) {
        bar->setValue(value);
        most = qMax(most, f.preview()->livePapers().size());
        for (CLVTPaper* paper : f.preview()->livePapers())
            ASSERT_EQ(paper->parentWidget(), f.preview()->viewport());
    }
    EXPECT_GT(most, 1);
    // With 100 pages in the report, the number of papers held at once must depend on the viewport
    // and not on the page count.
    EXPECT_LE(most, 16);

    const int live = f.preview()->livePapers().size();
    // A paper made on request is separate from the live ones. It waits far off screen, is not
    // counted among them, and the caller has to delete it.
    QWidget* printed = f.face()->createPaper(7);
    ASSERT_NE(printed, nullptr);
    EXPECT_EQ(f.preview()->livePapers().size(), live);
    EXPECT_FALSE(f.preview()->livePapers().contains(static_cast<CLVTPaper*>(printed)));
    EXPECT_EQ(static_cast<CLVTPaper*>(printed)->pageIndex(), 7);
    EXPECT_EQ(printed->pos(), QPoint(-10000, -10000));
    delete printed;
}

// The page at the top of the viewport stays there through every change of zoom.
TEST(Preview, ZoomingKeepsTheCurrentPageInView)
{
    PreviewFixture f(10);
    ILVTPreview* p = f.face();
    QScrollBar* bar = f.preview()->verticalScrollBar();
    // True if the page has a visible paper that starts no lower than the 10 pixel gap and still
    // reaches into the viewport. Papers are children of the viewport, so y() already takes the
    // scrolling into account.
    auto shows = [&](int page) {
        for (CLVTPaper* paper : f.preview()->livePapers())
            if (paper->pageIndex() == page && paper->isVisible() && paper->y() <= 10 && paper->geometry().bottom() > 0)
                return true;
        return false;
    };
    p->setCurPageIndex(6);
    // Each step starts from the zoom left by the one before, and the current page must survive the
    // whole chain.
    const std::function<void()> zooms[] = {
        [p] { p->setZoomPercent(50); },
        [p] { p->setZoomScale(150); },
        [p] { p->zoomFullPage(4); },
        [p] { p->setPageLayout(1, 1); },
        [f = &f] { f->preview()->doMousePress(); },
    };
    for (size_t i = 0; i < std::size(zooms); ++i) {
        SCOPED_TRACE(i);
        zooms[i]();
        EXPECT_EQ(p->curPageIndex(), 6);
        EXPECT_EQ(bar->value(), f.preview()->pageSlot(6).top() - 10);
        EXPECT_TRUE(shows(6));
    }
    // Near the end the range stops the scroll; the page is still in view.
    p->setCurPageIndex(9);
    p->setZoomPercent(40);
    EXPECT_EQ(p->curPageIndex(), 9);
    // The bar may have stopped short of the page's slot here, so the test asks which pages are
    // visible instead of expecting an exact scroll value.
    EXPECT_TRUE(f.preview()->visiblePages(bar->value(), f.preview()->viewport()->rect()).contains(9));
}

// Pages drawn for printing: full size on the device whatever the zoom, nothing
// for a page that does not exist.
TEST(Preview, PagesPaintAtTheDevicesResolution)
{
    PreviewFixture f(3);
    void* face = nullptr;
    ASSERT_EQ(f.impl->QueryInterface(IID_ILVTPagePainter, &face), S_OK);
    // adopt takes over the reference that QueryInterface handed out, so no Release is needed here.
    auto pages = LVTComPtr<ILVTPagePainter>::adopt(static_cast<ILVTPagePainter*>(face));
    EXPECT_EQ(pages->pageCount(), 3);
    const qreal dpi = f.preview()->logicalDpiX();
    const QSizeF paper = pages->paperSize(1);
    // Paper sizes are given in points, 72 to the inch. At 96 dots per inch a width of 794 pixels
    // makes 595.5 points.
    EXPECT_NEAR(paper.width(), 794 * 72 / dpi, 0.01);
    EXPECT_NEAR(paper.height(), 1122 * 72 / dpi, 0.01);
    // Page indexes run from 0 to 2, so 3 gives an empty size, just as paintPage(3) below returns
    // false.
    EXPECT_TRUE(pages->paperSize(3).isEmpty());

    // A symbol cell sets its font on the painter itself; a plain cell lays its text out.
    ILVTPrevMatrix2* body = f.pages.grid(1, 2);
    body->setColWidth(0, 220);
    body->setRowHeight(0, 30);
    body->cell(0, 0)->setValue(QStringLiteral("M20 螺栓 m2"));
    ViewsTestPages::format(body, 0, 0)->setHandleSymbol(true);
    body->cell(1, 0)->setValue(QStringLiteral("12.50"));
    f.face()->reset();
    f.face()->reload();

    // At three times the screen's resolution, the ink lies three times as far out.
    auto inkAt = [&](int zoom, int scale, const QRect& within) {
        f.face()->setZoomPercent(zoom);
        QImage image(QSize(794 * scale, 1122 * scale), QImage::Format_RGB32);
        // The image has to state its resolution before the painter opens on it, as the page is
        // sized from the device. At 96 dots per inch and scale 3 this is 288 / 0.0254, or 11339
        // dots per metre.
        image.setDotsPerMeterX(qRound(dpi * scale / 0.0254));
        image.setDotsPerMeterY(qRound(dpi * scale / 0.0254));
        image.fill(Qt::white);
        QPainter painter(&image);
        EXPECT_TRUE(pages->paintPage(1, &painter));
        EXPECT_FALSE(pages->paintPage(3, &painter));
        painter.end();
        // Starts as a null rectangle, which a union leaves out, so a page without ink gives an
        // empty result.
        QRect ink;
        const QRect area(within.topLeft() * scale, within.size() * scale);
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (qGray(image.pixel(x, y)) < 128)
                    ink |= QRect(x, y, 1, 1);
        return ink;
    };
    // Compares ink at three times the resolution with ink at the screen's. The tolerance of 4
    // pixels is little more than one screen pixel, room for the rounding of glyphs. An empty
    // screen rectangle stops the check, since two blank results would otherwise agree.
    auto expectScaled = [](const QRect& fine, const QRect& screen) {
        ASSERT_FALSE(screen.isEmpty());
        EXPECT_NEAR(fine.left(), 3 * screen.left(), 4);
        EXPECT_NEAR(fine.top(), 3 * screen.top(), 4);
        EXPECT_NEAR(fine.width(), 3 * screen.width(), 7);
        EXPECT_NEAR(fine.height(), 3 * screen.height(), 7);
    };
    const QRect page(0, 0, 794, 1122);
    // Three pixels are left out on each side, so that the border lines do not count as ink and
    // only the text is measured.
    const QRect symbolCell(body->left() + 3, body->top() + 3, 220 - 6, 30 - 6);
    const QRect plainCell(body->left() + 220 + 4, body->top() + 3, body->colWidth(1) - 6, 30 - 6);
    const QRect screen = inkAt(100, 1, page);
    // Zooms of 30 and 100 must give the same ink, as the zoom of the preview has no say in
    // printing.
    EXPECT_EQ(inkAt(30, 1, page), screen);
    expectScaled(inkAt(180, 3, page), screen);
    // The two cells are also measured one by one, since ink elsewhere on the page could hide a
    // wrong size in either of them.
    expectScaled(inkAt(100, 3, symbolCell), inkAt(100, 1, symbolCell));
    expectScaled(inkAt(100, 3, plainCell), inkAt(100, 1, plainCell));
}

// A cream square with an orange diagonal band 13 pixels high. Both colours have clearly more red
// than blue, which lets a test tell them from grey text and white paper. The range check drops the
// parts of the band that stick out at the corners.
QString markPicture()
{
    QImage image(120, 120, QImage::Format_ARGB32);
    image.fill(QColor(255, 236, 200));
    for (int i = 0; i < 120; ++i)
        for (int t = -6; t <= 6; ++t)
            if (i + t >= 0 && i + t < 120)
                image.setPixelColor(i, i + t, QColor(240, 170, 90));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QStringLiteral("png;mark.png=") + QString::fromLatin1(bytes.toBase64());
}

// Saves a picture of two marked pages in the build directory for someone to look at. The test
// itself checks only that both papers are live and that the file was written.
TEST(Preview, PictureForReview)
{
    PreviewFixture f(2);
    auto* mark = new CLVTWaterMark;
    mark->setImage(markPicture());
    mark->setImageStyle(2);
    mark->setImageOpacity(60);
    mark->setText(QStringLiteral("DRAFT"));
    mark->setFontSize(48);
    f.pages.container->setWaterMark(mark);
    for (int p = 0; p < 2; ++p) {
        ILVTPrevMatrix2* body = f.pages.grid(p, 2);
        for (int c = 0; c < body->colCount(); ++c) {
            body->setColWidth(c, 200);
            ILVTCellFormat* head = ViewsTestPages::format(body, c, 0);
            head->setBackColor(0xE0E0E0);
            head->setBottomLineWidth(2);
        }
    }
    // Room for both papers at zoom 100: each needs 1125 and a gap of 10, together 2270 of the 2284
    // pixels.
    f.preview()->resize(900, 2 * 1122 + 40);
    // Live papers keep their views: drop them so both pages show the changes.
    f.face()->reset();
    f.face()->reload();
    f.preview()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.preview(), testwait::deadlineMs()));
    EXPECT_EQ(f.preview()->livePapers().size(), 2);
    EXPECT_TRUE(f.preview()->grab().save(QStringLiteral(STKT_BUILD_DIR "/preview-pages.png")));
}

// The element list of the pagination fixtures, built by the page builder with a
// water mark of picture and text, in the preview at zoom 100.
TEST(Preview, AListReportBuiltByThePageBuilder)
{
    LVTComPtr<CLVTMetaData> definition(new CLVTMetaData(0));
    definition->loadFromFile(QStringLiteral(STKT_PAGINATE_FIXTURES "/element_list.lvt"));
    // The mark belongs to the definition and is filled in before the pages are built from it.
    CLVTWaterMark* mark = definition->waterMark();
    ASSERT_NE(mark, nullptr);
    mark->setImage(markPicture());
    mark->setImageStyle(2);
    mark->setImageOpacity(60);
    mark->setText(QStringLiteral("草稿 DRAFT"));
    mark->setFontSize(48);
    LVTComPtr<CLVTDataStore> store(new CLVTDataStore);
    for (LVTMemoryDataSource* source : LVTMemoryDataSource::fromFile(QStringLiteral(STKT_PAGINATE_FIXTURES "/element_list.json"))) {
        store->addDataSource(source, source->name(), source->caption());
        // The store has been given the source by now, so the loop gives back the reference it
        // received from fromFile.
        source->Release();
    }
    // Lives on the stack and is passed by address. It is declared before the builder, so the
    // builder is gone first.
    CLVTParameters parameters;
    LVTComPtr<CLVTPageContainer> pages(new CLVTPageContainer);
    LVTComPtr<CLVTPageBuilder> builder(new CLVTPageBuilder);
    builder->setMetaData(definition.get());
    builder->setDataStore(store.get());
    builder->setParameters(&parameters);
    builder->setPageContainer(pages.get());
    // Definition, data, parameters and target container are all set before this call, which reads
    // the first three and fills the last.
    ASSERT_TRUE(builder->buildPages(nullptr));
    ASSERT_EQ(pages->pageCount(), 3);

    auto impl = LVTComPtr<CLVTPreviewImpl>(new CLVTPreviewImpl(nullptr));
    CLVTPreview* preview = impl->preview();
    auto list = LVTComPtr<ILVTPageContainers>::adopt(impl->pageContainer());
    list->add(pages.get());
    impl->reset();
    impl->reload();
    // Two papers (the page's paper at the screen's resolution, plus 3) below gaps of
    // 10, and not yet the third.
    LVTGridBackground background;
    // A paper of its own, used only for its size, so that the window fits the page of the
    // definition and not a fixed number of pixels.
    CLVTPaper measure(&background);
    measure.setPageContainer(pages.get());
    measure.setPageIndex(0);
    preview->resize(measure.paperWidth() + 60, 2 * (measure.paperHeight() + 10));
    preview->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(preview, testwait::deadlineMs()));
    // Lets pending layout and scroll bar changes take place before zoom, live papers and bars are
    // looked at.
    QCoreApplication::processEvents();
    EXPECT_EQ(impl->zoomScale(), 100);
    ASSERT_EQ(preview->livePapers().size(), 2);
    EXPECT_EQ(preview->livePapers().at(0)->pageIndex(), 0);
    EXPECT_EQ(preview->livePapers().at(1)->pageIndex(), 1);
    // The scroll bars follow their ranges: the third page is below, and the width fits.
    EXPECT_TRUE(preview->verticalScrollBar()->isVisible());
    EXPECT_FALSE(preview->horizontalScrollBar()->isVisible());
    const QImage shot = preview->grab().toImage();
    EXPECT_TRUE(shot.save(QStringLiteral(STKT_BUILD_DIR "/preview.png")));

    // Each page shows text and the water mark's picture through its white cells.
    for (int p = 0; p < 2; ++p) {
        const QRect page = preview->livePapers().at(p)->geometry();
        // Counts samples, not pixels: with steps of 2 both ways only a quarter of the paper is
        // read, and the limits below are meant for that.
        int dark = 0, marked = 0;
        for (int y = page.top(); y <= page.bottom(); y += 2) {
            for (int x = page.left(); x <= page.right(); x += 2) {
                const QColor c = shot.pixelColor(x, y);
                dark += qGray(c.rgb()) < 96;
                // White and grey have equal red and blue and fail the first test, so neither bare
                // paper nor black text counts as mark.
                marked += c.red() > c.blue() + 40 && c.green() > c.blue();
            }
        }
        EXPECT_GT(dark, 200) << "page " << p + 1;
        EXPECT_GT(marked, 1000) << "page " << p + 1;
    }
}

// Adds a star to every cell text, which makes it plain whether a view's text went through the
// hook.
struct MarkHook : ILVTDisplayTextHook {
    void displayText(int, int, QVariant& value) override { value = value.toString() + QStringLiteral("*"); }
};

// A text hook reaches the views of the live papers and the papers made later.
TEST(Preview, TextHookReachesEveryPaper)
{
    PreviewFixture f(3);
    MarkHook hook;
    f.face()->setTextHook(&hook);
    // The hook also becomes the default for the whole class, and that is how papers made later can
    // get it.
    EXPECT_EQ(CLVTPreview::defaultTextHook(), &hook);
    ASSERT_FALSE(f.preview()->livePapers().isEmpty());
    // This paper was live before the hook was set, so the hook must have been passed on to its
    // existing views.
    LVTTableView* live = f.preview()->livePapers().first()->views().at(2);
    EXPECT_EQ(live->sourceModel()->index(0, 0).data().toString(), QStringLiteral("p1 r0c0*"));
    QWidget* printed = f.face()->createPaper(2);
    LVTTableView* later = static_cast<CLVTPaper*>(printed)->views().at(2);
    EXPECT_EQ(later->sourceModel()->index(0, 0).data().toString(), QStringLiteral("p3 r0c0*"));
    delete printed;
    // The default is shared by the class and the hook is a local, so it is taken out before it
    // goes out of scope.
    f.face()->setTextHook(nullptr);
}

} // namespace
