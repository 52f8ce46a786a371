// Section sizes of the table view: columns that share the free width, columns
// and rows that fit their content, and the repaint after section resizes.

#include "TBXTableView_p.h"

#include "TabrixMultiHeaderView.h"
#include "TabrixTreeDrawInfo.h"

#include <QScrollBar>
#include <QTimerEvent>

namespace {

// Stored on the row 0 cell of a column. fitColumnWidths scales from it and writes it back;
// fitSuitColumnWidths takes it as a lower bound.
const int kDesignWidthRole = Qt::UserRole + 4;
// Two margins packed into one int and unpacked in cellContentHeight: bits 0 to 7 are vertical,
// bits 16 to 23 horizontal. 0x00030002 means 3 pixels at either side and 2 above and below.
const int kMarginsRole = Qt::UserRole + 6;
const int kMinimumHeightRole = Qt::UserRole + 11;

} // namespace

void TabrixTableView::columnResized(int column, int oldWidth, int newWidth, bool isManual)
{
    auto d = d_func();
    if (isManual) {
        afterColumnResized(column, newWidth);
        resetCommentPosition(false);
    }
    // fitColumnWidths holds this flag while it resizes sections. Stopping here keeps its own
    // resizes from starting another fit and from overwriting lastResizedColumn.
    if (d->paperResizing)
        return;
    // Holds a width, not a column number; fitColumnWidths uses it as the size of the column passed
    // to it.
    d->lastResizedColumn = newWidth;
    // A content-sized column cannot be dragged narrower than its content: with content 75, a drag
    // from 120 to 40 is put back to 75. The correction is passed as not manual, so it cannot enter
    // this branch again.
    if (d->suitColWidthCols && d->suitColWidthCols->contains(column) && newWidth < oldWidth && isManual) {
        const int content = sizeHintForColumn(column);
        if (newWidth < content) {
            d->horizontalHeaderView->resizeSection(column, content, true, false);
            return;
        }
    }
    if (d->fitColWidthCols && !d->fitColWidthCols->isEmpty()) {
        fitColumnWidths(column);
        // The fit resized these columns while paperResizing was set, so nothing was queued for
        // them at that time.
        for (int fit : qAsConst(*d->fitColWidthCols))
            if (fit != column)
                d->columnsToUpdate.append(fit);
    }
    // A new width can wrap text differently, so the rows on screen are measured again.
    if (d->suitRowHeightCols && !d->suitRowHeightCols->isEmpty())
        fitRowHeights(d->suitRowHeightCols.get());
    d->columnsToUpdate.append(column);
    // A zero timer fires once the event loop has handled what is waiting, so a burst of resizes
    // shares one timer and one repaint in timerEvent.
    if (d->columnResizeTimerId == 0)
        d->columnResizeTimerId = startTimer(0);
    moveAnchoredWidget();
}

void TabrixTableView::rowResized(int row, int, int newHeight, bool isManual)
{
    auto d = d_func();
    if (isManual) {
        afterRowResized(row, newHeight);
        resetCommentPosition(false);
    }
    d->rowsToUpdate.append(row);
    if (d->rowResizeTimerId == 0)
        d->rowResizeTimerId = startTimer(0);
    moveAnchoredWidget();
}

void TabrixTableView::timerEvent(QTimerEvent *event)
{
    auto d = d_func();
    // A deferred resize of columns (horizontal) or rows: repaint from the first
    // resized section on, or everything where spans may cross it.
    auto finishResize = [&](bool horizontal) {
        int &timerId = horizontal ? d->columnResizeTimerId : d->rowResizeTimerId;
        QList<int> &sections = horizontal ? d->columnsToUpdate : d->rowsToUpdate;
        updateGeometries();
        // A started timer repeats until it is killed. The id 0 tells columnResized and rowResized
        // that they may start a new one.
        killTimer(timerId);
        timerId = 0;
        if (d->hasSpans()) {
            viewport()->update();
        } else {
            // Starts at the far edge and takes the smallest section start: sections at 300 and 120
            // repaint from 120 on. A section that begins before the viewport gives a negative
            // start, which is raised to 0.
            int first = horizontal ? viewport()->width() : viewport()->height();
            for (int section : qAsConst(sections))
                first = qMin(first, horizontal ? columnViewportPosition(section) : rowViewportPosition(section));
            first = qMax(0, first);
            viewport()->update(QRect(horizontal ? QPoint(first, 0) : QPoint(0, first), viewport()->rect().bottomRight()));
        }
        sections.clear();
        QModelIndexList rows;
        visibleDataIndexes(rows);
        visibleRowsChanged(rows);
    };
    if (event->timerId() == d->columnResizeTimerId)
        finishResize(true);
    if (event->timerId() == d->rowResizeTimerId)
        finishResize(false);
    TabrixAbstractItemView::timerEvent(event);
}

void TabrixTableView::refreshLayout()
{
    auto d = d_func();
    // Nothing is measured while the view is hidden; showEvent calls this again.
    if (!isVisible())
        return;
    for (TabrixHeaderView *header : {d->horizontalHeaderView, d->verticalHeaderView})
        if (auto multi = qobject_cast<TabrixMultiHeaderView *>(header))
            multi->refreshLevels();
    fitRowHeights(d->suitRowHeightCols.get());
    fitSuitColumnWidths(d->suitColWidthCols.get());
    // With -1 no column counts as just resized, so the sharing columns are scaled from their
    // stored widths alone.
    fitColumnWidths(-1);
    QModelIndexList rows;
    visibleDataIndexes(rows);
    visibleRowsChanged(rows);
    refreshMergedCells();
    moveAnchoredWidget();
}

void TabrixTableView::fitSuitColumnWidths(const GIntList *columns)
{
    auto d = d_func();
    if (!columns || d->isEmptyModel())
        return;
    const int first = d->horizontalHeaderView->visualIndexAt(0);
    const int last = rightVisibleColumn();
    if (first < 0 || last < 0 || bottomVisibleRow() < 0)
        return;
    bool changed = false;
    for (int column : *columns) {
        // The list holds logical columns, while the range on screen is in visual positions.
        const int visual = d->visualColumn(column);
        if (visual < first || visual > last)
            continue;
        // A missing value reads as 0 and leaves the content width in charge. With content 64 and a
        // stored 80 the column becomes 80.
        const int stored = dataIndex(d->model->index(0, column, d->root)).data(kDesignWidthRole).toInt();
        const int width = qMax(sizeHintForColumn(column), stored);
        if (width != columnWidth(column)) {
            d->horizontalHeaderView->resizeSection(column, width, true, false);
            changed = true;
        }
    }
    if (changed)
        resetCommentPosition(false);
}

// Fits the rows on screen to the tallest of the given columns and returns whether a height
// changed, which relayoutAfterCommit uses to choose between a full layout and a smaller update.
bool TabrixTableView::fitRowHeights(const GIntList *columns)
{
    auto d = d_func();
    if (!columns || d->isEmptyModel())
        return false;
    const int top = d->verticalHeaderView->visualIndexAt(0);
    const int bottom = bottomVisibleRow();
    const int first = d->horizontalHeaderView->visualIndexAt(0);
    const int last = rightVisibleColumn();
    if (top < 0 || bottom < 0)
        return false;
    bool changed = false;
    for (int visual = top; visual <= bottom; ++visual) {
        const int row = d->logicalRow(visual);
        if (isRowHidden(row))
            continue;
        // The stored minimum is the starting height, so a row shrinks back to it when its content
        // gets smaller.
        int height = dataIndex(d->model->index(row, 0, d->root)).data(kMinimumHeightRole).toInt();
        for (int column : *columns) {
            // Columns scrolled out of view do not count towards the height.
            const int vc = d->visualColumn(column);
            if (vc >= first && vc <= last)
                height = qMax(height, cellContentHeight(row, column));
        }
        if (height != rowHeight(row)) {
            d->verticalHeaderView->resizeSection(row, height, true, false);
            changed = true;
        }
    }
    if (changed)
        resetCommentPosition(false);
    return changed;
}

// A commit changes values: the rows move only where their count or a height
// changed; else a fitted column that grew and merges that changed repaint alone.
void TabrixTableView::relayoutAfterCommit(int rowsBefore)
{
    auto d = d_func();
    if (!isVisible())
        return;
    // The order matters: with a different row count the heights are not fitted here, since
    // refreshLayout does it; with the same count fitRowHeights has already resized the rows when
    // it returns true.
    if (d->model->rowCount(d->root) != rowsBefore || fitRowHeights(d->suitRowHeightCols.get())) {
        refreshLayout();
        return;
    }
    fitSuitColumnWidths(d->suitColWidthCols.get());
    // Only the rows the commit reported changed are read again, where no other
    // row's value can move a merge value.
    if (d->remergeVisibleCells(mergeValuesFollowTheirRow()))
        viewport()->update();
}

int TabrixTableView::cellContentHeight(int row, int column) const
{
    auto d = d_func();
    const QModelIndex index = d->model->index(row, column, d->root);
    const int margins = index.data(kMarginsRole).toInt();
    const int vertical = margins & 0xff;
    const int horizontal = (margins >> 16) & 0xff;
    // Takes off both side margins and one more pixel: a 100 pixel column with margin 3 leaves 93.
    int width = columnWidth(column) - (2 * horizontal + 1);
    if (TabrixTableSpan *span = d->spans.spanAt(row, column)) {
        // The top left cell of a span wraps its text over the width of the whole span; a covered
        // cell keeps the width of its own column.
        if (span->top == row && span->left == column)
            for (int c = column + 1; c <= span->right; ++c)
                width += columnWidth(c);
    }
    const int indent = d->treeIndentation(index);
    width -= indent;
    if (indent > 0)
        width += style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) - 1;
    const QVariant value = index.data(Qt::DisplayRole);
    // Room beside the text: 13 pixels for a Bool value and a further 22 when the cell has a
    // decoration.
    if (value.type() == QVariant::Bool)
        width -= 13;
    if (index.data(Qt::DecorationRole).isValid())
        width -= 22;
    return textHeight(index, width, value) + 2 * vertical;
}

void TabrixTableView::fitColumnWidths(int changedColumn)
{
    auto d = d_func();
    if (!d->fitColWidthCols || d->fitColWidthCols->isEmpty())
        return;
    TabrixHeaderView *header = d->horizontalHeaderView;
    // Must be cleared on every way out, or columnResized would go on ignoring resizes.
    d->paperResizing = true;
    const int count = header->count();
    if (count == 0) {
        d->paperResizing = false;
        return;
    }
    QVector<int> design(count);
    for (int i = 0; i < count; ++i) {
        // A column without a stored width starts from its present size, which is then stored at
        // the end.
        const QVariant stored = dataIndex(d->model->index(0, i, d->root)).data(kDesignWidthRole);
        design[i] = stored.isValid() ? stored.toInt() : header->sectionSize(i);
    }
    const int lineWidth = d->showGrid ? d->gridLineWidth : 0;
    int total = 0;
    for (int i = 0; i < count; ++i)
        total += (i == changedColumn ? d->lastResizedColumn : design[i]) + lineWidth;

    const GIntList &fits = *d->fitColWidthCols;
    QVector<int> share(fits.size());
    int changedAt = -1;
    int fitSum = 0;
    for (int k = 0; k < fits.size(); ++k) {
        const int column = fits[k];
        if (column < 0 || column >= count)
            continue;
        // The column just resized keeps its new width and stays out of fitSum, so the other
        // sharing columns take up the difference.
        if (column == changedColumn) {
            share[k] = d->lastResizedColumn;
            changedAt = k;
        } else {
            share[k] = design[column];
            fitSum += share[k] + lineWidth;
        }
    }
    const int available = viewport()->width();
    int firstOther = -1;
    for (int k = 0; k < fits.size(); ++k)
        if (k != changedAt && fits[k] >= 0 && fits[k] < count) {
            firstOther = k;
            break;
        }
    int newChangedDesign = changedColumn >= 0 ? d->lastResizedColumn : 0;
    // Free width is shared in proportion. Without grid lines, 500 available, one plain column of
    // 100 and sharing columns of 100 and 200 give a factor of 400 / 300, so the shares become 133
    // and 266. If the columns already fill the viewport, the stored widths are used unscaled.
    if (total < available) {
        const int free = available - total;
        const double factor = fitSum ? double(free + fitSum) / fitSum : 0.0;
        int spent = 0;
        int lastOther = -1;
        for (int k = 0; k < fits.size(); ++k) {
            if (k == changedAt || fits[k] < 0 || fits[k] >= count)
                continue;
            share[k] = int(share[k] * factor);
            spent += share[k] + lineWidth;
            lastOther = k;
        }
        // Turns the dragged width back into the unscaled measure: if another column of design 100
        // is shown at 133, a drag to 266 is stored as 200. This must come before the rounding rest
        // is added to a share.
        if (changedAt >= 0 && firstOther >= 0 && share[firstOther] != 0)
            newChangedDesign = design[fits[firstOther]] * share[changedAt] / share[firstOther];
        // The last sharing column takes the pixels lost to rounding: in the example above 1,
        // making it 267 and the sum exactly 500.
        if (lastOther >= 0)
            share[lastOther] += free + fitSum - spent;
    }
    if (changedColumn >= 0 && changedColumn < count)
        design[changedColumn] = newChangedDesign;

    QVector<int> shown(count);
    for (int i = 0; i < count; ++i)
        shown[i] = i == changedColumn ? d->lastResizedColumn : design[i];
    for (int k = 0; k < fits.size(); ++k)
        if (fits[k] >= 0 && fits[k] < count && k != changedAt)
            shown[fits[k]] = share[k];
    // One pass handles the sections that must grow, the other those that must shrink; a section
    // already at its target is left alone in both.
    auto apply = [&](bool widen) {
        for (int i = 0; i < count; ++i) {
            const int size = header->sectionSize(i);
            if (header->isSectionHidden(i) || (widen ? size >= shown[i] : size <= shown[i]))
                continue;
            header->resizeSection(i, shown[i], true, false);
        }
    };
    // Without a vertical scroll bar the shrinking pass goes first, so the total width does not
    // rise above the larger of its old and new values on the way. With the bar shown, growing goes
    // first.
    const bool scrollBar = verticalScrollBar()->isVisible();
    apply(scrollBar);
    apply(!scrollBar);
    for (int i = 0; i < count; ++i) {
        const QModelIndex stored = dataIndex(d->model->index(0, i, d->root));
        // Stores the unscaled width rather than the shown one; otherwise scaling would build up
        // from one call to the next. The write goes to the model that owns the index.
        if (stored.isValid())
            const_cast<QAbstractItemModel *>(stored.model())->setData(stored, design[i], kDesignWidthRole);
    }
    d->paperResizing = false;
    resetCommentPosition(false);
}
