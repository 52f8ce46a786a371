// Tree mode and grouping of the table view: the proxies between the view and
// the application's model, expanding and collapsing rows, the tree events and
// the tree column's lines, buttons and marks.

#include "TBXTableView_p.h"

#include "TabrixGroupHeaderView.h"
#include "TabrixGroupModel.h"
#include "TabrixTreeDrawInfo.h"
#include "TabrixTreeModel.h"

#include <QPainter>

// ---------------------------------------------------------------------------
// Modes and proxies

void TabrixTableViewPrivate::closeOpenEditor()
{
    // Without an open editor there is nothing to close. RevertModelCache goes along as the hint
    // and no commit is asked for here, so a half-typed value is not meant to reach the model.
    if (!editingIndex.isValid())
        return;
    if (QWidget *editor = editorForIndex(editingIndex))
        q_func()->closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
}

void TabrixTableView::setTreeMode(bool on)
{
    // The editor goes first, before the mode and with it the indentation of the tree column change
    // beneath it. After this method treeMode and treeDrawInfo agree: on means a draw info exists,
    // off means the pointer is null. modelToShow() relies on that and uses treeDrawInfo without a
    // null check.
    auto d = d_func();
    d->closeOpenEditor();
    d->treeMode = on;
    d->horizontalHeaderView->setTreeMode(on);
    d->verticalHeaderView->setTreeMode(on);
    // Switching on a mode that is already on keeps the existing draw info and the model it was
    // given; only a missing one is built.
    if (on && !d->treeDrawInfo) {
        d->treeDrawInfo = new TabrixTreeDrawInfo(this);
        // The tree column is the visual column right behind the grouped ones, so with two grouped
        // columns it is visual column 2.
        d->treeDrawInfo->setTreeColumn(d->groupedColumnCount);
        d->treeDrawInfo->setHeader(d->verticalHeaderView);
        d->treeDrawInfo->setModel(d->isEmptyModel() ? nullptr : d->model);
    } else if (!on) {
        d->treeDrawInfo = nullptr;
    }
}

void TabrixTableView::setShowAsTree(bool on)
{
    // Group mode needs the tree proxy, so this switch is ignored while grouping is on, just as it
    // is when the mode would not change.
    auto d = d_func();
    if (on == d->treeMode || d->groupMode)
        return;
    // The mode is changed before a model is set again, because modelToShow() decides by treeMode
    // whether a source gets wrapped.
    setTreeMode(on);
    if (on) {
        if (!d->dataModel)
            setDataModel(d->model);
    } else {
        // dataModel holds the application's own model beneath the proxies. It is read out before
        // the field is cleared, then set again so that the view shows it without the tree.
        QAbstractItemModel *application = d->dataModel;
        d->dataModel = nullptr;
        if (application)
            setDataModel(application);
    }
    viewport()->update();
}

// Only stores the flag. The proxies are built the next time modelToShow() runs, so a model already
// shown stays ungrouped until then.
void TabrixTableView::setGroupMode(bool on) { d_func()->groupMode = on; }

QAbstractItemModel *TabrixTableViewPrivate::modelToShow(QAbstractItemModel *source)
{
    // Builds the chain source, group model, tree model and returns its outer end, recording in
    // dataModel what lies under the new proxies. A null source, or one that already has the proxy
    // its mode asks for, comes back as it is, so nothing is wrapped twice.
    TabrixTableView *q = q_func();
    if (!source)
        return source;
    if (groupMode && !qobject_cast<TabrixGroupModel *>(source)) {
        TabrixGroupModel *group = nullptr;
        TabrixTreeModel *tree = qobject_cast<TabrixTreeModel *>(source);
        if (!treeMode || !tree) {
            // No usable tree proxy yet, so both proxies are made. setTreeMode(true) has to run
            // before treeDrawInfo is touched, since the pointer may still be null; the model it
            // puts in there is then replaced by the group model.
            group = new TabrixGroupModel(source, q);
            dataModel = source;
            q->setTreeMode(true);
            treeDrawInfo->setModel(group);
            tree = new TabrixTreeModel(group, q);
            tree->setDrawInfo(treeDrawInfo);
        } else {
            // The source is a tree proxy already, so the group model is slipped in between it and
            // its source. The same tree object is returned, and dataModel becomes the model under
            // the tree, not the tree itself.
            group = new TabrixGroupModel(tree->sourceModel(), q);
            dataModel = tree->sourceModel();
            tree->setSourceModel(group);
            treeDrawInfo->setModel(group);
        }
        // Only a TabrixGroupHeaderView can change the grouping by hand. With another header the
        // group model still works but gets no groupChanged from it.
        if (auto header = qobject_cast<TabrixGroupHeaderView *>(horizontalHeaderView)) {
            QObject::connect(header, &TabrixGroupHeaderView::groupChanged, group, &TabrixGroupModel::groupChanged);
            QObject::connect(header, &TabrixGroupHeaderView::groupChanged, q, &TabrixTableView::groupChanged);
        }
        // A regrouping changes the nodes the draw info holds, so each rebuild of the group model
        // must lead to reBuildTree().
        QObject::connect(group, &TabrixGroupModel::modelRebuild, q, &TabrixTableView::reBuildTree);
        return tree;
    }
    if (treeMode && !qobject_cast<TabrixTreeModel *>(source)) {
        // The draw info has to describe the same model the tree proxy wraps, otherwise its nodes
        // would not match the rows shown.
        if (treeDrawInfo->model() != source)
            treeDrawInfo->setModel(source);
        dataModel = source;
        auto tree = new TabrixTreeModel(source, q);
        tree->setDrawInfo(treeDrawInfo);
        return tree;
    }
    return source;
}

void TabrixTableView::reBuildTree()
{
    auto d = d_func();
    if (d->treeDrawInfo)
        d->treeDrawInfo->rebuildTree(false);
    viewport()->update();
    d->horizontalHeaderView->viewport()->update();
    d->verticalHeaderView->viewport()->update();
}

// ---------------------------------------------------------------------------
// Expanding and collapsing

bool TabrixTableViewPrivate::expandRow(int row, bool notify)
{
    // Refuses rows out of range and rows that are already open, so a true result means the row
    // really changed and its notification was sent once. Row -1 from an invalid current index ends
    // here too.
    if (!treeMode || !treeDrawInfo || row < 0 || row >= treeDrawInfo->nodes.size()
        || treeDrawInfo->nodes[row].has(TabrixTreeNode::Expanded))
        return false;
    // The state is left at ExpandingState on return; expand() and toggleTreeButtonAt() put it back
    // to NoState themselves.
    state = TabrixAbstractItemView::ExpandingState;
    treeDrawInfo->expand(row);
    q_func()->doExpandedOrCollapsed(row, true, notify);
    q_func()->refreshLayout();
    return true;
}

bool TabrixTableViewPrivate::collapseRow(int row, bool notify)
{
    // Mirror of expandRow(): a row that is not open gives false and causes neither a notification
    // nor a layout refresh.
    if (!treeMode || !treeDrawInfo || row < 0 || row >= treeDrawInfo->nodes.size()
        || !treeDrawInfo->nodes[row].has(TabrixTreeNode::Expanded))
        return false;
    state = TabrixAbstractItemView::CollapsingState;
    treeDrawInfo->collapse(row);
    q_func()->doExpandedOrCollapsed(row, false, notify);
    q_func()->refreshLayout();
    return true;
}

void TabrixTableView::expand(int row, bool notify)
{
    d_func()->expandRow(row, notify);
    viewport()->update();
    // Reset even when expandRow() refused the row, so the view ends in NoState either way.
    setState(NoState);
}

void TabrixTableView::collapse(int row, bool notify)
{
    d_func()->collapseRow(row, notify);
    viewport()->update();
    setState(NoState);
}

void TabrixTableView::expandAll()
{
    d_func()->setAllExpanded(true);
}

void TabrixTableView::collapseAll()
{
    d_func()->setAllExpanded(false);
}

void TabrixTableViewPrivate::setAllExpanded(bool expanded)
{
    auto q = q_func();
    if (!treeMode || !treeDrawInfo)
        return;
    // Works on the draw info directly instead of calling expandRow() or collapseRow(), which would
    // refresh the layout for each row; here that happens once, after the loop.
    state = expanded ? TabrixAbstractItemView::ExpandingState : TabrixAbstractItemView::CollapsingState;
    try {
        // Pointer and node count are read again in each round, because a step or its notification
        // can change the tree. Nodes that appear behind i are therefore visited as well, and the
        // loop stops if tree mode is switched off meanwhile.
        for (int i = 0; treeDrawInfo && i < treeDrawInfo->nodes.size(); ++i) {
            if (treeDrawInfo->nodes[i].has(TabrixTreeNode::Expanded) == expanded)
                continue;
            if (expanded)
                treeDrawInfo->expand(i);
            else
                treeDrawInfo->collapse(i);
            q->doExpandedOrCollapsed(i, expanded, true);
        }
    } catch (...) {
        // An exception must not leave the view in the expanding or collapsing state:
        // toggleTreeButtonAt() swallows presses as long as that lasts.
        state = TabrixAbstractItemView::NoState;
        throw;
    }
    state = TabrixAbstractItemView::NoState;
    q->refreshLayout();
    q->viewport()->update();
}

void TabrixTableViewPrivate::expandedStatesChanged(int first, int last)
{
    for (int row = first; row <= last; ++row) {
        // The model's answer in column 0 decides. A value that cannot be read as bool counts as
        // collapsed, and a row that already matches is passed over by expandRow() or collapseRow()
        // without a notification.
        const QVariant value = model->index(row, 0).data(TabrixTableView::ExpandedRole);
        if (value.canConvert<bool>() && value.toBool())
            expandRow(row, true);
        else
            collapseRow(row, true);
    }
}

bool TabrixTableView::answerHasChildren() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() && model()->rowCount(current) > 0;
}

bool TabrixTableViewPrivate::treeEvent(QEvent *event)
{
    TabrixTableView *q = q_func();
    const int type = int(event->type());
    // The cast is made for any event, but tbx is used only in the cases that write a result; the
    // others must not read through it.
    auto tbx = static_cast<TBXEvent *>(event);
    switch (type) {
    case 2014:
        // With no current cell the row is -1 and expandRow() refuses it, yet the event still
        // counts as handled.
        q->expand(q->currentIndex().row(), true);
        return true;
    case 2015:
        q->collapse(q->currentIndex().row(), true);
        return true;
    case 2016:
        q->expandAll();
        return true;
    case 2017:
        q->collapseAll();
        return true;
    case 2064:
    case 2065:
        tbx->result = q->answerHasChildren() ? 1 : 0;
        return true;
    case 2066:
    case 2067:
        tbx->result = treeMode ? 1 : 0;
        return true;
    default:
        return false;
    }
}

// ---------------------------------------------------------------------------
// The tree button

QRect TabrixTableViewPrivate::treeButtonRect(int row) const
{
    if (row < 0 || !treeDrawInfo || row >= treeDrawInfo->nodes.size())
        return QRect();
    const TabrixTableView *q = q_func();
    const int level = treeDrawInfo->nodes[row].level;
    // Each level moves the button 10 pixels to the right. On level 2 it starts 22 pixels into the
    // column and, as both corners belong to the rectangle, covers 12 pixels, 22 to 33.
    // drawTreeCell() starts its marks at the same offset, so the two must change together.
    const int x = q->columnViewportPosition(logicalColumn(groupedColumnCount)) + level * 10 + 2;
    const int y = q->rowViewportPosition(row);
    return QRect(QPoint(x, y), QPoint(x + 11, y + q->rowHeight(row) + 1));
}

int TabrixTableViewPrivate::treeButtonRowAt(const QPoint &pos) const
{
    // The column test compares visual positions, so it still holds after columns were moved.
    if (horizontalHeaderView->visualIndexAt(pos.x()) != groupedColumnCount)
        return -1;
    const int row = verticalHeaderView->logicalIndexAt(pos.y());
    // A position below the last row gives row -1, whose button rectangle is empty and contains no
    // point, so the result is -1 again.
    return treeButtonRect(row).contains(pos) ? row : -1;
}

bool TabrixTableViewPrivate::toggleTreeButtonAt(const QPoint &pos)
{
    TabrixTableView *q = q_func();
    // While the view is busy, or for a point outside the viewport, the press is reported as
    // consumed without toggling anything.
    if ((state != TabrixAbstractItemView::NoState && state != TabrixAbstractItemView::EditingState)
        || !q->viewport()->rect().contains(pos))
        return true;
    const int row = treeButtonRowAt(pos);
    // A row other than -1 came from a filled button rectangle, which requires a draw info and a
    // valid node; that is why neither is checked again. Rows without children let the press
    // through.
    if (row == -1 || !treeDrawInfo->nodes[row].has(TabrixTreeNode::HasChildren))
        return false;
    if (treeDrawInfo->nodes[row].has(TabrixTreeNode::Expanded))
        collapseRow(row, true);
    else
        expandRow(row, true);
    state = TabrixAbstractItemView::NoState;
    q->updateGeometries();
    q->viewport()->update();
    return true;
}

int TabrixTableViewPrivate::treeIndentation(const QModelIndex &index) const
{
    if (!treeMode || !treeDrawInfo || visualColumn(index.column()) != groupedColumnCount
        || index.row() >= treeDrawInfo->nodes.size())
        return 0;
    // Level 1 gives 27 pixels; in a column 20 pixels wide the result is cut to 20, so the
    // indentation never exceeds the column.
    return qMin(treeDrawInfo->nodes[index.row()].level * 10 + 17, horizontalHeaderView->sectionSize(index.column()));
}

// ---------------------------------------------------------------------------
// Drawing the tree column

void TabrixTableView::drawExpandMark(QPainter *painter, const QRect &rect, bool isExpanded,
                                     const QStyleOptionViewItem &option)
{
    auto d = d_func();
    painter->save();
    painter->setPen(QPen(Qt::black, 1));
    const int cx = rect.center().x();
    const int cy = rect.center().y();
    if (d->treeDrawStyle == 1) {
        painter->setClipRect(rect);
        if (isExpanded) {
            // For a centre of (6, 6) the corners are (8, 4), (8, 8) and (4, 8): a small filled
            // triangle with its right angle at the lower right.
            const QPoint corners[3] = {QPoint(cx + 2, cy - 2), QPoint(cx + 2, cy + 2), QPoint(cx - 2, cy + 2)};
            painter->setRenderHint(QPainter::Antialiasing, false);
            painter->drawPolyline(corners, 3);
            painter->setBrush(QColor(88, 88, 88));
            painter->drawPolygon(corners, 3);
        } else {
            const QPoint corners[3] = {QPoint(cx - 2, cy - 2), QPoint(cx + 3, cy + 2), QPoint(cx - 2, cy + 6)};
            painter->setRenderHint(QPainter::Antialiasing, true);
            painter->setPen(QPen(QColor(144, 144, 144), 1));
            painter->drawPolygon(corners, 3);
        }
    } else if (d->treeDrawStyle == 2 || d->treeDrawStyle == 3) {
        // The style draws an empty check box as the frame. The horizontal stroke alone makes a
        // minus for an open row; the vertical one turns it into a plus.
        QStyleOptionViewItem box = option;
        box.rect = rect;
        box.state &= ~QStyle::State_HasFocus;
        box.state |= QStyle::State_Off;
        style()->drawPrimitive(QStyle::PE_IndicatorViewItemCheck, &box, painter, this);
        painter->setPen(QPen(Qt::black, 1));
        painter->drawLine(cx - 3, cy, cx + 3, cy);
        if (!isExpanded)
            painter->drawLine(cx, cy - 3, cx, cy + 3);
    }
    painter->restore();
}

void TabrixTableView::drawBranch(QPainter *painter, const QRect &rect, const QModelIndex &index)
{
    auto d = d_func();
    if (!d->treeDrawInfo || index.row() < 0 || index.row() >= d->treeDrawInfo->nodes.size())
        return;
    const TabrixTreeNode &node = d->treeDrawInfo->nodes[index.row()];
    QStyleOptionViewItem option = viewOptions();
    option.rect = QRect(QPoint(rect.left() + 9, rect.top()), QPoint(rect.right(), rect.bottom()));
    option.state = QStyle::State_Item;
    if (isEnabled())
        option.state |= QStyle::State_Enabled;
    if (window()->isActiveWindow())
        option.state |= QStyle::State_Active;
    if (d->selectionModel && d->selectionModel->isSelected(index))
        option.state |= QStyle::State_Selected;
    if (node.has(TabrixTreeNode::HasNextSibling))
        option.state |= QStyle::State_Sibling;
    if (node.has(TabrixTreeNode::HasChildren))
        option.state |= QStyle::State_Children;
    if (node.has(TabrixTreeNode::Expanded))
        option.state |= QStyle::State_Open;
    // Row and parent are compared but not the column, so the branch lights up with the pointer
    // over any cell of the row.
    if (d->hover.isValid() && d->hover.row() == index.row() && d->hover.parent() == index.parent())
        option.state |= QStyle::State_MouseOver;
    const QPointF origin = painter->brushOrigin();
    // With pixel scrolling a patterned brush is tied to the scroll offset; the caller's origin is
    // put back afterwards.
    if (verticalScrollMode() == ScrollPerPixel)
        painter->setBrushOrigin(QPointF(0, verticalOffset()));
    style()->drawPrimitive(QStyle::PE_IndicatorBranch, &option, painter, this);
    painter->setBrushOrigin(origin);
}

bool TabrixTableViewPrivate::drawTreeCell(QPainter *painter, const QStyleOptionViewItem &option,
                                          const QModelIndex &index)
{
    TabrixTableView *q = q_func();
    if (!treeDrawInfo || index.row() >= treeDrawInfo->nodes.size())
        return false;
    const TabrixTreeNode &node = treeDrawInfo->nodes[index.row()];
    const bool children = node.has(TabrixTreeNode::HasChildren);
    // False means nothing was painted here: a top-level row without children needs neither lines
    // nor a button. The same answer is given for style 0 and for a row without a node.
    if (node.parent < 0 && !children)
        return false;
    const QRect cell = option.rect;
    QAbstractItemDelegate *delegate = q->itemDelegate(index);
    auto paintContent = [&](int left) {
        QStyleOptionViewItem content = option;
        // The left edge is held at the cell's right edge, so deep levels in a narrow column still
        // give a rectangle one pixel wide rather than an inverted one.
        content.rect.setLeft(qMin(left, cell.right()));
        q->style()->drawPrimitive(QStyle::PE_PanelItemViewItem, &content, painter, q);
        delegate->paint(painter, content, index);
    };
    const int style = treeDrawStyle;
    if (style == 0)
        return false;
    if (style == 4) {
        paintContent(cell.left() + node.level * 10 + 12);
        const QRect mark(QPoint(cell.left() + node.level * 10 + 2, cell.top()),
                         QPoint(cell.left() + node.level * 10 + 11, cell.bottom()));
        if (children)
            q->drawExpandMark(painter, mark, node.has(TabrixTreeNode::Expanded), option);
        return true;
    }
    // x0 is the middle of the node's button. On level 1 it lies at left + 18, the button spans
    // left + 12 to left + 24, and the content starts at left + 26.
    const int x0 = cell.left() + node.level * 10 + 8;
    const int yc = cell.center().y();
    const int bottom = showGrid ? cell.bottom() : cell.bottom() + 1;
    const QRect treePart(QPoint(cell.left(), cell.top()),
                         QPoint(cell.left() + qMin(x0 - cell.left() + 9, cell.width()) - 1, cell.bottom()));
    painter->save();
    painter->setClipRect(treePart, Qt::IntersectClip);
    QStyleOptionViewItem plain = option;
    plain.rect = treePart;
    // The tree part is painted unselected, so the selection colour begins only where
    // paintContent() starts.
    plain.state &= ~QStyle::State_Selected;
    q->style()->drawPrimitive(QStyle::PE_PanelItemViewItem, &plain, painter, q);
    const QColor lineColour = QColor(q->style()->styleHint(QStyle::SH_Table_GridLineColor, &option, q));
    painter->setPen(QPen(lineColour, 0, gridStyle, Qt::SquareCap, Qt::BevelJoin));
    if (style == 2 && node.parent >= 0) {
        // x0 - 10 is the button middle one level up, so this line hangs from the parent's button.
        // It goes on below the middle only if another sibling follows.
        painter->drawLine(x0 - 10, cell.top() - 2, x0 - 10, yc);
        painter->drawLine(x0 - 10, yc, x0 - 6, yc);
        if (node.has(TabrixTreeNode::HasNextSibling))
            painter->drawLine(x0 - 10, yc, x0 - 10, bottom);
    }
    if (children) {
        const bool open = node.has(TabrixTreeNode::Expanded);
        q->drawExpandMark(painter, QRect(QPoint(x0 - 6, yc - 6), QPoint(x0 + 6, yc + 6)), open, plain);
        if (style == 2 && open) {
            painter->setPen(QPen(lineColour, 0, gridStyle, Qt::SquareCap, Qt::BevelJoin));
            painter->drawLine(x0, yc + 7, x0, bottom);
        }
    } else if (style == 2) {
        painter->drawLine(x0 - 6, yc, x0 + 7, yc);
    }
    if (style == 2) {
        painter->setPen(QPen(lineColour, 0, gridStyle, Qt::SquareCap, Qt::BevelJoin));
        // Lines of outer levels pass through this row while an ancestor still has siblings to
        // come. An ancestor on level 2 gets its line at left + 18, the button middle of level 1.
        // Level 0 is left out, as its line would fall at left - 2, outside the cell.
        for (int up = node.parent; up >= 0; up = treeDrawInfo->nodes[up].parent) {
            const TabrixTreeNode &ancestor = treeDrawInfo->nodes[up];
            if (ancestor.level > 0 && ancestor.has(TabrixTreeNode::HasNextSibling)) {
                const int x = cell.left() + ancestor.level * 10 - 2;
                painter->drawLine(x, cell.top() - 1, x, cell.bottom());
            }
        }
    }
    // The clip to the tree part must be gone before the content is painted, or the text would be
    // cut away.
    painter->restore();
    paintContent(x0 + 8);
    return true;
}
