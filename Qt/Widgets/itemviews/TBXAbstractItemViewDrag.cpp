// Comments, hyperlinks and tool tips, drag and drop, and size hints.

#include "TBXAbstractItemView_p.h"

#include "GCommentFrame.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QWindow>
#include <QtDebug>

namespace {

// Qt::UserRole is 256, so this is role 261. showComment() and hasComment() both read it, and both
// treat an empty string as no comment.
const int kCommentRole = Qt::UserRole + 5;

} // namespace

// ---------------------------------------------------------------------------
// Comments, hyperlinks, tool tips

void TabrixAbstractItemView::showComment(const QModelIndex &index)
{
    // Called with an invalid index or a cell that has no text, this hides the frame. During a drag
    // selection it returns first and leaves the frame as it is.
    auto d = d_func();
    if (d->state == DragSelectingState)
        return;
    // The frame is created on first use and then kept. The view is its parent, so it is deleted
    // together with the view.
    if (!d->commentFrame)
        d->commentFrame = new GCommentFrame(this);
    if (!index.isValid()) {
        d->commentFrame->hide();
        return;
    }
    const QString text = d->model->data(index, kCommentRole).toString();
    if (text.isEmpty()) {
        d->commentFrame->hide();
        return;
    }
    d->commentFrame->setCommentText(text);
    const QRect rect = visualRect(index);
    // visualRect() is in viewport coordinates but the frame is a child of the view, so the
    // viewport's offset is added. With the viewport at (40, 20) and a cell whose right edge is 99
    // and top is 50, the frame goes to (139, 70).
    d->commentFrame->move(QPoint(rect.right() + viewport()->x(), rect.top() + viewport()->y()));
    d->commentFrame->show();
}

bool TabrixAbstractItemView::hasComment(const QModelIndex &index)
{
    auto d = d_func();
    if (d->isEmptyModel())
        return false;
    return !d->model->data(index, kCommentRole).toString().isEmpty();
}

bool TabrixAbstractItemView::isHyperlinkAt(QPoint point)
{
    // The signal is used as a question: a listener writes its answer into dataType. With no
    // listener the value stays OrdinaryData and the result is false. The answer is read straight
    // after the emit, so a listener has to be connected directly, not queued.
    TabrixDefaultItemDelegate::GDataType dataType = TabrixDefaultItemDelegate::OrdinaryData;
    emit onQueryIndexDataType(indexAt(point), dataType);
    return dataType == TabrixDefaultItemDelegate::LinkText;
}

// Nothing is displayed here. The old frame is hidden at once and a timer of 1000 ms is started, so
// moving on to another cell starts the wait again. An invalid index hides the frame without
// starting the timer.
void TabrixAbstractItemView::showToolTip(QModelIndex index)
{
    auto d = d_func();
    if (d->toolTipFrame)
        d->toolTipFrame->hide();
    if (!index.isValid()) {
        qDebug("Invalid index");
        return;
    }
    if (d->toolTipFrame)
        d->toolTipTimer.start(1000, this);
}

bool TabrixAbstractItemView::dragSelectingState()
{
    return d_func()->state == DragSelectingState;
}

void TabrixAbstractItemView::resetEnterState()
{
    // edit() sets this state to 1 when an editor opens, and closeEditor() sets it to 2 at its end,
    // both only with returnKeyAsTab on.
    d_func()->enterState = 0;
}

// ---------------------------------------------------------------------------
// Drag

TabrixItemViewPaintPairs TabrixAbstractItemViewPrivate::draggablePaintPairs(const QModelIndexList &indexes,
                                                                            QRect *r) const
{
    // Collects the cells that are at least partly visible and grows *r to enclose them. *r is
    // added to, not replaced, so the caller must pass an empty rectangle, as startDrag() does.
    const QRect viewportRect = q_ptr->viewport()->rect();
    TabrixItemViewPaintPairs pairs;
    for (const QModelIndex &index : indexes) {
        const QRect rect = q_ptr->visualRect(index);
        if (rect.intersects(viewportRect)) {
            pairs.append({rect, index});
            *r |= rect;
        }
    }
    const QRect clipped = *r & viewportRect;
    // The width alone is cut to the viewport; top and bottom stay as the cells gave them. With a
    // viewport from 0 to 299, cells reaching from -50 to 400 give left 0 and right 299, while a
    // half visible row keeps its full height.
    r->setLeft(clipped.left());
    r->setRight(clipped.right());
    return pairs;
}

QPixmap TabrixAbstractItemViewPrivate::renderToPixmap(const QModelIndexList &indexes, QRect *r) const
{
    // This call also fills *r, which sets the pixmap size and the origin of the painting below. If
    // no cell is visible the pixmap is null.
    const TabrixItemViewPaintPairs pairs = draggablePaintPairs(indexes, r);
    if (pairs.isEmpty())
        return QPixmap();
    const QWindow *window = q_ptr->window()->windowHandle();
    // A top-level widget without a native window yet has no handle, and a ratio of 1 is used then.
    const qreal scale = window ? window->devicePixelRatio() : qreal(1);
    // The pixmap is allocated in device pixels but painted in logical ones. A 100 x 40 rectangle
    // at ratio 2 needs 200 x 80 pixels, and setDevicePixelRatio() lets the painter go on using 100
    // x 40.
    QPixmap pixmap(r->size() * scale);
    pixmap.setDevicePixelRatio(scale);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    QStyleOptionViewItem option = q_ptr->viewOptions();
    option.state |= QStyle::State_Selected;
    for (const TabrixItemViewPaintPair &pair : pairs) {
        // Cell rectangles are in viewport coordinates, so they are moved to make the top left of
        // *r the pixmap's origin. A cell at (30, 60) with *r starting at (10, 60) is painted at
        // (20, 0).
        option.rect = pair.first.translated(-r->topLeft());
        adjustViewOptionsForIndex(&option, pair.second);
        if (QAbstractItemDelegate *delegate = delegateForIndex(pair.second))
            delegate->paint(&painter, option, pair.second);
    }
    return pixmap;
}

// Runs after a drag that ended as a move, to take the moved data out of the source. Without
// overwrite, rows selected over their full width are removed and partly selected rows stay
// untouched.
void TabrixAbstractItemViewPrivate::clearOrRemove()
{
    // This is a copy, so the loop is not disturbed when the removals change the selection model.
    // The ranges hold persistent indexes, so those further down follow the rows that shift up.
    const QItemSelection selection = selectionModel->selection();
    if (!overwrite) {
        for (const QItemSelectionRange &range : selection) {
            const QModelIndex parent = range.parent();
            if (range.left() != 0 || range.right() != model->columnCount(parent) - 1)
                continue;
            // The bottom row belongs to the range, hence the + 1: rows 2 to 4 give removeRows(2,
            // 3, parent).
            model->removeRows(range.top(), range.bottom() - range.top() + 1, parent);
        }
        return;
    }
    // Rows cannot go in overwrite mode: the cells are emptied instead.
    for (const QModelIndex &index : selection.indexes()) {
        // Each role that itemData() reports is written back as an invalid QVariant, which empties
        // the cell without changing the row count.
        QMap<int, QVariant> roles = model->itemData(index);
        for (auto it = roles.begin(); it != roles.end(); ++it)
            it.value() = QVariant();
        model->setItemData(index, roles);
    }
}

void TabrixAbstractItemView::startDrag(Qt::DropActions supportedActions)
{
    auto d = d_func();
    const QModelIndexList indexes = d->selectedDraggableIndexes();
    if (indexes.isEmpty())
        return;
    // A null result means the model has nothing to offer for these cells, and no drag starts.
    // Otherwise the QDrag made below takes ownership of the data.
    QMimeData *data = d->model->mimeData(indexes);
    if (!data)
        return;
    QRect rect;
    const QPixmap pixmap = d->renderToPixmap(indexes, &rect);
    // Adding the scroll offsets moves the corner from viewport to content coordinates. The hot
    // spot is the press position minus this corner, so it comes out right only if pressedPosition
    // includes the same offsets.
    rect.adjust(horizontalOffset(), verticalOffset(), 0, 0);
    QDrag *drag = new QDrag(this);
    drag->setPixmap(pixmap);
    drag->setMimeData(data);
    drag->setHotSpot(d->pressedPosition - rect.topLeft());
    // The view's own default action wins if the caller supports it. Copy is the next choice, but
    // not in InternalMove mode. Otherwise the default stays IgnoreAction.
    Qt::DropAction defaultAction = Qt::IgnoreAction;
    if (d->defaultDropAction != Qt::IgnoreAction && (supportedActions & d->defaultDropAction))
        defaultAction = d->defaultDropAction;
    else if ((supportedActions & Qt::CopyAction) && dragDropMode() != InternalMove)
        defaultAction = Qt::CopyAction;
    // exec() returns when the drag is over. The source cells are cleared only after a result of
    // MoveAction, so a copy or a cancelled drag leaves them alone.
    if (drag->exec(supportedActions, defaultAction) == Qt::MoveAction)
        d->clearOrRemove();
    d->dropIndicatorRect = QRect();
    d->dropIndicatorPosition = OnItem;
}

// ---------------------------------------------------------------------------
// Drop

bool TabrixAbstractItemViewPrivate::canDecode(QDropEvent *event) const
{
    // One format shared by the event and the model is enough. Whether the data may go to a
    // particular cell is asked later through canDropMimeData().
    const QMimeData *mime = event->mimeData();
    for (const QString &type : model->mimeTypes())
        if (mime->hasFormat(type))
            return true;
    return false;
}

bool TabrixAbstractItemViewPrivate::droppingOnItself(QDropEvent *event, const QModelIndex &index)
{
    TabrixAbstractItemView *q = q_ptr;
    // InternalMove treats the drop as a move even if the event proposes another action, for
    // example a copy.
    Qt::DropAction action = event->dropAction();
    if (q->dragDropMode() == TabrixAbstractItemView::InternalMove)
        action = Qt::MoveAction;
    if (event->source() != q || !(event->possibleActions() & Qt::MoveAction) || action != Qt::MoveAction)
        return false;
    const QModelIndexList selected = q->selectedIndexes();
    // The walk goes up through the parents, so dropping a selected item onto its own descendant is
    // caught as well as dropping it onto itself. It stops at the root; an invalid index, as over
    // empty space, gives false.
    for (QModelIndex child = index; child.isValid() && child != root; child = child.parent())
        if (selected.contains(child))
            return true;
    return false;
}

TabrixAbstractItemView::DropIndicatorPosition
TabrixAbstractItemViewPrivate::position(const QPoint &pos, const QRect &rect, const QModelIndex &index) const
{
    // For a cell with top 20 and bottom 39, y 21 is AboveItem (21 - 20 = 1) and y 38 is BelowItem
    // (39 - 38 = 1). From y 22 to 37 it is OnItem if the point is strictly inside the cell,
    // otherwise OnViewport.
    const int margin = 2;
    TabrixAbstractItemView::DropIndicatorPosition result = TabrixAbstractItemView::OnViewport;
    if (!overwrite) {
        if (pos.y() - rect.top() < margin)
            result = TabrixAbstractItemView::AboveItem;
        else if (rect.bottom() - pos.y() < margin)
            result = TabrixAbstractItemView::BelowItem;
        else if (rect.contains(pos, true))
            result = TabrixAbstractItemView::OnItem;
    } else if (rect.adjusted(-1, -1, 1, 1).contains(pos, false)) {
        result = TabrixAbstractItemView::OnItem;
    }
    // A cell that takes no drops cannot be the target itself, so its upper half turns into
    // AboveItem and the rest into BelowItem. This applies in overwrite mode too.
    if (result == TabrixAbstractItemView::OnItem && !isIndexDropEnabled(index))
        result = pos.y() < rect.center().y() ? TabrixAbstractItemView::AboveItem : TabrixAbstractItemView::BelowItem;
    return result;
}

bool TabrixAbstractItemViewPrivate::dropOn(QDropEvent *event, int *dropRow, int *dropColumn, QModelIndex *dropIndex)
{
    // Turns the cursor position into the row, column and parent that the model's drop calls
    // expect. The out parameters are written only after the early checks pass, so callers set them
    // to -1 and an invalid index first.
    TabrixAbstractItemView *q = q_ptr;
    if (event->isAccepted())
        return false;
    QModelIndex index;
    if (q->viewport()->rect().contains(event->pos())) {
        index = q->indexAt(event->pos());
        if (!index.isValid() || !q->visualRect(index).contains(event->pos()))
            index = root;
    }
    if (!(model->supportedDropActions() & event->dropAction()))
        return false;
    // Row and column of -1 mean a drop on the index itself. Below row 3 gives row 4 under the
    // parent, above it gives row 3 under the parent, and on it gives -1 with the item as index.
    int row = -1;
    int column = -1;
    if (index != root) {
        dropIndicatorPosition = position(event->pos(), q->visualRect(index), index);
        if (dropIndicatorPosition == TabrixAbstractItemView::AboveItem
            || dropIndicatorPosition == TabrixAbstractItemView::BelowItem) {
            row = index.row() + (dropIndicatorPosition == TabrixAbstractItemView::BelowItem ? 1 : 0);
            column = index.column();
            index = index.parent();
        }
    } else {
        dropIndicatorPosition = TabrixAbstractItemView::OnViewport;
    }
    *dropIndex = index;
    *dropRow = row;
    *dropColumn = column;
    return !droppingOnItself(event, index);
}

void TabrixAbstractItemViewPrivate::paintDropIndicator(QPainter *painter)
{
    TabrixAbstractItemView *q = q_ptr;
    // DraggingState is set in dragEnterEvent() and ended by dragLeaveEvent() or dropEvent(), so
    // the indicator is drawn only while a drag is over the view.
    if (!showDropIndicator || state != TabrixAbstractItemView::DraggingState
        || q->viewport()->cursor().shape() == Qt::ForbiddenCursor)
        return;
    QStyleOption option;
    option.initFrom(q);
    option.rect = dropIndicatorRect;
    q->style()->drawPrimitive(QStyle::PE_IndicatorItemViewItemDrop, &option, painter, q);
}

namespace {

bool refusesInternalMove(TabrixAbstractItemView *view, QDropEvent *event)
{
    // In InternalMove mode a drag must come from this same view and allow a move. In other modes
    // nothing is refused here.
    return view->dragDropMode() == TabrixAbstractItemView::InternalMove
        && (event->source() != view || !(event->possibleActions() & Qt::MoveAction));
}

} // namespace

void TabrixAbstractItemView::dragEnterEvent(QDragEnterEvent *event)
{
    tbxRunGuarded("TabrixAbstractItemView::dragEnterEvent", [&] {
        if (refusesInternalMove(this, event))
            return;
        if (d_func()->canDecode(event)) {
            event->accept();
            d_func()->state = DraggingState;
        } else {
            event->ignore();
        }
    });
}

void TabrixAbstractItemView::dragMoveEvent(QDragMoveEvent *event)
{
    tbxRunGuarded("TabrixAbstractItemView::dragMoveEvent", [&] {
        auto d = d_func();
        if (refusesInternalMove(this, event))
            return;
        // The event starts out ignored and is accepted only after the checks below. This must come
        // before dropOn(), which returns false for an event that is already accepted.
        event->ignore();
        int row = -1;
        int column = -1;
        QModelIndex target;
        if (d->dropOn(event, &row, &column, &target)) {
            const Qt::DropAction action = dragDropMode() == InternalMove ? Qt::MoveAction : event->dropAction();
            // The model can still refuse this spot. The early return leaves the event ignored and
            // skips the indicator update and the auto scroll.
            if (!d->model->canDropMimeData(event->mimeData(), action, row, column, target))
                return;
        }
        const QModelIndex index = indexAt(event->pos());
        d->hover = index;
        if (!d->droppingOnItself(event, index) && d->canDecode(event)) {
            if (index.isValid() && d->showDropIndicator) {
                const QRect rect = visualRect(index);
                d->dropIndicatorPosition = d->position(event->pos(), rect, index);
                QModelIndex dropTarget;
                QRect indicator;
                switch (d->dropIndicatorPosition) {
                case AboveItem:
                    dropTarget = index.parent();
                    // Height 0 stands for an insertion line between rows, while OnItem uses the
                    // full cell rectangle. The line for BelowItem lies on the cell's bottom edge.
                    indicator = QRect(rect.left(), rect.top(), rect.width(), 0);
                    break;
                case BelowItem:
                    dropTarget = index.parent();
                    indicator = QRect(rect.left(), rect.bottom(), rect.width(), 0);
                    break;
                case OnItem:
                    dropTarget = index;
                    indicator = rect;
                    break;
                case OnViewport:
                    dropTarget = rootIndex();
                    break;
                }
                // For a drop between rows it is the parent that must accept drops, not the cell
                // under the cursor. That is why dropTarget was chosen along with the indicator.
                if (d->isIndexDropEnabled(dropTarget)) {
                    d->dropIndicatorRect = indicator;
                    event->acceptProposedAction();
                } else {
                    d->dropIndicatorRect = QRect();
                }
            } else {
                d->dropIndicatorRect = QRect();
                d->dropIndicatorPosition = OnViewport;
                // Over empty space, or with the indicator switched off, the root must accept
                // drops.
                if (d->isIndexDropEnabled(rootIndex()))
                    event->acceptProposedAction();
            }
            viewport()->update();
        }
        if (d->autoScroll) {
            const QRect area = viewport()->rect();
            const QPoint pos = event->pos();
            const int margin = d->autoScrollMargin;
            // With a margin of 16 and a viewport 200 pixels high, y 184 starts the scrolling,
            // since 199 - 184 = 15.
            if (pos.y() - area.top() < margin || area.bottom() - pos.y() < margin
                || pos.x() - area.left() < margin || area.right() - pos.x() < margin)
                startAutoScroll();
        }
    });
}

void TabrixAbstractItemView::dragLeaveEvent(QDragLeaveEvent *)
{
    stopAutoScroll();
    d_func()->state = NoState;
    d_func()->hover = QModelIndex();
    viewport()->update();
}

void TabrixAbstractItemView::dropEvent(QDropEvent *event)
{
    tbxRunGuarded("TabrixAbstractItemView::dropEvent", [&] {
        auto d = d_func();
        if (refusesInternalMove(this, event))
            return;
        int row = -1;
        int column = -1;
        QModelIndex index;
        // The target is worked out afresh from the event's position, not taken from the last move
        // event.
        if (d->dropOn(event, &row, &column, &index)) {
            const Qt::DropAction action = dragDropMode() == InternalMove ? Qt::MoveAction : event->dropAction();
            if (d->model->dropMimeData(event->mimeData(), action, row, column, index)) {
                if (action != event->dropAction()) {
                    // acceptProposedAction() would put the proposed action back, so a changed
                    // action is set explicitly and then accepted. The source sees this action as
                    // the result of its exec() and, on a move, removes its data.
                    event->setDropAction(action);
                    event->accept();
                } else {
                    event->acceptProposedAction();
                }
            }
        }
        stopAutoScroll();
        d->state = NoState;
        viewport()->update();
    });
}

// ---------------------------------------------------------------------------
// Size hints

int TabrixAbstractItemView::sizeHintForRow(int row) const
{
    // The result is the largest height over the visible cells of the row: -1 for a row outside the
    // model, 0 if its cells are all hidden. The delegate is asked for each visible column, so the
    // cost grows with the column count.
    auto d = d_func();
    if (row < 0 || row >= d->model->rowCount(d->root))
        return -1;
    // A layout still waiting must run before anything is measured. The cast is needed because this
    // method is const while running the layout changes the view's state.
    const_cast<TabrixAbstractItemViewPrivate *>(d)->executePostedLayout();
    ensurePolished();
    const QStyleOptionViewItem option = viewOptions();
    int height = 0;
    const int columns = d->model->columnCount(d->root);
    for (int column = 0; column < columns; ++column) {
        const QModelIndex index = d->model->index(row, column, d->root);
        if (isIndexHidden(index))
            continue;
        // An open editor counts with its current height, so the row does not shrink below it.
        // sizeHintForColumn() uses the editor's size hint instead.
        if (QWidget *editor = d->editorForIndex(index))
            height = qMax(height, editor->height());
        if (QAbstractItemDelegate *delegate = d->delegateForIndex(index))
            height = qMax(height, delegate->sizeHint(option, index).height());
    }
    return height;
}

int TabrixAbstractItemView::sizeHintForColumn(int column) const
{
    // Works like sizeHintForRow() with the axes swapped, and goes through all rows under the root,
    // which can be slow in a large model.
    auto d = d_func();
    if (column < 0 || column >= d->model->columnCount(d->root))
        return -1;
    const_cast<TabrixAbstractItemViewPrivate *>(d)->executePostedLayout();
    ensurePolished();
    const QStyleOptionViewItem option = viewOptions();
    int width = 0;
    const int rows = d->model->rowCount(d->root);
    for (int row = 0; row < rows; ++row) {
        const QModelIndex index = d->model->index(row, column, d->root);
        if (isIndexHidden(index))
            continue;
        if (QWidget *editor = d->editorForIndex(index))
            width = qMax(width, editor->sizeHint().width());
        if (QAbstractItemDelegate *delegate = d->delegateForIndex(index))
            width = qMax(width, delegate->sizeHint(option, index).width());
    }
    return width;
}
