// Table view geometry: headers around the viewport, frozen sections, scroll
// ranges, scrolling a cell into view, section operations and the size tip.

#include "TBXTableView_p.h"

#include "GCustomCommentFrame.h"
#include "GInfoFrame.h"
#include "TabrixMultiHeaderView.h"

#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTextLayout>

// ---------------------------------------------------------------------------
// Sections and cells

int TabrixTableViewPrivate::visualRow(int logicalRow) const { return verticalHeaderView->visualIndex(logicalRow); }
int TabrixTableViewPrivate::visualColumn(int logicalColumn) const
{
    return horizontalHeaderView->visualIndex(logicalColumn);
}
int TabrixTableViewPrivate::logicalRow(int visual) const { return verticalHeaderView->logicalIndex(visual); }
int TabrixTableViewPrivate::logicalColumn(int visual) const { return horizontalHeaderView->logicalIndex(visual); }
bool TabrixTableViewPrivate::isRowHidden(int row) const { return verticalHeaderView->isSectionHidden(row); }
bool TabrixTableViewPrivate::isColumnHidden(int column) const
{
    return horizontalHeaderView->isSectionHidden(column);
}

bool TabrixTableViewPrivate::isCellEnabled(int row, int column) const
{
    return isIndexEnabled(model->index(row, column, root));
}

// Mixes two kinds of index: the row is a visual position, the column a logical one. Callers that
// step through rows in screen order can pass their counter directly.
bool TabrixTableViewPrivate::isVisualRowHiddenOrDisabled(int row, int logicalCol) const
{
    const int logical = logicalRow(row);
    return isRowHidden(logical) || !isCellEnabled(logical, logicalCol);
}

// The counterpart for stepping through columns: here the row is logical and the column a visual
// position.
bool TabrixTableViewPrivate::isVisualColumnHiddenOrDisabled(int logicalRw, int column) const
{
    const int logical = logicalColumn(column);
    return isColumnHidden(logical) || !isCellEnabled(logicalRw, logical);
}

// Width of the frozen columns including their grid lines; a hidden column adds no line. Frozen
// columns of 80 and 60 with a 1 pixel grid give 142. The scrolling methods use it to tell where
// the movable part begins.
int TabrixTableViewPrivate::fixedColumnsWidth() const
{
    int width = 0;
    for (int column = 0; column < fixedColCount; ++column)
        width += horizontalHeaderView->sectionSize(column) + (isColumnHidden(column) ? 0 : gridLineWidth);
    return width;
}

int TabrixTableViewPrivate::fixedRowsHeight() const
{
    int height = 0;
    for (int row = 0; row < fixedRowCount; ++row)
        height += verticalHeaderView->sectionSize(row) + (isRowHidden(row) ? 0 : gridLineWidth);
    return height;
}

// The viewport less the frozen sections of one orientation; the other direction is not reduced.
// Unlike fixedColumnsWidth it leaves out the grid lines. Frozen columns of 80 and 60 in a 500 by
// 300 viewport give x from 140 to 499 and y from 0 to 299.
QRect TabrixTableViewPrivate::scrollingArea(Qt::Orientation orientation) const
{
    const QWidget *port = q_func()->viewport();
    int left = 0;
    int top = 0;
    if (orientation == Qt::Horizontal) {
        for (int column = 0; column < fixedColCount; ++column)
            left += horizontalHeaderView->sectionSize(column);
    } else {
        for (int row = 0; row < fixedRowCount; ++row)
            top += verticalHeaderView->sectionSize(row);
    }
    // This QRect constructor takes the last pixel inside the rectangle, hence the two subtractions
    // of 1.
    return QRect(QPoint(left, top), QPoint(port->width() - 1, port->height() - 1));
}

// Cuts hidden rows and columns off the four edges of a range; hidden ones in its middle remain.
// Rows 2 to 6 with 2, 4 and 6 hidden become 3 to 5.
QItemSelectionRange TabrixTableViewPrivate::trimHiddenSelections(const QItemSelectionRange &range) const
{
    int top = range.top();
    int left = range.left();
    int bottom = range.bottom();
    int right = range.right();
    while (bottom >= top && isRowHidden(bottom))
        --bottom;
    while (right >= left && isColumnHidden(right))
        --right;
    while (top <= bottom && isRowHidden(top))
        ++top;
    while (left <= right && isColumnHidden(left))
        ++left;
    // If the rows or the columns of the range are all hidden, the loops have moved one bound past
    // the other, and an empty range is returned.
    if (top > bottom || left > right)
        return QItemSelectionRange();
    const QModelIndex parent = range.parent();
    return QItemSelectionRange(model->index(top, left, parent), model->index(bottom, right, parent));
}

// Finds the last section of a span by counting in visual order, so moved sections are taken as
// they stand on screen. The end is held inside the header: a span of 4 from visual 3 in a header
// of 5 sections ends at visual 4.
int TabrixTableViewPrivate::sectionSpanEndLogical(const TabrixHeaderView *header, int logical, int span) const
{
    const int visual = header->visualIndex(logical);
    const int last = qMin(visual + span - 1, header->count() - 1);
    return header->logicalIndex(last);
}

int TabrixTableViewPrivate::rowSpanEndLogical(int row, int span) const
{
    return sectionSpanEndLogical(verticalHeaderView, row, span);
}

int TabrixTableViewPrivate::columnSpanEndLogical(int column, int span) const
{
    return sectionSpanEndLogical(horizontalHeaderView, column, span);
}

// Measures from the start of the first row to the end of the last one, so whatever lies between is
// included. Starts at 40 and 100 with a last row of 20 give 80. The positions do not depend on how
// far the view is scrolled.
int TabrixTableViewPrivate::rowSpanHeight(int row, int span) const
{
    const int end = rowSpanEndLogical(row, span);
    return verticalHeaderView->sectionPosition(end) + verticalHeaderView->sectionSize(end)
           - verticalHeaderView->sectionPosition(row);
}

int TabrixTableViewPrivate::columnSpanWidth(int column, int span) const
{
    const int end = columnSpanEndLogical(column, span);
    return horizontalHeaderView->sectionPosition(end) + horizontalHeaderView->sectionSize(end)
           - horizontalHeaderView->sectionPosition(column);
}

// ---------------------------------------------------------------------------
// Public geometry queries

int TabrixTableView::rowViewportPosition(int row) const { return d_func()->verticalHeaderView->sectionViewportPosition(row); }
int TabrixTableView::columnViewportPosition(int column) const
{
    return d_func()->horizontalHeaderView->sectionViewportPosition(column);
}
int TabrixTableView::rowHeight(int row) const { return d_func()->verticalHeaderView->sectionSize(row); }
int TabrixTableView::columnWidth(int column) const { return d_func()->horizontalHeaderView->sectionSize(column); }
int TabrixTableView::rowAt(int y) const { return d_func()->verticalHeaderView->logicalIndexAt(y); }
int TabrixTableView::columnAt(int x) const { return d_func()->horizontalHeaderView->logicalIndexAt(x); }
bool TabrixTableView::isRowHidden(int row) const { return d_func()->isRowHidden(row); }
bool TabrixTableView::isColumnHidden(int column) const { return d_func()->isColumnHidden(column); }
int TabrixTableView::horizontalOffset() const { return d_func()->horizontalHeaderView->offset(); }
int TabrixTableView::verticalOffset() const { return d_func()->verticalHeaderView->offset(); }

// Does nothing in tree or group mode. The test is made in this method alone; showRow and
// setRowHidden go straight to the header.
void TabrixTableView::hideRow(int row)
{
    auto d = d_func();
    if (d->treeMode || d->groupMode)
        return;
    d->verticalHeaderView->hideSection(row);
}

void TabrixTableView::hideColumn(int column) { d_func()->horizontalHeaderView->hideSection(column); }
void TabrixTableView::showRow(int row) { d_func()->verticalHeaderView->showSection(row); }
void TabrixTableView::showColumn(int column) { d_func()->horizontalHeaderView->showSection(column); }

// An index outside the header is ignored, so callers need not check the range first.
void TabrixTableView::setRowHidden(int row, bool hide)
{
    auto d = d_func();
    if (row < 0 || row >= d->verticalHeaderView->count())
        return;
    d->verticalHeaderView->setSectionHidden(row, hide);
}

void TabrixTableView::setColumnHidden(int column, bool hide)
{
    auto d = d_func();
    if (column < 0 || column >= d->horizontalHeaderView->count())
        return;
    d->horizontalHeaderView->setSectionHidden(column, hide);
    // The levels of a multi-level header are rebuilt only once the header reports the requested
    // state, so a request it did not carry out costs no rebuild.
    if (d->horizontalHeaderView->isSectionHidden(column) == hide)
        if (auto multi = qobject_cast<TabrixMultiHeaderView *>(d->horizontalHeaderView))
            multi->refreshLevels();
}

// Passes the manual flag on to the header, whereas setColumnWidth reports its resize as not
// manual.
void TabrixTableView::setRowHeight(int row, int height, bool isManual)
{
    d_func()->verticalHeaderView->resizeSection(row, height, true, isManual);
}

void TabrixTableView::setColumnWidth(int column, int width)
{
    d_func()->horizontalHeaderView->resizeSection(column, width, true, false);
}

// Takes the larger of the cells' hint and the header's own. For an empty model sizeHintForRow
// gives -1, so a header hint of 0 or more decides.
void TabrixTableView::resizeRowToContents(int row)
{
    auto d = d_func();
    const int content = sizeHintForRow(row);
    const int header = d->verticalHeaderView->sectionSizeHint(row);
    d->verticalHeaderView->resizeSection(row, qMax(content, header), true, false);
}

// The content part comes from the rows now on screen, so the same call can give another width
// after scrolling.
void TabrixTableView::resizeColumnToContents(int column)
{
    auto d = d_func();
    const int content = sizeHintForColumn(column);
    const int header = d->horizontalHeaderView->sectionSizeHint(column);
    d->horizontalHeaderView->resizeSection(column, qMax(content, header), true, false);
}

void TabrixTableView::resizeRowsToContents()
{
    d_func()->verticalHeaderView->resizeSections(TabrixHeaderView::ResizeToContents);
}

void TabrixTableView::resizeColumnsToContents()
{
    d_func()->horizontalHeaderView->resizeSections(TabrixHeaderView::ResizeToContents);
}

void TabrixTableView::rowCountChanged(int oldCount, int newCount)
{
    auto d = d_func();
    // With fewer rows the header's painting is switched off before the layout is queued, so it
    // does not paint in between. This method does not switch it on again.
    if (newCount < oldCount)
        d->verticalHeaderView->setUpdatesEnabled(false);
    d->doDelayedItemsLayout();
}

void TabrixTableView::columnCountChanged(int, int)
{
    auto d = d_func();
    // The scroll ranges come first, because a smaller range can pull the bar's value down and the
    // header offset is then taken from that value. Per item the value is a section position,
    // otherwise it is a pixel offset.
    updateGeometries();
    if (horizontalScrollMode() == ScrollPerItem)
        d->horizontalHeaderView->setOffsetToSectionPosition(horizontalScrollBar()->value());
    else
        d->horizontalHeaderView->setOffset(horizontalScrollBar()->value());
    viewport()->update();
}

void TabrixTableView::rowMoved(int, int oldIndex, int newIndex)
{
    auto d = d_func();
    updateGeometries();
    // The header has already made the move, so the two visual positions now give the rows that
    // stand there after it.
    const int logicalOld = d->logicalRow(oldIndex);
    const int logicalNew = d->logicalRow(newIndex);
    // A merged cell can reach beyond the two rows, so a band between them would not be enough.
    if (d->hasSpans()) {
        viewport()->update();
        return;
    }
    const int oldTop = rowViewportPosition(logicalOld);
    const int newTop = rowViewportPosition(logicalNew);
    const int oldBottom = oldTop + rowHeight(logicalOld);
    const int newBottom = newTop + rowHeight(logicalNew);
    // Repaints the band from the upper row to the lower one. Tops at 40 and 120 with rows of 20
    // give 40 to 140, plus one grid line.
    const int top = qMin(oldTop, newTop);
    const int bottom = qMax(oldBottom, newBottom);
    viewport()->update(0, top, viewport()->width(), bottom - top + d->gridLineWidth);
}

void TabrixTableView::columnMoved(int, int, int)
{
    updateGeometries();
    viewport()->update();
}

// Whether a span covers a cell of either of two rows (vertical) or columns.
bool TabrixTableViewPrivate::spanInSections(Qt::Orientation orientation, int first, int second) const
{
    const bool rows = orientation == Qt::Vertical;
    // Checks the two sections against the whole length of the other direction: two rows are tested
    // in every column. It stops at the first span found, so a table without spans costs the full
    // walk.
    const int across = rows ? model->columnCount(root) : model->rowCount(root);
    for (int i = 0; i < across; ++i) {
        if (rows ? (spans.spanAt(first, i) || spans.spanAt(second, i))
                 : (spans.spanAt(i, first) || spans.spanAt(i, second)))
            return true;
    }
    return false;
}

// canMove is both input and output. It can be turned to false here but not back to true, so an
// earlier refusal stands. A refused move repaints the viewport.
void TabrixTableView::canRowMoved(int from, int to, bool &canMove)
{
    if (d_func()->spanInSections(Qt::Vertical, from, to))
        canMove = false;
    if (!canMove)
        viewport()->update();
}

void TabrixTableView::canColumnMoved(int from, int to, bool &canMove)
{
    if (d_func()->spanInSections(Qt::Horizontal, from, to))
        canMove = false;
    if (!canMove)
        viewport()->update();
}

void TabrixTableView::_q_updateHorizonMultiHeaderView(int, int, int, bool isManual)
{
    // Resizes made by code end here; a user's drag rebuilds the levels of a multi-level header.
    if (!isManual)
        return;
    if (auto multi = qobject_cast<TabrixMultiHeaderView *>(d_func()->horizontalHeaderView))
        multi->refreshLevels();
}

// ---------------------------------------------------------------------------
// Laying out headers and scroll bars

void TabrixTableView::updateGeometries()
{
    auto d = d_func();
    // Changing the viewport margins or the scroll ranges can resize the viewport and lead back
    // into this method. The flag makes such an inner call return at once while the outer one
    // finishes the job.
    if (d->inUpdateGeometries)
        return;
    d->inUpdateGeometries = true;
    TabrixHeaderView *vertical = d->verticalHeaderView;
    TabrixHeaderView *horizontal = d->horizontalHeaderView;
    // A hidden header takes no space, so the viewport margins and the corner close up without a
    // separate case.
    const int width = vertical->isHidden() ? 0 : vertical->thickness();
    const int height = horizontal->isHidden() ? 0 : horizontal->thickness();
    // Rows that derived views keep between the header and the cells, and below them.
    const int extraTop = d->filterRowHeight();
    // The frame already takes part of the strip: a footer of 24 with a frame of 1 leaves a margin
    // of 23. Without a footer the result would be negative and is held at 0.
    const int bottom = qMax(0, d->footerStripHeight() - frameWidth());
    setViewportMargins(width, height + extraTop, 0, bottom);

    // Must be read after the margins are set, since the headers are placed around the viewport's
    // new rectangle.
    const QRect vg = viewport()->geometry();
    const int headerTop = vg.top() - height - extraTop;
    vertical->setGeometry(QRect(QPoint(vg.left() - width, vg.top()), QPoint(vg.left() - 1, vg.bottom())));
    // A hidden widget gets no resize event until it is shown, so its own geometry is brought up to
    // date by a direct call. The horizontal header needs the same below.
    if (vertical->isHidden())
        QMetaObject::invokeMethod(vertical, "updateGeometries");
    horizontal->setGeometry(QRect(vg.left(), headerTop, vg.width(), height));
    if (horizontal->isHidden())
        QMetaObject::invokeMethod(horizontal, "updateGeometries");

    // The corner exists where the vertical header meets either the horizontal header or the rows
    // above the cells. If only those rows are there, it still has their height to fill.
    if (vertical->isHidden() || (horizontal->isHidden() && extraTop == 0)) {
        d->cornerWidget->setHidden(true);
    } else {
        d->cornerWidget->setHidden(false);
        d->cornerWidget->setGeometry(vg.left() - width, headerTop, width, height + extraTop);
    }
    d->placeExtraWidgets(vg, width, height);

    QSize vsize = viewport()->size();
    // If the whole table fits without scroll bars, the size without them is used. Otherwise a bar
    // that is shown now would take the space that makes it seem necessary, and it would stay.
    const QSize maxSize = maximumViewportSize();
    if (maxSize.width() >= horizontal->length() && maxSize.height() >= vertical->length())
        vsize = maxSize;

    const int lineWidth = d->gridLineWidth;
    // Sets the range and steps of one bar. Frozen sections are taken off the room first, as they
    // do not scroll; hidden sections count neither for the room nor for the number that fits.
    auto configure = [&](TabrixHeaderView *header, QScrollBar *bar, ScrollMode mode, int extent, int fixedCount) {
        int fixedExtent = 0;
        for (int visual = 0; visual < fixedCount && visual < header->count(); ++visual) {
            const int logical = header->logicalIndex(visual);
            if (!header->isSectionHidden(logical))
                fixedExtent += header->sectionSize(logical) + lineWidth;
        }
        int fit = 0;
        int total = 0;
        // Counts from the last section backwards, because the end of the range is reached when the
        // last sections fill the room. Ten sections of 40 in 300 pixels without grid lines give a
        // fit of 7.
        for (int visual = header->count() - 1; visual >= 0; --visual) {
            const int logical = header->logicalIndex(visual);
            if (header->isSectionHidden(logical))
                continue;
            total += header->sectionSize(logical) + lineWidth;
            if (total > extent - fixedExtent)
                break;
            ++fit;
        }
        // A section larger than the room still counts as one, which keeps the page step above 0.
        fit = qMax(fit, 1);
        if (mode == ScrollPerPixel) {
            bar->setPageStep(extent);
            // When the content is shorter than the room the upper end is negative, and QScrollBar
            // then keeps 0 as its one legal value.
            bar->setRange(0, header->length() - extent);
            // Splits the room by one more than the fitting sections, with at least 2 pixels a
            // step: 300 pixels and a fit of 7 give 37.
            bar->setSingleStep(qMax(extent / (fit + 1), 2));
        } else {
            // Per item the bar counts visible sections, not pixels. Ten sections with a fit of 7
            // and none frozen give the range 0 to 3; with two frozen and the same fit it is 0 to
            // 1.
            const int visible = header->count() - header->hiddenSectionCount();
            bar->setRange(0, qMax(0, visible - fit - fixedCount));
            bar->setPageStep(fit);
            // When everything fits, an offset left from before would hide the first sections with
            // no way to scroll back to them.
            if (fit >= visible && header->count() != 0)
                header->setOffset(0);
            bar->setSingleStep(1);
        }
    };
    configure(horizontal, horizontalScrollBar(), horizontalScrollMode(), vsize.width(), d->fixedColCount);
    configure(vertical, verticalScrollBar(), verticalScrollMode(), vsize.height(), d->fixedRowCount);

    // Cleared before the base class runs, so a call that comes back from there is carried out in
    // full.
    d->inUpdateGeometries = false;
    TabrixAbstractItemView::updateGeometries();
}

void TabrixTableView::resizeEvent(QResizeEvent *event)
{
    TabrixAbstractItemView::resizeEvent(event);
    const QSize size = event->size();
    const QSize old = event->oldSize();
    // A loss of exactly one scroll bar's width means that the bar has just appeared: 500 becomes
    // 483 with a bar of 17. A new layout here could make the bar vanish and return in a loop. The
    // height is tested in the same way below.
    if (size.width() + verticalScrollBar()->width() == old.width())
        return;
    if (size.height() + horizontalScrollBar()->height() == old.height())
        return;
    refreshLayout();
}

void TabrixTableView::showEvent(QShowEvent *event)
{
    TabrixAbstractItemView::showEvent(event);
    refreshLayout();
}

void TabrixTableView::verticalScrollbarValueChanged(int value)
{
    TabrixAbstractItemView::verticalScrollbarValueChanged(value);
    // Sent after the base class has handled the new value, so listeners see the view already
    // scrolled.
    emit onVerticalScrollbarValueChanged(value);
}

void TabrixTableView::horizontalScrollbarValueChanged(int value)
{
    TabrixAbstractItemView::horizontalScrollbarValueChanged(value);
    emit onHorizontalScrollbarValueChanged(value);
}

// The two action handlers have nothing to do: the header offsets follow the bar values in
// scrollContentsBy.
void TabrixTableView::verticalScrollbarAction(int) {}
void TabrixTableView::horizontalScrollbarAction(int) {}

void TabrixTableView::scrollContentsBy(int dx, int dy)
{
    auto d = d_func();
    d->delayedAutoScroll.stop();
    // Kept to work out the real distance. The dx and dy passed in are differences of bar values,
    // which are sections rather than pixels in per item mode.
    const int oldX = d->horizontalHeaderView->offset();
    const int oldY = d->verticalHeaderView->offset();
    if (dx) {
        if (horizontalScrollMode() == ScrollPerItem)
            d->horizontalHeaderView->setOffsetToSectionPosition(horizontalScrollBar()->value());
        else
            d->horizontalHeaderView->setOffset(horizontalScrollBar()->value());
        // The distance in pixels by which the content moves: an offset going from 100 to 180 gives
        // -80, a move to the left. In a right to left layout the sign is turned round.
        dx = isRightToLeft() ? d->horizontalHeaderView->offset() - oldX : oldX - d->horizontalHeaderView->offset();
    }
    if (dy) {
        if (verticalScrollMode() == ScrollPerItem)
            d->verticalHeaderView->setOffsetToSectionPosition(verticalScrollBar()->value());
        else
            d->verticalHeaderView->setOffset(verticalScrollBar()->value());
        dy = oldY - d->verticalHeaderView->offset();
    }
    d->scrollDirtyRegion(dx, dy);
    // Frozen sections stay where they are, so only the scrolling part moves; a
    // layout refresh already waiting repaints the whole viewport anyway.
    if (d->fixedColCount > 0 || d->fixedRowCount > 0 || d->hasSpans() || d->scrollRefreshPosted)
        viewport()->update();
    else
        viewport()->scroll(dx, dy);
    // With the header hidden, the former first row now starts dy pixels down. The strip from there
    // is painted again because its edge was drawn as the top of the view: for dy 20 it covers y 20
    // to 39.
    if (d->showGrid) {
        if (dy > 0 && d->horizontalHeaderView->isHidden())
            viewport()->update(QRect(QPoint(0, dy), QPoint(viewport()->width(), 2 * dy - 1)));
        if (dx > 0 && d->verticalHeaderView->isHidden())
            viewport()->update(QRect(QPoint(dx, 0), QPoint(2 * dx - 1, viewport()->height())));
    }
    // The open editor is a widget of its own and could end up lying over frozen sections, so both
    // directions are tested after the move.
    if (d->state == EditingState) {
        d->hideEditorUnderFixed(Qt::Horizontal);
        d->hideEditorUnderFixed(Qt::Vertical);
    }
    moveAnchoredWidget();
    resetCommentPosition(true, dx, dy);
}

// ---------------------------------------------------------------------------
// Scrolling a cell into view

namespace {

// The hidden sections before a visual index.
int hiddenSectionsBefore(const TabrixHeaderView *header, int visual)
{
    int hidden = 0;
    // In per item mode the bar counts visible sections, so the scrolling methods subtract this
    // number from a visual index. The header's own flag saves the walk when nothing is hidden.
    if (header->sectionsHidden())
        for (int i = 0; i < visual; ++i)
            if (header->isSectionHidden(header->logicalIndex(i)))
                ++hidden;
    return hidden;
}

} // namespace

void TabrixTableView::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    auto d = d_func();
    // Requests for an index of another model, another parent or a hidden row or column are
    // dropped, since such a cell has no place to scroll to.
    if (!index.isValid() || index.model() != d->model || index.parent() != d->root
        || isRowHidden(index.row()) || isColumnHidden(index.column()))
        return;
    // With spans in the table the size of the whole merged cell is used, so that the full span is
    // brought into view and not just its first section.
    const TabrixTableSpan span = d->spanAt(index.row(), index.column());
    const int cellWidth = d->hasSpans() ? d->columnSpanWidth(index.column(), span.width())
                                        : d->horizontalHeaderView->sectionSize(index.column());
    const int cellHeight = d->hasSpans() ? d->rowSpanHeight(index.row(), span.height())
                                         : d->verticalHeaderView->sectionSize(index.row());
    // Columns have one method per scroll mode; for rows one method handles both.
    if (horizontalScrollMode() == ScrollPerPixel)
        d->scrollToColumnByPixel(index.column(), cellWidth, hint);
    else
        d->scrollToColumnByItem(index.column(), cellWidth, hint);
    d->scrollToRow(index.row(), cellHeight, hint);
    update(index);
}

// Leaves the horizontal position alone, so a hidden column does not stop it. The column of the
// index matters just for finding the height of a span.
void TabrixTableView::scrollToRow(const QModelIndex &index, ScrollHint hint)
{
    auto d = d_func();
    if (!index.isValid() || index.model() != d->model || index.parent() != d->root || isRowHidden(index.row()))
        return;
    const int cellHeight = d->hasSpans() ? d->rowSpanHeight(index.row(), d->spanAt(index.row(), index.column()).height())
                                         : d->verticalHeaderView->sectionSize(index.row());
    d->scrollToRow(index.row(), cellHeight, hint);
}

// Moves as little as needed unless centring is asked for. A column at 700, 100 wide, in a 500
// pixel viewport at offset 0 sets the bar to 300, which puts it at the right edge. A column wider
// than the viewport is aligned at its start, and one in full view moves nothing.
void TabrixTableViewPrivate::scrollToColumnByPixel(int column, int cellWidth, TabrixTableView::ScrollHint hint)
{
    TabrixTableView *q = q_func();
    const int viewportWidth = q->viewport()->width();
    const int position = horizontalHeaderView->sectionPosition(column);
    const int offset = horizontalHeaderView->offset();
    if (hint == TabrixTableView::PositionAtCenter)
        q->horizontalScrollBar()->setValue(position - (viewportWidth - cellWidth) / 2);
    else if (position - offset < 0 || cellWidth > viewportWidth)
        q->horizontalScrollBar()->setValue(position);
    else if (position - offset + cellWidth > viewportWidth)
        q->horizontalScrollBar()->setValue(position - viewportWidth + cellWidth);
}

void TabrixTableViewPrivate::scrollToColumnByItem(int column, int cellWidth, TabrixTableView::ScrollHint hint)
{
    TabrixTableView *q = q_func();
    TabrixHeaderView *horizontal = horizontalHeaderView;
    const int viewportWidth = q->viewport()->width();
    const int fixedWidth = fixedColumnsWidth();
    int offset = horizontal->offset();
    // Coming from a column further right, the target may lie beneath the frozen columns. Adding
    // their width makes such a column count as off to the left.
    if (fixedColCount > 0 && previousCurrentIndex.column() > column)
        offset += fixedWidth;
    const int pos = horizontal->sectionPosition(column) - offset;
    const bool atLeft = pos < 0;
    const bool atRight = pos + cellWidth > viewportWidth;
    // A column exactly at the edge normally counts as needing a scroll, but not when the header
    // has a section indicator that is hidden.
    bool atEdge = pos == 0;
    if (QWidget *indicator = horizontal->sectionIndicator())
        if (indicator->isHidden())
            atEdge = false;
    int idx = horizontal->visualIndex(column);
    const bool centre = hint == TabrixTableView::PositionAtCenter;
    if (centre || atRight) {
        // Back from the cell while the columns before it still fit.
        const int limit = centre ? viewportWidth / 2 : viewportWidth;
        // With a limit of 300, a cell of 80, previous columns of 100, no grid lines and nothing
        // frozen, x runs 180, 280, 380. The last step is undone, so idx ends two columns before
        // the target.
        int x = fixedWidth + cellWidth;
        while (x < limit && idx > 0) {
            --idx;
            x += horizontal->sectionSize(horizontal->logicalIndex(idx)) + gridLineWidth;
            if (x > limit) {
                ++idx;
                break;
            }
        }
    }
    // The cell is in full view and no centring was asked for, so the bar stays where it is.
    if (!(atRight || centre || atLeft || atEdge))
        return;
    const int hidden = hiddenSectionsBefore(horizontal, idx);
    // The bar value counts scrolling columns, so the frozen ones are taken off: visual 7 with two
    // frozen and one hidden gives 4. A frozen target is in view already and leaves the bar alone.
    if (fixedWidth > 0 && atLeft) {
        if (idx >= fixedColCount)
            q->horizontalScrollBar()->setValue(qMax(idx - fixedColCount - hidden, 0));
    } else if (atEdge) {
        // Goes one column further back than the target when nothing is frozen: visual 5 gives 4.
        // With two columns frozen and none hidden it gives 3.
        q->horizontalScrollBar()->setValue(qMax(idx - qMax(fixedColCount, 1) - hidden, 0));
    } else {
        q->horizontalScrollBar()->setValue(idx - fixedColCount - hidden);
    }
}

void TabrixTableViewPrivate::scrollToRow(int row, int cellHeight, TabrixTableView::ScrollHint hint)
{
    TabrixTableView *q = q_func();
    TabrixHeaderView *vertical = verticalHeaderView;
    const int viewportHeight = q->viewport()->height();
    const int fixedHeight = fixedRowsHeight();
    int offset = vertical->offset();
    // Unlike the per item column method, frozen rows are counted whatever the direction of travel,
    // so a row beneath them has a negative diff.
    if (fixedRowCount > 0)
        offset += fixedHeight;
    const int position = vertical->sectionPosition(row);
    const int diff = position - offset;
    // EnsureVisible becomes a placement at the nearer edge: a diff of 480 and a height of 40 in a
    // 500 pixel viewport end at 520 and choose the bottom. A row already in view keeps the hint,
    // so placed stays false and the bar is not moved for it.
    if (hint == TabrixTableView::EnsureVisible) {
        if (diff < 0 || cellHeight > viewportHeight)
            hint = TabrixTableView::PositionAtTop;
        else if (diff + cellHeight > viewportHeight)
            hint = TabrixTableView::PositionAtBottom;
    }
    const bool placed = hint == TabrixTableView::PositionAtTop || hint == TabrixTableView::PositionAtBottom
        || hint == TabrixTableView::PositionAtCenter;
    if (q->verticalScrollMode() == TabrixTableView::ScrollPerPixel) {
        if (hint == TabrixTableView::PositionAtTop)
            q->verticalScrollBar()->setValue(position);
        else if (hint == TabrixTableView::PositionAtBottom)
            q->verticalScrollBar()->setValue(position - viewportHeight + cellHeight);
        else if (hint == TabrixTableView::PositionAtCenter)
            q->verticalScrollBar()->setValue(position - (viewportHeight - cellHeight) / 2);
        return;
    }
    int idx = vertical->visualIndex(row);
    if (hint == TabrixTableView::PositionAtBottom || hint == TabrixTableView::PositionAtCenter) {
        // Back from the row while the rows above it still fit.
        const int limit = hint == TabrixTableView::PositionAtCenter ? viewportHeight / 2 : viewportHeight;
        // With a limit of 100, rows of 30 and a 1 pixel grid, y runs 31, 62, 93, 124. The last
        // value is too much, so idx goes back two rows.
        int y = gridLineWidth + cellHeight;
        while (idx > 0) {
            y += vertical->sectionSize(vertical->logicalIndex(idx - 1)) + gridLineWidth;
            if (y > limit)
                break;
            --idx;
        }
    }
    const int hidden = hiddenSectionsBefore(vertical, idx);
    if (placed) {
        // The lower bound of 1 keeps a row of height 0 from causing a division by zero, and the
        // outer one keeps the bar value from going below 0.
        if (fixedHeight > 0 && diff < 0)
            q->verticalScrollBar()->setValue(qMax(idx - (offset - position) / qMax(cellHeight, 1) - fixedRowCount - hidden, 0));
        else
            q->verticalScrollBar()->setValue(idx - hidden);
    } else if (diff == 0) {
        QWidget *indicator = vertical->sectionIndicator();
        // For a row exactly at the top edge, a visible section indicator moves the view back by
        // one row.
        if (indicator && indicator->isVisible())
            q->verticalScrollBar()->setValue(qMax(idx - hidden - 1, 0));
    }
}

// ---------------------------------------------------------------------------
// Repaints and visible ranges

void TabrixTableView::updateCellRect(const QModelIndex &index)
{
    auto d = d_func();
    if (!index.isValid())
        return;
    const QModelIndex cell = d->model->index(d->visualRow(index.row()), d->visualColumn(index.column()),
                                             index.parent());
    const int x = columnViewportPosition(cell.column());
    const int y = rowViewportPosition(cell.row());
    viewport()->update(x, y, columnWidth(cell.column()), rowHeight(cell.row()));
}

void TabrixTableView::updateRow(int row)
{
    auto d = d_func();
    viewport()->update(0, rowViewportPosition(row), viewport()->width(), rowHeight(row));
    // The header has to be painted with the row. A multi-level header does this through its own
    // section text; a plain one gets the strip of the same height.
    if (auto multi = qobject_cast<TabrixMultiHeaderView *>(d->verticalHeaderView))
        multi->updateSectionText(row);
    else
        d->verticalHeaderView->viewport()->update(0, rowViewportPosition(row),
                                                  d->verticalHeaderView->width(), rowHeight(row));
}

void TabrixTableView::updateHeaders()
{
    viewport()->update();
    for (TabrixHeaderView *header : {d_func()->horizontalHeaderView, d_func()->verticalHeaderView}) {
        if (auto multi = qobject_cast<TabrixMultiHeaderView *>(header))
            multi->refreshLevels();
        else
            header->viewport()->update();
    }
}

int TabrixTableView::bottomVisibleRow() const
{
    auto d = d_func();
    int height = viewport()->height();
    if (horizontalScrollBar()->isVisible())
        height -= horizontalScrollBar()->height();
    // A shown vertical header may be shorter than the viewport, and the smaller of the two heights
    // decides.
    if (!d->verticalHeaderView->isHidden())
        height = qMin(height, d->verticalHeaderView->viewport()->height());
    const int row = d->verticalHeaderView->visualIndexAt(height);
    // No row at that height means that the rows end above it, so the last one is returned. An
    // empty header gives -1, which fitRowHeights takes as nothing to do. The result is a visual
    // position, and a row cut off at the bottom counts.
    if (row == -1 && d->verticalHeaderView->count() > 0)
        return d->verticalHeaderView->count() - 1;
    return row;
}

// Returns a visual position, or -1 without columns. In contrast to bottomVisibleRow, a section
// that is cut off does not count.
int TabrixTableView::rightVisibleColumn() const
{
    auto d = d_func();
    int width = viewport()->width();
    if (verticalScrollBar()->isVisible())
        width -= verticalScrollBar()->width();
    TabrixHeaderView *header = d->horizontalHeaderView;
    int column = header->visualIndexAt(width);
    if (column == -1)
        return header->count() > 0 ? header->count() - 1 : -1;
    const int logical = header->logicalIndex(column);
    // In a width of 300, a column from 260 to 340 is cut off and the one before it is returned.
    // The first column is kept even when cut off, so the result does not fall to -1.
    if (header->sectionViewportPosition(logical) + header->sectionSize(logical) > width && column > 0)
        --column;
    return column;
}

// Looks for the first row that is not hidden, in logical order and whatever the scroll position.
// The result is also 0 when the table has no rows or they are all hidden, so 0 alone does not
// prove that a row is there.
int TabrixTableView::firstVisibleRow() const
{
    auto d = d_func();
    for (int row = 0; row < d->verticalHeaderView->count(); ++row)
        if (!isRowHidden(row))
            return row;
    return 0;
}

int TabrixTableView::firstVisibleColumn() const
{
    auto d = d_func();
    for (int column = 0; column < d->horizontalHeaderView->count(); ++column)
        if (!isColumnHidden(column))
            return column;
    return 0;
}

// Adds one index per shown row on screen, taken from column 0 and passed through dataIndex. The
// list is not cleared first, so callers hand in an empty one.
void TabrixTableView::visibleDataIndexes(QModelIndexList &list) const
{
    auto d = d_func();
    if (d->isEmptyModel() || d->verticalHeaderView->count() == 0)
        return;
    const int top = d->verticalHeaderView->visualIndexAt(0);
    const int bottom = bottomVisibleRow();
    if (top < 0)
        return;
    for (int visual = top; visual <= bottom; ++visual) {
        const int row = d->logicalRow(visual);
        if (!isRowHidden(row))
            list.append(dataIndex(d->model->index(row, 0, d->root)));
    }
}

// Takes positions as seen on screen and returns the model's index for them; logicalToVisualIndex
// goes the other way.
QModelIndex TabrixTableView::visualToLogicalIndex(int visualRow, int visualColumn) const
{
    auto d = d_func();
    return d->model->index(d->logicalRow(visualRow), d->logicalColumn(visualColumn), d->root);
}

// The result carries visual positions as its row and column. After sections have been moved it
// names a place on screen, not the cell that was passed in.
QModelIndex TabrixTableView::logicalToVisualIndex(const QModelIndex &index) const
{
    auto d = d_func();
    return d->model->index(d->visualRow(index.row()), d->visualColumn(index.column()), index.parent());
}

// ---------------------------------------------------------------------------
// Content sizes

int TabrixTableView::sizeHintForRow(int row) const
{
    auto d = d_func();
    if (d->isEmptyModel())
        return -1;
    // Measures just the columns on screen. A position of -1 at the left becomes the first column,
    // and one at the right edge becomes the last, as happens when the columns end before the
    // viewport does.
    const int left = qMax(0, d->horizontalHeaderView->visualIndexAt(0));
    int right = d->horizontalHeaderView->visualIndexAt(viewport()->width());
    if (right == -1)
        right = d->model->columnCount(d->root) - 1;
    QStyleOptionViewItem option = viewOptions();
    int hint = 0;
    for (int visual = left; visual <= right; ++visual) {
        const int column = d->logicalColumn(visual);
        if (isColumnHidden(column))
            continue;
        const QModelIndex index = d->model->index(row, column, d->root);
        // The delegate needs the column's width to work out how high wrapped text gets;
        // sizeHintForColumn leaves it unset, as the width is what it is looking for.
        option.rect.setWidth(columnWidth(column));
        hint = qMax(hint, d->delegateForIndex(index)->sizeHint(option, index).height());
    }
    return d->showGrid ? hint + d->gridLineWidth : hint;
}

int TabrixTableView::sizeHintForColumn(int column) const
{
    auto d = d_func();
    if (d->isEmptyModel())
        return -1;
    // Only rows on screen are measured, which keeps the cost bounded in long tables but makes the
    // hint depend on the scroll position. An empty model has already given -1.
    const int top = qMax(0, d->verticalHeaderView->visualIndexAt(0));
    int bottom = d->verticalHeaderView->visualIndexAt(viewport()->height());
    if (bottom == -1)
        bottom = d->model->rowCount(d->root) - 1;
    const QStyleOptionViewItem option = viewOptions();
    int hint = 0;
    for (int visual = top; visual <= bottom; ++visual) {
        const int row = d->logicalRow(visual);
        if (isRowHidden(row))
            continue;
        const QModelIndex index = d->model->index(row, column, d->root);
        hint = qMax(hint, d->delegateForIndex(index)->sizeHint(option, index).width());
    }
    return d->showGrid ? hint + d->gridLineWidth : hint;
}

// Lays the text out once with the default options, which break between words. If a line is still
// wider than the cell, as with one long word, it is laid out again with the wrap mode of the view
// or its delegate. Empty text has height 0, so cellContentHeight is left with the margins.
int TabrixTableView::textHeight(const QModelIndex &index, int width, const QVariant &text) const
{
    auto d = d_func();
    const QString value = text.toString();
    if (value.isEmpty())
        return 0;
    const QFont font = qvariant_cast<QFont>(index.data(Qt::FontRole));
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this);
    // Takes off the style's focus margin at both sides and 2 more pixels: a width of 93 with a
    // margin of 3 leaves 85.
    const qreal lineWidth = width - 2 * margin - 2;
    // Adds up the line heights of one layout. A null option keeps the default text options, and a
    // null overflow skips the width test in the second pass.
    auto layoutHeight = [&](const QTextOption *option, bool *overflow) {
        QTextLayout layout(value, font);
        if (option)
            layout.setTextOption(*option);
        layout.setCacheEnabled(true);
        qreal height = 0;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLeadingIncluded(true);
            line.setLineWidth(lineWidth);
            if (overflow && line.naturalTextWidth() > lineWidth)
                *overflow = true;
            height += line.height();
        }
        layout.endLayout();
        return height;
    };
    bool overflow = false;
    qreal height = layoutHeight(nullptr, &overflow);
    if (overflow) {
        const QStyleOptionViewItem option = viewOptions();
        QTextOption textOption;
        QTextOption::WrapMode wrap = d->wrapItemText ? QTextOption::WrapAtWordBoundaryOrAnywhere
                                                     : QTextOption::ManualWrap;
        // A default delegate's own wrap mode replaces the choice made from wrapItemText.
        if (auto delegate = qobject_cast<TabrixDefaultItemDelegate *>(d->itemDelegate.data()))
            wrap = QTextOption::WrapMode(delegate->textWrapMode());
        textOption.setWrapMode(wrap);
        textOption.setTextDirection(option.direction);
        textOption.setAlignment(QStyle::visualAlignment(option.direction, option.displayAlignment));
        height = layoutHeight(&textOption, nullptr);
    }
    return int(height);
}

// ---------------------------------------------------------------------------
// Editors under frozen sections

// Shows the editor of the current cell only where the frozen sections of one
// orientation do not cover it; true while the editor of a frozen cell is shown.
bool TabrixTableViewPrivate::hideEditorUnderFixed(Qt::Orientation orientation)
{
    TabrixTableView *q = q_func();
    if (state != TabrixAbstractItemView::EditingState)
        return false;
    TabrixDefaultItemDelegate *delegate = defaultDelegate();
    QWidget *editor = delegate ? delegate->currentEditor() : nullptr;
    const bool horizontal = orientation == Qt::Horizontal;
    const int section = horizontal ? q->currentIndex().column() : q->currentIndex().row();
    // Without an open editor or a current cell there is nothing to show or hide.
    if (!editor || section < 0)
        return false;
    const int fixedCount = horizontal ? fixedColCount : fixedRowCount;
    if (section >= fixedCount) {
        // Asks the header which section lies where the cell begins; a different answer means that
        // something else is there. For section 5 with two frozen, the answers 5 and 3 keep the
        // editor shown, while 0, 1, 2 and -1 hide it.
        const int visual = horizontal
            ? horizontalHeaderView->visualIndexAt(q->columnViewportPosition(section))
            : verticalHeaderView->visualIndexAt(q->rowViewportPosition(section));
        const bool shown = visual == section || visual > fixedCount;
        editor->setVisible(shown);
        return false;
    }
    // The editor of a frozen cell is left as it is, and its visibility is reported.
    return editor->isVisible();
}

// ---------------------------------------------------------------------------
// Size tip while a section is resized

void TabrixTableView::sectionResizing(QPoint mousePostion, Qt::Orientation direction,
                                      TabrixHeaderView::ResizeState state)
{
    auto d = d_func();
    if (!d->showResizeInfo)
        return;
    // Created at the first resize that needs it and reused later; the view is its parent and
    // deletes it.
    if (!d->infoFrame)
        d->infoFrame = new GInfoFrame(this);
    // drawResizeGuide reads the line position from the header at paint time, so the viewport is
    // painted again at each step of the drag.
    viewport()->update();
    // The value 2 stands for a row resize and is what drawResizeGuide tests to choose the
    // direction of its line.
    d->infoFrame->setOrientation(direction == Qt::Vertical ? 2 : 1);
    TabrixHeaderView *header = direction == Qt::Horizontal ? d->horizontalHeaderView : d->verticalHeaderView;
    if (state == TabrixHeaderView::ResizeStarted) {
        d->infoFrame->move(mousePostion);
        const QPoint p = header->resizeLinePosition();
        const int at = direction == Qt::Horizontal ? p.x() : p.y();
        // Looks 5 pixels to either side of the line and takes the lower position, which is the
        // section being resized: between 2 and 3 that is 2. If one side finds nothing the other is
        // used, and if both fail the start is 0.
        const int before = header->visualIndexAt(at - 5);
        const int after = header->visualIndexAt(at + 5);
        const int visual = after == -1 ? before : qMin(before == -1 ? after : before, after);
        // Kept for the whole drag, as the later steps pass just the mouse position and measure
        // from this start.
        d->resizeSectionStart = visual < 0 ? 0 : header->sectionViewportPosition(header->logicalIndex(visual));
        d->updateResizeInfo(p, direction);
        d->infoFrame->show();
    } else if (state == TabrixHeaderView::ResizeMoving) {
        d->updateResizeInfo(mousePostion, direction);
    } else {
        // Every state other than started and moving ends the tip.
        d->infoFrame->hide();
    }
}

void TabrixTableViewPrivate::updateResizeInfo(const QPoint &point, Qt::Orientation direction)
{
    TabrixTableView *q = q_func();
    // The size is the distance from the section's start to the point, not the size the header
    // currently holds.
    const int value = (direction == Qt::Horizontal ? point.x() : point.y()) - resizeSectionStart;
    // An inch is 25.4 mm, so a width of 48 pixels at 96 dots per inch is shown as 12.7.
    const double mm = value / double(q->logicalDpiX()) * 25.4;
    const QString label = direction == Qt::Horizontal ? tbxTr("width:") : tbxTr("height:");
    infoFrame->setText(label + QString::number(value) + tbxTr("pixel(") + QString::number(mm, 'f', 1)
                       + tbxTr("millimetre)"));
}

void TabrixTableViewPrivate::drawResizeGuide(QPainter *painter)
{
    // The line is tied to the tip: before the first resize, after the end of a drag or with the
    // option off, nothing is drawn.
    if (!infoFrame || !infoFrame->isVisible() || !showResizeInfo)
        return;
    painter->save();
    // Without this the line would be cut to the region being painted; restore brings the clipping
    // and the pen back for the caller.
    painter->setClipping(false);
    painter->setPen(QPen(Qt::black, 1, Qt::SolidLine));
    // A column resize draws an upright line over the height of the vertical header's viewport, a
    // row resize a level one over the width of the horizontal header's.
    if (infoFrame->orientation() != 2) {
        const int x = horizontalHeaderView->resizeLinePosition().x();
        painter->drawLine(x, 0, x, verticalHeaderView->viewport()->height());
    } else {
        const int y = verticalHeaderView->resizeLinePosition().y();
        painter->drawLine(0, y, horizontalHeaderView->viewport()->width(), y);
    }
    painter->restore();
}
