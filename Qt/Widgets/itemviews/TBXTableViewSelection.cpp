// Table view selection: data and view indexes, the keyboard cursor, header
// selections of rows and columns, selection geometry and clipboard copy.

#include "TBXTableView_p.h"

#include "TabrixGroupModel.h"
#include "TabrixMultiHeaderView.h"
#include "TabrixTreeDrawInfo.h"
#include "TabrixTreeModel.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QScrollBar>

// ---------------------------------------------------------------------------
// Index mapping

QModelIndex TabrixTableView::dataIndex(const QModelIndex &index) const
{
    // Proxies are peeled from the outside in: the tree model first, then the group model, whose
    // index may be what the tree mapping gave. An index of neither model comes back unchanged.
    QModelIndex mapped = index;
    if (auto tree = qobject_cast<const TabrixTreeModel *>(mapped.model()))
        mapped = tree->mapToSource(mapped);
    if (auto group = qobject_cast<const TabrixGroupModel *>(mapped.model()))
        mapped = group->mapToSource(mapped);
    return mapped;
}

// The counterpart of dataIndex, but not a full inverse: in group mode there is no way back and the
// result is invalid. In tree mode the tree model maps the index; otherwise the index is returned
// as it is.
QModelIndex TabrixTableView::viewIndex(const QModelIndex &index) const
{
    auto d = d_func();
    if (d->groupMode)
        return QModelIndex();
    if (d->treeMode) {
        if (auto tree = qobject_cast<TabrixTreeModel *>(d->model))
            return tree->mapFromSource(index);
    }
    return index;
}

QModelIndex TabrixTableView::indexAt(const QPoint &point) const
{
    auto d = d_func();
    // A pending layout is carried out first, because rowAt and columnAt read section positions
    // that it may change. The cast is needed as the method is const.
    const_cast<TabrixTableViewPrivate *>(d)->executePostedLayout();
    const int row = rowAt(point.y());
    const int column = columnAt(point.x());
    if (row < 0 || column < 0)
        return QModelIndex();
    // A point anywhere in a span gives the top left cell of the span, the cell that stands for the
    // whole of it.
    if (TabrixTableSpan *span = d->spans.spanAt(row, column))
        return d->model->index(span->top, span->left, d->root);
    return d->model->index(row, column, d->root);
}

QModelIndex TabrixTableView::indexAtPoint(const QPoint &point) const
{
    return indexAt(point);
}

// A cell covered by a span counts as hidden unless it is the top left one. In a span over rows 2
// to 3 of column 1, cell (2, 1) is shown and cell (3, 1) is hidden. This is how selectedIndexes
// and copySelection see a span once.
bool TabrixTableView::isIndexHidden(const QModelIndex &index) const
{
    auto d = d_func();
    if (isRowHidden(index.row()) || isColumnHidden(index.column()))
        return true;
    if (TabrixTableSpan *span = d->spans.spanAt(index.row(), index.column()))
        return span->top != index.row() || span->left != index.column();
    return false;
}

QModelIndexList TabrixTableView::selectedIndexes() const
{
    auto d = d_func();
    QModelIndexList viewSelected;
    if (!d->selectionModel)
        return viewSelected;
    const QModelIndexList modelSelected = d->selectionModel->selectedIndexes();
    // Hidden and covered cells are dropped, and so are indexes under a parent other than the
    // view's root.
    for (const QModelIndex &index : modelSelected)
        if (!isIndexHidden(index) && index.parent() == d->root)
            viewSelected.append(index);
    return viewSelected;
}

void TabrixTableView::setCurrentIndex(const QModelIndex &index)
{
    // Indexes of the view's own model (tree and group proxies) are used as they are.
    if (!index.isValid() || index.model() == model()) {
        TabrixAbstractItemView::setCurrentIndex(index);
        return;
    }
    // A data index is translated to the view's model first. An invalid result still goes to the
    // base class, while a valid index of some other model is dropped.
    const QModelIndex shown = viewIndex(index);
    if (shown.isValid() && shown.model() != model())
        return;
    TabrixAbstractItemView::setCurrentIndex(shown);
}

void TabrixTableView::setCurrentIndex(int row, int column)
{
    auto d = d_func();
    // Row and column are logical positions in the view's own model, so no mapping takes place.
    setCurrentIndex(d->model->index(row, column, d->root));
}

void TabrixTableView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    auto d = d_func();
    // Headers are told only if this view is their selectionTeller(). They hear of the change
    // before the base class and before currentChangedInData.
    for (TabrixHeaderView *header : {d->verticalHeaderView, d->horizontalHeaderView})
        if (header && header->selectionTeller() == this)
            header->currentChanged(current, previous);
    TabrixAbstractItemView::currentChanged(current, previous);
    currentChangedInData(current, previous);
}

void TabrixTableView::currentChangedInData(const QModelIndex &current, const QModelIndex &previous)
{
    // Reports the change once more in data indexes, so its receiver does not have to deal with the
    // tree and group proxies.
    dataCurrentChanged(dataIndex(current), dataIndex(previous));
}

void TabrixTableView::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    auto d = d_func();
    for (TabrixHeaderView *header : {d->verticalHeaderView, d->horizontalHeaderView})
        if (header && header->selectionTeller() == this)
            header->selectionChanged(selected, deselected);
    // selectRow compares this counter before and after its own select call to find out whether
    // something else changed the selection meanwhile. It has to grow on each change.
    ++d->selectionChanges;
    TabrixAbstractItemView::selectionChanged(selected, deselected);
}

void TabrixTableView::doMoveCurrent(const QModelIndex &oldIndex, const QModelIndex &newIndex,
                                    QItemSelectionModel::SelectionFlags command, MoveReason moveReason)
{
    auto d = d_func();
    // The base class moves the current cell first. With spans the whole span of the new cell is
    // then added to the selection; plain Select leaves what the base call selected in place.
    TabrixAbstractItemView::doMoveCurrent(oldIndex, newIndex, command, moveReason);
    if (!d->hasSpans() || !newIndex.isValid() || !d->selectionModel)
        return;
    const TabrixTableSpan span = d->spanAt(newIndex.row(), newIndex.column());
    d->selectionModel->select(QItemSelection(d->model->index(span.top, span.left, d->root),
                                             d->model->index(span.bottom, span.right, d->root)),
                              QItemSelectionModel::Select);
}

void TabrixTableView::groupChanged(QVector<int> newGroup)
{
    int count = 0;
    // Counts how many of the numbers 0, 1, 2 and so on are present without a gap; their order in
    // the vector does not matter. {2, 0, 1, 5} gives 3, while {1, 2} and an empty vector give 0.
    while (newGroup.contains(count))
        ++count;
    d_func()->groupedColumnCount = count;
}

QWidget *TabrixTableView::focusCurrentEditor()
{
    auto d = d_func();
    auto delegate = qobject_cast<TabrixDefaultItemDelegate *>(d->delegateForIndex(currentIndex()));
    if (!delegate)
        return nullptr;
    QWidget *editor = delegate->currentEditor();
    // A visible editor gets the focus here and null is returned, so null does not mean that no
    // editor exists. An editor that is not visible is handed to the caller without focus.
    if (editor && editor->isVisible()) {
        editor->setFocus(Qt::OtherFocusReason);
        return nullptr;
    }
    return editor;
}

// ---------------------------------------------------------------------------
// The keyboard cursor

QModelIndex TabrixTableView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    // Works in visual positions, x as column and y as row. Jumps by a viewport are tried first;
    // other actions take a start cell from cursorStart, step from it, remember the result in
    // visualCursor and turn it into an index with cursorCell.
    auto d = d_func();
    const QPoint last(d->lastVisibleColumn(), d->lastVisibleRow());
    // Minus one means that the model has no row or no column that is shown, so there is no cell to
    // go to.
    if (last.y() == -1 || last.x() == -1)
        return QModelIndex();

    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return d->firstCursorCell(last);
    QModelIndex jump;
    if (d->viewportJump(current, cursorAction, modifiers, last, &jump))
        return jump;

    QPoint cursor = d->cursorStart(current, last);
    // Left and right are swapped for right-to-left layouts after viewportJump, which looks at the
    // layout direction itself. Swapping earlier would turn its directions twice. Next and Previous
    // follow the column order and are not swapped.
    if (isRightToLeft()) {
        if (cursorAction == MoveLeft)
            cursorAction = MoveRight;
        else if (cursorAction == MoveRight)
            cursorAction = MoveLeft;
    }
    switch (cursorAction) {
    case MoveUp:
    case MoveDown:
        cursor.ry() = d->verticalStep(current, cursor, cursorAction == MoveDown, last.y());
        break;
    case MovePrevious:
    case MoveLeft:
    case MoveNext:
    case MoveRight:
        cursor = d->sidewaysStep(cursor, cursorAction, last);
        break;
    case MoveHome:
        cursor = d->homeCell(cursor.y(), modifiers & Qt::ControlModifier, last);
        break;
    case MoveEnd:
        // End goes to the last shown column without looking for an enabled cell; cursorCell gives
        // an invalid index if that cell is disabled.
        cursor.rx() = last.x();
        if (modifiers & Qt::ControlModifier)
            cursor.ry() = last.y();
        break;
    default:
        break;
    }
    // The position is kept before it is reduced to the top left of a span, so the next key press
    // knows which row or column of the span the cursor is in.
    d->visualCursor = cursor;
    return d->cursorCell(cursor);
}

// Returns a visual position, or -1 when the model is empty under the root or every row is hidden.
int TabrixTableViewPrivate::lastVisibleRow() const
{
    int bottom = model->rowCount(root) - 1;
    while (bottom >= 0 && isRowHidden(logicalRow(bottom)))
        --bottom;
    return bottom;
}

// The same for columns, counted from the visual end. In a right-to-left layout this is still the
// highest visual position.
int TabrixTableViewPrivate::lastVisibleColumn() const
{
    int right = model->columnCount(root) - 1;
    while (right >= 0 && isColumnHidden(logicalColumn(right)))
        --right;
    return right;
}

// Chooses the start when there is no current cell: the first shown column, then the first row in
// it that is shown and enabled. Both searches stop at the last shown position, so the cell found
// there may be disabled.
QModelIndex TabrixTableViewPrivate::firstCursorCell(const QPoint &last)
{
    int row = 0;
    int column = 0;
    while (column < last.x() && isColumnHidden(logicalColumn(column)))
        ++column;
    while (isVisualRowHiddenOrDisabled(row, logicalColumn(column)) && row < last.y())
        ++row;
    // Unlike the jumps, this also sets the remembered cursor, as moveCursor returns the result
    // directly.
    visualCursor = QPoint(column, row);
    return model->index(logicalRow(row), logicalColumn(column), root);
}

bool TabrixTableViewPrivate::viewportJump(const QModelIndex &current, TabrixTableView::CursorAction action,
                                          Qt::KeyboardModifiers modifiers, const QPoint &last,
                                          QModelIndex *target) const
{
    // The spreadsheet-like jumps of a whole viewport.
    const TabrixTableView *q = q_func();
    // Handles Ctrl with left or right and the page keys. True means that the target was written
    // and moveCursor is done; false leaves the action to the single steps. The target is not
    // tested for hidden or disabled cells, and visualCursor is not updated.
    const QWidget *port = q->viewport();
    if (modifiers & Qt::ControlModifier) {
        const QRect rect = q->visualRect(current);
        const bool rtl = q->isRightToLeft();
        if ((action == TabrixTableView::MoveRight && !rtl) || (action == TabrixTableView::MoveLeft && rtl)) {
            // Looks one viewport width beyond the right edge of the current cell: with the edge at
            // 140 and a width of 600, at 740. No section there means that the columns end earlier,
            // and the last shown one is taken.
            int column = horizontalHeaderView->logicalIndexAt(rect.right() + port->width());
            if (column == -1)
                column = logicalColumn(last.x());
            *target = model->index(current.row(), column, root);
            return true;
        }
        if (action == TabrixTableView::MoveLeft || action == TabrixTableView::MoveRight) {
            // The opposite jump: a left edge at 100 and a width of 600 look at -500, and the first
            // visual column is taken if nothing lies there.
            int column = horizontalHeaderView->logicalIndexAt(rect.left() - port->width());
            if (column == -1)
                column = logicalColumn(0);
            *target = model->index(current.row(), column, root);
            return true;
        }
    }
    if (action != TabrixTableView::MovePageUp && action != TabrixTableView::MovePageDown)
        return false;
    const QRect rect = q->visualRect(current);
    int row;
    if (action == TabrixTableView::MovePageUp) {
        // The page keys keep the column and look one viewport height above the top, or below the
        // bottom, of the current cell, with the first or last row as the limit.
        row = verticalHeaderView->logicalIndexAt(rect.top() - port->height());
        if (row == -1)
            row = logicalRow(0);
    } else {
        row = verticalHeaderView->logicalIndexAt(rect.bottom() + port->height());
        if (row == -1)
            row = logicalRow(last.y());
    }
    *target = model->index(row, current.column(), root);
    return true;
}

QPoint TabrixTableViewPrivate::cursorStart(const QModelIndex &current, const QPoint &last) const
{
    // The remembered cursor while it is still inside the current cell's span.
    const QPoint visualCurrent(visualColumn(current.column()), visualRow(current.row()));
    // The current index of a span is its top left cell, which forgets where the cursor came in. If
    // it entered a span over rows 2 to 4 from the side in row 3, the remembered cursor keeps row
    // 3, and the next step sideways leaves the span in row 3.
    QPoint cursor = visualCursor;
    if (hasSpans()) {
        // A jump, a click or a call from the program can change the current cell without touching
        // visualCursor. A remembered position outside the current span is therefore replaced.
        const TabrixTableSpan span = spanAt(logicalRow(cursor.y()), logicalColumn(cursor.x()));
        if (!span.contains(current.row(), current.column()))
            cursor = visualCurrent;
    } else {
        cursor = visualCurrent;
    }
    // The remembered cursor may lie beyond the last shown row or column after some were removed or
    // hidden, so it is cut to them.
    return QPoint(qMin(cursor.x(), last.x()), qMin(cursor.y(), last.y()));
}

int TabrixTableViewPrivate::verticalStep(const QModelIndex &current, const QPoint &cursor, bool down,
                                         int bottom) const
{
    const int step = down ? 1 : -1;
    int visualRow = cursor.y();
    if (hasSpans()) {
        // The step starts at the edge of the span that faces the direction of travel. From a span
        // over rows 2 to 4, Down tries row 5 next instead of row 3, which is still the same cell.
        const TabrixTableSpan span = spanAt(current.row(), current.column());
        visualRow = this->visualRow(down ? span.bottom : span.top);
    }
    visualRow += step;
    auto inside = [&] { return down ? visualRow <= bottom : visualRow >= 0; };
    // Hidden and disabled cells are skipped in the column of the cursor, up to the edge of the
    // table.
    while (inside() && isVisualRowHiddenOrDisabled(visualRow, logicalColumn(cursor.x())))
        visualRow += step;
    // When no usable row is left in that direction the cursor keeps its row.
    return inside() ? visualRow : cursor.y();
}

QPoint TabrixTableViewPrivate::sidewaysStep(QPoint cursor, TabrixTableView::CursorAction action,
                                            const QPoint &last) const
{
    // Sideways, skipping hidden and disabled cells; Next and Previous go on
    // into the next or previous row and wrap around the table.
    const bool forward = action == TabrixTableView::MoveNext || action == TabrixTableView::MoveRight;
    const bool wraps = action == TabrixTableView::MoveNext || action == TabrixTableView::MovePrevious;
    const int step = forward ? 1 : -1;
    const int right = last.x();
    const int bottom = last.y();
    int visualRow = cursor.y();
    int visualColumn = cursor.x();
    // Tests only the edge ahead. The start position one step before the row, set after a wrap,
    // must count as inside for the loop below to run.
    auto inside = [&] { return forward ? visualColumn <= right : visualColumn >= 0; };
    bool firstTime = true;
    bool looped = false;
    bool wrapped = false;
    do {
        int r = logicalRow(visualRow);
        int c = logicalColumn(visualColumn);
        // Just once, for the start cell, the position moves to the far side of its span, so the
        // first step leaves the span.
        if (firstTime && c != -1 && hasSpans()) {
            firstTime = false;
            const TabrixTableSpan here = spanAt(r, c);
            if (here.width() > 1 || here.height() > 1)
                visualColumn = this->visualColumn(forward ? here.right : here.left);
        }
        // Moves at least one column before testing, so the start cell is not found at once. The
        // loop ends at a shown, enabled cell, at a position without a section, or past the edge.
        while (inside()) {
            visualColumn += step;
            r = logicalRow(visualRow);
            c = logicalColumn(visualColumn);
            if (r == -1 || c == -1 || (!isRowHidden(r) && !isColumnHidden(c) && isCellEnabled(r, c)))
                break;
            // After a wrap, coming back to the start position means that the whole table was
            // searched. Without this test a table with no enabled cell would keep the search going
            // for ever.
            if (wrapped && visualRow == cursor.y() && visualColumn == cursor.x()) {
                looped = true;
                break;
            }
        }
        // Left and Right end here even if nothing was found; Next and Previous go on to another
        // row while the position is outside.
        if (!wraps || inside())
            break;
        // The column is set one place before the row begins, so that the next step lands on its
        // first cell. In a table of 3 columns and 2 rows, Next from column 2 of row 1 sets column
        // -1 and row 0, and then reaches column 0 of row 0.
        visualColumn = forward ? -1 : right + 1;
        if (visualRow == (forward ? bottom : 0)) {
            wrapped = true;
            visualRow = forward ? 0 : bottom;
        } else {
            visualRow += step;
        }
    } while (!looped);
    // Left or Right ran past the edge without finding a cell, so the cursor stays in its column.
    if (!inside())
        visualColumn = cursor.x();
    return QPoint(visualColumn, visualRow);
}

QPoint TabrixTableViewPrivate::homeCell(int visualRow, bool toTop, const QPoint &last) const
{
    // The column is chosen in the row the cursor is in, and with toTop the row is then chosen in
    // that column. Both searches stop at the last shown position even if that cell is disabled.
    int visualColumn = 0;
    while (visualColumn < last.x() && isVisualColumnHiddenOrDisabled(visualRow, visualColumn))
        ++visualColumn;
    if (toTop) {
        visualRow = 0;
        while (visualRow < last.y() && isVisualRowHiddenOrDisabled(visualRow, logicalColumn(visualColumn)))
            ++visualRow;
    }
    return QPoint(visualColumn, visualRow);
}

QModelIndex TabrixTableViewPrivate::cursorCell(const QPoint &cursor) const
{
    // The cell under the cursor when it is shown and enabled; the top left of its span.
    const int row = logicalRow(cursor.y());
    const int column = logicalColumn(cursor.x());
    // Also catches the -1 that stands for a position without a section.
    if (!model->hasIndex(row, column, root))
        return QModelIndex();
    const QModelIndex result = model->index(row, column, root);
    // The cell under the cursor is tested itself, before the step to the top left of its span. An
    // invalid result tells the caller that there is nowhere to move.
    if (isRowHidden(row) || isColumnHidden(column) || !isIndexEnabled(result))
        return QModelIndex();
    if (hasSpans()) {
        const TabrixTableSpan target = spanAt(row, column);
        return model->index(target.top, target.left, root);
    }
    return result;
}

// ---------------------------------------------------------------------------
// Selections through the headers

void TabrixTableView::selectColumn(int column)
{
    // The allowSelectCol switch applies to this call; selectColumns and the slots below do not
    // test it.
    if (d_func()->allowSelectCol)
        d_func()->selectColumn(column, true);
}

// Without a new anchor the block reaches from the stored column anchor to this column, which is
// how a selection is extended.
void TabrixTableView::_q_selectColumn(int column) { d_func()->selectColumn(column, false); }
void TabrixTableView::selectColumns(int start, int end) { d_func()->selectColumns(start, end, true); }
// Takes a cell range but uses its columns alone; the two row numbers are ignored.
void TabrixTableView::_q_selectColumns(int left, int, int right, int) { d_func()->selectColumns(left, right, true); }
void TabrixTableView::selectRows(int start, int end) { d_func()->selectRows(start, end, true); }
void TabrixTableView::_q_selectRows(int, int top, int, int bottom) { d_func()->selectRows(top, bottom, true); }

void TabrixTableView::selectRow(int row)
{
    if (d_func()->allowSelectRow)
        d_func()->selectRow(row, true);
}

// Like the column slot, keeps the row anchor that an earlier selection set.
void TabrixTableView::_q_selectRow(int row) { d_func()->selectRow(row, false); }

bool TabrixTableView::selectOnlyRow(int row)
{
    auto d = d_func();
    bool whole = false;
    // If the row may not or cannot be selected, the old selection is cleared rather than left in
    // place. The result is true only when selectRow reports that the selection is exactly this
    // row.
    if ((!d->allowSelectRow || !d->selectRow(row, true, true, &whole)) && d->selectionModel)
        d->selectionModel->clearSelection();
    return whole;
}

void TabrixTableViewPrivate::selectColumn(int column, bool anchor)
{
    selectSectionBlock(Qt::Horizontal, column, column, anchor);
}

void TabrixTableViewPrivate::selectColumns(int start, int end, bool anchor)
{
    // The anchor is set before the call, so the block starts at start whatever was selected
    // earlier.
    columnSectionAnchor = start;
    selectSectionBlock(Qt::Horizontal, start, end, anchor);
}

void TabrixTableViewPrivate::selectRows(int start, int end, bool anchor)
{
    rowSectionAnchor = start;
    selectSectionBlock(Qt::Vertical, start, end, anchor);
}

// The block of whole columns (horizontal) or rows from the anchor to start..end;
// the current cell moves first, and a veto of that move selects nothing.
void TabrixTableViewPrivate::selectSectionBlock(Qt::Orientation orientation, int start, int end, bool anchor)
{
    TabrixTableView *q = q_func();
    const bool columns = orientation == Qt::Horizontal;
    // Whole columns do not fit row selection, nor whole rows column selection, and single
    // selection of items allows neither. The call then does nothing.
    const auto behaviour = q->selectionBehavior();
    const auto mode = q->selectionMode();
    if (behaviour == (columns ? TabrixAbstractItemView::SelectRows : TabrixAbstractItemView::SelectColumns)
        || (mode == TabrixAbstractItemView::SingleSelection && behaviour == TabrixAbstractItemView::SelectItems))
        return;
    const int count = columns ? model->columnCount(root) : model->rowCount(root);
    if (start < 0 || start >= count || !selectionModel)
        return;
    // The new current cell is in the chosen column at the row shown at the top of the viewport, or
    // in the chosen row at the column on the leading edge. The view need not scroll back to the
    // first section for it.
    const QModelIndex index = columns
        ? model->index(verticalHeaderView->logicalIndexAt(0), start, root)
        : model->index(start, horizontalHeaderView->logicalIndexAt(q->isRightToLeft() ? q->viewport()->width() : 0),
                       root);
    QItemSelectionModel::SelectionFlags command = q->selectionCommand(index);
    // The command is worked out before the move, and the result of the move is kept until the
    // anchor and the toggle flag are up to date; a veto takes effect further down.
    const bool ok = q->moveCurrent(q->currentIndex(), index, command, TabrixAbstractItemView::MoveByProgram);
    int &sectionAnchor = columns ? columnSectionAnchor : rowSectionAnchor;
    // A new anchor is set unless the command extends the current selection. In single selection it
    // follows each call, so a block cannot grow.
    if ((anchor && !(command & QItemSelectionModel::Current)) || mode == TabrixAbstractItemView::SingleSelection)
        sectionAnchor = start;
    // An anchor that was not set yet, or that lies beyond the sections after a removal, is
    // replaced by the section itself.
    if (sectionAnchor < 0 || sectionAnchor >= count)
        sectionAnchor = start;
    // Toggling is decided once, at the anchor call: a section that was selected makes the drag
    // deselect, otherwise it selects. Later calls without an anchor reuse the stored flag;
    // toggling again for each section would flip the earlier ones back.
    if (mode != TabrixAbstractItemView::SingleSelection && command.testFlag(QItemSelectionModel::Toggle)) {
        if (anchor) {
            const QModelIndexList selected = columns ? selectionModel->selectedColumns(index.row())
                                                     : selectionModel->selectedRows(index.column());
            ctrlDragSelectionFlag = selected.contains(index) ? QItemSelectionModel::Deselect
                                                             : QItemSelectionModel::Select;
        }
        command &= ~QItemSelectionModel::Toggle;
        command |= ctrlDragSelectionFlag;
        // While extending, Current makes the selection model replace the block in progress instead
        // of adding another one, so the block can shrink again.
        if (!anchor)
            command |= QItemSelectionModel::Current;
    }
    if (!ok)
        return;
    // The anchor may lie on either side: anchor 5 with start and end 2 selects sections 2 to 5,
    // and anchor 2 with start 2 and end 4 selects 2 to 4.
    const int first = qMin(sectionAnchor, start);
    const int last = qMax(sectionAnchor, end);
    const QModelIndex topLeft = columns ? model->index(0, first, root) : model->index(first, 0, root);
    const QModelIndex bottomRight = columns ? model->index(model->rowCount(root) - 1, last, root)
                                            : model->index(last, model->columnCount(root) - 1, root);
    TabrixHeaderView *header = columns ? horizontalHeaderView : verticalHeaderView;
    const QItemSelectionModel::SelectionFlags flags =
        command | (columns ? QItemSelectionModel::Columns : QItemSelectionModel::Rows);
    // With moved sections the logical numbers between first and last need not be neighbours on
    // screen. The block then goes through pixel rectangles to setSelection, which works by visual
    // position.
    if (header->sectionsMoved() && first != last)
        q->setSelection(q->visualRect(topLeft) | q->visualRect(bottomRight), flags);
    else
        selectionModel->select(QItemSelection(topLeft, bottomRight), flags);
}

bool TabrixTableViewPrivate::selectRow(int row, bool anchor, bool alone, bool *whole)
{
    TabrixTableView *q = q_func();
    // Marks the selection as one made by rows; setSelection takes the mark back when it selects a
    // block of cells.
    rowSelectionActive = true;
    const int column = horizontalHeaderView->logicalIndexAt(q->isRightToLeft() ? q->viewport()->width() : 0);
    if (q->selectionBehavior() == TabrixAbstractItemView::SelectColumns
        || (q->selectionMode() == TabrixAbstractItemView::SingleSelection
            && q->selectionBehavior() == TabrixAbstractItemView::SelectItems))
        return false;
    if (row < 0 || row >= model->rowCount(root) || !selectionModel)
        return false;
    const QModelIndex index = model->index(row, column, root);
    // A row selected alone replaces the selection and does not ask selectionCommand, whose answer
    // may depend on the selection mode and the keys held.
    QItemSelectionModel::SelectionFlags command =
        alone ? QItemSelectionModel::SelectionFlags(QItemSelectionModel::ClearAndSelect) : q->selectionCommand(index);
    // NoUpdate moves the current cell without touching the selection, which is changed in one step
    // further down.
    selectionModel->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    if ((anchor && !(command & QItemSelectionModel::Current))
        || q->selectionMode() == TabrixAbstractItemView::SingleSelection)
        rowSectionAnchor = row;
    if (q->selectionMode() != TabrixAbstractItemView::SingleSelection
        && command.testFlag(QItemSelectionModel::Toggle)) {
        // The same rule as for section blocks: the anchor call decides between selecting and
        // deselecting, and the calls that extend it follow.
        if (anchor)
            ctrlDragSelectionFlag = selectionModel->selectedRows(column).contains(index)
                ? QItemSelectionModel::Deselect : QItemSelectionModel::Select;
        command &= ~QItemSelectionModel::Toggle;
        command |= ctrlDragSelectionFlag;
        if (!anchor)
            command |= QItemSelectionModel::Current;
    }
    // A negative anchor means none was set, so the block is the row itself. Otherwise it covers
    // the rows between anchor and row in either order.
    const int anchorRow = rowSectionAnchor < 0 ? row : rowSectionAnchor;
    // A row of its own (the usual case) is the current cell's row.
    const QModelIndex upper = anchorRow == row ? index : model->index(qMin(anchorRow, row), column, root);
    const QModelIndex lower = anchorRow == row ? index : model->index(qMax(anchorRow, row), column, root);
    // With moved rows the range has to follow the visual order, so it goes through setSelection. A
    // single row needs no such care.
    if (verticalHeaderView->sectionsMoved() && upper.row() != lower.row()) {
        q->setSelection(q->visualRect(upper) | q->visualRect(lower), command | QItemSelectionModel::Rows);
        return true;
    }
    QItemSelection selection;
    if (treeMode && selectTreeChildren && treeDrawInfo) {
        // Descendants go with their parent row, shown or collapsed.
        for (int r = upper.row(); r <= lower.row(); ++r) {
            // A row whose last descendant is not below it has no children and adds nothing. If row
            // 3 has descendants down to row 6, rows 3 to 6 are added to the block.
            const int last = treeDrawInfo->lastDescendant(r);
            if (last <= r)
                continue;
            // The rows from upper to lower go in once, before the first group of descendants.
            // Without descendants the selection stays empty, and the plain path below is taken.
            if (selection.isEmpty())
                selection.select(upper, lower);
            selection.select(model->index(r, column, root), model->index(last, column, root));
        }
    }
    const int columns = model->columnCount(root);
    // With descendants, or when no full row block can be built, the ranges hold one column and the
    // Rows flag lets the selection model widen them.
    if (!selection.isEmpty() || columns <= 0 || !upper.isValid() || !lower.isValid()) {
        if (selection.isEmpty())
            selection.select(upper, lower);
        selectionModel->select(selection, command | QItemSelectionModel::Rows);
        return true;
    }
    // One block of whole rows, as the selection model would widen it, made once.
    QItemSelectionModel *const selecting = selectionModel;
    // Read right before the select call, so that earlier changes do not count. Afterwards the
    // difference is 0 if the row was already the whole selection and 1 for a plain change; 2 or
    // more means that something selected again.
    const quint64 changesBefore = selectionChanges;
    selectionModel->select(QItemSelection(column == 0 ? upper : model->index(upper.row(), 0, root),
                                          model->index(lower.row(), columns - 1, root)),
                           command);
    // A replacing selection is the block itself, unless a reaction to it
    // selected again (each change reaches this view) or swapped the model.
    if (whole)
        *whole = command == QItemSelectionModel::ClearAndSelect && upper.row() == lower.row()
            && selectionChanges - changesBefore <= 1 && selectionModel == selecting;
    return true;
}

// ---------------------------------------------------------------------------
// Selection geometry

void TabrixTableView::setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command)
{
    auto d = d_func();
    const bool rtl = isRightToLeft();
    // The corners are put in order first, so the rectangle may be drawn in any direction. In
    // right-to-left layouts the first column is on the right, so the sides change places.
    const QModelIndex tl = indexAt(QPoint(rtl ? qMax(rect.left(), rect.right()) : qMin(rect.left(), rect.right()),
                                          qMin(rect.top(), rect.bottom())));
    const QModelIndex br = indexAt(QPoint(rtl ? qMin(rect.left(), rect.right()) : qMax(rect.left(), rect.right()),
                                          qMax(rect.top(), rect.bottom())));
    // Both corners have to hit an enabled cell; otherwise the selection stays as it was, and so
    // does the row mark.
    if (!d->selectionModel || !tl.isValid() || !br.isValid() || !d->isIndexEnabled(tl) || !d->isIndexEnabled(br))
        return;
    d->rowSelectionActive = false;
    QModelIndex topLeft = tl;
    QModelIndex bottomRight = br;
    // Row selection widens the block to the full width of the model before spans and moved
    // sections are handled.
    if (selectionBehavior() == SelectRows) {
        topLeft = d->model->index(tl.row(), 0, d->root);
        bottomRight = d->model->index(br.row(), d->model->columnCount(d->root) - 1, d->root);
    }
    selectRange(topLeft, bottomRight, command);
}

void TabrixTableView::selectRange(const QModelIndex &tl, const QModelIndex &br,
                                  QItemSelectionModel::SelectionFlags command)
{
    auto d = d_func();
    if (!d->selectionModel || !tl.isValid() || !br.isValid())
        return;
    QItemSelection selection;
    // From here on the block is in visual positions. The two corners may be given in any order.
    int top = qMin(d->visualRow(tl.row()), d->visualRow(br.row()));
    int bottom = qMax(d->visualRow(tl.row()), d->visualRow(br.row()));
    int left = qMin(d->visualColumn(tl.column()), d->visualColumn(br.column()));
    int right = qMax(d->visualColumn(tl.column()), d->visualColumn(br.column()));
    const bool moved = d->verticalHeaderView->sectionsMoved() || d->horizontalHeaderView->sectionsMoved();
    if (d->hasSpans()) {
        // Grow the block until it holds every span it touches.
        bool grown;
        // Growing for one span may make the block touch another, so the search repeats until a
        // pass changes nothing. Columns 1 to 2 grow to 3 for a span over columns 2 to 3, and then
        // to 4 if a span over columns 3 to 4 in another row of the block is now touched.
        do {
            grown = false;
            // With moved sections the visual block is no single logical rectangle, so the lookup
            // by rectangle does not apply; every span is taken and compared by its visual edges.
            const auto spans = moved ? d->spans.all()
                                     : d->spans.spansInRect(top, left, bottom, right);
            for (TabrixTableSpan *span : spans) {
                const int t = d->visualRow(span->top);
                const int l = d->visualColumn(span->left);
                const int b = d->visualRow(d->rowSpanEndLogical(span->top, span->height()));
                const int r = d->visualColumn(d->columnSpanEndLogical(span->left, span->width()));
                // Spans that lie wholly outside the block are left out.
                if (t > bottom || l > right || top > b || left > r)
                    continue;
                if (t < top || l < left || b > bottom || r > right) {
                    top = qMin(top, t);
                    left = qMin(left, l);
                    bottom = qMax(bottom, b);
                    right = qMax(right, r);
                    grown = true;
                }
            }
        } while (grown);
        // The cells are added one by one, so that hidden rows and columns inside the block stay
        // unselected.
        for (int vr = top; vr <= bottom; ++vr) {
            const int row = d->logicalRow(vr);
            if (d->isRowHidden(row))
                continue;
            for (int vc = left; vc <= right; ++vc) {
                const int column = d->logicalColumn(vc);
                if (d->isColumnHidden(column))
                    continue;
                const QModelIndex index = d->model->index(row, column, d->root);
                selection.append(QItemSelectionRange(index, index));
            }
        }
    } else if (moved) {
        // Neighbours on screen may be far apart in the model, so each cell becomes a range of its
        // own.
        for (int vr = top; vr <= bottom; ++vr) {
            const int row = d->logicalRow(vr);
            for (int vc = left; vc <= right; ++vc) {
                const QModelIndex index = d->model->index(row, d->logicalColumn(vc), d->root);
                selection.append(QItemSelectionRange(index, index));
            }
        }
    } else {
        // Without spans and moved sections, visual and logical order agree, and one range covers
        // the whole block however large it is.
        selection.append(QItemSelectionRange(d->model->index(d->logicalRow(top), d->logicalColumn(left), d->root),
                                             d->model->index(d->logicalRow(bottom), d->logicalColumn(right), d->root)));
    }
    if (selectionBehavior() == SelectRows)
        command |= QItemSelectionModel::Rows;
    // The ranges are passed on in one call, so the selection model handles the block as one
    // change.
    d->selectionModel->select(selection, command);
}

QRegion TabrixTableView::visualRegionForSelection(const QItemSelection &selection) const
{
    auto d = d_func();
    if (selection.isEmpty())
        return QRegion();
    QRegion region;
    const QRect port = viewport()->rect();
    const bool moved = d->verticalHeaderView->sectionsMoved() || d->horizontalHeaderView->sectionsMoved();
    for (const QItemSelectionRange &raw : selection) {
        // Ranges under another parent are not shown in this view and have no place on screen.
        if (raw.parent() != d->root || !raw.isValid())
            continue;
        const QItemSelectionRange range = d->trimHiddenSelections(raw);
        if (!range.isValid())
            continue;
        if (moved) {
            for (int row = range.top(); row <= range.bottom(); ++row)
                for (int column = range.left(); column <= range.right(); ++column) {
                    // Moved sections can scatter a range over the viewport, so the region is built
                    // cell by cell. The margin of 2 pixels covers what is drawn slightly outside
                    // the cells.
                    const QRect rect = visualRect(d->model->index(row, column, d->root)).adjusted(-2, -2, 2, 2);
                    if (rect.intersects(port))
                        region += rect;
                }
            continue;
        }
        const int x1 = columnViewportPosition(range.left());
        const int x2 = columnViewportPosition(range.right()) + columnWidth(range.right());
        const int y1 = rowViewportPosition(range.top());
        const int y2 = rowViewportPosition(range.bottom()) + rowHeight(range.bottom());
        // In right-to-left layouts the last column is left of the first, so the corners may come
        // out reversed, and normalized() puts them right. The margin of 3 pixels is part of what
        // isOnFillHandle measures from.
        const QRect rect = QRect(QPoint(x1, y1), QPoint(x2, y2)).normalized().adjusted(-3, -3, 3, 3);
        if (rect.intersects(port))
            region += rect;
        if (d->hasSpans()) {
            // A span can reach beyond the range that touches it, so its full rectangle is added
            // too; otherwise the part outside would not be repainted.
            const auto spans = d->spans.spansInRect(range.top(), range.left(), range.bottom(), range.right());
            for (TabrixTableSpan *span : spans) {
                const QRect spanRect = d->visualSpanRect(*span).adjusted(-3, -3, 3, 3);
                if (spanRect.intersects(port))
                    region += spanRect;
            }
        }
    }
    return region;
}

QRegion TabrixTableView::visualRegionForIndex(const QModelIndex &index) const
{
    if (!index.isValid())
        return QRegion();
    // A single cell goes the same way as a selection, so spans, hidden sections and margins are
    // treated alike.
    return visualRegionForSelection(QItemSelection(index, index));
}

// ---------------------------------------------------------------------------
// Clipboard copy

QString TabrixTableView::copySelection()
{
    auto d = d_func();
    // With nothing to copy an empty string is returned and the clipboard keeps its content.
    if (d->isEmptyModel() || !d->selectionModel)
        return QString();
    const QModelIndexList indexes = selectedIndexes();
    if (indexes.isEmpty())
        return QString();
    // Finds the smallest block of logical rows and columns that holds the selected cells; the text
    // is written for the whole block.
    int top = indexes.first().row();
    int bottom = top;
    int left = indexes.first().column();
    int right = left;
    for (const QModelIndex &index : indexes) {
        top = qMin(top, index.row());
        bottom = qMax(bottom, index.row());
        left = qMin(left, index.column());
        right = qMax(right, index.column());
    }
    // Each selected cell keeps its own place in the block; cells between ranges stay empty.
    QHash<QPair<int, int>, QModelIndex> cells;
    for (const QModelIndex &index : indexes)
        cells.insert(qMakePair(index.row(), index.column()), index);
    // Turns one cell into a field of tab-separated text, using what the cell displays rather than
    // its edit value.
    auto cellText = [](const QModelIndex &index) {
        const QVariant value = index.data(Qt::DisplayRole);
        QString text;
        // A null value gives an empty field, which keeps its place between the tabs.
        if (value.isNull())
            text = QString();
        else if (value.type() == QVariant::DateTime)
            text = value.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        else
            text = value.toString();
        // Tabs separate the columns, so a tab inside a value would push the rest of the row one
        // column on.
        text.replace(QLatin1Char('\t'), QLatin1Char(' '));
        // A value with a line break is quoted, so that it stays one cell when pasted; other values
        // keep their quotes as they are.
        if (text.contains(QLatin1Char('\n'))) {
            // Line breaks inside a cell become a single line feed, which keeps them apart from the
            // carriage return and line feed between rows.
            text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            // Inner quotes are doubled before the outer ones are added, or the outer pair would be
            // doubled too. The value a"b, a line feed and c becomes "a""b, a line feed and c".
            text.replace(QLatin1Char('"'), QStringLiteral("\"\""));
            text = QLatin1Char('"') + text + QLatin1Char('"');
        }
        return text;
    };
    QStringList rows;
    for (int row = top; row <= bottom; ++row) {
        // Hidden rows and columns leave no gap in the text, while unselected cells that are shown
        // leave an empty field. With columns 0 and 2 selected and column 1 shown, a row has two
        // tabs; with column 1 hidden it has one.
        if (d->isRowHidden(row))
            continue;
        QStringList line;
        for (int column = left; column <= right; ++column) {
            if (d->isColumnHidden(column))
                continue;
            auto it = cells.constFind(qMakePair(row, column));
            line << (it == cells.constEnd() ? QString() : cellText(it.value()));
        }
        rows << line.join(QLatin1Char('\t'));
    }
    const QString text = rows.join(QStringLiteral("\r\n"));
    // A single empty cell gives an empty text, and the clipboard then keeps what it held.
    if (!text.isEmpty()) {
        QClipboard *clipboard = QApplication::clipboard();
        clipboard->clear();
        clipboard->setText(text);
    }
    return text;
}
