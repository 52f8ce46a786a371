#include "LVTReportWidget.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <stdexcept>

#include "CLVTTBLDataSource.h"
#include "lvtengine/LVTComPtr.h"
#include "LVTEngineUtils.h"
#include "LVTReportProgress.h"
#include "LVTReportRemains.h"
#include "ReportGuard.h"
#include "STKTCProgressWork.h"
#include "STKTCPrompt.h"
#include "TBLDatabase.h"
#include "TBLEngineRoot.h"
#include "TBLEngineUtils.h"
#include "TBLModel.h"
#include "TBLTable.h"
#include "TBXAtomicFile.h"
#include "TBXUtils.h"
#include "lvtengine/LVTBandIntf.h"
#include "lvtengine/LVTDesignIntf.h"
#include "lvtengine/LVTEngineIntf.h"
#include "lvtengine/LVTExprIntf.h"
#include "lvtengine/LVTFormatIntf.h"
#include "lvtengine/LVTOptionIntf.h"
#include "lvtengine/LVTExportIntf.h"
#include "lvtengine/LVTMetaDataIntf.h"
#include "lvtengine/LVTPageBuilderIntf.h"
#include "lvtengine/LVTPageContainerIntf.h"
#include "lvtengine/LVTPageIntf.h"
#include "lvtengine/LVTParamIntf.h"
#include "lvtengine/LVTPreviewIntf.h"
#include "lvtengine/LVTStoreIntf.h"

namespace {

// Takes the reference a creating or getting call hands out.
template <class T>
LVTComPtr<T> adopt(T* p)
{
    return LVTComPtr<T>::adopt(p);
}

// A new engine object carries no reference yet: the holder takes the first.
template <class T>
LVTComPtr<T> created(T* p)
{
    return LVTComPtr<T>(p);
}

// Another face of the object, or null.
template <class T>
LVTComPtr<T> queried(IUnknown* object, REFIID iid)
{
    void* face = nullptr;
    if (!object || object->QueryInterface(iid, &face) != S_OK)
        return LVTComPtr<T>();
    return adopt(static_cast<T*>(face));
}

// A run binds the template's parsers to the template itself, the data store and
// the expanded grid, each with a reference: a cycle that would keep them all
// alive. Unbinding every parser ends it.
void unbind(const LVTComPtr<ILVTExprParser2>& parser)
{
    if (!parser)
        return;
    parser->setExtendCell(nullptr);
    parser->setExtendMatrix(nullptr);
    parser->setDesignCell(nullptr);
    parser->setDesignMatrix(nullptr);
    parser->setDataStore(nullptr);
    parser->setParameters(nullptr);
    parser->setMetaData(nullptr);
}

// The parsers of an expression set, by index until the set says there are no more.
template <class Set>
void unbindSet(Set* set)
{
    if (!set)
        return;
    for (int i = 0;; ++i) {
        LVTComPtr<ILVTExprParser2> parser;
        try {
            parser = adopt(set->getExprParser(i));
        } catch (...) {
            return;
        }
        unbind(parser);
    }
}

void unbindGrid(const LVTComPtr<ILVTDesignMatrix2>& grid)
{
    if (!grid)
        return;
    unbind(adopt(grid->getExprParser()));
    for (int row = 0; row < grid->getRowCount(); ++row) {
        for (int col = 0; col < grid->getColCount(); ++col) {
            auto cell = adopt(grid->getCell(col, row));
            if (!cell)
                continue;
            unbind(adopt(cell->getValueExprParser()));
            unbind(adopt(cell->getDisplayExprParser()));
            unbindSet(cell->getCellExprFormat());
            unbindSet(cell->getCellExprOption());
        }
    }
}

void unbindTemplate(ILVTMetaData2* metaData)
{
    if (auto band = adopt(metaData->getDetailBand())) {
        for (int i = 0; i < band->getItemCount(); ++i)
            if (ILVTReportItem* item = band->getItem(i))
                unbindGrid(adopt(item->designMatrix()));
    }
    if (auto bands = adopt(metaData->getPageBands())) {
        for (ILVTPageBandGroup* group : {bands->getPageHeader(), bands->getPageFooter()}) {
            if (!group)
                continue;
            for (int kind = 0; kind <= 4; ++kind)
                if (auto band = adopt(group->bandByType(kind)))
                    unbindGrid(adopt(band->getFirstItemGrid()));
        }
    }
}

// Which pages a print sends, in order: the dialog's range (one-based), copies
// collated or each page repeated, optionally from the last page.
struct PrintJob {
    int count = 0;
    int current = 0;
    QAbstractPrintDialog::PrintRange range = QAbstractPrintDialog::AllPages;
    int from = 0;
    int to = 0;
    int copies = 1;
    bool collate = true;
    bool lastFirst = false;

    QVector<int> sequence() const
    {
        int first = 0;
        int last = count - 1;
        if (range == QAbstractPrintDialog::PageRange) {
            if (to < from)
                return {};
            first = qMax(from, 1) - 1;
            last = qMin(to, count) - 1;
        } else if (range == QAbstractPrintDialog::CurrentPage) {
            first = last = qBound(0, current, count - 1);
        }
        QVector<int> pages;
        for (int page = first; page <= last; ++page)
            pages.append(page);
        if (lastFirst)
            std::reverse(pages.begin(), pages.end());
        QVector<int> sequence;
        const int n = qMax(1, copies);
        if (collate) {
            for (int c = 0; c < n; ++c)
                sequence += pages;
        } else {
            for (int page : qAsConst(pages))
                sequence.insert(sequence.size(), n, page);
        }
        return sequence;
    }
};

// The preview's pages as printed, or null from an engine without them.
LVTComPtr<ILVTPagePainter> pagePainter(ILVTPreview* preview)
{
    return queried<ILVTPagePainter>(preview, IID_ILVTPagePainter);
}

// A page larger than the sheet (a report turned by the dialog, a smaller paper)
// is shrunk to fit; a smaller one keeps its size.
qreal fitScale(const QSizeF& page, const QSizeF& sheet)
{
    const qreal slack = 1.0; // points of rounding between the report's paper and the printer's
    if (page.isEmpty() || (page.width() <= sheet.width() + slack && page.height() <= sheet.height() + slack))
        return 1.0;
    return qMin(sheet.width() / page.width(), sheet.height() / page.height());
}

// Counts a call of the widget under way that lets events in; its count is
// shared, so the call may end after the widget has gone.
class TurnHold
{
public:
    explicit TurnHold(std::shared_ptr<int> count) : m_count(std::move(count)) { ++*m_count; }
    ~TurnHold() { --*m_count; }
    TurnHold(const TurnHold&) = delete;
    TurnHold& operator=(const TurnHold&) = delete;

private:
    std::shared_ptr<int> m_count;
};

} // namespace

class LVTReportWidgetPrivate
{
public:
    explicit LVTReportWidgetPrivate(QWidget* owner) : progress(owner) {}

    LVTComPtr<ILVTPreview> preview;
    LVTComPtr<ILVTMetaData2> metaData;
    LVTComPtr<ILVTDataStore> dataStore;
    LVTComPtr<ILVTPageBuilder> builder;
    LVTComPtr<ILVTPageContainer> container;
    LVTComPtr<ILVTPageExporter> exporter;
    LVTComPtr<ILVTEngine> engine;
    LVTReportProgress progress;
    QVBoxLayout* layout = nullptr;
    // While a build of startPages goes on: the builder's steps, the preview that
    // grows with them, the clock that runs them and the pages shown so far.
    LVTComPtr<ILVTSteppedPageBuilder> stepped;
    LVTComPtr<ILVTGrowingPreview> growing;
    QTimer* stepTimer = nullptr;
    bool inStep = false;
    int shownPages = 0;
    // Calls under way that let events in, and whether one of those events closed
    // the widget: the calls stop at their next turn, and the widget goes after.
    const std::shared_ptr<int> turning = std::make_shared<int>(0);
    bool closing = false;

    // The builder's steps, whether or not startPages began the run.
    LVTComPtr<ILVTSteppedPageBuilder> anyStepped() const
    {
        return stepped ? stepped : queried<ILVTSteppedPageBuilder>(builder.get(), IID_ILVTSteppedPageBuilder);
    }
    // A call of the widget that lets events in, or a step of its run, is under
    // way further up the stack: the widget is not freed now.
    bool inUse() const { return *turning > 0 || runInStep(); }
    // A step of this widget's run is under way further up the stack (its own,
    // or one made by another page finishing it, or the whole build of updatePage).
    bool runInStep() const
    {
        if (inStep)
            return true;
        const auto steps = anyStepped();
        return steps && steps->isStepping();
    }

    void dropBuilder()
    {
        stepped = LVTComPtr<ILVTSteppedPageBuilder>();
        growing = LVTComPtr<ILVTGrowingPreview>();
        if (stepTimer)
            stepTimer->stop();
        if (!builder)
            return;
        // Ends a run still under way while its container is alive.
        builder->setPageContainer(nullptr);
        builder->setDataStore(nullptr);
        builder = LVTComPtr<ILVTPageBuilder>();
    }

    // The template goes last: its pages, the builder and its parsers' bindings
    // refer to objects it owns. Inside a step of the run the bindings stay for
    // whoever unbinds them after it.
    void dropTemplate(bool unbindNow = true)
    {
        if (preview) {
            if (auto list = adopt(preview->pageContainer()))
                list->clear();
        }
        container = LVTComPtr<ILVTPageContainer>();
        dropBuilder();
        if (metaData && unbindNow)
            runGuarded([this] { unbindTemplate(metaData.get()); });
        metaData = LVTComPtr<ILVTMetaData2>();
    }
};

LVTReportWidget::LVTReportWidget(const QString& engineFileName, QWidget* parent)
    : QWidget(parent)
    , d(new LVTReportWidgetPrivate(this))
{
    init(engineFileName);
    d->layout = new QVBoxLayout(this);
    d->layout->setContentsMargins(0, 0, 0, 0);
    d->stepTimer = new QTimer(this);
    d->stepTimer->setSingleShot(true);
    d->stepTimer->setInterval(0);
    connect(d->stepTimer, &QTimer::timeout, this, &LVTReportWidget::buildStep);
}

LVTReportWidget::~LVTReportWidget()
{
    // The last run's grid goes in steps after the widget, with what it points into.
    // Inside a step of the run (a progress box let events in) the step goes on with
    // them: the run ends when it returns, and only then is anything unbound or freed.
    const bool inStep = d->runInStep();
    if (d->builder) {
        auto grid = adopt(d->builder->extendMatrix());
        LVTComPtr<ILVTSteppedPageBuilder> running;
        std::function<void()> unbind;
        if (inStep) {
            d->builder->setProgressEvent(nullptr);
            running = d->anyStepped();
            LVTComPtr<ILVTMetaData2> metaData = d->metaData;
            if (metaData)
                unbind = [metaData] { runGuarded([metaData] { unbindTemplate(metaData.get()); }); };
        }
        LVTReportRemains::keep(queried<ILVTSteppedRelease>(grid.get(), IID_ILVTSteppedRelease), d->metaData,
                               d->dataStore, d->engine, running, unbind);
    }
    d->dropTemplate(!inStep);
    d->dataStore = LVTComPtr<ILVTDataStore>();
    d->exporter = LVTComPtr<ILVTPageExporter>();
    d->preview = LVTComPtr<ILVTPreview>();
    d->engine = LVTComPtr<ILVTEngine>();
}

void LVTReportWidget::init(const QString& engineFileName)
{
    d->dropTemplate();
    d->dataStore = LVTComPtr<ILVTDataStore>();
    d->exporter = LVTComPtr<ILVTPageExporter>();
    d->preview = LVTComPtr<ILVTPreview>();
    d->engine = adopt(lvt::getEngine(engineFileName));
}

ILVTEngine* LVTReportWidget::engine() const { return d->engine.get(); }
ILVTMetaData2* LVTReportWidget::metaData() const { return d->metaData.get(); }
ILVTPageContainer* LVTReportWidget::pageContainer() const { return d->container.get(); }
ILVTPreview* LVTReportWidget::preview() const { return d->preview.get(); }
bool LVTReportWidget::hasExporter() const { return bool(d->exporter); }

void LVTReportWidget::loadTemplate(const QString& path)
{
    d->dropTemplate();
    auto metaData = created(d->engine->createMetaData(0));
    d->metaData = metaData;
    metaData->loadFromFile(path);
    if (auto mark = adopt(metaData->getWaterMark()))
        mark->setFontColor(swapRedBlue(mark->getFontColor()));
}

bool LVTReportWidget::loadReportDatabase(const QString& path)
{
    TBLModel model = tbl::getEngine().createModel(0);
    // A large project's tables take a while to read: the window answers meanwhile,
    // the pages shown so far still painted from what they were built of, and what
    // it lets in may close this page.
    const QPointer<LVTReportWidget> alive(this);
    const TurnHold hold(d->turning);
    // The path may be a member of the page, changed by what the window lets in: the read takes its own copy.
    STKTCProgressWork::runAnswering([&model, file = path] { TBLModelStorage(model).loadFromFile(file, 0, 0); });
    if (!alive || d->closing)
        return false;
    d->dataStore = LVTComPtr<ILVTDataStore>();
    auto store = created(d->engine->createDataStore());
    d->dataStore = store;
    for (int i = 0; i < model.databaseCount(); ++i) {
        const TBLTables tables = model.database(i).tables();
        for (int t = 0; t < tables.count(); ++t) {
            auto source = created(static_cast<ILVTDataSource*>(new CLVTTBLDataSource(tables.table(t).createSubView(QString()))));
            store->addDataSource(source.get(), QString(), QString());
        }
    }
    return true;
}

void LVTReportWidget::ensurePreview()
{
    if (!d->preview) {
        d->preview = created(d->engine->createPreview(this));
    } else {
        d->preview->reset();
        if (auto list = adopt(d->preview->pageContainer()))
            list->clear();
    }
    if (d->layout && d->layout->indexOf(d->preview->widget()) < 0)
        d->layout->addWidget(d->preview->widget());
}

namespace {

// A build's first steps run at once, so that a small report is whole when its
// page opens; the rest go in steps short enough for the window to keep up.
int firstBudgetMs = 200, stepBudgetMs = 50;

} // namespace

bool LVTReportWidget::prepareBuild(ILVTParameters* parameters)
{
    if (!d->metaData || !d->dataStore)
        return false;
    d->container = LVTComPtr<ILVTPageContainer>();
    d->dropBuilder();
    d->container = created(d->engine->createPageContainer());
    d->builder = created(d->engine->createPageBuilder());
    d->builder->setMetaData(d->metaData.get());
    if (parameters) {
        d->builder->setParameters(parameters);
    } else {
        auto own = adopt(d->metaData->getParameters());
        d->builder->setParameters(own.get());
    }
    d->builder->setDataStore(d->dataStore.get());
    d->builder->setPageContainer(d->container.get());
    d->builder->setProgressEvent(&d->progress);
    d->progress.start();
    return true;
}

bool LVTReportWidget::updatePage(ILVTParameters* parameters)
{
    if (!prepareBuild(parameters))
        return false;
    // The progress box's events may take the widget; what follows is then gone too.
    const QPointer<LVTReportWidget> alive(this);
    const TurnHold hold(d->turning);
    try {
        d->builder->buildPages(nullptr);
    } catch (...) {
        if (alive) {
            d->builder->setProgressEvent(nullptr);
            d->progress.finish();
        }
        throw;
    }
    if (!alive || d->closing)
        return false;
    d->builder->setProgressEvent(nullptr);
    d->progress.finish();
    showBuiltPages();
    return true;
}

void LVTReportWidget::showBuiltPages()
{
    ensurePreview();
    // A build under way shows its pages as they are made.
    if (d->growing)
        d->growing->setShownPageLimit(0);
    if (auto list = adopt(d->preview->pageContainer()))
        list->add(d->container.get());
    d->preview->reload();
    emit canPrePage(!d->preview->isFirstPage());
    emit canNextPage(!d->preview->isLastPage());
    emit currentPageIndex(QString::number(d->preview->curPageIndex() + 1));
    emit zoomScale(QString::number(d->preview->zoomScale()));
}

bool LVTReportWidget::startPages(ILVTParameters* parameters)
{
    if (!prepareBuild(parameters))
        return false;
    ensurePreview();
    auto stepped = queried<ILVTSteppedPageBuilder>(d->builder.get(), IID_ILVTSteppedPageBuilder);
    auto growing = queried<ILVTGrowingPreview>(d->preview.get(), IID_ILVTGrowingPreview);
    if (!stepped || !growing) {
        // An engine without steps builds the whole report at once.
        d->progress.finish();
        d->builder->setProgressEvent(nullptr);
        return updatePage(parameters);
    }
    // Finishing another page's run lets its progress box's events in: they may
    // close this widget, which then begins nothing of its own.
    const QPointer<LVTReportWidget> alive(this);
    const TurnHold hold(d->turning);
    try {
        stepped->beginPages();
    } catch (...) {
        if (alive) {
            d->builder->setProgressEvent(nullptr);
            d->progress.finish();
        }
        throw;
    }
    if (!alive || d->closing)
        return false;
    d->stepped = stepped;
    d->growing = growing;
    d->shownPages = 0;
    showBuiltPages();
    try {
        advance(firstBudgetMs);
    } catch (...) {
        if (alive)
            publishPages(true);
        throw;
    }
    return alive && !d->closing;
}

bool LVTReportWidget::isInStep() const
{
    return d->runInStep();
}

bool LVTReportWidget::isClosing() const
{
    return d->closing;
}

void LVTReportWidget::deleteWhenIdle()
{
    if (!d->inUse()) {
        delete this;
        return;
    }
    d->closing = true;
    hide();
    setParent(nullptr);
    auto* wait = new QTimer(this);
    connect(wait, &QTimer::timeout, this, [this] {
        if (!d->inUse())
            deleteLater();
    });
    wait->start(20);
}

void LVTReportWidget::setStepBudgets(int firstMs, int stepMs)
{
    firstBudgetMs = firstMs;
    stepBudgetMs = stepMs;
}

void LVTReportWidget::setProgressDelay(int firstMs, int everyMs)
{
    LVTReportProgress::setDelay(firstMs, everyMs);
}

int LVTReportWidget::firstStepBudget()
{
    return firstBudgetMs;
}

int LVTReportWidget::laterStepBudget()
{
    return stepBudgetMs;
}

bool LVTReportWidget::isBuilding() const
{
    return d->stepped && d->stepped->isBuilding();
}

int LVTReportWidget::shownPageCount() const
{
    if (!d->container)
        return 0;
    return d->stepped ? d->shownPages : int(d->container->pageCount());
}

void LVTReportWidget::finishPages()
{
    if (!d->stepped)
        return;
    // Asked from inside a step of the run (a box it let in), the rest cannot be
    // made now: print and export refuse rather than take part of the pages.
    if (d->runInStep())
        throw std::runtime_error("报表正在生成，请稍后再试");
    d->stepTimer->stop();
    d->progress.start();
    const QPointer<LVTReportWidget> alive(this);
    try {
        advance(-1);
    } catch (...) {
        if (alive)
            publishPages(true);
        throw;
    }
    if (!alive)
        throw std::runtime_error("报表已关闭");
}

void LVTReportWidget::buildStep()
{
    if (d->inStep || !d->stepped)
        return;
    const QPointer<LVTReportWidget> alive(this);
    const QString failure = runGuarded([this] { advance(stepBudgetMs); });
    if (failure.isEmpty() || !alive)
        return;
    publishPages(true);
    STKTCPrompt::instance()->warning(this, QStringLiteral("报表"), failure);
}

// A progress box may let events in: a step never starts inside another, whoever
// made the outer one (this widget, or another page finishing this run first).
// The widget may go during the step; nothing of it is touched then.
void LVTReportWidget::advance(int budgetMs)
{
    if (d->inStep || !d->stepped)
        return;
    if (d->stepped->isStepping()) {
        d->stepTimer->start();
        return;
    }
    const QPointer<LVTReportWidget> alive(this);
    bool ended = false;
    d->inStep = true;
    try {
        ended = d->stepped->stepPages(budgetMs);
    } catch (...) {
        if (alive)
            d->inStep = false;
        throw;
    }
    if (!alive)
        return;
    d->inStep = false;
    publishPages(ended);
    if (!ended)
        d->stepTimer->start();
}

void LVTReportWidget::publishPages(bool ended)
{
    if (!d->stepped)
        return;
    if (!ended) {
        const int ready = d->stepped->readyPageCount();
        if (ready == d->shownPages)
            return;
        // Once pages show, the user reads them while the rest are made.
        d->progress.finish();
        d->shownPages = ready;
        d->growing->setShownPageLimit(ready);
        return;
    }
    d->stepTimer->stop();
    const bool completed = d->stepped->isCompleted();
    d->builder->setProgressEvent(nullptr);
    d->progress.finish();
    d->growing->setShownPageLimit(-1);
    // The page numbers came last.
    d->growing->refreshPapers();
    d->stepped = LVTComPtr<ILVTSteppedPageBuilder>();
    d->growing = LVTComPtr<ILVTGrowingPreview>();
    emit canPrePage(!d->preview->isFirstPage());
    emit canNextPage(!d->preview->isLastPage());
    emit currentPageIndex(QString::number(d->preview->curPageIndex() + 1));
    emit pagesFinished(completed);
}

void LVTReportWidget::emitPageState(Order order, const QString& index)
{
    const bool pre = !d->preview->isFirstPage();
    const bool next = !d->preview->isLastPage();
    if (order == Order::PreFirst) {
        emit canPrePage(pre);
        emit canNextPage(next);
    } else {
        emit canNextPage(next);
        emit canPrePage(pre);
    }
    emit currentPageIndex(index);
}

void LVTReportWidget::prePage()
{
    guarded([this] {
        d->preview->prePage();
        emitPageState(Order::PreFirst, QString::number(d->preview->curPageIndex() + 1));
    });
}

void LVTReportWidget::nextPage()
{
    guarded([this] {
        d->preview->nextPage();
        emitPageState(Order::NextFirst, QString::number(d->preview->curPageIndex() + 1));
    });
}

void LVTReportWidget::firstPage()
{
    guarded([this] {
        d->preview->firstPage();
        emitPageState(Order::PreFirst, QString::number(d->preview->curPageIndex() + 1));
    });
}

void LVTReportWidget::lastPage()
{
    guarded([this] {
        d->preview->lastPage();
        emitPageState(Order::NextFirst, QString::number(d->preview->curPageIndex() + 1));
    });
}

void LVTReportWidget::zoomFullPage()
{
    guarded([this] {
        d->preview->zoomFullPage(4);
        emit zoomScale(QString::number(d->preview->zoomScale()));
    });
}

// The preview keeps a number within the pages; what is not a number goes nowhere.
// Either way the box is told the page shown.
void LVTReportWidget::setPageIndex(QString index)
{
    guarded([this, index] {
        bool number = false;
        const int page = index.trimmed().toInt(&number);
        if (number)
            d->preview->setCurPageIndex(page - 1);
        emitPageState(Order::NextFirst, QString::number(d->preview->curPageIndex() + 1));
    });
}

void LVTReportWidget::curPageIndex(int index)
{
    if (!d->preview)
        return;
    emitPageState(Order::PreFirst, QString::number(index + 1));
}

void LVTReportWidget::curZoomScale(int scale)
{
    emit zoomScale(QString::number(scale));
}

void LVTReportWidget::setZoomScale(QString scale)
{
    guarded([this, scale] {
        const int zoom = scale.toInt();
        d->preview->setZoomScale(uint32_t(zoom));
        emit zoomScale(QString::number(zoom));
    });
}

void LVTReportWidget::setZoom(quint16 percent)
{
    guarded([this, percent] {
        d->preview->setZoomScale(percent);
        emit zoomScale(QString::number(percent));
    });
}

// Slots run from the event loop: a failure is shown, never thrown into it. Without
// a preview (a plain widget before ensurePreview) nothing happens.
void LVTReportWidget::guarded(const std::function<void()>& work)
{
    if (!d->preview)
        return;
    const QString failure = runGuarded(work);
    if (!failure.isEmpty())
        STKTCPrompt::instance()->warning(this, QStringLiteral("报表"), failure);
}

void LVTReportWidget::setupPrinter(QPrinter* printer) const
{
    if (!printer)
        return;
    if (d->metaData) {
        if (auto setting = adopt(d->metaData->getPageSetting()))
            printer->setPageOrientation(setting->getOrientation() == 1 ? QPageLayout::Landscape : QPageLayout::Portrait);
    }
    if (auto pages = pagePainter(d->preview.get())) {
        const QSizeF paper = pages->paperSize(0);
        if (!paper.isEmpty()) {
            const QSizeF portrait(qMin(paper.width(), paper.height()), qMax(paper.width(), paper.height()));
            printer->setPageSize(QPageSize(portrait, QPageSize::Point, QString(), QPageSize::FuzzyMatch));
        }
    }
    printer->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

void LVTReportWidget::print()
{
    finishPages();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::NativeFormat);
    setupPrinter(&printer);
    QPrintDialog dialog(&printer, this);
    if (d->container)
        dialog.setMinMax(1, qMax(1, int(d->container->pageCount())));
    // The dialog lets events in, which may close the page.
    const QPointer<LVTReportWidget> alive(this);
    const TurnHold hold(d->turning);
    if (STKTCPrompt::instance()->execDialog(&dialog) != QDialog::Accepted || !alive || d->closing)
        return;
    // A print into a file is written whole or not at all, as every file the program writes.
    const QString target = printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName() : QString();
    TBXAtomicFile file(target);
    bool printed = target.isEmpty() || file.open();
    if (printed && !target.isEmpty())
        printer.setOutputFileName(file.temporaryName());
    printed = printed && printPages(&printer, &dialog) && (target.isEmpty() || file.commit());
    if (!printed)
        STKTCPrompt::instance()->warning(this, QStringLiteral("打印"),
                                         QStringLiteral("打印失败！"));
}

bool LVTReportWidget::printPages(QPrinter* printer, QPrintDialog* printDialog)
{
    finishPages();
    if (!printer || !d->preview || !d->container)
        return true;
    auto pages = pagePainter(d->preview.get());
    if (!pages)
        return false;
    PrintJob job;
    job.count = d->container->pageCount();
    job.current = d->preview->curPageIndex();
    job.range = printDialog ? printDialog->printRange() : QAbstractPrintDialog::PrintRange(printer->printRange());
    job.from = printDialog ? printDialog->fromPage() : printer->fromPage();
    job.to = printDialog ? printDialog->toPage() : printer->toPage();
    // A printer that makes the copies itself gets each page once.
    job.copies = printer->supportsMultipleCopies() ? 1 : printer->copyCount();
    job.collate = printer->collateCopies();
    job.lastFirst = printer->pageOrder() == QPrinter::LastPageFirst;
    const QVector<int> sequence = job.sequence();
    if (sequence.isEmpty())
        return true;
    QPainter painter;
    if (!painter.begin(printer))
        return false;
    // The painter starts at the printable area; pages are placed on the whole sheet.
    const QPointF sheetOrigin = printer->fullPage() ? QPointF() : -printer->pageRect(QPrinter::DevicePixel).topLeft();
    const QSizeF sheet = printer->paperRect(QPrinter::Point).size();
    for (int i = 0; i < sequence.size(); ++i) {
        if (i > 0 && !printer->newPage())
            return false;
        painter.save();
        painter.translate(sheetOrigin);
        const qreal fit = fitScale(pages->paperSize(sequence.at(i)), sheet);
        painter.scale(fit, fit);
        pages->paintPage(sequence.at(i), &painter);
        painter.restore();
    }
    return painter.end() && printer->printerState() != QPrinter::Error;
}

// Each page as a picture of its paper at the preview's zoom, scaled onto the sheet.
void LVTReportWidget::plotPic(QPrinter* printer, QPrintDialog* printDialog)
{
    finishPages();
    if (!printer || !d->preview || !d->container)
        return;
    PrintJob job;
    job.count = d->container->pageCount();
    if (printDialog && printDialog->printRange() == QAbstractPrintDialog::PageRange) {
        job.range = QAbstractPrintDialog::PageRange;
        job.from = printDialog->fromPage();
        job.to = printDialog->toPage();
    }
    const QVector<int> sequence = job.sequence();
    QPainter painter;
    if (sequence.isEmpty() || !painter.begin(printer))
        return;
    for (int i = 0; i < sequence.size(); ++i) {
        if (i > 0)
            printer->newPage();
        QWidget* paper = d->preview->createPaper(sequence.at(i));
        if (!paper)
            continue;
        const QPixmap picture = paper->grab();
        painter.drawPixmap(printer->paperRect(QPrinter::DevicePixel).toRect(), picture);
        delete paper;
    }
    painter.end();
}

QString LVTReportWidget::lowerCaseItemNames(const QString& connection)
{
    QStringList items = connection.split(u';');
    for (QString& item : items) {
        const int equals = item.indexOf(u'=');
        item = equals < 0 ? item.toLower() : item.left(equals).toLower() + item.mid(equals);
    }
    return items.join(u';');
}

bool LVTReportWidget::exportTo(const QString& connection)
{
    if (connection.isEmpty())
        return false;
    d->exporter = LVTComPtr<ILVTPageExporter>();
    if (!prepareExporter())
        return false;
    return d->exporter->exportPages(lowerCaseItemNames(connection));
}

bool LVTReportWidget::prepareExporter()
{
    finishPages();
    if (!d->dataStore || !d->metaData || !d->container)
        return false;
    try {
        auto exporter = created(d->engine->createPageExporter());
        exporter->setDataStore(d->dataStore.get());
        exporter->setMetaData(d->metaData.get());
        exporter->setPageContainer(d->container.get());
        auto parameters = adopt(d->metaData->getParameters());
        exporter->setParameters(parameters.get());
        d->exporter = exporter;
    } catch (...) {
        return false;
    }
    return true;
}

STKTCReportWidget::STKTCReportWidget(QWidget* parent)
    : LVTReportWidget(QStringLiteral("LVTEngine.dll"), parent)
{
    ensurePreview();
    setContextMenuPolicy(Qt::NoContextMenu);
}

void STKTCReportWidget::load(const QString& templatePath, const QString& databasePath)
{
    // The tables first: the pages shown meanwhile need the template they came from.
    const QPointer<STKTCReportWidget> alive(this);
    if (!loadReportDatabase(databasePath))
        return;
    loadTemplate(templatePath);
    ensurePreview();
    if (!updateFirstPage() && (!alive || isClosing()))
        return;
    setZoom(100);
}

void STKTCReportWidget::startLoad(const QString& templatePath, const QString& databasePath)
{
    // The tables first: the pages shown meanwhile need the template they came from.
    const QPointer<STKTCReportWidget> alive(this);
    if (!loadReportDatabase(databasePath))
        return;
    loadTemplate(templatePath);
    ensurePreview();
    if (!startPages(nullptr) && (!alive || isClosing()))
        return;
    setZoom(100);
}
