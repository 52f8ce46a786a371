// Merged cells of the table view: explicit spans, spans of equal merge values
// in the visible part, and their repair when rows or columns come and go.

#include "TBXTableView_p.h"

#include "TabrixTreeModel.h"

#include <QBitArray>

#include <algorithm>

namespace {

void spanWarning(const char *message)
{
    QMessageLogger("Qt/Widgets/TBXTableView", 0, nullptr).warning("%s", message);
}

} // namespace

void TabrixTableViewPrivate::setSpan(int row, int column, int rowSpan, int columnSpan)
{
    if (row < 0 || column < 0 || rowSpan <= 0 || columnSpan <= 0) {
        QMessageLogger("Qt/Widgets/TBXTableView", 0, nullptr)
            .warning("TabrixTableView::setSpan: invalid span given: (%d,%d,%d,%d)", row, column, rowSpan, columnSpan);
        return;
    }
    if (TabrixTableSpan *span = spans.spanAt(row, column)) {
        if (span->top != row || span->left != column) {
            spanWarning("TabrixTableView::setSpan: span cannot overlap");
            return;
        }
        if (rowSpan == 1 && columnSpan == 1)
            spans.remove(span);
        else
            spans.resize(span, rowSpan, columnSpan);
        return;
    }
    if (rowSpan == 1 && columnSpan == 1) {
        spanWarning("TabrixTableView::setSpan: single cell span won't be added");
        return;
    }
    spans.add(new TabrixTableSpan(row, column, rowSpan, columnSpan));
}

TabrixTableSpan TabrixTableViewPrivate::spanAt(int row, int column) const
{
    if (TabrixTableSpan *span = spans.spanAt(row, column))
        return *span;
    return TabrixTableSpan(row, column, 1, 1);
}

QRect TabrixTableViewPrivate::visualSpanRect(const TabrixTableSpan &span) const
{
    const TabrixTableView *q = q_func();
    int y = q->rowViewportPosition(span.top);
    int h = rowSpanHeight(span.top, span.height());
    int x = q->columnViewportPosition(span.left);
    int w = columnSpanWidth(span.left, span.width());
    if (span.left == 0 && verticalHeaderView->isHidden()) {
        x += gridLineWidth;
        w -= gridLineWidth;
    }
    if (span.top == 0 && horizontalHeaderView->isHidden()) {
        y += gridLineWidth;
        h -= gridLineWidth;
    }
    const QVariant border = model->index(rowSpanEndLogical(span.top, span.height()),
                                         columnSpanEndLogical(span.left, span.width()), root)
                                .data(TabrixTableView::BorderRole);
    const int b = borderWidth(border, false, true);
    const int r = borderWidth(border, true, true);
    return QRect(QPoint(x, y), QPoint(x + w - r - 1, y + h - b - 1));
}

void TabrixTableViewPrivate::updateSpan(const TabrixTableSpan &span)
{
    q_func()->viewport()->update(visualSpanRect(span));
}

void TabrixTableView::setSpan(int row, int column, int rowSpanCount, int columnSpanCount)
{
    auto d = d_func();
    if (row < 0 || column < 0 || rowSpanCount < 0 || columnSpanCount < 0) {
        d->setSpan(row, column, rowSpanCount, columnSpanCount);
        return;
    }
    d->setSpan(row, column, rowSpanCount, columnSpanCount);
    d->updateSpan(d->spanAt(row, column));
}

int TabrixTableView::rowSpan(int row, int column) const { return d_func()->spanAt(row, column).height(); }
int TabrixTableView::columnSpan(int row, int column) const { return d_func()->spanAt(row, column).width(); }

void TabrixTableView::clearSpans()
{
    d_func()->spans.clear();
    viewport()->update();
}

void TabrixTableView::refreshMergedCells()
{
    auto d = d_func();
    if (d->isEmptyModel() || d->model->rowCount(d->root) == 0)
        return;
    d->remergeVisibleCells();
    viewport()->update();
}

namespace {

QVector<QRect> spanBlocks(const TabrixSpanCollection &spans)
{
    QVector<QRect> blocks;
    for (const TabrixTableSpan *span : spans.all())
        blocks.append(QRect(span->left, span->top, span->width(), span->height()));
    std::sort(blocks.begin(), blocks.end(), [](const QRect &a, const QRect &b) {
        return a.top() != b.top() ? a.top() < b.top() : a.left() < b.left();
    });
    return blocks;
}

} // namespace

bool TabrixTableViewPrivate::remergeVisibleCells()
{
    if (isEmptyModel() || model->rowCount(root) == 0)
        return false;
    const QVector<QRect> before = spanBlocks(spans);
    spans.clear();
    mergeVisibleCells();
    return spanBlocks(spans) != before;
}

void TabrixTableViewPrivate::mergeVisibleCells()
{
    TabrixTableView *q = q_func();

    TabrixHeaderView *horizontal = horizontalHeaderView;
    TabrixHeaderView *vertical = verticalHeaderView;
    int firstColumn = horizontal->visualIndexAt(0);
    int lastColumn = q->rightVisibleColumn();
    int firstRow = vertical->visualIndexAt(0);
    int lastRow = q->bottomVisibleRow();
    if (firstColumn > 0)
        --firstColumn;
    if (lastColumn >= 0 && lastColumn < horizontal->count() - 1)
        ++lastColumn;
    if (firstRow > 0)
        --firstRow;
    if (lastRow >= 0 && lastRow < vertical->count() - 1)
        ++lastRow;
    if (firstColumn < 0 || lastColumn < 0 || firstRow < 0 || lastRow < 0)
        return;

    const int rows = lastRow - firstRow + 1;
    const int columns = lastColumn - firstColumn + 1;
    QBitArray visited(rows * columns);
    auto mark = [&](int vr, int vc) { visited.setBit((vr - firstRow) * columns + (vc - firstColumn)); };
    auto isVisited = [&](int vr, int vc) { return visited.testBit((vr - firstRow) * columns + (vc - firstColumn)); };
    auto mergeValue = [&](int vr, int vc) {
        const QModelIndex index = model->index(logicalRow(vr), logicalColumn(vc), root);
        return q->dataIndex(index).data(TabrixTableView::MergeRole).toInt();
    };

    for (int i = firstRow; i <= lastRow; ++i) {
        if (isRowHidden(logicalRow(i)))
            continue;
        int j = firstColumn;
        while (j <= lastColumn) {
            if (isVisited(i, j)) {
                ++j;
                continue;
            }
            const int v = mergeValue(i, j);
            if (v == 0) {
                mark(i, j);
                ++j;
                continue;
            }
            // Cells already in a block stop the growth, so no two spans overlap.
            int m = i + 1;
            while (m <= lastRow && !isVisited(m, j) && !isRowHidden(logicalRow(m)) && mergeValue(m, j) == v)
                ++m;
            int o = j + 1;
            while (o <= lastColumn && !isVisited(i, o) && mergeValue(i, o) == v)
                ++o;
            for (int r = i; r < m && o - j > 1; ++r)
                for (int c = j; c < o; ++c)
                    if (isVisited(r, c)) {
                        m = r;
                        break;
                    }
            if (m - i > 1 || o - j > 1) {
                for (int r = i; r < m; ++r)
                    for (int c = j; c < o; ++c)
                        mark(r, c);
                setSpan(logicalRow(i), logicalColumn(j), m - i, o - j);
                if (o > lastColumn && m > lastRow)
                    break;
                j = o;
            } else {
                mark(i, j);
                ++j;
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Repair after model changes

void TabrixTableView::_q_updateSpanInsertedRows(const QModelIndex &parent, int start, int end)
{
    auto d = d_func();
    if (parent != d->root || !d->hasSpans())
        return;
    d->spans.rowsInserted(start, end);
    moveAnchoredWidget();
    resetCommentPosition(false);
}

void TabrixTableView::_q_updateSpanInsertedColumns(const QModelIndex &parent, int start, int end)
{
    auto d = d_func();
    if (parent != d->root || !d->hasSpans())
        return;
    d->spans.columnsInserted(start, end);
    moveAnchoredWidget();
    resetCommentPosition(false);
}

void TabrixTableView::_q_updateSpanRemovedRows(const QModelIndex &parent, int start, int end)
{
    auto d = d_func();
    if (parent != d->root || !d->hasSpans())
        return;
    d->spans.rowsRemoved(start, end);
    moveAnchoredWidget();
    resetCommentPosition(false);
}

void TabrixTableView::_q_updateSpanRemovedColumns(const QModelIndex &parent, int start, int end)
{
    auto d = d_func();
    if (parent != d->root || !d->hasSpans())
        return;
    d->spans.columnsRemoved(start, end);
    moveAnchoredWidget();
}
