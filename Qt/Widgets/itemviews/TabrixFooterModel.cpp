/*
 * Splits one source model into two: a strip model for the last root rows and a body model for the
 * rows before them. The strip finds its source row by counting from the end of the source, while
 * body rows keep their source row numbers. Body indexes carry the source's internal pointer, and a
 * hash from that pointer to the source parent lets nested rows find their way back. Both models
 * listen to the source and announce its changes in their own terms, and each holds its own footer
 * count.
 */
#include "TabrixFooterModel.h"

namespace {
// Role under which the body model asks the source, with an invalid index, for its footer row
// count. An invalid QVariant in reply reads as 0.
const int kFooterRowCountRole = Qt::UserRole + 8;
} // namespace

// ---------------------------------------------------------------------------
// The strip's rows

TabrixFooterModel::TabrixFooterModel(QAbstractItemModel *sourceModel, QObject *parent)
    : TabrixProxyModel(sourceModel, parent)
{
    if (!sourceModel)
        return;
    connect(sourceModel, &QAbstractItemModel::modelReset, this, &TabrixFooterModel::onResetModel);
    connect(sourceModel, &QAbstractItemModel::dataChanged, this, &TabrixFooterModel::onDataChange);
}

TabrixFooterModel::~TabrixFooterModel() = default;

void TabrixFooterModel::setFooterRowCount(int count)
{
    // Stored as given, even if negative or larger than the source; shownRows() brings it into
    // range at each use.
    footerRows = count;
    reset();
}

void TabrixFooterModel::reset()
{
    beginResetModel();
    // Noted inside the reset, so that onDataChange() compares later counts with what the view has
    // just been told.
    announcedRows = shownRows();
    endResetModel();
}

int TabrixFooterModel::shownRows() const
{
    if (!sourceModel())
        return 0;
    // With 10 source rows and footerRows 2 this is 2; with 1 source row and footerRows 3 it is 1;
    // a negative footerRows gives 0.
    return qMax(0, qMin(footerRows, sourceModel()->rowCount()));
}

QModelIndex TabrixFooterModel::mapToSource(const QModelIndex &index) const
{
    if (!index.isValid() || !sourceModel())
        return QModelIndex();
    // Counts from the source's current end. With 10 source rows and 2 shown, strip row 1 becomes 1
    // + 10 - 2 = 9.
    return sourceModel()->index(index.row() + sourceModel()->rowCount() - shownRows(), index.column());
}

QModelIndex TabrixFooterModel::index(int row, int column, const QModelIndex &parent) const
{
    if (parent.isValid() || !sourceModel() || row < 0 || row >= shownRows() || column < 0 || column >= columnCount())
        return QModelIndex();
    const QModelIndex sourceIndex = sourceModel()->index(sourceModel()->rowCount() - shownRows() + row, column);
    // The source's internal pointer is carried along, but mapToSource() works from row and column
    // alone.
    return createIndex(row, column, sourceIndex.internalPointer());
}

QModelIndex TabrixFooterModel::parent(const QModelIndex &) const { return QModelIndex(); }
int TabrixFooterModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : shownRows(); }

int TabrixFooterModel::columnCount(const QModelIndex &parent) const
{
    return sourceModel() ? sourceModel()->columnCount(mapToSource(parent)) : 0;
}

bool TabrixFooterModel::hasChildren(const QModelIndex &) const { return false; }

void TabrixFooterModel::onDataChange(const QModelIndex &, const QModelIndex &, const QVector<int> &)
{
    // Totals follow any row: the strip's few rows repaint, and only a changed
    // row count resets its view.
    const int rows = shownRows();
    // A source that grows from no rows to 5 takes a one-row strip from 0 to 1 rows, which
    // dataChanged cannot express.
    if (rows != announcedRows) {
        reset();
        return;
    }
    // An empty strip has no valid corner indexes to announce. The empty role list tells views that
    // any role may have changed.
    const int columns = columnCount();
    if (rows > 0 && columns > 0)
        emit dataChanged(index(0, 0), index(rows - 1, columns - 1), QVector<int>());
}

void TabrixFooterModel::onResetModel()
{
    reset();
}

// ---------------------------------------------------------------------------
// The body rows

TabrixFooterBodyModel::TabrixFooterBodyModel(QAbstractItemModel *sourceModel, QObject *parent)
    : TabrixPassThroughModel(sourceModel, parent)
{
    if (!sourceModel)
        return;
    using M = QAbstractItemModel;
    using B = TabrixFooterBodyModel;
    connect(sourceModel, &M::rowsInserted, this, &B::onRowInserted);
    connect(sourceModel, &M::rowsRemoved, this, &B::onRowRemoved);
    connect(sourceModel, &M::rowsMoved, this, &B::onRowMoved);
    connect(sourceModel, &M::modelReset, this, &B::onResetModel);
    connect(sourceModel, &M::dataChanged, this, &B::onDataChange);
}

TabrixFooterBodyModel::~TabrixFooterBodyModel() = default;

void TabrixFooterBodyModel::setFooterRowCount(int count)
{
    beginResetModel();
    footerRows = count;
    // The noted parents are dropped with the old indexes; bodyIndex() notes them again as the view
    // asks for rows.
    sourceParents.clear();
    endResetModel();
}

// Makes a body index and notes its source parent under the internal pointer. The hash holds one
// parent per pointer, so source indexes that share a pointer must share a parent as well. The
// parent is brought to column 0 so that cells reached through different parent columns agree on
// one entry.
QModelIndex TabrixFooterBodyModel::bodyIndex(const QModelIndex &sourceIndex, const QModelIndex &sourceParent) const
{
    if (!sourceIndex.isValid())
        return QModelIndex();
    // Most calls name a parent already noted: a persistent index is made only for a new one.
    const QModelIndex parent = sourceParent.sibling(sourceParent.row(), 0);
    const auto it = sourceParents.find(sourceIndex.internalPointer());
    if (it == sourceParents.end())
        sourceParents.insert(sourceIndex.internalPointer(), parent);
    else if (*it != parent)
        *it = parent;
    return createIndex(sourceIndex.row(), sourceIndex.column(), sourceIndex.internalPointer());
}

// An unknown pointer gives an invalid index, which is read as the root.
QModelIndex TabrixFooterBodyModel::sourceParent(const QModelIndex &index) const
{
    // The stored index is read in place, without a copy of the persistent one.
    const auto it = sourceParents.constFind(index.internalPointer());
    return it == sourceParents.constEnd() ? QModelIndex() : QModelIndex(*it);
}

QModelIndex TabrixFooterBodyModel::mapToSource(const QModelIndex &index) const
{
    // An index of another model is refused, because its internal pointer means nothing to the
    // hash.
    if (!index.isValid() || !sourceModel() || index.model() != this)
        return QModelIndex();
    // Row and column pass unchanged, since the rows left out of the body lie at the end.
    return sourceModel()->index(index.row(), index.column(), sourceParent(index));
}

QModelIndex TabrixFooterBodyModel::mapFromSource(const QModelIndex &index) const
{
    if (!index.isValid() || !sourceModel())
        return QModelIndex();
    return bodyIndex(index, sourceModel()->parent(index));
}

QModelIndex TabrixFooterBodyModel::index(int row, int column, const QModelIndex &parent) const
{
    if (!sourceModel() || row < 0 || column < 0)
        return QModelIndex();
    // rowCount(parent), with the parent mapped once for both.
    const QModelIndex parentInSource = mapToSource(parent);
    const int count = sourceModel()->rowCount(parentInSource);
    // The footer rows are cut from the root level alone. With 10 rows and footerRows 1, row 9 is
    // refused under the root but allowed under a parent with 10 children.
    if (row >= (parent.isValid() ? count : qMax(0, count - footerRows)))
        return QModelIndex();
    return bodyIndex(sourceModel()->index(row, column, parentInSource), parentInSource);
}

QModelIndex TabrixFooterBodyModel::parent(const QModelIndex &child) const
{
    if (!child.isValid() || !sourceModel())
        return QModelIndex();
    // Mapping the parent also notes the grandparent, so a caller can climb level by level to the
    // root.
    return mapFromSource(sourceParent(child));
}

QModelIndex TabrixFooterBodyModel::sibling(int row, int column, const QModelIndex &index) const
{
    // Another row may have another internal pointer, so that case goes to the base class.
    if (row != index.row() || column < 0 || index.model() != this || !sourceModel())
        return TabrixPassThroughModel::sibling(row, column, index);
    // Another column of the same row keeps the row's internal pointer and its noted
    // parent: no source index is made for it.
    if (column == index.column())
        return index;
    if (column >= sourceModel()->columnCount(sourceParent(index)))
        return QModelIndex();
    return createIndex(row, column, index.internalPointer());
}

int TabrixFooterBodyModel::rowCount(const QModelIndex &parent) const
{
    if (!sourceModel())
        return 0;
    const int count = sourceModel()->rowCount(mapToSource(parent));
    if (parent.isValid())
        return count;
    // Never a negative count, however few rows the source holds.
    return qMax(0, count - footerRows);
}

int TabrixFooterBodyModel::columnCount(const QModelIndex &parent) const
{
    return sourceModel() ? sourceModel()->columnCount(mapToSource(parent)) : 0;
}

bool TabrixFooterBodyModel::hasChildren(const QModelIndex &parent) const
{
    // Goes through rowCount() rather than the source's hasChildren(), so a root holding nothing
    // but footer rows reports no children.
    return sourceModel() && rowCount(parent) > 0;
}

void TabrixFooterBodyModel::onRowInserted(const QModelIndex &parent, int first, int last)
{
    beginInsertRows(mapFromSource(parent), first, last);
    endInsertRows();
}

void TabrixFooterBodyModel::onRowRemoved(const QModelIndex &parent, int first, int last)
{
    beginRemoveRows(mapFromSource(parent), first, last);
    endRemoveRows();
}

void TabrixFooterBodyModel::onRowMoved(const QModelIndex &parent, int start, int end, const QModelIndex &destination,
                                       int row)
{
    beginMoveRows(mapFromSource(parent), start, end, mapFromSource(destination), row);
    endMoveRows();
}

void TabrixFooterBodyModel::onResetModel()
{
    beginResetModel();
    sourceParents.clear();
    // Read within the reset, so views that query the model afterwards get row counts based on the
    // new value.
    if (sourceModel())
        footerRows = sourceModel()->data(QModelIndex(), kFooterRowCountRole).toInt();
    endResetModel();
}

void TabrixFooterBodyModel::onDataChange(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                                         const QVector<int> &roles)
{
    // The footer rows are the strip's: a range of top-level rows reaching into
    // them ends at the last body row.
    QModelIndex last = bottomRight;
    // With 10 root rows and footerRows 1, a range over rows 3 to 9 is sent on as 3 to 8, and a
    // wider range that starts in row 9 is dropped. Nested ranges pass whole, since child levels
    // have no footer rows.
    if (topLeft != bottomRight && bottomRight.isValid() && !bottomRight.parent().isValid()) {
        const int rows = rowCount();
        if (topLeft.row() >= rows)
            return;
        // rows is at least 1 here, because a start row at or beyond it has already returned.
        if (bottomRight.row() >= rows)
            last = bottomRight.sibling(rows - 1, bottomRight.column());
    }
    const QModelIndex first = mapFromSource(topLeft);
    emit dataChanged(first, last == topLeft ? first : mapFromSource(last), roles);
}

