/*
 * Holds the state that grid views build on and turns input events into selection commands. The
 * view is a thin face over a private object with the model, delegates, timers and switches; the
 * constructor links the two before init() wires the scroll bars and installs a delegate. An event
 * enters selectionCommand(), which chooses a strategy by selection mode, and the contiguous
 * strategy reworks the answer of the extended one. Cell drawing starts from viewOptions(), refined
 * by viewOptionsV4(), and isHighlighted() answers for one cell at a time.
 */
#include "TBXAbstractItemView_p.h"

#include "GCommentFrame.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>

namespace {

// Stands for "no model": every view shows it until a real model is set.
class TabrixEmptyItemModel : public QAbstractItemModel
{
public:
    // Each query has a fixed answer for an empty table, so callers can ask about rows or flags
    // without testing for a missing model.
    QModelIndex index(int, int, const QModelIndex &) const override { return QModelIndex(); }
    QModelIndex parent(const QModelIndex &) const override { return QModelIndex(); }
    int rowCount(const QModelIndex &) const override { return 0; }
    int columnCount(const QModelIndex &) const override { return 0; }
    bool hasChildren(const QModelIndex &) const override { return false; }
    QVariant data(const QModelIndex &, int) const override { return QVariant(); }
};

// One instance serves the whole process and is built on first use.
Q_GLOBAL_STATIC(TabrixEmptyItemModel, tabrixEmptyModel)

} // namespace

// Carries two numbers to the receiver and a result back. The result starts at 0, which is also
// what the sender reads if nobody sets it.
TBXEvent::TBXEvent(int type, int value1, int value2)
    : QEvent(QEvent::Type(type)), value1(value1), value2(value2), result(0)
{
}

TBXEvent::~TBXEvent() = default;

// ---------------------------------------------------------------------------
// Private object

TabrixAbstractItemViewPrivate::TabrixAbstractItemViewPrivate() : model(emptyModel)
{
}

TabrixAbstractItemViewPrivate::~TabrixAbstractItemViewPrivate()
{
    // Stopping an idle QBasicTimer does nothing, so it does not matter that the view's destructor
    // goes through the same timers.
    for (QBasicTimer *timer : {&delayedReset, &updateTimer, &delayedEditing, &delayedAutoScroll,
                               &autoScrollTimer, &delayedLayout, &fetchMoreTimer, &toolTipTimer})
        timer->stop();
}

QAbstractItemModel *TabrixAbstractItemViewPrivate::staticEmptyModel()
{
    return tabrixEmptyModel();
}

// Reads q_ptr at once, so the view has to store itself there before calling this.
void TabrixAbstractItemViewPrivate::init()
{
    TabrixAbstractItemView *q = q_ptr;
    q->setItemDelegate(new QStyledItemDelegate(q));
    q->verticalScrollBar()->setRange(0, 0);
    q->horizontalScrollBar()->setRange(0, 0);
    // Both signals are needed. actionTriggered comes while the slider position has moved but the
    // value has not, which lets a handler adjust the step; valueChanged comes once the value is in
    // force.
    QObject::connect(q->verticalScrollBar(), &QScrollBar::actionTriggered,
                     q, &TabrixAbstractItemView::verticalScrollbarAction);
    QObject::connect(q->verticalScrollBar(), &QScrollBar::valueChanged,
                     q, &TabrixAbstractItemView::verticalScrollbarValueChanged);
    QObject::connect(q->horizontalScrollBar(), &QScrollBar::actionTriggered,
                     q, &TabrixAbstractItemView::horizontalScrollbarAction);
    QObject::connect(q->horizontalScrollBar(), &QScrollBar::valueChanged,
                     q, &TabrixAbstractItemView::horizontalScrollbarValueChanged);
    // The viewport fills itself from the Base brush, the one that setGridColor() replaces.
    q->viewport()->setBackgroundRole(QPalette::Base);
    q->setAttribute(Qt::WA_InputMethodEnabled);
}

QPoint TabrixAbstractItemViewPrivate::contentsOffset() const
{
    return QPoint(q_ptr->horizontalOffset(), q_ptr->verticalOffset());
}

// Works in whole pixels from the inclusive edges: a rectangle at 0 with width 10 has its right
// edge at 9 and its centre at 4.
QPoint TabrixAbstractItemViewPrivate::rectCentre(const QRect &rect) const
{
    return QPoint((rect.left() + rect.right()) / 2, (rect.top() + rect.bottom()) / 2);
}

// Rejects indexes of other models, such as a proxy's source. Row and column are not compared with
// the model's current size, so an index kept across a removal can still pass.
bool TabrixAbstractItemViewPrivate::isIndexValid(const QModelIndex &index) const
{
    return index.row() >= 0 && index.column() >= 0 && index.model() == model;
}

// Like the three flag tests below, it hands the index straight to the model, so the caller has to
// make sure that the index belongs to it.
bool TabrixAbstractItemViewPrivate::isIndexEnabled(const QModelIndex &index) const
{
    return model->flags(index) & Qt::ItemIsEnabled;
}

bool TabrixAbstractItemViewPrivate::isIndexSelectable(const QModelIndex &index) const
{
    return model->flags(index) & Qt::ItemIsSelectable;
}

bool TabrixAbstractItemViewPrivate::isIndexDropEnabled(const QModelIndex &index) const
{
    return model->flags(index) & Qt::ItemIsDropEnabled;
}

bool TabrixAbstractItemViewPrivate::isIndexDragEnabled(const QModelIndex &index) const
{
    return model->flags(index) & Qt::ItemIsDragEnabled;
}

bool TabrixAbstractItemViewPrivate::selectionAllowed(const QModelIndex &index) const
{
    // The order matters: the model is asked for flags only once the index is known to be its own.
    return index.isValid() && index.model() == model && isIndexSelectable(index);
}

void TabrixAbstractItemViewPrivate::adjustViewOptionsForIndex(QStyleOptionViewItem *, const QModelIndex &) const
{
}

// The result is meant to be combined with a command. For single items it is NoUpdate, whose value
// is 0, so combining it changes nothing.
QItemSelectionModel::SelectionFlags TabrixAbstractItemViewPrivate::selectionBehaviorFlags() const
{
    switch (selectionBehavior) {
    case TabrixAbstractItemView::SelectRows:
        return QItemSelectionModel::Rows;
    case TabrixAbstractItemView::SelectColumns:
        return QItemSelectionModel::Columns;
    default:
        return QItemSelectionModel::NoUpdate;
    }
}

// Each left press toggles without needing a modifier: from an empty selection, clicks on A, B and
// A leave only B selected. The release changes nothing, or it would undo the press. Other buttons,
// keys and events end in NoUpdate.
QItemSelectionModel::SelectionFlags
TabrixAbstractItemViewPrivate::multiSelectionCommand(const QModelIndex &, const QEvent *event) const
{
    if (!event)
        return QItemSelectionModel::Toggle | selectionBehaviorFlags();
    switch (event->type()) {
    case QEvent::KeyPress: {
        int key = static_cast<const QKeyEvent *>(event)->key();
        if (key == Qt::Key_Space || key == Qt::Key_Select)
            return QItemSelectionModel::Toggle | selectionBehaviorFlags();
        break;
    }
    case QEvent::MouseButtonPress:
        if (static_cast<const QMouseEvent *>(event)->button() == Qt::LeftButton)
            return QItemSelectionModel::Toggle | selectionBehaviorFlags();
        break;
    case QEvent::MouseButtonRelease:
        if (static_cast<const QMouseEvent *>(event)->button() == Qt::LeftButton)
            return QItemSelectionModel::NoUpdate | selectionBehaviorFlags();
        break;
    case QEvent::MouseMove:
        // ToggleCurrent replaces the range of the running drag, so cells that the mouse leaves
        // again return to their former state.
        if (static_cast<const QMouseEvent *>(event)->buttons() & Qt::LeftButton)
            return QItemSelectionModel::ToggleCurrent | selectionBehaviorFlags();
        break;
    default:
        break;
    }
    return QItemSelectionModel::NoUpdate;
}

// Works in two stages. The switch settles cases that depend on the kind of event and returns
// early; whatever breaks out of it meets the common modifier rules at the end. Mouse presses and
// releases ask the selection model about the index, so it has to be set by then.
QItemSelectionModel::SelectionFlags
TabrixAbstractItemViewPrivate::extendedSelectionCommand(const QModelIndex &index, const QEvent *event) const
{
    auto input = dynamic_cast<const QInputEvent *>(event);
    // Without an input event the live keyboard state decides, so a programmatic call while Shift
    // is held extends the selection.
    Qt::KeyboardModifiers modifiers = input ? input->modifiers() : QGuiApplication::keyboardModifiers();
    if (event) {
        const bool shift = modifiers & Qt::ShiftModifier;
        const bool control = modifiers & Qt::ControlModifier;
        switch (event->type()) {
        case QEvent::MouseMove:
            if (control)
                return QItemSelectionModel::ToggleCurrent | selectionBehaviorFlags();
            break;
        case QEvent::MouseButtonPress: {
            const bool right = static_cast<const QMouseEvent *>(event)->button() & Qt::RightButton;
            // A right press with Shift or Ctrl leaves the selection as it is.
            if ((shift || control) && right)
                return QItemSelectionModel::NoUpdate;
            // Pressing a selected cell must not reduce the selection yet, because the press may
            // begin a drag of all selected cells. The release branch makes up for it when no drag
            // selection took place.
            if (!shift && !control && selectionModel->isSelected(index))
                return QItemSelectionModel::NoUpdate;
            // A plain press on empty space clears the selection; with a modifier or the right
            // button, the next test leaves it untouched.
            if (!index.isValid() && !right && !shift && !control)
                return QItemSelectionModel::Clear;
            if (!index.isValid())
                return QItemSelectionModel::NoUpdate;
            break;
        }
        case QEvent::MouseButtonRelease: {
            const bool right = static_cast<const QMouseEvent *>(event)->button() & Qt::RightButton;
            // Completes the press on a selected cell. With A and B selected, press and release on
            // B end in ClearAndSelect and leave B alone. The release of a drag selection is
            // excluded so that the dragged range survives, and a right click on a cell keeps the
            // selection too.
            const bool onSelectedPressed = index == pressedIndex && selectionModel->isSelected(index);
            if ((onSelectedPressed || !index.isValid()) && state != TabrixAbstractItemView::DragSelectingState
                && !shift && !control && (!right || !index.isValid()))
                return QItemSelectionModel::ClearAndSelect | selectionBehaviorFlags();
            return QItemSelectionModel::NoUpdate;
        }
        case QEvent::KeyPress: {
            auto keyEvent = static_cast<const QKeyEvent *>(event);
            modifiers = keyEvent->modifiers();
            switch (keyEvent->key()) {
            case Qt::Key_Backtab:
                // Backtab arrives with Shift held. Without removing it, stepping backwards would
                // extend the selection through the Shift rule below.
                modifiers &= ~Qt::ShiftModifier;
                Q_FALLTHROUGH();
            case Qt::Key_Down: case Qt::Key_Up: case Qt::Key_Left: case Qt::Key_Right:
            case Qt::Key_Home: case Qt::Key_End: case Qt::Key_PageUp: case Qt::Key_PageDown:
            case Qt::Key_Tab:
                // Ctrl with a navigation key moves the current cell and leaves the selection
                // alone.
                if (modifiers & Qt::ControlModifier)
                    return QItemSelectionModel::NoUpdate;
                break;
            case Qt::Key_Select:
                return QItemSelectionModel::Toggle | selectionBehaviorFlags();
            case Qt::Key_Space:
                // Ctrl+Space flips the cell, while Space alone adds it and never removes it.
                if (modifiers & Qt::ControlModifier)
                    return QItemSelectionModel::Toggle | selectionBehaviorFlags();
                return QItemSelectionModel::Select | selectionBehaviorFlags();
            default:
                break;
            }
            break;
        }
        default:
            break;
        }
    }
    // Shift is tested first, so it wins when Ctrl is held as well. SelectCurrent replaces the
    // latest range and keeps older ones, which lets a range grow and shrink from its starting
    // cell.
    if (modifiers & Qt::ShiftModifier)
        return QItemSelectionModel::SelectCurrent | selectionBehaviorFlags();
    if (modifiers & Qt::ControlModifier)
        return QItemSelectionModel::Toggle | selectionBehaviorFlags();
    // Here a drag without modifiers drops the earlier selection and follows the mouse with one
    // range.
    if (state == TabrixAbstractItemView::DragSelectingState)
        return QItemSelectionModel::Clear | QItemSelectionModel::SelectCurrent | selectionBehaviorFlags();
    return QItemSelectionModel::ClearAndSelect | selectionBehaviorFlags();
}

// Takes the extended answer and allows only results that leave one block. A Ctrl press on an
// unselected cell comes back as Toggle, which could tear a hole or start a second block, so it
// becomes SelectCurrent.
QItemSelectionModel::SelectionFlags
TabrixAbstractItemViewPrivate::contiguousSelectionCommand(const QModelIndex &index, const QEvent *event) const
{
    QItemSelectionModel::SelectionFlags flags = extendedSelectionCommand(index, event);
    // Cuts off the Rows and Columns bits so that the cases match for each selection behaviour. The
    // caller still gets the full flags.
    const int mask = QItemSelectionModel::Clear | QItemSelectionModel::Select | QItemSelectionModel::Deselect
        | QItemSelectionModel::Toggle | QItemSelectionModel::Current;
    switch (int(flags) & mask) {
    case QItemSelectionModel::Clear:
    case QItemSelectionModel::ClearAndSelect:
    case QItemSelectionModel::SelectCurrent:
        return flags;
    case QItemSelectionModel::NoUpdate:
        // For mouse buttons NoUpdate stands. For other events, such as Ctrl+Down, the block moves
        // to the new cell instead of staying behind.
        if (event && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease))
            return flags;
        return QItemSelectionModel::ClearAndSelect | selectionBehaviorFlags();
    default:
        // Drag selection also ends here: Clear together with SelectCurrent equals none of the
        // cases above, so it is reduced to SelectCurrent.
        return QItemSelectionModel::SelectCurrent | selectionBehaviorFlags();
    }
}

// Adds to viewOptions() what it does not set itself: wrapping, locale and the widget.
QStyleOptionViewItem TabrixAbstractItemViewPrivate::viewOptionsV4() const
{
    QStyleOptionViewItem option = q_ptr->viewOptions();
    if (wrapItemText)
        option.features = QStyleOptionViewItem::WrapText;
    option.locale = q_ptr->locale();
    // Numbers are shown without group separators, so 1234 does not turn into "1,234".
    option.locale.setNumberOptions(QLocale::OmitGroupSeparator);
    option.widget = q_ptr;
    return option;
}

// ---------------------------------------------------------------------------
// Construction

TabrixAbstractItemView::TabrixAbstractItemView(TabrixAbstractItemViewPrivate &dd, QWidget *parent)
    : QAbstractScrollArea(parent), d_ptr(&dd)
{
    // Has to come before init(), which works through q_ptr.
    dd.q_ptr = this;
    // Makes mouse moves arrive without a pressed button, which hover handling needs.
    setAttribute(Qt::WA_MouseTracking);
    dd.init();
}

// Runs in a deliberate order: popups first, then timers, then the connections. Delegates, model
// and selection model may live longer than the view, so their signals are cut here rather than
// left to the base destructors.
TabrixAbstractItemView::~TabrixAbstractItemView()
{
    auto d = d_func();
    // A comment frame has no parent until its first move, so the view cannot rely on Qt's child
    // cleanup to delete it.
    delete d->commentFrame;
    d->commentFrame = nullptr;
    delete d->toolTipFrame;
    d->toolTipFrame = nullptr;
    for (QBasicTimer *timer : {&d->delayedReset, &d->updateTimer, &d->delayedEditing, &d->delayedAutoScroll,
                               &d->autoScrollTimer, &d->delayedLayout, &d->fetchMoreTimer, &d->toolTipTimer})
        timer->stop();
    // The private object dies before the scroll area deletes its children: nothing
    // the children emit while they go may reach this view any more.
    for (const TabrixEditorInfo &info : qAsConst(d->indexEditorHash))
        if (info.widget)
            disconnect(info.widget, nullptr, this, nullptr);
    if (d->itemDelegate)
        disconnect(d->itemDelegate, nullptr, this, nullptr);
    for (const auto &delegate : d->rowDelegates)
        if (delegate)
            disconnect(delegate, nullptr, this, nullptr);
    for (const auto &delegate : d->columnDelegates)
        if (delegate)
            disconnect(delegate, nullptr, this, nullptr);
    if (d->selectionModel)
        disconnect(d->selectionModel, nullptr, this, nullptr);
    if (!d->isEmptyModel())
        disconnect(d->model, nullptr, this, nullptr);
    disconnect(verticalScrollBar(), nullptr, this, nullptr);
    disconnect(horizontalScrollBar(), nullptr, this, nullptr);
}

// Searches the whole tree below the view, not just direct children. Only connections that end at
// this view are cut; those among the children remain.
void TabrixAbstractItemView::disconnectChildren()
{
    for (QObject *child : findChildren<QObject *>())
        disconnect(child, nullptr, this, nullptr);
}

// ---------------------------------------------------------------------------
// Plain accessors

QAbstractItemModel *TabrixAbstractItemView::model() const
{
    return d_func()->isEmptyModel() ? nullptr : d_func()->model;
}

QAbstractItemModel *TabrixAbstractItemView::dataModel() const { return d_func()->dataModel; }
QItemSelectionModel *TabrixAbstractItemView::selectionModel() const { return d_func()->selectionModel; }
QAbstractItemDelegate *TabrixAbstractItemView::itemDelegate() const { return d_func()->itemDelegate; }

QAbstractItemDelegate *TabrixAbstractItemView::itemDelegate(const QModelIndex &index) const
{
    // Resolves the delegate that applies to the cell. The row and column versions below report
    // only what was registered for that line, and null otherwise.
    return d_func()->delegateForIndex(index);
}

QAbstractItemDelegate *TabrixAbstractItemView::itemDelegateForRow(int row) const
{
    return d_func()->rowDelegates.value(row, nullptr);
}

QAbstractItemDelegate *TabrixAbstractItemView::itemDelegateForColumn(int column) const
{
    return d_func()->columnDelegates.value(column, nullptr);
}

// Only stores the mode. Cells already selected stay so until the next selection command.
void TabrixAbstractItemView::setSelectionMode(SelectionMode mode) { d_func()->selectionMode = mode; }
TabrixAbstractItemView::SelectionMode TabrixAbstractItemView::selectionMode() const { return d_func()->selectionMode; }
void TabrixAbstractItemView::setSelectionBehavior(SelectionBehavior behavior) { d_func()->selectionBehavior = behavior; }
TabrixAbstractItemView::SelectionBehavior TabrixAbstractItemView::selectionBehavior() const
{
    return d_func()->selectionBehavior;
}

QModelIndex TabrixAbstractItemView::currentIndex() const
{
    return d_func()->selectionModel ? d_func()->selectionModel->currentIndex() : QModelIndex();
}

QModelIndex TabrixAbstractItemView::rootIndex() const { return QModelIndex(d_func()->root); }
void TabrixAbstractItemView::setEditTriggers(EditTriggers triggers) { d_func()->editTriggers = triggers; }
TabrixAbstractItemView::EditTriggers TabrixAbstractItemView::editTriggers() const { return d_func()->editTriggers; }

void TabrixAbstractItemView::setVerticalScrollMode(ScrollMode mode)
{
    if (mode == d_func()->verticalScrollMode)
        return;
    // Stored before the geometry is computed, so that the computation sees the new mode.
    d_func()->verticalScrollMode = mode;
    updateGeometries();
}

TabrixAbstractItemView::ScrollMode TabrixAbstractItemView::verticalScrollMode() const
{
    return d_func()->verticalScrollMode;
}

void TabrixAbstractItemView::setHorizontalScrollMode(ScrollMode mode)
{
    if (mode == d_func()->horizontalScrollMode)
        return;
    d_func()->horizontalScrollMode = mode;
    updateGeometries();
}

TabrixAbstractItemView::ScrollMode TabrixAbstractItemView::horizontalScrollMode() const
{
    return d_func()->horizontalScrollMode;
}

void TabrixAbstractItemView::setAutoScroll(bool enable) { d_func()->autoScroll = enable; }
bool TabrixAbstractItemView::hasAutoScroll() const { return d_func()->autoScroll; }
void TabrixAbstractItemView::setAutoScrollMargin(int margin) { d_func()->autoScrollMargin = margin; }
int TabrixAbstractItemView::autoScrollMargin() const { return d_func()->autoScrollMargin; }
void TabrixAbstractItemView::setTabKeyNavigation(bool enable) { d_func()->tabKeyNavigation = enable; }
bool TabrixAbstractItemView::tabKeyNavigation() const { return d_func()->tabKeyNavigation; }
void TabrixAbstractItemView::setDropIndicatorShown(bool enable) { d_func()->showDropIndicator = enable; }
bool TabrixAbstractItemView::showDropIndicator() const { return d_func()->showDropIndicator; }
void TabrixAbstractItemView::setDragEnabled(bool enable) { d_func()->dragEnabled = enable; }
bool TabrixAbstractItemView::dragEnabled() const { return d_func()->dragEnabled; }
void TabrixAbstractItemView::setDragDropOverwriteMode(bool overwrite) { d_func()->overwrite = overwrite; }
bool TabrixAbstractItemView::dragDropOverwriteMode() const { return d_func()->overwrite; }

// Sets the two switches that Qt's drag and drop depends on; InternalMove needs both, since the
// view is source and target at once.
void TabrixAbstractItemView::setDragDropMode(DragDropMode behavior)
{
    d_func()->dragDropMode = behavior;
    setDragEnabled(behavior == DragOnly || behavior == DragDrop || behavior == InternalMove);
    setAcceptDrops(behavior == DropOnly || behavior == DragDrop || behavior == InternalMove);
}

// Derived from the live switches rather than the stored mode. After setDragDropMode(InternalMove)
// and setDragEnabled(false) it reports DropOnly. The stored value only decides between
// InternalMove and DragDrop when both are on.
TabrixAbstractItemView::DragDropMode TabrixAbstractItemView::dragDropMode() const
{
    const bool drag = dragEnabled();
    const bool drop = acceptDrops();
    if (drag && drop)
        return d_func()->dragDropMode == InternalMove ? InternalMove : DragDrop;
    if (drag)
        return DragOnly;
    if (drop)
        return DropOnly;
    return NoDragDrop;
}

void TabrixAbstractItemView::setDefaultDropAction(Qt::DropAction dropAction) { d_func()->defaultDropAction = dropAction; }
Qt::DropAction TabrixAbstractItemView::defaultDropAction() const { return d_func()->defaultDropAction; }

void TabrixAbstractItemView::setAlternatingRowColors(bool enable)
{
    d_func()->alternatingColors = enable;
    if (isVisible())
        viewport()->update();
}

bool TabrixAbstractItemView::alternatingRowColors() const { return d_func()->alternatingColors; }

void TabrixAbstractItemView::setIconSize(const QSize &size)
{
    if (size == d_func()->iconSize)
        return;
    d_func()->iconSize = size;
    // The layout is postponed, so several changes in a row need not each cause one.
    d_func()->doDelayedItemsLayout();
}

QSize TabrixAbstractItemView::iconSize() const { return d_func()->iconSize; }
void TabrixAbstractItemView::setTextElideMode(Qt::TextElideMode mode) { d_func()->textElideMode = mode; }
Qt::TextElideMode TabrixAbstractItemView::textElideMode() const { return d_func()->textElideMode; }

TabrixAbstractItemView::State TabrixAbstractItemView::state() const { return d_func()->state; }
void TabrixAbstractItemView::setState(State state) { d_func()->state = state; }
QModelIndex TabrixAbstractItemView::editingIndex() const { return d_func()->editingIndex; }
QColor TabrixAbstractItemView::gridColor() const { return d_func()->gridColor; }

// From here to cellFilling() and on through the next lines, setters store nothing and getters give
// fixed answers at this level.
void TabrixAbstractItemView::setCellFilling(bool) {}
bool TabrixAbstractItemView::cellFilling() const { return false; }
void TabrixAbstractItemView::setRangeMoving(bool) {}
bool TabrixAbstractItemView::rangeMoving() const { return false; }
int TabrixAbstractItemView::fixedColCount() const { return 0; }
int TabrixAbstractItemView::fixedRowCount() const { return 0; }
bool TabrixAbstractItemView::canDragIndexes(QModelIndexList) { return true; }
bool TabrixAbstractItemView::commitDataSucceeded() const { return false; }
void TabrixAbstractItemView::setCommitDataSucceeded(bool) {}
QRegion TabrixAbstractItemView::visualRegionForIndex(const QModelIndex &) const { return QRegion(); }
// Refusing the focus change makes Qt deliver Tab to keyPressEvent(), where it can move between
// cells instead of leaving the view.
bool TabrixAbstractItemView::focusNextPrevChild(bool) { return false; }

void TabrixAbstractItemView::setGridColor(QColor color)
{
    auto d = d_func();
    // The exact colour (5, 0, 0, 255) is ignored, just like the colour already in use.
    if (color == QColor(5, 0, 0, 255) || color == d->gridColor)
        return;
    d->gridColor = color;
    // The frame and the viewport have separate palettes, so both receive the brush.
    for (QWidget *widget : {static_cast<QWidget *>(this), viewport()}) {
        QPalette palette = widget->palette();
        palette.setBrush(QPalette::All, QPalette::Base, QBrush(color));
        widget->setPalette(palette);
    }
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->update();
}

// ---------------------------------------------------------------------------
// Switches

void TabrixAbstractItemView::setAlwaysShowEditor(bool on) { d_func()->alwaysShowEditor = on; }
bool TabrixAbstractItemView::alwaysShowEditor() const { return d_func()->alwaysShowEditor; }
void TabrixAbstractItemView::setMultiSelection(bool on) { d_func()->multiSelection = on; }
bool TabrixAbstractItemView::multiSelection() const { return d_func()->multiSelection; }
void TabrixAbstractItemView::setAllowSelectAll(bool on) { d_func()->allowSelectAll = on; }
bool TabrixAbstractItemView::allowSelectAll() const { return d_func()->allowSelectAll; }
void TabrixAbstractItemView::setBorderStyle(bool on) { d_func()->borderStyle = on; }
bool TabrixAbstractItemView::borderStyle() const { return d_func()->borderStyle; }
void TabrixAbstractItemView::setRangeSelect(bool on) { d_func()->rangeSelect = on; }
bool TabrixAbstractItemView::rangeSelect() const { return d_func()->rangeSelect; }
bool TabrixAbstractItemView::returnKeyAsTab() const { return d_func()->returnKeyAsTab; }
bool TabrixAbstractItemView::useBlendColor() const { return d_func()->useBlendColor; }
bool TabrixAbstractItemView::hideEditOnExit() const { return d_func()->hideEditOnExit; }
bool TabrixAbstractItemView::isTextLeadingIncluded() const { return true; }
bool TabrixAbstractItemView::isPassiveEditing() const { return false; }
int TabrixAbstractItemView::highlightMode() const { return d_func()->highlightMode; }

// The flag is kept in the view and passed to the default delegate if there is one. A call with the
// value already stored returns before it reaches the delegate.
void TabrixAbstractItemView::setReturnKeyAsTab(bool on)
{
    auto d = d_func();
    if (on == d->returnKeyAsTab)
        return;
    if (TabrixDefaultItemDelegate *delegate = d->defaultDelegate())
        delegate->setReturnKeyAsTab(on);
    d->returnKeyAsTab = on;
}

void TabrixAbstractItemView::setUseBlendColor(bool on)
{
    auto d = d_func();
    if (on == d->useBlendColor)
        return;
    if (TabrixDefaultItemDelegate *delegate = d->defaultDelegate()) {
        delegate->setUseBlendColor(on);
        // Repaints only when a delegate took the setting, since the delegate is what applies it.
        viewport()->update();
    }
    d->useBlendColor = on;
}

// The second argument counts only when the first one changes: with hiding already on, a call that
// differs just in the companion is ignored.
void TabrixAbstractItemView::setHideEditOnExit(bool hide, bool companion)
{
    auto d = d_func();
    if (hide == d->hideEditOnExit)
        return;
    if (TabrixDefaultItemDelegate *delegate = d->defaultDelegate()) {
        delegate->setHideEditOnExit(hide);
        delegate->setIgnoreDeactivation(companion);
    }
    d->hideEditOnExit = hide;
    d->hideEditOnExitCompanion = companion;
}

void TabrixAbstractItemView::setHighlightMode(int mode)
{
    if (mode == d_func()->highlightMode)
        return;
    d_func()->highlightMode = mode;
    viewport()->update();
}

// Compares a cell with a reference, which is the current cell or, failing that, the pressed one.
// Mode 0 marks nothing, 1 the cell, 2 its row, 3 its column and 4 everything. With mode 2 and the
// current cell at row 3, column 1, the cell at row 3, column 0 is marked.
bool TabrixAbstractItemView::isHighlighted(const QModelIndex &index) const
{
    auto d = d_func();
    if (!index.isValid() || d->highlightMode == 0)
        return false;
    QModelIndex reference;
    try {
        reference = currentIndex();
    } catch (...) {
        // Asked for every painted cell: say it once, then paint without highlight.
        static bool warned = false;
        if (!warned) {
            warned = true;
            qWarning("item view: the current index cannot be read; cells are painted without highlight");
        }
        return false;
    }
    if (!reference.isValid())
        reference = d->pressedIndex;
    // Tested before the reference, because this mode marks cells even when there is neither a
    // current nor a pressed one.
    if (d->highlightMode == 4)
        return true;
    if (!reference.isValid())
        return false;
    switch (d->highlightMode) {
    case 1:
        return reference == index;
    case 2:
        // Only the row numbers are compared, not the parents.
        return reference.row() == index.row();
    case 3:
        return reference.column() == index.column();
    default:
        return true;
    }
}

// ---------------------------------------------------------------------------
// Options and selection queries

QStyleOptionViewItem TabrixAbstractItemView::viewOptions() const
{
    auto d = d_func();
    QStyleOptionViewItem option;
    option.initFrom(this);
    // initFrom() copies the state of the whole widget. Hover and focus belong to single cells, so
    // they are removed here, or each cell would be drawn with them.
    option.state &= ~QStyle::State_MouseOver;
    option.font = font();
    // Without focus the cells are drawn in the inactive colours, even if the window is active.
    if (!hasFocus())
        option.state &= ~QStyle::State_Active;
    option.state &= ~QStyle::State_HasFocus;
    // An unset icon size is invalid and falls back to the style's small icon size as a square.
    if (d->iconSize.isValid()) {
        option.decorationSize = d->iconSize;
    } else {
        int size = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
        option.decorationSize = QSize(size, size);
    }
    option.decorationPosition = QStyleOptionViewItem::Left;
    option.decorationAlignment = Qt::AlignCenter;
    option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    option.textElideMode = d->textElideMode;
    // Left empty on purpose for the caller to fill in per cell.
    option.rect = QRect();
    option.showDecorationSelected = style()->styleHint(QStyle::SH_ItemView_ShowDecorationSelected, nullptr, this);
    return option;
}

// Hidden cells stay selected in the selection model but are left out here, so the two lists can
// differ.
QModelIndexList TabrixAbstractItemView::selectedIndexes() const
{
    QModelIndexList indexes;
    if (!d_func()->selectionModel)
        return indexes;
    for (const QModelIndex &index : d_func()->selectionModel->selectedIndexes())
        if (!isIndexHidden(index))
            indexes.append(index);
    return indexes;
}

QModelIndexList TabrixAbstractItemViewPrivate::selectedDraggableIndexes() const
{
    QModelIndexList indexes = q_ptr->selectedIndexes();
    // Runs backwards so that a removal does not shift the entries still to be tested.
    for (int i = indexes.count() - 1; i >= 0; --i)
        if (!isIndexDragEnabled(indexes.at(i)))
            indexes.removeAt(i);
    return indexes;
}

// Entry point for selection decisions; the answer tells the caller what to do and changes nothing
// by itself. Without an input event the modifiers count as none here, whereas the extended
// strategy looks at the live keyboard.
QItemSelectionModel::SelectionFlags TabrixAbstractItemView::selectionCommand(const QModelIndex &index,
                                                                             const QEvent *event) const
{
    auto d = d_func();
    auto input = dynamic_cast<const QInputEvent *>(event);
    Qt::KeyboardModifiers modifiers = input ? input->modifiers() : Qt::NoModifier;
    switch (d->selectionMode) {
    case NoSelection:
        return QItemSelectionModel::NoUpdate;
    case SingleSelection:
        // The press has already selected the cell, so the release must not act a second time.
        if (event && event->type() == QEvent::MouseButtonRelease)
            return QItemSelectionModel::NoUpdate;
        // Ctrl on the selected cell is the way to end with nothing selected. Mouse moves are
        // excluded, or a Ctrl drag would drop the cell it had just selected.
        if ((modifiers & Qt::ControlModifier) && d->selectionModel && d->selectionModel->isSelected(index)
            && event && event->type() != QEvent::MouseMove)
            return QItemSelectionModel::Deselect | d->selectionBehaviorFlags();
        return QItemSelectionModel::ClearAndSelect | d->selectionBehaviorFlags();
    case MultiSelection:
        return d->multiSelectionCommand(index, event);
    case ExtendedSelection:
        return d->extendedSelectionCommand(index, event);
    case ContiguousSelection:
        return d->contiguousSelectionCommand(index, event);
    }
    return QItemSelectionModel::NoUpdate;
}
