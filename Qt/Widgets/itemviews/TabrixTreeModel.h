#ifndef TABRIXTREEMODEL_H
#define TABRIXTREEMODEL_H

#include "TabrixAbstractItemModel.h"

#include <QPointer>

class TabrixTreeDrawInfo;

// A flat model over a tree-shaped model: its row r is node r of the view's tree
// layout, and every request is passed to the source under the mapped index.
class TabrixTreeModel : public TabrixAbstractItemModel
{
    Q_OBJECT
public:
    enum TreeRoles {
        ExpandedRole = Qt::UserRole + 1,
        ChildRowHeaderRole = Qt::UserRole + 7,
        RowHeaderDecorationRole = Qt::UserRole + 14,
        RowHeaderAlignmentRole = Qt::UserRole + 16,
        RowHeaderFontRole = Qt::UserRole + 17
    };

    TabrixTreeModel(QAbstractItemModel *sourceModel, QObject *parent = nullptr);
    ~TabrixTreeModel() override;

    TabrixTreeDrawInfo *drawInfo() const;
    void setDrawInfo(TabrixTreeDrawInfo *drawInfo);
    QAbstractItemModel *sourceModel() const;
    void setSourceModel(QAbstractItemModel *model);

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &index) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;

    QModelIndex sourceIndex(int row, int column) const;
    QModelIndex mapToSource(const QModelIndex &index) const;
    QModelIndex mapFromSource(const QModelIndex &sourceIndex) const;

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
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

private slots:
    void onRowRemoved(QModelIndex parent, int first, int last);
    void onRowInserted(QModelIndex parent, int first, int last);
    void onRowMoved(QModelIndex parent, int start, int end, QModelIndex destination, int row);
    void onUpdate(QModelIndex topLeft, QModelIndex bottomRight, QVector<int> roles);
    void onUpdate(QModelIndex topLeft, QModelIndex bottomRight);
    void onResetModel();
    int visualRowNo(QModelIndex parent, int row);

private:
    int nodeCount() const;
    int childCount(int parentRow) const;
    void rebuildAndReset();
    void insertRows(int parentRow, const QModelIndex &parent, int first, int last);

    QPointer<TabrixTreeDrawInfo> info;
    QPointer<QAbstractItemModel> source;
    QModelIndex rootIndex;
};

#endif
