// Painting of the table view: cells through the delegate, merged cells, grid
// lines and per-cell borders, edge lines, comment marks and the selection frame.

#include "TBXTableView_p.h"

#include <algorithm>

#include <QBitArray>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSet>

namespace {

// Colour of the narrow frame, the same with and without focus; the thick frame turns from black to
// dark grey when the view loses focus.
const QColor kThinFrameColour(107, 143, 217);
// An odd width sits evenly on a one pixel grid line: the frame covers the line and one pixel on
// either side of it.
const int kThickFrameWidth = 3;

// The region split where no rectangle spans a gap between rows of pixels.
QVector<QRect> horizontalBands(const QRegion &region)
{
    // The region yields its rectangles from top to bottom, so comparing with the last band is
    // enough. Rows 0 to 19 and 20 to 39 touch and become one band; 0 to 19 and 60 to 79 stay two.
    // A united band can cover pixels between its rectangles that are not in the region, so the
    // caller intersects it with the region again.
    QVector<QRect> bands;
    for (const QRect &rect : region) {
        if (!bands.isEmpty() && rect.top() <= bands.last().bottom() + 1)
            bands.last() |= rect;
        else
            bands.append(rect);
    }
    return bands;
}

} // namespace

// ---------------------------------------------------------------------------
// Cell geometry

QStyleOptionViewItem TabrixTableView::viewOptions() const
{
    QStyleOptionViewItem option = TabrixAbstractItemView::viewOptions();
    option.showDecorationSelected = true;
    if (d_func()->wrapItemText)
        option.features |= QStyleOptionViewItem::WrapText;
    return option;
}

// The border value packs two widths into one integer: the right one from bit 24 up, the bottom one
// in bits 8 to 15. 0x03000200 gives 3 on the right and 2 at the bottom. With ignoreThin, a border
// no wider than the grid line counts as 0, so a result other than 0 is then wider than the grid
// line and callers can subtract gridLineWidth from it.
int TabrixTableViewPrivate::borderWidth(const QVariant &value, bool right, bool ignoreThin) const
{
    if (!value.isValid())
        return 0;
    const int bits = value.toInt();
    const int width = right ? (bits >> 24) : ((bits >> 8) & 0xff);
    if (ignoreThin && width <= gridLineWidth)
        return 0;
    return width;
}

// The cache saves repeated model calls, and it is also the list of cells paintGrid walks for thick
// borders. A cell whose border is not fetched here during paintCells gets no thick border of its
// own.
QVariant TabrixTableViewPrivate::cellBorder(const QModelIndex &index)
{
    auto it = cellBorderCache.constFind(index);
    if (it != cellBorderCache.constEnd())
        return it.value();
    const QVariant value = index.data(TabrixTableView::BorderRole);
    // An invalid value is stored too, so a cell without a border is not asked again.
    cellBorderCache.insert(index, value);
    return value;
}

QRect TabrixTableView::visualRect(const QModelIndex &index) const
{
    auto d = d_func();
    // With spans present a hidden cell is let through, because the merged cell it belongs to may
    // still be visible.
    if (!d->isIndexValid(index) || index.parent() != d->root || (!d->hasSpans() && isIndexHidden(index)))
        return QRect();
    // Section positions are out of date while a layout is pending, so it has to run before they
    // are read. The cast is needed because this method is const.
    const_cast<TabrixTableViewPrivate *>(d)->executePostedLayout();
    if (d->hasSpans()) {
        const TabrixTableSpan span = d->spanAt(index.row(), index.column());
        return d->visualSpanRect(span);
    }
    const int x = columnViewportPosition(index.column());
    const int w = columnWidth(index.column());
    const int y = rowViewportPosition(index.row());
    const int h = rowHeight(index.row());
    const QVariant border = index.data(BorderRole);
    const int b = d->borderWidth(border, false, true);
    const int r = d->borderWidth(border, true, true);
    // QRect takes its bottom-right corner as inclusive, hence the -1. With x 100, width 80 and a
    // right border of 3 the right edge is 176, a rectangle 77 wide that leaves the border out.
    return QRect(QPoint(x, y), QPoint(x + w - r - 1, y + h - b - 1));
}

// Moves the frame inside the cell: bounds of 100 by 20 at the origin become 95 by 15 starting at
// (2, 2). Empty bounds stay empty, as the adjustment makes them smaller still.
QRect TabrixTableView::selectionFrameRect(const QModelIndex &index) const
{
    const QRect bounds = visualRegionForSelection(QItemSelection(index, index)).boundingRect();
    return bounds.adjusted(2, 2, -3, -3);
}

// ---------------------------------------------------------------------------
// Marks

void TabrixTableView::drawCommentMark(const QRect &rect, QPainter *painter)
{
    // Pen and brush are put back by hand at the end, since drawCell may call this without having
    // saved the painter, and the next cell would otherwise inherit the red.
    const QPen pen = painter->pen();
    const QBrush brush = painter->brush();
    painter->setPen(Qt::red);
    painter->setBrush(Qt::red);
    // A triangle in the top-right corner: for a right edge of 99 and a top of 0 the corners are
    // (94, 0), (99, 0) and (99, 5).
    const QPoint corners[3] = {QPoint(rect.right() - 5, rect.top()), QPoint(rect.right(), rect.top()),
                               QPoint(rect.right(), rect.top() + 5)};
    painter->drawPolygon(corners, 3);
    painter->setPen(pen);
    painter->setBrush(brush);
}

// The two lines use the pen the caller has set and stop 4 pixels short of the corner to leave room
// for the handle. For a corner at (100, 50) the handle covers 99 to 102 by 49 to 52, and the white
// margin adds one pixel around it.
void TabrixTableView::drawFillHandle(QPainter *painter, const QRect &rect)
{
    painter->drawLine(rect.right(), rect.top(), rect.right(), rect.bottom() - 4);
    painter->drawLine(rect.left(), rect.bottom(), rect.right() - 4, rect.bottom());
    const QRect handle(QPoint(rect.right() - 1, rect.bottom() - 1), QPoint(rect.right() + 2, rect.bottom() + 2));
    painter->fillRect(handle.adjusted(-1, -1, 1, 1), Qt::white);
    painter->fillRect(handle, hasFocus() ? Qt::black : Qt::darkGray);
}

// Draws just the row panel of the style, without any item, in the rectangle the caller put into
// the option. The palette is changed in a copy so that the caller's option keeps its own.
void TabrixTableView::paintEmptyArea(QPainter *painter, const QStyleOptionViewItem &option)
{
    QStyleOptionViewItem copy = option;
    if (copy.state & QStyle::State_Enabled)
        copy.palette.setCurrentColorGroup(QPalette::Active);
    style()->drawPrimitive(QStyle::PE_PanelItemViewRow, &copy, painter, this);
}

// Grid lines lie below and to the right of their sections, so nothing in the grid pass draws the
// top and left edges of the view. These lines fill in for a hidden header when that direction
// scrolls by item. Their length comes from paintArea, which paintRegion must have set.
void TabrixTableView::drawEdgeLines(QPainter *painter)
{
    auto d = d_func();
    const int penWidth = painter->pen().width();
    if (d->horizontalHeaderView->isHidden() && verticalScrollMode() == ScrollPerItem)
        painter->drawLine(paintArea.left(), 0, paintArea.right(), 0);
    // Half the pen width moves the line inside the viewport: a pen of 3 is centred on x = 1 and
    // covers 0 to 2.
    if (d->verticalHeaderView->isHidden() && horizontalScrollMode() == ScrollPerItem)
        painter->drawLine(penWidth / 2, paintArea.top(), penWidth / 2, paintArea.bottom());
}

// A line along one side of a cell, in the bound-line colour where the cell's
// border is wider than the grid.
void TabrixTableView::drawGridLines(QPainter *painter, const QRect &cell, bool bottom, int border, const QRect &clip)
{
    auto d = d_func();
    const int lineWidth = d->gridLineWidth;
    const bool thick = border > lineWidth;
    const int width = thick ? border : lineWidth;
    // Switching off the lines of one direction also drops the thick borders in that direction.
    if (width <= 0 || (bottom ? !d->showHorzLine : !d->showVertLine))
        return;
    const QColor colour = thick ? d->boundLineColor : d->gridPen.color();
    // A thick border grows into the cell and ends where the grid line ends.
    const int start = (bottom ? cell.bottom() : cell.right()) + 1 + lineWidth - width;
    // For a cell ending at pixel 99, a grid line of 1 and a border of 3, start is 99 + 1 + 1 - 3 =
    // 98. The border covers 98 to 100, where 100 is the grid line. The length goes one line width
    // past the cell so that the crossing with the next line is filled.
    const QRect line = bottom ? QRect(cell.left(), start, cell.width() + lineWidth, width)
                              : QRect(start, cell.top(), width, cell.height() + lineWidth);
    d->fillLine(*painter, line, colour, clip);
}

// Draws nothing itself. When cellGridLines is set, paintCellGridLines calls it for each shown cell
// or span, and paintGrid with its plain lines does not run.
void TabrixTableView::drawGridLines(QPainter *painter, const QModelIndex &index, const QRect &cell, int pass,
                                    const QRect &clip)
{
    Q_UNUSED(painter)
    Q_UNUSED(index)
    Q_UNUSED(cell)
    Q_UNUSED(pass)
    Q_UNUSED(clip)
}

// Callers pass the full line and the area it may show in, so a line of a scrolled section does not
// run across the frozen ones.
void TabrixTableViewPrivate::fillLine(QPainter &painter, const QRect &line, const QColor &colour,
                                      const QRect &clip) const
{
    const QRect visible = line & clip;
    if (visible.isEmpty())
        return;
    // A solid line is a plain fill, which hits exact pixels and leaves the painter's pen and clip
    // untouched.
    if (gridStyle == Qt::SolidLine) {
        painter.fillRect(visible, colour);
        return;
    }
    painter.save();
    // Intersecting keeps the clip set by paintSections and the cut-out for merged cells. It also
    // cuts off the square caps, which reach past the ends of the line.
    painter.setClipRect(visible, Qt::IntersectClip);
    QPen pen(colour, qMax(1, qMin(line.width(), line.height())), gridStyle, Qt::SquareCap, Qt::BevelJoin);
    painter.setPen(pen);
    // The line runs from its own ends and not from those of the visible part, so the dash pattern
    // does not shift when a smaller area is repainted.
    if (line.width() >= line.height())
        painter.drawLine(line.left(), line.center().y(), line.right(), line.center().y());
    else
        painter.drawLine(line.center().x(), line.top(), line.center().x(), line.bottom());
    painter.restore();
}

// ---------------------------------------------------------------------------
// Paint hooks of the private object

void TabrixTableViewPrivate::drawCell(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index)
{
    // Completes the option for one cell, draws it and puts the comment mark on top. The caller
    // supplies the rectangle and any clipping; the option is copied, so states set for this cell
    // do not reach the next one.
    TabrixTableView *q = q_func();
    QStyleOptionViewItem opt = option;
    if (selectionModel && selectionModel->isSelected(index))
        opt.state |= QStyle::State_Selected;
    if (index == hover)
        opt.state |= QStyle::State_MouseOver;
    if (opt.state & QStyle::State_Enabled) {
        // A disabled item in an enabled view loses the enabled state and gets the disabled
        // colours. In a disabled view the option is left as it came.
        if (!(model->flags(index) & Qt::ItemIsEnabled)) {
            opt.state &= ~QStyle::State_Enabled;
            opt.palette.setCurrentColorGroup(QPalette::Disabled);
        } else {
            opt.palette.setCurrentColorGroup(QPalette::Normal);
        }
    }
    if (index == q->currentIndex() && (q->hasFocus() || q->viewport()->hasFocus()))
        opt.state |= QStyle::State_HasFocus;
    // While a cell is edited in row selection mode, the whole edited row is drawn focused and
    // active, although the current index is a single cell.
    if (selectionBehavior == TabrixAbstractItemView::SelectRows && state == TabrixAbstractItemView::EditingState
        && editingIndex.isValid() && index.row() == editingIndex.row())
        opt.state |= QStyle::State_HasFocus | QStyle::State_Active;

    // In tree mode the tree is drawn in the column right after the grouped ones, counted in visual
    // order: with 2 grouped columns it is visual column 2.
    const bool treeColumn = treeMode && visualColumn(index.column()) == groupedColumnCount;
    // When drawTreeCell returns true, the panel and the delegate are skipped; when it returns
    // false, the cell is drawn like an ordinary one.
    if (!treeColumn || !drawTreeCell(painter, opt, index)) {
        q->style()->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, q);
        q->itemDelegate(index)->paint(painter, opt, index);
    }
    // This comes last, or the cell's background and content would cover the mark. It applies to
    // tree cells as well.
    if (!index.data(TabrixTableView::CommentRole).toString().isEmpty())
        q->drawCommentMark(opt.rect, painter);
}

// Draws the merged cells before the ordinary ones, marks in drawn the positions they cover so that
// paintCells skips them, and cuts their rectangles out of the clip.
void TabrixTableViewPrivate::drawAndClipSpans(const QRegion &area, QPainter *painter,
                                              const QStyleOptionViewItem &option, QBitArray *drawn,
                                              int firstVisualRow, int lastVisualRow, int firstVisualColumn,
                                              int lastVisualColumn)
{
    TabrixTableView *q = q_func();
    // Visual order can run against logical order, so the smaller and larger logical numbers are
    // sorted out here.
    const int top = qMin(logicalRow(firstVisualRow), logicalRow(lastVisualRow));
    const int bottom = qMax(logicalRow(firstVisualRow), logicalRow(lastVisualRow));
    const int left = qMin(logicalColumn(firstVisualColumn), logicalColumn(lastVisualColumn));
    const int right = qMax(logicalColumn(firstVisualColumn), logicalColumn(lastVisualColumn));
    // After sections have been moved, the logical range between the first and last visible section
    // may miss some that are shown. All spans are then looked at, and the area test below drops
    // those out of reach.
    const bool moved = verticalHeaderView->sectionsMoved() || horizontalHeaderView->sectionsMoved();
    const QVector<TabrixTableSpan *> visible = moved ? spans.all() : spans.spansInRect(top, left, bottom, right);
    QRegion covered;
    const int columns = lastVisualColumn - firstVisualColumn + 1;
    for (TabrixTableSpan *span : visible) {
        const QModelIndex index = model->index(span->top, span->left, root);
        if (!index.isValid())
            continue;
        QRect rect = visualSpanRect(*span).translated(scrollDelayOffset);
        if (!area.intersects(rect))
            continue;
        QStyleOptionViewItem opt = option;
        opt.rect = rect;
        painter->save();
        painter->setClipRect(rect, Qt::IntersectClip);
        drawCell(painter, opt, index);
        painter->restore();
        covered += rect;
        // A span may reach beyond the painted sections, so positions outside them are skipped
        // before setBit. With first visual row 10, first visual column 2 and 5 columns, the cell
        // at visual row 11 and column 4 has bit 1 * 5 + 2 = 7.
        for (int r = span->top; r <= span->bottom; ++r) {
            const int vr = visualRow(r) - firstVisualRow;
            if (vr < 0 || vr > lastVisualRow - firstVisualRow)
                continue;
            for (int c = span->left; c <= span->right; ++c) {
                const int vc = visualColumn(c) - firstVisualColumn;
                if (vc >= 0 && vc < columns)
                    drawn->setBit(vr * columns + vc);
            }
        }
    }
    // This clip stays in force after the return, until paintSections restores the painter, so the
    // cells and grid lines that follow cannot paint over a merged cell.
    painter->setClipRegion(area.subtracted(covered));
    Q_UNUSED(q)
}

// ---------------------------------------------------------------------------
// The paint pass

void TabrixTableViewPrivate::visibleSections(const TabrixHeaderView *header, int fixedCount, int extent,
                                             QVector<int> &sections) const
{
    // Appends the visual indexes of the shown sections in ascending order, frozen ones first and
    // then those scrolled into view. Callers rely on that order when they take the first and last
    // entries as the range.
    const int count = header->count();
    for (int visual = 0; visual < fixedCount && visual < count; ++visual)
        if (!header->isSectionHidden(header->logicalIndex(visual)))
            sections.append(visual);
    // Each section takes its size plus one grid line: two frozen columns of 50 with lines of 1 end
    // at 102, which is where the first scrolled column is looked up.
    int fixedExtent = 0;
    for (int visual = 0; visual < fixedCount && visual < count; ++visual) {
        const int logical = header->logicalIndex(visual);
        if (!header->isSectionHidden(logical))
            fixedExtent += header->sectionSize(logical) + gridLineWidth;
    }
    int first = header->visualIndexAt(fixedExtent);
    if (first < 0)
        first = qMax(fixedCount, 0);
    // Without this bound a frozen section found at that position would be listed twice.
    first = qMax(first, fixedCount);
    // Looks up the last pixel of the view. No section there means that the sections end earlier,
    // so the list runs to the last one.
    int last = header->visualIndexAt(extent - 1);
    if (last < 0)
        last = count - 1;
    for (int visual = first; visual <= last; ++visual)
        if (!header->isSectionHidden(header->logicalIndex(visual)))
            sections.append(visual);
}

void TabrixTableView::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    tbxRunGuarded("TabrixTableView::paintEvent", [&] { paintRegion(painter, event->region()); });
}

// paintRegion reads section positions and spans as they are. The pending layout therefore has to
// run first and the merged cells have to be brought up to date before painting.
void TabrixTableView::paintTo(QPainter &painter, QRegion drawRegion)
{
    d_func()->executePostedLayout();
    refreshMergedCells();
    paintRegion(painter, drawRegion);
}

// Runs one paint pass: collect the visible sections, narrow them to the region, let paintSections
// draw each band, then lay edge lines, selection frame, range preview and resize guide over the
// result. Coordinates of the region are those of the viewport; section positions lack
// scrollDelayOffset, so it is subtracted when sections are looked up and added when they are
// drawn.
void TabrixTableView::paintRegion(QPainter &painter, const QRegion &region)
{
    auto d = d_func();
    QStyleOptionViewItem option = viewOptions();
    const QPoint offset = d->scrollDelayOffset;
    const int lineWidth = d->showGrid ? d->gridLineWidth : 0;
    const QColor lineColour = d->gridColorSet ? d->boundLineColor : d->gridLineColor;
    // Has to be set before any section is painted, because paintGrid and drawGridLines take the
    // normal line colour from this pen.
    d->gridPen = QPen(lineColour, lineWidth, d->gridStyle, Qt::SquareCap, Qt::BevelJoin);
    TabrixHeaderView *vertical = d->verticalHeaderView;
    TabrixHeaderView *horizontal = d->horizontalHeaderView;
    if (vertical->count() == 0 || horizontal->count() == 0 || !d->itemDelegate)
        return;
    // Kept in a member because drawEdgeLines reads it for the length of its lines.
    paintArea = region.boundingRect();

    QVector<int> rows;
    QVector<int> columns;
    // With an offset of -10 and a viewport 400 high, sections up to position 410 are visible,
    // hence the subtraction.
    d->visibleSections(vertical, d->fixedRowCount, viewport()->height() - offset.y(), rows);
    d->visibleSections(horizontal, d->fixedColCount, viewport()->width() - offset.x(), columns);
    if (rows.isEmpty() && isShowFilter()) {
        // Every row filtered away: a strip across the top says so.
        option.rect = QRect(0, 0, viewport()->width(), qMax(vertical->defaultSectionSize(), 24));
        paintEmptyArea(&painter, option);
        return;
    }
    // paintSections takes the first and last entry of both lists, so neither may be empty. The
    // same test is made again for each band.
    if (rows.isEmpty() || columns.isEmpty())
        return;
    // Only the sections the region reaches are drawn: a repaint of one cell
    // must not ask every visible cell for its data.
    d->sectionsInRange(vertical, paintArea.top() - offset.y(), paintArea.bottom() - offset.y(), rows);
    d->sectionsInRange(horizontal, paintArea.left() - offset.x(), paintArea.right() - offset.x(), columns);
    // Rows far apart, such as an edited row and its element's sums, are drawn
    // band by band: the cells between them are not in the region.
    for (const QRect &band : horizontalBands(region)) {
        QVector<int> bandRows = rows;
        QVector<int> bandColumns = columns;
        d->sectionsInRange(vertical, band.top() - offset.y(), band.bottom() - offset.y(), bandRows);
        d->sectionsInRange(horizontal, band.left() - offset.x(), band.right() - offset.x(), bandColumns);
        if (!bandRows.isEmpty() && !bandColumns.isEmpty())
            d->paintSections(painter, region & band, option, bandRows, bandColumns);
    }
    if (d->showGrid && d->showBoundLine) {
        painter.save();
        painter.setPen(QPen(d->boundLineColor, qMax(1, d->gridLineWidth)));
        drawEdgeLines(&painter);
        painter.restore();
    }
    // Drawn after all bands, since cells and grid lines would otherwise cover the parts of the
    // frame that lie on them.
    d->paintSelectionFrame(painter, region, rows, columns);
    if (d->state == TabrixAbstractItemView::RangeFillingState
        || d->state == TabrixAbstractItemView::RangeMovingState)
        d->drawRangePreview(&painter);
    d->drawResizeGuide(&painter);
}

// The order matters: spans first, as they mark cells and cut the clip, then cells, which fill
// cellBorderCache, then the grid, which reads that cache. Both lists must be non-empty and
// ascending.
void TabrixTableViewPrivate::paintSections(QPainter &painter, const QRegion &region,
                                           const QStyleOptionViewItem &option, const QVector<int> &rows,
                                           const QVector<int> &columns)
{
    const int firstRow = rows.first();
    const int lastRow = rows.last();
    const int firstColumn = columns.first();
    const int lastColumn = columns.last();
    const int columnCount = lastColumn - firstColumn + 1;
    // One bit for each visual position between the first and last section, hidden ones included:
    // rows 3 to 7 and columns 0 to 4 need 25 bits.
    QBitArray drawn((lastRow - firstRow + 1) * columnCount);

    // Saving here undoes the clip that drawAndClipSpans leaves behind, so the next band starts
    // without it.
    painter.save();
    painter.setClipRegion(region);
    if (hasSpans())
        drawAndClipSpans(region, &painter, option, &drawn, firstRow, lastRow, firstColumn, lastColumn);
    paintCells(painter, region, option, drawn, rows, columns, firstRow, firstColumn);
    if (cellGridLines)
        paintCellGridLines(painter, rows, columns);
    else if (showGrid)
        paintGrid(painter, rows, columns);
    painter.restore();
}

// Removes the sections that miss the range and keeps the order of the rest. A section at 100 with
// size 20 reaches 128 with the margin: it stays for a range starting at 128 and goes for one
// starting at 130.
void TabrixTableViewPrivate::sectionsInRange(const TabrixHeaderView *header, int from, int to,
                                             QVector<int> &sections) const
{
    // Borders and the selection frame reach a few pixels past their cell.
    const int margin = 8;
    auto outside = [&](int visual) {
        const int logical = header->logicalIndex(visual);
        const int start = header->sectionViewportPosition(logical);
        return start + header->sectionSize(logical) + margin < from || start - margin > to;
    };
    sections.erase(std::remove_if(sections.begin(), sections.end(), outside), sections.end());
}

void TabrixTableViewPrivate::paintCells(QPainter &painter, const QRegion &region,
                                        const QStyleOptionViewItem &option, QBitArray &drawn,
                                        const QVector<int> &rows, const QVector<int> &columns, int firstRow,
                                        int firstColumn)
{
    TabrixTableView *q = q_func();
    // Starts afresh for each band, so paintGrid finds just the borders of this band and no values
    // from an earlier paint.
    cellBorderCache.clear();
    const int fixedWidth = fixedColumnsWidth();
    const int fixedHeight = fixedRowsHeight();
    // Has to equal the row length drawAndClipSpans used, or the bits would stand for other cells.
    const int columnCount = columns.last() - firstColumn + 1;
    const bool alternate = q->alternatingRowColors();
    // Stripes count the rows shown, so hidden rows do not break the pattern.
    QHash<int, bool> oddRow;
    if (alternate) {
        // Without hidden rows the visual index gives the stripe directly. Otherwise the shown rows
        // before each one are counted, from row 0, so that scrolling does not change the colours.
        // If row 1 of rows 0 to 3 is hidden, rows 0, 2 and 3 have 0, 1 and 2 before them: plain,
        // striped, plain.
        const bool hidden = verticalHeaderView->sectionsHidden();
        int shownBefore = 0;
        int counted = 0;
        for (int vr : rows) {
            if (hidden) {
                // The counter carries on from the previous row instead of starting again, which
                // works because the rows are ascending.
                for (; counted < vr; ++counted)
                    if (!isRowHidden(logicalRow(counted)))
                        ++shownBefore;
                oddRow.insert(vr, shownBefore & 1);
            } else {
                oddRow.insert(vr, vr & 1);
            }
        }
    }
    const bool rtl = q->isRightToLeft();
    const QRect port = q->viewport()->rect();
    for (int vr : rows) {
        const int row = logicalRow(vr);
        const int y = verticalHeaderView->sectionViewportPosition(row) + scrollDelayOffset.y();
        const int height = verticalHeaderView->sectionSize(row);
        const bool scrolledRow = vr >= fixedRowCount;
        for (int vc : columns) {
            const int bit = (vr - firstRow) * columnCount + (vc - firstColumn);
            // The position already belongs to a merged cell drawn by drawAndClipSpans.
            if (drawn.testBit(bit))
                continue;
            drawn.setBit(bit);
            const int column = logicalColumn(vc);
            int x = horizontalHeaderView->sectionViewportPosition(column) + scrollDelayOffset.x();
            if (rtl)
                x += gridLineWidth;
            const int width = horizontalHeaderView->sectionSize(column);
            const QModelIndex index = model->index(row, column, root);
            if (!index.isValid())
                continue;
            // The grid pass draws the borders of every cell asked here.
            const QVariant border = cellBorder(index);
            // A cell draws inside its own rectangle: one the region misses
            // would be clipped away whole (the rows and columns kept around
            // the region are for the grid lines and borders).
            if (!region.intersects(QRect(x - 1, y - 1, width + 2, height + 2)))
                continue;
            QStyleOptionViewItem opt = option;
            // A thick border takes from the cell what it adds to the grid line.
            const int right = borderWidth(border, true, true);
            const int bottom = borderWidth(border, false, true);
            // A width of 80 with a right border of 3 and a grid line of 1 leaves 78 pixels. The
            // border then takes the last 2 pixels of the cell and the one of the grid line.
            opt.rect = QRect(x, y, width - (right ? right - gridLineWidth : 0),
                             height - (bottom ? bottom - gridLineWidth : 0));
            if (alternate && oddRow.value(vr))
                opt.features |= QStyleOptionViewItem::Alternate;
            else
                opt.features &= ~QStyleOptionViewItem::Alternate;
            // Scrolled cells slide under the frozen ones.
            QRect allowed = port;
            if (vc >= fixedColCount)
                allowed.setLeft(fixedWidth);
            if (scrolledRow)
                allowed.setTop(fixedHeight);
            // Cells wholly inside their area are the common case and need no save, clip and
            // restore. Those partly under the frozen sections or past the viewport edge are
            // clipped below.
            if (allowed.contains(opt.rect)) {
                drawCell(&painter, opt, index);
                continue;
            }
            const QRect clip = allowed & opt.rect;
            if (clip.isEmpty())
                continue;
            painter.save();
            painter.setClipRect(clip, Qt::IntersectClip);
            drawCell(&painter, opt, index);
            painter.restore();
        }
    }
}

// Needs the cache filled by paintCells for the same sections. One line is drawn per row and column
// instead of one per cell.
void TabrixTableViewPrivate::paintGrid(QPainter &painter, const QVector<int> &rows, const QVector<int> &columns)
{
    TabrixTableView *q = q_func();
    const int lineWidth = gridLineWidth;
    if (lineWidth <= 0)
        return;
    const QColor colour = gridPen.color();
    const int fixedWidth = fixedColumnsWidth();
    const int fixedHeight = fixedRowsHeight();
    const QRect port = q->viewport()->rect();
    const QPoint offset = scrollDelayOffset;
    // The lines end with the last listed column and row, grid line included, so they do not run on
    // into the empty part of the view.
    const int lastColumn = logicalColumn(columns.last());
    const int lastRow = logicalRow(rows.last());
    const int right = horizontalHeaderView->sectionViewportPosition(lastColumn)
                      + horizontalHeaderView->sectionSize(lastColumn) + lineWidth + offset.x();
    const int bottom = verticalHeaderView->sectionViewportPosition(lastRow)
                       + verticalHeaderView->sectionSize(lastRow) + lineWidth + offset.y();
    const QRect scrollingRows(QPoint(0, fixedHeight), port.bottomRight());
    const QRect scrollingColumns(QPoint(fixedWidth, 0), port.bottomRight());

    // Band lines first, then the thicker borders of single cells over them.
    if (showHorzLine) {
        for (int vr : rows) {
            const int row = logicalRow(vr);
            const int y = verticalHeaderView->sectionViewportPosition(row) + verticalHeaderView->sectionSize(row)
                          + offset.y();
            fillLine(painter, QRect(0, y, right, lineWidth), colour, vr >= fixedRowCount ? scrollingRows : port);
        }
    }
    if (showVertLine) {
        for (int vc : columns) {
            const int column = logicalColumn(vc);
            const int x = horizontalHeaderView->sectionViewportPosition(column)
                          + horizontalHeaderView->sectionSize(column) + offset.x();
            fillLine(painter, QRect(x, 0, lineWidth, bottom), colour,
                     vc >= fixedColCount ? scrollingColumns : port);
        }
    }
    for (auto it = cellBorderCache.constBegin(); it != cellBorderCache.constEnd(); ++it) {
        const int r = borderWidth(it.value(), true, true);
        const int b = borderWidth(it.value(), false, true);
        // Borders no wider than the grid are already covered by the lines drawn above.
        if (!r && !b)
            continue;
        const QModelIndex &index = it.key();
        QRect cell(horizontalHeaderView->sectionViewportPosition(index.column()) + offset.x(),
                   verticalHeaderView->sectionViewportPosition(index.row()) + offset.y(),
                   horizontalHeaderView->sectionSize(index.column()), verticalHeaderView->sectionSize(index.row()));
        // Cells within a span get no border here; the loop over the spans draws those.
        if (spans.spanAt(index.row(), index.column()))
            continue;
        QRect clip = port;
        if (visualColumn(index.column()) >= fixedColCount)
            clip.setLeft(fixedWidth);
        if (visualRow(index.row()) >= fixedRowCount)
            clip.setTop(fixedHeight);
        if (r)
            q->drawGridLines(&painter, cell, false, r, clip);
        if (b)
            q->drawGridLines(&painter, cell, true, b, clip);
    }
    // A span's own borders come from its bottom-right cell.
    const QVector<TabrixTableSpan *> spanList = spans.all();
    for (TabrixTableSpan *span : spanList) {
        const QRect rect = visualSpanRect(*span).translated(offset);
        if (!rect.intersects(port))
            continue;
        const QVariant border = model->index(span->bottom, span->right, root).data(TabrixTableView::BorderRole);
        const int r = borderWidth(border, true, true);
        const int b = borderWidth(border, false, true);
        const QRect full(rect.topLeft(), QSize(rect.width() + r, rect.height() + b));
        // A width of 0 is passed on as well: drawGridLines then draws an ordinary grid line along
        // that side.
        q->drawGridLines(&painter, full, false, r, port);
        q->drawGridLines(&painter, full, true, b, port);
    }
}

// Every shown cell (a span once, by its top-left cell) gets both passes; scrolled
// cells are clipped to the area beside the frozen ones.
void TabrixTableViewPrivate::paintCellGridLines(QPainter &painter, const QVector<int> &rows,
                                                const QVector<int> &columns)
{
    TabrixTableView *q = q_func();
    const QRect port = q->viewport()->rect();
    const int fixedWidth = fixedColumnsWidth();
    const int fixedHeight = fixedRowsHeight();
    const QPoint offset = scrollDelayOffset;
    // The first pass finishes for all cells before the second begins, so what the second draws is
    // not covered by a neighbour's first.
    for (int pass = 1; pass <= 2; ++pass) {
        // Emptied for each pass, or spans would be left out of the second one.
        QSet<const TabrixTableSpan *> done;
        for (int vr : rows) {
            const int row = logicalRow(vr);
            for (int vc : columns) {
                const int column = logicalColumn(vc);
                const TabrixTableSpan *span = spans.spanAt(row, column);
                QModelIndex index;
                QRect cell;
                if (span) {
                    if (done.contains(span))
                        continue;
                    done.insert(span);
                    // The span is met at its first listed cell, which need not be its top-left
                    // one, yet its index and rectangle stand for the whole span.
                    index = model->index(span->top, span->left, root);
                    cell = visualSpanRect(*span).translated(offset);
                } else {
                    index = model->index(row, column, root);
                    cell = QRect(horizontalHeaderView->sectionViewportPosition(column) + offset.x(),
                                 verticalHeaderView->sectionViewportPosition(row) + offset.y(),
                                 horizontalHeaderView->sectionSize(column), verticalHeaderView->sectionSize(row));
                }
                if (!index.isValid())
                    continue;
                QRect clip = port;
                // For a span this looks at the cell where it was first met. One that begins in the
                // frozen columns is therefore not cut at their edge.
                if (vc >= fixedColCount)
                    clip.setLeft(fixedWidth);
                if (vr >= fixedRowCount)
                    clip.setTop(fixedHeight);
                q->drawGridLines(&painter, index, cell, pass, clip);
            }
        }
    }
}

// Draws an edge wherever a selected cell borders on one that is not selected. This outlines a
// selection of any shape without first working out its contour.
void TabrixTableViewPrivate::paintSelectionFrame(QPainter &painter, const QRegion &region,
                                                 const QVector<int> &rows, const QVector<int> &columns)
{
    TabrixTableView *q = q_func();
    if (!selectionModel || !selectionModel->hasSelection())
        return;
    // The frame is thin during editing, while multiSelectPressed is set, and when the range is
    // neither being moved nor can be filled. The thin frame has no fill handle.
    const bool thin = state == TabrixAbstractItemView::EditingState || multiSelectPressed
                      || !(rangeMoving || q->canRangeFill());
    // At least one pixel, so the frame still shows when the grid line width is 0.
    const int width = thin ? qMax(1, gridLineWidth) : kThickFrameWidth;
    const QColor colour = thin ? kThinFrameColour : (q->hasFocus() ? QColor(Qt::black) : QColor(Qt::darkGray));
    const int lineWidth = gridLineWidth;
    auto selected = [&](int row, int column) {
        // A side without a neighbour has the number -1 and counts as not selected, so the frame
        // closes at the border of the table.
        if (row < 0 || column < 0)
            return false;
        return selectionModel->isSelected(model->index(row, column, root));
    };
    // A cell's edge line is centred on the grid line beside it.
    auto across = [&](int gridStart) { return gridStart + (lineWidth - 1) / 2 - (width - 1) / 2; };
    // A cell's frame lies on its edges: far from the region it is clipped away.
    const int reach = width + lineWidth + 1;
    painter.save();
    const QRect port = q->viewport()->rect();
    for (int vr : rows) {
        const int row = logicalRow(vr);
        const int y = verticalHeaderView->sectionViewportPosition(row) + scrollDelayOffset.y();
        const int h = verticalHeaderView->sectionSize(row);
        // Tests the whole row first, which spares the tests for each of its cells when the region
        // lies elsewhere.
        if (!region.intersects(QRect(port.left(), y - reach, port.width(), h + 2 * reach)))
            continue;
        // Neighbours are taken in visual order, as sections may have been moved. They come from
        // the view and not from the lists, so painting part of a selection does not draw false
        // edges inside it.
        const int above = vr > 0 ? logicalRow(vr - 1) : -1;
        const int below = logicalRow(vr + 1);
        for (int vc : columns) {
            const int column = logicalColumn(vc);
            const int x = horizontalHeaderView->sectionViewportPosition(column) + scrollDelayOffset.x();
            const int w = horizontalHeaderView->sectionSize(column);
            if (!region.intersects(QRect(x - reach, y - reach, w + 2 * reach, h + 2 * reach)))
                continue;
            if (!selected(row, column))
                continue;
            const int before = vc > 0 ? logicalColumn(vc - 1) : -1;
            const int after = logicalColumn(vc + 1);
            // These are the starts of the grid lines before the cell. For y 20 and height 19 with
            // a line of 1, the upper line is at 19 and the lower at 39; a frame of width 3 covers
            // 18 to 20 and 38 to 40.
            const int top = y - lineWidth;
            const int left = x - lineWidth;
            // The edge is longer than the cell by one grid line at each end, so that horizontal
            // and vertical edges meet at the corners.
            if (!selected(above, column))
                painter.fillRect(QRect(left, across(top), w + 2 * lineWidth, width) & port, colour);
            if (!selected(below, column))
                painter.fillRect(QRect(left, across(y + h), w + 2 * lineWidth, width) & port, colour);
            if (!selected(row, before))
                painter.fillRect(QRect(across(left), top, width, h + 2 * lineWidth) & port, colour);
            if (!selected(row, after))
                painter.fillRect(QRect(across(x + w), top, width, h + 2 * lineWidth) & port, colour);
        }
    }
    if (!thin) {
        // The fill handle sits at the bottom-right corner of the last selected range.
        const QItemSelection selection = selectionModel->selection();
        // There is a last range to take, as the method returned above when nothing was selected.
        const QItemSelectionRange &last = selection.last();
        const int row = last.bottom();
        const int column = last.right();
        // With the bottom row or right column of the range hidden there is no visible corner, and
        // the handle is left out.
        if (!isRowHidden(row) && !isColumnHidden(column)) {
            // The corner lies in the middle of the grid line after the cell: position 100 and size
            // 80 with a line of 1 give 180.
            const int right = horizontalHeaderView->sectionViewportPosition(column)
                              + horizontalHeaderView->sectionSize(column) + (lineWidth - 1) / 2;
            const int bottom = verticalHeaderView->sectionViewportPosition(row)
                               + verticalHeaderView->sectionSize(row) + (lineWidth - 1) / 2;
            const int left = horizontalHeaderView->sectionViewportPosition(last.left()) - lineWidth;
            const int top = verticalHeaderView->sectionViewportPosition(last.top()) - lineWidth;
            // drawFillHandle draws its two lines with the painter's current pen, so colour and
            // width have to be set before the call.
            painter.setPen(QPen(colour, width));
            q->drawFillHandle(&painter, QRect(QPoint(left, top), QPoint(right, bottom)));
        }
    }
    painter.restore();
}
