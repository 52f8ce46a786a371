// The table view: construction, properties, the switches grid settings set,
// installing headers and models, commit control and cell comments.

#include "TBXTableView_p.h"

#include "GCustomCommentFrame.h"
#include "GInfoFrame.h"
#include "GTableCornerbutton.h"
#include "TabrixGroupHeaderView.h"
#include "TabrixMultiHeaderView.h"

#include <QApplication>
#include <QGraphicsEffect>
#include <QMouseEvent>
#include <QScrollBar>

#include <utility>

// Builds a grid view from two header views, a corner button and a default delegate, and keeps them
// in step with the model, selection model and root index. Setters store values in the private
// object and, where needed, pass them to the headers or repaint the viewport. init() has to run
// first, because many setters use the header pointers unchecked. Commits and closes share two
// flags, committing and commitDataSucceeded: a refused commit leaves the second one false, and
// closeEditor() then keeps the editor open unless the edit is reverted. Comment frames are held in
// a map keyed by persistent cell index.
TabrixTableViewPrivate::TabrixTableViewPrivate()
{
    wrapItemText = true;
    overwrite = true;
}

TabrixTableViewPrivate::~TabrixTableViewPrivate() = default;

// Called from the body of the view's constructor, so virtual calls made on q here reach this
// class's versions and not the overrides of a derived view.
void TabrixTableViewPrivate::init()
{
    TabrixTableView *q = q_func();
    // Adds the key trigger to the ones already set instead of replacing them.
    q->setEditTriggers(editTriggers | TabrixAbstractItemView::AnyKeyPressed);

    auto *vertical = new TabrixVHeaderView(q);
    vertical->setSectionsClickable(true);
    vertical->setHighlightSections(true);
    // Going through the public setter gives the default header the same parent, model, fixed count
    // and connections as one installed later.
    q->setVerticalHeader(vertical);

    auto *horizontal = new TabrixHHeaderView(q);
    horizontal->setSectionsClickable(true);
    horizontal->setHighlightSections(true);
    q->setHorizontalHeader(horizontal);

    tabKeyNavigation = true;

    auto *corner = new GTableCornerbutton(q);
    corner->setModel(model);
    corner->setFocusPolicy(Qt::NoFocus);
    QObject::connect(corner, &QAbstractButton::clicked, q, &TabrixTableView::selectAll);
    // setDataModel() casts this pointer back to GTableCornerbutton without a check, so no other
    // widget type may be stored here.
    cornerWidget = corner;

    q->setItemDelegate(new TabrixDefaultItemDelegate(q));
}

// ---------------------------------------------------------------------------
// Construction

TabrixTableView::TabrixTableView(TabrixTableViewPrivate &dd, QWidget *parent)
    : TabrixAbstractItemView(dd, parent)
{
    // Argument types of queued connections to the views' slots and of the models' signals.
    qRegisterMetaType<QVector<int>>("QVector<int>");
    qRegisterMetaType<QWidget *>("QWidget*");
    qRegisterMetaType<QGraphicsEffect *>("QGraphicsEffect*");
    // The private object was built before the view existed, so everything that needs q_func()
    // waits until this point.
    dd.init();
    connect(this, &TabrixAbstractItemView::canShowComment, this, &TabrixTableView::onDrawComment);
}

TabrixTableView::~TabrixTableView()
{
    disconnectChildren();
}

// The downcast is unchecked. It holds because the only constructor takes a TabrixTableViewPrivate
// and hands that same object to the base class.
TabrixTableViewPrivate *TabrixTableView::d_func()
{
    return static_cast<TabrixTableViewPrivate *>(TabrixAbstractItemView::d_func());
}

const TabrixTableViewPrivate *TabrixTableView::d_func() const
{
    return static_cast<const TabrixTableViewPrivate *>(TabrixAbstractItemView::d_func());
}

// ---------------------------------------------------------------------------
// Hooks that derived views answer

bool TabrixTableView::isShowFilter() const { return false; }
bool TabrixTableView::isTotalRowAtFooter() const { return false; }
bool TabrixTableView::canRangeFill() { return d_func()->cellFilling; }
void TabrixTableView::visibleRowsChanged(QModelIndexList) {}
void TabrixTableView::dataCurrentChanged(const QModelIndex &, const QModelIndex &) {}
void TabrixTableView::afterRowResized(int, int) {}
void TabrixTableView::afterColumnResized(int, int) {}
void TabrixTableView::moveAnchoredWidget() {}

// This version only reports the change through signals. With notify false it does nothing at all,
// which allows rows to open or close silently.
void TabrixTableView::doExpandedOrCollapsed(int row, bool isExpanded, bool notify)
{
    if (!notify)
        return;
    if (isExpanded)
        emit expanded(row);
    else
        emit collapsed(row);
}

// ---------------------------------------------------------------------------
// Properties

bool TabrixTableView::showGrid() const { return d_func()->showGrid; }

void TabrixTableView::setShowGrid(bool show)
{
    auto d = d_func();
    if (d->showGrid == show)
        return;
    d->showGrid = show;
    // The lines are painted in the viewport, so scheduling a repaint is enough and no geometry is
    // worked out again.
    viewport()->update();
}

Qt::PenStyle TabrixTableView::gridStyle() const { return d_func()->gridStyle; }

void TabrixTableView::setGridStyle(Qt::PenStyle style)
{
    auto d = d_func();
    if (d->gridStyle == style)
        return;
    d->gridStyle = style;
    viewport()->update();
}

bool TabrixTableView::wordWrap() const { return d_func()->wrapItemText; }

void TabrixTableView::setWordWrap(bool on)
{
    auto d = d_func();
    if (d->wrapItemText == on)
        return;
    d->wrapItemText = on;
    // Wrapping changes how much room the text needs, so both headers size their sections again.
    // The slot is looked up by name at run time: after a rename this still compiles, but the call
    // fails with just a warning.
    QMetaObject::invokeMethod(d->verticalHeaderView, "resizeSections");
    QMetaObject::invokeMethod(d->horizontalHeaderView, "resizeSections");
}

bool TabrixTableView::isCornerButtonEnabled() const { return d_func()->cornerWidget->isEnabled(); }
void TabrixTableView::setCornerButtonEnabled(bool enable) { d_func()->cornerWidget->setEnabled(enable); }

void TabrixTableView::setTableCornerbuttonGraphicsEffect(QGraphicsEffect *effect)
{
    // QWidget takes ownership of the effect and deletes the one installed before it; null removes
    // the current effect.
    d_func()->cornerWidget->setGraphicsEffect(effect);
}

int TabrixTableView::fixedRowCount() const { return d_func()->fixedRowCount; }
int TabrixTableView::fixedColCount() const { return d_func()->fixedColCount; }

void TabrixTableView::setFixedColCount(int count)
{
    auto d = d_func();
    // The count is kept here as well as in the header, because installHeader() reads it to set up
    // a header that comes later.
    d->fixedColCount = count;
    d->horizontalHeaderView->setFixedCount(count);
    d->horizontalHeaderView->viewport()->update();
    viewport()->update();
}

void TabrixTableView::setFixedRowCount(int count)
{
    auto d = d_func();
    d->fixedRowCount = count;
    d->verticalHeaderView->setFixedCount(count);
    d->verticalHeaderView->viewport()->update();
    viewport()->update();
}

// ---------------------------------------------------------------------------
// Switches set from grid settings

void TabrixTableView::setTreeDrawStyle(int style)
{
    auto d = d_func();
    if (d->treeDrawStyle == style)
        return;
    d->treeDrawStyle = style;
    viewport()->update();
}

int TabrixTableView::treeDrawStyle() const { return d_func()->treeDrawStyle; }
bool TabrixTableView::isGroupMode() const { return d_func()->groupMode; }
bool TabrixTableView::isTreeMode() const { return d_func()->treeMode; }
// The one-line setters in this group just store the value. They schedule no repaint, so a visible
// effect waits for the next paint.
void TabrixTableView::setShowResizeInfo(bool show) { d_func()->showResizeInfo = show; }
bool TabrixTableView::showResizeInfo() const { return d_func()->showResizeInfo; }
void TabrixTableView::setResizeSectionsInViewport(bool on) { d_func()->resizeSectionsInViewport = on; }
void TabrixTableView::setCellGridLines(bool on) { d_func()->cellGridLines = on; }
bool TabrixTableView::cellGridLines() const { return d_func()->cellGridLines; }
void TabrixTableView::resetHoverState() { d_func()->hover = QModelIndex(); }
bool TabrixTableView::resizeSectionsInViewport() const { return d_func()->resizeSectionsInViewport; }
void TabrixTableView::setShowBoundLine(bool show) { d_func()->showBoundLine = show; }
bool TabrixTableView::showBoundLine() const { return d_func()->showBoundLine; }
void TabrixTableView::setAllowCopy(bool on) { d_func()->allowCopy = on; }
bool TabrixTableView::allowCopy() const { return d_func()->allowCopy; }
void TabrixTableView::setAllowPaste(bool on) { d_func()->allowPaste = on; }
bool TabrixTableView::allowPaste() const { return d_func()->allowPaste; }
void TabrixTableView::setAllowSelectRow(bool on) { d_func()->allowSelectRow = on; }
bool TabrixTableView::allowSelectRow() const { return d_func()->allowSelectRow; }
void TabrixTableView::setAllowSelectCol(bool on) { d_func()->allowSelectCol = on; }
bool TabrixTableView::allowSelectCol() const { return d_func()->allowSelectCol; }
void TabrixTableView::setCellFillEditField(bool on) { d_func()->cellFillEditField = on; }
bool TabrixTableView::cellFillEditField() const { return d_func()->cellFillEditField; }
void TabrixTableView::setRangeMoving(bool on) { d_func()->rangeMoving = on; }
bool TabrixTableView::rangeMoving() const { return d_func()->rangeMoving; }
bool TabrixTableView::cellFilling() const { return d_func()->cellFilling; }

// Under SelectRows the call is ignored in both directions, so the flag keeps whatever value it
// had.
void TabrixTableView::setCellFilling(bool on)
{
    auto d = d_func();
    // Whole-row selection offers no fill handle.
    if (d->cellFilling == on || selectionBehavior() == SelectRows)
        return;
    d->cellFilling = on;
    viewport()->update();
}

// This flag also opens setGridColor(), which drops colours while it is off. Turn it on before
// setting a grid colour.
void TabrixTableView::setFixedCellEvent(bool on)
{
    auto d = d_func();
    if (d->fixedCellEvent == on)
        return;
    d->horizontalHeaderView->setFixedCellEvent(on);
    d->verticalHeaderView->setFixedCellEvent(on);
    d->fixedCellEvent = on;
}

bool TabrixTableView::fixedCellEvent() const { return d_func()->fixedCellEvent; }

void TabrixTableView::setGridLineWidth(int width)
{
    auto d = d_func();
    d->gridLineWidth = width;
    // A header that is not installed yet is skipped, while the width is stored in any case.
    for (TabrixHeaderView *header : {d->horizontalHeaderView, d->verticalHeaderView})
        if (header)
            header->setGridLineWidth(width);
    viewport()->update();
}

int TabrixTableView::gridLineWidth() const { return d_func()->gridLineWidth; }
QColor TabrixTableView::gridLineColor() const { return d_func()->gridLineColor; }
QColor TabrixTableView::boundLineColor() const { return d_func()->boundLineColor; }

void TabrixTableView::setShowVertLine(bool show)
{
    auto d = d_func();
    if (d->showVertLine == show)
        return;
    d->showVertLine = show;
    // Vertical lines separate columns, so the horizontal header carries their width. Hiding passes
    // 0 but leaves gridLineWidth alone: with a width of 2, hiding sends 0 and showing again sends
    // 2.
    d->horizontalHeaderView->setGridLineWidth(show ? d->gridLineWidth : 0);
    viewport()->update();
}

bool TabrixTableView::showVertLine() const { return d_func()->showVertLine; }

// The counterpart for lines between rows, which goes to the vertical header. It repaints even when
// the value is unchanged, unlike setShowVertLine().
void TabrixTableView::setShowHorzLine(bool show)
{
    auto d = d_func();
    if (d->showHorzLine != show) {
        d->showHorzLine = show;
        d->verticalHeaderView->setGridLineWidth(show ? d->gridLineWidth : 0);
    }
    viewport()->update();
}

bool TabrixTableView::showHorzLine() const { return d_func()->showHorzLine; }

void TabrixTableView::setGridLineColor(QColor color)
{
    auto d = d_func();
    d->gridLineColor = color;
    for (TabrixHeaderView *header : {d->horizontalHeaderView, d->verticalHeaderView})
        if (header)
            header->setGridLineColor(color);
    viewport()->update();
}

// Only stores the colour; a caller that wants it on screen at once has to trigger the repaint.
void TabrixTableView::setBoundLineColor(QColor color)
{
    d_func()->boundLineColor = color;
}

void TabrixTableView::setGridColor(QColor color)
{
    auto d = d_func();
    // The colour is discarded, not remembered, while fixedCellEvent is off, so enabling that later
    // does not bring it back.
    if (!d->fixedCellEvent)
        return;
    d->horizontalHeaderView->setGridColor(color);
    d->verticalHeaderView->setGridColor(color);
    TabrixAbstractItemView::setGridColor(color);
    d->gridColorSet = true;
    viewport()->update();
}

void TabrixTableView::setAllow3DStyle(bool on)
{
    d_func()->horizontalHeaderView->setAllow3DStyle(on);
    d_func()->verticalHeaderView->setAllow3DStyle(on);
}

void TabrixTableView::setHighlightSections(bool on)
{
    d_func()->horizontalHeaderView->setHighlightSections(on);
    d_func()->verticalHeaderView->setHighlightSections(on);
}

// The smart pointer takes over the list and frees the one it held. The caller must pass a list
// made with new and must not delete it afterwards; null clears the setting.
void TabrixTableView::setSuitRowHeightCols(GIntList *columns) { d_func()->suitRowHeightCols.reset(columns); }
void TabrixTableView::setSuitColWidthCols(GIntList *columns) { d_func()->suitColWidthCols.reset(columns); }
void TabrixTableView::setFitColWidthCols(GIntList *columns) { d_func()->fitColWidthCols.reset(columns); }

// ---------------------------------------------------------------------------
// Headers

TabrixHeaderView *TabrixTableView::horizontalHeader() const { return d_func()->horizontalHeaderView; }
TabrixHeaderView *TabrixTableView::verticalHeader() const { return d_func()->verticalHeaderView; }

// Connections of a header that the view installs.
void TabrixTableViewPrivate::wireHeader(TabrixHeaderView *header, bool horizontal)
{
    TabrixTableView *view = q_func();
    using V = TabrixTableView;
    using H = TabrixHeaderView;
    // Wiring the same header twice adds no second connection. Qt can only detect this for member
    // functions, so replacing a target below with a lambda would lose the protection.
    const auto unique = Qt::UniqueConnection;
    if (horizontal) {
        QObject::connect(header, &H::sectionResized, view, &V::columnResized, unique);
        // The answer comes back through the signal's bool reference, which needs a direct call: a
        // queued connection could not return it in time.
        QObject::connect(header, &H::canSectionMove, view, &V::canColumnMoved, unique);
        QObject::connect(header, &H::sectionMoved, view, &V::columnMoved, unique);
        QObject::connect(header, &H::sectionCountChanged, view, &V::columnCountChanged, unique);
        // Connected whatever the sorting state is. setHorizontalHeader() applies that state
        // afterwards and removes this connection again if a press should sort.
        QObject::connect(header, &H::sectionPressed, view, &V::selectColumn, unique);
        QObject::connect(header, &H::sectionHandleDoubleClicked, view, &V::resizeColumnToContents, unique);
    } else {
        QObject::connect(header, &H::sectionResized, view, &V::rowResized, unique);
        QObject::connect(header, &H::canSectionMove, view, &V::canRowMoved, unique);
        QObject::connect(header, &H::sectionMoved, view, &V::rowMoved, unique);
        QObject::connect(header, &H::sectionCountChanged, view, &V::rowCountChanged, unique);
        QObject::connect(header, &H::sectionPressed, view, &V::selectRow, unique);
        QObject::connect(header, &H::sectionHandleDoubleClicked, view, &V::resizeRowToContents, unique);
    }
    QObject::connect(header, &H::geometriesChanged, view, &V::updateGeometries, unique);
    QObject::connect(header, &H::scrolled, view, &V::onScrolled, unique);
    QObject::connect(header, &H::sectionResizing, view, &V::sectionResizing, unique);
}

// Puts a header in place of the view's own on one side, deleting the old one
// if the view owns it; false when there is nothing to change.
bool TabrixTableViewPrivate::installHeader(TabrixHeaderView *header, bool horizontal)
{
    TabrixTableView *q = q_func();
    // A reference to the member pointer itself, so the assignment further down replaces the view's
    // header on the chosen side.
    TabrixHeaderView *&slot = horizontal ? horizontalHeaderView : verticalHeaderView;
    if (!header || header == slot)
        return false;
    // The parent decides ownership. A header that has since been given another parent is left
    // alive, and is only released from this view's selection notices.
    if (slot && slot->parent() == q)
        delete slot;
    else if (slot && slot->selectionTeller() == q)
        slot->setSelectionModel(slot->selectionModel()); // it hears for itself again
    slot = header;
    // Makes the view the owner, so the next header installed on this side will delete this one.
    header->setParent(q);
    // A header with no model, or with the shared empty one, takes the view's model. One that
    // arrives with a real model keeps it. If there is no selection model yet, setSelectionModel()
    // shares it with the headers later.
    if (!header->model() || header->model() == TabrixAbstractItemViewPrivate::staticEmptyModel()) {
        header->setModel(model);
        if (selectionModel)
            header->shareSelectionModel(selectionModel, q);
    } else if (header->selectionTeller()) {
        header->setSelectionModel(header->selectionModel()); // no other view tells it now
    }
    header->setFixedCount(horizontal ? fixedColCount : fixedRowCount);
    wireHeader(header, horizontal);
    return true;
}

void TabrixTableView::setHorizontalHeader(TabrixHeaderView *header)
{
    auto d = d_func();
    // On false the header is null or already installed, and stopping here avoids repeating the
    // connections below.
    if (!d->installHeader(header, true))
        return;
    connect(header, &TabrixHeaderView::sectionEntered, this, &TabrixTableView::_q_selectColumn, Qt::UniqueConnection);
    // A plain header matches neither cast and gets only the common connections.
    if (auto multi = qobject_cast<TabrixMultiHeaderView *>(header)) {
        connect(multi, &TabrixMultiHeaderView::headerSpanPressed, this, &TabrixTableView::_q_selectColumns);
        connect(multi, &TabrixHeaderView::sectionResized, this, &TabrixTableView::_q_updateHorizonMultiHeaderView);
    } else if (auto group = qobject_cast<TabrixGroupHeaderView *>(header)) {
        connect(group, qOverload<>(&TabrixGroupHeaderView::cgFrameChanged), this, &TabrixTableView::updateGeometries);
    }
    // The new header takes over the sorting state: force the change test through.
    const bool sorting = d->sortingEnabled;
    // setSortingEnabled() returns at once when the value is unchanged. If sorting is true, the
    // flag becomes false here, so the call with true passes the test and connects the new header
    // for sorting. Without the flip, a press on the new header would still select the column.
    d->sortingEnabled = !sorting;
    setSortingEnabled(sorting);
}

void TabrixTableView::setVerticalHeader(TabrixHeaderView *header)
{
    // Rows carry no sorting state, so unlike on the horizontal side nothing has to be applied
    // again after the install.
    if (!d_func()->installHeader(header, false))
        return;
    connect(header, &TabrixHeaderView::sectionEntered, this, &TabrixTableView::_q_selectRow, Qt::UniqueConnection);
    if (auto multi = qobject_cast<TabrixMultiHeaderView *>(header))
        connect(multi, &TabrixMultiHeaderView::headerSpanPressed, this, &TabrixTableView::_q_selectRows);
}

bool TabrixTableView::isSortingEnabled() const { return d_func()->sortingEnabled; }

// A press on a column header either selects the column or serves sorting. The switch swaps the
// connections so that the two do not happen together.
void TabrixTableView::setSortingEnabled(bool enable)
{
    auto d = d_func();
    if (enable == d->sortingEnabled)
        return;
    d->sortingEnabled = enable;
    TabrixHeaderView *header = d->horizontalHeaderView;
    header->setSortIndicatorShown(enable);
    auto multi = qobject_cast<TabrixMultiHeaderView *>(header);
    if (enable) {
        disconnect(header, &TabrixHeaderView::sectionEntered, this, &TabrixTableView::_q_selectColumn);
        disconnect(header, &TabrixHeaderView::sectionPressed, this, &TabrixTableView::selectColumn);
        if (multi)
            disconnect(multi, &TabrixMultiHeaderView::headerSpanPressed, this, &TabrixTableView::_q_selectColumns);
        // Enabling does not sort by itself: the model is sorted when the header next reports a
        // changed sort indicator.
        connect(header, &TabrixHeaderView::sortIndicatorChanged, this, &TabrixTableView::sortByColumn,
                Qt::UniqueConnection);
    } else {
        connect(header, &TabrixHeaderView::sectionEntered, this, &TabrixTableView::_q_selectColumn,
                Qt::UniqueConnection);
        connect(header, &TabrixHeaderView::sectionPressed, this, &TabrixTableView::selectColumn,
                Qt::UniqueConnection);
        if (multi)
            connect(multi, &TabrixMultiHeaderView::headerSpanPressed, this, &TabrixTableView::_q_selectColumns);
        disconnect(header, &TabrixHeaderView::sortIndicatorChanged, this, &TabrixTableView::sortByColumn);
    }
}

void TabrixTableView::sortByColumn(int column)
{
    // Column -1 stands for no sort column; the model then keeps its present order.
    if (column == -1)
        return;
    // The slot receives only the column, so the direction is read back from the installed header.
    model()->sort(column, d_func()->horizontalHeaderView->sortIndicatorOrder());
}

// ---------------------------------------------------------------------------
// Models

void TabrixTableView::setModel(QAbstractItemModel *model)
{
    auto d = d_func();
    // An open editor belongs to a cell of the old model, so it is closed before the exchange and
    // its text is dropped. The revert hint also gets past the test in closeEditor() that holds an
    // editor open after a refused commit.
    if (d->state == EditingState) {
        if (TabrixDefaultItemDelegate *delegate = d->defaultDelegate()) {
            if (QWidget *editor = delegate->currentEditor())
                closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
        }
    }
    setDataModel(model);
}

// modelToShow() may pick a different model from the one given, such as a proxy. The return value
// is the model actually shown, and if that is unchanged nothing is touched, merged cells included.
QAbstractItemModel *TabrixTableView::setDataModel(QAbstractItemModel *model)
{
    auto d = d_func();
    QAbstractItemModel *shown = d->modelToShow(model);
    if (shown == d->model)
        return shown;
    using V = TabrixTableView;
    using M = QAbstractItemModel;
    // The slots that keep merged cells in place must leave the old model, or its inserts and
    // removals would go on shifting spans that describe the new one.
    if (!d->isEmptyModel()) {
        disconnect(d->model, &M::rowsInserted, this, &V::_q_updateSpanInsertedRows);
        disconnect(d->model, &M::columnsInserted, this, &V::_q_updateSpanInsertedColumns);
        disconnect(d->model, &M::rowsRemoved, this, &V::_q_updateSpanRemovedRows);
        disconnect(d->model, &M::columnsRemoved, this, &V::_q_updateSpanRemovedColumns);
    }
    // Qt calls slots in the order they were connected. Connecting before the headers and the base
    // class receive the model lets the spans be adjusted ahead of any slots those connect
    // afterwards.
    if (shown) {
        connect(shown, &M::rowsInserted, this, &V::_q_updateSpanInsertedRows);
        connect(shown, &M::columnsInserted, this, &V::_q_updateSpanInsertedColumns);
        connect(shown, &M::rowsRemoved, this, &V::_q_updateSpanRemovedRows);
        connect(shown, &M::columnsRemoved, this, &V::_q_updateSpanRemovedColumns);
    }
    d->watchMergeValues(shown);
    // Spans are stored by position in the old model and mean nothing in the new one.
    d->spans.clear();
    // A proxy this view made for tree or group mode goes once it is no longer shown.
    QAbstractItemModel *previous = d->isEmptyModel() ? nullptr : d->model;
    // The parent, data model and class tests together keep a caller's own model from being
    // deleted. The result is worked out now because d->model changes below. inherits() compares
    // class names as text, so renaming either proxy class would quietly end the clean-up.
    const bool ownProxy = previous && previous->parent() == this && previous != d->dataModel
                          && (previous->inherits("TabrixTreeModel") || previous->inherits("TabrixGroupModel"));
    // The headers and the corner come first, so that they already know the new model when the base
    // class and updateGeometries() work with it.
    d->verticalHeaderView->setModel(shown);
    d->horizontalHeaderView->setModel(shown);
    static_cast<GTableCornerbutton *>(d->cornerWidget)->setModel(shown);
    TabrixAbstractItemView::setModel(shown);
    updateGeometries();
    if (ownProxy && previous != shown)
        previous->deleteLater();
    return shown;
}

void TabrixTableView::setSelectionModel(QItemSelectionModel *selectionModel)
{
    auto d = d_func();
    // Null is ignored, and the view and its headers go on with the selection model they have.
    if (!selectionModel)
        return;
    // The headers hear of its changes through this view's slots, first, when
    // this view takes it too.
    const TabrixAbstractItemView *teller = selectionModel->model() == d->model ? this : nullptr;
    // A selection model made for another model gives a null teller, and the headers then listen to
    // it themselves.
    d->verticalHeaderView->shareSelectionModel(selectionModel, teller);
    d->horizontalHeaderView->shareSelectionModel(selectionModel, teller);
    TabrixAbstractItemView::setSelectionModel(selectionModel);
}

void TabrixTableView::setRootIndex(const QModelIndex &index)
{
    auto d = d_func();
    if (index == d->root) {
        viewport()->update();
        return;
    }
    // Headers and cells must count rows and columns under the same root, so all three change
    // together.
    d->verticalHeaderView->setRootIndex(index);
    d->horizontalHeaderView->setRootIndex(index);
    TabrixAbstractItemView::setRootIndex(index);
}

void TabrixTableView::doItemsLayout()
{
    auto d = d_func();
    TabrixAbstractItemView::doItemsLayout();
    // Per item, the scroll bar value is a section number; otherwise it is in pixels. With rows 20
    // pixels high, a value of 3 means an offset of 60 in the first case and 3 in the second.
    if (verticalScrollMode() == ScrollPerItem)
        d->verticalHeaderView->setOffsetToSectionPosition(verticalScrollBar()->value());
    else
        d->verticalHeaderView->setOffset(verticalScrollBar()->value());
    // Header painting that was held off resumes only now, when its offset fits the new layout.
    if (!d->verticalHeaderView->updatesEnabled())
        d->verticalHeaderView->setUpdatesEnabled(true);
}

void TabrixTableView::beforeReset() {}

void TabrixTableView::doReset()
{
    // After a reset an earlier refusal no longer counts. Left false, the flag would make
    // closeEditor() ignore ordinary closes.
    d_func()->commitDataSucceeded = true;
    TabrixAbstractItemView::doReset();
}

void TabrixTableView::afterReset()
{
    refreshLayout();
    TabrixAbstractItemView::afterReset();
}

void TabrixTableView::onScrolled(int)
{
    // A run of scrolls before the next paint (a row selected after another) is
    // laid out once; the queued refresh runs ahead of the paint it prepares.
    auto d = d_func();
    // Three scrolls in a row post one refresh: the first sets the flag and the other two return
    // here.
    if (d->scrollRefreshPosted)
        return;
    d->scrollRefreshPosted = true;
    // Passing this as the context makes Qt drop the queued call if the view is destroyed first.
    QMetaObject::invokeMethod(this, [this] {
        auto d = d_func();
        // The flag is cleared before the refresh, so a scroll caused by the refresh can post
        // another. If it was already cleared, this call has nothing to do.
        if (!std::exchange(d->scrollRefreshPosted, false))
            return;
        refreshLayout();
    }, Qt::QueuedConnection);
}

// ---------------------------------------------------------------------------
// Editing entry and commit control

void TabrixTableView::edit(const QModelIndex &index)
{
    auto d = d_func();
    if (!d->isIndexValid(index))
        qWarning("edit: index was invalid");
    if (auto delegate = qobject_cast<TabrixDefaultItemDelegate *>(d->delegateForIndex(index))) {
        delegate->setWorkIndex(index);
        bool readOnly = false;
        // The delegate is asked about the data index, since rows shown through a proxy can differ
        // from the rows of the data.
        const int style = delegate->editStyle(dataIndex(index), readOnly);
        // Styles 0 and 7 end the call quietly, before the base class opens an editor and without
        // the failure warning.
        if (style == 0 || style == 7)
            return;
    }
    // Passing all triggers lets this explicit request through whichever triggers the view has
    // enabled.
    if (!TabrixAbstractItemView::edit(index, AllEditTriggers, nullptr))
        qWarning("edit: editing failed");
}

namespace {

// Sets a flag for the lifetime of the scope, also when an exception passes.
struct FlagScope
{
    explicit FlagScope(bool &flag) : flag(flag) { flag = true; }
    // The flag goes to false, not back to its earlier value, so scopes on the same flag must not
    // be nested. The early returns on committing in both commit methods prevent that.
    ~FlagScope() { flag = false; }
    bool &flag;
};

} // namespace

void TabrixTableView::commitData(QWidget *editor)
{
    auto d = d_func();
    // Listeners can move the focus or close things, which may ask for a commit again; the two
    // flags stop such a nested call.
    if (!editor || !d->itemDelegate || d->currentlyCommittingEditor || d->committing)
        return;
    FlagScope scope(d->committing);
    const QModelIndex index = d->indexForEditor(editor);
    // Starts as accepted, so an edit that no listener objects to, or an editor without a valid
    // cell, goes on to the base class.
    bool ok = true;
    if (index.isValid()) {
        if (auto delegate = qobject_cast<TabrixDefaultItemDelegate *>(d->delegateForIndex(index)))
            emit onCommitEditor(dataIndex(index), delegate->editorValue(index, editor), ok);
    }
    if (!ok) {
        d->commitDataSucceeded = false;
        // Cleared by hand ahead of the scope's end, so that code run by the focus change already
        // finds the commit finished.
        d->committing = false;
        editor->setFocus(Qt::OtherFocusReason);
        return;
    }
    d->commitDataSucceeded = true;
    // The scope is still active here, so a closeEditor() call made during the base commit returns
    // without closing anything.
    TabrixAbstractItemView::commitData(editor);
}

// Works like commitData() but answers through canCloseEditor. The value passed in counts: if it is
// false and no listener changes it, the commit is refused. The early return leaves it untouched.
void TabrixTableView::checkCommitData(QWidget *editor, bool &canCloseEditor)
{
    auto d = d_func();
    if (!editor || !d->itemDelegate || d->currentlyCommittingEditor || d->committing)
        return;
    // Taken before the listeners and the commit can add or remove rows, for relayoutAfterCommit()
    // to compare with.
    const int rowsBefore = d->model->rowCount(d->root);
    {
        // This scope ends before the base call, unlike the one in commitData(), so closeEditor()
        // is not blocked by the flag while the base class works.
        FlagScope scope(d->committing);
        const QModelIndex index = d->indexForEditor(editor);
        if (index.isValid()) {
            if (auto delegate = qobject_cast<TabrixDefaultItemDelegate *>(d->delegateForIndex(index)))
                emit onCommitEditor(dataIndex(index), delegate->editorValue(index, editor), canCloseEditor);
        }
        if (!canCloseEditor) {
            d->commitDataSucceeded = false;
            d->committing = false;
            editor->setFocus(Qt::OtherFocusReason);
            // A scroll-bar drag in progress must end, and the bars stay off until
            // the user has seen the refusal.
            QMouseEvent *release = new QMouseEvent(QEvent::MouseButtonRelease, QPointF(0, 0), Qt::LeftButton,
                                                   Qt::NoButton, Qt::NoModifier);
            // postEvent() takes ownership of the event, which must therefore be made with new.
            // Delivery waits until control returns to the event loop.
            QCoreApplication::postEvent(verticalScrollBar(), release);
            verticalScrollBar()->setEnabled(false);
            horizontalScrollBar()->setEnabled(false);
            QCoreApplication::postEvent(this, new TBXEvent(2101, 0, 1));
            return;
        }
        d->commitDataSucceeded = true;
    }
    TabrixAbstractItemView::checkCommitData(editor, canCloseEditor);
    relayoutAfterCommit(rowsBefore);
}

void TabrixTableView::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    auto d = d_func();
    if (d->committing)
        return;
    // After a refusal only a revert may close the editor; any other hint leaves it open with its
    // text.
    if (!d->commitDataSucceeded && hint != QAbstractItemDelegate::RevertModelCache)
        return;
    if (editor) {
        const QModelIndex index = d->indexForEditor(editor);
        if (auto delegate = qobject_cast<TabrixDefaultItemDelegate *>(d->delegateForIndex(index))) {
            // A cancelled edit hands nothing on: the listeners would act on text never committed.
            if (hint != QAbstractItemDelegate::RevertModelCache) {
                // Listeners can still veto the close by setting ok to false, and the editor then
                // gets the focus back.
                bool ok = true;
                emit onCloseEditor(dataIndex(index), delegate->editorValue(index, editor), ok);
                if (!ok) {
                    editor->setFocus(Qt::OtherFocusReason);
                    return;
                }
                // The index above was taken before the listeners ran. If the editor no longer maps
                // to a cell, that index is stale and the rest of this branch must not use it.
                if (!d->indexForEditor(editor).isValid()) {
                    closeReleasedEditor(editor, hint);
                    return;
                }
            }
            // Reverting after a refusal arrives here too, and clearing the refusal keeps it from
            // holding the next editor open.
            d->commitDataSucceeded = true;
            delegate->setCurrentEditor(nullptr);
            auto multi = qobject_cast<TabrixMultiHeaderView *>(d->verticalHeaderView);
            if (multi && d->selectionModel && d->selectionModel->isRowSelected(index.row(), index.parent()))
                multi->setSectionCellsSelected(index.row(), true);
        }
    }
    TabrixAbstractItemView::closeEditor(editor, hint);
}

// A reset of the model while the editor closed has released it already: the
// view keeps the keyboard and goes on from its current cell as after any close.
void TabrixTableView::closeReleasedEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    auto d = d_func();
    d->commitDataSucceeded = true;
    // There is no cell left to look up a delegate by, so the view's default one is told that its
    // editor is gone.
    if (auto delegate = d->defaultDelegate())
        delegate->setCurrentEditor(nullptr);
    QWidget *focus = QApplication::focusWidget();
    // The view takes the focus only if nothing has it, or the editor or one of its children does.
    // A widget the user has moved to keeps it.
    if (!focus || focus == editor || editor->isAncestorOf(focus))
        setFocus(Qt::OtherFocusReason);
    TabrixAbstractItemView::closeEditor(nullptr, hint);
}

bool TabrixTableView::commitDataSucceeded() const { return d_func()->commitDataSucceeded; }
void TabrixTableView::setCommitDataSucceeded(bool succeeded) { d_func()->commitDataSucceeded = succeeded; }

// ---------------------------------------------------------------------------
// Cell comments

void TabrixTableView::setCommentFrame(const QModelIndex &index, GCustomCommentFrame *frame)
{
    auto d = d_func();
    // A persistent index follows its cell when rows or columns are inserted, removed or moved, so
    // the frame stays with its cell.
    const QPersistentModelIndex cell(index);
    // The earlier frame is disconnected but not deleted, so its later edits no longer reach this
    // cell and its lifetime remains the caller's concern.
    if (GCustomCommentFrame *old = d->comments.value(cell))
        disconnect(old, &GCustomCommentFrame::textChanged, this, &TabrixTableView::writeComment);
    if (!frame) {
        d->comments.remove(cell);
        return;
    }
    d->comments.insert(cell, frame);
    frame->move(index);
    connect(frame, &GCustomCommentFrame::textChanged, this, &TabrixTableView::writeComment, Qt::UniqueConnection);
    // The anchor is the cell's top right corner in the view's coordinates. A cell at x 100, y 40
    // and 80 wide has its right edge at 179; with the viewport at (30, 25) in the view, the anchor
    // is (209, 65).
    const QRect rect = visualRect(index);
    const QPoint corner = viewport()->mapToParent(QPoint(rect.right(), rect.top()));
    frame->setAnchor(corner.x(), corner.y());
}

GCustomCommentFrame *TabrixTableView::commentFrameAt(const QModelIndex &index) const
{
    return d_func()->comments.value(QPersistentModelIndex(index));
}

void TabrixTableView::writeComment(QString value)
{
    auto d = d_func();
    // The frame is known only as the sender of the signal, so a direct call to this slot finds
    // none and does nothing.
    auto frame = qobject_cast<GCustomCommentFrame *>(sender());
    if (!frame)
        return;
    // The map leads from cell to frame, so the cell of a frame has to be searched for.
    for (auto it = d->comments.constBegin(); it != d->comments.constEnd(); ++it) {
        if (it.value() == frame) {
            // The key turns invalid once its row or column is removed, and the text is then
            // dropped.
            if (it.key().isValid())
                d->model->setData(it.key(), value, CommentRole);
            // Returning right after the write also means the iterator is not used again if
            // setData() led to a change in the map.
            return;
        }
    }
}

// Answers through the reference and only ever turns it to false, so a refusal by another receiver
// stands. The purpose is to avoid showing a comment whose frame is already open.
void TabrixTableView::onDrawComment(const QModelIndex &index, bool &canShow)
{
    GCustomCommentFrame *frame = d_func()->comments.value(QPersistentModelIndex(index));
    if (frame && frame->isVisible())
        canShow = false;
}

void TabrixTableView::resetCommentPosition(bool isMove, int dx, int dy)
{
    auto d = d_func();
    // Iterates over a copy, so a change to the map while frames are being moved cannot upset the
    // loop. Qt containers share their data, which makes the copy cheap.
    const auto comments = d->comments;
    for (auto it = comments.constBegin(); it != comments.constEnd(); ++it) {
        GCustomCommentFrame *frame = it.value();
        if (!frame)
            continue;
        // A move shifts each frame by the given distance: with dx 0 and dy -20, a frame at (200,
        // 100) goes to (200, 80). Otherwise the anchor is worked out afresh from the cell, as in
        // setCommentFrame().
        if (isMove) {
            frame->move(frame->x() + dx, frame->y() + dy);
            continue;
        }
        const QRect rect = visualRect(it.key());
        const QPoint corner = viewport()->mapToParent(QPoint(rect.right(), rect.top()));
        frame->setAnchor(corner.x(), corner.y());
    }
}

void TabrixTableView::dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                                  const QVector<int> &roles)
{
    // An empty role list, by which Qt means that anything may have changed, takes this ordinary
    // path. A list that holds ExpandedRole together with other roles is treated purely as a change
    // of expanded state.
    if (!roles.contains(ExpandedRole)) {
        TabrixAbstractItemView::dataChanged(topLeft, bottomRight, roles);
        return;
    }
    // Expanded states of tree rows are the tree layout's business, not the cells'.
    if (topLeft.row() == -1 || bottomRight.row() == -1)
        return;
    d_func()->expandedStatesChanged(topLeft.row(), bottomRight.row());
    viewport()->update();
    setState(NoState);
}
