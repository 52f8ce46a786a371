#ifndef GRIDDATA_TBLDATASOURCE_P_H
#define GRIDDATA_TBLDATASOURCE_P_H

// Private to the grid data library: the state of TBLDataSource that its subclasses share.

#include <QHash>
#include <QPair>
#include <QVector>

#include <memory>

#include "TBLDataSource.h"
#include "TBLDataSourceObserver.h"
#include "TBLDataSourceRowIndex.h"
#include "TBLRecord.h"
#include "TBLRowNode.h"
#include "TBLView.h"
#include "TBLViewNode.h"

class TBLCustomCommandLog;

class TBLDataSourcePrivate
{
public:
    TBLDataSourcePrivate();
    virtual ~TBLDataSourcePrivate();

    TBLViewNodeList viewNodes;
    std::unique_ptr<TBLCustomRowNode> rootNode;
    TBLDataSourceObservers observers;
    bool closing = false;
    bool active = false;
    bool dirty = false;
    // Views this object is registered at as view observer.
    QVector<TBLView> observedViews;
    // Every record row of the tree; several rows per record.
    TBLDataSourceRowIndex rowsByRecord;
    // Kept across a refresh; keptRecords holds the keys alive meanwhile.
    QHash<ITBLRecord*, quint8> collapsedRecords;
    QHash<ITBLRecord*, qint16> rowHeights;
    QVector<TBLRecord> keptRecords;
    TBLCustomCommandLog* commandLog = nullptr;
    TBLCustomRowNode* currentRow = nullptr;
    TBLRecord currentRecord;
    // Where the search for a surviving neighbour of a deleted current row
    // stopped, each way: while the tree waits for its rebuild its rows stand
    // still and deleted records stay deleted, so the next search goes on from
    // there. Null ways are spent; forgotten whenever the tree's rows go.
    struct SurvivorScan
    {
        const TBLCustomRowNode* origin = nullptr;
        const TBLCustomRowNode* ahead = nullptr;
        const TBLCustomRowNode* behind = nullptr;
    } survivorScan;
    qint32 currentCol = 0;
    qint32 updateCount = 0;
    // Holds of the cell change reports, and whether a cell changed meanwhile.
    qint32 dataChangeHolds = 0;
    bool dataChangedWhileHeld = false;
    // The cells changed while held, when few enough to name; else any cell counts.
    QVector<QPair<TBLRecord, int>> heldCells;
    bool anyCellChangedWhileHeld = false;
    qint32 refCount = 0;
    bool building = false;

    // Rows changed in place while the engine's update or the cell reports are
    // held, which the observers have not heard of yet, told at the end in runs:
    // one run of inserted rows under one parent (the tree and what the
    // observers know differ by that run alone), and the rows of deleted records,
    // which stand until the sweep that tells them.
    struct PendingInsert
    {
        TBLCustomRowNode* parent = nullptr;
        int first = 0;
        int last = -1;
    } pendingInsert;
    bool sweepPending = false;
    // The records the delete notices named since the last sweep, whose rows it
    // takes out; past a share of the tree's rows, or for a notice naming none,
    // it goes over the whole tree instead.
    QVector<TBLRecord> goneRecords;
    bool sweepWholeTree = false;
    // Per view node whose every record has a row: delete notices less the rows
    // swept, zero when each notice had its row.
    QHash<const TBLViewNode*, int> unsweptNotices;
    // The current row is placed as after a rebuild once the rows are told.
    bool placeCurrentPending = false;
    bool tellingRows = false;
    // The run of rows being told as removed, out of the tree and not yet freed.
    QVector<TBLCustomRowNode*> takenRows;
};

#endif
