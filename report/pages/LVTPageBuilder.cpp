#include "LVTPageBuilder.h"

#include "LVTBand.h"
#include "CLVTDataStore.h"
#include "lvtengine/LVTComPtr.h"
#include "LVTException.h"
#include "LVTExtendMatrix.h"
#include "LVTKeptTexts.h"
#include "LVTMetaData.h"
#include "LVTPageBuilderAttribs.h"
#include "LVTPageBuilderTranslate.h"
#include "LVTPageContainer.h"
#include "LVTPageSetting.h"
#include "LVTPageSplitter.h"
#include "LVTParameters.h"
#include "LVTQueryFace.h"

#include <functional>
#include <memory>
#include <vector>

namespace {

bool reportAborted = false;
// The builder whose run is under way, if any.
CLVTPageBuilder* runningBuilder = nullptr;

}

class CLVTPageBuilderPrivate
{
public:
    void checkInputs() const
    {
        if (!store)
            LVTException::raise(QStringLiteral("DataStore不能为空"), -1);
        if (!params)
            LVTException::raise(QStringLiteral("Parameters不能为空"), -1);
        if (!meta)
            LVTException::raise(QStringLiteral("MetaData不能为空"), -1);
    }

    // A paper past any real one would be filled and laid out row by row for nothing.
    void checkPaper() const
    {
        CLVTPageSetting* paper = meta ? meta->pageSetting() : nullptr;
        if (!paper)
            return;
        const auto check = [](int32_t size, const QString& side) {
            if (size > lvtLongestPaper && size != lvtEndlessPaper) {
                LVTException::raise(QStringLiteral("页面设置的纸张%1 %2 超出了纸张的最大尺寸 %3（单位 0.1 毫米），报表无法分页")
                                        .arg(side, QString::number(size), QString::number(lvtLongestPaper)),
                                    -1);
            }
        };
        check(paper->getPaperWidth(), QStringLiteral("宽度"));
        check(paper->getPaperHeight(), QStringLiteral("高度"));
    }

    CLVTExtendMatrix* translateAndExtend() const
    {
        CLVTTranslatorSession session(store.get(), params.get(), meta.get(), progress);
        CLVTDesignMatrix* design = meta->detailBand() ? meta->detailBand()->firstItemMatrix() : nullptr;
        return design ? session.translate(design) : nullptr;
    }

    enum Stage { Idle, Translate, Split, Ended };

    void beginSplit()
    {
        splitter.reset(new CLVTPageSplitter(meta.get(), store.get(), params.get(), grid, container.get(), &attribs));
        splitter->setProgressEvent(progress);
        splitter->expandHeaderFooter();
        splitter->beginSplit();
        stage = Split;
    }

    // One step of the run; true once it has ended.
    bool step(const QDeadlineTimer& deadline)
    {
        if (stage == Translate) {
            if (!session->step(deadline))
                return false;
            auto own = LVTComPtr<CLVTExtendMatrix>::adopt(session->take());
            session.reset();
            grid = own.get();
            if (own)
                ownGrids.append(own);
            if (!grid || endAfterStep)
                return end(false);
            beginSplit();
            if (deadline.hasExpired())
                return false;
        }
        if (stage != Split)
            return true;
        const bool split = splitter->stepSplit(deadline);
        if (!split) {
            splitter->calcReadyHeaderFooter();
            return false;
        }
        if (reportAborted)
            return end(false);
        splitter->releasePageCells();
        splitter->calcHeaderFooter();
        return end(true);
    }

    bool end(bool done)
    {
        close(done);
        if (progress)
            progress->notify(QStringLiteral("报表完成..."), grid ? grid->getRowCount() : 0, container->pageCount(), 1);
        return true;
    }

    // An input changed under a run ends the run first: its parts point into the old one.
    // Inside a step (its progress sink let events in) the step still works on the
    // old inputs: the change waits for the step's end, which ends the run.
    template <class T, class Face>
    void input(LVTComPtr<T>& field, Face* face)
    {
        LVTComPtr<T> next(dynamic_cast<T*>(face));
        if (stepping) {
            endInsideStep();
            afterStep.push_back([&field, next] { field = next; });
            return;
        }
        drop();
        field = next;
    }

    // The run asked to end while a step is under way: the step stops at its next
    // test of the abort flags, which only this run reads (one runs at a time).
    void endInsideStep()
    {
        if (endAfterStep || !(stage == Translate || stage == Split))
            return;
        endAfterStep = true;
        abortedToEnd = !reportAborted;
        if (abortedToEnd)
            owner->setAborted(true);
    }

    // After the outermost step: what waited for it. True when the run was ended.
    bool settleStep()
    {
        const bool ended = endAfterStep;
        if (endAfterStep) {
            endAfterStep = false;
            drop();
            if (abortedToEnd)
                owner->setAborted(false);
            abortedToEnd = false;
        }
        const std::vector<std::function<void()>> waiting = std::move(afterStep);
        afterStep.clear();
        for (const auto& apply : waiting)
            apply();
        return ended;
    }

    // Ends a run without its completion report; what it made stays.
    void drop()
    {
        if (stage == Translate || stage == Split)
            close(false);
    }

    void close(bool done)
    {
        splitter.reset();
        session.reset();
        stage = Ended;
        completed = done;
        if (runningBuilder == owner)
            runningBuilder = nullptr;
    }

    CLVTPageBuilder* owner = nullptr;
    int stage = Idle;
    bool completed = false;
    bool stepping = false;
    bool endAfterStep = false;
    bool abortedToEnd = false;
    std::vector<std::function<void()>> afterStep;
    std::unique_ptr<CLVTTranslatorSession> session;
    std::unique_ptr<CLVTPageSplitter> splitter;
    LVTComPtr<CLVTMetaData> meta;
    LVTComPtr<CLVTDataStore> store;
    LVTComPtr<CLVTParameters> params;
    LVTComPtr<CLVTPageContainer> container;
    // The grids of the builder's own runs, released before the inputs. They stay
    // alive with the builder: the pages those runs appended to the container
    // still refer to their cells.
    QList<LVTComPtr<CLVTExtendMatrix>> ownGrids;
    // The one in use: the last own grid or the caller's.
    CLVTExtendMatrix* grid = nullptr;
    CLVTPageBuilderAttribs attribs;
    ILVTProgressEvent* progress = nullptr;
    // The texts the run's expressions made and kept, its expansion, bands and pages together.
    CLVTKeptTexts keptTexts;
};

CLVTPageBuilder::CLVTPageBuilder()
    : d(new CLVTPageBuilderPrivate)
{
    d->owner = this;
    setAborted(false);
}

CLVTPageBuilder::~CLVTPageBuilder()
{
    d->drop();
    delete d;
}

HRESULT CLVTPageBuilder::queryInterface(REFIID iid, void** out)
{
    if (lvtQueryFace(iid, IID_ILVTPageBuilder, static_cast<ILVTPageBuilder*>(this), out))
        return S_OK;
    if (lvtQueryFace(iid, IID_ILVTSteppedPageBuilder, static_cast<ILVTSteppedPageBuilder*>(this), out))
        return S_OK;
    return GInterfaceObject::queryInterface(iid, out);
}

ILVTAttribs* CLVTPageBuilder::attribs()
{
    return lvtShared<ILVTAttribs>(&d->attribs);
}

ILVTDataStore* CLVTPageBuilder::dataStore() { return lvtShared<ILVTDataStore>(d->store.get()); }
ILVTMetaData2* CLVTPageBuilder::metaData() { return lvtShared<ILVTMetaData2>(d->meta.get()); }
ILVTProgressEvent* CLVTPageBuilder::progressEvent() { return d->progress; }
ILVTPageContainer* CLVTPageBuilder::pageContainer() { return lvtShared<ILVTPageContainer>(d->container.get()); }
ILVTParameters* CLVTPageBuilder::parameters() { return lvtShared<ILVTParameters>(d->params.get()); }
ILVTExtendMatrix2* CLVTPageBuilder::extendMatrix() { return lvtShared<ILVTExtendMatrix2>(d->grid); }
bool CLVTPageBuilder::isAborted() { return reportAborted; }
bool CLVTPageBuilder::isReportAborted() { return reportAborted; }

void CLVTPageBuilder::setDataStore(ILVTDataStore* store) { d->input(d->store, store); }
void CLVTPageBuilder::setMetaData(ILVTMetaData2* metaData) { d->input(d->meta, metaData); }
void CLVTPageBuilder::setPageContainer(ILVTPageContainer* container) { d->input(d->container, container); }
void CLVTPageBuilder::setParameters(ILVTParameters* parameters) { d->input(d->params, parameters); }

void CLVTPageBuilder::setProgressEvent(ILVTProgressEvent* sink)
{
    d->progress = sink;
    if (d->session)
        d->session->setProgressEvent(sink);
    if (d->splitter)
        d->splitter->setProgressEvent(sink);
}

void CLVTPageBuilder::setAborted(bool aborted)
{
    reportAborted = aborted;
    CLVTTranslatorSession::setCurrentAborted(aborted);
}

bool CLVTPageBuilder::buildPages(ILVTExtendMatrix2* grid)
{
    // The sink's events may let the caller's last reference go.
    const LVTComPtr<CLVTPageBuilder> self(this);
    if (!grid) {
        beginPages();
    } else {
        if (!d->container)
            LVTException::raise(QStringLiteral("PageContainer不能为空"), -1);
        d->checkPaper();
        refuseInsideStep();
        finishRunning(this);
        d->drop();
        // The caller's grid is used as it is, without a reference.
        d->grid = dynamic_cast<CLVTExtendMatrix*>(grid);
        runningBuilder = this;
        if (!d->grid) {
            d->end(false);
            return false;
        }
        d->keptTexts = CLVTKeptTexts();
        try {
            const CLVTKeptTexts::Scope kept(&d->keptTexts);
            d->beginSplit();
        } catch (...) {
            d->drop();
            throw;
        }
    }
    while (!stepPages(-1)) {
    }
    return d->completed;
}

void CLVTPageBuilder::beginPages()
{
    d->checkInputs();
    d->checkPaper();
    // Without a container the pages would have nowhere to go: refuse before expanding.
    if (!d->container)
        LVTException::raise(QStringLiteral("PageContainer不能为空"), -1);
    refuseInsideStep();
    finishRunning(this);
    d->drop();
    CLVTDesignMatrix* design = d->meta->detailBand() ? d->meta->detailBand()->firstItemMatrix() : nullptr;
    runningBuilder = this;
    d->grid = nullptr;
    if (!design) {
        d->end(false);
        return;
    }
    d->keptTexts = CLVTKeptTexts();
    d->session.reset(new CLVTTranslatorSession(d->store.get(), d->params.get(), d->meta.get(), d->progress));
    d->session->begin(design);
    d->stage = CLVTPageBuilderPrivate::Translate;
}

bool CLVTPageBuilder::stepPages(int32_t budgetMs)
{
    // A step asked for inside a step of this run (events its sink let in, whoever
    // asks) does nothing: the run goes on when the outer step returns.
    if (d->stepping)
        return false;
    // Whatever those events do with the builder, it lives until its step is over.
    const LVTComPtr<CLVTPageBuilder> self(this);
    const QDeadlineTimer deadline = budgetMs < 0 ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(budgetMs);
    bool ended = false;
    d->stepping = true;
    try {
        const CLVTKeptTexts::Scope kept(&d->keptTexts);
        ended = d->step(deadline);
    } catch (...) {
        d->stepping = false;
        d->drop();
        d->settleStep();
        throw;
    }
    d->stepping = false;
    return d->settleStep() || ended;
}

bool CLVTPageBuilder::isStepping()
{
    return d->stepping;
}

// A run inside a step cannot be finished or replaced from within it: two
// translators never interleave.
void CLVTPageBuilder::refuseInsideStep() const
{
    if (d->stepping || (runningBuilder && runningBuilder->d->stepping))
        LVTException::raise(QStringLiteral("报表正在生成，请稍后再试"), -1);
}

bool CLVTPageBuilder::isBuilding()
{
    return d->stage == CLVTPageBuilderPrivate::Translate || d->stage == CLVTPageBuilderPrivate::Split;
}

int32_t CLVTPageBuilder::readyPageCount()
{
    if (d->splitter)
        return d->splitter->readyPageCount();
    return d->stage == CLVTPageBuilderPrivate::Ended && d->container ? d->container->pageCount() : 0;
}

bool CLVTPageBuilder::isCompleted()
{
    return d->completed;
}

void CLVTPageBuilder::finishRunning(CLVTPageBuilder* except)
{
    CLVTPageBuilder* other = runningBuilder;
    if (!other || other == except)
        return;
    const LVTComPtr<CLVTPageBuilder> hold(other);
    try {
        while (!other->stepPages(-1)) {
        }
    } catch (...) {
        // The other run's owner finds it ended, not completed.
    }
}

void CLVTPageBuilder::extend(ILVTExtendMatrix2** out)
{
    d->checkInputs();
    refuseInsideStep();
    // The run under way, this builder's too, goes first: one translator at a time.
    finishRunning(nullptr);
    auto grid = LVTComPtr<CLVTExtendMatrix>::adopt(d->translateAndExtend());
    if (grid && d->progress)
        d->progress->notify(QStringLiteral("报表扩展完成..."), grid->getRowCount(), 0, 1);
    if (out)
        *out = grid.take();
}
