/*
 * Keeps a tree model as a flat list of nodes in depth-first order, a node's place being its header
 * section. rebuild and rebuildTree fill the list and let layout derive parents, descendant counts
 * and flags. insertNodes and removeNodes later change it in place and fetch fresh indexes, so the
 * model must already have changed. expand and collapse switch flags and show or hide header
 * sections. findNode and findChild lead from a source index to a row through a look-up built on
 * demand, which must be shifted or marked stale whenever nodes move.
 */
#include "TabrixTreeDrawInfo.h"

#include "TabrixHeaderView.h"

#include <QAbstractItemModel>

namespace {

// showChildren asks the model for this role to learn whether a child met while its parent reopens
// is to be open itself.
const int expandedRole = Qt::UserRole + 1;

} // namespace

TabrixTreeDrawInfo::TabrixTreeDrawInfo(QObject *parent) : QObject(parent) {}

TabrixTreeDrawInfo::~TabrixTreeDrawInfo() = default;

TabrixHeaderView *TabrixTreeDrawInfo::header() const { return headerView; }
void TabrixTreeDrawInfo::setHeader(TabrixHeaderView *header) { headerView = header; }
QAbstractItemModel *TabrixTreeDrawInfo::model() const { return sourceModel; }
int TabrixTreeDrawInfo::treeColumn() const { return column; }
// Child rows are counted under this column, so a change here does not touch the nodes already
// built; it takes a rebuild to show in them.
void TabrixTreeDrawInfo::setTreeColumn(int treeColumn) { column = treeColumn; }

void TabrixTreeDrawInfo::setModel(QAbstractItemModel *model)
{
    sourceModel = model;
    rebuildTree(true);
}

// Leaves out the direct children of parent, which the caller adds with rowCount(parent). Two top
// rows, the first with three leaves, give 3 here and 2 + 3 = 5 nodes in rebuild.
int TabrixTreeDrawInfo::countBelow(const QModelIndex &parent) const
{
    int count = 0;
    const int rows = sourceModel->rowCount(parent);
    for (int i = 0; i < rows; ++i) {
        const QModelIndex child = sourceModel->index(i, column, parent);
        count += sourceModel->rowCount(child) + countBelow(child);
    }
    return count;
}

int TabrixTreeDrawInfo::subtreeSize(const QModelIndex &sourceIndex) const
{
    if (!sourceModel)
        return 0;
    const QModelIndex asked = sourceIndex.sibling(sourceIndex.row(), column);
    return 1 + sourceModel->rowCount(asked) + countBelow(asked);
}

// counter is the next free place, shared by the whole recursion, which yields the depth-first
// order. The check against the list's size keeps a model that now reports more rows than were
// counted from writing past the end. Children are asked for under the tree column, while the node
// stores the index of column 0.
void TabrixTreeDrawInfo::fill(const QModelIndex &parent, int depth, int &counter)
{
    const int rows = sourceModel->rowCount(parent);
    for (int i = 0; i < rows && counter < nodes.size(); ++i) {
        const QModelIndex child = sourceModel->index(i, column, parent);
        TabrixTreeNode &node = nodes[counter++];
        node.level = quint16(depth);
        node.sourceIndex = sourceModel->index(i, 0, parent);
        if (sourceModel->rowCount(child) > 0)
            fill(child, depth + 1, counter);
    }
}

void TabrixTreeDrawInfo::showRow(int row, bool show)
{
    if (headerView)
        headerView->setSectionHidden(row, !show, false);
}

// Needs nodes fresh from fill, as it sets Hidden and HasChildren but does not clear them. One pass
// compares each level with the next, keeping a stack of rows whose subtree is still open. For
// levels 0 1 2 1 0, rows 0 and 1 are pushed; after row 2 the level drops to 1, so row 1 closes
// with 1 descendant; after row 3 it drops to 0, so row 0 closes with 3.
void TabrixTreeDrawInfo::layout(bool expandAll, bool noHeader)
{
    const int n = nodes.size();
    // A single node has no neighbour to compare with and keeps its default parent and flags.
    if (n <= 1)
        return;
    QVector<int> stack;
    for (int i = 0; i < n - 1; ++i) {
        TabrixTreeNode &node = nodes[i];
        node.set(TabrixTreeNode::Expanded, expandAll);
        if (expandAll || node.level == 0) {
            if (!noHeader)
                showRow(i, true);
        } else {
            if (!noHeader)
                showRow(i, false);
            node.set(TabrixTreeNode::Hidden, true);
        }
        // The top of the stack is the nearest open ancestor; -1 marks a top-level node.
        node.parent = stack.isEmpty() ? -1 : stack.last();
        const int next = nodes[i + 1].level;
        if (next > node.level) {
            node.set(TabrixTreeNode::HasChildren, true);
            stack.append(i);
        } else if (next == node.level) {
            node.set(TabrixTreeNode::HasNextSibling, true);
        } else {
            // Ancestors deeper than the next row end here with no sibling after them.
            while (!stack.isEmpty() && next < nodes[stack.last()].level) {
                TabrixTreeNode &top = nodes[stack.last()];
                top.set(TabrixTreeNode::HasNextSibling, false);
                top.setDescendants(i - stack.last());
                stack.removeLast();
            }
            // The ancestor on the next row's own level ends here too, but that next row is its
            // sibling.
            if (!stack.isEmpty()) {
                TabrixTreeNode &top = nodes[stack.last()];
                top.set(TabrixTreeNode::HasNextSibling, true);
                top.setDescendants(i - stack.last());
                stack.removeLast();
            }
        }
    }
    // No row follows the last node, so the loop stops short of it and its parent and visibility
    // are settled here.
    TabrixTreeNode &last = nodes[n - 1];
    last.set(TabrixTreeNode::Expanded, expandAll);
    if (stack.isEmpty()) {
        last.parent = -1;
        if (!noHeader)
            showRow(n - 1, true);
        return;
    }
    last.parent = stack.last();
    if (!expandAll) {
        last.set(TabrixTreeNode::Hidden, true);
        if (!noHeader)
            showRow(n - 1, false);
    } else if (!noHeader) {
        showRow(n - 1, true);
    }
    // Whatever is still open runs to the end of the list.
    for (int top : stack)
        nodes[top].setDescendants(n - 1 - top);
}

void TabrixTreeDrawInfo::rebuild()
{
    nodesChanged();
    nodes.clear();
    if (!sourceModel)
        return;
    nodes.resize(sourceModel->rowCount() + countBelow(QModelIndex()));
    int counter = 0;
    fill(QModelIndex(), 0, counter);
    layout(true, false);
}

// The nodes are made anew, so earlier expanded states are lost: either the whole tree is open or
// just the top level shows.
void TabrixTreeDrawInfo::rebuildTree(bool expandAll)
{
    const int oldCount = nodes.size();
    const int newCount = sourceModel ? sourceModel->rowCount() + countBelow(QModelIndex()) : 0;
    if (headerView && newCount < oldCount)
        headerView->syncSectionCount();
    nodesChanged();
    nodes.clear();
    nodes.resize(newCount);
    if (sourceModel) {
        int counter = 0;
        fill(QModelIndex(), 0, counter);
    }
    // A collapsed tree that has not shrunk leaves the header alone during layout; the visible rows
    // reach it through setGroupSections below.
    if (newCount < oldCount || expandAll)
        layout(expandAll, false);
    else
        layout(false, true);
    if (!expandAll) {
        QVector<int> visible;
        for (int i = 0; i < nodes.size(); ++i) {
            if (!nodes[i].has(TabrixTreeNode::Hidden))
                visible.append(i);
        }
        if (headerView)
            headerView->setGroupSections(visible);
    }
    if (headerView)
        headerView->viewport()->update();
}

// Steps from child to child by jumping over each subtree. A child still flagged Expanded is opened
// only if the model confirms it; otherwise it loses the flag and its own children stay hidden.
void TabrixTreeDrawInfo::showChildren(int row)
{
    const int n = nodes.size();
    const int level = nodes[row].level;
    for (int c = row + 1; c < n && nodes[c].level > level; c += nodes[c].descendants() + 1) {
        TabrixTreeNode &child = nodes[c];
        if (child.has(TabrixTreeNode::Expanded)) {
            if (sourceModel && sourceModel->data(child.sourceIndex, expandedRole).toBool())
                showChildren(c);
            else
                nodes[c].set(TabrixTreeNode::Expanded, false);
        }
        nodes[c].set(TabrixTreeNode::Hidden, false);
        showRow(c, true);
    }
}

void TabrixTreeDrawInfo::expand(int row)
{
    nodes[row].set(TabrixTreeNode::Expanded, true);
    if (nodes[row].has(TabrixTreeNode::HasChildren))
        showChildren(row);
}

// Hides the whole subtree but keeps the Expanded flags inside it, which showChildren consults when
// the row is opened again. Returns the row after the subtree: collapsing row 3 with rows 4 to 7
// below it returns 8.
int TabrixTreeDrawInfo::collapse(int row)
{
    nodes[row].set(TabrixTreeNode::Expanded, false);
    if (!nodes[row].has(TabrixTreeNode::HasChildren))
        return row + 1;
    const int last = lastDescendant(row);
    for (int i = row + 1; i <= last; ++i) {
        nodes[i].set(TabrixTreeNode::Hidden, true);
        if (headerView)
            headerView->setSectionHidden(i, true, true);
    }
    if (headerView && last > row)
        headerView->createSectionSpan(row + 1, last, 0);
    return last + 1;
}

int TabrixTreeDrawInfo::findNode(const QModelIndex &index) const
{
    return findNode(index.row(), index.column(), index.internalId(), index.model());
}

// Returns the node's row, -1 when the arguments name no index, or -2 when the model is a different
// one or no node matches. visited counts the steps of this search, mostVisited the costliest
// search so far.
int TabrixTreeDrawInfo::findNode(int row, int column, quintptr internalId, const QAbstractItemModel *model) const
{
    visited = 0;
    const int found = lookUp(row, column, internalId, model);
    mostVisited = qMax(mostVisited, visited);
    return found;
}

int TabrixTreeDrawInfo::lookUp(int row, int column, quintptr internalId, const QAbstractItemModel *model) const
{
    if (row < 0 || column < 0 || !model)
        return -1;
    // Nodes hold indexes of the source model only, in column 0; any column of
    // the same row names the same node.
    if (model != sourceModel.data())
        return -2;
    // Building waits until a search needs it, so a run of changes costs one rebuild.
    if (lookupStale)
        buildLookup();
    ++visited;
    // Siblings looked up one after another share their group.
    if (!lastGroup.known || lastGroup.id != internalId)
        lastGroup = {true, internalId, lookupGroups.value(internalId, -1)};
    if (lastGroup.group >= 0) {
        const QVector<int> &rows = lookupRows.at(lastGroup.group);
        // A place holding -1 was taken by no node; the key may still be among lookupOthers.
        if (row < rows.size() && rows.at(row) >= 0)
            return rows.at(row);
    }
    const auto it = lookupOthers.constFind(qMakePair(row, internalId));
    return it == lookupOthers.constEnd() ? -2 : it.value();
}

// An invalid parent means the top level and gives p = -1; a parent without a node gives -2, and
// the result is then -1. Passing known saves asking the model for the child's index.
int TabrixTreeDrawInfo::findChild(const QModelIndex &parent, int row, const QModelIndex *known) const
{
    visited = 0;
    const int p = parent.isValid() ? lookUp(parent.row(), parent.column(), parent.internalId(), parent.model()) : -1;
    int found = -1;
    if (p >= -1) {
        // The child's own index names its node; the walk over the siblings is
        // for models whose child indexes no longer say where the node stands.
        const QModelIndex child = known ? *known : sourceModel ? sourceModel->index(row, 0, parent) : QModelIndex();
        found = placeChild(p, row, child.isValid() ? lookUp(child.row(), 0, child.internalId(), child.model()) : -2);
    }
    mostVisited = qMax(mostVisited, visited);
    return found;
}

int TabrixTreeDrawInfo::findChild(int parentRow, quintptr parentId, int row, quintptr internalId) const
{
    visited = 0;
    const QAbstractItemModel *model = sourceModel.data();
    // The rows of one parent are mostly asked for in a run: its node is kept
    // for as long as the look-up it came from.
    int p = -1;
    if (parentRow >= 0 && !lookupStale && lastParent.known && lastParent.row == parentRow
        && lastParent.id == parentId && lastParent.model == model) {
        ++visited;
        p = lastParent.node;
    } else if (parentRow >= 0) {
        p = lookUp(parentRow, 0, parentId, model);
        // If lookUp returned before building the tables, they are still stale and the answer must
        // not be kept.
        lastParent = {!lookupStale, parentRow, parentId, model, p};
    }
    const int found = p >= -1 ? placeChild(p, row, lookUp(row, 0, internalId, model)) : -1;
    mostVisited = qMax(mostVisited, visited);
    return found;
}

// The node looked up stands for the child only under the right parent.
int TabrixTreeDrawInfo::placeChild(int parentRow, int row, int found) const
{
    // Nodes under different parents can share a row and an id, and the look-up keeps just the
    // first. The parent check sends the others to the walk in childPosition.
    return found < 0 || nodes.at(found).parent != parentRow ? childPosition(parentRow, row) : found;
}

// The tables hold node rows, so this must be called whenever nodes move and shiftLookup has not
// adjusted them.
void TabrixTreeDrawInfo::nodesChanged()
{
    lookupStale = true;
}

// lookupGroups maps an id to a group, and lookupRows[group][row] holds the node for that source
// row. Groups are plain arrays, so a high row number in a small group wastes places; keys that
// would cost too many go to lookupOthers.
void TabrixTreeDrawInfo::buildLookup() const
{
    lookupGroups.clear();
    lookupRows.clear();
    lookupOthers.clear();
    lastGroup.known = false;
    lastParent.known = false;
    // The first node of a key wins, as a scan in row order would find it. The
    // groups hold at most about twice as many places as there are nodes.
    const int room = 2 * nodes.size() + 16;
    int places = 0;
    // Siblings stand together and share their id: their group is found once.
    quintptr groupId = 0;
    int group = -1;
    bool groupKnown = false;
    QVector<int> *groupRows = nullptr;
    for (int i = 0; i < nodes.size(); ++i) {
        const QModelIndex &index = nodes.at(i).sourceIndex;
        if (!index.isValid())
            continue;
        const int row = index.row();
        const quintptr id = index.internalId();
        if (row < nodes.size() && (!groupKnown || groupId != id)) {
            groupId = id;
            group = lookupGroups.value(id, -1);
            groupRows = group < 0 ? nullptr : &lookupRows[group];
            groupKnown = true;
        }
        const int g = row < nodes.size() ? group : -1;
        // Places the group must gain to reach this row. With 10 nodes the room is 36: three groups
        // that each hold only row 9 take 30 places, a fourth would make 40, so its key goes to
        // lookupOthers.
        const int grown = g < 0 ? row + 1 : qMax(0, row + 1 - groupRows->size());
        // A key filed there already belongs to an earlier node, which keeps it.
        const bool other = !lookupOthers.isEmpty() && lookupOthers.contains(qMakePair(row, id));
        if (other)
            continue;
        if (row >= nodes.size() || places + grown > room) {
            lookupOthers.insert(qMakePair(row, id), i);
            continue;
        }
        if (g < 0) {
            group = lookupRows.size();
            lookupGroups.insert(id, group);
            lookupRows.append(QVector<int>());
            groupRows = &lookupRows[group];
        }
        places += grown;
        QVector<int> &rows = *groupRows;
        // Rows mostly come one after another: each grows the group by one.
        while (rows.size() <= row)
            rows.append(-1);
        int &slot = rows[row];
        if (slot < 0)
            slot = i;
    }
    // The cost of building counts toward the search that set it off.
    visited += nodes.size();
    lookupStale = false;
}

int TabrixTreeDrawInfo::lastDescendant(int row) const
{
    int i = row;
    while (i + 1 < nodes.size() && nodes[i + 1].level > nodes[row].level)
        ++i;
    return i;
}

// Relies on the descendant counts of the siblings before the child. With the parent at row 2 and
// two children that have 3 and 0 descendants, c runs 3, 7, 8 for childRow 2, which is where a
// third child would go.
int TabrixTreeDrawInfo::childPosition(int parentRow, int childRow) const
{
    int c = parentRow + 1;
    for (int k = 0; k < childRow && c < nodes.size(); ++k, ++visited)
        c += nodes[c].descendants() + 1;
    return c;
}

// Adds one node without descendants. The model must already hold the new row, since its row count
// decides whether a sibling follows.
int TabrixTreeDrawInfo::insertNode(int p, const QModelIndex &index)
{
    const int row = index.row();
    const int c = childPosition(p, row);
    nodesChanged();
    TabrixTreeNode node;
    node.parent = p;
    node.sourceIndex = index;
    if (p < 0) {
        node.set(TabrixTreeNode::HasNextSibling, row < sourceModel->rowCount() - 1);
    } else {
        const QModelIndex parentIndex = nodes[p].sourceIndex;
        const QModelIndex asked = parentIndex.sibling(parentIndex.row(), column);
        node.set(TabrixTreeNode::HasNextSibling, row < sourceModel->rowCount(asked) - 1);
        node.level = quint16(nodes[p].level + 1);
        // A row that arrives under a collapsed or hidden parent is hidden like its siblings.
        node.set(TabrixTreeNode::Hidden, !nodes[p].has(TabrixTreeNode::Expanded)
                                             || nodes[p].has(TabrixTreeNode::Hidden));
        for (int a = p; a >= 0; a = nodes[a].parent)
            nodes[a].setDescendants(nodes[a].descendants() + 1);
        nodes[p].set(TabrixTreeNode::HasChildren, true);
    }
    nodes.insert(c, node);
    // Nodes from c on have moved down by one, so parent links that point there must follow.
    for (int i = c + 1; i < nodes.size(); ++i) {
        if (nodes[i].parent >= c)
            ++nodes[i].parent;
    }
    // The child that was last until now has a sibling after it.
    for (int s = p + 1; s < c; s += nodes[s].descendants() + 1)
        nodes[s].set(TabrixTreeNode::HasNextSibling, true);
    refreshSiblings(c, p, true);
    return c;
}

// One node for source row `row` of `rows` under parent, then its subtree;
// base is the row the first node of out will have.
void TabrixTreeDrawInfo::appendSubtree(QVector<TabrixTreeNode> &out, int parentRow, int base, const QModelIndex &parent,
                                       int row, int rows, int level, bool hidden) const
{
    // The recursion appends to out and may move its storage, so the node is reached again through
    // this position, not a reference. With base 5 and position 2 its final row is 7, which its
    // children get as parent.
    const int at = out.size();
    TabrixTreeNode node;
    node.parent = parentRow;
    node.sourceIndex = sourceModel->index(row, 0, parent);
    node.level = quint16(level);
    node.set(TabrixTreeNode::HasNextSibling, row < rows - 1);
    node.set(TabrixTreeNode::Hidden, hidden);
    out.append(node);
    const QModelIndex asked = sourceModel->index(row, column, parent);
    const int children = sourceModel->rowCount(asked);
    for (int r = 0; r < children; ++r)
        appendSubtree(out, base + at, base, asked, r, children, level + 1, hidden);
    if (children > 0) {
        out[at].set(TabrixTreeNode::HasChildren, true);
        out[at].setDescendants(out.size() - at - 1);
    }
}

// Builds the new subtrees aside with their final row numbers, then opens one gap for them all, so
// the nodes behind shift just once. Returns the row where the first new node stands, or would
// stand if the range is empty.
int TabrixTreeDrawInfo::insertNodes(int p, const QModelIndex &parent, int first, int last)
{
    const int c = childPosition(p, first);
    const int level = p >= 0 ? nodes[p].level + 1 : 0;
    const bool hidden = p >= 0 && (!nodes[p].has(TabrixTreeNode::Expanded) || nodes[p].has(TabrixTreeNode::Hidden));
    QModelIndex asked;
    if (p >= 0)
        asked = nodes[p].sourceIndex.sibling(nodes[p].sourceIndex.row(), column);
    const int rows = sourceModel->rowCount(asked);
    QVector<TabrixTreeNode> fresh;
    for (int r = first; r <= last; ++r)
        appendSubtree(fresh, p, c, asked, r, rows, level, hidden);
    const int total = fresh.size();
    if (total == 0)
        return c;
    // Only leaves are placed in the look-up here: their subtrees would need groups of their own.
    bool leaves = true;
    for (const TabrixTreeNode &node : qAsConst(fresh))
        leaves = leaves && !node.has(TabrixTreeNode::HasChildren);
    // Has to come before nodes.insert, because shiftLookup checks the tables against the old node
    // positions.
    if (lookupStale || !leaves || !shiftLookup(c, total, fresh.first().sourceIndex.internalId(), first, p))
        nodesChanged();
    nodes.insert(c, total, TabrixTreeNode());
    std::copy(fresh.cbegin(), fresh.cend(), nodes.begin() + c);
    // The fresh nodes carry final parent rows already; only nodes behind them are adjusted.
    for (int i = c + total; i < nodes.size(); ++i) {
        if (nodes[i].parent >= c)
            nodes[i].parent += total;
    }
    if (p >= 0) {
        for (int a = p; a >= 0; a = nodes[a].parent)
            nodes[a].setDescendants(nodes[a].descendants() + total);
        nodes[p].set(TabrixTreeNode::HasChildren, true);
    }
    for (int s = p + 1; s < c; s += nodes[s].descendants() + 1)
        nodes[s].set(TabrixTreeNode::HasNextSibling, true);
    refreshSiblings(c + total, p, false);
    if (!lookupStale) {
        // The new nodes went in at their rows; those after them moved with their indexes.
        for (int i = 0; i < total; ++i)
            lookupRows[lastGroup.group][first + i] = c + i;
    }
    return c;
}

// Takes out children first to last of p with their subtrees. Both ends are found before anything
// changes; end is the place of the next sibling or of whatever follows the parent's subtree.
void TabrixTreeDrawInfo::removeNodes(int p, int first, int last)
{
    const int a = childPosition(p, first);
    const int end = childPosition(p, last + 1);
    const int count = end - a;
    if (count <= 0)
        return;
    bool leaves = true;
    for (int i = a; i < end; ++i)
        leaves = leaves && !nodes[i].has(TabrixTreeNode::HasChildren);
    if (lookupStale || !leaves || !shiftLookup(a, -count, nodes[a].sourceIndex.internalId(), first, p))
        nodesChanged();
    // The removed rows were last if the list ends there or the node that follows is no deeper than
    // the parent; the top level counts as having a parent of level -1.
    dropNodes(p, a, count, end >= nodes.size() || int(nodes[end].level) <= (p >= 0 ? int(nodes[p].level) : -1));
}

// Spares a rebuild when leaves are inserted at c, or removed if count is negative. The checks
// precede the first change, so on false the tables are untouched and the caller marks them stale.
// Removing rows 1 and 2 of children at 3, 4, 5, 6 means c = 4 and count = -2: the values become 3,
// 2, 3, 4, and dropping places 1 and 2 leaves 3, 4.
bool TabrixTreeDrawInfo::shiftLookup(int c, int count, quintptr id, int row, int parentRow)
{
    // These entries hold node rows too, but are not shifted here.
    if (!lookupOthers.isEmpty())
        return false;
    const int group = lookupGroups.value(id, -1);
    if (group < 0)
        return false;
    QVector<int> &siblings = lookupRows[group];
    // The group must hold this parent's children alone, each at its row.
    for (int r = 0; r < siblings.size(); ++r) {
        const int node = siblings.at(r);
        if (node >= 0 && (node >= nodes.size() || nodes.at(node).parent != parentRow
                          || nodes.at(node).sourceIndex.row() != r))
            return false;
    }
    if (row > siblings.size())
        return false;
    for (QVector<int> &rows : lookupRows) {
        for (int &node : rows) {
            if (node >= c)
                node += count;
        }
    }
    // Inserted places hold -1 until insertNodes fills them, finding the group through lastGroup.
    if (count > 0) {
        siblings.insert(row, count, -1);
    } else {
        const int gone = qMin(-count, siblings.size() - row);
        siblings.remove(row, gone);
    }
    lastGroup = {true, id, group};
    lastParent.known = false;
    return true;
}

// Brings the header in line with the node's flag; a row outside the list is ignored.
void TabrixTreeDrawInfo::hideIfUnderCollapsed(int row)
{
    if (headerView && row >= 0 && row < nodes.size() && nodes[row].has(TabrixTreeNode::Hidden))
        headerView->setSectionHidden(row, true, false);
}

void TabrixTreeDrawInfo::removeNode(int a)
{
    nodesChanged();
    dropNodes(nodes[a].parent, a, nodes[a].descendants() + 1, !nodes[a].has(TabrixTreeNode::HasNextSibling));
}

// Parent links, counts and sibling flags are settled while the doomed nodes still hold their
// places, since the walk over the siblings goes by the old positions.
void TabrixTreeDrawInfo::dropNodes(int p, int a, int count, bool wereLast)
{
    for (int i = a + count; i < nodes.size(); ++i) {
        if (nodes[i].parent > a)
            nodes[i].parent -= count;
    }
    for (int up = p; up >= 0; up = nodes[up].parent) {
        nodes[up].setDescendants(nodes[up].descendants() - count);
        // Once its last child is gone, a row must no longer pass for a parent.
        if (nodes[up].descendants() == 0)
            nodes[up].set(TabrixTreeNode::HasChildren, false);
    }
    if (wereLast) {
        // The sibling before them is the last now.
        int previous = -1;
        for (int s = p + 1; s < a; s += nodes[s].descendants() + 1)
            previous = s;
        if (previous >= 0)
            nodes[previous].set(TabrixTreeNode::HasNextSibling, false);
    }
    nodes.remove(a, count);
    refreshSiblings(a, p, false);
}

// Siblings from start on have a new source row, so their indexes are fetched again. k also counts
// the siblings before start, which makes it the child's row. insertNode sets skipStart because its
// node came with a current index.
void TabrixTreeDrawInfo::refreshSiblings(int start, int p, bool skipStart)
{
    if (!sourceModel)
        return;
    const QModelIndex parent = p >= 0 ? nodes[p].sourceIndex : QModelIndex();
    const int level = p >= 0 ? nodes[p].level : -1;
    int k = 0;
    for (int c = p + 1; c < nodes.size() && int(nodes[c].level) > level; c += nodes[c].descendants() + 1, ++k) {
        if (c < start || (skipStart && c == start))
            continue;
        nodes[c].sourceIndex = sourceModel->index(k, 0, parent);
        if (nodes[c].has(TabrixTreeNode::HasChildren))
            refreshSubtree(c);
    }
}

// The row's own index must be renewed first, as the children's indexes are asked for under it; the
// recursion then works from the top down.
void TabrixTreeDrawInfo::refreshSubtree(int row)
{
    const QModelIndex parent = nodes[row].sourceIndex;
    int k = 0;
    for (int c = row + 1; c < nodes.size() && nodes[c].level > nodes[row].level;
         c += nodes[c].descendants() + 1, ++k) {
        nodes[c].sourceIndex = sourceModel->index(k, 0, parent);
        if (nodes[c].has(TabrixTreeNode::HasChildren))
            refreshSubtree(c);
    }
}
