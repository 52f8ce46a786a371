// Mouse, keyboard, focus, timers and auto-scroll.

#include "TBXAbstractItemView_p.h"

#include "GCommentFrame.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QHelpEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStatusTipEvent>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QWheelEvent>

// ---------------------------------------------------------------------------
// Mouse

namespace {

// Only a cursor the view was given counts: one it inherits (a sub-window's
// resize frame left under the pointer, say) would make every click finish nothing.
bool hasArrowCursor(const QWidget *view)
{
    return !view->testAttribute(Qt::WA_SetCursor) || view->cursor().shape() == Qt::ArrowCursor;
}

// The view shows the cell a key made current, whether or not the view
// scrolls by itself (a view without auto-scroll would leave it off screen).
void followCurrent(TabrixAbstractItemView *view)
{
    if (view->currentIndex().isValid())
        view->scrollTo(view->currentIndex(), TabrixAbstractItemView::EnsureVisible);
}

} // namespace

// Like the other event overrides that use tbxRunGuarded, this passes it a name and a body. The
// work sits in handleMousePress so that the double-click handler can run it with a press event of
// its own.
void TabrixAbstractItemView::mousePressEvent(QMouseEvent *event)
{
    tbxRunGuarded("TabrixAbstractItemView::mousePressEvent", [&] { handleMousePress(event); });
}

// Records what the later move and release need: the pressed cell, its anchor point, the modifiers
// and whether it was selected before. It then moves the current cell and updates the selection.
// Pressing blank space, or the cell that is being edited, leaves the previous press state as it
// was.
void TabrixAbstractItemView::handleMousePress(QMouseEvent *event)
{
    auto d = d_func();
    // A scroll still pending from an earlier press would shift the cells under this one.
    d->delayedAutoScroll.stop();
    const QPoint pos = event->pos();
    // Held as a persistent index because edit(), moveCurrent() and slots of pressed() can change
    // the model before the index is used again.
    const QPersistentModelIndex index = indexAt(pos);
    if (!index.isValid() || !d->selectionModel || (d->state == EditingState && d->hasEditor(index)))
        return;
    const bool arrow = hasArrowCursor(this);
    const bool left = event->button() == Qt::LeftButton;
    if (d->alwaysShowEditor) {
        if (left && arrow)
            edit(index, DoubleClicked, event);
    } else {
        // Puts the Return key back to its first step, so the next Return tries to edit the cell
        // before it moves on.
        if (d->returnKeyAsTab)
            d->enterState = 0;
        if (left && indexIsFocus(index) && arrow)
            edit(index, DoubleClicked, event);
    }
    // Must be read before the selection changes below. The release handler uses it to tell a click
    // on an already selected cell, which may start editing, from the click that selected it.
    d->pressedAlreadySelected = d->selectionModel->isSelected(index);
    d->pressedIndex = index;
    d->pressedModifiers = event->modifiers();
    QItemSelectionModel::SelectionFlags command = selectionCommand(index, event);
    // With NoUpdate the selection is held back here, and handleMouseRelease applies it once the
    // button comes up.
    d->noSelectionOnMousePress = command == QItemSelectionModel::NoUpdate;
    const QPoint offset = d->contentsOffset();
    // The anchor is kept in contents coordinates so that it survives scrolling. A press at y 30
    // with an offset of 100 is stored as 130; once the offset is 150, it maps back to -20, above
    // the viewport. When the command carries Current, the selection extends from the earlier
    // anchor, which is replaced by the centre of the current cell if it no longer hits a cell.
    if (!(command & QItemSelectionModel::Current))
        d->pressedPosition = pos + offset;
    else if (!indexAt(d->pressedPosition - offset).isValid())
        d->pressedPosition = d->rectCentre(visualRect(currentIndex())) + offset;

    if (!d->isIndexEnabled(index) || !arrow) {
        // A Select without the Current flag makes the selection model merge its running selection
        // into the settled one. The invalid index adds no cell, so nothing new gets selected by a
        // press on a disabled cell or under another cursor.
        d->selectionModel->select(QModelIndex(), QItemSelectionModel::Select);
        return;
    }
    const bool autoScroll = d->autoScroll;
    // Auto-scroll is off while the current cell changes. The rectangle below combines the offset
    // read before the move with the pointer position, and a scroll in between would make the two
    // refer to different cells. The delayed timer started at the end does the scrolling instead.
    d->autoScroll = false;
    // When the move is refused, the selection stays untouched further down, but pressed() is still
    // emitted.
    const bool moved = moveCurrent(currentIndex(), index, command, MoveByMouse);
    d->autoScroll = autoScroll;
    const QRect rect(d->pressedPosition - offset, pos);
    // Toggle is turned into a fixed command, since a drag applies its command again on each move
    // and toggling would flip cells back and forth. The replacement is kept in
    // ctrlDragSelectionFlag for handleMouseMove: Select adds to the selection in multi-selection,
    // ClearAndSelect replaces it otherwise.
    if (command & QItemSelectionModel::Toggle) {
        command &= ~QItemSelectionModel::Toggle;
        if (d->multiSelection) {
            if (!d->multiSelectPressed)
                viewport()->update();
            d->ctrlDragSelectionFlag = QItemSelectionModel::Select;
            command |= QItemSelectionModel::Select;
            d->multiSelectPressed = true;
        } else {
            d->ctrlDragSelectionFlag = QItemSelectionModel::ClearAndSelect;
            command |= QItemSelectionModel::ClearAndSelect;
        }
    } else {
        d->multiSelectPressed = false;
    }
    if (moved)
        setSelection(rect, command);
    emit pressed(index);
    // Cells in the fixed rows and columns start no scroll. For others it waits 100 ms longer than
    // the double-click interval, so 400 ms becomes 500 ms, and the second click still lands on the
    // same cell. timerEvent then scrolls if the pressed cell is still current.
    if (d->autoScroll && index.column() >= fixedColCount() && index.row() >= fixedRowCount())
        d->delayedAutoScroll.start(QApplication::doubleClickInterval() + 100, this);
}

void TabrixAbstractItemView::mouseMoveEvent(QMouseEvent *event)
{
    tbxRunGuarded("TabrixAbstractItemView::mouseMoveEvent", [&] { handleMouseMove(event); });
}

// Handles a move in order of precedence: a drag already armed, an open editor, arming a new drag,
// then extending the selection. The first two return early, so they neither change the selection
// nor reach the comment step at the end.
void TabrixAbstractItemView::handleMouseMove(QMouseEvent *event)
{
    auto d = d_func();
    if (d->state == ExpandingState || d->state == CollapsingState)
        return;
    const QPoint pos = event->pos();
    const QPoint offset = d->contentsOffset();
    // DraggingState only means a drag is armed. It starts once the pointer is further from the
    // anchor than the start distance, counted as horizontal plus vertical pixels: with a distance
    // of 10, a move by (6, 4) is not enough, while (6, 5) starts it.
    if (d->state == DraggingState && canDragIndexes(d->selectedDraggableIndexes())) {
        if ((d->pressedPosition - offset - pos).manhattanLength() > QApplication::startDragDistance()) {
            // Cleared before the drag starts so that a release afterwards cannot match the pressed
            // cell and count as a click.
            d->pressedIndex = QModelIndex();
            startDrag(d->model->supportedDragActions());
            d->state = NoState;
            stopAutoScroll();
        }
        return;
    }
    const QPersistentModelIndex index = indexAt(pos);
    const QModelIndex buddy = d->model->buddy(d->pressedIndex);
    // While the pressed cell has an editor, or editingIndex is set, moving the mouse neither
    // selects nor drags. Hover tracking goes on only when editors are permanently shown.
    if ((d->state == EditingState && d->hasEditor(buddy)) || d->editingIndex.isValid()) {
        if (d->alwaysShowEditor)
            d->checkMouseMove(index);
        return;
    }
    // In single selection both corners of the rectangle are the pointer position, so it covers the
    // cell under the pointer instead of the range from the press.
    const QPoint topLeft = d->selectionMode == SingleSelection ? pos : d->pressedPosition - offset;
    d->checkMouseMove(index);
    // Arms a drag without starting it; the next move tests the distance. Once a drag selection is
    // under way the state is DragSelectingState, so the same gesture cannot turn into a drag of
    // items.
    if (d->pressedIndex.isValid() && d->dragEnabled && d->state != DragSelectingState
        && event->buttons() != Qt::NoButton && !d->selectedDraggableIndexes().isEmpty()) {
        d->state = DraggingState;
        return;
    }
    if ((event->buttons() & Qt::LeftButton) && d->selectionAllowed(index) && d->selectionModel) {
        // With rangeSelect the current cell stays at the pressed cell while the range grows;
        // otherwise it follows the pointer. NoUpdate leaves the selection itself to setSelection()
        // below, which is skipped if the move is refused.
        const bool moved = moveCurrent(currentIndex(), d->rangeSelect ? QModelIndex(d->pressedIndex) : QModelIndex(index),
                                       QItemSelectionModel::NoUpdate, MoveByMouse);
        d->state = DragSelectingState;
        QItemSelectionModel::SelectionFlags command = selectionCommand(index, event);
        // Uses the command settled at press time, so cells crossed more than once during a Ctrl
        // drag are not toggled again.
        if (d->ctrlDragSelectionFlag != QItemSelectionModel::NoUpdate && (command & QItemSelectionModel::Toggle)) {
            command &= ~QItemSelectionModel::Toggle;
            command |= d->ctrlDragSelectionFlag;
        }
        if (moved)
            setSelection(QRect(topLeft, pos), command);
        if (d->selectionMode == SingleSelection)
            setCurrentIndex(index);
        // Reached when the current cell did not follow the pointer, as with rangeSelect. While the
        // auto-scroll timer runs, doAutoScroll does the scrolling, and a second scroll from here
        // would compete with it.
        if (index.isValid() && index != currentIndex() && d->isIndexEnabled(index) && !d->autoScrollTimer.isActive()) {
            if (isVisible()) {
                if (d->autoScroll)
                    scrollTo(index);
                update(index);
                // Dragging onto the last loaded row asks for more rows, so the selection can go on
                // past it.
                if (index.row() == d->model->rowCount(d->root) - 1)
                    d->fetchMore();
            } else {
                // A hidden view puts the scroll off; the Show event in handleWidgetEvent reads
                // this flag and catches up.
                d->shouldScrollToCurrentOnShow = d->autoScroll;
            }
        }
    }
    // Starts as true, so the comment is shown unless a slot connected to canShowComment clears it.
    bool canShow = true;
    emit canShowComment(index, canShow);
    if (canShow)
        showComment(index);
}

void TabrixAbstractItemView::mouseReleaseEvent(QMouseEvent *event)
{
    tbxRunGuarded("TabrixAbstractItemView::mouseReleaseEvent", [&] { handleMouseRelease(event); });
}

// Finishes what handleMousePress began. Order matters: editing is tried first, then a selection
// held back at the press is applied, and the state is reset before clicked() goes out, so slots
// find the view idle.
void TabrixAbstractItemView::handleMouseRelease(QMouseEvent *event)
{
    auto d = d_func();
    const QPoint pos = event->pos();
    const QPersistentModelIndex index = indexAt(pos);
    // While a cell is being edited, the release goes to the delegate alone; no click is reported
    // and the selection stays.
    if (d->state == EditingState) {
        if (d->isIndexValid(index) && d->isIndexEnabled(index) && d->sendDelegateEvent(index, event))
            update(index);
        return;
    }
    // A click needs press and release on the same valid cell. Pressing one cell and releasing on
    // another gives no clicked() signal, though edit() and a delayed selection still run.
    const bool click = index == d->pressedIndex && index.isValid();
    const bool selectedClicked = click && event->button() == Qt::LeftButton && d->pressedAlreadySelected;
    // edit() is called even when the release is no trigger for editing, then with NoEditTriggers.
    // Its result matters further down, where a release that was used for editing must not also
    // activate the cell.
    const bool edited = edit(index, selectedClicked ? SelectedClicked : NoEditTriggers, event);
    d->ctrlDragSelectionFlag = QItemSelectionModel::NoUpdate;
    // The press asked for NoUpdate, so the selection is made now, over the rectangle from the
    // press point to the release point.
    if (d->selectionModel && d->noSelectionOnMousePress) {
        d->noSelectionOnMousePress = false;
        setSelection(QRect(d->pressedPosition - d->contentsOffset(), pos), selectionCommand(index, event));
    }
    d->state = NoState;
    if (click) {
        emit clicked(index);
        if (edited)
            return;
        QStyleOptionViewItem option = d->viewOptionsV4();
        if (d->pressedAlreadySelected)
            option.state |= QStyle::State_Selected;
        if (style()->styleHint(QStyle::SH_ItemView_ActivateItemOnSingleClick, &option, this))
            emit activated(index);
    }
    if (d->commentFrame)
        d->commentFrame->hide();
}

void TabrixAbstractItemView::mouseDoubleClickEvent(QMouseEvent *event)
{
    tbxRunGuarded("TabrixAbstractItemView::mouseDoubleClickEvent", [&] {
        auto d = d_func();
        const QModelIndex index = indexAt(event->pos());
        // The second click may land on another cell than the first, for instance when the view
        // scrolled in between. It is then handled as a plain press on the new cell, with the same
        // positions, buttons and modifiers, and doubleClicked() is not emitted.
        if (!index.isValid() || !d->isIndexEnabled(index) || d->pressedIndex != index) {
            QMouseEvent press(QEvent::MouseButtonPress, event->localPos(), event->windowPos(), event->screenPos(),
                              event->button(), event->buttons(), event->modifiers(), event->source());
            handleMousePress(&press);
            return;
        }
        // Slots of doubleClicked() may change the model before edit() and activated() use the
        // index.
        const QPersistentModelIndex persistent = index;
        emit doubleClicked(persistent);
        // Editing comes first, and activated() follows only if no edit took place. Styles that
        // activate on a single click are left out because handleMouseRelease already emitted the
        // signal for them.
        if (event->button() == Qt::LeftButton && hasArrowCursor(this)
            && !edit(persistent, DoubleClicked, event)
            && !style()->styleHint(QStyle::SH_ItemView_ActivateItemOnSingleClick, nullptr, this))
            emit activated(persistent);
    });
}

void TabrixAbstractItemView::wheelEvent(QWheelEvent *event)
{
    tbxRunGuarded("TabrixAbstractItemView::wheelEvent", [&] {
        auto d = d_func();
        const QModelIndex index = indexAt(event->position().toPoint());
        // During a drag selection a comment would cover the cells being selected, so it is hidden.
        // Otherwise the comment step runs for the cell that is under the pointer before the scroll
        // area handles the wheel.
        if (d->commentFrame && d->state == DragSelectingState)
            d->commentFrame->hide();
        else
            showComment(index);
        QAbstractScrollArea::wheelEvent(event);
    });
}

void TabrixAbstractItemViewPrivate::checkMouseMove(const QPoint &pos)
{
    checkMouseMove(QPersistentModelIndex(q_ptr->indexAt(pos)));
}

// Reports that the pointer entered a cell or the empty viewport, once per change. hover is updated
// on each call, but signals and status tips are skipped while the index equals enteredIndex,
// unless viewportEnteredNeeded forces a report after the pointer came back into the viewport.
void TabrixAbstractItemViewPrivate::checkMouseMove(const QPersistentModelIndex &index)
{
    TabrixAbstractItemView *q = q_ptr;
    hover = index;
    if (!viewportEnteredNeeded && enteredIndex == index)
        return;
    viewportEnteredNeeded = false;
    QWidget *parent = q->parentWidget();
    if (index.isValid()) {
        emit q->entered(index);
        const QString tip = model->data(index, Qt::StatusTipRole).toString();
        // An empty tip is sent only to remove an earlier one. Going from a cell with a tip to one
        // without sends an empty tip and clears the flag; moving on to another cell without a tip
        // sends nothing.
        if (parent && (shouldClearStatusTip || !tip.isEmpty())) {
            QStatusTipEvent event(tip);
            QCoreApplication::sendEvent(parent, &event);
            shouldClearStatusTip = !tip.isEmpty();
        }
    } else {
        if (parent && shouldClearStatusTip) {
            QStatusTipEvent event{QString()};
            QCoreApplication::sendEvent(parent, &event);
        }
        emit q->viewportEntered();
    }
    enteredIndex = index;
}

// ---------------------------------------------------------------------------
// Keyboard

void TabrixAbstractItemView::keyPressEvent(QKeyEvent *event)
{
    tbxRunGuarded("TabrixAbstractItemView::keyPressEvent", [&] { handleKeyPress(event); });
}

// Returns true when the key is finished, which ends handleKeyPress. On false, handling goes on
// with newCurrent, which stays invalid unless a step below filled it; an invalid target leads to
// keyOnCurrentCell. Without returnKeyAsTab, Return just edits the current cell.
bool TabrixAbstractItemView::handleReturnKey(QKeyEvent *event, QModelIndex &newCurrent)
{
    auto d = d_func();
    if (event->modifiers() & Qt::ControlModifier)
        return true;
    const QModelIndex current = currentIndex();
    if (!d->returnKeyAsTab) {
        if (current.isValid() && d->state != EditingState)
            edit(current);
        return true;
    }
    CursorAction direction = MoveNext;
    // In state 0 Return first tries to edit and moves on only if no edit starts. In state 2 it
    // moves without trying to edit and goes back to state 0. In other states it moves nothing.
    switch (d->enterState) {
    case 0:
        if (current.isValid() && !edit(current, AllEditTriggers, event)) {
            // Emitted before the cursor moves, so slots still find the old cell as the current
            // one.
            emit onPressEnter(direction);
            newCurrent = moveCursor(direction, event->modifiers());
        }
        break;
    case 2:
        emit onPressEnter(direction);
        newCurrent = moveCursor(direction, event->modifiers());
        d->enterState = 0;
        break;
    default:
        break;
    }
    return false;
}

// Works in three stages: keyNavigationTarget finds the target cell, moveByKey goes there, and
// keyOnCurrentCell treats the key as an action on the current cell. The last stage is also reached
// when the target is the same cell, as may happen at the edge of the table, or is disabled.
void TabrixAbstractItemView::handleKeyPress(QKeyEvent *event)
{
    auto d = d_func();
    d->delayedAutoScroll.stop();
    // Cleared before any cursor move and read at the end. If it was set in between, the event is
    // accepted even though keyOnCurrentCell may have ignored it, so the key is not passed on to
    // the parent.
    d->moveCursorUpdatedView = false;
    // Persistent because committing an editor in moveByKey can change the model while the old cell
    // is still needed.
    const QPersistentModelIndex oldIndex = currentIndex();
    const bool oldValid = oldIndex.isValid();
    QModelIndex newIndex;
    if (keyNavigationTarget(event, oldIndex, oldValid, newIndex))
        return;
    if (newIndex != oldIndex && newIndex.isValid() && d->isIndexEnabled(newIndex)
        && moveByKey(event, oldIndex, newIndex))
        return;
    keyOnCurrentCell(event, oldValid);
    if (d->moveCursorUpdatedView)
        event->accept();
}

// The cell a navigation key moves to (newIndex), after the keys that act on
// their own; true when the key needs nothing more.
bool TabrixAbstractItemView::keyNavigationTarget(QKeyEvent *event, const QPersistentModelIndex &oldIndex, bool oldValid,
                                                 QModelIndex &newIndex)
{
    auto d = d_func();
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    switch (event->key()) {
    case Qt::Key_Down:
    case Qt::Key_Up:
        if (d->returnKeyAsTab)
            d->enterState = 0;
        // Ctrl with Up or Down moves the scroll bar by one and leaves the current cell and the
        // selection alone.
        if (modifiers & Qt::ControlModifier) {
            QScrollBar *bar = verticalScrollBar();
            bar->setValue(bar->value() + (event->key() == Qt::Key_Down ? 1 : -1));
            event->accept();
            return true;
        }
        newIndex = moveCursor(event->key() == Qt::Key_Down ? MoveDown : MoveUp, modifiers);
        break;
    case Qt::Key_Left:
    case Qt::Key_Right:
        newIndex = moveCursor(event->key() == Qt::Key_Left ? MoveLeft : MoveRight, modifiers);
        if (d->returnKeyAsTab)
            d->enterState = 0;
        break;
    case Qt::Key_Home:
        newIndex = moveCursor(MoveHome, modifiers);
        break;
    case Qt::Key_End:
        newIndex = moveCursor(MoveEnd, modifiers);
        break;
    case Qt::Key_PageUp:
        newIndex = moveCursor(MovePageUp, modifiers);
        // Scrolls before the target is checked in handleKeyPress, so the page moves even if the
        // cell turns out to be disabled and does not become current.
        scrollTo(newIndex, (modifiers & Qt::ControlModifier) ? EnsureVisible : PositionAtBottom);
        break;
    case Qt::Key_PageDown:
        newIndex = moveCursor(MovePageDown, modifiers);
        scrollTo(newIndex, (modifiers & Qt::ControlModifier) ? EnsureVisible : PositionAtTop);
        break;
    case Qt::Key_Tab:
        // Without tab navigation newIndex stays invalid, and the key goes on to keyOnCurrentCell.
        if (d->tabKeyNavigation)
            newIndex = moveCursor(MoveNext, modifiers);
        break;
    case Qt::Key_Backtab:
        if (d->tabKeyNavigation)
            newIndex = moveCursor(MovePrevious, modifiers);
        break;
    case Qt::Key_Escape:
        if (d->returnKeyAsTab)
            d->enterState = 0;
        break;
    case Qt::Key_Backspace:
        if (oldValid && d->state != EditingState && d->editTriggers != NoEditTriggers) {
            // A fresh event with empty text and no modifiers, so edit() gets no character from the
            // key that could be typed into the editor.
            QKeyEvent backspace(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier, QString());
            edit(oldIndex, AnyKeyPressed, &backspace);
        }
        break;
    case Qt::Key_Delete:
        // Inside an editor, Delete belongs to the text being edited, so the cell is cleared only
        // outside editing.
        if (oldValid && d->state != EditingState)
            clearCell(oldIndex, QVariant());
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (handleReturnKey(event, newIndex))
            return true;
        break;
    default:
        break;
    }
    return false;
}

// Moves the current cell and the selection to newIndex; true when the key
// is done with.
bool TabrixAbstractItemView::moveByKey(QKeyEvent *event, const QPersistentModelIndex &oldIndex,
                                       const QModelIndex &newIndex)
{
    auto d = d_func();
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    // The key can arrive while a widget in the old cell has the focus. Its data must be committed
    // before the current cell moves on; if that fails, the key counts as used and the cell stays
    // current, so the input is not left behind.
    if (!hasFocus()) {
        commitData(indexWidget(oldIndex));
        if (!commitDataSucceeded())
            return true;
        setFocus(Qt::OtherFocusReason);
    }
    // A command of NoUpdate would move the current cell without selecting it. That is done only
    // where the style allows it; otherwise the method returns false and the key goes to
    // keyOnCurrentCell.
    QItemSelectionModel::SelectionFlags command = selectionCommand(newIndex, event);
    if (command != QItemSelectionModel::NoUpdate
        || style()->styleHint(QStyle::SH_ItemView_MovementWithoutUpdatingSelection, nullptr, this)) {
        // The Current flag means the selection is extended from an anchor, as with Shift. The
        // anchor is kept between key presses and replaced by the old cell's centre only when it no
        // longer hits a cell.
        if (command & QItemSelectionModel::Current) {
            const bool moved = moveCurrent(currentIndex(), newIndex, command, MoveByKeyboard);
            // Read after moveCurrent(), because a scroll during the move would change the offset.
            const QPoint offset = d->contentsOffset();
            if (!indexAt(d->pressedPosition - offset).isValid())
                d->pressedPosition = d->rectCentre(visualRect(oldIndex)) + offset;
            if (!moved) {
                event->accept();
                return true;
            }
            // The rectangle runs from the anchor to the centre of the new cell. Without
            // rangeSelect a single pixel in the centre is enough to pick that one cell.
            const QPoint centre = d->rectCentre(visualRect(newIndex));
            setSelection(d->rangeSelect ? QRect(d->pressedPosition - offset, centre) : QRect(centre, QSize(1, 1)),
                         command);
            followCurrent(this);
        } else {
            // With Ctrl held, the target replaces the selection whatever flags selectionCommand()
            // returned.
            if (modifiers & Qt::ControlModifier)
                command |= QItemSelectionModel::ClearAndSelect;
            const bool moved = moveCurrent(currentIndex(), newIndex, command, MoveByKeyboard);
            const QPoint offset = d->contentsOffset();
            // The new cell becomes the anchor, so a following Shift move extends from here. It is
            // stored in contents coordinates, like the anchor of a mouse press.
            d->pressedPosition = d->rectCentre(visualRect(newIndex)) + offset;
            if (moved) {
                setSelection(QRect(d->pressedPosition - offset, QSize(1, 1)), command);
                followCurrent(this);
            }
        }
        event->accept();
        return true;
    }
    return false;
}

// What a key that moved nothing does to the current cell: edit, select,
// activate, or pass on.
void TabrixAbstractItemView::keyOnCurrentCell(QKeyEvent *event, bool oldValid)
{
    auto d = d_func();
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const QModelIndex current = currentIndex();
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Select:
        // Editing takes precedence; the key changes the selection only if no edit starts.
        if (!edit(current, AnyKeyPressed, event) && d->selectionModel)
            d->selectionModel->select(current, selectionCommand(current, event));
        break;
    // These keys did not lead to another cell. Ignoring them lets the parent widget use them, for
    // instance to close a dialog on Escape.
    case Qt::Key_Escape: case Qt::Key_Backspace: case Qt::Key_Delete:
    case Qt::Key_Home: case Qt::Key_End: case Qt::Key_PageUp: case Qt::Key_PageDown:
    case Qt::Key_Up: case Qt::Key_Down: case Qt::Key_Left: case Qt::Key_Right:
    case Qt::Key_Shift: case Qt::Key_Control:
        event->ignore();
        break;
    case Qt::Key_F2:
        if (edit(current, EditKeyPressed, event)) {
            // The editor is looked up by the buddy, since a model may name another cell to be
            // edited in place of the current one. The editor gets the F2 key as well once it has
            // the focus.
            QWidget *editor = d->editorForIndex(d->model->buddy(current));
            if (editor && editor->hasFocus())
                QCoreApplication::sendEvent(editor, event);
        } else {
            event->ignore();
        }
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Return pressed in an editor that has the focus must not activate the cell. oldValid is
        // from before the key was handled, so a cell that became current meanwhile is not
        // activated.
        if (d->state != EditingState || hasFocus()) {
            if (oldValid)
                emit activated(current);
            event->ignore();
        }
        break;
    case Qt::Key_A:
        // Ctrl+A selects everything; a plain A is ordinary typing and falls through to the default
        // case.
        if (modifiers & Qt::ControlModifier) {
            selectAll();
            break;
        }
        Q_FALLTHROUGH();
    default:
        // Text starts an edit unless Ctrl, Alt or Meta is held, as those combinations are usually
        // shortcuts. Shift does not prevent it, so capital letters work.
        if (!event->text().isEmpty() && !(modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
            edit(current, AnyKeyPressed, event);
        event->ignore();
        break;
    }
}

// Finds the next enabled cell whose display text matches what was typed. Keys that follow each
// other within the input interval are joined: "b" and then "a" search for "ba". A longer pause or
// an empty string starts afresh.
void TabrixAbstractItemView::keyboardSearch(const QString &search)
{
    auto d = d_func();
    if (!d->model->rowCount(d->root) || !d->model->columnCount(d->root))
        return;
    const QModelIndex current = currentIndex();
    QModelIndex start = current.isValid() ? current : d->model->index(0, 0, d->root);
    const bool timed = d->keyboardInputTime.isValid();
    // restart() returns the time since the previous key and begins the next measurement in one
    // step. On the first call the timer is not running yet, which also counts as a new search.
    const qint64 elapsed = timed ? d->keyboardInputTime.restart() : 0;
    if (!timed)
        d->keyboardInputTime.start();
    bool skipRow = false;
    if (search.isEmpty() || !timed || elapsed > QApplication::keyboardInputInterval()) {
        d->keyboardInput = search;
        // A new search begins below the current cell, or it would find the same cell again. A
        // continued one begins at the current cell, which may still match the longer text.
        skipRow = current.isValid();
    } else {
        d->keyboardInput += search;
    }
    const QString &typed = d->keyboardInput;
    if (typed.length() > 1 && typed.count(typed.at(typed.length() - 1)) == typed.length())
        skipRow = true;
    if (skipRow) {
        const QModelIndex parent = start.parent();
        // Goes from the last row back to the first: with 10 rows, row 9 is followed by row 0.
        const int row = start.row() < d->model->rowCount(parent) - 1 ? start.row() + 1 : 0;
        start = d->model->index(row, start.column(), parent);
    }
    // A run of one letter steps through the matches; the search wraps once round.
    QModelIndex from = start;
    QModelIndex firstSeen;
    QModelIndexList previous;
    // match() returns one hit by default, so the loop steps past disabled cells one at a time. It
    // ends on an enabled hit, on no hit, on the same result twice, on the first disabled hit
    // coming round again, or when the next start is the original one. Without these exits it would
    // run forever if all matches were disabled.
    for (;;) {
        const QModelIndexList matches = d->model->match(from, Qt::DisplayRole, typed);
        if (matches == previous)
            return;
        previous = matches;
        const QModelIndex match = matches.value(0);
        if (!match.isValid())
            return;
        if (d->isIndexEnabled(match)) {
            setCurrentIndex(match);
            return;
        }
        if (!firstSeen.isValid())
            firstSeen = match;
        else if (firstSeen == match)
            return;
        int row = match.row() + 1;
        if (row >= d->model->rowCount(match.parent()))
            row = 0;
        from = match.sibling(row, match.column());
        if (from == start)
            return;
    }
}

// ---------------------------------------------------------------------------
// Focus, input method, viewport and general events

void TabrixAbstractItemView::focusInEvent(QFocusEvent *event)
{
    tbxRunGuarded("TabrixAbstractItemView::focusInEvent", [&] {
        auto d = d_func();
        bool currentValid = currentIndex().isValid();
        // When no current cell has been set yet, keyboard focus makes the first reachable one
        // current without selecting it. After a mouse click this is skipped, because the press
        // chooses its own cell. Auto-scroll is off meanwhile, so merely getting the focus does not
        // move the view.
        if (d->selectionModel && !d->currentIndexSet && !currentValid) {
            const bool autoScroll = d->autoScroll;
            d->autoScroll = false;
            const QModelIndex first = moveCursor(MoveNext, Qt::NoModifier);
            if (first.isValid() && d->isIndexEnabled(first) && event->reason() != Qt::MouseFocusReason) {
                d->selectionModel->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
                currentValid = true;
            }
            d->autoScroll = autoScroll;
        }
        // Input methods are switched on only for an editable current cell, so no composition
        // starts where the text could not be stored.
        if (d->selectionModel && currentValid)
            setAttribute(Qt::WA_InputMethodEnabled, bool(currentIndex().flags() & Qt::ItemIsEditable));
        else if (!currentValid)
            setAttribute(Qt::WA_InputMethodEnabled, false);
        d->updateFocusedParts();
    });
}

void TabrixAbstractItemView::focusOutEvent(QFocusEvent *)
{
    d_func()->updateFocusedParts();
    if (d_func()->commentFrame)
        d_func()->commentFrame->hide();
}

void TabrixAbstractItemView::leaveEvent(QEvent *)
{
    auto d = d_func();
    if (d->toolTipFrame)
        d->toolTipFrame->hide();
    if (d->commentFrame)
        d->commentFrame->hide();
}

void TabrixAbstractItemView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    tbxRunGuarded("TabrixAbstractItemView::resizeEvent", [&] { updateGeometries(); });
}

void TabrixAbstractItemView::inputMethodEvent(QInputMethodEvent *event)
{
    tbxRunGuarded("TabrixAbstractItemView::inputMethodEvent", [&] {
        // Text being composed counts as well as committed text, so an editor can open at the start
        // of a composition. If none opens, only committed text goes to the keyboard search.
        const bool hasText = !event->commitString().isEmpty() || !event->preeditString().isEmpty();
        if (hasText && edit(currentIndex(), AnyKeyPressed, event))
            return;
        if (!event->commitString().isEmpty())
            keyboardSearch(event->commitString());
        event->ignore();
    });
}

QVariant TabrixAbstractItemView::inputMethodQuery(Qt::InputMethodQuery query) const
{
    const QModelIndex current = currentIndex();
    // Input methods place their candidate window by this rectangle, so it should appear at the
    // current cell.
    if (query == Qt::ImCursorRectangle && current.isValid())
        return visualRect(current);
    return QAbstractScrollArea::inputMethodQuery(query);
}

namespace {

// Calls helpEvent by name, with this view's own type in the signature. A delegate offers it by
// declaring it as a slot or invokable method; without one, the answer is false and nothing is
// called.
bool askDelegateForHelp(QAbstractItemDelegate *delegate, QHelpEvent *event, TabrixAbstractItemView *view,
                        const QStyleOptionViewItem &option, const QModelIndex &index)
{
    // The meta-object stores signatures in normalized form, without spaces or const references, so
    // the text must be normalized to be found. It is built once and reused.
    static const QByteArray signature = QMetaObject::normalizedSignature(
        "helpEvent(QHelpEvent*,TabrixAbstractItemView*,QStyleOptionViewItem,QModelIndex)");
    if (!delegate || delegate->metaObject()->indexOfMethod(signature) < 0)
        return false;
    bool result = false;
    // A direct call, so result is filled in and the event pointer is still valid while the
    // delegate runs.
    QMetaObject::invokeMethod(delegate, "helpEvent", Qt::DirectConnection, Q_RETURN_ARG(bool, result),
                              Q_ARG(QHelpEvent *, event), Q_ARG(TabrixAbstractItemView *, view),
                              Q_ARG(QStyleOptionViewItem, option), Q_ARG(QModelIndex, index));
    return result;
}

} // namespace

// Updates hover, status tip and comment state, then passes the event to the scroll area. Help
// events return the delegate's answer directly instead, and some layout requests stop here with
// false.
bool TabrixAbstractItemView::viewportEvent(QEvent *event)
{
    bool result = false;
    tbxRunGuarded("TabrixAbstractItemView::viewportEvent", [&] {
        auto d = d_func();
        switch (event->type()) {
        case QEvent::HoverEnter:
        case QEvent::HoverMove:
            d->hover = indexAt(static_cast<QHoverEvent *>(event)->pos());
            break;
        case QEvent::HoverLeave:
            d->hover = QModelIndex();
            break;
        case QEvent::Enter:
            // Makes the next checkMouseMove report its cell even if it is the one the pointer was
            // last on.
            d->viewportEnteredNeeded = true;
            break;
        case QEvent::Leave:
            // No mouse move follows once the pointer has left, so the status tip has to be removed
            // here. Resetting enteredIndex afterwards lets entered() fire again when the pointer
            // returns to the same cell.
            if (d->shouldClearStatusTip && parentWidget()) {
                QStatusTipEvent tip{QString()};
                QCoreApplication::sendEvent(parentWidget(), &tip);
                d->shouldClearStatusTip = false;
            }
            d->enteredIndex = QModelIndex();
            if (d->commentFrame)
                d->commentFrame->hide();
            break;
        case QEvent::ToolTip:
        case QEvent::QueryWhatsThis:
        case QEvent::WhatsThis: {
            auto help = static_cast<QHelpEvent *>(event);
            const QModelIndex index = indexAt(help->pos());
            QStyleOptionViewItem option = d->viewOptionsV4();
            option.rect = visualRect(index);
            if (index == currentIndex())
                option.state |= QStyle::State_HasFocus;
            result = askDelegateForHelp(d->delegateForIndex(index), help, this, option, index);
            return;
        }
        case QEvent::FontChange:
            d->doDelayedItemsLayout();
            break;
        case QEvent::WindowActivate:
        case QEvent::WindowDeactivate:
            viewport()->update();
            break;
        case QEvent::LayoutRequest:
            // A child of the viewport came or went (an editor closing): the
            // scroll area's own layout does not depend on it, and laying it
            // out again raises and so repaints both scroll bars.
            if (!viewport()->layout())
                return;
            break;
        default:
            break;
        }
        result = QAbstractScrollArea::viewportEvent(event);
    });
    return result;
}

bool TabrixAbstractItemView::event(QEvent *event)
{
    bool result = false;
    tbxRunGuarded("TabrixAbstractItemView::event", [&] { result = handleEvent(event); });
    return result;
}

bool TabrixAbstractItemView::handleWidgetEvent(QEvent *event)
{
    auto d = d_func();
    switch (event->type()) {
    case QEvent::Paint:
        // A pending layout must be done before painting, or cells would be drawn at outdated
        // positions.
        d->executePostedLayout();
        if (!d->borderStyle && frameStyle() != QFrame::NoFrame)
            setFrameStyle(QFrame::NoFrame);
        break;
    case QEvent::Show: {
        d->executePostedLayout();
        // Makes up for the scroll that handleMouseMove could not do while the view was hidden. The
        // flag is cleared first, so it takes effect for one Show only.
        if (d->shouldScrollToCurrentOnShow) {
            d->shouldScrollToCurrentOnShow = false;
            const QModelIndex current = currentIndex();
            if (current.isValid() && (d->state == EditingState || d->autoScroll))
                scrollTo(current);
        }
        break;
    }
    case QEvent::LayoutDirectionChange:
    case QEvent::ApplicationLayoutDirectionChange:
        updateGeometries();
        break;
    case QEvent::StyleChange:
        doItemsLayout();
        break;
    case QEvent::FocusOut:
        d->checkPersistentEditorFocus();
        break;
    case QEvent::FontChange:
        d->doDelayedItemsLayout();
        break;
    case QEvent::LocaleChange:
        viewport()->update();
        break;
    default:
        break;
    }
    return QAbstractScrollArea::event(event);
}

// ---------------------------------------------------------------------------
// Timers and auto-scroll

void TabrixAbstractItemView::timerEvent(QTimerEvent *event)
{
    // Tells the view's timers apart by their id. These timers repeat until stopped, so the
    // one-shot ones for editing, layout and the scroll after a press are stopped before their work
    // starts; updateDirtyRegion stops its own.
    tbxRunGuarded("TabrixAbstractItemView::timerEvent", [&] {
        auto d = d_func();
        const int id = event->timerId();
        if (id == d->fetchMoreTimer.timerId()) {
            d->fetchMore();
        } else if (id == d->delayedReset.timerId()) {
            reset();
        } else if (id == d->autoScrollTimer.timerId()) {
            doAutoScroll();
        } else if (id == d->updateTimer.timerId()) {
            d->updateDirtyRegion();
        } else if (id == d->delayedEditing.timerId()) {
            d->delayedEditing.stop();
            edit(currentIndex());
        } else if (id == d->toolTipTimer.timerId()) {
            // The pointer is looked up now because it may have moved since the timer was started.
            const QModelIndex under = indexAt(viewport()->mapFromGlobal(QCursor::pos()));
            if (hasComment(under) || !d->toolTipFrame)
                d->toolTipTimer.stop();
        } else if (id == d->delayedLayout.timerId()) {
            d->delayedLayout.stop();
            if (isVisible()) {
                d->interruptDelayedItemsLayout();
                doItemsLayout();
                const QModelIndex current = currentIndex();
                if (current.isValid() && d->state == EditingState)
                    scrollTo(current);
            }
        } else if (id == d->delayedAutoScroll.timerId()) {
            d->delayedAutoScroll.stop();
            // Skips the scroll if another cell became current since the press, for instance
            // through the keyboard.
            if (d->pressedIndex.isValid() && d->pressedIndex == currentIndex())
                scrollTo(currentIndex());
        } else {
            QAbstractScrollArea::timerEvent(event);
        }
    });
}

void TabrixAbstractItemView::startAutoScroll()
{
    auto d = d_func();
    // Steps in pixel mode are much smaller than steps by item, so they come every 50 ms instead of
    // every 150 ms.
    d->autoScrollTimer.start(d->verticalScrollMode == ScrollPerPixel ? 50 : 150, this);
    d->autoScrollCount = 0;
}

void TabrixAbstractItemView::stopAutoScroll()
{
    d_func()->autoScrollTimer.stop();
    d_func()->autoScrollCount = 0;
}

// Scrolls while the pointer is near an edge, faster the longer it lasts. The step grows by one per
// tick up to the larger page step, so the first three ticks move the bar by 1, 2 and 3, six units
// in all.
void TabrixAbstractItemView::doAutoScroll()
{
    auto d = d_func();
    QScrollBar *vertical = verticalScrollBar();
    QScrollBar *horizontal = horizontalScrollBar();
    if (d->autoScrollCount < qMax(vertical->pageStep(), horizontal->pageStep()))
        ++d->autoScrollCount;
    const int margin = d->autoScrollMargin;
    const int delta = d->autoScrollCount;
    const int verticalValue = vertical->value();
    const int horizontalValue = horizontal->value();
    const QPoint pos = viewport()->mapFromGlobal(QCursor::pos());
    // Uses the part of the viewport that is really visible, so the margins are measured from
    // visible edges when a parent clips the view.
    QRect area = viewport()->visibleRegion().boundingRect();
    if (area.isEmpty())
        area = viewport()->rect();
    // With a margin of 16 and the top at 0, a pointer at y 10 scrolls up. So does one above the
    // view, since its distance is negative.
    if (pos.y() - area.top() < margin)
        vertical->setValue(verticalValue - delta);
    else if (area.bottom() - pos.y() < margin)
        vertical->setValue(verticalValue + delta);
    if (pos.x() - area.left() < margin)
        horizontal->setValue(horizontalValue - delta);
    else if (area.right() - pos.x() < margin)
        horizontal->setValue(horizontalValue + delta);
    // No bar moved: the pointer is away from the edges or the bars are at their ends, so the timer
    // stops. After a real scroll the drop indicator is dropped, because its rectangle belonged to
    // the old position of the cells.
    if (verticalValue == vertical->value() && horizontalValue == horizontal->value()) {
        stopAutoScroll();
    } else {
        d->dropIndicatorRect = QRect();
        d->dropIndicatorPosition = OnViewport;
        viewport()->update();
    }
}

// Called on both focus gain and loss, in place of the base handlers, and repaints just what looks
// different. The steps go from the frame to the cells, where one differing palette role is enough
// to repaint the whole viewport.
void TabrixAbstractItemViewPrivate::updateFocusedParts()
{
    TabrixAbstractItemView *q = q_ptr;
    QWidget *port = q->viewport();
    // The base classes' focus handlers would repaint the whole widget, the
    // viewport with it: the frame is all they need, and only where the style
    // draws it with focus (repainting it brings the scroll bars along).
    if (q->frameWidth() > 0 && frameShowsFocus())
        static_cast<QWidget *>(q)->update(QRegion(q->rect()) - q->contentsRect());
    // Without focus every cell is drawn in the inactive colours: where those
    // differ from the active ones for more than the highlight, all cells change.
    const QPalette palette = q->palette();
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
        const auto r = QPalette::ColorRole(role);
        if (r != QPalette::Highlight && r != QPalette::HighlightedText
            && palette.brush(QPalette::Active, r) != palette.brush(QPalette::Inactive, r)) {
            port->update();
            return;
        }
    }
    // Otherwise only the highlight, the frame around the selection and the
    // current cell's focus look different.
    QRegion region = q->visualRegionForIndex(q->currentIndex());
    if (selectionModel && selectionModel->hasSelection())
        region += q->visualRegionForSelection(selectionModel->selection());
    port->update(region.translated(scrollDelayOffset) & port->rect());
}

// Finds out by drawing whether the style shows focus in the frame, and compares the two images
// pixel by pixel. The answer is kept for the current style and frameStyle(), so ordinary focus
// changes draw no test images.
bool TabrixAbstractItemViewPrivate::frameShowsFocus()
{
    TabrixAbstractItemView *q = q_ptr;
    const QStyle *style = q->style();
    const int shape = q->frameStyle();
    if (style == focusFrameStyle && shape == focusFrameShape)
        return focusFrameDiffers;
    // The frame as QFrame draws it, once with focus and once without.
    QStyleOptionFrame option;
    option.initFrom(q);
    option.rect = QRect(0, 0, 24, 24);
    option.frameShape = q->frameShape();
    option.lineWidth = q->lineWidth();
    option.midLineWidth = q->midLineWidth();
    if (q->frameShadow() == QFrame::Sunken)
        option.state |= QStyle::State_Sunken;
    else if (q->frameShadow() == QFrame::Raised)
        option.state |= QStyle::State_Raised;
    const auto draw = [&](bool focus) {
        QImage image(option.rect.size(), QImage::Format_ARGB32_Premultiplied);
        // A new image has undefined contents. Without the fill, pixels the style leaves alone
        // could differ by chance and make the frames look unequal.
        image.fill(Qt::transparent);
        QStyleOptionFrame o = option;
        o.state.setFlag(QStyle::State_HasFocus, focus);
        QPainter painter(&image);
        style->drawControl(QStyle::CE_ShapedFrame, &o, &painter, q);
        // The painter must be finished before the image it paints on is returned.
        painter.end();
        return image;
    };
    focusFrameStyle = style;
    focusFrameShape = shape;
    focusFrameDiffers = draw(true) != draw(false);
    return focusFrameDiffers;
}

// Collects regions and starts a zero timer for the first of them, so several changes within one
// handler end in a single repaint when control returns to the event loop.
void TabrixAbstractItemViewPrivate::setDirtyRegion(const QRegion &region)
{
    updateRegion += region.translated(scrollDelayOffset);
    if (!updateTimer.isActive())
        updateTimer.start(0, q_ptr);
}

void TabrixAbstractItemViewPrivate::updateDirtyRegion()
{
    // Stopped first since it would otherwise fire again and again; setDirtyRegion starts it anew
    // for the next change.
    updateTimer.stop();
    q_ptr->viewport()->update(updateRegion);
    updateRegion = QRegion();
}

void TabrixAbstractItemViewPrivate::scrollDirtyRegion(int dx, int dy)
{
    // The offset applies only during this flush and is zero again afterwards. A scroll by (0, 20)
    // sets it to (0, -20), and setDirtyRegion shifts the regions it receives in that time by this
    // amount.
    scrollDelayOffset = QPoint(-dx, -dy);
    updateDirtyRegion();
    scrollDelayOffset = QPoint(0, 0);
}

// ---------------------------------------------------------------------------
// Scroll bars and geometry

void TabrixAbstractItemView::updateGeometries()
{
    updateEditorGeometries();
    // A larger view may have room for more rows. The zero timer leaves fetching to the event loop,
    // so the model is not changed in the middle of a resize or layout.
    d_func()->fetchMoreTimer.start(0, this);
}

void TabrixAbstractItemView::verticalScrollbarAction(int) {}
void TabrixAbstractItemView::horizontalScrollbarAction(int) {}

// Reaching the end loads more rows if the model has any. Scrolling also moves cells under a
// resting pointer without a mouse event, so the hovered cell is checked again.
void TabrixAbstractItemView::verticalScrollbarValueChanged(int value)
{
    auto d = d_func();
    if (verticalScrollBar()->maximum() == value && d->model->canFetchMore(d->root))
        d->model->fetchMore(d->root);
    const QPoint pos = viewport()->mapFromGlobal(QCursor::pos());
    if (viewport()->rect().contains(pos))
        d->checkMouseMove(pos);
}

void TabrixAbstractItemView::horizontalScrollbarValueChanged(int value)
{
    auto d = d_func();
    // The right end asks the model for more data just as the bottom end does.
    if (horizontalScrollBar()->maximum() == value && d->model->canFetchMore(d->root))
        d->model->fetchMore(d->root);
    const QPoint pos = viewport()->mapFromGlobal(QCursor::pos());
    if (viewport()->rect().contains(pos))
        d->checkMouseMove(pos);
}

void TabrixAbstractItemView::scrollToTop()
{
    verticalScrollBar()->setValue(verticalScrollBar()->minimum());
}

void TabrixAbstractItemView::scrollToBottom()
{
    auto d = d_func();
    // Until a pending layout is done, the scroll bar's maximum belongs to the old contents, and
    // the view would stop short of the real end.
    if (d->delayedPendingLayout) {
        d->executePostedLayout();
        updateGeometries();
    }
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

// Repaints a single cell if it is in view. This overload hides QWidget::update() for callers using
// this class, so repainting the widget itself needs a cast to QWidget, as in updateFocusedParts.
void TabrixAbstractItemView::update(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    const QRect rect = visualRect(index);
    if (rect.isValid() && viewport()->rect().intersects(rect))
        viewport()->update(rect);
}
