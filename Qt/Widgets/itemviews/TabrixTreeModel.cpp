/*
 * Presents a tree-shaped source model as flat rows, taking the order and nesting from the nodes of
 * the attached TabrixTreeDrawInfo. Reading goes from a flat row to its node's stored source index
 * and on to the source; mapping back looks the node up by source row and parent. The source's row
 * signals arrive after it has changed, so the insert and remove slots first work out the flat rows
 * affected, then change the nodes between the begin and end calls. Row changes that cannot be
 * placed that way end in a rebuild and a model reset.
 */
#include "TabrixTreeModel.h"

#include "TabrixTreeDrawInfo.h"

TabrixTreeModel::TabrixTreeModel(QAbstractItemModel *sourceModel, QObject *parent)
    : TabrixPassThroughModel(nullptr, parent)
{
    // The base is given no source, so this call is the one that sets it and makes the connections.
    setSourceModel(sourceModel);
}

TabrixTreeModel::~TabrixTreeModel() = default;

TabrixTreeDrawInfo *TabrixTreeModel::drawInfo() const { return info; }
void TabrixTreeModel::setDrawInfo(TabrixTreeDrawInfo *drawInfo) { info = drawInfo; }

void TabrixTreeModel::setSourceModel(QAbstractItemModel *model)
{
    replaceSource(model);
    if (!model)
        return;
    using M = QAbstractItemModel;
    using T = TabrixTreeModel;
    connect(model, &M::rowsInserted, this, &T::onRowInserted);
    connect(model, &M::rowsRemoved, this, &T::onRowRemoved);
    connect(model, &M::rowsMoved, this, &T::onRowMoved);
    connect(model, &M::modelReset, this, &T::onResetModel);
    // Stored source indexes are stale after a layout change just as after a reset.
    connect(model, &M::layoutChanged, this, &T::onResetModel);
    connect(model, &M::dataChanged, this, &T::onUpdate);
}

// info is a QPointer, so a layout that was deleted reads as no rows.
int TabrixTreeModel::nodeCount() const
{
    return info ? info->nodes.size() : 0;
}

// The parent is ignored, as all rows are flat. A row of -1, the result of a failed look-up, gives
// an invalid index, and mapFromSource counts on that.
QModelIndex TabrixTreeModel::index(int row, int column, const QModelIndex &) const
{
    if (row < 0 || column < 0 || row >= nodeCount())
        return QModelIndex();
    return createIndex(row, column, quintptr(0));
}

QModelIndex TabrixTreeModel::parent(const QModelIndex &) const
{
    return QModelIndex();
}

int TabrixTreeModel::rowCount(const QModelIndex &) const
{
    return nodeCount();
}

// Asks at the source's root only, so the columns of the top level hold for nested rows too.
int TabrixTreeModel::columnCount(const QModelIndex &) const
{
    return sourceModel() ? sourceModel()->columnCount(QModelIndex()) : 0;
}

QModelIndex TabrixTreeModel::sourceIndex(int row, int column) const
{
    // Past this check info is not null, since nodeCount() is 0 without a layout.
    if (!sourceModel() || row < 0 || column < 0 || row >= nodeCount())
        return QModelIndex();
    const TabrixTreeNode &node = info->nodes.at(row);
    // A node holds the index its source gave for column 0 under its parent's
    // index, made again whenever the rows change.
    if (column == 0 && node.sourceIndex.model() == sourceModel())
        return node.sourceIndex;
    // A top-level node, or any node while the tree column is the first, was made
    // under the very parent asked below: the other column is its sibling.
    if (node.sourceIndex.model() == sourceModel() && (node.parent < 0 || info->treeColumn() == 0))
        return node.sourceIndex.sibling(node.sourceIndex.row(), column);
    // Nested nodes come here while the tree column is not 0. Their stored index was made under the
    // parent's cell in the tree column, so its sibling need not be the cell that the source gives
    // under the parent's column 0.
    const QModelIndex parent = node.parent >= 0 ? info->nodes.at(node.parent).sourceIndex : QModelIndex();
    return sourceModel()->index(node.sourceIndex.row(), column, parent);
}

QModelIndex TabrixTreeModel::mapToSource(const QModelIndex &index) const
{
    if (index.row() < 0 || index.column() < 0 || !index.model())
        return QModelIndex();
    return sourceIndex(index.row(), index.column());
}

QModelIndex TabrixTreeModel::mapFromSource(const QModelIndex &sourceIndex) const
{
    if (!sourceIndex.isValid())
        return QModelIndex();
    // An index of column 0 is the one its model gives for its row under its
    // parent: the node is looked up by it without asking the model again.
    const bool own = info && sourceIndex.column() == 0 && sourceIndex.model() == info->model();
    const int row = !info ? -1
        : own ? info->findChild(sourceIndex.parent(), sourceIndex.row(), &sourceIndex)
              : info->findChild(sourceIndex.parent(), sourceIndex.row());
    return index(row, sourceIndex.column());
}

QVariant TabrixTreeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (!sourceModel())
        return QVariant();
    if (orientation == Qt::Horizontal)
        return sourceModel()->headerData(section, orientation, role);
    // The section is a flat row, which the source does not know: flat row 4 may be top-level
    // source row 1, and then header 1 is asked for. A source header section cannot tell which
    // parent a row belongs to, so nested rows take their text from the cell's data instead.
    const QModelIndex s = mapToSource(index(section, 0));
    switch (role) {
    case Qt::DisplayRole:
        if (s.parent().isValid())
            return sourceModel()->data(s, ChildRowHeaderRole);
        return sourceModel()->headerData(s.row(), orientation, role);
    case Qt::DecorationRole:
        return sourceModel()->data(s, RowHeaderDecorationRole);
    case Qt::FontRole:
        return sourceModel()->data(s, RowHeaderFontRole);
    case Qt::TextAlignmentRole:
        return sourceModel()->data(s, RowHeaderAlignmentRole);
    default:
        return sourceModel()->headerData(s.row(), orientation, role);
    }
}

int TabrixTreeModel::visualRowNo(QModelIndex parent, int row)
{
    return info ? info->findChild(parent, row) : -1;
}

// Counts direct children by stepping over whole subtrees. With parentRow 2, a child at 3 with 2
// descendants leads to 3 + 2 + 1 = 6, and a leaf there leads to 7; if node 7 is no deeper than the
// parent, the answer is 2. For -1 the level is -1 too, so top-level rows are counted. Callers must
// have checked info.
int TabrixTreeModel::childCount(int parentRow) const
{
    const int level = parentRow >= 0 ? info->nodes.at(parentRow).level : -1;
    int count = 0;
    for (int c = parentRow + 1; c < info->nodes.size() && int(info->nodes.at(c).level) > level;
         c += info->nodes.at(c).descendants() + 1)
        ++count;
    return count;
}

void TabrixTreeModel::rebuildAndReset()
{
    // rowCount() follows the nodes at once, so they may change only between these two calls.
    beginResetModel();
    if (info)
        info->rebuild();
    endResetModel();
}

void TabrixTreeModel::onResetModel()
{
    rebuildAndReset();
}

// A move is answered with a reset, on which Qt's views drop their selection and current index.
void TabrixTreeModel::onRowMoved(QModelIndex, int, int, QModelIndex, int)
{
    rebuildAndReset();
}

// Adds each row and then, recursively, its children. parentRow stays valid during the loop because
// new nodes stand after their parent. The node keeps the column 0 index, while children are asked
// for under the tree column.
void TabrixTreeModel::insertRows(int parentRow, const QModelIndex &parent, int first, int last)
{
    const int treeColumn = info->treeColumn();
    for (int r = first; r <= last; ++r) {
        const QModelIndex child = sourceModel()->index(r, 0, parent);
        const int c = info->insertNode(parentRow, child);
        const QModelIndex asked = sourceModel()->index(r, treeColumn, parent);
        const int rows = sourceModel()->rowCount(asked);
        if (rows > 0)
            insertRows(c, asked, 0, rows - 1);
    }
}

void TabrixTreeModel::onRowInserted(QModelIndex parent, int first, int last)
{
    if (!info || !sourceModel() || info->model() != sourceModel())
        return;
    const int p = info->findNode(parent);
    // A notification the nodes cannot place would leave them out of step: start over.
    if (p < -1 || first < 0 || last < first || first > childCount(p)) {
        rebuildAndReset();
        return;
    }
    // beginInsertRows needs the full range before a node is added. Two source rows, one with 3
    // descendants and one with none, make 4 + 1 = 5 flat rows; starting at 7 they fill 7 to 11.
    int total = 0;
    for (int r = first; r <= last; ++r)
        total += info->subtreeSize(sourceModel()->index(r, 0, parent));
    const int start = info->childPosition(p, first);
    beginInsertRows(rootIndex, start, start + total - 1);
    // A run of rows goes in at once: one by one, each would move every node after it.
    if (last > first)
        info->insertNodes(p, parent, first, last);
    else
        insertRows(p, parent, first, last);
    endInsertRows();
    // Done after endInsertRows, as a header view adds its sections for the new rows only on the
    // signal sent there.
    for (int row = start; row < start + total; ++row)
        info->hideIfUnderCollapsed(row);
}

void TabrixTreeModel::onRowRemoved(QModelIndex parent, int first, int last)
{
    if (!info || !sourceModel() || info->model() != sourceModel())
        return;
    const int p = info->findNode(parent);
    const int count = info->nodes.size();
    const int c = p < -1 ? -1 : visualRowNo(parent, first);
    const int d = p < -1 ? -1 : visualRowNo(parent, last);
    if (c < 0 || d < c || d >= count || last - first + 1 > childCount(p)) {
        rebuildAndReset();
        return;
    }
    // The last removed row takes its subtree along: with c = 3, d = 6 and 2 descendants under d,
    // rows 3 to 8 go.
    const int k = info->nodes.at(d).descendants();
    beginRemoveRows(rootIndex, c, d + k);
    if (last > first) {
        info->removeNodes(p, first, last);
    } else {
        // Here first equals last, so c and d are the same row and the loop visits one node.
        for (int i = d; i >= c; --i) {
            if (info->nodes.at(i).parent == p)
                info->removeNode(i);
        }
    }
    endRemoveRows();
}

void TabrixTreeModel::onUpdate(QModelIndex topLeft, QModelIndex bottomRight, QVector<int> roles)
{
    const int count = nodeCount();
    if (count == 0)
        return;
    const int a = visualRowNo(topLeft.parent(), topLeft.row());
    // Most reports name cells of one row: its node is looked up once.
    const bool oneRow = bottomRight.row() == topLeft.row() && bottomRight.internalId() == topLeft.internalId()
        && bottomRight.model() == topLeft.model();
    const int b = oneRow ? a : visualRowNo(bottomRight.parent(), bottomRight.row());
    if (a < 0 || b < 0 || a >= count || b >= count) {
        // A change the nodes cannot place still repaints everything.
        emit dataChanged(index(0, 0), index(count - 1, qMax(0, columnCount() - 1)), roles);
        return;
    }
    // The range runs over flat rows, so it also covers nested rows standing between the two
    // reported ones.
    emit dataChanged(index(qMin(a, b), topLeft.column()), index(qMax(a, b), bottomRight.column()), roles);
}

