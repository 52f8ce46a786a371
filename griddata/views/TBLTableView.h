#ifndef GRIDDATA_TBLTABLEVIEW_H
#define GRIDDATA_TBLTABLEVIEW_H

#include "TBLView.h"
#include "TabrixFooterTableView.h"

class TBLCustomRowNode;
class TBLDataSource;
class TBLDataSourceModel;
class TBLGridDataSource;
class TBLTableViewPrivate;
struct TBLCellRange;

// The grid over a data-source model: it takes its options, columns, frozen
// columns and row header from the grid setting, keeps the current row, the
// expanded rows, row heights and column widths in the data source so that
// they survive a reset, tells the grid data source the rows it shows, and
// lets the data source's handlers veto moves, drags and range fills.
class TBLTableView : public TabrixFooterTableView
{
    Q_OBJECT
public:
    explicit TBLTableView(QWidget* parent = nullptr);
    ~TBLTableView() override;

    void setModel(QAbstractItemModel* model) override;
    void setFixedColCount(int count) override;
    void doRangeFill(const QRect& source, const QRect& target) override;
    void refreshLayout() override;
    QModelIndex viewIndex(const QModelIndex& dataIndex) const override;
    bool canRangeFill() override;
    void visibleRowsChanged(QModelIndexList dataIndexes) override;
    // Reads no previous cell: currentChangedInData() maps none for it.
    void dataCurrentChanged(const QModelIndex& current, const QModelIndex& previous) final;
    void doExpandedOrCollapsed(int row, bool expanded, bool notify) override;
    void afterRowResized(int row, int newHeight) override;
    void afterColumnResized(int column, int newWidth) override;
    bool mergeValuesFollowTheirRow() const override;

    // The engine records of the selected rows, one per selected view row, record rows only.
    TBLRecordList selectedRecords() const;
    QList<TBLRecord> selectedRecordList() const;
    // Selects the record's row alone, as selectOnlyRow() does; the view then
    // knows its selected records without reading the selection back.
    void selectRecord(const TBLRecord& record);
    TBLCustomRowNode* recordAt(int row) const;
    QModelIndex indexOfRecord(const TBLRecord& record, int column) const;
    // A record's cell value straight from the data source model: the view's
    // proxies pass values through unchanged.
    QVariant recordData(const TBLRecord& record, int column, int role = Qt::DisplayRole) const;

    TBLDataSourceModel* dataSourceModel() const;

public slots:
    void setCurrentIndex(const QModelIndex& index) override;
    void beforeReset() override;
    void doReset() override;
    void afterReset() override;
    void updateRowNode(QModelIndex currentIndex, int col);

protected:
    bool canDragIndexes(QModelIndexList indexes) override;
    void beforeMoveCurrent(const QModelIndex& oldIndex, const QModelIndex& newIndex,
                           QItemSelectionModel::SelectionFlags command, MoveReason moveReason,
                           bool& canMove) override;
    void afterMoveCurrent(const QModelIndex& oldIndex, const QModelIndex& newIndex,
                          QItemSelectionModel::SelectionFlags command, MoveReason moveReason) override;
    void commitData(QWidget* editor) override;
    void currentChangedInData(const QModelIndex& current, const QModelIndex& previous) override;
    // Forgets the kept selected records.
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;

private:
    Q_DISABLE_COPY(TBLTableView)
    TBLTableViewPrivate* d_func();
    const TBLTableViewPrivate* d_func() const;

    TBLDataSource* dataSource() const;
    TBLGridDataSource* gridDataSource() const;
    void applyGridSetting();
    GIntList* toViewColumns(GIntList* list) const;
    void updateFromDataSource(bool refreshCells, bool force);
    void layoutColumns();
    void restoreExpandState();
    void applyRowHeights();
    // Makes the header give new rows the height most rows have.
    void prepareRowHeight();
    void updateTitleHeights();
    void updateSortIndicator();
    void updateFooterRows();
    void resetCommentFrames();
    TBLCellRange rangeNodes(const QRect& rect) const;
    QModelIndex sourceDataIndex(const QModelIndex& viewIndex) const;
    void applyDataCurrent(const QModelIndex& sourceIndex);
    QModelIndex firstCellOfNode(TBLCustomRowNode* node, bool knownChain, QModelIndex* dataCell) const;
    void watchSelection() const;
    QList<TBLRecord> collectSelectedRecords() const;
    void takeOwnRowRecords(const QModelIndex& first) const;
    void keepOwnRecord(const TBLCustomRowNode* node) const;
    bool overKnownChain() const;
    const QAbstractItemModel* flagsFromDataModel() const;

    bool m_columnsLaidOut = false;
};

#endif
