/*
 * Keeps check marks for item models in three sets of persistent indexes: checked, partly checked
 * and excluded. setData() writes the sets, passes a new check state down to the children if
 * autoCheckChildren is set, and then up through updateParentCheck() if tristate is set. data()
 * derives the visible state from the sets, with exclusion outranking the other two. An index in
 * none of them reads as unchecked, and a model reset empties all three.
 */
#include "TabrixAbstractItemModel_p.h"

namespace {

bool hasState(const QSet<QPersistentModelIndex> &set, const QModelIndex &index)
{
    // Building a persistent index for an index that has none would register it
    // with the model; an empty set needs no look-up at all.
    return !set.isEmpty() && set.contains(QPersistentModelIndex(index));
}

bool isPlaced(const QModelIndex &index)
{
    // Unlike isOwnIndex() this accepts an index of any model. The invalid parent of a top-level
    // row fails the test, which is what ends the walks towards the root.
    return index.row() >= 0 && index.column() >= 0 && index.model();
}

} // namespace

TabrixAbstractItemModel::TabrixAbstractItemModel(QObject *parent)
    : TabrixAbstractItemModel(*new TabrixAbstractItemModelPrivate, parent)
{
}

TabrixAbstractItemModel::TabrixAbstractItemModel(TabrixAbstractItemModelPrivate &dd, QObject *parent)
    : QAbstractItemModel(parent), d_ptr(&dd)
{
    // A reset invalidates persistent indexes, so the kept states would no longer point to any row.
    connect(this, &QAbstractItemModel::modelReset, this, &TabrixAbstractItemModel::forgetCheckStates);
}

TabrixAbstractItemModel::~TabrixAbstractItemModel() = default;

bool TabrixAbstractItemModel::isOwnIndex(const QModelIndex &index) const
{
    return index.row() >= 0 && index.column() >= 0 && index.model() == this;
}

void TabrixAbstractItemModel::forgetCheckStates()
{
    auto d = d_func();
    d->checkedIndexes.clear();
    d->partiallyCheckedIndexes.clear();
    d->excludedIndexes.clear();
}

Qt::ItemFlags TabrixAbstractItemModel::flags(const QModelIndex &index) const
{
    if (!isOwnIndex(index))
        return Qt::NoItemFlags;
    auto d = d_func();
    Qt::ItemFlags result = QAbstractItemModel::flags(index) | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
    if (d->checkable)
        result |= Qt::ItemIsUserCheckable;
    if (d->tristate)
        result |= Qt::ItemFlag(64);
    return result;
}

QVariant TabrixAbstractItemModel::data(const QModelIndex &index, int role) const
{
    auto d = d_func();
    // Without checkable every role gives an empty value, the exclusion role included.
    if (!d->checkable)
        return QVariant();
    if (role == Qt::CheckStateRole) {
        // An excluded index stays unchecked to the outside even if it is checked again later,
        // because setting a check state does not lift the exclusion.
        const bool excluded = hasState(d->excludedIndexes, index);
        const bool partly = hasState(d->partiallyCheckedIndexes, index);
        if (hasState(d->checkedIndexes, index) && !partly && !excluded)
            return int(Qt::Checked);
        if (excluded)
            return int(Qt::Unchecked);
        return partly ? int(Qt::PartiallyChecked) : int(Qt::Unchecked);
    }
    if (role == IsCheckExcludedRole)
        return hasState(d->excludedIndexes, index);
    return QVariant();
}

bool TabrixAbstractItemModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!isOwnIndex(index))
        return false;
    auto d = d_func();
    const QPersistentModelIndex key(index);
    switch (role) {
    case Qt::CheckStateRole: {
        if (value == QVariant(int(Qt::Checked)))
            d->checkedIndexes.insert(key);
        else
            d->checkedIndexes.remove(key);
        d->partiallyCheckedIndexes.remove(key);
        emit dataChanged(index, index, QVector<int>());
        bool result = true;
        if (d->autoCheckChildren && hasChildren(index)) {
            const int rows = rowCount(index);
            // setData() stands before the && so that a failure in one child does not keep the rest
            // from being set. With tristate on, the parent passes through an intermediate state:
            // of two unchecked children the first one set makes it partly checked, the second
            // makes it checked again.
            for (int r = 0; r < rows; ++r)
                result = setData(this->index(r, 0, index), value, Qt::CheckStateRole) && result;
        }
        // A top-level row has no parent to update; its own state is stored all the same.
        if (d->tristate && isPlaced(index.parent()))
            result = updateParentCheck(index, value.toInt()) && result;
        return result;
    }
    case ExcludeCheckRole:
        d->excludedIndexes.insert(key);
        d->partiallyCheckedIndexes.remove(key);
        d->checkedIndexes.remove(key);
        return true;
    case IncludeCheckRole:
        // Only the exclusion is lifted. The check mark that was dropped when the index was
        // excluded does not come back.
        d->excludedIndexes.remove(key);
        return true;
    default:
        return false;
    }
}

bool TabrixAbstractItemModel::updateParentCheck(const QModelIndex &index, int state)
{
    const QModelIndex parent = index.parent();
    if (!isPlaced(parent))
        return false;
    auto d = d_func();
    const int rows = rowCount(parent);
    // A partly checked child settles the matter without a look at its siblings: every ancestor
    // becomes partly checked.
    if (state == Qt::PartiallyChecked) {
        markPartlyChecked(parent);
        return true;
    }
    const QPersistentModelIndex key(parent);
    if (state == Qt::Checked) {
        for (int r = 0; r < rows; ++r) {
            // One unchecked sibling is enough: with two of three children checked the parent is
            // partly checked, with all three it is checked.
            if (!hasState(d->checkedIndexes, this->index(r, 0, parent))) {
                markPartlyChecked(parent);
                return true;
            }
        }
        d->checkedIndexes.insert(key);
    } else {
        for (int r = 0; r < rows; ++r) {
            const QModelIndex child = this->index(r, 0, parent);
            if (hasState(d->checkedIndexes, child)) {
                markPartlyChecked(parent);
                return true;
            }
            // Marking that child as partly checked marked its ancestors as well, so the parent is
            // left as it is.
            if (hasState(d->partiallyCheckedIndexes, child))
                return true;
        }
        d->checkedIndexes.remove(key);
    }
    d->partiallyCheckedIndexes.remove(key);
    emit dataChanged(parent, parent, QVector<int>());
    // The parent now has the same state as its children, so its own parent is judged by the same
    // rule. The climb ends at a top-level row or where siblings differ.
    updateParentCheck(parent, state);
    return true;
}

void TabrixAbstractItemModel::markPartlyChecked(QModelIndex index)
{
    auto d = d_func();
    while (isPlaced(index)) {
        const QPersistentModelIndex key(index);
        // The two sets are changed together and before the signal, so a view that reads data() in
        // response sees the new state.
        d->partiallyCheckedIndexes.insert(key);
        d->checkedIndexes.remove(key);
        emit dataChanged(index, index, QVector<int>());
        index = index.parent();
    }
}

void TabrixAbstractItemModel::setCurrentIndex(const QModelIndex &)
{
}

TBLAbstractItemModel::TBLAbstractItemModel(TBLAbstractItemModelPrivate &dd, QObject *parent)
    : TabrixAbstractItemModel(dd, parent)
{
}
