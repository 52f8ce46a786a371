#include "TabrixFooterModel.h"

#include <QMimeData>

namespace {
const int kFooterRowCountRole = Qt::UserRole + 8;
} // namespace

// ---------------------------------------------------------------------------
// The strip's rows

TabrixFooterModel::TabrixFooterModel(QAbstractItemModel *sourceModel, QObject *parent)
    : TabrixAbstractItemModel(parent), source(sourceModel)
{
    if (!source)
        return;
    connect(source, &QAbstractItemModel::modelReset, this, &TabrixFooterModel::onResetModel);
    connect(source, &QAbstractItemModel::dataChanged, this,
            qOverload<const QModelIndex &, const QModelIndex &, const QVector<int> &>(&TabrixFooterModel::onDataChange));
}

TabrixFooterModel::~TabrixFooterModel() = default;

void TabrixFooterModel::setFooterRowCount(int count)
{
    footerRows = count;
    reset();
}

void TabrixFooterModel::reset()
{
    beginResetModel();
    announcedRows = shownRows();
    endResetModel();
}

int TabrixFooterModel::shownRows() const
{
    if (!source)
        return 0;
    return qMax(0, qMin(footerRows, source->rowCount()));
}

QModelIndex TabrixFooterModel::mapToSource(const QModelIndex &index) const
{
    if (!index.isValid() || !source)
        return QModelIndex();
    return source->index(index.row() + source->rowCount() - shownRows(), index.column());
}

QModelIndex TabrixFooterModel::index(int row, int column, const QModelIndex &parent) const
{
    if (parent.isValid() || !source || row < 0 || row >= shownRows() || column < 0 || column >= columnCount())
        return QModelIndex();
    const QModelIndex sourceIndex = source->index(source->rowCount() - shownRows() + row, column);
    return createIndex(row, column, sourceIndex.internalPointer());
}

QModelIndex TabrixFooterModel::parent(const QModelIndex &) const { return QModelIndex(); }
int TabrixFooterModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : shownRows(); }

int TabrixFooterModel::columnCount(const QModelIndex &parent) const
{
    return source ? source->columnCount(mapToSource(parent)) : 0;
}

bool TabrixFooterModel::hasChildren(const QModelIndex &) const { return false; }

QVariant TabrixFooterModel::data(const QModelIndex &index, int role) const
{
    return source ? source->data(mapToSource(index), role) : QVariant();
}

bool TabrixFooterModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    return source && source->setData(mapToSource(index), value, role);
}

void TabrixFooterModel::onDataChange(const QModelIndex &, const QModelIndex &, const QVector<int> &)
{
    // Totals follow any row: the strip's few rows repaint, and only a changed
    // row count resets its view.
    const int rows = shownRows();
    if (rows != announcedRows) {
        reset();
        return;
    }
    const int columns = columnCount();
    if (rows > 0 && columns > 0)
        emit dataChanged(index(0, 0), index(rows - 1, columns - 1), QVector<int>());
}

void TabrixFooterModel::onDataChange(const QModelIndex &topLeft, const QModelIndex &bottomRight)
{
    onDataChange(topLeft, bottomRight, QVector<int>());
}

void TabrixFooterModel::onResetModel()
{
    reset();
}

// ---------------------------------------------------------------------------
// The body rows

TabrixFooterBodyModel::TabrixFooterBodyModel(QAbstractItemModel *sourceModel, QObject *parent)
    : TabrixAbstractItemModel(parent), source(sourceModel)
{
    if (!source)
        return;
    using M = QAbstractItemModel;
    using B = TabrixFooterBodyModel;
    connect(source, &M::rowsInserted, this, &B::onRowInserted);
    connect(source, &M::rowsRemoved, this, &B::onRowRemoved);
    connect(source, &M::rowsMoved, this, &B::onRowMoved);
    connect(source, &M::modelReset, this, &B::onResetModel);
    connect(source, &M::dataChanged, this,
            qOverload<const QModelIndex &, const QModelIndex &, const QVector<int> &>(&B::onDataChange));
}

TabrixFooterBodyModel::~TabrixFooterBodyModel() = default;

void TabrixFooterBodyModel::setFooterRowCount(int count)
{
    beginResetModel();
    footerRows = count;
    sourceParents.clear();
    endResetModel();
}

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

QModelIndex TabrixFooterBodyModel::sourceParent(const QModelIndex &index) const
{
    return sourceParents.value(index.internalPointer());
}

QModelIndex TabrixFooterBodyModel::mapToSource(const QModelIndex &index) const
{
    if (!index.isValid() || !source || index.model() != this)
        return QModelIndex();
    return source->index(index.row(), index.column(), sourceParent(index));
}

QModelIndex TabrixFooterBodyModel::mapFromSource(const QModelIndex &index) const
{
    if (!index.isValid() || !source)
        return QModelIndex();
    return bodyIndex(index, source->parent(index));
}

QModelIndex TabrixFooterBodyModel::index(int row, int column, const QModelIndex &parent) const
{
    if (!source || row < 0 || column < 0)
        return QModelIndex();
    // rowCount(parent), with the parent mapped once for both.
    const QModelIndex parentInSource = mapToSource(parent);
    const int count = source->rowCount(parentInSource);
    if (row >= (parent.isValid() ? count : qMax(0, count - footerRows)))
        return QModelIndex();
    return bodyIndex(source->index(row, column, parentInSource), parentInSource);
}

QModelIndex TabrixFooterBodyModel::parent(const QModelIndex &child) const
{
    if (!child.isValid() || !source)
        return QModelIndex();
    return mapFromSource(sourceParent(child));
}

int TabrixFooterBodyModel::rowCount(const QModelIndex &parent) const
{
    if (!source)
        return 0;
    const int count = source->rowCount(mapToSource(parent));
    if (parent.isValid())
        return count;
    // Never a negative count, however few rows the source holds.
    return qMax(0, count - footerRows);
}

int TabrixFooterBodyModel::columnCount(const QModelIndex &parent) const
{
    return source ? source->columnCount(mapToSource(parent)) : 0;
}

bool TabrixFooterBodyModel::hasChildren(const QModelIndex &parent) const
{
    return source && rowCount(parent) > 0;
}

QVariant TabrixFooterBodyModel::data(const QModelIndex &index, int role) const
{
    return source ? source->data(mapToSource(index), role) : QVariant();
}

bool TabrixFooterBodyModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    return source && source->setData(mapToSource(index), value, role);
}

QVariant TabrixFooterBodyModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    return source ? source->headerData(section, orientation, role) : QVariant();
}

bool TabrixFooterBodyModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role)
{
    return source && source->setHeaderData(section, orientation, value, role);
}

QStringList TabrixFooterBodyModel::mimeTypes() const { return source ? source->mimeTypes() : QStringList(); }

QMimeData *TabrixFooterBodyModel::mimeData(const QModelIndexList &indexes) const
{
    if (!source)
        return nullptr;
    QModelIndexList mapped;
    for (const QModelIndex &index : indexes)
        mapped.append(mapToSource(index));
    return source->mimeData(mapped);
}

bool TabrixFooterBodyModel::canDropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                                            const QModelIndex &parent) const
{
    return source && source->canDropMimeData(data, action, row, column, mapToSource(parent));
}

bool TabrixFooterBodyModel::dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                                         const QModelIndex &parent)
{
    return source && source->dropMimeData(data, action, row, column, mapToSource(parent));
}

Qt::ItemFlags TabrixFooterBodyModel::flags(const QModelIndex &index) const
{
    return source ? source->flags(mapToSource(index)) : Qt::NoItemFlags;
}

void TabrixFooterBodyModel::sort(int column, Qt::SortOrder order)
{
    if (source)
        source->sort(column, order);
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

void TabrixFooterBodyModel::onUpdate(QModelIndex &topLeft)
{
    topLeft = mapFromSource(topLeft);
}

void TabrixFooterBodyModel::onResetModel()
{
    beginResetModel();
    sourceParents.clear();
    if (source)
        footerRows = source->data(QModelIndex(), kFooterRowCountRole).toInt();
    endResetModel();
}

void TabrixFooterBodyModel::onDataChange(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                                         const QVector<int> &roles)
{
    emit dataChanged(mapFromSource(topLeft), mapFromSource(bottomRight), roles);
}

void TabrixFooterBodyModel::onDataChange(const QModelIndex &topLeft, const QModelIndex &bottomRight)
{
    onDataChange(topLeft, bottomRight, QVector<int>());
}
