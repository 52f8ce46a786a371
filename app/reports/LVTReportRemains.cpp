#include "LVTReportRemains.h"

#include <QCoreApplication>
#include <QPointer>
#include <QScopedValueRollback>
#include <QTimer>

#include <deque>

#include "lvtengine/LVTEngineIntf.h"
#include "lvtengine/LVTMetaDataIntf.h"
#include "lvtengine/LVTPageBuilderIntf.h"
#include "lvtengine/LVTStoreIntf.h"

namespace {

// Each step frees for this long, then lets the window draw and answer.
constexpr int stepBudgetMs = 20;

struct Remains {
    LVTComPtr<ILVTSteppedRelease> grid;
    LVTComPtr<ILVTMetaData2> metaData;
    LVTComPtr<ILVTDataStore> dataStore;
    LVTComPtr<ILVTEngine> engine;

    // The grid first, the engine last: each one's objects point into the next.
    void release()
    {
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
    bool inStep = false;

    // The front remains go whole; the rest wait.
    void popFront()
    {
        Remains front = std::move(queue.front());
        queue.pop_front();
        front.release();
    }
};

LVTReportRemains::LVTReportRemains(QObject* parent)
    : QObject(parent)
    , d(new LVTReportRemainsPrivate)
{
    d->timer.setSingleShot(true);
    d->timer.setInterval(0);
    connect(&d->timer, &QTimer::timeout, this, &LVTReportRemains::step);
    // Freed while the program still runs whole, not in the application's destructor.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &LVTReportRemains::releaseAll);
}

LVTReportRemains::~LVTReportRemains()
{
    while (!d->queue.empty())
        d->popFront();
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
                            const LVTComPtr<ILVTDataStore>& dataStore, const LVTComPtr<ILVTEngine>& engine)
{
    LVTReportRemains* remains = grid ? instance() : nullptr;
    if (!remains)
        return;
    remains->d->queue.push_back(Remains{grid, metaData, dataStore, engine});
    remains->d->timer.start();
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
    while (!remains->d->queue.empty())
        remains->d->popFront();
}

// A progress box of a report being built may run events inside a step of its
// own: no step starts inside another.
void LVTReportRemains::step()
{
    if (d->inStep || d->queue.empty())
        return;
    {
        const QScopedValueRollback<bool> stepping(d->inStep, true);
        // The grid in steps, then the template and the data a step each.
        Remains& front = d->queue.front();
        if (front.grid) {
            if (front.grid->releaseStep(stepBudgetMs))
                front.grid = LVTComPtr<ILVTSteppedRelease>();
        } else if (front.metaData) {
            front.metaData = LVTComPtr<ILVTMetaData2>();
        } else {
            d->popFront();
        }
    }
    if (!d->queue.empty())
        d->timer.start();
}
