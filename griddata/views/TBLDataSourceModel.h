#ifndef GRIDDATA_TBLDATASOURCEMODEL_H
#define GRIDDATA_TBLDATASOURCEMODEL_H

#include "TBLDataSourceObserver.h"
#include "TabrixAbstractItemModel.h"

class TBLCustomRowNode;
class TBLDataSource;
class TBLDataSourceModelPrivate;

// Item-data roles of the grid's models beside Qt's.
namespace TBLItemRole {
enum {
    ImageLayout = 28,
    Expanded = 257,
    RowHeight = 259,
    ColWidth = 260,
    Comment = 261,
    Margin = 262,
    RowTitle = 263,
    FooterRowCount = 264,
    DefaultRowHeight = 267,
    MergeValue = 268,
    RowImage = 270,
    RowAlignment = 272,
    RowFont = 273,
    BorderLines = 274,
    CellQuery = 275,
    // ColumnValue + i: the display value of data column i.
    ColumnValue = 384
};
}

// A data source behind Qt's model interface. Rows are the data source's row
// nodes (an index's internal pointer is its parent node), columns its data
// columns; every value is asked of the data source, and its change reports
// become model signals at once.
class TBLDataSourceModel : public TBLAbstractItemModel, public TBLDataSourceViewObserver
{
    Q_OBJECT
public:
    static const char* const mimeType;

    explicit TBLDataSourceModel(QObject* parent = nullptr);
    ~TBLDataSourceModel() override;

    TBLDataSource* dataSource() const;
    // Retains the new source and observes it; releases the old one.
    void setDataSource(TBLDataSource* source);
    TBLCustomRowNode* nodeOfIndex(const QModelIndex& index) const;
    QModelIndex indexOfNode(TBLCustomRowNode* node, int column) const;
    // What data() answers under indexOfNode(node, column); the display role
    // is read without making the index.
    QVariant nodeData(TBLCustomRowNode* node, int column, int role = Qt::DisplayRole) const;

    // The icons that image indexes name; not owned.
    void setImageList(const QList<QIcon*>* icons);

    // The row node of a drag handle of this process, null when it is unknown.
    static TBLCustomRowNode* nodeOfHandle(qint32 handle);

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role) override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    QHash<int, QByteArray> roleNames() const override;

    void setCurrentIndex(const QModelIndex& index) override;
    // setCurrentIndex(indexOfNode(node, column)) for a caller that holds the node.
    // A caller connected to currentChanged() that ignores the change it makes
    // says so: when it is the signal's only receiver, the signal is not sent.
    void setCurrentNode(TBLCustomRowNode* node, int column, bool callerIgnoresEcho = false);
    // The vertical header text of a row; none here.
    virtual QVariant rowTitle(TBLCustomRowNode* parent, int row) const;

    void onCurrentChanged(TBLCustomRowNode* node, int col) override;
    void onRowsInserted(TBLCustomRowNode* parent, int position) override;
    void onRowsRemoved(TBLCustomRowNode* parent, int position) override;
    void onRowsMoved(TBLCustomRowNode* parent, int from, int to) override;
    void onDataChanged(TBLCustomRowNode* parent, int position, int col) override;
    void onAllDataChanged() override;
    void onReset() override;
    void onRowsChanged(QVector<TBLCustomRowNode*> rows, int role) override;
    void onUpdateRowNode(TBLCustomRowNode* node, int col) override;
    void onRowRangeInserted(TBLCustomRowNode* parent, int first, int last) override;
    void onRowRangeRemoved(TBLCustomRowNode* parent, int first, int last) override;

signals:
    void currentChanged(const QModelIndex& index);
    void updateRowNode(const QModelIndex& currentIndex, int col);
    void afterCurrentChange(const QModelIndex& index);

protected:
    TBLDataSourceModel(TBLDataSourceModelPrivate& dd, QObject* parent);
    TBLDataSourceModelPrivate* d_func() const;
    void connectNotify(const QMetaMethod& signal) override;
    void disconnectNotify(const QMetaMethod& signal) override;

private:
    Q_DISABLE_COPY(TBLDataSourceModel)
    bool isOwnIndex(const QModelIndex& index) const;
    QModelIndex parentIndex(TBLCustomRowNode* node) const;
    QVariant iconAt(int i) const;
    int* receiverCount(const QMetaMethod& signal) const;
    bool tells(int receivers, int ignoring) const;
    void setCurrent(const QModelIndex& index, TBLCustomRowNode* node);
    QVariant askCellQuery(TBLCustomRowNode* node, int column, int role) const;
    // The handles of a drop payload of this process; false for foreign or stale data.
    bool readHandles(const QMimeData* data, QVector<qint32>& handles) const;
    void rebuildRoleNames();
};

#endif
