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
    // them again for each of its rows.
    TBLDataSourcePrivate::SurvivorScan& scan = d->survivorScan;
    if (!d->dirty || scan.origin != d->currentRow)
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
    TBLCustomRowNode* row = createRecordRow(node, parent, record, position);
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

bool TBLDataSource::placesInsertedRow(const TBLViewNode*, const TBLCustomRowNode* parent) const
{
    // A batch of details under held reports is told to the views once, by a
    // rebuild: row by row, each row would cost the views a pass over all their rows.
    return parent->isRoot() || d_ptr->dataChangeHolds == 0;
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
    if (!parent->hasChildren())
        return parent->isRoot() ? 0 : -1;
    const int count = view.recordCount();
    for (int i = index + 1; i < count && i <= index + neighbourReach; ++i) {
        const TBLCustomRowNode* row = rowOfRecordInNode(view.record(i), node);
        if (row && row->parent() == parent)
            return row->position();
    }
    for (int i = index - 1; i >= 0 && i >= index - neighbourReach; --i) {
        const TBLCustomRowNode* row = rowOfRecordInNode(view.record(i), node);
        if (row && row->parent() == parent)
            return row->position() + 1;
    }
    return -1;
}

void TBLDataSource::recordDeleted(ITBLView*, int32_t)
{
    rememberCurrentRecord(TBLRecord());
    beginUpdate();
    d_ptr->dirty = true;
    endUpdate();
}

void TBLDataSource::recordMoved(ITBLView* view, int32_t from, int32_t to)
{
    TBLDataSourcePrivate* d = d_ptr.get();
    if (d->dirty || from == to)
        return;
    const TBLViewNode* node = d->viewNodes.nodeOfView(view);
    if (!node)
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
    if (d->dataChangeHolds == 0 || --d->dataChangeHolds > 0 || !d->dataChangedWhileHeld)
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
    if (d->closing || d->updateCount != 0 || !d->dirty)
        return;
    d->dirty = false;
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
