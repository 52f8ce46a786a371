#include "TBLRowNode.h"

#include <utility>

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
    // Counted for the whole tree at once and kept until the tree changes, so a
    // painted page of a long grid does not walk every row before it.
    const TBLCustomRowNode* top = root();
    if (top->m_numberedGeneration != top->m_generation) {
        int number = 0;
        for (const TBLCustomRowNode* n = top->child(0); n; n = n->nextNode())
            n->m_rowNumber = ++number;
        top->m_numberedGeneration = top->m_generation;
    }
    return m_parent ? m_rowNumber : 1;
}

TBLCustomRowNode* TBLCustomRowNode::root() const
{
    const TBLCustomRowNode* n = this;
    while (n->m_parent)
        n = n->m_parent;
    return const_cast<TBLCustomRowNode*>(n);
}

void TBLCustomRowNode::treeChanged()
{
    ++root()->m_generation;
}

void TBLCustomRowNode::insertChild(int position, TBLCustomRowNode* node)
{
    if (position < 0 || position > m_children.count())
        position = m_children.count();
    m_children.insert(position, node);
    node->m_parent = this;
    renumber(position, m_children.count() - 1);
    treeChanged();
}

void TBLCustomRowNode::moveChild(int from, int to)
{
    if (from == to)
        return;
    m_children.move(from, to);
    renumber(std::min(from, to), std::max(from, to));
    treeChanged();
}

QVector<TBLCustomRowNode*> TBLCustomRowNode::takeChildren(int first, int last)
{
    const QVector<TBLCustomRowNode*> taken = m_children.mid(first, last - first + 1);
    m_children.remove(first, last - first + 1);
    renumber(first, m_children.count() - 1);
    treeChanged();
    return taken;
}

void TBLCustomRowNode::clearChildren()
{
    // Detach first so that a destructor reaching back into the tree sees no stale rows.
    const QVector<TBLCustomRowNode*> children = std::exchange(m_children, {});
    if (!children.isEmpty())
        treeChanged();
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

TBLExpandRowNode::TBLExpandRowNode(TBLCustomRowNode* parent, TBLViewNode* viewNode, int kind, int rowIndex)
    : TBLCustomRowNode(parent, viewNode)
    , m_kind(kind)
    , m_rowIndex(quint8(rowIndex))
{
}
