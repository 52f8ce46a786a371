// The outline of tree rows in the outline column, drawn from the six row operations.

#include "LVTBaseTableView_p.h"

#include "LVTBaseGridDataSource.h"
#include "LVTDataSourceModel.h"

#include <QPainter>

namespace {

// Pixels per level. The literal offsets in drawOutlineCell, such as x0 - 10 for the parent's line,
// rely on this value and must change with it.
const int kIndent = 10;

} // namespace

// With these base answers hasParent is false too, so drawCell paints the row plainly.
bool LVTBaseTableViewPrivate::hasChildren(int) const { return false; }
bool LVTBaseTableViewPrivate::isExpanded(int) const { return false; }
int LVTBaseTableViewPrivate::level(int) const { return -1; }
bool LVTBaseTableViewPrivate::isTitleRow(int) const { return false; }

bool LVTBaseTableViewPrivate::hasParent(int row) const
{
    return level(row) > 0;
}

int LVTBaseTableViewPrivate::parentRow(int row) const
{
    const int own = level(row);
    if (own <= 0)
        return -1;
    // Nearest row above that is exactly one level up: with levels 1, 2, 2 in rows 4 to 6, row 6
    // passes row 5 and finds row 4. A title row ends the search and is not returned.
    for (int up = row - 1; up >= 0 && !isTitleRow(up); --up)
        if (level(up) == own - 1)
            return up;
    return -1;
}

// Rows of this row's merge in the column are passed over; a cell in no merge
// (group 0) shares a group with no other.
bool LVTBaseTableViewPrivate::hasNextSibling(int row, int column) const
{
    const int own = level(row);
    if (!dataSource || !treeMode || own <= 0 || column < 0 || column >= dataSource->columnCount())
        return false;
    const int merge = dataSource->mergeValue(row, column);
    const int rows = dataSource->rowCount();
    for (int next = row + 1; next < rows; ++next) {
        if (merge != 0 && dataSource->mergeValue(next, column) == merge)
            continue;
        const int l = level(next);
        // A shallower row closes the parent's group, even when its height is zero. Deeper rows are
        // passed over, so levels 2, 3, 2 give a sibling and 2, 1, 2 do not.
        if (l < own)
            return false;
        // A sibling of zero height does not count, so no line leads down to a row that isn't seen.
        if (l == own && dataSource->rowHeight(next) != 0)
            return true;
    }
    return false;
}

void LVTBaseTableViewPrivate::drawCell(QPainter* painter, const QStyleOptionViewItem& option,
                                       const QModelIndex& index)
{
    auto* q = static_cast<LVTBaseTableView*>(q_func());
    const int row = index.row();
    const bool outlined = treeMode && q->showTreeLines() && index.column() == outlineColumn
                          && (hasParent(row) || hasChildren(row));
    if (!outlined) {
        // The library's own tree column knows nothing of grid levels: paint the cell plainly.
        const bool tree = treeMode;
        treeMode = false;
        TabrixTableViewPrivate::drawCell(painter, option, index);
        // The flag is member state that the next drawCell and hasNextSibling read, so it must be
        // put back before returning.
        treeMode = tree;
        return;
    }
    drawOutlineCell(painter, option, index);
    if (!index.data(LVTDataSourceModel::CommentRole).toString().isEmpty())
        q->drawCommentMark(option.rect, painter);
}

void LVTBaseTableViewPrivate::drawOutlineCell(QPainter* painter, const QStyleOptionViewItem& option,
                                              const QModelIndex& index)
{
    auto* q = static_cast<LVTBaseTableView*>(q_func());
    const int row = index.row();
    const int depth = qMax(0, level(row));
    const QRect cell = option.rect;
    QAbstractItemDelegate* delegate = q->itemDelegate(index);
    auto paintContent = [&](int left) {
        QStyleOptionViewItem content = option;
        // The clamp keeps the content at least one pixel wide when the indent exceeds the column.
        content.rect.setLeft(qMin(left, cell.right()));
        delegate->paint(painter, content, index);
    };
    const int style = treeDrawStyle;
    const bool children = hasChildren(row);
    // These two styles draw no lines. In style 4 at depth 1 the mark spans pixels 12 to 21 of the
    // cell and the content starts at 22.
    if (style == 0 || style == 4) {
        paintContent(cell.left() + (style == 4 ? depth * kIndent + 12 : 0));
        if (style == 4 && children)
            q->drawExpandMark(painter,
                              QRect(QPoint(cell.left() + depth * kIndent + 2, cell.top()),
                                    QPoint(cell.left() + depth * kIndent + 11, cell.bottom())),
                              isExpanded(row), option);
        return;
    }
    // Centre of the row's expand mark; the parent's centre lies one indent to the left, at x0 -
    // 10.
    const int x0 = cell.left() + depth * kIndent + 8;
    const int ym = cell.center().y();
    const QColor colour(q->style()->styleHint(QStyle::SH_Table_GridLineColor, &option, q));
    const QPen pen(colour, 0, gridStyle);
    painter->save();
    // The parent's line starts above the cell and the mark may be taller than the row, so both are
    // cut to the cell within the clip already set.
    painter->setClipRect(cell, Qt::IntersectClip);
    painter->setPen(pen);
    if (style == 2 && hasParent(row)) {
        painter->drawLine(x0 - 10, cell.top() - 2, x0 - 10, ym);
        painter->drawLine(x0 - 10, ym, x0 - 6, ym);
        // Without a later sibling the line stops at mid-height and forms a corner.
        if (hasNextSibling(row, index.column()))
            painter->drawLine(x0 - 10, ym, x0 - 10, cell.bottom());
    }
    if (children) {
        const bool open = isExpanded(row);
        q->drawExpandMark(painter, QRect(QPoint(x0 - 6, ym - 6), QPoint(x0 + 6, ym + 6)), open, option);
        painter->setPen(pen);
        if (style == 2 && open)
            painter->drawLine(x0, ym + 7, x0, cell.bottom());
    } else if (style == 2) {
        // A leaf has no mark, so the branch runs on through its place up to the content.
        painter->drawLine(x0 - 6, ym, x0 + 7, ym);
    }
    if (style == 2) {
        // Carries the lines of outer groups through this row: an ancestor at level 2 with a later
        // sibling gets one at pixel 18, where its own branch starts. Level 0 ancestors get none,
        // since hasNextSibling is false for them.
        for (int up = parentRow(row); up >= 0; up = parentRow(up)) {
            if (hasNextSibling(up, index.column())) {
                const int x = cell.left() + level(up) * kIndent - 2;
                painter->drawLine(x, cell.top(), x, cell.bottom());
            }
        }
    }
    // Restored first, so that the delegate paints without the outline's pen and clip.
    painter->restore();
    paintContent(x0 + 8);
}
