/*
 * Passes item model calls on to a source model. Calls about items first turn their indexes into
 * the source's own through mapToSource, which concrete proxies supply, while header, MIME type and
 * sort calls go over unchanged. The source sits in a QPointer that becomes null when the model is
 * destroyed, so the forwarding methods check it and fall back to an empty value, no flags or
 * false.
 */
#include "TabrixProxyModel.h"

#include <QMimeData>
#include <QStringList>

TabrixProxyModel::TabrixProxyModel(QAbstractItemModel *sourceModel, QObject *parent)
    : TabrixAbstractItemModel(parent), source(sourceModel)
{
}

TabrixProxyModel::~TabrixProxyModel() = default;

// Cuts the connections from the old source to this proxy while the pointer still names it. No
// model reset is signalled here, and the new model may be null.
void TabrixProxyModel::replaceSource(QAbstractItemModel *model)
{
    if (source)
        disconnect(source, nullptr, this, nullptr);
    source = model;
}

QVariant TabrixProxyModel::data(const QModelIndex &index, int role) const
{
    return source ? source->data(mapToSource(index), role) : QVariant();
}

bool TabrixProxyModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    return source && source->setData(mapToSource(index), value, role);
}

QMap<int, QVariant> TabrixPassThroughModel::itemData(const QModelIndex &index) const
{
    const auto source = sourceModel();
    return source ? source->itemData(mapToSource(index)) : QMap<int, QVariant>();
}

bool TabrixPassThroughModel::setItemData(const QModelIndex &index, const QMap<int, QVariant> &roles)
{
    const auto source = sourceModel();
    return source && source->setItemData(mapToSource(index), roles);
}

Qt::ItemFlags TabrixPassThroughModel::flags(const QModelIndex &index) const
{
    const auto source = sourceModel();
    return source ? source->flags(mapToSource(index)) : Qt::NoItemFlags;
}

QVariant TabrixPassThroughModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The section number is not mapped, so this suits proxies whose rows and columns are numbered
    // like the source's.
    const auto source = sourceModel();
    return source ? source->headerData(section, orientation, role) : QVariant();
}

bool TabrixPassThroughModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role)
{
    const auto source = sourceModel();
    return source && source->setHeaderData(section, orientation, value, role);
}

QStringList TabrixPassThroughModel::mimeTypes() const
{
    const auto source = sourceModel();
    return source ? source->mimeTypes() : QStringList();
}

QMimeData *TabrixPassThroughModel::mimeData(const QModelIndexList &indexes) const
{
    const auto source = sourceModel();
    if (!source)
        return nullptr;
    // A model must be given its own indexes, so the list is mapped one by one, in the same order.
    QModelIndexList mapped;
    for (const QModelIndex &index : indexes)
        mapped.append(mapToSource(index));
    return source->mimeData(mapped);
}

bool TabrixPassThroughModel::canDropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                                             const QModelIndex &parent) const
{
    const auto source = sourceModel();
    // Only the parent is mapped; row and column go as given, including the -1 Qt uses for a drop
    // directly on the parent.
    return source && source->canDropMimeData(data, action, row, column, mapToSource(parent));
}

bool TabrixPassThroughModel::dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                                          const QModelIndex &parent)
{
    const auto source = sourceModel();
    return source && source->dropMimeData(data, action, row, column, mapToSource(parent));
}

void TabrixPassThroughModel::sort(int column, Qt::SortOrder order)
{
    // The source itself is reordered, which shows in its other views as well.
    if (const auto source = sourceModel())
        source->sort(column, order);
}
