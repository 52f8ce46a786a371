// Model and selection binding, following the model, and moves of the current index.

#include "TBXAbstractItemView_p.h"

#include <QScrollBar>
#include <functional>

namespace {

const char *const kSelectionModelWarning =
    "TabrixAbstractItemView::setSelectionModel() failed: Trying to set a selection model, "
    "which works on a different model than the view.";
const char *const kRootIndexWarning =
    "TabrixAbstractItemView::setRootIndex failed : index must be from the currently set model";

} // namespace

// Rebinds the view in a fixed order: unhook the old model, swap the pointer, hook up the new one,
// give it a fresh selection model, then reset. A null model is replaced by the static empty model,
// so the rest of the class can use d->model without a null test. Passing the model already in use
// returns early and keeps selection, editors and root.
void TabrixAbstractItemView::setModel(QAbstractItemModel *model)
{
    auto d = d_func();
    if (model == d->model)
        return;
    using V = TabrixAbstractItemView;
    using M = QAbstractItemModel;
    // One list serves both connecting and disconnecting, so a signal added here is also undone
    // when the model is replaced.
    auto wire = [&](M *m, bool on) {
        auto link = [&](auto signal, auto slot) {
            if (on)
                connect(m, signal, this, slot);
            else
                disconnect(m, signal, this, slot);
        };
        link(&QObject::destroyed, &V::_q_modelDestroyed);
        link(&M::dataChanged, &V::dataChanged);
        link(&M::headerDataChanged, &V::_q_headerDataChanged);
        // Two slots hang on rowsInserted; Qt runs them in the order in which they were connected.
        link(&M::rowsInserted, &V::rowsInserted);
        link(&M::rowsInserted, &V::_q_rowsInserted);
        link(&M::rowsAboutToBeRemoved, &V::rowsAboutToBeRemoved);
        link(&M::rowsRemoved, &V::_q_rowsRemoved);
        link(&M::columnsAboutToBeRemoved, &V::_q_columnsAboutToBeRemoved);
        link(&M::columnsRemoved, &V::_q_columnsRemoved);
        link(&M::columnsInserted, &V::_q_columnsInserted);
        link(&M::modelReset, &V::reset);
        link(&M::layoutChanged, &V::_q_layoutChanged);
    };
    if (!d->isEmptyModel())
        wire(d->model, false);
    d->model = model ? model : TabrixAbstractItemViewPrivate::staticEmptyModel();
    if (!d->isEmptyModel())
        wire(d->model, true);
    // Must follow the swap of d->model, because shareSelectionModel() rejects a selection model
    // built on any other model. The view is its parent, and it also goes away when the model it
    // works on is destroyed.
    auto selection = new QItemSelectionModel(d->model, this);
    connect(d->model, &QObject::destroyed, selection, &QObject::deleteLater);
    setSelectionModel(selection);
    // Comes last: doReset() also resets d->selectionModel, which has to be the new one by now, and
    // drops editors and the root index that belonged to the previous model.
    reset();
}

void TabrixAbstractItemView::setSelectionModel(QItemSelectionModel *selectionModel)
{
    shareSelectionModel(selectionModel, nullptr);
}

// Binds a selection model in one of two ways. Without an owner the view connects itself to
// selectionChanged and currentChanged; with an owner it only stores the pointers, and this
// function connects nothing. A null selection model, or one on a different model, leaves the
// present binding untouched.
void TabrixAbstractItemView::shareSelectionModel(QItemSelectionModel *selectionModel,
                                                 const TabrixAbstractItemView *owner)
{
    auto d = d_func();
    if (!selectionModel)
        return;
    if (selectionModel->model() != d->model) {
        qWarning("%s", kSelectionModelWarning);
        return;
    }
    // selectionOwner still describes the old binding here, so this test has to run before the
    // fields are overwritten. Disconnecting first also means that passing the same selection model
    // again does not double its connections.
    if (d->selectionModel && !d->selectionOwner) {
        disconnect(d->selectionModel, &QItemSelectionModel::selectionChanged,
                   this, &TabrixAbstractItemView::selectionChanged);
        disconnect(d->selectionModel, &QItemSelectionModel::currentChanged,
                   this, &TabrixAbstractItemView::currentChanged);
    }
    d->selectionModel = selectionModel;
    d->selectionOwner = owner;
    if (owner)
        return;
    connect(selectionModel, &QItemSelectionModel::selectionChanged, this, &TabrixAbstractItemView::selectionChanged);
    connect(selectionModel, &QItemSelectionModel::currentChanged, this, &TabrixAbstractItemView::currentChanged);
}

// Null means that the bound selection model reports to this view through the view's own
// connections.
const TabrixAbstractItemView *TabrixAbstractItemView::selectionTeller() const
{
    return d_func()->selectionOwner;
}

// An invalid index is accepted and stands for the top level of the model; a valid one must come
// from d->model. The layout is only scheduled, so several changes in a row cost one pass.
void TabrixAbstractItemView::setRootIndex(const QModelIndex &index)
{
    auto d = d_func();
    if (index.isValid() && index.model() != d->model) {
        qWarning("%s", kRootIndexWarning);
        return;
    }
    d->root = index;
    d->doDelayedItemsLayout();
}

void TabrixAbstractItemView::reset()
{
    beforeReset();
    doReset();
    afterReset();
}

void TabrixAbstractItemView::beforeReset() {}
void TabrixAbstractItemView::afterReset() {}

void TabrixAbstractItemView::doReset()
{
    auto d = d_func();
    // A reset that is still waiting would only repeat the work done now.
    d->delayedReset.stop();
    // Persistent editors are released too. The hashes are emptied after the loop because it walks
    // one of them.
    for (auto it = d->editorIndexHash.constBegin(); it != d->editorIndexHash.constEnd(); ++it)
        d->releaseEditor(it.key());
    d->editorIndexHash.clear();
    d->indexEditorHash.clear();
    d->persistent.clear();
    d->currentIndexSet = false;
    d->state = NoState;
    d->editingIndex = QModelIndex();
    d->previousCurrentIndex = QModelIndex();
    // Also schedules a layout, even if the root was already invalid.
    setRootIndex(QModelIndex());
    // QItemSelectionModel::reset() clears selection and current index without emitting signals, so
    // currentChanged() does not run in the middle of the cleanup.
    if (d->selectionModel)
        d->selectionModel->reset();
    // The delegate must not keep pointing at an editor that was released above.
    if (TabrixDefaultItemDelegate *delegate = d->defaultDelegate())
        delegate->setCurrentEditor(nullptr);
}

void TabrixAbstractItemView::doItemsLayout()
{
    // Cancels a scheduled layout, since this call does its work; otherwise the timer would lay out
    // a second time.
    d_func()->interruptDelayedItemsLayout();
    updateGeometries();
    viewport()->update();
}

// Collapses a burst of requests into one layout. The first request sets the time: after a call
// with delay 100, a call with delay 0 is ignored and the layout still waits for the 100.
void TabrixAbstractItemViewPrivate::doDelayedItemsLayout(int delay)
{
    if (delayedPendingLayout)
        return;
    delayedPendingLayout = true;
    delayedLayout.start(delay, q_ptr);
}

void TabrixAbstractItemViewPrivate::interruptDelayedItemsLayout()
{
    delayedLayout.stop();
    delayedPendingLayout = false;
}

// Runs a scheduled layout at once for callers that need up-to-date geometry. During
// CollapsingState, between the "about to be removed" and "removed" signals, the model still holds
// the doomed rows or columns, so the request stays pending with its timer running.
void TabrixAbstractItemViewPrivate::executePostedLayout()
{
    if (delayedPendingLayout && state != TabrixAbstractItemView::CollapsingState) {
        interruptDelayedItemsLayout();
        q_ptr->doItemsLayout();
    }
}

// The zero delay moves the reset to the event loop, out of the signal handler that asked for it.
// Repeated requests join the one already waiting.
void TabrixAbstractItemViewPrivate::doDelayedReset()
{
    if (!delayedReset.isActive())
        delayedReset.start(0, q_ptr);
}

void TabrixAbstractItemViewPrivate::fetchMore()
{
    // The function is also called directly from currentChanged(), so a timer started by
    // rowsInserted() may still be waiting.
    fetchMoreTimer.stop();
    if (!model->canFetchMore(root))
        return;
    int last = model->rowCount(root) - 1;
    // With no rows there is no last row whose visibility could be tested, so the first batch is
    // fetched unconditionally.
    if (last < 0) {
        model->fetchMore(root);
        return;
    }
    // Otherwise more is fetched only when the end is in sight. With 50 rows, the cell at row 49,
    // column 0 must intersect the viewport.
    QRect rect = q_ptr->visualRect(model->index(last, 0, root));
    if (q_ptr->viewport()->rect().intersects(rect))
        model->fetchMore(root);
}

// ---------------------------------------------------------------------------
// Moving the current index

bool TabrixAbstractItemView::moveCurrent(const QModelIndex &oldIndex, const QModelIndex &newIndex,
                                         QItemSelectionModel::SelectionFlags command, MoveReason moveReason)
{
    // beforeMoveCurrent() takes this by reference and hands it to its signal, which gives
    // listeners a chance to refuse. A refusal leaves the selection model untouched and skips
    // afterMoveCurrent().
    bool canMove = true;
    beforeMoveCurrent(oldIndex, newIndex, command, moveReason, canMove);
    if (!canMove)
        return false;
    // Setting the index makes the selection model emit currentChanged, so with a direct connection
    // currentChanged() has finished before afterMoveCurrent() is emitted.
    doMoveCurrent(oldIndex, newIndex, command, moveReason);
    afterMoveCurrent(oldIndex, newIndex, command, moveReason);
    return true;
}

void TabrixAbstractItemView::beforeMoveCurrent(const QModelIndex &oldIndex, const QModelIndex &newIndex,
                                               QItemSelectionModel::SelectionFlags command, MoveReason moveReason,
                                               bool &canMove)
{
    emit onbeforeMoveCurrent(oldIndex, newIndex, command, moveReason, canMove);
}

void TabrixAbstractItemView::doMoveCurrent(const QModelIndex &, const QModelIndex &newIndex,
                                           QItemSelectionModel::SelectionFlags command, MoveReason)
{
    if (d_func()->selectionModel)
        d_func()->selectionModel->setCurrentIndex(newIndex, command);
}

void TabrixAbstractItemView::afterMoveCurrent(const QModelIndex &oldIndex, const QModelIndex &newIndex,
                                              QItemSelectionModel::SelectionFlags command, MoveReason moveReason)
{
    emit onAfterMoveCurrent(oldIndex, newIndex, command, moveReason);
}

// An invalid index is let through and leaves the view without a current cell; a valid but disabled
// one is ignored.
void TabrixAbstractItemView::setCurrentIndex(const QModelIndex &index)
{
    auto d = d_func();
    if (!d->selectionModel || (index.isValid() && !d->isIndexEnabled(index)))
        return;
    QItemSelectionModel::SelectionFlags command = selectionCommand(index, nullptr);
    moveCurrent(currentIndex(), index, command, MoveByProgram);
    d->currentIndexSet = true;
    // The current index is read again because the move may have been refused. The pressed position
    // then sits at the centre of the cell that really is current.
    if (!(command & QItemSelectionModel::Current))
        d->pressedPosition = d->rectCentre(visualRect(currentIndex())) + d->contentsOffset();
}

// Selects one block from the first to the last cell under the root; 3 rows and 4 columns give
// (0,0) to (2,3). The toggle and the allowSelectAll check belong to the view's selectAll().
void TabrixAbstractItemViewPrivate::selectAll(QItemSelectionModel::SelectionFlags command)
{
    if (!selectionModel)
        return;
    QModelIndex topLeft = model->index(0, 0, root);
    QModelIndex bottomRight = model->index(model->rowCount(root) - 1, model->columnCount(root) - 1, root);
    selectionModel->select(QItemSelection(topLeft, bottomRight), command);
}

// Works as a toggle: one call selects everything, the next clears it.
void TabrixAbstractItemView::selectAll()
{
    auto d = d_func();
    if (!d->allowSelectAll || !d->selectionModel)
        return;
    QModelIndex topLeft = d->model->index(0, 0, d->root);
    QModelIndex bottomRight = d->model->index(d->model->rowCount(d->root) - 1,
                                              d->model->columnCount(d->root) - 1, d->root);
    const QItemSelection selection = d->selectionModel->selection();
    // The toggle counts only while the selection is still exactly one range over the whole root.
    // If it has changed since the last call, the flag is dropped and this call selects again.
    if (selection.count() != 1 || selection.first().topLeft() != topLeft
        || selection.first().bottomRight() != bottomRight)
        d->selectAllToggled = false;
    if (d->selectAllToggled) {
        // clear() drops the current index as well as the selection, unlike clearSelection().
        d->selectionModel->clear();
    } else {
        switch (d->selectionMode) {
        case MultiSelection:
        case ExtendedSelection:
            d->selectAll(QItemSelectionModel::ClearAndSelect | d->selectionBehaviorFlags());
            break;
        case NoSelection:
        // These modes let selectionCommand() decide what happens to the block, instead of forcing
        // ClearAndSelect.
        case ContiguousSelection:
            d->selectAll(selectionCommand(topLeft));
            break;
        case SingleSelection:
            break;
        }
    }
    d->selectAllToggled = !d->selectAllToggled;
}

// Keeps the current index.
void TabrixAbstractItemView::clearSelection()
{
    if (d_func()->selectionModel)
        d_func()->selectionModel->clearSelection();
}

// Tests the selection, not keyboard focus or the current index: true only if this cell is the sole
// one selected. A selected row of three columns lists three indexes and gives false.
bool TabrixAbstractItemView::indexIsFocus(QModelIndex index)
{
    auto d = d_func();
    if (d->isEmptyModel() || index.model() != d->model || !index.isValid() || !d->selectionModel)
        return false;
    const QModelIndexList selected = d->selectionModel->selectedIndexes();
    return selected.count() == 1 && selected.first() == index;
}

// ---------------------------------------------------------------------------
// Following the selection model and the model

void TabrixAbstractItemView::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    // Only the areas that lost or gained selection are repainted.
    if (isVisible() && updatesEnabled())
        viewport()->update(visualRegionForSelection(deselected) | visualRegionForSelection(selected));
}

void TabrixAbstractItemView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    auto d = d_func();
    if (previous.isValid()) {
        // With no editor open there is none to close: the buddy look-up is skipped.
        QWidget *editor = d->indexEditorHash.isEmpty() ? nullptr : d->editorForIndex(d->model->buddy(previous));
        // Persistent editors stay open when the current index leaves them.
        if (editor && !d->persistent.contains(editor)) {
            // The data must be committed while the editor still exists. Leaving the row also asks
            // for the model's cache to be submitted: (2,1) to (3,1) passes SubmitModelCache, (2,1)
            // to (2,4) passes NoHint.
            commitData(editor);
            closeEditor(editor, current.row() != previous.row() ? QAbstractItemDelegate::SubmitModelCache
                                                                : QAbstractItemDelegate::NoHint);
        }
        if (isVisible())
            update(previous);
    }
    // While the auto-scroll timer runs, the view neither scrolls to the new cell nor starts
    // editing it.
    if (current.isValid() && !d->autoScrollTimer.isActive()) {
        if (isVisible()) {
            if (d->autoScroll) {
                d->previousCurrentIndex = previous;
                scrollTo(current, EnsureVisible);
            }
            update(current);
            edit(current, CurrentChanged, nullptr);
            // Reaching the last row may call for more data; fetchMore() checks whether there is
            // any.
            if (current.row() == d->model->rowCount(d->root) - 1)
                d->fetchMore();
        } else {
            // A hidden view cannot scroll usefully, so the wish is kept for when it is shown.
            d->shouldScrollToCurrentOnShow = d->autoScroll;
        }
    }
    // The highlighted row or column band is only repainted: nothing to place while hidden.
    const int mode = d->highlightMode;
    if ((mode == 2 || mode == 3) && viewport()->isVisible() && viewport()->updatesEnabled()) {
        // Mode 2 follows the row and mode 3 the column. Going from (5,1) to (5,3) repaints nothing
        // more in mode 2, but does in mode 3.
        bool moved = !current.isValid() || !previous.isValid()
            || (mode == 2 ? current.row() != previous.row() : current.column() != previous.column());
        if (moved) {
            // When the current index is gone, the pressed cell serves as reference; if that is
            // invalid too, no band is repainted.
            QModelIndex reference = current.isValid() ? current : QModelIndex(d->pressedIndex);
            QRegion region;
            if (reference.isValid()) {
                region = visualRegionForIndex(reference);
                region |= visualRegionForIndex(previous);
            }
            if (!region.isEmpty())
                viewport()->update(region);
        }
    }
}

// Refreshes open editors, then repaints. A single cell takes a short path with one look-up; a
// range walks the open editors, so its cost depends on their number and not on the size of the
// range. Editors marked isStatic are not refreshed.
void TabrixAbstractItemView::dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                                         const QVector<int> &)
{
    auto d = d_func();
    if (topLeft == bottomRight && topLeft.isValid()) {
        // The look-up makes a persistent index of the cell: not while no editor is open.
        const TabrixEditorInfo info =
            d->indexEditorHash.isEmpty() ? TabrixEditorInfo() : d->indexEditorHash.value(topLeft);
        if (info.widget && !info.isStatic) {
            if (QAbstractItemDelegate *delegate = d->delegateForIndex(topLeft))
                delegate->setEditorData(info.widget, topLeft);
        }
        // A pending layout repaints the whole viewport anyway.
        if (isVisible() && !d->delayedPendingLayout)
            update(topLeft);
        return;
    }
    for (auto it = d->indexEditorHash.constBegin(); it != d->indexEditorHash.constEnd(); ++it) {
        const QModelIndex index = it.key();
        QWidget *editor = it.value().widget;
        if (!editor || it.value().isStatic || !index.isValid())
            continue;
        // An invalid topLeft counts as "everything changed". Otherwise the editor must share the
        // parent and lie inside the rectangle: for (2,0) to (4,3), an editor at (3,1) is refreshed
        // and one at (3,5) is not.
        bool inRange = !topLeft.isValid()
            || (index.parent() == topLeft.parent() && index.row() >= topLeft.row()
                && index.row() <= bottomRight.row() && index.column() >= topLeft.column()
                && index.column() <= bottomRight.column());
        if (inRange)
            if (QAbstractItemDelegate *delegate = d->delegateForIndex(index))
                delegate->setEditorData(editor, index);
    }
    if (isVisible() && !d->delayedPendingLayout)
        viewport()->update();
}

// Visible editors may have been pushed along by the new rows. A hidden view starts the fetch timer
// instead.
void TabrixAbstractItemView::rowsInserted(const QModelIndex &, int, int)
{
    if (isVisible())
        updateEditorGeometries();
    else
        d_func()->fetchMoreTimer.start(0, this);
}

void TabrixAbstractItemView::rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end)
{
    auto d = d_func();
    // Holds back executePostedLayout() until _q_rowsRemoved() sets NoState again.
    d->state = CollapsingState;
    QModelIndex current = currentIndex();
    if (d->selectionMode == SingleSelection && current.isValid() && current.parent() == parent
        && current.row() >= start && current.row() <= end) {
        // All rows of this parent are going, as with 3 rows and a removal of 0 to 2. The nearest
        // enabled ancestor takes over; if the climb reaches the root, the current index is not
        // moved here.
        if (d->model->rowCount(parent) <= end - start + 1) {
            QModelIndex index = parent;
            while (index != d->root && !d->isIndexEnabled(index))
                index = index.parent();
            if (index != d->root)
                setCurrentIndex(index);
        } else {
            // Looks below the removed block first, skipping hidden and disabled rows.
            int row = end + 1;
            QModelIndex next;
            do {
                next = d->model->index(row++, current.column(), parent);
            } while (next.isValid() && (isIndexHidden(next) || !d->isIndexEnabled(next)));
            // row is already one past the row last tested, so exceeding rowCount means the search
            // ran off the end. With 10 rows and 3 to 5 removed, a hit on row 9 leaves row at 10,
            // while a miss tests row 10, leaves 11 and restarts upwards from row 2.
            if (row > d->model->rowCount(parent)) {
                row = start - 1;
                do {
                    next = d->model->index(row--, current.column(), parent);
                } while (next.isValid() && (isIndexHidden(next) || !d->isIndexEnabled(next)));
            }
            // If neither direction finds a row, next is invalid and the view ends up without a
            // current cell.
            setCurrentIndex(next);
        }
    }
    // Runs after the current index has moved, so that currentChanged() can still commit an open
    // editor in the rows being removed.
    d->releaseEditorsInRange(parent, start, end, Qt::Vertical);
}

void TabrixAbstractItemViewPrivate::releaseEditorsInRange(const QModelIndex &parent, int start, int end,
                                                          Qt::Orientation orientation)
{
    // Climbs from an index to its ancestor directly under parent, or returns an invalid index if
    // it does not lie below parent. An editor nested inside row 4 thus yields row 4 and is
    // released along with it.
    auto directChildOf = [&](QModelIndex child) {
        while (child.isValid()) {
            QModelIndex up = child.parent();
            if (up == parent)
                return child;
            child = up;
        }
        return QModelIndex();
    };
    for (auto it = editorIndexHash.begin(); it != editorIndexHash.end();) {
        const QModelIndex index = it.value();
        // For columns, only editors directly under parent are considered.
        QModelIndex child = orientation == Qt::Vertical ? directChildOf(index)
                                                        : (index.parent() == parent ? index : QModelIndex());
        int position = orientation == Qt::Vertical ? child.row() : child.column();
        if (child.isValid() && position >= start && position <= end) {
            QWidget *editor = it.key();
            // The key is read through the iterator, so this has to happen before the erase; index
            // is a copy and stays usable afterwards. Both hashes and the persistent set forget the
            // editor before it is released.
            TabrixEditorInfo info = indexEditorHash.take(it.value());
            it = editorIndexHash.erase(it);
            persistent.remove(editor);
            if (info.widget)
                releaseEditor(editor, index);
        } else {
            ++it;
        }
    }
}

// The state is restored even when the view is hidden, or scheduled layouts would stay held back.
void TabrixAbstractItemViewPrivate::_q_rowsRemoved(const QModelIndex &, int, int)
{
    if (q_ptr->isVisible())
        q_ptr->updateEditorGeometries();
    state = TabrixAbstractItemView::NoState;
}

void TabrixAbstractItemViewPrivate::_q_rowsInserted(const QModelIndex &, int, int)
{
}

void TabrixAbstractItemViewPrivate::_q_columnsAboutToBeRemoved(const QModelIndex &parent, int start, int end)
{
    TabrixAbstractItemView *q = q_ptr;
    state = TabrixAbstractItemView::CollapsingState;
    QModelIndex current = q->currentIndex();
    if (current.isValid() && selectionMode == TabrixAbstractItemView::SingleSelection
        && current.column() >= start && current.column() <= end) {
        if (model->columnCount(parent) < end - start + 1) {
            QModelIndex index = parent;
            while (index.isValid() && !isIndexEnabled(index))
                index = index.parent();
            if (index.isValid())
                q->setCurrentIndex(index);
        } else {
            int column = end;
            QModelIndex next;
            do {
                next = model->index(current.row(), column++, current.parent());
            } while (next.isValid() && (q->isIndexHidden(next) || !isIndexEnabled(next)));
            q->setCurrentIndex(next);
        }
    }
    releaseEditorsInRange(parent, start, end, Qt::Horizontal);
}

void TabrixAbstractItemViewPrivate::_q_columnsRemoved(const QModelIndex &, int, int)
{
    if (q_ptr->isVisible())
        q_ptr->updateEditorGeometries();
    state = TabrixAbstractItemView::NoState;
}

void TabrixAbstractItemViewPrivate::_q_columnsInserted(const QModelIndex &, int, int)
{
    if (q_ptr->isVisible())
        q_ptr->updateEditorGeometries();
}

// The model is already being destroyed and must not be called any more, so the pointer is replaced
// at once. Only the reset waits for the event loop.
void TabrixAbstractItemViewPrivate::_q_modelDestroyed()
{
    model = staticEmptyModel();
    doDelayedReset();
}

void TabrixAbstractItemViewPrivate::_q_layoutChanged()
{
    doDelayedItemsLayout();
}

// The slots from here on forward to the private class; they are members of the view because
// setModel() connects with the view as receiver.
void TabrixAbstractItemView::_q_columnsAboutToBeRemoved(const QModelIndex &parent, int start, int end)
{
    d_func()->_q_columnsAboutToBeRemoved(parent, start, end);
}

void TabrixAbstractItemView::_q_columnsRemoved(const QModelIndex &index, int start, int end)
{
    d_func()->_q_columnsRemoved(index, start, end);
}

void TabrixAbstractItemView::_q_columnsInserted(const QModelIndex &index, int start, int end)
{
    d_func()->_q_columnsInserted(index, start, end);
}

void TabrixAbstractItemView::_q_rowsInserted(const QModelIndex &index, int start, int end)
{
    d_func()->_q_rowsInserted(index, start, end);
}

void TabrixAbstractItemView::_q_rowsRemoved(const QModelIndex &index, int start, int end)
{
    d_func()->_q_rowsRemoved(index, start, end);
}

void TabrixAbstractItemView::_q_modelDestroyed() { d_func()->_q_modelDestroyed(); }
void TabrixAbstractItemView::_q_layoutChanged() { d_func()->_q_layoutChanged(); }
// Takes none of the signal's arguments, so any header change schedules a full layout.
void TabrixAbstractItemView::_q_headerDataChanged() { d_func()->doDelayedItemsLayout(); }

// ---------------------------------------------------------------------------
// The event protocol of other code with the view

namespace {

// Answers by event number and writes replies into event->result. Returning false does not mean the
// event was unknown: apart from 2101, handled events also return false and so still reach the base
// class.
bool answerTBXEvent(TabrixAbstractItemView *view, TabrixAbstractItemViewPrivate *d, TBXEvent *event,
                    const std::function<QModelIndex(TabrixAbstractItemView::CursorAction, Qt::KeyboardModifiers)> &move)
{
    const QModelIndex current = view->currentIndex();
    switch (int(event->type())) {
    case 2000:
        move(TabrixAbstractItemView::MoveUp, Qt::NoModifier);
        break;
    case 2001:
        move(TabrixAbstractItemView::MoveDown, Qt::NoModifier);
        break;
    case 2002:
        move(TabrixAbstractItemView::MoveHome, Qt::ControlModifier);
        break;
    case 2003:
        move(TabrixAbstractItemView::MoveEnd, Qt::ControlModifier);
        break;
    case 2020:
        // value1 is the row and value2 the column, both under the root.
        view->setCurrentIndex(d->model->index(event->value1, event->value2, d->root));
        break;
    case 2021:
        view->selectAll();
        break;
    case 2050:
    case 2052:
        // 0 on the first row, otherwise 1; without a current index the row is -1, which gives 1.
        event->result = current.row() == 0 ? 0 : 1;
        break;
    case 2051:
    case 2053:
        // 0 on the last row: with 10 rows, row 9 gives 10 == 10.
        event->result = d->model->rowCount(d->root) == current.row() + 1 ? 0 : 1;
        break;
    case 2071:
        event->result = d->allowSelectAll ? 1 : 0;
        break;
    // value1 picks the scroll bar: 0 both, 1 vertical, 2 horizontal. A non-zero value2 enables it.
    // This is the one case that ends the event's processing.
    case 2101: {
        const bool enable = event->value2 != 0;
        if (event->value1 == 0 || event->value1 == 1)
            view->verticalScrollBar()->setEnabled(enable);
        if (event->value1 == 0 || event->value1 == 2)
            view->horizontalScrollBar()->setEnabled(enable);
        return true;
    }
    default:
        break;
    }
    return false;
}

} // namespace

bool TabrixAbstractItemView::handleEvent(QEvent *event)
{
    // The event's class decides, not its number. A TBXEvent that is not consumed goes straight to
    // QAbstractScrollArea and bypasses handleWidgetEvent().
    if (auto tbx = dynamic_cast<TBXEvent *>(event)) {
        auto move = [this](CursorAction action, Qt::KeyboardModifiers modifiers) {
            return moveCursor(action, modifiers);
        };
        if (answerTBXEvent(this, d_func(), tbx, move))
            return true;
        return QAbstractScrollArea::event(event);
    }
    return handleWidgetEvent(event);
}
