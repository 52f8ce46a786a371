#include <gtest/gtest.h>

#include <QBuffer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include "LVTComPtr.h"
#include "LVTPreview.h"
#include "LVTPreviewImpl.h"
#include "LVTWaterMark.h"
#include "ViewsSlotParent.h"
#include "ViewsTestPages.h"
#include "LVTDataSourceModel.h"
#include "LVTTableView.h"
#include "lvtengine/LVTPageContainerIntf.h"
#include "lvtengine/LVTPreviewHooksIntf.h"

namespace {

struct PreviewFixture {
    explicit PreviewFixture(int pageCount, QWidget* parent = nullptr)
        : pages(pageCount), impl(new CLVTPreviewImpl(parent))
    {
        impl->AddRef();
        preview()->resize(1000, 782);
        if (parent)
            parent->resize(1000, 782);
        preview()->window()->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(preview()->window()));
        auto list = LVTComPtr<ILVTPageContainers>::adopt(face()->pageContainer());
        list->add(pages.container);
        face()->reset();
        face()->reload();
    }
    ~PreviewFixture() { impl->Release(); }
    ILVTPreview* face() { return impl; }
    CLVTPreview* preview() { return impl->preview(); }

    ViewsTestPages pages;
    CLVTPreviewImpl* impl;
};

TEST(Preview, AnswersItsInterfaces)
{
    PreviewFixture f(2);
    for (const IID& iid : {IID_ILVTPreview, IID_ILVTPreview2, IID_ILVTDesignHook}) {
        void* face = nullptr;
        ASSERT_EQ(f.impl->QueryInterface(iid, &face), S_OK);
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
    EXPECT_EQ(f.preview()->verticalScrollBar()->value(), f.preview()->pageSlot(4).top() - 10);
    // Beyond the last page: the last page, scrolled as far as the range allows.
    p->setCurPageIndex(40);
    EXPECT_EQ(p->curPageIndex(), 9);
    EXPECT_TRUE(p->isLastPage());
    QScrollBar* bar = f.preview()->verticalScrollBar();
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
    EXPECT_EQ(p->curPageIndex(), 8);
    p->lastPage();
    EXPECT_EQ(p->curPageIndex(), 8);
    p->setCurPageIndex(2);
    p->priorScreen();
    EXPECT_EQ(p->curPageIndex(), 0);
    p->priorScreen();
    EXPECT_EQ(p->curPageIndex(), 0);
    p->nextScreen();
    EXPECT_EQ(p->curPageIndex(), 4);
    p->nextScreen();
    p->nextScreen();
    EXPECT_EQ(p->curPageIndex(), 8);
}

TEST(Preview, FittedZoomsAreLimited)
{
    PreviewFixture f(3);
    ILVTPreview* p = f.face();
    p->zoomFullPage(2);
    EXPECT_EQ(p->zoomScale(), 20);
    f.preview()->resize(6000, 9000);
    QCoreApplication::processEvents();
    p->zoomFullPage(4);
    EXPECT_EQ(p->zoomScale(), 200);
    p->setZoomScale(0x00AB0000u | 100u);
    EXPECT_EQ(p->zoomScale(), 100);
}

// A click toggles between 100 and the toggle zoom, which a fitted zoom below 100 replaces.
TEST(Preview, ClicksToggleTheZoom)
{
    ViewsSlotParent parent;
    PreviewFixture f(3, &parent);
    QSignalSpy zooms(f.preview(), &CLVTPreview::curZoomScale);
    f.preview()->doMousePress();
    EXPECT_EQ(f.face()->zoomScale(), 83);
    f.preview()->doMousePress();
    EXPECT_EQ(f.face()->zoomScale(), 100);
    f.face()->zoomFullPage(4);
    ASSERT_EQ(f.face()->zoomScale(), 65);
    f.preview()->doMousePress();
    EXPECT_EQ(f.face()->zoomScale(), 100);
    f.preview()->doMousePress();
    EXPECT_EQ(f.face()->zoomScale(), 65);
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
    QSignalSpy pages(f.preview(), &CLVTPreview::curPageIndex);
    f.face()->setCurPageIndex(1);
    EXPECT_EQ(f.face()->curPageIndex(), 1);
    ASSERT_FALSE(pages.isEmpty());
    EXPECT_EQ(pages.last().at(0).toInt(), 1);
    f.preview()->doMousePress();
    EXPECT_EQ(f.face()->zoomScale(), 83);
}

TEST(Preview, OnlyPagesNearTheViewportAreLive)
{
    PreviewFixture f(100);
    f.preview()->resize(900, 1500);
    QScrollBar* bar = f.preview()->verticalScrollBar();
    int most = 0;
    for (int value = 0; value <= bar->maximum(); value += 700) {
        bar->setValue(value);
        most = qMax(most, f.preview()->livePapers().size());
        for (CLVTPaper* paper : f.preview()->livePapers())
            ASSERT_EQ(paper->parentWidget(), f.preview()->viewport());
    }
    EXPECT_GT(most, 1);
    EXPECT_LE(most, 16);

    const int live = f.preview()->livePapers().size();
    QWidget* printed = f.face()->createPaper(7);
    ASSERT_NE(printed, nullptr);
    EXPECT_EQ(f.preview()->livePapers().size(), live);
    EXPECT_FALSE(f.preview()->livePapers().contains(static_cast<CLVTPaper*>(printed)));
    EXPECT_EQ(static_cast<CLVTPaper*>(printed)->pageIndex(), 7);
    EXPECT_EQ(printed->pos(), QPoint(-10000, -10000));
    delete printed;
}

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
    f.preview()->resize(900, 2 * 1122 + 40);
    // Live papers keep their views: drop them so both pages show the changes.
    f.face()->reset();
    f.face()->reload();
    f.preview()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.preview()));
    EXPECT_EQ(f.preview()->livePapers().size(), 2);
    EXPECT_TRUE(f.preview()->grab().save(QStringLiteral(STKT_BUILD_DIR "/preview.png")));
}

struct MarkHook : ILVTDisplayTextHook {
    void displayText(int, int, QVariant& value) override { value = value.toString() + QStringLiteral("*"); }
};

// A text hook reaches the views of the live papers and the papers made later.
TEST(Preview, TextHookReachesEveryPaper)
{
    PreviewFixture f(3);
    MarkHook hook;
    f.face()->setTextHook(&hook);
    EXPECT_EQ(CLVTPreview::defaultTextHook(), &hook);
    ASSERT_FALSE(f.preview()->livePapers().isEmpty());
    LVTTableView* live = f.preview()->livePapers().first()->views().at(2);
    EXPECT_EQ(live->sourceModel()->index(0, 0).data().toString(), QStringLiteral("p1 r0c0*"));
    QWidget* printed = f.face()->createPaper(2);
    LVTTableView* later = static_cast<CLVTPaper*>(printed)->views().at(2);
    EXPECT_EQ(later->sourceModel()->index(0, 0).data().toString(), QStringLiteral("p3 r0c0*"));
    delete printed;
    f.face()->setTextHook(nullptr);
}

} // namespace
