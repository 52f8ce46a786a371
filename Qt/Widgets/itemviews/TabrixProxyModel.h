#ifndef TABRIXPROXYMODEL_H
#define TABRIXPROXYMODEL_H

#include "TabrixAbstractItemModel.h"

#include <QPointer>

// Base of the grid's proxies over one source model: each proxy says how its
// indexes map to the source's, and item values pass to the source under that
// mapping.
class TabrixProxyModel : public TabrixAbstractItemModel
{
    Q_OBJECT
public:
    explicit TabrixProxyModel(QAbstractItemModel *source, QObject *parent = nullptr);
    ~TabrixProxyModel() override;

    QAbstractItemModel *sourceModel() const { return source; }
    virtual QModelIndex mapToSource(const QModelIndex &index) const = 0;

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

protected:
    // Stops listening to the old source; the caller connects the new one.
    void replaceSource(QAbstractItemModel *model);

private:
    QPointer<QAbstractItemModel> source;
};

// A proxy that stands for its source in every request as well: item flags,
// header data, drag and drop, and sorting.
class TabrixPassThroughModel : public TabrixProxyModel
{
    Q_OBJECT
public:
    using TabrixProxyModel::TabrixProxyModel;

    QMap<int, QVariant> itemData(const QModelIndex &index) const override;
    bool setItemData(const QModelIndex &index, const QMap<int, QVariant> &roles) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant &value,
                       int role = Qt::EditRole) override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    bool canDropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                         const QModelIndex &parent) const override;
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
};

#endif
