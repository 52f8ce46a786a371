#ifndef APP_LVTREPORTREMAINS_H
#define APP_LVTREPORTREMAINS_H

#include <QObject>

#include <functional>

#include "lvtengine/LVTComPtr.h"
#include "lvtengine/LVTPageBuilderIntf.h"

struct ILVTDataStore;
struct ILVTEngine;
struct ILVTMetaData2;
class LVTReportRemainsPrivate;

// What a report widget leaves when it goes: the grid of its last run, freed a
// part at a time under the event loop, and the template, data and engine it was
// made from, kept until the grid has gone (its cells point into them). A grid of
// a million-row report takes seconds to free at once; a closed or stale report
// page no longer holds the window that long.
class LVTReportRemains : public QObject
{
    Q_OBJECT

public:
    // Without an application (or a grid) everything goes at once.
    // A widget that goes while its run is inside a step (a progress box let events
    // in) leaves that run too: nothing is freed, and unbind does not run, before
    // the step is over.
    static void keep(const LVTComPtr<ILVTSteppedRelease>& grid, const LVTComPtr<ILVTMetaData2>& metaData,
                     const LVTComPtr<ILVTDataStore>& dataStore, const LVTComPtr<ILVTEngine>& engine,
                     const LVTComPtr<ILVTSteppedPageBuilder>& running = LVTComPtr<ILVTSteppedPageBuilder>(),
                     const std::function<void()>& unbind = std::function<void()>());
    // Reports whose remains are not yet all freed.
    static int pendingCount();
    // Frees every remain now; at the program's end too.
    static void releaseAll();

private:
    explicit LVTReportRemains(QObject* parent);
    ~LVTReportRemains() override;
    static LVTReportRemains* instance();
    void step();

    LVTReportRemainsPrivate* d;
};

#endif
