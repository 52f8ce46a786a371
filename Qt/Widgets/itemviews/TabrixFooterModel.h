#ifndef QT_WIDGETS_TABRIXFOOTERMODEL_H
#define QT_WIDGETS_TABRIXFOOTERMODEL_H

#include "TabrixProxyModel.h"

#include <QHash>
#include <QPersistentModelIndex>

// The last n root rows of a source model, the total rows, renumbered from 0:
// what the footer strip of a footer table view shows.
class TabrixFooterModel : public TabrixProxyModel
{
    Q_OBJECT
public:
    TabrixFooterModel(QAbstractItemModel *source, QObject *parent = nullptr);
    ~TabrixFooterModel() override;

    int footerRowCount() const { return footerRows; }
    void setFooterRowCount(int count);
    QModelIndex mapToSource(const QModelIndex &index) const override;

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex &parent = QModelIndex()) const override;

private slots:
    void onDataChange(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QVector<int> &roles);
    void onResetModel();

private:
    // Rows shown: never more than the source has.
    int shownRows() const;
    void reset();

    int footerRows = 1;
    // Rows the view was last told of.
    int announcedRows = 0;
};

// Every root row of a source model but the last n: the body of a footer table view.
class TabrixFooterBodyModel : public TabrixPassThroughModel
{
    Q_OBJECT
public:
    TabrixFooterBodyModel(QAbstractItemModel *source, QObject *parent = nullptr);
    ~TabrixFooterBodyModel() override;

    int footerRowCount() const { return footerRows; }
    void setFooterRowCount(int count);
    QModelIndex mapToSource(const QModelIndex &index) const override;
    QModelIndex mapFromSource(const QModelIndex &index) const;

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    QModelIndex sibling(int row, int column, const QModelIndex &index) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex &parent = QModelIndex()) const override;

private slots:
    void onRowRemoved(const QModelIndex &parent, int first, int last);
    void onRowInserted(const QModelIndex &parent, int first, int last);
    void onRowMoved(const QModelIndex &parent, int start, int end, const QModelIndex &destination, int row);
    void onResetModel();
    void onDataChange(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QVector<int> &roles);

private:
    // A body index carries its source index's internal pointer; the source
    // parent it was made under maps it back to its own source row.
    QModelIndex bodyIndex(const QModelIndex &sourceIndex, const QModelIndex &sourceParent) const;
    QModelIndex sourceParent(const QModelIndex &index) const;

    mutable QHash<void *, QPersistentModelIndex> sourceParents;
    int footerRows = 1;
};

#endif
