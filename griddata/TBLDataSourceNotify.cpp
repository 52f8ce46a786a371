// Keeping a data source's tree in step with the engine's change calls.

#include "TBLDataSource.h"
#include "TBLDataSource_p.h"

#include <algorithm>
#include <utility>

#include "TBLField.h"
#include "TBLKeyIndex.h"
#include "TBLFieldSchema.h"
#include "TBLTableSchema.h"

void TBLDataSource::rememberCurrentRecord(const TBLRecord& record)
{
    TBLDataSourcePrivate* d = d_ptr.get();
    if (!record.isNull()) {
        d->currentRecord = record;
        return;
    }
    d->currentRecord = d->currentRow ? d->currentRow->record() : TBLRecord();
    if (d->currentRecord.isNull() || !d->currentRecord.isDeleted())
        return;
    auto surviving = [](const TBLCustomRowNode* n) {
        const TBLRecord r = n->record();
        return !r.isNull() && !r.isDeleted();
    };
    // A batch deleting the rows after the current one would otherwise walk
    // them again for each of its rows. Until the rebuild or the sweep, rows of
    // deleted records stand still.
    TBLDataSourcePrivate::SurvivorScan& scan = d->survivorScan;
    if (!(d->dirty || d->sweepPending) || scan.origin != d->currentRow)
        scan = {d->currentRow, d->currentRow->nextNode(), d->currentRow->prevNode()};
    while (scan.ahead && !surviving(scan.ahead))
        scan.ahead = scan.ahead->nextNode();
    if (!scan.ahead) {
        while (scan.behind && !surviving(scan.behind))
            scan.behind = scan.behind->prevNode();
    }
    const TBLCustomRowNode* found = scan.ahead ? scan.ahead : scan.behind;
    if (found) {
        d->currentRecord = found->record();
        return;
    }
    d->currentRecord = TBLRecord();
    d->currentRow = nullptr;
    notifyCurrentChanged(nullptr, d->currentCol);
}

namespace {

// How far from an inserted record a sibling is looked for, in view order.
constexpr int neighbourReach = 256;
// The records a sweep takes the rows of one by one, at least; past them and an
// eighth of the tree's rows, a pass over every row costs less.
constexpr int namedSweepLimit = 64;

} // namespace

void TBLDataSource::recordInserted(ITBLView* view, int32_t index)
{
    TBLDataSourcePrivate* d = d_ptr.get();
    if (d->dirty)
        return;
    TBLViewNode* node = d->viewNodes.nodeOfView(view);
    if (!node)
        return;
    const TBLView v(view);
    const TBLRecord record = v.record(index);
    TBLCustomRowNode* parent = parentRowOfInserted(node, record);
    const int position = parent && placesInsertedRow(node, parent) ? insertedRowPosition(v, index, node, parent) : -1;
    if (position < 0) {
        rememberCurrentRecord(record);
        d->dirty = true;
        return;
    }
    if (defersRowReports()) {
        TBLDataSourcePrivate::PendingInsert& run = d->pendingInsert;
        if (run.parent && (run.parent != parent || position < run.first || position > run.last + 1)) {
            // Another run: the first is told before the tree moves on.
            tellPendingRows();
            recordInserted(view, index);
            return;
        }
        if (rowOfRecordInNode(record, node)) {
            // A row of it still stands, its record deleted and back before the sweep.
            rememberCurrentRecord(record);
            d->dirty = true;
            return;
        }
        buildChildRows(createRecordRow(node, parent, record, position));
        run = run.parent ? TBLDataSourcePrivate::PendingInsert{parent, run.first, run.last + 1}
                         : TBLDataSourcePrivate::PendingInsert{parent, position, position};
        // As a rebuild would: the record inserted last is current afterwards.
        d->currentRecord = record;
        d->placeCurrentPending = true;
        return;
    }
    // A master's details (back with it on an undo) and header rows below it, as a rebuild hangs them.
    TBLCustomRowNode* row = createRecordRow(node, parent, record, position);
    buildChildRows(row);
    if (parent->isRoot()) {
        setCurrentRow(row);
        d->observers.onRowsInserted(parent, position);
        return;
    }
    // A row placed below its master (where a rebuild would put it) is made
    // current once the views have it: before, they have no index to move to.
    d->observers.onRowsInserted(parent, position);
    setCurrentRow(row);
}

bool TBLDataSource::placesInsertedRow(const TBLViewNode*, const TBLCustomRowNode*) const
{
    // A batch's rows are told to the views in runs, not row by row.
    return true;
}

// The row an inserted record hangs under, as a rebuild would hang it; null
// where only a rebuild can tell (a tree at the top, rows of its own below it,
// a view that is no table, a master not shown).
TBLCustomRowNode* TBLDataSource::parentRowOfInserted(const TBLViewNode* node, const TBLRecord& record) const
{
    const RowPlacement placement = rowPlacement(node);
    const TBLViewNode* master = node->parent();
    if (!master)
        return placement.tree ? nullptr : d_ptr->rootNode.get();
    if (!node->viewIsTable() || node->firstChild() || placement.top)
        return nullptr;
    if (placement.tree) {
        const TBLKeyIndex parents = node->keyIndex(node->parentKeyIndex());
        if (parents.isNull())
            return nullptr;
        const TBLRecordList children = parents.recordsWithKey(record.asVariantAt(node->primaryKeyField()));
        if (!children.isNull() && children.count() > 0)
            return nullptr;
        const int parentKey = node->parentKeyField();
        if (!record.isNullAt(parentKey)) {
            const TBLRecord up = parents.referencedRecord(QVariant(record.asIntegerAt(parentKey)));
            if (!up.isNull())
                return rowOfRecordInNode(up, node);
        }
    }
    const TBLTable masters = master->table();
    if (node->masterKeyName() != masters.tableSchema().keyFieldName() || record.isNullAt(node->foreignKeyField()))
        return nullptr;
    return rowOfRecordInNode(masters.recordByID(record.asIntegerAt(node->foreignKeyField())), master);
}

// Beside the nearest sibling in view order, which a rebuild keeps beside it;
// -1 when none is near.
int TBLDataSource::insertedRowPosition(const TBLView& view, int index, const TBLViewNode* node,
                                       const TBLCustomRowNode* parent) const
{
    if (!parent->hasChildren()) {
        if (parent->isRoot())
            return 0;
        // The first row below a master: a rebuild would put header or total rows
        // around it where the view node has them.
        TBLCustomRowNode probe(nullptr, nullptr);
        const_cast<TBLDataSource*>(this)->createHeaderRowNodes(const_cast<TBLViewNode*>(node), &probe);
        const_cast<TBLDataSource*>(this)->createTotalRowNodes(const_cast<TBLViewNode*>(node), &probe);
        return probe.hasChildren() ? -1 : 0;
    }
    // The sibling before first: the records after one of a batch are in the
    // view already, without rows yet. Either neighbour gives the same place, as
    // the siblings stand in view order.
    for (int i = index - 1; i >= 0 && i >= index - neighbourReach; --i) {
        const TBLCustomRowNode* row = rowOfRecordInNode(view.record(i), node);
        if (row && row->parent() == parent)
            return row->position() + 1;
    }
    const int count = view.recordCount();
    for (int i = index + 1; i < count && i <= index + neighbourReach; ++i) {
        const TBLCustomRowNode* row = rowOfRecordInNode(view.record(i), node);
        if (row && row->parent() == parent)
            return row->position();
    }
    return -1;
}

void TBLDataSource::recordDeleted(ITBLView* view, int32_t)
{
    recordGone(view, nullptr);
}

void TBLDataSource::recordLeftView(ITBLView* view, int32_t, ITBLRecord* record)
{
    recordGone(view, record);
}

void TBLDataSource::recordGone(ITBLView* view, ITBLRecord* record)
{
    TBLDataSourcePrivate* d = d_ptr.get();
    rememberCurrentRecord(TBLRecord());
    // The rows of deleted records are swept out: those of the records named,
    // or every row where a notice named none.
    const TBLViewNode* node = d->dirty ? nullptr : d->viewNodes.nodeOfView(view);
    if (node && sweepsDeletedRows(node)) {
        d->sweepPending = true;
        if (!record || d->goneRecords.size() >= qMax(namedSweepLimit, d->rowsByRecord.size() / 8)) {
            d->sweepWholeTree = true;
            d->goneRecords.clear();
        } else if (!d->sweepWholeTree) {
            d->goneRecords.append(TBLRecord(record));
        }
        if (!node->viewIsTable())
            ++d->unsweptNotices[node];
        if (!defersRowReports())
            tellPendingRows();
        return;
    }
    beginUpdate();
    d->dirty = true;
    endUpdate();
}

bool TBLDataSource::sweepsDeletedRows(const TBLViewNode* node) const
{
    // A record leaves a table only deleted; a flat top-level view shows each of
    // its records, so a notice without its row tells a record that left the view
    // otherwise. Rows hung by parent keys may hang elsewhere after a delete.
    if (rowPlacement(node).tree)
        return false;
    return node->viewIsTable() || !node->parent();
}

bool TBLDataSource::defersRowReports() const
{
    return d_ptr->updateCount > 0 || d_ptr->dataChangeHolds > 0;
}

void TBLDataSource::forgetPendingRows()
{
    TBLDataSourcePrivate* d = d_ptr.get();
    d->pendingInsert = {};
    d->sweepPending = false;
    d->goneRecords.clear();
    d->sweepWholeTree = false;
    d->unsweptNotices.clear();
    d->placeCurrentPending = false;
}

void TBLDataSource::tellPendingRows()
{
    TBLDataSourcePrivate* d = d_ptr.get();
    if (d->tellingRows || d->closing)
        return;
    if (d->dirty) {
        // The rebuild tells everything at once.
        forgetPendingRows();
        return;
    }
    bool place = false;
    {
        struct Telling {
            bool& on;
            ~Telling() { on = false; }
        } telling{d->tellingRows};
        d->tellingRows = true;
        const TBLDataSourcePrivate::PendingInsert run = std::exchange(d->pendingInsert, {});
        if (run.parent)
            d->observers.onRowRangeInserted(run.parent, run.first, run.last);
        if (std::exchange(d->sweepPending, false)) {
            // Taken first: a notice from inside the sweep belongs to the next one.
            const QVector<TBLRecord> gone = std::exchange(d->goneRecords, {});
            if (std::exchange(d->sweepWholeTree, false))
                sweepDeletedRows(d->rootNode.get());
            else
                sweepRowsOf(gone);
            d->survivorScan = {};
        }
        if (!defersRowReports()) {
            // A notice whose row was not swept: its record left the view otherwise.
            for (auto it = d->unsweptNotices.cbegin(); it != d->unsweptNotices.cend(); ++it)
                d->dirty = d->dirty || it.value() != 0;
            d->unsweptNotices.clear();
        }
        // Placed once, when the batch is over: between its runs the views need
        // not follow a current row that moves on.
        if (!defersRowReports())
            place = std::exchange(d->placeCurrentPending, false);
    }
    if (d->dirty) {
        if (d->updateCount == 0) {
            beginUpdate();
            endUpdate();
        }
        return;
    }
    if (place)
        placeCurrentAfterRebuild();
}

// Runs of rows of deleted records, from the end so that the positions before
// a run stay as told.
void TBLDataSource::sweepDeletedRows(TBLCustomRowNode* parent)
{
    for (int i = parent->childCount() - 1; i >= 0 && !d_ptr->dirty; --i) {
        TBLCustomRowNode* row = parent->child(i);
        if (!row->holdsDeletedRecord()) {
            if (row->hasChildren())
                sweepDeletedRows(row);
            continue;
        }
        const int last = i;
        while (i > 0 && parent->child(i - 1)->holdsDeletedRecord())
            --i;
        takeOutRows(parent, i, last);
    }
}

namespace {

// Positions from the top down to the row: in pre-order a row comes after
// every row whose path is a prefix of its own or sorts before it.
QVector<int> pathOf(const TBLCustomRowNode* row)
{
    QVector<int> path;
    for (; row && row->parent(); row = row->parent())
        path.prepend(row->position());
    return path;
}

bool underDeletedRow(const TBLCustomRowNode* row)
{
    for (const TBLCustomRowNode* up = row->parent(); up; up = up->parent())
        if (up->holdsDeletedRecord())
            return true;
    return false;
}

} // namespace

// The rows of the records the notices named, taken out as the whole sweep
// takes them: runs of siblings, from the last row in pre-order back.
void TBLDataSource::sweepRowsOf(const QVector<TBLRecord>& gone)
{
    TBLDataSourcePrivate* d = d_ptr.get();
    QVector<QPair<QVector<int>, TBLCustomRowNode*>> rows;
    const auto& byRecord = d->rowsByRecord.rows();
    for (const TBLRecord& record : gone) {
        for (auto it = byRecord.find(record.interfacePtr()); it != byRecord.end() && it.key() == record.interfacePtr();
             ++it) {
            TBLCustomRowNode* row = it.value();
            // A row below a deleted record's row goes with that one.
            if (row->holdsDeletedRecord() && !underDeletedRow(row))
                rows.append({pathOf(row), row});
        }
    }
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return b.first < a.first; });
    rows.erase(std::unique(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.second == b.second; }),
               rows.end());
    for (int i = 0; i < rows.size() && !d->dirty;) {
        TBLCustomRowNode* parent = rows.at(i).second->parent();
        const int last = rows.at(i).second->position();
        int first = last;
        while (++i < rows.size() && rows.at(i).second->parent() == parent && rows.at(i).second->position() == first - 1)
            --first;
        takeOutRows(parent, first, last);
    }
}

void TBLDataSource::takeOutRows(TBLCustomRowNode* parent, int first, int last)
{
    TBLDataSourcePrivate* d = d_ptr.get();
    // Header and total rows stand for the records around them: only a rebuild
    // knows whether they stay.
    for (const TBLCustomRowNode* sibling : parent->children()) {
        if (sibling->isHeaderRow() || sibling->isTotalRow()) {
            d->dirty = true;
            return;
        }
    }
    d->takenRows = parent->takeChildren(first, last);
    struct Free {
        QVector<TBLCustomRowNode*>& rows;
        ~Free()
        {
            for (TBLCustomRowNode* row : std::exchange(rows, {}))
                delete row;
        }
    } free{d->takenRows};
    for (TBLCustomRowNode* row : qAsConst(d->takenRows)) {
        const auto notices = d->unsweptNotices.find(row->viewNode());
        if (notices != d->unsweptNotices.end())
            --notices.value();
        forgetRows(row);
    }
    rowsTakenOut(d->takenRows);
    // As after a rebuild, the current row is placed again (the first row when none was).
    d->placeCurrentPending = true;
    d->observers.onRowRangeRemoved(parent, first, last);
}

void TBLDataSource::forgetRows(TBLCustomRowNode* row)
{
    TBLDataSourcePrivate* d = d_ptr.get();
    if (row == d->currentRow) {
        // currentRecord holds its surviving neighbour, found at the notice.
        d->currentRow = nullptr;
        d->placeCurrentPending = true;
    }
    const TBLRecord record = row->record();
    if (!record.isNull())
        d->rowsByRecord.remove(record.interfacePtr(), row);
    for (TBLCustomRowNode* child : row->children())
        forgetRows(child);
}

void TBLDataSource::rowsTakenOut(const QVector<TBLCustomRowNode*>&)
{
}

void TBLDataSource::recordMoved(ITBLView* view, int32_t from, int32_t to)
{
    TBLDataSourcePrivate* d = d_ptr.get();
    if (d->dirty || from == to)
        return;
    const TBLViewNode* node = d->viewNodes.nodeOfView(view);
    if (!node)
        return;
    tellPendingRows();
    if (d->dirty)
        return;
    const TBLView v(view);
    TBLCustomRowNode* moved = rowOfRecordInNode(v.record(to), node);
    if (!moved)
        return;
    const int neighbourIndex = from < to ? to - 1 : to + 1;
    const TBLCustomRowNode* neighbour = neighbourIndex >= 0 && neighbourIndex < v.recordCount()
        ? rowOfRecordInNode(v.record(neighbourIndex), node)
        : nullptr;
    if (!neighbour || neighbour->parent() != moved->parent()) {
        d->dirty = true;
        return;
    }
    TBLCustomRowNode* parent = moved->parent();
    const int oldPosition = moved->position();
    const int newPosition = neighbour->position();
    parent->moveChild(oldPosition, newPosition);
    d->observers.onRowsMoved(parent, oldPosition, newPosition);
}

void TBLDataSource::fieldUpdated(ITBLView*, ITBLField* field)
{
    TBLDataSourcePrivate* d = d_ptr.get();
    if (d->dirty || !field)
        return;
    // Most writes are to fields that place no row: told apart by position
    // before any wrapper is made.
    const int index = field->fieldIndex();
    if (index >= 0) {
        const QVector<TBLViewNode*>& nodes = d->viewNodes.nodes();
        const bool placesRows = std::any_of(nodes.cbegin(), nodes.cend(), [index](const TBLViewNode* node) {
            return index == node->foreignKeyField() || index == node->parentKeyField();
        });
        if (!placesRows)
            return;
    }
    const TBLFieldSchema schema = TBLField(field).fieldSchema();
    if (schema.isNull())
        return;
    const int position = schema.fieldIndex();
    if (position < 0)
        return;
    const TBLTableSchema tableSchema = schema.tableSchema();
    for (const TBLViewNode* node : d->viewNodes.nodes()) {
        if (position != node->foreignKeyField() && position != node->parentKeyField())
            continue;
        if (!tblSameObject(node->table().tableSchema(), tableSchema))
            continue;
        // A key that decides where rows hang.
        beginUpdate();
        d->dirty = true;
        endUpdate();
        return;
    }
}

void TBLDataSource::reset(ITBLView*)
{
    d_ptr->dirty = true;
}

void TBLDataSource::schemaChanged(ITBLView*)
{
}

namespace {

// Past this many cells changed under a hold, the release repaints every row.
constexpr int heldCellLimit = 256;

}

void TBLDataSource::notifyDataChanged(TBLCustomRowNode* parent, int position, int col)
{
    TBLDataSourcePrivate* d = d_ptr.get();
    if (d->dataChangeHolds > 0) {
        const TBLCustomRowNode* row =
            parent && position >= 0 && position < parent->childCount() ? parent->child(position) : nullptr;
        noteHeldDataChange(row ? row->record() : TBLRecord(), col);
        return;
    }
    tellPendingRows();
    d->observers.onDataChanged(parent, position, col);
}

void TBLDataSource::noteHeldDataChange(const TBLRecord& record, int col)
{
    TBLDataSourcePrivate* d = d_ptr.get();
    d->dataChangedWhileHeld = true;
    if (d->anyCellChangedWhileHeld)
        return;
    const QPair<TBLRecord, int> cell(record, col);
    if (!d->heldCells.isEmpty() && d->heldCells.constLast() == cell)
        return;
    if (record.isNull() || d->heldCells.size() >= heldCellLimit) {
        d->anyCellChangedWhileHeld = true;
        d->heldCells.clear();
        return;
    }
    d->heldCells.append(cell);
}

void TBLDataSource::holdDataChanges()
{
    ++d_ptr->dataChangeHolds;
}

bool TBLDataSource::holdsDataChanges() const
{
    return d_ptr->dataChangeHolds > 0;
}

void TBLDataSource::releaseDataChanges()
{
    TBLDataSourcePrivate* d = d_ptr.get();
    if (d->dataChangeHolds == 0 || --d->dataChangeHolds > 0)
        return;
    // The rows go first: the changed cells are looked up in the tree the views know.
    if (d->updateCount == 0 || d->dataChangedWhileHeld)
        tellPendingRows();
    if (!d->dataChangedWhileHeld)
        return;
    d->dataChangedWhileHeld = false;
    const QVector<QPair<TBLRecord, int>> cells = std::exchange(d->heldCells, {});
    if (std::exchange(d->anyCellChangedWhileHeld, false)) {
        d->observers.onAllDataChanged();
        return;
    }
    // The rows are looked up now: the tree may have been rebuilt meanwhile.
    for (const auto& cell : cells) {
        if (cell.first.isDeleted())
            continue;
        for (TBLCustomRowNode* row : rowsOfRecord(cell.first))
            d->observers.onDataChanged(row->parent(), row->position(), cell.second);
    }
}

void TBLDataSource::beginUpdate()
{
    ++d_ptr->updateCount;
}

void TBLDataSource::endUpdate()
{
    TBLDataSourcePrivate* d = d_ptr.get();
    --d->updateCount;
    if (d->closing || d->updateCount != 0)
        return;
    if (!d->dirty) {
        if (d->dataChangeHolds == 0)
            tellPendingRows();
        return;
    }
    d->dirty = false;
    forgetPendingRows();
    refresh();
    d->observers.onReset();
    placeCurrentAfterRebuild();
}

void TBLDataSource::placeCurrentAfterRebuild()
{
    TBLDataSourcePrivate* d = d_ptr.get();
    TBLCustomRowNode* root = d->rootNode.get();
    if (d->currentRecord.isNull() && root->hasChildren())
        d->currentRecord = root->child(0)->record();
    if (d->currentRecord.isNull()) {
        d->currentRow = nullptr;
        notifyCurrentChanged(nullptr, d->currentCol);
        return;
    }
    const QVector<TBLCustomRowNode*> rows = rowsOfRecord(d->currentRecord);
    if (!rows.isEmpty()) {
        setCurrentRow(rows.first());
    } else if (root->hasChildren()) {
        setCurrentRow(root->child(0));
    } else {
        d->currentRecord = TBLRecord();
        d->currentRow = nullptr;
        notifyCurrentChanged(nullptr, d->currentCol);
    }
}
