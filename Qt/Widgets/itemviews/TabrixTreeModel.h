/*
 * Lets a table view display a tree by offering the layout's nodes as rows without parents. The
 * model keeps no rows of its own: the source supplies the data and the layout the row order, so
 * rows appear only once a layout with nodes is attached. Source signals reach the private slots,
 * which keep both in step.
 */
#ifndef TABRIXTREEMODEL_H
#define TABRIXTREEMODEL_H

#include "TabrixProxyModel.h"

#include <QPointer>

class TabrixTreeDrawInfo;

// A flat model over a tree-shaped model: its row r is node r of the view's tree
// layout, and every request is passed to the source under the mapped index.
class TabrixTreeModel : public TabrixPassThroughModel
{
    Q_OBJECT
public:
    enum TreeRoles {
        ExpandedRole = Qt::UserRole + 1,
        // Asked of the column 0 cell of a nested row for its vertical header text; top-level rows
        // use the source's own header.
        ChildRowHeaderRole = Qt::UserRole + 7,
        RowHeaderDecorationRole = Qt::UserRole + 14,
        RowHeaderAlignmentRole = Qt::UserRole + 16,
        RowHeaderFontRole = Qt::UserRole + 17
    };

    TabrixTreeModel(QAbstractItemModel *sourceModel, QObject *parent = nullptr);
    ~TabrixTreeModel() override;

    TabrixTreeDrawInfo *drawInfo() const;
    // The layout is not owned: the model's destructor leaves it alone.
    void setDrawInfo(TabrixTreeDrawInfo *drawInfo);
    void setSourceModel(QAbstractItemModel *model);

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &index) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;

    QModelIndex sourceIndex(int row, int column) const;
    QModelIndex mapToSource(const QModelIndex &index) const override;
    QModelIndex mapFromSource(const QModelIndex &sourceIndex) const;

    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private slots:
    void onRowRemoved(QModelIndex parent, int first, int last);
    void onRowInserted(QModelIndex parent, int first, int last);
    void onRowMoved(QModelIndex parent, int start, int end, QModelIndex destination, int row);
    void onUpdate(QModelIndex topLeft, QModelIndex bottomRight, QVector<int> roles);
    void onResetModel();
    int visualRowNo(QModelIndex parent, int row);

private:
    int nodeCount() const;
    // Counts from the nodes, since the source already has its new rows when a signal arrives.
    int childCount(int parentRow) const;
    void rebuildAndReset();
    void insertRows(int parentRow, const QModelIndex &parent, int first, int last);

    QPointer<TabrixTreeDrawInfo> info;
    // Left invalid, which as a parent in the row signals means the top level.
    QModelIndex rootIndex;
};

#endif
