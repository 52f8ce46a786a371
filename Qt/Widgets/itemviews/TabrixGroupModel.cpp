/*
 * Presents a source model as a tree of group items and data items, kept in memory under an
 * invisible root. Each index carries a pointer to its item; data items forward reads, writes and
 * flags to the source through mapToSource, while group items answer for themselves. Changes of the
 * source's rows or of the grouping end in rebuild, which frees the old items and builds new ones
 * inside a model reset. Indexes and item pointers therefore do not outlive a rebuild.
 */
#include "TabrixGroupModel.h"

#include <QColor>
#include <QMultiHash>
#include <limits>

// leading starts at the largest int, so no column lies beyond it until groupChanged works out a
// real value.
TabrixGroupModel::TabrixGroupModel(QAbstractItemModel *sourceModel, QObject *parent)
    : QAbstractItemModel(parent),
      source(sourceModel),
      rootItem(new TabrixGroupModelGroupItem(nullptr, QString())),
      leading(std::numeric_limits<int>::max())
{
    if (!sourceModel)
        return;
    using M = QAbstractItemModel;
    connect(sourceModel, &M::modelReset, this, &TabrixGroupModel::onResetModel);
    // Data items name source rows by number: any change of the rows renumbers them.
    connect(sourceModel, &M::rowsInserted, this, &TabrixGroupModel::onSourceChanged);
    connect(sourceModel, &M::rowsRemoved, this, &TabrixGroupModel::onSourceChanged);
    connect(sourceModel, &M::rowsMoved, this, &TabrixGroupModel::onSourceChanged);
    connect(sourceModel, &M::layoutChanged, this, &TabrixGroupModel::onSourceChanged);
    rebuild(false);
}

TabrixGroupModel::~TabrixGroupModel()
{
    delete rootItem;
}

QAbstractItemModel *TabrixGroupModel::sourceModel() const { return source; }
QVector<int> TabrixGroupModel::groupColumns() const { return groups; }
int TabrixGroupModel::leadingGroupColumns() const { return leading; }

TabrixGroupModelAbstractItem *TabrixGroupModel::itemOf(const QModelIndex &index) const
{
    // The model check comes before the cast: another model's internal pointer is not one of these
    // items.
    if (index.row() < 0 || index.column() < 0 || index.model() != this)
        return nullptr;
    return static_cast<TabrixGroupModelAbstractItem *>(index.internalPointer());
}

QModelIndex TabrixGroupModel::index(int row, int column, const QModelIndex &parent) const
{
    if (row < 0 || column < 0)
        return QModelIndex();
    if (parent.row() >= 0 && parent.column() >= 0 && parent.model()) {
        TabrixGroupModelAbstractItem *item = itemOf(parent);
        if (!item || row >= item->children.size())
            return QModelIndex();
        return createIndex(row, column, item->children.at(row));
    }
    if (row >= rootItem->children.size() || column > columnCount() - 1)
        return QModelIndex();
    return createIndex(row, column, rootItem->children.at(row));
}

QModelIndex TabrixGroupModel::parent(const QModelIndex &index) const
{
    TabrixGroupModelAbstractItem *item = itemOf(index);
    // An item directly under rootItem is a top-level row. The root itself never gets an index.
    if (!item || !item->parent || item->parent == rootItem)
        return QModelIndex();
    TabrixGroupModelAbstractItem *up = item->parent;
    return createIndex(up->position, 0, up);
}

int TabrixGroupModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return rootItem->children.size();
    TabrixGroupModelAbstractItem *item = itemOf(parent);
    return item ? item->children.size() : 0;
}

int TabrixGroupModel::columnCount(const QModelIndex &) const
{
    return source ? source->columnCount(QModelIndex()) : 0;
}

QModelIndex TabrixGroupModel::mapToSource(const QModelIndex &index) const
{
    TabrixGroupModelAbstractItem *item = itemOf(index);
    if (!source || !item || !item->isDataItem())
        return QModelIndex();
    auto dataItem = static_cast<TabrixGroupModelDataItem *>(item);
    // A nested row whose source parent is gone names nothing until the rebuild.
    if (dataItem->parent && dataItem->parent->isDataItem() && !dataItem->sourceParent.isValid())
        return QModelIndex();
    return source->index(dataItem->row, index.column(), dataItem->sourceParent);
}

QVariant TabrixGroupModel::data(const QModelIndex &index, int role) const
{
    TabrixGroupModelAbstractItem *item = itemOf(index);
    if (!item || !source)
        return QVariant();
    if (item->isDataItem())
        return source->data(mapToSource(index), role);
    if (role == Qt::BackgroundRole)
        return QColor(Qt::gray);
    // Columns past leading stay blank on a group row: with leading 2 the text is given for columns
    // 0 to 2.
    if (index.column() > leading)
        return QVariant();
    if (role == Qt::DisplayRole)
        return static_cast<TabrixGroupModelGroupItem *>(item)->text;
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignVCenter);
    return QVariant();
}

bool TabrixGroupModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    TabrixGroupModelAbstractItem *item = itemOf(index);
    if (!item || !item->isDataItem() || !source)
        return false;
    return source->setData(mapToSource(index), value, role);
}

Qt::ItemFlags TabrixGroupModel::flags(const QModelIndex &index) const
{
    TabrixGroupModelAbstractItem *item = itemOf(index);
    if (!item || !source)
        return Qt::NoItemFlags;
    // Group rows can be selected but not edited, in line with setData refusing them.
    if (!item->isDataItem())
        return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    return source->flags(mapToSource(index));
}

QVariant TabrixGroupModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    return source ? source->headerData(section, orientation, role) : QVariant();
}

bool TabrixGroupModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role)
{
    return source && source->setHeaderData(section, orientation, value, role);
}

void TabrixGroupModel::groupChanged(QVector<int> newGroup)
{
    groups = newGroup;
    leading = 0;
    const int columns = columnCount();
    // Counts the grouped columns that run without a gap from column 0. Groups {0, 1} give 2; {0,
    // 2} give 1, since at column 2 leading is still 1; {1} gives 0.
    for (int i = 0; i < columns; ++i) {
        if (groups.contains(i) && leading >= i)
            ++leading;
    }
    rebuild(false);
}

void TabrixGroupModel::onResetModel()
{
    // A source reset also drops the grouping, as the old column numbers may mean something else
    // afterwards. Row changes and layout changes keep it.
    rebuild(true);
}

void TabrixGroupModel::onSourceChanged()
{
    rebuild(false);
}

TabrixGroupModelDataItem *TabrixGroupModel::addDataItem(TabrixGroupModelAbstractItem *parent, int row,
                                                        const QModelIndex &sourceParent)
{
    auto item = new TabrixGroupModelDataItem(parent, row, sourceParent);
    const QModelIndex sourceIndex = source->index(row, 0, sourceParent);
    // Nested source rows are copied recursively beneath their parent; grouping applies to
    // top-level rows alone.
    if (source->hasChildren(sourceIndex))
        addSourceChildren(item, sourceIndex);
    parent->append(item);
    return item;
}

void TabrixGroupModel::addSourceChildren(TabrixGroupModelAbstractItem *item, const QModelIndex &sourceParent)
{
    const int rows = source->rowCount(sourceParent);
    for (int i = 0; i < rows; ++i)
        addDataItem(item, i, sourceParent);
}

// Splits the rows by the text of one group column per level and recurses into each part. When the
// levels are used up, the rows left become data items. Grouping by two columns thus gives group,
// subgroup, data row.
void TabrixGroupModel::groupRows(const QList<int> &rows, int level, TabrixGroupModelAbstractItem *group)
{
    if (level == groups.size()) {
        for (int row : rows)
            addDataItem(group, row, QModelIndex());
        return;
    }
    const int column = groups.at(level);
    QMultiHash<QString, int> byText;
    // Rows are keyed by display text, so different values shown alike fall into one group, and
    // empty texts share one too.
    for (int row : rows)
        byText.insert(source->data(source->index(row, column), Qt::DisplayRole).toString(), row);
    const QString header = source->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    // The order of the groups is that of the hash, not that of the source rows.
    const QList<QString> texts = byText.uniqueKeys();
    for (const QString &text : texts) {
        auto item = new TabrixGroupModelGroupItem(group, header + QStringLiteral(": ") + text);
        groupRows(byText.values(text), level + 1, item);
        group->append(item);
    }
}

void TabrixGroupModel::rebuild(bool clearGroups)
{
    // Every index handed out names an item about to be released: views must drop them.
    beginResetModel();
    if (clearGroups)
        groups.clear();
    // Deleting a child deletes its whole subtree through its destructor. The list must be emptied
    // after it, or the root would keep dangling pointers; the root item itself is reused.
    qDeleteAll(rootItem->children);
    rootItem->children.clear();
    if (source) {
        const int rows = source->rowCount();
        if (groups.isEmpty()) {
            for (int i = 0; i < rows; ++i)
                addDataItem(rootItem, i, QModelIndex());
        } else {
            QList<int> all;
            for (int i = 0; i < rows; ++i)
                all.append(i);
            groupRows(all, 0, rootItem);
        }
    }
    endResetModel();
    // Sent after the reset has ended, so that receivers can already query the new tree.
    emit modelRebuild();
}
