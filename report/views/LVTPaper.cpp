/*
 * Turns one page of a result into a widget with a table view for each grid that has cells.
 * setPageContainers() or setPageContainer() fills the page list, then setPageIndex() sizes the
 * paper, passes the water mark to the background and rebuilds the views. Painting runs in layers:
 * white, the background, the border, and the views as child widgets above them. While drawing
 * cells the views call back into onDrawCellBackImage() for cell pictures. The zoom is stored apart
 * from being applied, so a change has to be pushed to existing views.
 */
#include "LVTPaper.h"

#include "LVTGridBackground.h"
#include "LVTGridDataSource.h"
#include "LVTTableView.h"
#include "TBXException.h"
#include "TBXUtils.h"
#include "lvtengine/LVTComPtr.h"
#include "lvtengine/LVTMetaDataIntf.h"
#include "lvtengine/LVTOptionIntf.h"
#include "lvtengine/LVTPageContainerIntf.h"
#include "lvtengine/LVTPageIntf.h"
#include "lvtengine/LVTPrevIntf.h"
#include "lvtengine/LVTPreviewHooksIntf.h"

#include <QDebug>
#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <cmath>

namespace {

// A4 in pixels at 96 per inch: 210 mm is 793.7 and 297 mm is 1122.5. Used when a page has no
// settings.
const int kA4Width = 794;
const int kA4Height = 1122;
const int kPictureCell = 118;

// One entry of the flat page list; the container is kept beside its page because the water mark
// and template options come from it.
struct PageInfo {
    ILVTPage* page;
    ILVTPageContainer* container;
};

// A template option by index; the fallback when the container has no template.
int templateOption(ILVTPageContainer* container, int index, int fallback)
{
    if (!container)
        return fallback;
    auto metaData = LVTComPtr<ILVTMetaData2>::adopt(container->metaData());
    if (!metaData)
        return fallback;
    auto options = LVTComPtr<ILVTOptions>::adopt(metaData->getOptions());
    // A template with fewer options than the index gets the fallback. Only the upper end is
    // checked, so the index must not be negative.
    if (!options || index >= options->getOptionCount())
        return fallback;
    auto option = LVTComPtr<ILVTOption>::adopt(options->getOption(index));
    return option ? option->asInteger() : fallback;
}

} // namespace

class CLVTPaperPrivate
{
public:
    IPaperZoomEvent* zoomListener = nullptr;
    IPaperReBuildEvent* rebuildListener = nullptr;
    QVector<PageInfo> pages;
    // -1 means no page has been laid out, so a first setPageIndex(0) is not taken for a repeat.
    int index = -1;
    ILVTPage* page = nullptr;
    ILVTPageContainer* container = nullptr;
    // One entry per grid of the page, null for a grid without cells, so that a position here
    // equals the grid's number on the page.
    QVector<LVTTableView*> views;
    LVTGridBackground* background = nullptr;
    int zoom = 100;
    ILVTDisplayTextHook* textHook = nullptr;
    ILVTCellPictureHook* pictureHook = nullptr;
};

CLVTPaper::CLVTPaper(LVTGridBackground* background, QWidget* parent)
    : QWidget(parent), d(std::make_unique<CLVTPaperPrivate>())
{
    d->background = background;
    // The paper has no size until layoutPage() gives it one.
    resize(0, 0);
    if (background)
        connect(background, &LVTGridBackground::onDrawBackImageEvent, this, &CLVTPaper::onDrawBackImage);
}

CLVTPaper::~CLVTPaper() = default;

void CLVTPaper::setZoomListener(IPaperZoomEvent* listener) { d->zoomListener = listener; }
void CLVTPaper::setRebuildListener(IPaperReBuildEvent* listener) { d->rebuildListener = listener; }
int CLVTPaper::pageCount() const { return d->pages.size(); }
int CLVTPaper::pageIndex() const { return d->index; }
ILVTPage* CLVTPaper::currentPage() const { return d->page; }
ILVTPageContainer* CLVTPaper::currentContainer() const { return d->container; }
int CLVTPaper::zoom() const { return d->zoom; }
const QVector<LVTTableView*>& CLVTPaper::views() const { return d->views; }
LVTGridBackground* CLVTPaper::background() const { return d->background; }
void CLVTPaper::setTextHook(ILVTDisplayTextHook* hook) { d->textHook = hook; }
ILVTDisplayTextHook* CLVTPaper::textHook() const { return d->textHook; }
void CLVTPaper::setPictureHook(ILVTCellPictureHook* hook) { d->pictureHook = hook; }
ILVTCellPictureHook* CLVTPaper::pictureHook() const { return d->pictureHook; }

// Containers and pages are borrowed: the list that holds them outlives the paper.
void CLVTPaper::setPageContainers(ILVTPageContainers* containers)
{
    // Replaces only the page list; the views on show stay until setPageIndex() moves to another
    // index.
    d->pages.clear();
    if (!containers)
        return;
    const int total = containers->totalPageCount();
    for (int i = 0; i < total; ++i) {
        auto page = LVTComPtr<ILVTPage>::adopt(containers->pageAt(i));
        auto container = LVTComPtr<ILVTPageContainer>::adopt(containers->containerOfPage(i));
        if (page && container)
            d->pages.append({page.get(), container.get()});
    }
}

void CLVTPaper::setPageContainer(ILVTPageContainer* container)
{
    d->pages.clear();
    if (!container)
        return;
    const int count = container->pageCount();
    for (int i = 0; i < count; ++i) {
        auto page = LVTComPtr<ILVTPage>::adopt(container->page(i));
        d->pages.append({page.get(), container});
    }
}

void CLVTPaper::setPageIndex(int index)
{
    // The current index is ignored as well as one out of range, which spares a rebuild of all the
    // views.
    if (index == d->index || index < 0 || index >= d->pages.size())
        return;
    d->index = index;
    // Must run before buildViews(), which reads the page and container set here.
    layoutPage();
    buildViews(d->zoom);
}

void CLVTPaper::layoutPage()
{
    const PageInfo& info = d->pages.at(d->index);
    d->page = info.page;
    d->container = info.container;
    auto setting = LVTComPtr<ILVTPageSetting>::adopt(d->page->pageSetting());
    const int w = setting ? setting->getPaperWidth() : kA4Width;
    const int h = setting ? setting->getPaperHeight() : kA4Height;
    // Rounded down: at zoom 75 a paper of 794 by 1122 becomes 595 by 841.
    resize(int(std::floor(float(d->zoom) * float(w) / 100.0f)), int(std::floor(float(d->zoom) * float(h) / 100.0f)));
    if (d->background) {
        auto mark = LVTComPtr<ILVTWaterMark>::adopt(d->container->waterMark());
        d->background->setWaterMark(mark.get());
        // The cache size is given in unzoomed pixels; the background gets the zoom separately
        // through setZoom().
        d->background->setCacheWidth(w + 5);
        d->background->setCacheHeight(h + 5);
    }
}

void CLVTPaper::setZoom(int percent)
{
    // Clamped to 20 to 200, so 250 is stored as 200. Nothing on screen changes here: reapplyZoom()
    // passes the value on, and newly built views pick it up in setupView().
    if (percent != d->zoom)
        d->zoom = qBound(20, percent, 200);
}

void CLVTPaper::applyZoom(int percent)
{
    // Scales the background and the existing views without storing the percentage, so views built
    // later still use the stored zoom.
    if (d->background)
        d->background->setZoom(percent);
    for (LVTTableView* view : d->views) {
        if (!view)
            continue;
        view->setZoom(percent);
        view->fitSize();
    }
}

void CLVTPaper::reapplyZoom()
{
    applyZoom(d->zoom);
}

int CLVTPaper::paperWidth() const
{
    if (!d->page)
        return kA4Width;
    auto setting = LVTComPtr<ILVTPageSetting>::adopt(d->page->pageSetting());
    // Unzoomed, with 3 pixels added: a page without settings yields 797.
    return (setting ? setting->getPaperWidth() : kA4Width) + 3;
}

int CLVTPaper::paperHeight() const
{
    if (!d->page)
        return kA4Height;
    auto setting = LVTComPtr<ILVTPageSetting>::adopt(d->page->pageSetting());
    return (setting ? setting->getPaperHeight() : kA4Height) + 3;
}

void CLVTPaper::clearViews()
{
    for (LVTTableView* view : d->views)
        delete view;
    d->views.clear();
    // The background was handed these views in buildViews(), so it has to drop them together with
    // the paper.
    if (d->background)
        d->background->clearViews();
}

void CLVTPaper::buildViews(int zoom)
{
    // The old views go even when there is no page, which leaves the paper empty in that case.
    clearViews();
    if (!d->page)
        return;
    const int count = d->page->matrixCount();
    for (int i = 0; i < count; ++i) {
        auto grid = LVTComPtr<ILVTPrevMatrix2>::adopt(d->page->matrix(i));
        if (!grid || grid->colCount() < 1 || grid->rowCount() < 1) {
            // The null entry keeps later grids at their own number, which LVTPagePainter relies on
            // to find the body grid.
            d->views.append(nullptr);
            continue;
        }
        auto* view = new LVTTableView(this);
        connect(view, &LVTTableView::mousePress, this, &CLVTPaper::mousePress);
        // Lets eventFilter() see the mouse enter and leave the view, which covers the paper
        // beneath it.
        view->installEventFilter(this);
        // On a page of exactly three grids only the last one, the body, keeps its frame and grid
        // lines.
        if (count == 3 && i != 2) {
            view->setFrameShape(QFrame::NoFrame);
            view->setShowGrid(false);
        }
        setupView(view, i);
        if (d->background)
            d->background->addView(view);
        view->show();
        // The view is sized to hold its whole grid, so any scroll range left over is not meant to
        // be used.
        if (view->verticalScrollBar()->maximum() > 0)
            view->verticalScrollBar()->setEnabled(false);
        // Each view goes beneath those made before it, so grid 0 ends on top. LVTPagePainter
        // paints in reverse to get the same stacking.
        view->lower();
        d->views.append(view);
    }
    if (d->background) {
        d->background->setActive(false);
        d->background->setZoom(zoom);
        d->background->setActive(true);
    }
}

void CLVTPaper::setupView(LVTTableView* view, int index)
{
    auto grid = LVTComPtr<ILVTPrevMatrix2>::adopt(d->page->matrix(index));
    view->setGrid(grid.get());
    // Starts at 1 for the leading line, then each visible column or row adds its size and 1 for
    // its line. Columns of 50, 0 and 30 give 1 + 51 + 0 + 31 = 83; hidden or negative ones add
    // nothing.
    int width = 1;
    int height = 1;
    for (int c = 0; c < grid->colCount(); ++c)
        width += qMax(0, grid->colWidth(c)) + (grid->colWidth(c) > 0 ? 1 : 0);
    for (int r = 0; r < grid->rowCount(); ++r)
        height += qMax(0, grid->rowHeight(r)) + (grid->rowHeight(r) > 0 ? 1 : 0);
    // Position and size are those at 100 percent; the zoom is passed to the view further down.
    view->setGeometry(grid->left(), grid->top(), width, height);
    // Red and blue change places before the value is read as a QRgb, so 0x0000FF becomes 0xFF0000.
    view->setBoundLineColor(QColor(QRgb(swapRedBlue(quint32(templateOption(d->container, 15, 0))))));
    view->setFrameLineWidth(templateOption(d->container, 10, 1));
    view->setShowTreeLines(templateOption(d->container, 21, 1) != 0);
    connect(view, &LVTTableView::onAfterDrawCellBackImage, this, &CLVTPaper::onDrawCellBackImage);
    view->setZoom(d->zoom);
    view->fitSize();
    view->addTextHook(d->textHook);
}

void CLVTPaper::onDrawBackImage(QPainter*, QRect, QModelIndex) {}

// The cell's own picture goes over its background; picture cells ask the hook.
void CLVTPaper::onDrawCellBackImage(QPainter* painter, QRect rect, QModelIndex index)
{
    // sender() is set only while a signal is being delivered; a direct call finds no view and
    // returns without drawing.
    auto* view = qobject_cast<LVTTableView*>(sender());
    ILVTPrevMatrix2* grid = view ? view->grid() : nullptr;
    if (!grid || grid->rowCount() < 1 || grid->colCount() < 1 || !index.isValid())
        return;
    try {
        ILVTPrevCell2* cell = grid->cell(index.column(), index.row());
        if (!cell)
            return;
        // The zoom goes in as a factor, 0.75 for 75 percent.
        cell->paintBackImage(painter, rect.left(), rect.top(), rect.right(), rect.bottom(), d->zoom / 100.0);
        if (cell->dataType() == kPictureCell && d->pictureHook)
            d->pictureHook->paintPicture(painter, rect, cell->value());
    } catch (const TBXException& e) {
        // Caught and logged here so that one bad picture does not throw out through Qt's painting
        // and stop the other cells.
        qWarning() << "CLVTPaper: cell picture:" << e.message();
    }
}

bool CLVTPaper::eventFilter(QObject* watched, QEvent* event)
{
    if (qobject_cast<LVTTableView*>(watched)) {
        if (event->type() == QEvent::Enter) {
            emit mouseEnter();
            // Returning true ends the event here: the view itself does not receive it, and the
            // paper's signal takes its place.
            return true;
        }
        if (event->type() == QEvent::Leave) {
            emit mouseLeave();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CLVTPaper::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // The white fill comes first, since the background is drawn over it; the border is last so
    // that neither covers it.
    painter.fillRect(rect(), Qt::white);
    if (d->background)
        d->background->paintBackground(&painter, event->rect());
    painter.setPen(Qt::black);
    // Pixels count from 0, so a paper 595 wide has its right border at x 594.
    const int right = width() - 1;
    const int bottom = height() - 1;
    painter.drawLine(0, 0, right, 0);
    painter.drawLine(right, 0, right, bottom);
    painter.drawLine(0, bottom, right, bottom);
    painter.drawLine(0, 0, 0, bottom);
}
