/*
 * Shows the pages of a result in a scroll area, several across and down if wanted, with paging,
 * zooming and mouse handling. Page moves end in setCurPageIndex(), which tells the sink and moves
 * the scroll bar. Changes of zoom or layout recompute the page box and the slots before the scroll
 * range that depends on them. Sinks and hooks are borrowed pointers, and a null sink is skipped.
 * The parent widget is connected by slot name, so it needs no particular class.
 */
#include "LVTPreview.h"

#include "LVTGridBackground.h"
#include "LVTPagePainter.h"
#include "LVTPreviewContainers.h"
#include "LVTTableView.h"
#include "lvtengine/LVTComPtr.h"
#include "lvtengine/LVTPageContainerIntf.h"
#include "lvtengine/LVTPageIntf.h"
#include "lvtengine/LVTPreviewIntf.h"

#include <QBitmap>
#include <QMetaMethod>
#include <QPixmap>
#include <QScrollBar>
#include <cmath>

namespace {

// Shared by the whole process: whichever preview set a hook last decides the default, and setting
// null clears it.
ILVTDisplayTextHook* processTextHook = nullptr;
ILVTCellPictureHook* processPictureHook = nullptr;

const int kFitMargin = 25;

QCursor zoomCursor(const char* name)
{
    const QPixmap picture(QString::fromLatin1(name));
    // Puts the hot spot in the middle of the picture.
    return QCursor(picture, picture.width() / 2, picture.height() / 2);
}

int limitZoom(int zoom)
{
    return qBound(20, zoom, 200);
}

} // namespace

ILVTDisplayTextHook* CLVTPreview::defaultTextHook() { return processTextHook; }
ILVTCellPictureHook* CLVTPreview::defaultPictureHook() { return processPictureHook; }

CLVTPreview::CLVTPreview(QWidget* parent) : QScrollArea(parent)
{
    // Registers the resource collection by hand, which Qt requires when it is linked in from a
    // static library.
    Q_INIT_RESOURCE(preview);
    setFrameStyle(QFrame::NoFrame | QFrame::Plain);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_background = new LVTGridBackground(this);
    bindParent(true);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &CLVTPreview::scrollValueChanged);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this,
            &CLVTPreview::horizontalScrollBarValueChanged);
    // Runs before the containers exist; firstPageLandscape() then answers false and the box starts
    // out upright.
    layoutPageBox();
    m_containers = LVTComPtr<ILVTPageContainers>::adopt(lvtCreatePreviewContainers());
}

CLVTPreview::~CLVTPreview()
{
    bindParent(false);
    deleteAllPapers();
}

// A parent that has the slots hears of page and zoom changes; any other parent gets none.
void CLVTPreview::bindParent(bool on)
{
    // Unbinding uses the parent remembered at binding time, as parentWidget() may be a different
    // one by now.
    QWidget* parent = on ? parentWidget() : m_boundParent.data();
    if (!parent)
        return;
    const QMetaObject* meta = parent->metaObject();
    const QMetaObject* own = metaObject();
    const char* names[2][2] = {{"curPageIndex(int)", "curPageIndex(int)"}, {"curZoomScale(int)", "curZoomScale(int)"}};
    for (const auto& pair : names) {
        const int slot = meta->indexOfSlot(pair[0]);
        // The two slots are looked up separately, so a parent with just one of them still gets
        // that signal.
        if (slot < 0)
            continue;
        const QMetaMethod signal = own->method(own->indexOfSignal(pair[1]));
        if (on)
            connect(this, signal, parent, meta->method(slot));
        else
            disconnect(this, signal, parent, meta->method(slot));
    }
    m_boundParent = on ? parent : nullptr;
}

void CLVTPreview::moveToParent(QWidget* parent)
{
    // Has to come before the new binding, which overwrites the remembered parent needed for
    // disconnecting.
    bindParent(false);
    setParent(parent);
    bindParent(true);
}

void CLVTPreview::setSinks(ILVTPreviewSink* pageChanged, ILVTPreviewSink* reloaded, ILVTPreviewSink* relaidOut)
{
    m_pageChangedSink = pageChanged;
    m_reloadedSink = reloaded;
    m_relaidOutSink = relaidOut;
}

void CLVTPreview::notify(ILVTPreviewSink* sink)
{
    if (sink)
        sink->notify(this);
}

bool CLVTPreview::firstPageLandscape() const
{
    if (!m_containers || m_containers->totalPageCount() < 1)
        return false;
    auto page = LVTComPtr<ILVTPage>::adopt(m_containers->pageAt(0));
    if (!page)
        return false;
    auto setting = LVTComPtr<ILVTPageSetting>::adopt(page->pageSetting());
    return setting && setting->getOrientation() == 1;
}

// A4 in points at the screen's resolution, turned to the first page's orientation.
void CLVTPreview::layoutPageBox()
{
    const double dpi = logicalDpiX();
    // At 96 dpi and zoom 100 the box is 793 by 1122: 595 * 96 / 72 = 793.3 and 842 * 96 / 72 =
    // 1122.7, cut to whole pixels.
    m_boxWidth = int(m_zoom / 100.0 * dpi * 595 / 72);
    m_boxHeight = int(m_zoom / 100.0 * dpi * 842 / 72);
    const bool landscape = firstPageLandscape();
    if ((landscape && m_boxWidth < m_boxHeight) || (!landscape && m_boxHeight < m_boxWidth))
        std::swap(m_boxWidth, m_boxHeight);
}

void CLVTPreview::setCurPageIndex(int index)
{
    // The inner qMax keeps the upper bound at 0 when there are no pages.
    index = qBound(0, index, qMax(0, m_pageCount - 1));
    if (index == m_curPage)
        return;
    m_curPage = index;
    notify(m_pageChangedSink);
    // Setting the scroll bar runs scrollValueChanged() before setValue() returns. The requested
    // page is set just for that time, and -1 means that no jump is under way.
    m_requestedPage = index;
    verticalScrollBar()->setValue(pageTop(index));
    m_requestedPage = -1;
}

void CLVTPreview::firstPage()
{
    if (m_curPage != 0)
        setCurPageIndex(0);
}

void CLVTPreview::lastPage()
{
    const int screen = m_across * m_down;
    // The screen already reaches the last page, so there is nowhere to go.
    if (m_curPage + screen >= m_pageCount)
        return;
    // Lands on the start of the last screenful: with 4 pages a screen, 10 pages give 8 and 8 pages
    // give 4.
    const int rest = m_pageCount % screen;
    const int target = rest != 0 ? m_pageCount - rest : m_pageCount - screen;
    if (target != m_curPage)
        setCurPageIndex(target);
}

void CLVTPreview::priorScreen()
{
    if (m_curPage == 0)
        return;
    setCurPageIndex(qMax(0, m_curPage - m_across * m_down));
}

void CLVTPreview::nextScreen()
{
    const int target = m_curPage + m_across * m_down;
    // A step past the end goes to lastPage(), which stays put if the final page is already within
    // the screen.
    if (target > m_pageCount - 1)
        lastPage();
    else
        setCurPageIndex(target);
}

void CLVTPreview::nextPage() { setCurPageIndex(m_curPage + 1); }
void CLVTPreview::prePage() { setCurPageIndex(m_curPage - 1); }

void CLVTPreview::reset()
{
    m_across = 1;
    m_down = 1;
    m_curPage = 0;
    // A negative limit means that all pages are shown.
    m_pageLimit = -1;
    deleteAllPapers();
    m_printPages.reset();
    notify(m_pageChangedSink);
}

void CLVTPreview::reload()
{
    // Emptied so that layoutSlots() starts afresh, and the new page count must be in place before
    // it runs.
    m_slots.clear();
    m_pageCount = shownPageCount();
    m_printPages.reset();
    layoutPageBox();
    layoutSlots();
    updateScrollRange();
    notify(m_pageChangedSink);
    notify(m_reloadedSink);
}

int CLVTPreview::shownPageCount() const
{
    const int total = m_containers ? m_containers->totalPageCount() : 0;
    return m_pageLimit < 0 ? total : qMin(total, m_pageLimit);
}

void CLVTPreview::setShownPageLimit(int count)
{
    m_pageLimit = count;
    const int shown = shownPageCount();
    if (shown == m_pageCount)
        return;
    const bool first = m_pageCount == 0;
    m_pageCount = shown;
    m_printPages.reset();
    // The box takes its orientation from the first page, so it is worked out again only when pages
    // first appear.
    if (first)
        layoutPageBox();
    // Slots depend on their index only: the ones shown stay where they were.
    layoutSlots();
    updateScrollRange();
    notify(m_pageChangedSink);
}

void CLVTPreview::refreshPapers()
{
    // Papers are thrown away and made again for the current scroll position, without moving the
    // view.
    deleteAllPapers();
    m_printPages.reset();
    updatePapers(verticalScrollBar()->value());
}

void CLVTPreview::setZoomPercent(int percent)
{
    if (percent == m_zoom)
        return;
    m_zoom = percent;
    layoutPageBox();
    layoutSlots();
    // Papers were built at the old zoom, so they are dropped before the scroll range is set again
    // around the current page.
    deleteAllPapers();
    updateScrollRange(m_curPage);
}

int CLVTPreview::zoomForMode(int mode) const
{
    const int w = width() - 2 * kFitMargin;
    const int h = height() - 2 * kFitMargin;
    const int pw = m_maxPaperWidth;
    const int ph = m_maxPaperHeight;
    // Whole percent, rounded down; a paper size of 0 gives 200 and avoids dividing by zero.
    auto ratio = [](int space, int size) { return size == 0 ? 200 : int(std::floor(double(space * 100 / size))); };
    int zoom = m_zoom;
    // With a preview of 800 by 600 the space is 750 by 550. A paper of 797 by 1125 then gives 94
    // in mode 3 and min(94, 48) = 48 in mode 4. Mode 5 fits the whole layout with 18 and 15 pixels
    // added per page, so two across allow 75000 / 1630 = 46 in width. Mode 2 starts from 0, which
    // the limit raises to 20; an unknown mode keeps the zoom.
    switch (mode) {
    case 1: zoom = m_zoom; break;
    case 2: zoom = 0; break;
    case 3: zoom = ratio(w, pw); break;
    case 4: zoom = qMin(ratio(w, pw), ratio(h, ph)); break;
    case 5: zoom = qMin(ratio(w, (pw + 18) * m_across), ratio(h, (ph + 15) * m_down)); break;
    case 6: zoom = m_toggleZoom; break;
    default: break;
    }
    return limitZoom(zoom);
}

void CLVTPreview::zoomFullPage(int mode)
{
    // Comes first because zoomForMode() divides by the largest paper size.
    measurePapers();
    m_zoom = zoomForMode(mode);
    relayout();
}

void CLVTPreview::setPageLayout(int across, int down)
{
    // Zero or a negative number keeps the present count, so the screen size used for paging never
    // drops to 0.
    if (across > 0)
        m_across = across;
    if (down > 0)
        m_down = down;
    measurePapers();
    m_zoom = zoomForMode(5);
    relayout();
}

void CLVTPreview::relayout()
{
    // Remembers the last zoom below 100, the one mode 6 and a mouse press return to.
    if (m_zoom != m_toggleZoom && m_zoom < 100)
        m_toggleZoom = m_zoom;
    measurePapers();
    for (CLVTPaper* paper : qAsConst(m_papers)) {
        // Every paper gets the size of the largest one, whatever its own page measures.
        paper->setFixedSize(int(std::floor(float(m_maxPaperWidth) * m_zoom / 100.0f)),
                            int(std::floor(float(m_maxPaperHeight) * m_zoom / 100.0f)));
        paper->setZoom(m_zoom);
        // Needed because setZoom() only stores the value.
        paper->reapplyZoom();
        paper->show();
    }
    layoutPageBox();
    layoutSlots();
    updateScrollRange(m_curPage);
    notify(m_relaidOutSink);
}

void CLVTPreview::setTextHook(ILVTDisplayTextHook* hook)
{
    m_textHook = hook;
    m_printPages.reset();
    for (CLVTPaper* paper : qAsConst(m_papers)) {
        paper->setTextHook(hook);
        // Views that already exist took their hook when they were built, so the new one is added
        // to each directly.
        for (LVTTableView* view : paper->views())
            if (view)
                view->addTextHook(hook);
    }
    processTextHook = hook;
}

void CLVTPreview::setPictureHook(ILVTCellPictureHook* hook)
{
    m_pictureHook = hook;
    m_printPages.reset();
    for (CLVTPaper* paper : qAsConst(m_papers))
        paper->setPictureHook(hook);
    processPictureHook = hook;
}

void CLVTPreview::doMouseEnter()
{
    // The cursor shows what a press would do: shrink from 100 percent up, magnify below that.
    viewport()->setCursor(zoomCursor(m_zoom >= 100 ? ":/shrink.png" : ":/magnify.png"));
}

void CLVTPreview::doMouseLeave()
{
    viewport()->setCursor(Qt::ArrowCursor);
}

void CLVTPreview::doMousePress()
{
    const bool atFull = m_zoom == 100;
    // Switches between full size and the remembered smaller zoom: with 60 remembered, 100 goes to
    // 60, and any other zoom goes to 100.
    const int zoom = atFull ? m_toggleZoom : 100;
    // Chosen for the zoom about to be set, so the cursor already announces the next press.
    viewport()->setCursor(zoomCursor(atFull ? ":/magnify.png" : ":/shrink.png"));
    setZoomPercent(zoom);
    emit curZoomScale(m_zoom);
}
