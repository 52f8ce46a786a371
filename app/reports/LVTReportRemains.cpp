#include "LVTReportRemains.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <deque>
#include <utility>

#include "lvtengine/LVTEngineIntf.h"
#include "lvtengine/LVTMetaDataIntf.h"
#include "lvtengine/LVTPageBuilderIntf.h"
#include "lvtengine/LVTStoreIntf.h"

namespace {

// Each step frees for this long, then lets the window draw and answer.
constexpr int stepBudgetMs = 20;
// How often a run inside a step is asked whether it is over.
constexpr int stepWaitMs = 20;

// The grid first, the engine last, since each one's objects point into the
// next; the order is the release's, whatever the members' order.
struct Remains {
    LVTComPtr<ILVTSteppedRelease> grid;
    LVTComPtr<ILVTMetaData2> metaData;
    LVTComPtr<ILVTDataStore> dataStore;
    LVTComPtr<ILVTEngine> engine;
    // A run still inside a step when its widget went: nothing goes before the
    // step is over, the template's bindings (unbind) first.
    LVTComPtr<ILVTSteppedPageBuilder> running;
    std::function<void()> unbind;

    Remains(LVTComPtr<ILVTSteppedRelease> g, LVTComPtr<ILVTMetaData2> m, LVTComPtr<ILVTDataStore> s,
            LVTComPtr<ILVTEngine> e, LVTComPtr<ILVTSteppedPageBuilder> r, std::function<void()> u)
        : grid(std::move(g)), metaData(std::move(m)), dataStore(std::move(s)), engine(std::move(e))
        , running(std::move(r)), unbind(std::move(u))
    {
    }
    Remains(Remains&&) = default;
    Remains& operator=(Remains&&) = delete;
    ~Remains() { release(); }

    void release()
    {
        running = LVTComPtr<ILVTSteppedPageBuilder>();
        unbind = nullptr;
        grid = LVTComPtr<ILVTSteppedRelease>();
        metaData = LVTComPtr<ILVTMetaData2>();
        dataStore = LVTComPtr<ILVTDataStore>();
        engine = LVTComPtr<ILVTEngine>();
    }
};

QPointer<LVTReportRemains>& theInstance()
{
    static QPointer<LVTReportRemains> instance;
    return instance;
}

} // namespace

class LVTReportRemainsPrivate
{
public:
    std::deque<Remains> queue;
    QTimer timer;
};

LVTReportRemains::LVTReportRemains(QObject* parent)
    : QObject(parent)
    , d(new LVTReportRemainsPrivate)
{
    d->timer.setSingleShot(true);
    connect(&d->timer, &QTimer::timeout, this, &LVTReportRemains::step);
    // Freed while the program still runs whole, not in the application's destructor.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &LVTReportRemains::releaseAll);
}

LVTReportRemains::~LVTReportRemains()
{
    delete d;
}

LVTReportRemains* LVTReportRemains::instance()
{
    QPointer<LVTReportRemains>& instance = theInstance();
    if (!instance && QCoreApplication::instance())
        instance = new LVTReportRemains(QCoreApplication::instance());
    return instance.data();
}

void LVTReportRemains::keep(const LVTComPtr<ILVTSteppedRelease>& grid, const LVTComPtr<ILVTMetaData2>& metaData,
                            const LVTComPtr<ILVTDataStore>& dataStore, const LVTComPtr<ILVTEngine>& engine,
                            const LVTComPtr<ILVTSteppedPageBuilder>& running, const std::function<void()>& unbind)
{
    LVTReportRemains* remains = grid || running ? instance() : nullptr;
    if (!remains) {
        if (unbind)
            unbind();
        return;
    }
    remains->d->queue.emplace_back(grid, metaData, dataStore, engine, running, unbind);
    remains->d->timer.start(0);
}

int LVTReportRemains::pendingCount()
{
    LVTReportRemains* remains = theInstance().data();
    return remains ? int(remains->d->queue.size()) : 0;
}

void LVTReportRemains::releaseAll()
{
    LVTReportRemains* remains = theInstance().data();
    if (!remains)
        return;
    remains->d->timer.stop();
    for (Remains& each : remains->d->queue) {
        if (each.unbind)
            each.unbind();
    }
    remains->d->queue.clear();
}

void LVTReportRemains::step()
{
    if (d->queue.empty())
        return;
    // The grid in steps, then the template a step, then the rest.
    Remains& front = d->queue.front();
    if (front.running && front.running->isStepping()) {
        d->timer.start(stepWaitMs);
        return;
    }
    if (front.unbind) {
        const std::function<void()> unbind = std::move(front.unbind);
        front.unbind = nullptr;
        unbind();
    }
    front.running = LVTComPtr<ILVTSteppedPageBuilder>();
    if (front.grid) {
        if (front.grid->releaseStep(stepBudgetMs))
            front.grid = LVTComPtr<ILVTSteppedRelease>();
    } else if (front.metaData) {
        front.metaData = LVTComPtr<ILVTMetaData2>();
    } else {
        d->queue.pop_front();
    }
    if (!d->queue.empty())
        d->timer.start(0);
}
