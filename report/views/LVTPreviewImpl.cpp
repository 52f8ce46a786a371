/*
 * Passes the engine's preview calls on to a CLVTPreview widget, which does the layout, scrolling
 * and painting. The widget sits behind a guarded pointer that forwarders test before use: once it
 * is gone, getters answer with fixed defaults and setters do nothing. Sinks, options and page
 * state live in the widget, so they are lost with it. queryInterface() hands out the five faces of
 * this one object.
 */
#include "LVTPreviewImpl.h"

#include "LVTPreview.h"
#include "LVTQueryFace.h"
#include "lvtengine/LVTPageContainerIntf.h"

// The widget is made at once and takes kKind as its kind; kind() then reads the value back from
// the widget, so a later change there shows through.
CLVTPreviewImpl::CLVTPreviewImpl(QWidget* parent) : m_preview(new CLVTPreview(parent))
{
    m_preview->setKind(kKind);
}

CLVTPreviewImpl::~CLVTPreviewImpl()
{
    // data() is null once a parent has destroyed the widget, and deleting null does nothing, so
    // the widget is not freed twice.
    delete m_preview.data();
}

HRESULT CLVTPreviewImpl::queryInterface(REFIID iid, void** out)
{
    // Each interface is a separate base subobject, so the cast must match the id asked for; a
    // plain this would hand out the wrong one. The first match ends the chain, and other ids go to
    // the base class.
    if (lvtQueryFace(iid, IID_ILVTPreview, static_cast<ILVTPreview*>(this), out)
        || lvtQueryFace(iid, IID_ILVTPreview2, static_cast<ILVTPreview2*>(this), out)
        || lvtQueryFace(iid, IID_ILVTDesignHook, static_cast<ILVTDesignHook*>(this), out)
        || lvtQueryFace(iid, IID_ILVTPagePainter, static_cast<ILVTPagePainter*>(this), out)
        || lvtQueryFace(iid, IID_ILVTGrowingPreview, static_cast<ILVTGrowingPreview*>(this), out))
        return S_OK;
    return GInterfaceObject::queryInterface(iid, out);
}

CLVTPreview* CLVTPreviewImpl::preview() const { return m_preview.data(); }

int32_t CLVTPreviewImpl::kind() { return m_preview ? m_preview->kind() : kKind; }
bool CLVTPreviewImpl::isFirstPage() { return !m_preview || m_preview->curPage() <= 0; }
int32_t CLVTPreviewImpl::height() { return m_preview ? m_preview->height() : 0; }

bool CLVTPreviewImpl::isLastPage()
{
    // Without a widget both isFirstPage() and isLastPage() are true, so the caller has nowhere to
    // page to.
    if (!m_preview)
        return true;
    // Compares with the shown pages, which a limit can reduce: with three shown, index 2 is the
    // last. With none shown and the current page at 0, the test is 0 == 1 and the answer is false.
    return m_preview->shownPageCount() == m_preview->curPage() + 1;
}

int32_t CLVTPreviewImpl::columnsPerScreen() { return m_preview ? m_preview->pagesAcross() : 1; }
int32_t CLVTPreviewImpl::rowsPerScreen() { return m_preview ? m_preview->pagesDown() : 1; }
ILVTPreviewSink* CLVTPreviewImpl::pageChangedSink() { return m_preview ? m_preview->pageChangedSink() : nullptr; }
ILVTPreviewSink* CLVTPreviewImpl::reloadedSink() { return m_preview ? m_preview->reloadedSink() : nullptr; }
ILVTPreviewSink* CLVTPreviewImpl::relaidOutSink() { return m_preview ? m_preview->relaidOutSink() : nullptr; }

ILVTPageContainers* CLVTPreviewImpl::pageContainer()
{
    // Goes through lvtShared() so that the caller gets a reference of its own; pageCount() below
    // only borrows the pointer.
    return lvtShared(m_preview ? m_preview->pageContainers() : nullptr);
}

int32_t CLVTPreviewImpl::curPageIndex() { return m_preview ? m_preview->curPage() : 0; }
QWidget* CLVTPreviewImpl::parentWidget() { return m_preview ? m_preview->parentWidget() : nullptr; }
QWidget* CLVTPreviewImpl::widget() { return m_preview.data(); }
QWidget* CLVTPreviewImpl::createPaper(int32_t pageIndex) { return m_preview ? m_preview->createPaper(pageIndex) : nullptr; }
int32_t CLVTPreviewImpl::zoomScale() { return m_preview ? m_preview->zoom() : 100; }
int32_t CLVTPreviewImpl::width() { return m_preview ? m_preview->width() : 0; }

void CLVTPreviewImpl::setAlignment(int32_t alignment)
{
    if (m_preview)
        m_preview->setAlignment(Qt::Alignment(alignment));
}

void CLVTPreviewImpl::setHeight(int32_t height)
{
    if (!m_preview)
        return;
    // Edits a copy of the geometry so that position and width stay as they are.
    QRect geometry = m_preview->geometry();
    geometry.setHeight(height);
    m_preview->setGeometry(geometry);
}

void CLVTPreviewImpl::setWidth(int32_t width)
{
    if (!m_preview)
        return;
    QRect geometry = m_preview->geometry();
    geometry.setWidth(width);
    m_preview->setGeometry(geometry);
    // A width of 0 leaves no room to arrange pages in, so the layout is left alone.
    if (width != 0)
        m_preview->relayout();
}

void CLVTPreviewImpl::setPageChangedSink(ILVTPreviewSink* sink)
{
    // setSinks() replaces all three sinks at once, so the other two are read back and passed in
    // again.
    if (m_preview)
        m_preview->setSinks(sink, m_preview->reloadedSink(), m_preview->relaidOutSink());
}

void CLVTPreviewImpl::setReloadedSink(ILVTPreviewSink* sink)
{
    if (m_preview)
        m_preview->setSinks(m_preview->pageChangedSink(), sink, m_preview->relaidOutSink());
}

void CLVTPreviewImpl::setRelaidOutSink(ILVTPreviewSink* sink)
{
    if (m_preview)
        m_preview->setSinks(m_preview->pageChangedSink(), m_preview->reloadedSink(), sink);
}

void CLVTPreviewImpl::setCurPageIndex(int32_t index)
{
    if (m_preview)
        m_preview->setCurPageIndex(index);
}

void CLVTPreviewImpl::setParent(QWidget* parent)
{
    if (m_preview)
        m_preview->moveToParent(parent);
}

void CLVTPreviewImpl::setZoomPercent(int32_t percent)
{
    if (m_preview)
        m_preview->setZoomPercent(percent);
}

void CLVTPreviewImpl::firstPage() { if (m_preview) m_preview->firstPage(); }
void CLVTPreviewImpl::lastPage() { if (m_preview) m_preview->lastPage(); }
void CLVTPreviewImpl::priorScreen() { if (m_preview) m_preview->priorScreen(); }
void CLVTPreviewImpl::nextScreen() { if (m_preview) m_preview->nextScreen(); }
void CLVTPreviewImpl::nextPage() { if (m_preview) m_preview->nextPage(); }
void CLVTPreviewImpl::prePage() { if (m_preview) m_preview->prePage(); }
void CLVTPreviewImpl::reset() { if (m_preview) m_preview->reset(); }
void CLVTPreviewImpl::reload() { if (m_preview) m_preview->reload(); }
void CLVTPreviewImpl::zoomFullPage(int32_t mode) { if (m_preview) m_preview->zoomFullPage(mode); }

void CLVTPreviewImpl::setZoomScale(uint32_t value)
{
    // Only the low 16 bits carry the percentage: 0x00010064 gives 0x64, which is 100.
    setZoomPercent(int32_t(value & 0xffffu));
}

void CLVTPreviewImpl::setPageLayout(int32_t across, int32_t down)
{
    if (m_preview)
        m_preview->setPageLayout(across, down);
}

void CLVTPreviewImpl::setTextHook(ILVTDisplayTextHook* hook) { if (m_preview) m_preview->setTextHook(hook); }
void CLVTPreviewImpl::setPictureHook(ILVTCellPictureHook* hook) { if (m_preview) m_preview->setPictureHook(hook); }

// Options are numbered from 1 here but stored from index 0, so option3() reads slot 2.
int32_t CLVTPreviewImpl::option1() { return m_preview ? m_preview->option(0) : 0; }
void CLVTPreviewImpl::setOption1(int32_t value) { if (m_preview) m_preview->setOption(0, value); }
int32_t CLVTPreviewImpl::option2() { return m_preview ? m_preview->option(1) : 0; }
void CLVTPreviewImpl::setOption2(int32_t value) { if (m_preview) m_preview->setOption(1, value); }
int32_t CLVTPreviewImpl::option3() { return m_preview ? m_preview->option(2) : 0; }
void CLVTPreviewImpl::setOption3(int32_t value) { if (m_preview) m_preview->setOption(2, value); }

void CLVTPreviewImpl::setShownPageLimit(int32_t count)
{
    if (m_preview)
        m_preview->setShownPageLimit(count);
}

void CLVTPreviewImpl::refreshPapers()
{
    if (m_preview)
        m_preview->refreshPapers();
}

int32_t CLVTPreviewImpl::pageCount()
{
    ILVTPageContainers* list = m_preview ? m_preview->pageContainers() : nullptr;
    // The total comes from the containers, as it does for printing, not from the shown count that
    // isLastPage() compares with.
    return list ? list->totalPageCount() : 0;
}

QSizeF CLVTPreviewImpl::paperSize(int32_t pageIndex)
{
    // A default QSizeF, which is not valid, stands both for a lost widget and for a page out of
    // range.
    return m_preview ? m_preview->printPaperSize(pageIndex) : QSizeF();
}

bool CLVTPreviewImpl::paintPage(int32_t pageIndex, QPainter* painter)
{
    // False covers a lost widget, a page out of range and a painter that is null or inactive;
    // nothing is drawn in those cases.
    return m_preview && m_preview->paintPage(pageIndex, painter);
}
