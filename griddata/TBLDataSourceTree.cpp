// Building the row tree of a data source from its view nodes.

#include "TBLDataSource.h"
#include "TBLDataSource_p.h"

#include "TBLKeyIndex.h"
#include "TBLTable.h"
#include "tblengine/TBLCodes.h"

#include <functional>

namespace {

// The extra rows that frame a node's record rows under one parent; TotalOnly is for a top level
// whose view is empty.
enum class ExtraRows { HeaderAndTotal, TotalOnly, None };

// Records of a list for which keep() holds, in order.
template <class Keep>
QVector<TBLRecord> recordsOf(const TBLRecordList& list, Keep keep)
{
    QVector<TBLRecord> records;
    const int count = list.isNull() ? 0 : list.count();
    records.reserve(count);
    for (int i = 0; i < count; ++i) {
        TBLRecord record = list.record(i);
        if (keep(record))
            records.append(std::move(record));
    }
    return records;
}

QVector<TBLRecord> allRecords(const TBLRecordList& list)
{
    return recordsOf(list, [](const TBLRecord&) { return true; });
}

// True for a record of a filtered tree view whose parent is null or not in the
// view: it stands at the top of its level.
std::function<bool(const TBLRecord&)> parentOutsideView(TBLViewNode* node)
{
    // Say the view holds 5 with parent 2 and 7 with parent 5, and 2 is filtered out: 5 stands at
    // the top, 7 under 5. The predicate keeps a bare pointer to the hash, so it must not outlive
    // the build that frees the hashes.
    const int parentKey = node->parentKeyField();
    TBLViewNodeRecordHash* primary = node->primaryKeyHash();
    return [parentKey, primary](const TBLRecord& r) {
        const QVariant key = r.asVariantAt(parentKey);
        if (!key.isValid())
            return true;
        const TBLRecordList found = primary->lookup(key);
        return found.isNull() || found.count() == 0;
    };
}

} // namespace

// Drops all rows and builds the tree anew. The recursion runs from buildRows through buildNodeRows
// to createRecordRow, and from each new row back to buildRows for its detail views and on to
// buildTreeChildren for records of the same view.
void TBLDataSource::buildTree()
{
    TBLDataSourcePrivate* d = d_ptr.get();
    // Read before the clear, as the likely size of the new tree: the index then need not grow step
    // by step.
    const int rows = d->rowsByRecord.size();
    d->rowsByRecord.clear();
    d->rowsByRecord.reserve(rows);
    d->rootNode->clearChildren();
    d->currentRow = nullptr;
    d->survivorScan = {};
    forgetPendingRows();
    // A destructor, so the hashes go on every way out, also when a row handler throws.
    struct FreeHashes {
        TBLViewNodeList& nodes;
        ~FreeHashes()
        {
            for (TBLViewNode* node : nodes.nodes())
                node->freeHashes();
        }
    } freeHashes{d->viewNodes};
    if (TBLViewNode* first = d->viewNodes.firstTopNode())
        buildRows(first, d->rootNode.get());
}

void TBLDataSource::buildRows(TBLViewNode* first, TBLCustomRowNode* parent)
{
    for (TBLViewNode* node = first; node; node = node->nextSibling())
        buildNodeRows(node, parent);
}

namespace {

bool isSingleRecord(const TBLTable& table)
{
    return table.tableKind() == tbl::TableSingleRecord;
}

// Parent keys hang rows from each other only while the model runs.
bool runs(const TBLTable& table)
{
    return table.stateCode() == tbl::ModeRun;
}

} // namespace

TBLDataSource::RowPlacement TBLDataSource::rowPlacement(const TBLViewNode* node)
{
    const TBLViewNode* master = node->parent();
    // The first flag says that no master key chooses the records, as there is no master or it is a
    // single-record table. The second says that parent keys nest the records.
    return {!master || isSingleRecord(master->table()), node->parentKeyField() != -1 && runs(node->table())};
}

// Builds the rows of one view node under one parent: it chooses the records and the extra rows,
// then makes header, record rows and total in that order. For a tree it chooses only the records
// that start a level; buildTreeChildren fetches those below them.
void TBLDataSource::buildNodeRows(TBLViewNode* node, TBLCustomRowNode* parent)
{
    const RowPlacement placement = rowPlacement(node);
    const bool tree = placement.tree;
    const bool top = parent->isRoot() || placement.top;
    const TBLView& view = node->view();
    const TBLRecordList viewList(view);
    QVector<TBLRecord> records;
    ExtraRows extra = ExtraRows::None;
    bool treeChildren = tree;

    if (top) {
        extra = view.recordCount() > 0 ? ExtraRows::HeaderAndTotal : ExtraRows::TotalOnly;
        if (!tree) {
            records = allRecords(viewList);
        } else if (isSingleRecord(node->table())) {
            // A single-record table: its first record alone, without tree children.
            if (view.recordCount() > 0)
                records.append(view.record(0));
            treeChildren = false;
        } else if (node->viewIsTable() && node->parentKeyIndex() >= 0) {
            // The entries under the null key are the records without a parent. The index knows
            // nothing of a filter, so it serves only a view that is the whole table.
            records = allRecords(node->keyIndex(node->parentKeyIndex()).recordsWithKey(QVariant()));
        } else {
            records = recordsOf(viewList, parentOutsideView(node));
        }
    } else {
        const TBLRecord master = parent->record();
        const QVariant masterKey = master.isNull() ? QVariant() : master.asVariantAt(node->masterKeyField());
        if (node->viewIsTable()) {
            const TBLKeyIndex foreignIndex = node->keyIndex(node->foreignKeyIndex());
            const TBLRecordList list = foreignIndex.isNull() ? TBLRecordList() : foreignIndex.recordsWithKey(masterKey);
            if (!tree) {
                // A list that is there but empty still gets header and total.
                if (!list.isNull()) {
                    records = allRecords(list);
                    extra = ExtraRows::HeaderAndTotal;
                }
            } else {
                const int parentKey = node->parentKeyField();
                const TBLKeyIndex parentIndex = node->keyIndex(node->parentKeyIndex());
                // Without a parent index every record of the list starts the level, and
                // buildTreeChildren, which asks the same index, hangs nothing below it.
                records = recordsOf(list, [&](const TBLRecord& r) {
                    if (r.isNullAt(parentKey))
                        return true;
                    // Parent keys are integers here.
                    return parentIndex.isNull() || parentIndex.referencedRecord(QVariant(r.asIntegerAt(parentKey))).isNull();
                });
            }
        } else {
            TBLViewNodeRecordHash* foreign = node->foreignKeyHash();
            const TBLRecordList list = foreign ? foreign->lookup(masterKey) : TBLRecordList();
            if (!tree) {
                records = allRecords(list);
            } else {
                records = recordsOf(list, parentOutsideView(node));
            }
        }
        // A whole table without tree has made its choice above. The others get extra rows only
        // when this parent has records: a view of 10 with none for this master adds no header or
        // total.
        if (!(node->viewIsTable() && !tree))
            extra = view.recordCount() > 0 && !records.isEmpty() ? ExtraRows::HeaderAndTotal : ExtraRows::None;
    }

    if (extra == ExtraRows::HeaderAndTotal)
        createHeaderRowNodes(node, parent);
    TBLViewNode* firstChild = node->firstChild();
    for (const TBLRecord& record : qAsConst(records)) {
        TBLCustomRowNode* row = createRecordRow(node, parent, record, -1);
        if (firstChild)
            buildRows(firstChild, row);
        if (treeChildren)
            buildTreeChildren(node, row);
    }
    if (extra != ExtraRows::None)
        createTotalRowNodes(node, parent);
}

// Adds the detail rows below a single row, outside a full build; tree children of the row's own
// view are not made here.
void TBLDataSource::buildChildRows(TBLCustomRowNode* row)
{
    TBLViewNode* first = row->viewNode()->firstChild();
    if (!first)
        return;
    buildRows(first, row);
    // The hashes of filtered views go as after a build: the next change would
    // find its rows through a stale one.
    for (TBLViewNode* node : d_ptr->viewNodes.nodes())
        node->freeHashes();
}

// Hangs the records whose parent key equals this row's primary key below it, then does the same
// for each. With 2 under 1 and 3 under 2, the call for 1 leads to calls for 2 and 3 and ends
// there. Only the parent key is asked, so a child follows its parent whatever its own master key.
void TBLDataSource::buildTreeChildren(TBLViewNode* node, TBLCustomRowNode* parent)
{
    const TBLRecord record = parent->record();
    const QVariant key = record.isNull() ? QVariant() : record.asVariantAt(node->primaryKeyField());
    // A look-up with a null key would ask for the records without a parent, which belong at the
    // top and not below this row.
    if (!key.isValid())
        return;
    TBLRecordList list;
    if (node->viewIsTable()) {
        const TBLKeyIndex index = node->keyIndex(node->parentKeyIndex());
        if (!index.isNull())
            list = index.recordsWithKey(key);
    } else if (TBLViewNodeRecordHash* hash = node->parentKeyHash()) {
        list = hash->lookup(key);
    }
    TBLViewNode* firstChild = node->firstChild();
    for (const TBLRecord& child : allRecords(list)) {
        TBLCustomRowNode* row = createRecordRow(node, parent, child, -1);
        if (firstChild)
            buildRows(firstChild, row);
        buildTreeChildren(node, row);
    }
}

TBLCustomRowNode* TBLDataSource::createRecordRow(TBLViewNode* viewNode, TBLCustomRowNode* parent,
                                                 const TBLRecord& record, int position)
{
    TBLDataSourcePrivate* d = d_ptr.get();
    auto* row = new TBLRowNode(parent, viewNode, record);
    parent->insertChild(position, row);
    if (d->building && !rowCreatedEvents.empty()) {
        // Handlers find the row under its parent but not yet in rowsByRecord. The value left in
        // expanded is written back once they are done.
        bool expanded = row->expanded();
        fireHandlers(rowCreatedEvents, [&](TBLRowCreatedEvent* h, bool& handled) { h->rowCreated(row, expanded, handled); });
        row->setExpanded(expanded);
    }
    // A record shown several times has one entry per row, and lastRow answers with the one made
    // last.
    d->rowsByRecord.insert(record.interfacePtr(), row);
    return row;
}
