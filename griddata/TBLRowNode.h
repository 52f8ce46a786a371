#ifndef GRIDDATA_TBLROWNODE_H
#define GRIDDATA_TBLROWNODE_H

#include <QVector>

#include "TBLRecord.h"

class TBLViewNode;

// A row of a data source's tree, or its invisible root. Children are owned and
// keep their position among their siblings exact.
class TBLCustomRowNode
{
public:
    TBLCustomRowNode(TBLCustomRowNode* parent, TBLViewNode* viewNode);
    virtual ~TBLCustomRowNode();

    // 0 for a record row or the root, 1 header row, 2 total row.
    virtual int kind() const;
    // Null for the root and for header and total rows.
    virtual TBLRecord record() const;
    virtual bool isHeaderRow() const;
    virtual bool isTotalRow() const;
    virtual bool isLabel() const;
    // A record row whose record is deleted from its table.
    virtual bool holdsDeletedRecord() const;

    TBLCustomRowNode* parent() const { return m_parent; }
    TBLViewNode* viewNode() const { return m_viewNode; }
    int position() const { return m_position; }
    bool expanded() const { return m_expanded; }
    void setExpanded(bool expanded) { m_expanded = expanded; }
    // -1 stands for the default height.
    qint16 height() const { return m_height; }
    void setHeight(qint16 height) { m_height = height; }

    const QVector<TBLCustomRowNode*>& children() const { return m_children; }
    int childCount() const { return m_children.count(); }
    // Null when out of range.
    TBLCustomRowNode* child(int index) const;
    bool hasChildren() const { return !m_children.isEmpty(); }
    // Has a parent and no children.
    bool isLeaf() const { return m_parent && m_children.isEmpty(); }
    bool isRoot() const { return !m_parent; }

    // Pre-order neighbours over the whole tree; null at either end.
    TBLCustomRowNode* nextNode() const;
    TBLCustomRowNode* prevNode() const;
    // Top-level rows are level 0.
    int level() const;
    int descendantCount() const;
    // 1-based position in pre-order over the whole tree.
    int rowNumber() const;

    // Takes node over at position (-1 or the child count appends); later siblings are renumbered.
    void insertChild(int position, TBLCustomRowNode* node);
    // Moves the child at from to to; the rows in between shift by one towards from.
    void moveChild(int from, int to);
    // Takes the children first..last out (not deleted; they keep their parent
    // and positions); later siblings are renumbered.
    QVector<TBLCustomRowNode*> takeChildren(int first, int last);
    // Deletes every child row.
    void clearChildren();

private:
    Q_DISABLE_COPY(TBLCustomRowNode)
    void renumber(int from, int to);
    // The rows of the subtrees of the children before position.
    int rowsBefore(int position) const;
    // A child where its parent has it, not one taken out.
    bool isInParent() const;
    // This row's subtree and those of its ancestors changed by delta rows.
    void resized(int delta);

    TBLCustomRowNode* m_parent;
    TBLViewNode* m_viewNode;
    QVector<TBLCustomRowNode*> m_children;
    // The children's rowsBefore, while m_prefixValid; counted when asked.
    mutable QVector<int> m_prefix;
    int m_position = 0;
    bool m_expanded = true;
    mutable bool m_prefixValid = false;
    qint16 m_height = -1;
    // This row and every row below it.
    int m_size = 1;
    // The children that have children.
    int m_branching = 0;
};

// The row of one engine record.
class TBLRowNode : public TBLCustomRowNode
{
public:
    TBLRowNode(TBLCustomRowNode* parent, TBLViewNode* viewNode, const TBLRecord& record);

    TBLRecord record() const override { return m_record; }
    const TBLRecord& recordRef() const { return m_record; }
    bool holdsDeletedRecord() const override;

private:
    TBLRecord m_record;
};

// A header or total row of a table setting; rowIndex tells which of them.
class TBLExpandRowNode : public TBLCustomRowNode
{
public:
    enum Kind { HeaderRow = 1, TotalRow = 2 };

    TBLExpandRowNode(TBLCustomRowNode* parent, TBLViewNode* viewNode, int kind, int rowIndex);

    int kind() const override { return m_kind; }
    bool isHeaderRow() const override { return m_kind == HeaderRow; }
    bool isTotalRow() const override { return m_kind == TotalRow; }
    int rowIndex() const { return m_rowIndex; }

private:
    qint32 m_kind;
    quint8 m_rowIndex;
};

#endif
