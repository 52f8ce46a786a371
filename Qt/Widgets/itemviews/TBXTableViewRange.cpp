// Range fill and range move of the table view: the hit tests of the fill
// handle and the move border, the drag targets, the fill, the move and their
// previews.

#include "TBXTableView_p.h"

#include <QPainter>

namespace {

// The source range shifted so that its nearest edge reaches the target cell;
// a target inside the range leaves it where it is.
QRect movedRange(const QRect &source, int targetRow, int targetColumn)
{
    int dRow = 0;
    // A target before the near edge gives a negative shift, one at or past the far edge a shift of
    // zero or more. Rows 2 to 4 with target row 6 shift by 2 and become rows 4 to 6; with target
    // row 1 they shift by -1 and become rows 1 to 3.
    if (targetRow < source.top())
        dRow = targetRow - source.top();
    else if (targetRow >= source.bottom())
        dRow = targetRow - source.bottom();
    int dColumn = 0;
    if (targetColumn < source.left())
        dColumn = targetColumn - source.left();
    else if (targetColumn >= source.right())
        dColumn = targetColumn - source.right();
    // QRect::translated takes x first, so the column shift comes before the row shift.
    return source.translated(dColumn, dRow);
}

}

// ---------------------------------------------------------------------------
// Switches and hit tests

void TabrixTableView::setRangeMoveEnabled(bool on)
{
    // With whole-row selection the call is ignored for either value, and the flag keeps its last
    // state.
    if (selectionBehavior() == SelectRows)
        return;
    d_func()->rangeMoving = on;
}

bool TabrixTableView::rangeMoveEnabled() const { return d_func()->rangeMoving; }

// Works in visual positions, columns as x and rows as y, which is what the drag code and
// cellsPixelRect expect. Separate ranges are joined into one block, so unselected cells between
// them count as part of it.
QRect TabrixTableView::selectionCellBounds() const
{
    auto d = d_func();
    if (!d->selectionModel || !d->selectionModel->hasSelection())
        return QRect();
    int top = INT_MAX;
    int left = INT_MAX;
    int bottom = -1;
    int right = -1;
    for (const QItemSelectionRange &range : d->selectionModel->selection()) {
        // The selection holds logical indexes. With moved sections the first logical row of a
        // range may stand below its last one, so both ends go through the minimum and the maximum.
        for (int row : {range.top(), range.bottom()}) {
            top = qMin(top, d->visualRow(row));
            bottom = qMax(bottom, d->visualRow(row));
        }
        for (int column : {range.left(), range.right()}) {
            left = qMin(left, d->visualColumn(column));
            right = qMax(right, d->visualColumn(column));
        }
    }
    // The starting -1 remains when no range gave a visual position; without this test INT_MAX
    // would end up in the rectangle.
    if (bottom < 0 || right < 0)
        return QRect();
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// Pixel rectangle of a block of visual cells, from the headers.
QRect TabrixTableViewPrivate::cellsPixelRect(const QRect &cells) const
{
    if (!cells.isValid())
        return QRect();
    // The headers are asked by logical section, so the visual edges are mapped back first.
    const int x1 = horizontalHeaderView->sectionViewportPosition(logicalColumn(cells.left()));
    const int y1 = verticalHeaderView->sectionViewportPosition(logicalRow(cells.top()));
    const int lastColumn = logicalColumn(cells.right());
    const int lastRow = logicalRow(cells.bottom());
    const int x2 = horizontalHeaderView->sectionViewportPosition(lastColumn) + horizontalHeaderView->sectionSize(lastColumn);
    const int y2 = verticalHeaderView->sectionViewportPosition(lastRow) + verticalHeaderView->sectionSize(lastRow);
    // A QRect built from two points includes both, hence the minus one: a column at 100 with width
    // 50 gives x2 = 150 and a right edge of 149.
    return QRect(QPoint(x1, y1), QPoint(x2 - 1, y2 - 1));
}

// The handle is a 5 by 5 pixel square set back from the corner of the region that
// visualRegionForSelection returns. With unmoved headers and no spans that region reaches 3 pixels
// past the cells, so cells ending at x2 = 150 give b.right() = 153 and a handle from 148 to 152,
// centred on the corner. Changing the margins there moves the handle.
bool TabrixTableView::isOnFillHandle(const QPoint &point) const
{
    auto d = d_func();
    if (!d->selectionModel || !d->selectionModel->hasSelection())
        return false;
    const QRegion region = visualRegionForSelection(d->selectionModel->selection());
    if (region.isEmpty())
        return false;
    const QRect b = region.boundingRect();
    return QRect(QPoint(b.right() - 5, b.bottom() - 5), QPoint(b.right() - 1, b.bottom() - 1)).contains(point);
}

// The border is a band 4 pixels wide, from 1 pixel outside the block to 2 pixels inside it. A 5 by
// 5 pixel corner at the bottom right is cut out to leave room for the fill handle.
bool TabrixTableView::isOnMoveBorder(const QPoint &point) const
{
    const QRect r = d_func()->cellsPixelRect(selectionCellBounds());
    if (!r.isValid())
        return false;
    const QRect outer(QPoint(r.left() - 1, r.top() - 1), QPoint(r.right() + 1, r.bottom() + 1));
    const QRect inner(QPoint(r.left() + 3, r.top() + 3), QPoint(r.right() - 3, r.bottom() - 3));
    const QRect corner(QPoint(r.right() - 4, r.bottom() - 4), r.bottomRight());
    return outer.contains(point) && !inner.contains(point) && !corner.contains(point);
}

// ---------------------------------------------------------------------------
// Drags

void TabrixTableView::startRangeDrag()
{
    const QRect bounds = selectionCellBounds();
    if (!bounds.isValid())
        return;
    // The target starts on the bottom right cell of the source. While it lies inside the source,
    // both movedRange and rangeFillDestination give back the source itself.
    rangeSource = bounds;
    rangeTargetRow = bounds.bottom();
    rangeTargetColumn = bounds.right();
}

void TabrixTableView::updateRangeTarget(const QPoint &point)
{
    auto d = d_func();
    auto track = [](TabrixHeaderView *header, int position) {
        const int visual = header->visualIndexAt(position);
        if (visual != -1)
            return visual;
        // Where the header finds no section, the position is pulled to the nearer end: -8 gives
        // section 0, and a point below the last of 20 rows gives 19. An empty header gives -1 for
        // positions from 0 up.
        return position < 0 ? 0 : header->count() - 1;
    };
    rangeTargetRow = track(d->verticalHeaderView, point.y());
    rangeTargetColumn = track(d->horizontalHeaderView, point.x());
}

// Gives the strip of new cells next to the source, without the source itself, and keeps it in
// rangeTarget. The strip grows along one axis, and rows are tested before columns, so a diagonal
// drag fills vertically. Source rows 2 to 4 with target row 7 give rows 5 to 7; a target inside
// the source gives the source.
QRect TabrixTableView::rangeFillDestination()
{
    rangeTarget = rangeSource;
    if (rangeTargetRow < rangeSource.top()) {
        rangeTarget.setTop(rangeTargetRow);
        rangeTarget.setBottom(rangeSource.top() - 1);
    } else if (rangeTargetRow > rangeSource.bottom()) {
        rangeTarget.setTop(rangeSource.bottom() + 1);
        rangeTarget.setBottom(rangeTargetRow);
    } else if (rangeTargetColumn < rangeSource.left()) {
        rangeTarget.setLeft(rangeTargetColumn);
        rangeTarget.setRight(rangeSource.left() - 1);
    } else if (rangeTargetColumn > rangeSource.right()) {
        rangeTarget.setLeft(rangeSource.right() + 1);
        rangeTarget.setRight(rangeTargetColumn);
    }
    return rangeTarget;
}

// Stores the shifted block in rangeTarget even when it returns false, so the caller has to put the
// source back in that case, as finishRangeMove does.
bool TabrixTableView::computeMoveDestination()
{
    auto d = d_func();
    rangeTarget = movedRange(rangeSource, rangeTargetRow, rangeTargetColumn);
    // The limits are checked before the span loop, which maps shifted positions to logical ones
    // and needs them to exist.
    if (rangeTarget.top() < 0 || rangeTarget.left() < 0
        || rangeTarget.bottom() >= d->verticalHeaderView->count()
        || rangeTarget.right() >= d->horizontalHeaderView->count())
        return false;
    const int dRow = rangeTarget.top() - rangeSource.top();
    const int dColumn = rangeTarget.left() - rangeSource.left();
    // Every cell must land on a cell of the same span shape.
    for (int r = rangeSource.top(); r <= rangeSource.bottom(); ++r) {
        for (int c = rangeSource.left(); c <= rangeSource.right(); ++c) {
            // Spans are stored by logical cell, so both positions are mapped before the lookup. A
            // null result means that the cell belongs to no span.
            TabrixTableSpan *from = d->spans.spanAt(d->logicalRow(r), d->logicalColumn(c));
            TabrixTableSpan *to = d->spans.spanAt(d->logicalRow(r + dRow), d->logicalColumn(c + dColumn));
            if (bool(from) != bool(to))
                return false;
            if (from && (from->height() != to->height() || from->width() != to->width()))
                return false;
        }
    }
    return true;
}

// Takes visual positions and returns an index of the view's model under the root; the fill, the
// move and the final selection reach their cells through it.
QModelIndex TabrixTableViewPrivate::visualCell(int visualRow, int visualColumn) const
{
    return model->index(logicalRow(visualRow), logicalColumn(visualColumn), root);
}

void TabrixTableView::moveRange(const QRect &source, const QRect &target)
{
    auto d = d_func();
    const int dRow = target.top() - source.top();
    const int dColumn = target.left() - source.left();
    // Without a shift there is nothing to write, and the model gets no needless setData calls.
    if (dRow == 0 && dColumn == 0)
        return;
    // The role applies to reading; writing below uses EditRole in either case.
    const int role = d->cellFillEditField ? Qt::EditRole : Qt::DisplayRole;
    // Read the whole block first, so an overlapping move keeps every value.
    QVector<QPair<QModelIndex, QVariant>> values;
    for (int r = source.top(); r <= source.bottom(); ++r)
        for (int c = source.left(); c <= source.right(); ++c) {
            const QModelIndex index = d->visualCell(r, c);
            values.append(qMakePair(index, index.data(role)));
        }
    bool currentMoved = false;
    // The current index is read before the loop, because setCurrentIndex below changes it. The
    // flag ends the comparison once the cell has been found.
    const QModelIndex current = currentIndex();
    for (int r = source.top(); r <= source.bottom(); ++r)
        for (int c = source.left(); c <= source.right(); ++c) {
            if (!currentMoved && d->visualCell(r, c) == current) {
                currentMoved = true;
                setCurrentIndex(d->visualCell(r + dRow, c + dColumn));
            }
            // Cells that also lie in the target are not cleared, since the last pass overwrites
            // them. Moving rows 1 to 3 down by one clears row 1 alone. QRect::contains takes x
            // first, so the column leads.
            if (!target.contains(c, r))
                d->model->setData(d->visualCell(r, c), QVariant(), Qt::EditRole);
        }
    // This pass walks the source in the same row by row order as the reading pass, so the counter
    // matches each value to its cell. Changing one loop order means changing the other.
    int i = 0;
    for (int r = source.top(); r <= source.bottom(); ++r)
        for (int c = source.left(); c <= source.right(); ++c)
            d->model->setData(d->visualCell(r + dRow, c + dColumn), values[i++].second, Qt::EditRole);
}

// Offers the fill to two signals before doing it itself: first with visual rectangles, then with
// lists of data indexes and the row counts. A handler that sets handled ends the method there.
void TabrixTableView::doRangeFill(const QRect &source, const QRect &target)
{
    auto d = d_func();
    bool handled = false;
    emit rangeFill(source, target, handled);
    if (handled)
        return;
    // The lists go through dataIndex, so in tree and group mode the receivers get indexes of the
    // underlying data rather than of the proxies.
    auto indexesOf = [&](const QRect &cells) {
        QModelIndexList list;
        for (int r = cells.top(); r <= cells.bottom(); ++r)
            for (int c = cells.left(); c <= cells.right(); ++c)
                list.append(dataIndex(d->visualCell(r, c)));
        return list;
    };
    emit rangeFill(indexesOf(source), indexesOf(target), source.bottom() - source.top() + 1,
                   target.bottom() - target.top() + 1, handled);
    if (handled)
        return;
    const QRect src = rangeSource;
    // A null source rectangle has height 0, which would also break the modulus below.
    const int height = src.height();
    if (height <= 0)
        return;
    const int role = d->cellFillEditField ? Qt::EditRole : Qt::DisplayRole;
    auto copy = [&](int fromRow, int toRow, int column) {
        const QVariant value = d->visualCell(fromRow, column).data(role);
        d->model->setData(d->visualCell(toRow, column), value, Qt::EditRole);
    };
    for (int c = src.left(); c <= src.right(); ++c) {
        if (rangeTargetRow < src.top()) {
            // Going upwards the nearest row is written first, and rows further away may copy from
            // rows just filled. With source rows 4 to 6, row 3 takes row 6, row 1 takes row 4, and
            // row 0 takes the new row 3, so the pattern repeats.
            for (int r = src.top() - 1; r >= rangeTargetRow; --r)
                copy(r + height, r, c);
        } else if (rangeTargetRow > src.bottom()) {
            // Going downwards the modulus repeats the source from its top: with source rows 4 to
            // 6, row 7 takes row 4, row 9 takes row 6 and row 10 takes row 4 again.
            for (int r = src.bottom() + 1; r <= rangeTargetRow; ++r)
                copy(src.top() + (r - src.bottom() - 1) % height, r, c);
        }
    }
}

// Uses the same shift as computeMoveDestination, so the preview matches the drop. It does not
// compare spans, so it can show a place that the drop then refuses.
QRect TabrixTableView::movePreviewRectFor()
{
    auto d = d_func();
    QRect cells = movedRange(rangeSource, rangeTargetRow, rangeTargetColumn);
    // Cutting the block to the header counts keeps cellsPixelRect on sections that exist.
    cells &= QRect(0, 0, d->horizontalHeaderView->count(), d->verticalHeaderView->count());
    return d->cellsPixelRect(cells);
}

// Ends a range drag whatever happened during it.
void TabrixTableViewPrivate::resetRangeDrag()
{
    TabrixTableView *q = q_func();
    q->rangeSource = QRect();
    // Minus one stands for no target; drawRangePreview tests for it before it compares with the
    // top and left edges.
    q->rangeTargetRow = -1;
    q->rangeTargetColumn = -1;
    state = TabrixAbstractItemView::NoState;
    q->viewport()->update();
}

void TabrixTableViewPrivate::finishRangeFill()
{
    TabrixTableView *q = q_func();
    const QRect target = q->rangeFillDestination();
    // Signal receivers and the model run inside the fill. If one throws, the drag state is cleared
    // before the exception goes on, so the view does not stay in the middle of a drag.
    try {
        q->doRangeFill(q->rangeSource, target);
    } catch (...) {
        resetRangeDrag();
        throw;
    }
    // Source and filled strip are selected together. This needs rangeSource, so resetRangeDrag has
    // to come after it.
    const QRect all = q->rangeSource | target;
    q->selectRange(visualCell(all.top(), all.left()), visualCell(all.bottom(), all.right()),
                   QItemSelectionModel::Select | QItemSelectionModel::Current);
    resetRangeDrag();
}

void TabrixTableViewPrivate::finishRangeMove()
{
    TabrixTableView *q = q_func();
    // A refused move falls back to the source, so the code below selects the old block again.
    if (q->computeMoveDestination())
        q->moveRange(q->rangeSource, q->rangeTarget);
    else
        q->rangeTarget = q->rangeSource;
    const QRect target = q->rangeTarget;
    // The selectRange call below adds to the selection without clearing, so the old block has to
    // go first.
    if (selectionModel)
        selectionModel->clearSelection();
    q->selectRange(visualCell(target.top(), target.left()), visualCell(target.bottom(), target.right()),
                   QItemSelectionModel::Select | QItemSelectionModel::Current);
    q->rangeFrame = QRect();
    q->lastRangeFrame = QRect();
    state = TabrixAbstractItemView::NoState;
    q->viewport()->update();
}

// ---------------------------------------------------------------------------
// Previews

void TabrixTableViewPrivate::drawRangePreview(QPainter *painter)
{
    TabrixTableView *q = q_func();
    painter->save();
    painter->setClipRect(q->viewport()->rect());
    // The state picks the preview: a solid frame around the drop place for a move, dotted lines
    // around the new strip for a fill. Each way out restores the painter saved above.
    if (state == TabrixAbstractItemView::RangeMovingState) {
        const QRect frame = q->rangeFrame;
        if (frame.isValid()) {
            painter->setPen(QPen(Qt::darkGray, 3));
            painter->drawLine(frame.left() - 1, frame.top() - 1, frame.right() - 1, frame.top() - 1);
            painter->drawLine(frame.left() - 1, frame.top(), frame.left() - 1, frame.bottom() - 1);
            painter->drawLine(frame.right() - 1, frame.top(), frame.right() - 1, frame.bottom() - 1);
            painter->drawLine(frame.left(), frame.bottom() - 1, frame.right() - 1, frame.bottom() - 1);
        }
        painter->restore();
        return;
    }
    const QRect source = cellsPixelRect(q->rangeSource);
    if (!source.isValid()) {
        painter->restore();
        return;
    }
    painter->setPen(QPen(Qt::darkGray, 2, Qt::DotLine));
    const int row = q->rangeTargetRow;
    const int column = q->rangeTargetColumn;
    // The branches follow the order of rangeFillDestination, rows before columns, so the outline
    // shows the strip that will be filled. Three sides are drawn, as the fourth is the edge of the
    // source; a target inside the source draws nothing.
    if (row >= 0 && row < q->rangeSource.top()) {
        const int top = verticalHeaderView->sectionViewportPosition(logicalRow(row));
        painter->drawLine(source.left(), source.top(), source.left(), top);
        painter->drawLine(source.right(), source.top(), source.right(), top);
        painter->drawLine(source.left(), top, source.right(), top);
    } else if (row > q->rangeSource.bottom()) {
        const int logical = logicalRow(row);
        // Downwards the outline ends at the far edge of the target row, its position plus its
        // size: a row at 200 with height 30 gives 230. Upwards the position alone is the far edge.
        const int bottom = verticalHeaderView->sectionViewportPosition(logical) + verticalHeaderView->sectionSize(logical);
        painter->drawLine(source.left(), source.bottom(), source.left(), bottom);
        painter->drawLine(source.right(), source.bottom(), source.right(), bottom);
        painter->drawLine(source.left(), bottom, source.right(), bottom);
    } else if (column >= 0 && column < q->rangeSource.left()) {
        const int left = horizontalHeaderView->sectionViewportPosition(logicalColumn(column));
        painter->drawLine(source.left(), source.top(), left, source.top());
        painter->drawLine(source.left(), source.bottom(), left, source.bottom());
        painter->drawLine(left, source.top(), left, source.bottom());
    } else if (column > q->rangeSource.right()) {
        const int logical = logicalColumn(column);
        const int right = horizontalHeaderView->sectionViewportPosition(logical) + horizontalHeaderView->sectionSize(logical);
        painter->drawLine(source.right(), source.top(), right, source.top());
        painter->drawLine(source.right(), source.bottom(), right, source.bottom());
        painter->drawLine(right, source.top(), right, source.bottom());
    }
    painter->restore();
}
