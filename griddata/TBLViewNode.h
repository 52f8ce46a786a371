#ifndef GRIDDATA_TBLVIEWNODE_H
#define GRIDDATA_TBLVIEWNODE_H

#include <QString>
#include <QVector>

#include <memory>

#include "TBLKeyIndex.h"
#include "TBLRecord.h"
#include "TBLTable.h"
#include "TBLView.h"

class ITBLRecordListHash;
class TBLViewNodeList;

// The records of one view grouped by the value of one key field: through a
// record-list hash when the key type has one, else through a copy of the view
// sorted by the key.
class TBLViewNodeRecordHash
{
public:
    TBLViewNodeRecordHash(const TBLView& view, const QString& keyName);
    virtual ~TBLViewNodeRecordHash();

    // A null key gives the records whose key is null; a null list when no hash entry exists.
    TBLRecordList lookup(const QVariant& key) const;

    bool hasHash() const { return m_hash != nullptr; }
    bool hasSortedCopy() const { return !m_sorted.isNull(); }

private:
    Q_DISABLE_COPY(TBLViewNodeRecordHash)
    void group(const TBLRecord& record, const QVariant& key);
    void groupByPath(const TBLTable& table);
    void makeSortedCopy();
    TBLRecordList sortedLookup(const QVariant& key) const;

    TBLView m_view;
    QString m_keyName;
    TBLView m_sorted;
    int m_keyField = -1;
    TBLFieldPath m_path;
    std::unique_ptr<ITBLRecordListHash> m_hash;
    TBLRecordList m_nullKeys;
};

// One engine view in a data source's tree definition: where it sits (master,
// details, siblings) and, once prepared, the keys that tie it to its master
// and, for a table that refers to itself, to a parent record.
class TBLViewNode
{
public:
    TBLViewNode(TBLViewNodeList* owner, TBLViewNode* parent, const TBLView& view);
    virtual ~TBLViewNode();

    TBLViewNodeList* owner() const { return m_owner; }
    TBLViewNode* parent() const { return m_parent; }
    TBLViewNode* prevSibling() const { return m_prevSibling; }
    TBLViewNode* nextSibling() const { return m_nextSibling; }
    const QVector<TBLViewNode*>& children() const { return m_children; }
    TBLViewNode* firstChild() const { return m_children.isEmpty() ? nullptr : m_children.first(); }

    const TBLView& view() const { return m_view; }
    const TBLTable& table() const { return m_table; }
    bool viewIsTable() const { return m_viewIsTable; }
    // Position in the pre-order list (the table index); -1 until prepared.
    int index() const { return m_index; }

    QString foreignKeyName() const { return m_foreignKeyName; }
    int foreignKeyField() const { return m_foreignKeyField; }
    int foreignKeyIndex() const { return m_foreignKeyIndex; }
    QString primaryKeyName() const { return m_primaryKeyName; }
    int primaryKeyField() const { return m_primaryKeyField; }
    QString parentKeyName() const { return m_parentKeyName; }
    int parentKeyField() const { return m_parentKeyField; }
    int parentKeyIndex() const { return m_parentKeyIndex; }
    QString masterKeyName() const { return m_masterKeyName; }
    int masterKeyField() const { return m_masterKeyField; }

    // Fills names and positions of this node, its children and its next siblings.
    // A detail whose table does not refer to the master's table raises.
    void prepare();

    // Made on first use during a build; freed by freeHashes.
    TBLViewNodeRecordHash* foreignKeyHash();
    TBLViewNodeRecordHash* parentKeyHash();
    TBLViewNodeRecordHash* primaryKeyHash();
    void freeHashes();

    // The table's key index over a field, or an empty one when it has none.
    TBLKeyIndex keyIndex(int position) const;

private:
    Q_DISABLE_COPY(TBLViewNode)
    friend class TBLViewNodeList;
    void prepareNode();

    TBLViewNodeList* m_owner;
    QVector<TBLViewNode*> m_children;
    TBLView m_view;
    TBLTable m_table;
    bool m_viewIsTable = false;
    TBLViewNode* m_parent;
    TBLViewNode* m_prevSibling = nullptr;
    TBLViewNode* m_nextSibling = nullptr;
    int m_index = -1;
    QString m_foreignKeyName;
    int m_foreignKeyField = -1;
    int m_foreignKeyIndex = -1;
    QString m_primaryKeyName;
    int m_primaryKeyField = -1;
    QString m_parentKeyName;
    int m_parentKeyField = -1;
    int m_parentKeyIndex = -1;
    QString m_masterKeyName;
    int m_masterKeyField = -1;
    std::unique_ptr<TBLViewNodeRecordHash> m_foreignKeyHash;
    std::unique_ptr<TBLViewNodeRecordHash> m_parentKeyHash;
    std::unique_ptr<TBLViewNodeRecordHash> m_primaryKeyHash;
};

// The view nodes of a data source: all of them in pre-order (owned) and the top-level ones.
class TBLViewNodeList
{
public:
    TBLViewNodeList();
    ~TBLViewNodeList();

    // Drops every node and arranges the views as masters and details by the
    // engine's foreign-key relations.
    void assignViews(const QVector<TBLView>& views);
    void clear();

    const QVector<TBLViewNode*>& nodes() const { return m_nodes; }
    const QVector<TBLViewNode*>& topNodes() const { return m_topNodes; }
    int count() const { return m_nodes.count(); }
    TBLViewNode* at(int index) const { return m_nodes.at(index); }
    TBLViewNode* firstTopNode() const { return m_topNodes.isEmpty() ? nullptr : m_topNodes.first(); }
    int indexOf(const TBLViewNode* node) const { return m_nodes.indexOf(const_cast<TBLViewNode*>(node)); }
    // The first node showing that view, null when none does.
    TBLViewNode* nodeOfView(ITBLView* view) const;

private:
    Q_DISABLE_COPY(TBLViewNodeList)
    void rebuildPreOrder();

    QVector<TBLViewNode*> m_nodes;
    QVector<TBLViewNode*> m_topNodes;
};

// True when two engine objects are one (compared by their IUnknown identity).
bool tblSameObject(const ComInterfacePtr& a, const ComInterfacePtr& b);

#endif
