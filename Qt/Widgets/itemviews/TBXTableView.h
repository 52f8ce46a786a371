#ifndef QT_WIDGETS_TBXTABLEVIEW_H
#define QT_WIDGETS_TBXTABLEVIEW_H

#include "TBXAbstractItemView.h"
#include "TabrixHeaderView.h"

#include <QList>
#include <QRect>
#include <QRegion>
#include <QVector>

class QGraphicsEffect;
class QPainter;
class GCustomCommentFrame;
class TabrixTableViewPrivate;

using GIntList = QList<int>;

// The grid table: frozen leading rows and columns, headers that drive the
// geometry, grid lines and per-cell borders, merged cells, cell comments and
// commit control around the cell editors. Every grid of the program is one.
class TabrixTableView : public TabrixAbstractItemView
{
    Q_OBJECT
    Q_PROPERTY(bool showGrid READ showGrid WRITE setShowGrid)
    Q_PROPERTY(Qt::PenStyle gridStyle READ gridStyle WRITE setGridStyle)
    Q_PROPERTY(bool sortingEnabled READ isSortingEnabled WRITE setSortingEnabled)
    Q_PROPERTY(bool wordWrap READ wordWrap WRITE setWordWrap)
    Q_PROPERTY(bool cornerButtonEnabled READ isCornerButtonEnabled WRITE setCornerButtonEnabled)
    Q_PROPERTY(int fixedRowCount READ fixedRowCount WRITE setFixedRowCount)
    Q_PROPERTY(int fixedColCount READ fixedColCount WRITE setFixedColCount)

public:
    // Item-data roles the table view reads and writes.
    enum TableRole {
        ExpandedRole = Qt::UserRole + 1,
        CommentRole = Qt::UserRole + 5,
        MergeRole = Qt::UserRole + 12,
        CornerTextRole = Qt::UserRole + 13,
        CornerAlignmentRole = Qt::UserRole + 15,
        BorderRole = Qt::UserRole + 18
    };

    TabrixTableView(TabrixTableViewPrivate &d, QWidget *parent);
    ~TabrixTableView() override;

    // Hooks of derived views, in the order they extend the item view.
    virtual bool isShowFilter() const;
    virtual bool isTotalRowAtFooter() const;
    virtual void setFixedColCount(int count);
    virtual void doRangeFill(const QRect &source, const QRect &target);
    virtual void setHorizontalHeader(TabrixHeaderView *header);
    virtual void drawEdgeLines(QPainter *painter);
    virtual void setGridLineColor(QColor color);
    virtual void setBoundLineColor(QColor color);
    virtual void refreshLayout();
    virtual QModelIndex viewIndex(const QModelIndex &dataIndex) const;
    virtual QAbstractItemModel *setDataModel(QAbstractItemModel *model);
    virtual bool canRangeFill();
    virtual void paintEmptyArea(QPainter *painter, const QStyleOptionViewItem &option);
    virtual void visibleRowsChanged(QModelIndexList dataIndexes);
    virtual void dataCurrentChanged(const QModelIndex &current, const QModelIndex &previous);
    virtual void doExpandedOrCollapsed(int row, bool expanded, bool notify);
    virtual void afterRowResized(int row, int newHeight);
    virtual void afterColumnResized(int column, int newWidth);
    virtual void drawGridLines(QPainter *painter, const QRect &cell, bool bottom, int border,
                               const QRect &clip);
    virtual void moveAnchoredWidget();
    // Whether a cell's merge value depends on its own row alone, so that a pass after
    // a commit may keep what the last pass read of rows the model did not report.
    // A view opts in: one that cannot say re-reads every shown cell.
    virtual bool mergeValuesFollowTheirRow() const { return false; }
    // Per-cell lines of views that draw every cell's own edges (setCellGridLines):
    // pass 1 the left and top edges, pass 2 the right and bottom edges.
    virtual void drawGridLines(QPainter *painter, const QModelIndex &index, const QRect &cell, int pass,
                               const QRect &clip);

    void setModel(QAbstractItemModel *model) override;
    void edit(const QModelIndex &index) override;
    void setSelectionModel(QItemSelectionModel *selectionModel) override;

    TabrixHeaderView *horizontalHeader() const;
    TabrixHeaderView *verticalHeader() const;
    void setVerticalHeader(TabrixHeaderView *header);

    bool showGrid() const;
    void setShowGrid(bool show);
    Qt::PenStyle gridStyle() const;
    void setGridStyle(Qt::PenStyle style);
    bool isSortingEnabled() const;
    void setSortingEnabled(bool enable);
    bool wordWrap() const;
    void setWordWrap(bool on);
    bool isCornerButtonEnabled() const;
    void setCornerButtonEnabled(bool enable);
    int fixedRowCount() const override;
    void setFixedRowCount(int count);
    int fixedColCount() const override;

    // Switches that grid settings set.
    void setTreeDrawStyle(int style);
    int treeDrawStyle() const;
    bool isGroupMode() const;
    bool isTreeMode() const;
    void setShowResizeInfo(bool show);
    bool showResizeInfo() const;
    void setResizeSectionsInViewport(bool on);
    bool resizeSectionsInViewport() const;
    void setShowBoundLine(bool show);
    bool showBoundLine() const;
    void setFixedCellEvent(bool on);
    // Cells draw their own edges through the two passes instead of the shared grid lines.
    void setCellGridLines(bool on);
    bool cellGridLines() const;
    // Forgets the cell under the mouse, as when the pointer leaves the cells.
    void resetHoverState();
    bool fixedCellEvent() const;
    void setCellFilling(bool on) override;
    bool cellFilling() const override;
    void setRangeMoving(bool on) override;
    bool rangeMoving() const override;
    void setAllowCopy(bool on);
    bool allowCopy() const;
    void setAllowPaste(bool on);
    bool allowPaste() const;
    void setAllowSelectRow(bool on);
    bool allowSelectRow() const;
    // Selects the row and nothing else, whatever keys are held, in one selection
    // change; the current cell moves to the row as selectRow() moves it. True
    // when the selection is then exactly the row's cells, columns 0 to the last,
    // and nothing else changed it during the call.
    bool selectOnlyRow(int row);
    void setAllowSelectCol(bool on);
    bool allowSelectCol() const;
    void setCellFillEditField(bool on);
    bool cellFillEditField() const;
    void setGridLineWidth(int width);
    int gridLineWidth() const;
    QColor gridLineColor() const;
    QColor boundLineColor() const;
    void setShowHorzLine(bool show);
    bool showHorzLine() const;
    void setShowVertLine(bool show);
    bool showVertLine() const;
    void setGridColor(QColor color) override;
    void setAllow3DStyle(bool on);
    void setHighlightSections(bool on);
    void setSuitRowHeightCols(GIntList *columns);
    void setSuitColWidthCols(GIntList *columns);
    void setFitColWidthCols(GIntList *columns);

    // Geometry.
    QRect visualRect(const QModelIndex &index) const override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    // Scrolls the rows as scrollTo does and leaves the columns where they are.
    void scrollToRow(const QModelIndex &index, ScrollHint hint = EnsureVisible);
    QModelIndex indexAt(const QPoint &point) const override;
    QModelIndex indexAtPoint(const QPoint &point) const override;
    int sizeHintForRow(int row) const override;
    int sizeHintForColumn(int column) const override;
    int rowViewportPosition(int row) const;
    int columnViewportPosition(int column) const;
    int rowHeight(int row) const;
    int columnWidth(int column) const;
    int rowAt(int y) const;
    int columnAt(int x) const;
    bool isRowHidden(int row) const;
    bool isColumnHidden(int column) const;
    void setRowHidden(int row, bool hide);
    void setColumnHidden(int column, bool hide);
    void setRowHeight(int row, int height, bool isManual = false);
    void setColumnWidth(int column, int width);
    void updateCellRect(const QModelIndex &index);
    void updateRow(int row);
    void updateHeaders();
    int bottomVisibleRow() const;
    int rightVisibleColumn() const;
    int firstVisibleRow() const;
    int firstVisibleColumn() const;
    void visibleDataIndexes(QModelIndexList &list) const;
    QModelIndex visualToLogicalIndex(int visualRow, int visualColumn) const;
    QModelIndex logicalToVisualIndex(const QModelIndex &index) const;
    int textHeight(const QModelIndex &index, int width, const QVariant &text) const;

    // Merged cells.
    void setSpan(int row, int column, int rowSpanCount, int columnSpanCount);
    int rowSpan(int row, int column) const;
    int columnSpan(int row, int column) const;
    void clearSpans();
    void refreshMergedCells();

    // Tree mode and grouping.
    void setTreeMode(bool on);
    void setShowAsTree(bool on);
    void setGroupMode(bool on);
    void expand(int row, bool notify = true);
    void collapse(int row, bool notify = true);
    void expandAll();
    void collapseAll();
    bool answerHasChildren() const;
    void drawExpandMark(QPainter *painter, const QRect &rect, bool isExpanded, const QStyleOptionViewItem &option);
    void drawBranch(QPainter *painter, const QRect &rect, const QModelIndex &index);

    // Range fill and range move; cells are visual rows and columns.
    virtual void setRangeMoveEnabled(bool on);
    virtual bool rangeMoveEnabled() const;
    QRect selectionCellBounds() const;
    bool isOnFillHandle(const QPoint &point) const;
    bool isOnMoveBorder(const QPoint &point) const;
    void startRangeDrag();
    void updateRangeTarget(const QPoint &point);
    QRect rangeFillDestination();
    bool computeMoveDestination();
    void moveRange(const QRect &source, const QRect &target);
    QRect movePreviewRectFor();

    // Section sizes that follow the viewport and the content.
    void fitColumnWidths(int changedColumn);
    void fitSuitColumnWidths(const GIntList *columns);
    // True where a row's height changed.
    bool fitRowHeights(const GIntList *columns);
    void relayoutAfterCommit(int rowsBefore);
    int cellContentHeight(int row, int column) const;

    // Input.
    bool isBoolCellAt(const QPoint &point) const;
    void toggleCheckCell(const QModelIndex &index);
    bool pasteFromClipboard();

    // Selection, data indexes and clipboard.
    QModelIndex dataIndex(const QModelIndex &viewIndex) const;
    QString copySelection();
    QWidget *focusCurrentEditor();
    void selectRange(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                     QItemSelectionModel::SelectionFlags command);

    // Comments: an editable frame per cell, written back through writeComment.
    void setCommentFrame(const QModelIndex &index, GCustomCommentFrame *frame);
    GCustomCommentFrame *commentFrameAt(const QModelIndex &index) const;

    // Painting pieces that other views and the report engine reuse.
    void drawCommentMark(const QRect &rect, QPainter *painter);
    void drawFillHandle(QPainter *painter, const QRect &rect);
    QRect selectionFrameRect(const QModelIndex &index) const;

    // Work areas of the range operations and of the paint pass.
    QRect rangeSource;
    QRect rangeTarget;
    QRect rangeFrame;
    QRect lastRangeFrame;
    int rangeTargetRow = -1;
    int rangeTargetColumn = -1;
    QRect paintArea;

signals:
    void rangeFill(QRect src, QRect dest, bool &handled);
    void rangeFill(QModelIndexList src, QModelIndexList dest, int rowCount, int ColumnCount, bool &handled);
    void expanded(int index);
    void collapsed(int index);
    void onVerticalScrollbarValueChanged(int value);
    void onHorizontalScrollbarValueChanged(int value);
    void onEllipsisButtonClick();
    void columnNewWidths(GIntList *newWidths);
    void enableFitColWidths(bool enable);

public slots:
    void beforeReset() override;
    void doReset() override;
    void afterReset() override;
    void selectRow(int row);
    void selectColumn(int column);
    void hideRow(int row);
    void hideColumn(int column);
    void showRow(int row);
    void showColumn(int column);
    void resizeRowToContents(int row);
    void resizeRowsToContents();
    void resizeColumnToContents(int column);
    void resizeColumnsToContents();
    void sortByColumn(int column);
    void selectColumns(int start, int end);
    void selectRows(int start, int end);
    void setCurrentIndex(const QModelIndex &dataIndex) override;
    void setCurrentIndex(int row, int column);
    void onScrolled(int offset);
    void groupChanged(QVector<int> newGroup);
    void paintTo(QPainter &painter, QRegion drawRegion);
    void setTableCornerbuttonGraphicsEffect(QGraphicsEffect *effect);

protected slots:
    void canRowMoved(int from, int to, bool &canMove);
    void rowMoved(int row, int oldIndex, int newIndex);
    void canColumnMoved(int from, int to, bool &canMove);
    void columnMoved(int column, int oldIndex, int newIndex);
    void rowResized(int row, int oldHeight, int newHeight, bool isManual);
    virtual void columnResized(int column, int oldWidth, int newWidth, bool isManual = false);
    void rowCountChanged(int oldCount, int newCount);
    void columnCountChanged(int oldCount, int newCount);
    void reBuildTree();
    virtual void sectionResizing(QPoint mousePostion, Qt::Orientation direction,
                                 TabrixHeaderView::ResizeState state);
    // No default for roles here: the meta-object has no two-argument clone of this slot.
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                     const QVector<int> &roles) override;
    void verticalScrollbarValueChanged(int value) override;
    void horizontalScrollbarValueChanged(int value) override;

private slots:
    void _q_selectRow(int row);
    void _q_selectColumn(int column);
    void _q_selectRows(int left, int top, int right, int bottom);
    void _q_selectColumns(int left, int top, int right, int bottom);
    void _q_updateSpanInsertedRows(const QModelIndex &parent, int start, int end);
    void _q_updateSpanInsertedColumns(const QModelIndex &parent, int start, int end);
    void _q_updateSpanRemovedRows(const QModelIndex &parent, int start, int end);
    void _q_updateSpanRemovedColumns(const QModelIndex &parent, int start, int end);
    void _q_updateHorizonMultiHeaderView(int logicalIndex, int oldSize, int newSize, bool isManual = false);
    void writeComment(QString value);
    void onDrawComment(const QModelIndex &index, bool &canShow);
    void resetCommentPosition(bool isMove = false, int dx = 0, int dy = 0);

protected:
    TabrixTableViewPrivate *d_func();
    const TabrixTableViewPrivate *d_func() const;

    // Tells dataCurrentChanged() the move in data indexes; a view that knows
    // the data side of a cell it makes current may tell it without mapping.
    virtual void currentChangedInData(const QModelIndex &current, const QModelIndex &previous);

    bool event(QEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void updateGeometries() override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    void doItemsLayout() override;
    void setRootIndex(const QModelIndex &index) override;
    void verticalScrollbarAction(int action) override;
    void horizontalScrollbarAction(int action) override;
    QStyleOptionViewItem viewOptions() const override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    bool isIndexHidden(const QModelIndex &index) const override;
    QModelIndexList selectedIndexes() const override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) override;
    void doMoveCurrent(const QModelIndex &oldIndex, const QModelIndex &newIndex,
                       QItemSelectionModel::SelectionFlags command, MoveReason moveReason) override;
    void setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection &selection) const override;
    QRegion visualRegionForIndex(const QModelIndex &index) const override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
    void commitData(QWidget *editor) override;
    void checkCommitData(QWidget *editor, bool &canCloseEditor) override;
    bool commitDataSucceeded() const override;
    void setCommitDataSucceeded(bool succeeded) override;

    using TabrixAbstractItemView::edit;

    // The paint pass over a region of the viewport; paintEvent and paintTo share it.
    void paintRegion(QPainter &painter, const QRegion &region);

private:
    friend class TabrixTableViewPrivate;
    void closeReleasedEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint);
};

#endif
