// The preview's page slots, scrolling, the papers made for the pages in view and
// the pages as printed.

#include "LVTPreview.h"

#include "LVTGridBackground.h"
#include "LVTPagePainter.h"
#include "lvtengine/LVTPageContainerIntf.h"

#include <QPainter>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <QScrollBar>

namespace {

// Slots and the search band both start at x 0 with fixed widths, so they overlap sideways and only
// the vertical position decides which pages are in view.
const int kSlotRight = 1999;
const int kBandRight = 19999;
// The search covers 8 pages before the one at the top of the view and 7 after it, at most 16 in
// all, as many as kMaxPapers.
const int kPagesBefore = 8;
const int kPagesAfter = 7;
const int kDropAtOnce = 4;

} // namespace

void CLVTPreview::layoutSlots()
{
    m_slotGap = m_gap;
    m_slots.clear();
    m_slots.reserve(m_pageCount);
    // Each page has a gap above it. With a gap of 10 and a box height of 1000, slot 0 runs from y
    // 10 to 1010 and slot 1 from 1020 to 2020.
    for (int i = 0; i < m_pageCount; ++i)
        m_slots.append(QRect(QPoint(0, m_gap + i * (m_gap + m_boxHeight)),
                             QPoint(kSlotRight, (i + 1) * (m_gap + m_boxHeight))));
}

QRect CLVTPreview::pageSlot(int page) const
{
    return page >= 0 && page < m_slots.size() ? m_slots.at(page) : QRect();
}

int CLVTPreview::pageAt(int y) const
{
    if (y < 0 || m_slots.isEmpty() || y > m_slots.last().bottom() + m_gap)
        return -1;
    for (int i = 0; i < m_slots.size(); ++i) {
        const QRect& slot = m_slots.at(i);
        // The gap above a page belongs to that page: with the sizes above, y 1010 already gives
        // page 1.
        if (slot.top() - m_gap <= y && y < slot.bottom())
            return i;
    }
    // Reached only at the last slot's bottom edge or in the gap below it, which still count as the
    // last page.
    return m_slots.size() - 1;
}

QVector<int> CLVTPreview::visiblePages(int y, const QRect& rect) const
{
    QVector<int> pages;
    const int first = pageAt(y);
    if (first < 0)
        return pages;
    // Adding the scroll value moves the viewport rectangle into the column's coordinates, where
    // the slots are.
    const QRect band(QPoint(0, y + rect.top()), QPoint(kBandRight, y + rect.bottom()));
    // The loop is bounded by m_pageCount but reads m_slots, so the slots must be laid out again
    // whenever the count changes.
    for (int i = qMax(0, first - kPagesBefore); i <= first + kPagesAfter && i < m_pageCount; ++i)
        if (m_slots.at(i).intersects(band))
            pages.append(i);
    return pages;
}

void CLVTPreview::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    updateScrollRange();
}

void CLVTPreview::updateScrollRange(int keptPage)
{
    const int height = viewport()->height();
    QScrollBar* bar = verticalScrollBar();
    {
        // The scroll area still hears of the range, to show or hide its bar.
        const QScopedValueRollback<bool> setting(m_settingRange, true);
        // One gap precedes each page and one closes the column: 3 pages of 1000 with gaps of 10
        // make 3040, so a viewport 500 high scrolls from 0 to 2540.
        bar->setRange(0, qMax(0, (m_gap + m_boxHeight) * m_pageCount + m_gap - height));
        bar->setPageStep(height);
        // The old value would show another page once the slots changed size.
        if (keptPage >= 0)
            bar->setValue(pageTop(keptPage));
    }
    // The bar was set silently above, so the handler is called by hand once the flag is back. The
    // kept page is passed as a request because the bar may have clamped the value, leaving an
    // earlier page at the top.
    const QScopedValueRollback<int> requested(m_requestedPage, keptPage >= 0 ? keptPage : m_requestedPage);
    scrollValueChanged(bar->value());
}

int CLVTPreview::pageTop(int page) const
{
    // Includes the gap above the page, so pageAt() of the result gives the same page again.
    return page <= 0 || page >= m_slots.size() ? 0 : m_slots.at(page).top() - m_gap;
}

void CLVTPreview::scrollValueChanged(int value)
{
    if (m_settingRange)
        return;
    updatePapers(value);
    if (!m_containers || m_containers->count() == 0)
        return;
    // A jump's page wins over the position, since near the end of the range the top of the view
    // can still lie in an earlier page.
    if (m_requestedPage >= 0) {
        m_curPage = m_requestedPage;
    } else {
        const int page = pageAt(value);
        m_curPage = qMax(0, page);
    }
    emit curPageIndex(m_curPage);
}

void CLVTPreview::horizontalScrollBarValueChanged(int value)
{
    if (m_settingRange)
        return;
    placePapers(verticalScrollBar()->value(), value, viewport()->rect());
}

// Gives each visible page a paper, reusing live ones. A reused paper moves to the back of
// m_papers, while dropping starts at the front, so papers still in use tend to survive.
void CLVTPreview::updatePapers(int value)
{
    const QVector<int> visible = visiblePages(value, viewport()->rect());
    if (visible != m_visible)
        m_visible = visible;
    // Visible pages that already have a paper are counted twice, so 5 visible and 12 live make 17
    // and up to 4 papers go. If one of them was visible, the loop below makes it again.
    if (m_visible.size() + m_papers.size() > kMaxPapers) {
        for (int i = 0; i < kDropAtOnce && !m_papers.isEmpty(); ++i)
            delete m_papers.takeFirst();
    }
    for (int page : qAsConst(m_visible)) {
        CLVTPaper* live = nullptr;
        for (CLVTPaper* paper : qAsConst(m_papers))
            if (paper->pageIndex() == page)
                live = paper;
        if (live) {
            m_papers.removeOne(live);
            m_papers.append(live);
        } else {
            paperFor(page);
        }
    }
    // Papers out of view are only hidden, ready for reuse when the user scrolls back.
    for (CLVTPaper* paper : qAsConst(m_papers))
        if (!m_visible.contains(paper->pageIndex()))
            paper->hide();
    placePapers(value, horizontalScrollBar()->value(), viewport()->rect());
}

void CLVTPreview::placePapers(int vertical, int horizontal, const QRect& rect)
{
    QScrollBar* bar = horizontalScrollBar();
    for (int page : qAsConst(m_visible)) {
        CLVTPaper* paper = nullptr;
        for (CLVTPaper* live : qAsConst(m_papers))
            if (live->pageIndex() == page)
                paper = live;
        if (!paper)
            continue;
        // Centres the paper: a viewport 1000 wide and a paper 794 wide give 500 - 397 = 103 when
        // not scrolled sideways.
        int x = rect.width() / 2 + rect.left() - paper->width() / 2 - horizontal;
        {
            // Changing the range can move the bar's value, and without the flag that would lead
            // back into this method.
            const QScopedValueRollback<bool> setting(m_settingRange, true);
            // A paper too wide to centre is pinned to the left edge and scrolled from there: 1200
            // in a viewport of 1000 gives a range of 0 to 200.
            if (x < 0) {
                x = -horizontal;
                bar->setRange(0, paper->width() - rect.width());
            } else {
                bar->setRange(0, 0);
            }
            bar->setPageStep(rect.width());
        }
        paper->move(x, m_slots.at(page).top() - vertical);
        paper->show();
    }
}

CLVTPaper* CLVTPreview::makePaper(int page)
{
    auto* paper = new CLVTPaper(m_background, viewport());
    paper->setPageContainers(m_containers.get());
    paper->setZoomListener(this);
    paper->setRebuildListener(this);
    connect(paper, &CLVTPaper::mouseEnter, this, &CLVTPreview::doMouseEnter);
    connect(paper, &CLVTPaper::mouseLeave, this, &CLVTPreview::doMouseLeave);
    connect(paper, &CLVTPaper::mousePress, this, &CLVTPreview::doMousePress);
    paper->setTextHook(m_textHook);
    paper->setPictureHook(m_pictureHook);
    paper->setZoom(m_zoom);
    paper->show();
    // The page comes last, when the containers, hooks and zoom it is shown with are in place.
    paper->setPageIndex(page);
    return paper;
}

CLVTPaper* CLVTPreview::paperFor(int page)
{
    CLVTPaper* paper = makePaper(page);
    // The position is capped at the list's end: page 40 with three live papers goes in at index 3.
    m_papers.insert(qMin(page, m_papers.size()), paper);
    return paper;
}

CLVTPaper* CLVTPreview::createPaper(int page)
{
    CLVTPaper* paper = makePaper(page);
    // makePaper() has already shown the paper, so it is moved far outside the viewport. It stays
    // out of m_papers, so scrolling neither places nor drops it.
    paper->move(-10000, -10000);
    return paper;
}

LVTPagePainter* CLVTPreview::printPages()
{
    const int pages = m_containers ? m_containers->totalPageCount() : 0;
    // A changed total means the pages were laid out for an older state of the containers, so they
    // are made anew.
    if (m_printPages && m_printPages->paper()->pageCount() != pages)
        m_printPages.reset();
    if (!m_printPages) {
        m_printPages.reset(new LVTPagePainter);
        CLVTPaper* paper = m_printPages->paper();
        paper->setTextHook(m_textHook);
        paper->setPictureHook(m_pictureHook);
        paper->setPageContainers(m_containers.get());
    }
    return m_printPages.get();
}

QSizeF CLVTPreview::printPaperSize(int page)
{
    CLVTPaper* paper = printPages()->paper();
    if (page < 0 || page >= paper->pageCount())
        return QSizeF();
    paper->setPageIndex(page);
    // Pixels become points: at 96 dpi the factor is 0.75, so 794 pixels are 595.5 points.
    const qreal pointsPerPixel = 72.0 / paper->logicalDpiX();
    return QSizeF(paper->width() * pointsPerPixel, paper->height() * pointsPerPixel);
}

// Pages are laid out in the screen's pixels; the scale brings them to their
// paper's size at the device's own resolution, text and lines drawn there.
bool CLVTPreview::paintPage(int page, QPainter* painter)
{
    LVTPagePainter* pages = printPages();
    if (!painter || !painter->isActive() || page < 0 || page >= pages->paper()->pageCount())
        return false;
    // For a 600 dpi device and pages laid out at 96 dpi the scale is 6.25; save and restore keep
    // it from the caller's later drawing.
    const qreal scale = qreal(painter->device()->logicalDpiX()) / pages->paper()->logicalDpiX();
    painter->save();
    painter->scale(scale, scale);
    pages->paint(*painter, page);
    painter->restore();
    return true;
}

void CLVTPreview::measurePapers()
{
    // With no live papers both sizes become -1, which no measured paper gives; otherwise only live
    // papers count, not all pages.
    if (m_papers.isEmpty()) {
        m_maxPaperWidth = -1;
        m_maxPaperHeight = -1;
        return;
    }
    int width = 0;
    int height = 0;
    for (CLVTPaper* paper : qAsConst(m_papers)) {
        width = qMax(width, paper->paperWidth());
        height = qMax(height, paper->paperHeight());
    }
    m_maxPaperWidth = width;
    m_maxPaperHeight = height;
}

void CLVTPreview::deleteAllPapers()
{
    qDeleteAll(m_papers);
    m_papers.clear();
    m_visible.clear();
}
