#ifndef QT_WIDGETS_TABRIXFOOTERMODEL_H
#define QT_WIDGETS_TABRIXFOOTERMODEL_H

#include "TabrixAbstractItemModel.h"

#include <QHash>
#include <QPersistentModelIndex>
#include <QPointer>

// The last n root rows of a source model, the total rows, renumbered from 0:
// what the footer strip of a footer table view shows.
class TabrixFooterModel : public TabrixAbstractItemModel
{
    Q_OBJECT
public:
    TabrixFooterModel(QAbstractItemModel *source, QObject *parent = nullptr);
    ~TabrixFooterModel() override;

    int footerRowCount() const { return footerRows; }
    void setFooterRowCount(int count);
    QAbstractItemModel *sourceModel() const { return source; }
    QModelIndex mapToSource(const QModelIndex &index) const;

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

private slots:
    void onDataChange(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QVector<int> &roles);
    void onDataChange(const QModelIndex &topLeft, const QModelIndex &bottomRight);
    void onResetModel();

private:
    // Rows shown: never more than the source has.
    int shownRows() const;
    void reset();

    QPointer<QAbstractItemModel> source;
    int footerRows = 1;
    // Rows the view was last told of.
    int announcedRows = 0;
};

// Every root row of a source model but the last n: the body of a footer table view.
class TabrixFooterBodyModel : public TabrixAbstractItemModel
{
    Q_OBJECT
public:
    TabrixFooterBodyModel(QAbstractItemModel *source, QObject *parent = nullptr);
    ~TabrixFooterBodyModel() override;

    int footerRowCount() const { return footerRows; }
    void setFooterRowCount(int count);
    QAbstractItemModel *sourceModel() const { return source; }
    QModelIndex mapToSource(const QModelIndex &index) const;
    QModelIndex mapFromSource(const QModelIndex &index) const;

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant &value,
                       int role = Qt::EditRole) override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    bool canDropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                         const QModelIndex &parent) const override;
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private slots:
    void onRowRemoved(const QModelIndex &parent, int first, int last);
    void onRowInserted(const QModelIndex &parent, int first, int last);
    void onRowMoved(const QModelIndex &parent, int start, int end, const QModelIndex &destination, int row);
    void onUpdate(QModelIndex &topLeft);
    void onResetModel();
    void onDataChange(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QVector<int> &roles);
    void onDataChange(const QModelIndex &topLeft, const QModelIndex &bottomRight);

private:
    // A body index carries its source index's internal pointer; the source
    // parent it was made under maps it back to its own source row.
    QModelIndex bodyIndex(const QModelIndex &sourceIndex, const QModelIndex &sourceParent) const;
    QModelIndex sourceParent(const QModelIndex &index) const;

    QPointer<QAbstractItemModel> source;
    mutable QHash<void *, QPersistentModelIndex> sourceParents;
    int footerRows = 1;
};

#endif
