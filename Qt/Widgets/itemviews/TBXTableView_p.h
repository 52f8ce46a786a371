#ifndef QT_WIDGETS_TBXTABLEVIEW_P_H
#define QT_WIDGETS_TBXTABLEVIEW_P_H

// Private data of the table view; derived views extend it.

#include "TBXAbstractItemView_p.h"
#include "TBXTableView.h"
#include "TabrixSpanCollection.h"

#include <QBitArray>
#include <QHash>
#include <QMap>
#include <QPen>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QVector>
#include <memory>

class GCustomCommentFrame;
class GInfoFrame;
class TabrixTreeDrawInfo;

class TabrixTableViewPrivate : public TabrixAbstractItemViewPrivate
{
public:
    TabrixTableViewPrivate();
    ~TabrixTableViewPrivate() override;

    void init();
    TabrixTableView *q_func() { return static_cast<TabrixTableView *>(q_ptr); }
    const TabrixTableView *q_func() const { return static_cast<const TabrixTableView *>(q_ptr); }

    bool installHeader(TabrixHeaderView *header, bool horizontal);
    void wireHeader(TabrixHeaderView *header, bool horizontal);

    // Paint hooks that derived views replace.
    virtual void drawAndClipSpans(const QRegion &area, QPainter *painter, const QStyleOptionViewItem &option,
                                  QBitArray *drawn, int firstVisualRow, int lastVisualRow,
                                  int firstVisualColumn, int lastVisualColumn);
    virtual void drawCell(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index);
    // A press on a tree button toggles its row; true when the press is consumed.
    virtual bool toggleTreeButtonAt(const QPoint &pos);
    // The tree column of a tree row; tree mode draws its lines and button here.
    virtual bool drawTreeCell(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index);
    // The fill or move preview drawn over the frame pass while a range drag runs.
    virtual void drawRangePreview(QPainter *painter);
    // Room that derived views take above and below the cells, and their placing.
    virtual int filterRowHeight() const { return 0; }
    virtual int footerStripHeight() const { return 0; }
    virtual void placeExtraWidgets(const QRect &viewportGeometry, int headerWidth, int headerHeight)
    {
        Q_UNUSED(viewportGeometry)
        Q_UNUSED(headerWidth)
        Q_UNUSED(headerHeight)
    }
    // Rows first..last of the model changed their expanded state (tree mode).
    virtual void expandedStatesChanged(int first, int last);
    // Wraps a model for tree or group mode; the plain view shows it as it is.
    virtual QAbstractItemModel *modelToShow(QAbstractItemModel *model);

    // Tree mode.
    void closeOpenEditor();
    bool expandRow(int row, bool notify);
    bool collapseRow(int row, bool notify);
    // Expands (or collapses) every node that is not yet so, notifying per node.
    void setAllExpanded(bool expanded);
    bool treeEvent(QEvent *event);
    QRect treeButtonRect(int row) const;
    int treeButtonRowAt(const QPoint &pos) const;
    int treeIndentation(const QModelIndex &index) const;

    // Range drags.
    QRect cellsPixelRect(const QRect &cells) const;
    QModelIndex visualCell(int visualRow, int visualColumn) const;
    void resetRangeDrag();
    void finishRangeFill();
    void finishRangeMove();

    // The 12 x 12 check square of a check-box cell.
    QRect checkSquare(const QModelIndex &index) const;

    // Spans.
    void setSpan(int row, int column, int rowSpan, int columnSpan);
    bool hasSpans() const { return !spans.isEmpty(); }
    TabrixTableSpan spanAt(int row, int column) const;
    int rowSpanHeight(int row, int span) const;
    int columnSpanWidth(int column, int span) const;
    int rowSpanEndLogical(int row, int span) const;
    int columnSpanEndLogical(int column, int span) const;
    int sectionSpanEndLogical(const TabrixHeaderView *header, int logical, int span) const;
    QRect visualSpanRect(const TabrixTableSpan &span) const;
    void updateSpan(const TabrixTableSpan &span);

    // Cells and sections.
    int visualRow(int logicalRow) const;
    int visualColumn(int logicalColumn) const;
    int logicalRow(int visualRow) const;
    int logicalColumn(int visualColumn) const;
    bool isRowHidden(int row) const;
    bool isColumnHidden(int column) const;
    bool isCellEnabled(int row, int column) const;
    bool isVisualRowHiddenOrDisabled(int row, int logicalColumn) const;
    bool isVisualColumnHiddenOrDisabled(int logicalRow, int column) const;
    int lastVisibleRow() const;
    int lastVisibleColumn() const;

    // Keyboard moves; cursors are visual (column, row), last the last shown cell.
    QModelIndex firstCursorCell(const QPoint &last);
    // A Ctrl+Left/Right or page move: true with its target, which the view takes as it is.
    bool viewportJump(const QModelIndex &current, TabrixTableView::CursorAction action,
                      Qt::KeyboardModifiers modifiers, const QPoint &last, QModelIndex *target) const;
    QPoint cursorStart(const QModelIndex &current, const QPoint &last) const;
    // The next shown, enabled row up or down from the current cell's span; the cursor's row when none.
    int verticalStep(const QModelIndex &current, const QPoint &cursor, bool down, int bottom) const;
    QPoint sidewaysStep(QPoint cursor, TabrixTableView::CursorAction action, const QPoint &last) const;
    QPoint homeCell(int visualRow, bool toTop, const QPoint &last) const;
    QModelIndex cursorCell(const QPoint &cursor) const;
    int borderWidth(const QVariant &value, bool right, bool ignoreThin) const;
    QVariant cellBorder(const QModelIndex &index);
    QItemSelectionRange trimHiddenSelections(const QItemSelectionRange &range) const;

    // scrollTo's parts: the cell's column into view by pixels or by whole columns, then its row.
    void scrollToColumnByPixel(int column, int cellWidth, TabrixTableView::ScrollHint hint);
    void scrollToColumnByItem(int column, int cellWidth, TabrixTableView::ScrollHint hint);
    void scrollToRow(int row, int cellHeight, TabrixTableView::ScrollHint hint);

    // Fixed sections.
    int fixedColumnsWidth() const;
    int fixedRowsHeight() const;
    QRect scrollingArea(Qt::Orientation orientation) const;
    bool hideEditorUnderFixed(Qt::Orientation orientation);
    bool spanInSections(Qt::Orientation orientation, int first, int second) const;

    // Header selections; anchor is true for a press, false while dragging.
    void selectColumn(int column, bool anchor);
    void selectColumns(int start, int end, bool anchor);
    void selectRows(int start, int end, bool anchor);
    // False when the view refuses row selections; alone replaces the command
    // the held keys give by ClearAndSelect; whole, when given, tells whether the
    // selection is then exactly the row's cells and nothing else moved it.
    bool selectRow(int row, bool anchor, bool alone = false, bool *whole = nullptr);
    void selectSectionBlock(Qt::Orientation orientation, int start, int end, bool anchor);

    // Size tip.
    void updateResizeInfo(const QPoint &point, Qt::Orientation direction);
    void drawResizeGuide(QPainter *painter);

    // Rebuilds the merges of equal values in the visible part; true where they changed.
    // With reuseValues the values the last pass read are taken again where the
    // model has reported no change of their row since.
    bool remergeVisibleCells(bool reuseValues = false);
    void mergeVisibleCells();
    // Follows the shown model's reports to know which kept merge values still hold.
    void watchMergeValues(QAbstractItemModel *shown);
    void forgetChangedMergeValues(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                                  const QVector<int> &roles);
    void forgetMergeValues() { mergeValues.known.fill(false); }

    // Painting.
    void paintCells(QPainter &painter, const QRegion &region, const QStyleOptionViewItem &option, QBitArray &drawn,
                    const QVector<int> &rows, const QVector<int> &columns, int firstRow, int firstColumn);
    void paintSections(QPainter &painter, const QRegion &region, const QStyleOptionViewItem &option,
                       const QVector<int> &rows, const QVector<int> &columns);
    void paintGrid(QPainter &painter, const QVector<int> &rows, const QVector<int> &columns);
    void paintCellGridLines(QPainter &painter, const QVector<int> &rows, const QVector<int> &columns);
    void paintSelectionFrame(QPainter &painter, const QRegion &region, const QVector<int> &rows,
                             const QVector<int> &columns);
    void visibleSections(const TabrixHeaderView *header, int first, int last, QVector<int> &sections) const;
    // Drops the sections that lie wholly outside from..to (viewport coordinates).
    void sectionsInRange(const TabrixHeaderView *header, int from, int to, QVector<int> &sections) const;
    void fillLine(QPainter &painter, const QRect &line, const QColor &colour, const QRect &clip) const;

    // Fields, in the order derived views rely on.
    bool selectTreeChildren = true;
    bool allowCopy = false;
    bool allowPaste = false;
    bool cellFilling = false;
    bool allowSelectCol = true;
    bool allowSelectRow = true;
    bool resizeSectionsInViewport = false;
    bool rangeMoving = false;
    bool cellFillEditField = true;
    bool showBoundLine = true;
    bool inUpdateGeometries = false;
    bool scrollRefreshPosted = false;   // a layout refresh after scrolling waits in the event queue
    bool showHorzLine = true;
    bool paperResizing = false;
    bool committing = false;
    bool fixedCellEvent = false;
    bool groupMode = false;
    bool rowSelectionActive = false;
    bool showResizeInfo = true;
    bool treeMode = false;
    bool commitDataSucceeded = true;
    bool showGrid = true;
    bool sortingEnabled = false;
    bool showVertLine = true;
    // The grid colour was set on purpose: grid lines follow the bound-line rule.
    bool gridColorSet = false;
    bool cellGridLines = false;
    int columnResizeTimerId = 0;
    int columnSectionAnchor = -1;
    int lastResizedColumn = 0;
    int fixedColCount = 0;
    int fixedRowCount = 0;
    int gridLineWidth = 1;
    int resizeSectionStart = 0;
    int rowResizeTimerId = 0;
    int rowSectionAnchor = -1;
    // Selection changes the view was told of, counted to see whether one of its
    // own selections stayed as it made it.
    quint64 selectionChanges = 0;
    int groupedColumnCount = 0;
    GInfoFrame *infoFrame = nullptr;
    std::unique_ptr<GIntList> fitColWidthCols;
    std::unique_ptr<GIntList> suitColWidthCols;
    std::unique_ptr<GIntList> suitRowHeightCols;
    TabrixHeaderView *horizontalHeaderView = nullptr;
    TabrixHeaderView *verticalHeaderView = nullptr;
    TabrixTreeDrawInfo *treeDrawInfo = nullptr;
    QWidget *cornerWidget = nullptr;
    TabrixSpanCollection spans;
    QMap<QPersistentModelIndex, QPointer<GCustomCommentFrame>> comments;
    QPoint visualCursor = QPoint(0, 0);
    Qt::PenStyle gridStyle = Qt::SolidLine;
    QColor boundLineColor = Qt::black;
    QColor gridLineColor = QColor(192, 192, 192, 255);
    QList<int> columnsToUpdate;
    QList<int> rowsToUpdate;
    int treeDrawStyle = 2;
    QHash<QModelIndex, QVariant> cellBorderCache;
    QPen gridPen;
    // The merge values the last merge pass read, by cell of its window.
    struct MergeValues
    {
        QVector<int> rows;    // the logical row of each visual row of the window
        QVector<int> columns; // the logical column of each visual column
        QPersistentModelIndex root;
        QVector<int> values;
        QBitArray known;
    };
    MergeValues mergeValues;
    QVector<QMetaObject::Connection> mergeValueWatch;
};

#endif
