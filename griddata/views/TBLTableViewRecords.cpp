#include "TBLTableView.h"
#include "TBLTableView_p.h"

#include <QScopeGuard>
#include <QSet>

#include "TBLDataSourceModel.h"
#include "TBLDataSource.h"
#include "TBLEngineRoot.h"
#include "TBLEngineUtils.h"
#include "TBLRowNode.h"
#include "TabrixFooterModel.h"
#include "TabrixTreeDrawInfo.h"
#include "TabrixTreeModel.h"

// --- records ---

TBLRecordList TBLTableView::selectedRecords() const
{
    TBLRecordList list = tbl::getEngine().createRecordList();
    for (const TBLRecord& record : selectedRecordList())
        list.add(record);
    return list;
}

QList<TBLRecord> TBLTableView::selectedRecordList() const
{
    TBLDataSource* source = dataSource();
    const QItemSelectionModel* selection = selectionModel();
    if (!source || !source->isActive() || !selection)
        return {};
    auto& cache = d_func()->selected;
    // A reset of the selection model tells nobody: an empty selection is
    // never taken for the one before it.
    if (!selection->hasSelection()) {
        cache.forget();
        return {};
    }
    const bool watched = cache.selection == selection && cache.model == model() && cache.data == dataSourceModel();
    // The records selectRecord() read ahead stand for the first read only over
    // the chain they were read through: a proxy's source or the tree mode may
    // change unannounced.
    if (cache.valid && watched && (!cache.readAhead || overKnownChain())) {
        cache.readAhead = false;
        return cache.records;
    }
    cache.readAhead = false;
    if (!watched)
        watchSelection();
    if (cache.ownNode && overKnownChain())
        takeOwnRowRecords(dataSourceModel()->indexOfNode(cache.ownNode, 0));
    else
        cache.records = collectSelectedRecords();
    cache.valid = true;
    return cache.records;
}

void TBLTableView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    d_func()->selected.forget();
    TabrixFooterTableView::selectionChanged(selected, deselected);
}

void TBLTableView::watchSelection() const
{
    auto& cache = d_func()->selected;
    if (cache.selection == selectionModel() && cache.model == model() && cache.data == dataSourceModel())
        return;
    for (const QMetaObject::Connection& c : qAsConst(cache.connections))
        disconnect(c);
    cache.connections.clear();
    cache.selection = selectionModel();
    cache.model = model();
    cache.data = dataSourceModel();
    cache.forget();
    auto moved = [&cache] { cache.rowsChanged(); };
    using M = QAbstractItemModel;
    // A change of the selection is heard by selectionChanged(), the view's own slot.
    // The data source model too: a layout change of its own need not pass the proxies.
    QVector<const QAbstractItemModel*> models{model()};
    if (cache.data && cache.data != model())
        models << cache.data;
    for (const QAbstractItemModel* m : qAsConst(models))
        cache.connections << connect(m, &M::rowsInserted, this, moved) << connect(m, &M::rowsRemoved, this, moved)
                          << connect(m, &M::rowsMoved, this, moved) << connect(m, &M::modelReset, this, moved)
                          << connect(m, &M::layoutChanged, this, moved)
                          << connect(m, &M::columnsInserted, this, moved)
                          << connect(m, &M::columnsRemoved, this, moved)
                          << connect(m, &M::columnsMoved, this, moved);
}

// The view model whose cells take their flags from the data source under the
// index they map to, or null when the proxy chain is not the known one.
const QAbstractItemModel* TBLTableView::flagsFromDataModel() const
{
    const auto* tree = qobject_cast<const TabrixTreeModel*>(model());
    const TBLDataSourceModel* data = dataSourceModel();
    // The tree and footer-body proxies pass flags straight through to their
    // source under the mapped index: over that known chain a cell's flags are
    // read from the data source under the index it is mapped to anyway.
    const auto* body = tree ? qobject_cast<const TabrixFooterBodyModel*>(tree->sourceModel())
                            : qobject_cast<const TabrixFooterBodyModel*>(model());
    const bool bodyOverData = body && body->sourceModel() == data;
    if (data && model() == data)
        return data;
    if (bodyOverData && model() == body)
        return body;
    if (bodyOverData && tree && isTreeMode() && model() == tree)
        return tree;
    return nullptr;
}

QList<TBLRecord> TBLTableView::collectSelectedRecords() const
{
    QList<TBLRecord> records;
    QSet<int> rows;
    const auto* tree = qobject_cast<const TabrixTreeModel*>(model());
    const TBLDataSourceModel* data = dataSourceModel();
    const QAbstractItemModel* direct = flagsFromDataModel();
    // A row counts once, by its first selectable cell: the ranges are walked
    // row by row instead of listing every selected cell of every column.
    const QItemSelection selection = selectionModel()->selection();
    // Rows of one range are distinct: only several ranges need the set.
    const bool severalRanges = selection.size() > 1;
    for (const QItemSelectionRange& range : selection) {
        const QAbstractItemModel* m = range.model();
        if (!range.isValid() || !m)
            continue;
        for (int r = range.top(); r <= range.bottom(); ++r) {
            if (severalRanges && rows.contains(r))
                continue;
            for (int c = range.left(); c <= range.right(); ++c) {
                const QModelIndex s = m->index(r, c, range.parent());
                QModelIndex d = isTreeMode() && tree ? tree->sourceIndex(r, c) : s;
                if (const auto* other = qobject_cast<const TabrixFooterBodyModel*>(d.model()))
                    d = other->mapToSource(d);
                const Qt::ItemFlags flags = m == direct ? data->flags(d) : m->flags(s);
                if (!(flags & Qt::ItemIsSelectable) || !(flags & Qt::ItemIsEnabled))
                    continue;
                if (severalRanges)
                    rows.insert(r);
                const TBLCustomRowNode* node = data->nodeOfIndex(d);
                if (node && node->kind() == 0 && !node->record().isNull())
                    records << node->record();
                break;
            }
        }
    }
    return records;
}

// Whether every cell of the view maps to the data source's index of its row's
// node and column, its flags read there: the known proxy chain, told by the
// proxies' own classes (a subclass may map otherwise).
bool TBLTableView::overKnownChain() const
{
    const QAbstractItemModel* shown = model();
    const TBLDataSourceModel* data = dataSourceModel();
    if (!data || !shown)
        return false;
    if (shown == data)
        return true;
    const QAbstractItemModel* below = shown;
    if (shown->metaObject() == &TabrixTreeModel::staticMetaObject) {
        if (!isTreeMode())
            return false;
        below = static_cast<const TabrixTreeModel*>(shown)->sourceModel();
    }
    return below && below->metaObject() == &TabrixFooterBodyModel::staticMetaObject
        && static_cast<const TabrixFooterBodyModel*>(below)->sourceModel() == data;
}

// What collectSelectedRecords() gives for the one whole row selectRecord()
// selected: over the known proxy chain its cells map to the node's own indexes,
// the first of them given. The list is filled in place: a copy given out
// before is mostly gone by now.
void TBLTableView::takeOwnRowRecords(const QModelIndex& first) const
{
    auto& cache = d_func()->selected;
    const TBLDataSourceModel* data = dataSourceModel();
    const int columns = model()->columnCount(QModelIndex());
    for (int c = 0; c < columns; ++c) {
        const QModelIndex d = c == 0 ? first : data->indexOfNode(cache.ownNode, c);
        const Qt::ItemFlags flags = data->flags(d);
        if (!(flags & Qt::ItemIsSelectable) || !(flags & Qt::ItemIsEnabled))
            continue;
        keepOwnRecord(data->nodeOfIndex(d));
        return;
    }
    cache.records.clear();
}

void TBLTableView::keepOwnRecord(const TBLCustomRowNode* node) const
{
    auto& cache = d_func()->selected;
    TBLRecord record = node && node->kind() == 0 ? node->record() : TBLRecord();
    if (record.isNull())
        cache.records.clear();
    else if (cache.records.size() == 1)
        cache.records[0] = std::move(record);
    else
        cache.records = {std::move(record)};
}

void TBLTableView::selectRecord(const TBLRecord& record)
{
    TBLDataSource* source = dataSource();
    TBLCustomRowNode* node = source ? source->rowOfRecord(record) : nullptr;
    const bool known = node && overKnownChain();
    QModelIndex first;
    const QModelIndex index = node ? firstCellOfNode(node, known, &first) : QModelIndex();
    if (!index.isValid())
        return;
    TBLTableViewPrivate* d = d_func();
    auto& cache = d->selected;
    const QAbstractItemModel* shown = model();
    const QItemSelectionModel* selection = selectionModel();
    const bool watched = selection && shown;
    if (watched && (cache.selection != selection || cache.model != shown || cache.data != d->dataSourceModel))
        watchSelection();
    const quint64 before = cache.structureChanges;
    const TBLTableViewPrivate::PlacedRow outer = d->placing;
    const auto restore = qScopeGuard([d, outer] { d->placing = outer; });
    const bool top = index.model() == shown && !index.parent().isValid();
    if (watched && known && top)
        d->placing = {node, index.row(), before, shown, d->dataSourceModel};
    const bool whole = selectOnlyRow(index.row());
    // A top row, selected whole, and nothing changed the rows meanwhile.
    if (!watched || !whole || !top || cache.structureChanges != before || cache.selection != selectionModel()
        || cache.model != shown || model() != shown || rootIndex().isValid())
        return;
    cache.ownNode = node;
    // Its records are read ahead where its first cell's flags take it alone:
    // the input rows ask for them right after.
    const TBLDataSourceModel* data = d->dataSourceModel;
    if (!known || cache.valid || cache.data != data)
        return;
    const Qt::ItemFlags flags = data->flags(first);
    if (!(flags & Qt::ItemIsSelectable) || !(flags & Qt::ItemIsEnabled))
        return;
    keepOwnRecord(data->nodeOfIndex(first));
    cache.valid = true;
    cache.readAhead = true;
}

// viewIndex() of the node's first cell. In tree mode over the known chain the
// tree places the row by the keys the footer body's index of it carries (the
// data source model's row and internal id, the parent's alike), unmapped.
QModelIndex TBLTableView::firstCellOfNode(TBLCustomRowNode* node, bool knownChain, QModelIndex* dataCell) const
{
    const TBLDataSourceModel* data = dataSourceModel();
    const QModelIndex first = data->indexOfNode(node, 0);
    *dataCell = first;
    const QAbstractItemModel* shown = model();
    const auto* tree = knownChain && isTreeMode() && !isGroupMode()
            && shown->metaObject() == &TabrixTreeModel::staticMetaObject
        ? static_cast<const TabrixTreeModel*>(shown) : nullptr;
    const TabrixTreeDrawInfo* info = tree ? tree->drawInfo() : nullptr;
    if (!info || info->model() != tree->sourceModel() || tree->sourceModel() != dataModel())
        return viewIndex(first);
    const QModelIndex parent = data->parent(first);
    return tree->index(info->findChild(parent.isValid() ? parent.row() : -1, parent.internalId(), first.row(),
                                       first.internalId()),
                       0);
}

TBLCustomRowNode* TBLTableView::recordAt(int row) const
{
    const TBLDataSourceModel* m = dataSourceModel();
    return m ? m->nodeOfIndex(sourceDataIndex(model()->index(row, 0))) : nullptr;
}

QModelIndex TBLTableView::indexOfRecord(const TBLRecord& record, int column) const
{
    TBLDataSource* source = dataSource();
    TBLCustomRowNode* node = source ? source->rowOfRecord(record) : nullptr;
    if (!node)
        return QModelIndex();
    return viewIndex(dataSourceModel()->indexOfNode(node, column));
}

QVariant TBLTableView::recordData(const TBLRecord& record, int column, int role) const
{
    // The model, asked once, gives both the source and the read.
    const TBLDataSourceModel* model = d_func()->dataSourceModel;
    TBLDataSource* source = model ? model->dataSource() : nullptr;
    TBLCustomRowNode* node = source ? source->rowOfRecord(record) : nullptr;
    return node ? model->nodeData(node, column, role) : QVariant();
}
