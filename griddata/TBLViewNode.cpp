/*
 * Arranges engine views into a tree of masters and details and groups each view's records by key,
 * so that the records belonging to a key can be looked up. TBLViewNodeList::assignViews builds and
 * owns the nodes; prepare must then run before the key names, positions and the foreign and parent
 * key hashes can be used. The hashes are made on first request and stay until freeHashes. Each one
 * groups through a typed hash, a sorted copy of the view, or a field path, depending on the key,
 * and lookup hides which.
 */
#include "TBLViewNode.h"

#include "TBLDatabase.h"
#include "TBLEngineRoot.h"
#include "TBLEngineUtils.h"
#include "TBLFieldSchema.h"
#include "TBLRecordListHash.h"
#include "TBLTableSchema.h"
#include "TBXException.h"
#include "TBXStrUtils.h"

#include <functional>
#include <utility>

namespace {

// Value kinds whose key types have a record-list hash.
bool isHashedKind(int kind)
{
    return kind == 1 || kind == 3 || kind == 7 || kind == 9;
}

IUnknown* identity(const ComInterfacePtr& p)
{
    if (p.isNull())
        return nullptr;
    // COM gives one IUnknown pointer per object whichever interface is asked, so these pointers
    // can be compared. The reference is released at once because the pointer serves only for
    // comparison while p keeps the object alive.
    IUnknown* unknown = nullptr;
    if (p.get()->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)) != S_OK)
        return p.get();
    unknown->Release();
    return unknown;
}

} // namespace

bool tblSameObject(const ComInterfacePtr& a, const ComInterfacePtr& b)
{
    // The plain pointer test settles equal pointers, two nulls included, without a QueryInterface;
    // a null and an object differ.
    return a.get() == b.get() || identity(a) == identity(b);
}

// --- TBLViewNodeRecordHash ---

TBLViewNodeRecordHash::TBLViewNodeRecordHash(const TBLView& view, const QString& keyName)
    : m_view(view)
    , m_keyName(keyName)
{
    const TBLTable table = view.table();
    const TBLFieldSchemas fields = table.tableSchema().fieldSchemas();
    m_keyField = fields.indexOf(keyName);
    // Made before the ways part, so that in hash and path mode a null key with no records gives an
    // empty list, not a null one.
    m_nullKeys = tbl::getEngine().createRecordList();
    if (m_keyField < 0) {
        // The key is not a field of this table, so it is taken as a path through references to
        // other tables.
        groupByPath(table);
        return;
    }
    const TBLFieldSchema schema = fields.at(m_keyField);
    if (isHashedKind(schema.fieldKind()))
        m_hash.reset(createRecordListHash(schema));
    // Also reached when the kind passes isHashedKind but createRecordListHash has no hash for the
    // data type, since the two go by different codes.
    if (!m_hash) {
        // No hash for this key type: look keys up in a copy sorted by the key.
        makeSortedCopy();
        return;
    }
    const int count = view.recordCount();
    TBLRecord record;
    for (int i = 0; i < count; ++i) {
        view.at(i, record);
        const QVariant key = record.asVariantAt(m_keyField);
        if (!key.isValid() && record.isNullAt(m_keyField))
            m_nullKeys.add(record);
        else
            group(record, key);
    }
}

TBLViewNodeRecordHash::~TBLViewNodeRecordHash() = default;

void TBLViewNodeRecordHash::group(const TBLRecord& record, const QVariant& key)
{
    // A reference into the hash: assigning the new list on a key's first record fills the entry
    // itself.
    TBLRecordList& list = m_hash->valueRef(key);
    if (list.isNull()) {
        list = tbl::getEngine().createRecordList();
    }
    list.add(record);
}

void TBLViewNodeRecordHash::groupByPath(const TBLTable& table)
{
    const int count = m_view.recordCount();
    m_path = table.fieldPath(m_keyName);
    if (m_path.isNull()) {
        // A name that denotes nothing groups every record as keyless.
        for (int i = 0; i < count; ++i)
            m_nullKeys.add(m_view.record(i));
        return;
    }
    const int steps = m_path.stepCount();
    const int finalField = m_path.finalFieldIndex();
    for (int i = 0; i < count; ++i) {
        const TBLRecord record = m_view.record(i);
        TBLRecord target = record;
        // Follows one reference per step. A reference that leads nowhere ends the walk, and the
        // record counts as keyless.
        for (int s = 0; s < steps && !target.isNull(); ++s)
            target = target.referencedRecord(m_path.step(s).fieldIndex());
        if (target.isNull()) {
            m_nullKeys.add(record);
            continue;
        }
        const QVariant key = target.asVariantAt(finalField);
        if (!key.isValid() && target.isNullAt(finalField)) {
            m_nullKeys.add(record);
            continue;
        }
        // The key type is known only at the end of the path, so the first record with a key
        // decides the hash. When no record has one, m_hash stays null and lookup gives a null list
        // for every valid key.
        if (!m_hash) {
            m_hash.reset(createRecordListHash(target.table().tableSchema().fieldSchemas().at(finalField)));
            // A path has no sorted copy to fall back on; texts compare every key type exactly.
            if (!m_hash)
                m_hash.reset(new TBLStringRecordListHash);
        }
        // The key comes from the target, but the starting record is what gets filed under it.
        group(record, key);
    }
}

void TBLViewNodeRecordHash::makeSortedCopy()
{
    m_sorted = m_view.createNode(QString());
    // Sorting puts equal keys side by side, which lets sortedLookup stop at the first different
    // one.
    m_sorted.sort(m_keyName);
}

TBLRecordList TBLViewNodeRecordHash::lookup(const QVariant& key) const
{
    // Must come first: with a sorted copy m_nullKeys was never filled, and null keys are found in
    // the copy. An absent key gives an empty list there, but a null list from the hash.
    if (!m_sorted.isNull())
        return sortedLookup(key);
    if (!key.isValid())
        return m_nullKeys;
    return m_hash ? m_hash->value(key) : TBLRecordList();
}

TBLRecordList TBLViewNodeRecordHash::sortedLookup(const QVariant& key) const
{
    TBLRecordList result = tbl::getEngine().createRecordList();
    const int count = m_sorted.recordCount();
    TBLRecord record;
    if (!key.isValid()) {
        // Nulls sort first.
        for (int i = 0; i < count; ++i) {
            m_sorted.at(i, record);
            if (!record.isNullAt(m_keyField))
                break;
            result.add(record);
        }
        return result;
    }
    // The scan below only goes forward, so it relies on this being the first match. For keys 2, 5,
    // 5, 5, 9 and key 5 it starts at 1, adds three records and stops at 9.
    const int first = TBLRecordList(m_sorted).indexOf(key, 0);
    if (first < 0)
        return result;
    for (int i = first; i < count; ++i) {
        m_sorted.at(i, record);
        if (!sameVariant(record.asVariantAt(m_keyField), key))
            break;
        result.add(record);
    }
    return result;
}

// --- TBLViewNode ---

TBLViewNode::TBLViewNode(TBLViewNodeList* owner, TBLViewNode* parent, const TBLView& view)
    : m_owner(owner)
    , m_view(view)
    , m_parent(parent)
{
    const TBLTable table(view);
    // A view that is itself a table is used directly; otherwise the table behind the view is
    // taken.
    m_viewIsTable = !table.isNull();
    m_table = m_viewIsTable ? table : view.table();
}

TBLViewNode::~TBLViewNode() = default;

// The loop covers the siblings and the recursion the children, so calling this on the first top
// node prepares the whole tree. An exception leaves the nodes after the failing one unprepared.
void TBLViewNode::prepare()
{
    for (TBLViewNode* node = this; node; node = node->m_nextSibling) {
        node->prepareNode();
        if (TBLViewNode* child = node->firstChild())
            child->prepare();
    }
}

void TBLViewNode::prepareNode()
{
    const TBLTableSchema schema = m_table.tableSchema();
    const TBLFieldSchemas fields = schema.fieldSchemas();
    // Reset because a node can be prepared again, and a top-level node sets none of these below.
    m_foreignKeyName.clear();
    m_masterKeyName.clear();
    m_masterKeyField = -1;
    if (m_parent) {
        const TBLTable master = m_parent->table();
        QString reference = master.alias();
        const TBLDatabase database = master.database();
        // The master is looked up as "database.alias", for example "Shop.Orders", or by its alias
        // alone when it has no database.
        if (!database.isNull())
            reference = database.name() + QLatin1Char('.') + reference;
        const TBLFieldSchema foreignKey = schema.fieldReferringTo(reference);
        if (foreignKey.isNull())
            raiseTBLError(tblTr("Primary and foreign key relations set error."), -1);
        m_foreignKeyName = foreignKey.fieldName();
        const TBLTableSchema masterSchema = master.tableSchema();
        m_masterKeyName = masterSchema.primaryKeyName().toString();
        m_masterKeyField = masterSchema.fieldSchemas().indexOf(m_masterKeyName);
    }
    // A field referring to the table's own alias ties a record to a parent record in the same
    // table.
    const TBLFieldSchema parentKey = schema.fieldReferringTo(m_table.alias());
    m_parentKeyName = parentKey.isNull() ? QString() : parentKey.fieldName();
    m_primaryKeyName = schema.primaryKeyName().toString();
    // The owner's pre-order list must already hold this node, which assignViews sees to.
    m_index = m_owner->indexOf(this);

    m_foreignKeyField = m_foreignKeyName.isEmpty() ? -1 : fields.indexOf(m_foreignKeyName);
    m_primaryKeyField = fields.indexOf(m_primaryKeyName);
    m_parentKeyField = m_parentKeyName.isEmpty() ? -1 : fields.indexOf(m_parentKeyName);
    const TBLKeyIndexList keys = m_table.keyIndexes();
    m_foreignKeyIndex = m_foreignKeyName.isEmpty() ? -1 : keys.indexOf(m_foreignKeyName);
    m_parentKeyIndex = m_parentKeyName.isEmpty() ? -1 : keys.indexOf(m_parentKeyName);
}

TBLViewNodeRecordHash* TBLViewNode::foreignKeyHash()
{
    // Also for a single-record detail table over a filtered view, which has no other way to its master.
    if (!m_foreignKeyHash && m_parent && !m_foreignKeyName.isEmpty())
        m_foreignKeyHash.reset(new TBLViewNodeRecordHash(m_view, m_foreignKeyName));
    return m_foreignKeyHash.get();
}

TBLViewNodeRecordHash* TBLViewNode::parentKeyHash()
{
    // Null without a self-reference, and also before prepare, as the field position is still -1.
    if (!m_parentKeyHash && m_parentKeyField != -1)
        m_parentKeyHash.reset(new TBLViewNodeRecordHash(m_view, m_parentKeyName));
    return m_parentKeyHash.get();
}

TBLViewNodeRecordHash* TBLViewNode::primaryKeyHash()
{
    // Unlike the other two this never gives null: a primary key name that is not a field of the
    // table goes the path way.
    if (!m_primaryKeyHash)
        m_primaryKeyHash.reset(new TBLViewNodeRecordHash(m_view, m_primaryKeyName));
    return m_primaryKeyHash.get();
}

void TBLViewNode::freeHashes()
{
    // Pointers handed out earlier dangle after this; the next request groups the view's records
    // anew.
    m_foreignKeyHash.reset();
    m_parentKeyHash.reset();
    m_primaryKeyHash.reset();
}

TBLKeyIndex TBLViewNode::keyIndex(int position) const
{
    return position < 0 ? TBLKeyIndex() : m_table.keyIndexes().at(position);
}

// --- TBLViewNodeList ---

TBLViewNodeList::TBLViewNodeList() = default;

TBLViewNodeList::~TBLViewNodeList()
{
    clear();
}

void TBLViewNodeList::clear()
{
    // The nodes are deleted through this list alone: m_topNodes and each node's children only
    // point to them, and a node does not delete its children.
    const QVector<TBLViewNode*> nodes = std::exchange(m_nodes, {});
    m_topNodes.clear();
    qDeleteAll(nodes);
}

void TBLViewNodeList::assignViews(const QVector<TBLView>& views)
{
    clear();
    for (const TBLView& view : views) {
        const TBLTable table(view);
        const TBLTableSchema schema = (table.isNull() ? view.table() : table).tableSchema();
        TBLViewNode* master = nullptr;
        // Searches the nodes placed so far, last in pre-order first, for a table that the new one
        // refers to. A master must therefore come before its details in views; a view without one
        // becomes top-level.
        for (int i = m_nodes.count() - 1; i >= 0 && !master; --i) {
            const TBLFieldSchemaList referencing = m_nodes.at(i)->table().tableSchema().referencingFields();
            const int count = referencing.count();
            for (int f = 0; f < count; ++f) {
                if (tblSameObject(referencing.item(f).tableSchema(), schema)) {
                    master = m_nodes.at(i);
                    break;
                }
            }
        }
        auto* node = new TBLViewNode(this, master, view);
        QVector<TBLViewNode*>& siblings = master ? master->m_children : m_topNodes;
        if (!siblings.isEmpty()) {
            siblings.last()->m_nextSibling = node;
            node->m_prevSibling = siblings.last();
        }
        siblings.append(node);
        // Needed in every round: the next view looks for its master in m_nodes, and that list owns
        // the new node.
        rebuildPreOrder();
    }
}

void TBLViewNodeList::rebuildPreOrder()
{
    // Nothing is lost by clearing without deleting, since every node can be reached again from the
    // top nodes.
    m_nodes.clear();
    std::function<void(TBLViewNode*)> visit = [&](TBLViewNode* node) {
        m_nodes.append(node);
        for (TBLViewNode* child : node->m_children)
            visit(child);
    };
    for (TBLViewNode* top : m_topNodes)
        visit(top);
}

TBLViewNode* TBLViewNodeList::nodeOfView(ITBLView* view) const
{
    if (!view)
        return nullptr;
    // Tries plain pointers on all nodes first; only when none matches does the second pass compare
    // object identities, which costs QueryInterface calls.
    for (TBLViewNode* node : m_nodes) {
        if (node->view().interfacePtr() == view)
            return node;
    }
    const ComInterfacePtr asked(view);
    for (TBLViewNode* node : m_nodes) {
        if (tblSameObject(node->view(), asked))
            return node;
    }
    return nullptr;
}
