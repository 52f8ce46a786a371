/*
 * Keeps an ordered tree of rows and answers pre-order questions on it: neighbours, level, row
 * number. Each row stores its position, the size of its subtree and how many of its children have
 * children. Inserting, taking out and clearing children update these and pass the change in size
 * up to the ancestors through resized, which also drops the cached prefix sums. rowNumber adds up
 * rowsBefore level by level, and rowsBefore rebuilds a level's sums when they are next needed.
 */
#include "TBLRowNode.h"

#include <utility>

// Sets only the upward link: the parent counts this row once insertChild puts it among the
// children. The view node is not owned.
TBLCustomRowNode::TBLCustomRowNode(TBLCustomRowNode* parent, TBLViewNode* viewNode)
    : m_parent(parent)
    , m_viewNode(viewNode)
{
}

TBLCustomRowNode::~TBLCustomRowNode()
{
    clearChildren();
}

int TBLCustomRowNode::kind() const
{
    return 0;
}

TBLRecord TBLCustomRowNode::record() const
{
    return TBLRecord();
}

bool TBLCustomRowNode::isHeaderRow() const
{
    return false;
}

bool TBLCustomRowNode::isTotalRow() const
{
    return false;
}

bool TBLCustomRowNode::isLabel() const
{
    return false;
}

bool TBLCustomRowNode::holdsDeletedRecord() const
{
    return false;
}

TBLCustomRowNode* TBLCustomRowNode::child(int index) const
{
    return index >= 0 && index < m_children.count() ? m_children.at(index) : nullptr;
}

TBLCustomRowNode* TBLCustomRowNode::nextNode() const
{
    if (!m_children.isEmpty())
        return m_children.first();
    // Climbs until a row on the way up has a next sibling; the last row of the tree reaches the
    // root and gets null.
    for (const TBLCustomRowNode* n = this; n->m_parent; n = n->m_parent) {
        if (TBLCustomRowNode* next = n->m_parent->child(n->m_position + 1))
            return next;
    }
    return nullptr;
}

TBLCustomRowNode* TBLCustomRowNode::prevNode() const
{
    if (!m_parent)
        return nullptr;
    if (TBLCustomRowNode* prev = m_parent->child(m_position - 1)) {
        while (prev->hasChildren())
            prev = prev->m_children.last();
        return prev;
    }
    // Before the first top-level row stands only the root, which is not a row, so that one gets
    // null.
    return m_parent->m_parent ? m_parent : nullptr;
}

int TBLCustomRowNode::level() const
{
    int ancestors = 0;
    for (const TBLCustomRowNode* n = m_parent; n; n = n->m_parent)
        ++ancestors;
    return ancestors - 1;
}

int TBLCustomRowNode::descendantCount() const
{
    int count = m_children.count();
    for (const TBLCustomRowNode* c : m_children)
        count += c->descendantCount();
    return count;
}

int TBLCustomRowNode::rowNumber() const
{
    // From the sizes of the rows before it on each level: the cost of its depth,
    // not of the rows before it, however the tree changed since.
    if (!m_parent)
        return 1;
    int number = 0;
    // Each level adds one row and the rows before it there. For the first child of the second
    // top-level row, when the first one has three leaf children, that is (1 + 0) + (1 + 4) = 6.
    for (const TBLCustomRowNode* n = this; n->m_parent; n = n->m_parent)
        number += 1 + n->m_parent->rowsBefore(n->m_position);
    return number;
}

int TBLCustomRowNode::rowsBefore(int position) const
{
    // Siblings without rows below them are one row each.
    if (m_branching == 0)
        return position;
    if (!m_prefixValid) {
        m_prefix.resize(m_children.count());
        int rows = 0;
        for (int i = 0; i < m_children.count(); ++i) {
            m_prefix[i] = rows;
            rows += m_children.at(i)->m_size;
        }
        m_prefixValid = true;
    }
    return m_prefix.at(position);
}

bool TBLCustomRowNode::isInParent() const
{
    // Rows taken out keep their parent but are no longer its child there.
    return m_parent && m_parent->child(m_position) == this;
}

void TBLCustomRowNode::resized(int delta)
{
    m_size += delta;
    m_prefixValid = false;
    // Stops at a row that was taken out, so changes below it leave the sizes in its former tree
    // alone.
    for (TBLCustomRowNode* n = this; n->isInParent(); n = n->m_parent) {
        n->m_parent->m_size += delta;
        n->m_parent->m_prefixValid = false;
    }
}

void TBLCustomRowNode::insertChild(int position, TBLCustomRowNode* node)
{
    if (position < 0 || position > m_children.count())
        position = m_children.count();
    // Read before the insert: a row that gains its first child becomes one more branching child of
    // its own parent.
    const bool wasLeaf = m_children.isEmpty();
    m_children.insert(position, node);
    node->m_parent = this;
    renumber(position, m_children.count() - 1);
    if (node->hasChildren())
        ++m_branching;
    if (wasLeaf && isInParent())
        ++m_parent->m_branching;
    resized(node->m_size);
}

void TBLCustomRowNode::moveChild(int from, int to)
{
    if (from == to)
        return;
    m_children.move(from, to);
    renumber(std::min(from, to), std::max(from, to));
    // Sizes and the branching count do not depend on the order of the children; only the prefix
    // sums do.
    m_prefixValid = false;
}

QVector<TBLCustomRowNode*> TBLCustomRowNode::takeChildren(int first, int last)
{
    const QVector<TBLCustomRowNode*> taken = m_children.mid(first, last - first + 1);
    m_children.remove(first, last - first + 1);
    renumber(first, m_children.count() - 1);
    int rows = 0;
    for (const TBLCustomRowNode* n : taken) {
        rows += n->m_size;
        if (n->hasChildren())
            --m_branching;
    }
    if (m_children.isEmpty() && isInParent())
        --m_parent->m_branching;
    resized(-rows);
    return taken;
}

void TBLCustomRowNode::clearChildren()
{
    // Detach first so that a destructor reaching back into the tree sees no stale rows.
    const QVector<TBLCustomRowNode*> children = std::exchange(m_children, {});
    if (!children.isEmpty()) {
        m_branching = 0;
        if (isInParent())
            --m_parent->m_branching;
        // Brings m_size back to 1, the row alone, and takes the same number of rows off the
        // ancestors.
        resized(1 - m_size);
    }
    for (TBLCustomRowNode* c : children)
        delete c;
}

void TBLCustomRowNode::renumber(int from, int to)
{
    for (int i = from; i <= to; ++i)
        m_children.at(i)->m_position = i;
}

TBLRowNode::TBLRowNode(TBLCustomRowNode* parent, TBLViewNode* viewNode, const TBLRecord& record)
    : TBLCustomRowNode(parent, viewNode)
    , m_record(record)
{
}

bool TBLRowNode::holdsDeletedRecord() const
{
    return !m_record.isNull() && m_record.isDeleted();
}

// The row index is kept in one byte, so it has to lie between 0 and 255.
TBLExpandRowNode::TBLExpandRowNode(TBLCustomRowNode* parent, TBLViewNode* viewNode, int kind, int rowIndex)
    : TBLCustomRowNode(parent, viewNode)
    , m_kind(kind)
    , m_rowIndex(quint8(rowIndex))
{
}
