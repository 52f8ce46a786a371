// Merged cells of the table view: explicit spans, spans of equal merge values
// in the visible part, and their repair when rows or columns come and go.

#include "TBXTableView_p.h"

#include "TabrixTreeModel.h"

#include <QBitArray>

#include <algorithm>

namespace {

void spanWarning(const char *message)
{
    // The text goes in as an argument to "%s", so a percent sign in a message is printed and not
    // read as a format.
    QMessageLogger("Qt/Widgets/TBXTableView", 0, nullptr).warning("%s", message);
}

} // namespace

// Decides by what already sits at the cell: a span starting there is resized or, at 1x1, removed;
// a span that merely covers the cell refuses the call; a free cell gets a new span. It doesn't
// repaint, so mergeVisibleCells() can call it many times in one pass, while the public setSpan()
// adds the repaint.
void TabrixTableViewPrivate::setSpan(int row, int column, int rowSpan, int columnSpan)
{
    if (row < 0 || column < 0 || rowSpan <= 0 || columnSpan <= 0) {
        QMessageLogger("Qt/Widgets/TBXTableView", 0, nullptr)
            .warning("TabrixTableView::setSpan: invalid span given: (%d,%d,%d,%d)", row, column, rowSpan, columnSpan);
        return;
    }
    if (TabrixTableSpan *span = spans.spanAt(row, column)) {
        // Only the top left cell may change a span. With a span at (2,1) sized 2x2, a call for
        // (3,1) finds that span, sees top 2 instead of 3 and is refused.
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

// Returns a copy, and a 1x1 span for a cell that is in none, so callers read height() and width()
// without a null check.
TabrixTableSpan TabrixTableViewPrivate::spanAt(int row, int column) const
{
    if (TabrixTableSpan *span = spans.spanAt(row, column))
        return *span;
    return TabrixTableSpan(row, column, 1, 1);
}

// Gives the span's area in viewport coordinates without the border at its right and bottom edges.
// With x = 200, w = 100 and a right border of 1, the right edge is 298 and the width 99, because a
// QRect built from two points includes both of them.
QRect TabrixTableViewPrivate::visualSpanRect(const TabrixTableSpan &span) const
{
    const TabrixTableView *q = q_func();
    int y = q->rowViewportPosition(span.top);
    int h = rowSpanHeight(span.top, span.height());
    int x = q->columnViewportPosition(span.left);
    int w = columnSpanWidth(span.left, span.width());
    // With the header hidden, the first column gives up a grid line's width at its left. Both x
    // and w change, so the right edge stays where it was.
    if (span.left == 0 && verticalHeaderView->isHidden()) {
        x += gridLineWidth;
        w -= gridLineWidth;
    }
    if (span.top == 0 && horizontalHeaderView->isHidden()) {
        y += gridLineWidth;
        h -= gridLineWidth;
    }
    // The border comes from the last cell of the span, since that cell lies at the right and
    // bottom edges being trimmed.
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
    // A negative argument is passed on just for the warning; the return keeps it from reaching the
    // lookup and repaint below.
    if (row < 0 || column < 0 || rowSpanCount < 0 || columnSpanCount < 0) {
        d->setSpan(row, column, rowSpanCount, columnSpanCount);
        return;
    }
    d->setSpan(row, column, rowSpanCount, columnSpanCount);
    // Reads the span back instead of using the arguments, so the repaint follows what is stored:
    // after a refused overlap, that is the span already covering the cell.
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

// Copies the spans into plain rectangles sorted by top, then left. Two results can then be
// compared with ==, whatever order the collection lists them in, and the copy stays usable after
// the spans are cleared.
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

// Rebuilds the spans from the merge values and returns true if the set of blocks differs from the
// one before. Spans set by hand are dropped too. With an empty model it returns false early and
// leaves the existing spans alone.
bool TabrixTableViewPrivate::remergeVisibleCells(bool reuseValues)
{
    if (isEmptyModel() || model->rowCount(root) == 0)
        return false;
    if (!reuseValues)
        forgetMergeValues();
    // Must be taken before clear(), or there would be nothing to compare the new blocks with.
    const QVector<QRect> before = spanBlocks(spans);
    spans.clear();
    mergeVisibleCells();
    return spanBlocks(spans) != before;
}

// Scans the visible window row by row, left to right. The first unclaimed cell with a nonzero
// value becomes the top left of a block, which grows down and to the right. Expects the spans to
// be cleared beforehand, as remergeVisibleCells() does.
void TabrixTableViewPrivate::mergeVisibleCells()
{
    TabrixTableView *q = q_func();

    TabrixHeaderView *horizontal = horizontalHeaderView;
    TabrixHeaderView *vertical = verticalHeaderView;
    int firstColumn = horizontal->visualIndexAt(0);
    int lastColumn = q->rightVisibleColumn();
    int firstRow = vertical->visualIndexAt(0);
    int lastRow = q->bottomVisibleRow();
    // The window is widened by one section on each side where one exists: visible rows 10 to 20
    // become 9 to 21. A negative index is left as it is, so the check below still catches it.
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
    // Kept values are cells of the window that read them: another window, or
    // the same one over other sections, reads afresh.
    QVector<int> logicalRows(rows);
    for (int i = 0; i < rows; ++i)
        logicalRows[i] = logicalRow(firstRow + i);
    QVector<int> logicalColumns(columns);
    for (int j = 0; j < columns; ++j)
        logicalColumns[j] = logicalColumn(firstColumn + j);
    MergeValues &kept = mergeValues;
    if (kept.rows != logicalRows || kept.columns != logicalColumns || kept.root != root) {
        kept.rows = logicalRows;
        kept.columns = logicalColumns;
        kept.root = root;
        // The zeros are placeholders; a value counts only once its bit in known is set. Zero can't
        // serve as the "not read" sign because it is also a real merge value.
        kept.values.fill(0, rows * columns);
        kept.known = QBitArray(rows * columns);
    }

    QBitArray visited(rows * columns);
    // Cells are stored row after row, counted from the window's corner. With firstRow 9,
    // firstColumn 2 and 5 columns, cell (11,4) has index 2 * 5 + 2 = 12.
    auto mark = [&](int vr, int vc) { visited.setBit((vr - firstRow) * columns + (vc - firstColumn)); };
    auto isVisited = [&](int vr, int vc) { return visited.testBit((vr - firstRow) * columns + (vc - firstColumn)); };
    auto mergeValue = [&](int vr, int vc) {
        const int k = (vr - firstRow) * columns + (vc - firstColumn);
        if (!kept.known.testBit(k)) {
            const QModelIndex index = model->index(logicalRows[vr - firstRow], logicalColumns[vc - firstColumn], root);
            // A missing or non-numeric value becomes 0 through toInt(), which means the cell isn't
            // merged.
            kept.values[k] = q->dataIndex(index).data(TabrixTableView::MergeRole).toInt();
            kept.known.setBit(k);
        }
        return kept.values.at(k);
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
            // Height is measured down column j. A hidden row ends the block, and mergeValue()
            // comes last so the model is asked only when the cheaper tests pass.
            while (m <= lastRow && !isVisited(m, j) && !isRowHidden(logicalRow(m)) && mergeValue(m, j) == v)
                ++m;
            int o = j + 1;
            while (o <= lastColumn && !isVisited(i, o) && mergeValue(i, o) == v)
                ++o;
            // Cuts the height at the first row with a claimed cell. Lowering m also ends the outer
            // loop, whose condition reads it again. A single column needs no check, as it was
            // tested while growing down.
            for (int r = i; r < m && o - j > 1; ++r)
                for (int c = j; c < o; ++c)
                    if (isVisited(r, c)) {
                        m = r;
                        break;
                    }
            if (m - i > 1 || o - j > 1) {
                // Claims the whole block, so later rows step over it. For rows 7 7 0 and 7 7 3,
                // the first cell yields a 2x2 span; in the second row both sevens are skipped and
                // the 3 stays single.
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
// Kept merge values

// Kept values assume a merge value changes only with a report of its row, which
// a view vouches for through mergeValuesFollowTheirRow(); of any other view (its
// merge values may read other rows, a master's field, a setting or a handler)
// nothing is kept.
// Rows or columns that come, go or move, a reset or a new layout leave no kept
// value standing.
void TabrixTableViewPrivate::watchMergeValues(QAbstractItemModel *shown)
{
    // The old connections go first, so a former model can no longer clear values and watching the
    // same model twice doesn't double the calls.
    for (const QMetaObject::Connection &connection : qAsConst(mergeValueWatch))
        QObject::disconnect(connection);
    mergeValueWatch.clear();
    // Runs before the null check, so detaching from a model also drops what was read from it.
    forgetMergeValues();
    if (!shown)
        return;
    using M = QAbstractItemModel;
    TabrixTableView *q = q_func();
    auto forget = [this] { forgetMergeValues(); };
    mergeValueWatch = {
        QObject::connect(shown, &M::dataChanged, q,
                         [this](const QModelIndex &topLeft, const QModelIndex &bottomRight, const QVector<int> &roles) {
                             forgetChangedMergeValues(topLeft, bottomRight, roles);
                         }),
        QObject::connect(shown, &M::modelReset, q, forget),
        QObject::connect(shown, &M::layoutChanged, q, forget),
        QObject::connect(shown, &M::rowsInserted, q, forget),
        QObject::connect(shown, &M::rowsRemoved, q, forget),
        QObject::connect(shown, &M::rowsMoved, q, forget),
        QObject::connect(shown, &M::columnsInserted, q, forget),
        QObject::connect(shown, &M::columnsRemoved, q, forget),
        QObject::connect(shown, &M::columnsMoved, q, forget),
    };
}

void TabrixTableViewPrivate::forgetChangedMergeValues(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                                                      const QVector<int> &roles)
{
    MergeValues &kept = mergeValues;
    if (kept.rows.isEmpty())
        return;
    // An expanded state is the tree layout's: the rows may stand elsewhere after it.
    if (!topLeft.isValid() || !bottomRight.isValid() || roles.contains(TabrixTableView::ExpandedRole)
        || topLeft.parent() != root || bottomRight.parent() != root) {
        forgetMergeValues();
        return;
    }
    // A merge expression may read any field of its row: the whole row is read again.
    const int columns = kept.columns.size();
    // The kept rows are model rows in display order, which may not be ascending, so each is
    // tested. With 4 columns, a hit at i = 2 clears bits 8 to 11; the end of the range is
    // exclusive. The next merge pass reads those cells again.
    for (int i = 0; i < kept.rows.size(); ++i)
        if (kept.rows.at(i) >= topLeft.row() && kept.rows.at(i) <= bottomRight.row())
            kept.known.fill(false, i * columns, (i + 1) * columns);
}

// ---------------------------------------------------------------------------
// Repair after model changes

void TabrixTableView::_q_updateSpanInsertedRows(const QModelIndex &parent, int start, int end)
{
    auto d = d_func();
    // Row numbers under another parent don't refer to the rows shown here, so they must not shift
    // the spans.
    if (parent != d->root || !d->hasSpans())
        return;
    // The spans are adjusted first, so the anchored widget and the comment are placed against the
    // new layout.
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
    // As with rows, column numbers count only for the shown root, and without spans there is
    // nothing to repair.
    if (parent != d->root || !d->hasSpans())
        return;
    d->spans.columnsRemoved(start, end);
    moveAnchoredWidget();
}
