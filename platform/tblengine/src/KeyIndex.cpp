/*
 * Finds the records that hold a given value in a field, and turns dotted or bracketed names into
 * objects that tell the table and field they reach. An index is stamped with the table's shape
 * version: lookups rebuild it when the stamp is out of date, while the follow methods edit its
 * lists in place and move the stamp on. The index list keeps one index per reference field and
 * passes the table's changes to them. Named items are built from a direct field, a field path or a
 * filtered list, tried in that order.
 */
#include "KeyIndex.h"

#include <algorithm>

#include "Errors.h"
#include "ExprTree.h"
#include "Record.h"
#include "Schema.h"
#include "Table.h"
#include "Values.h"
#include "View.h"

namespace tblengine {

KeyIndex::KeyIndex(Table* table, int field) : m_table(table), m_field(field)
{
}

HRESULT KeyIndex::QueryInterface(REFIID iid, void** out)
{
    if (!out)
        return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_ITBLKeyIndex)
        return answer(static_cast<ITBLKeyIndex*>(this), out);
    return noInterface(out);
}

// Picks the hash: these types are keyed by their text form, the rest by a 64-bit integer.
bool KeyIndex::textKeyed() const
{
    const int dt = m_table->schema()->at(m_field)->props().dataType;
    return isTextType(dt) || dt == tbl::DataGUID || dt == tbl::DataVariant || dt == tbl::DataBytes;
}

// With make set, a missing list is created and the result is not null; without it, an unknown key
// gives null and adds nothing. Invalid values share m_null. The pointer leads into the index's own
// containers, so use it before the next change or rebuild.
QVector<Record*>* KeyIndex::listFor(const QVariant& stored, bool make)
{
    if (!stored.isValid())
        return &m_null;
    const int dt = m_table->schema()->at(m_field)->props().dataType;
    if (textKeyed()) {
        const QString key = storedToString(dt, stored);
        if (make)
            return &m_byText[key];
        auto it = m_byText.find(key);
        return it != m_byText.end() ? &it.value() : nullptr;
    }
    const qint64 key = storedToInt64(dt, stored);
    if (make)
        return &m_byKey[key];
    auto it = m_byKey.find(key);
    return it != m_byKey.end() ? &it.value() : nullptr;
}

void KeyIndex::refresh()
{
    if (!m_table)
        fail(msg("The table of the key index no longer exists"));
    if (m_builtFor == m_table->shapeVersion())
        return;
    m_byKey.clear();
    m_byText.clear();
    m_null.clear();
    // Walking the table in order leaves each list in table order, which the binary searches rely
    // on. The stamp is set last, so a rebuild cut short by an exception is repeated on the next
    // use.
    for (Record* r : m_table->records())
        listFor(r->value(m_field), true)->append(r);
    m_builtFor = m_table->shapeVersion();
}

// Besides null, the result can be an empty list, since take leaves emptied lists in the hash.
const QVector<Record*>* KeyIndex::find(const QVariant& key)
{
    refresh();
    return listFor(key, false);
}

namespace {

// Lists up to this long are edited in place; longer ones only at their end, so
// no single change costs more than a short move.
constexpr int ShortList = 4096;

bool keyBefore(const Record* x, quint64 key)
{
    return x->orderKey() < key;
}

} // namespace

// Puts an attached record into its list at its table position, which the
// records' order keys tell without renumbering the table; false when that
// cannot be done cheaply (the index is then rebuilt on its next use).
bool KeyIndex::place(Record* r)
{
    QVector<Record*>& list = *listFor(r->value(m_field), true);
    if (list.isEmpty() || list.last()->orderKey() < r->orderKey()) {
        list.append(r);
        return true;
    }
    if (list.size() > ShortList)
        return false;
    // With order keys 10, 20 and 40 in the list, a record with key 30 goes in before 40.
    list.insert(std::lower_bound(list.begin(), list.end(), r->orderKey(), keyBefore), r);
    return true;
}

// After a write, stored is the old value, not the one r holds now. Returns true also when r was
// not listed, and false only when a long list would have to be searched.
bool KeyIndex::take(Record* r, const QVariant& stored)
{
    QVector<Record*>* list = listFor(stored, false);
    if (!list || list->isEmpty())
        return true;
    if (list->last() == r) {
        list->removeLast();
        return true;
    }
    if (list->size() > ShortList)
        return false;
    // Say A, B and C had keys 10, 20 and 30 and A has moved to 25: the search can stop at C, so
    // the hit is compared with r before erasing.
    auto it = std::lower_bound(list->begin(), list->end(), r->orderKey(), keyBefore);
    if (it != list->end() && *it == r)
        list->erase(it);
    else
        list->removeOne(r); // a moved record: its new key no longer tells its place
    return true;
}

// An index built for version 7 follows a change from 7 to 8 and is stamped 8; one built for 5 has
// missed changes already and is left for the rebuild.
void KeyIndex::followInserted(Record* r, quint64 before)
{
    if (!m_table || m_builtFor != before)
        return;
    m_builtFor = place(r) ? m_table->shapeVersion() : Stale;
}

// r must still hold its field value here, as that value finds the list.
void KeyIndex::followRemoved(Record* r, quint64 before)
{
    if (!m_table || m_builtFor != before)
        return;
    m_builtFor = take(r, r->value(m_field)) ? m_table->shapeVersion() : Stale;
}

void KeyIndex::followMoved(Record* r, quint64 before)
{
    if (!m_table || m_builtFor != before)
        return;
    // Taking comes first, so the record does not end up listed twice; if either step gives up, the
    // index is marked stale.
    m_builtFor = take(r, r->value(m_field)) && place(r) ? m_table->shapeVersion() : Stale;
}

// Success leaves the stamp alone, as the index already has the current version. The old value
// finds the list to leave, the value r holds now the list to join.
void KeyIndex::followWritten(Record* r, const QVariant& old)
{
    if (!m_table || m_builtFor != m_table->shapeVersion())
        return;
    if (!take(r, old) || !place(r))
        m_builtFor = Stale;
}

ITBLRecordList* KeyIndex::recordsWithKey(const QVariant& value)
{
    refresh();
    auto* list = new RecordList;
    const int dt = m_table->schema()->at(m_field)->props().dataType;
    QVariant key;
    try {
        key = storedFromVariant(dt, value, QString());
    } catch (const TBXException&) {
        // A value that cannot be converted to the field's type matches no record: the caller gets
        // an empty list, not an error.
        return list;
    }
    const QVector<Record*>* hits = find(key);
    if (hits)
        for (Record* r : *hits)
            list->append(r);
    return list;
}

// Goes the other way, from a reference value to the record with that ID in the target table,
// without using the lists. A value that does not convert to an int gives null.
ITBLRecord* KeyIndex::referencedRecord(const QVariant& value)
{
    if (!m_table)
        return nullptr;
    Table* target = m_table->resolveTable(m_table->schema()->at(m_field)->props().derivedText);
    if (!target)
        return nullptr;
    bool ok = false;
    const int id = value.toInt(&ok);
    return ok ? target->recordByID(id) : nullptr;
}

ITBLFieldSchema* KeyIndex::fieldSchema()
{
    if (!m_table)
        return nullptr;
    return addRef(static_cast<ITBLFieldSchema*>(m_table->schema()->at(m_field)));
}

KeyIndexList::~KeyIndexList()
{
    detach();
}

void KeyIndexList::detach()
{
    // Others may still hold references to an index, so it is told that the table is gone before it
    // is released.
    for (KeyIndex* k : m_indexes) {
        k->detach();
        k->Release();
    }
    m_indexes.clear();
    m_table = nullptr;
}

HRESULT KeyIndexList::QueryInterface(REFIID iid, void** out)
{
    if (!out)
        return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_ITBLKeyIndexList)
        return answer(static_cast<ITBLKeyIndexList*>(this), out);
    return noInterface(out);
}

void KeyIndexList::sync()
{
    if (!m_table)
        return;
    QVector<int> fields;
    TableSchema* s = m_table->schema();
    for (int i = 0; i < s->size(); ++i)
        if (s->at(i)->props().fieldType == tbl::FieldReference)
            fields.append(i);
    // Unchanged positions keep the indexes and their built lists. If the reference fields 2 and 5
    // become 3 and 6, all indexes are detached and replaced.
    bool same = fields.size() == m_indexes.size();
    for (int i = 0; same && i < fields.size(); ++i)
        same = m_indexes.at(i)->field() == fields.at(i);
    if (same)
        return;
    for (KeyIndex* k : m_indexes) {
        k->detach();
        k->Release();
    }
    m_indexes.clear();
    for (int f : fields)
        m_indexes.append(new KeyIndex(m_table, f));
}

KeyIndex* KeyIndexList::forField(int field)
{
    sync();
    for (KeyIndex* k : m_indexes)
        if (k->field() == field)
            return k;
    return nullptr;
}

// No sync here: an index not yet made has nothing to follow and is filled on its first lookup.
void KeyIndexList::recordInserted(Record* r, quint64 before)
{
    for (KeyIndex* k : m_indexes)
        k->followInserted(r, before);
}

void KeyIndexList::recordRemoved(Record* r, quint64 before)
{
    for (KeyIndex* k : m_indexes)
        k->followRemoved(r, before);
}

void KeyIndexList::recordMoved(Record* r, quint64 before)
{
    for (KeyIndex* k : m_indexes)
        k->followMoved(r, before);
}

void KeyIndexList::fieldWritten(Record* r, int field, const QVariant& old)
{
    for (KeyIndex* k : m_indexes)
        if (k->field() == field)
            k->followWritten(r, old);
}

int32_t KeyIndexList::indexOf(const QString& fieldName)
{
    sync();
    for (int i = 0; i < m_indexes.size(); ++i)
        if (m_table->schema()->at(m_indexes.at(i)->field())->props().name.compare(fieldName, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

ITBLKeyIndex* KeyIndexList::at(int32_t index)
{
    sync();
    if (index < 0 || index >= m_indexes.size())
        return nullptr;
    return addRef(m_indexes.at(index));
}

int32_t KeyIndexList::count()
{
    sync();
    return m_indexes.size();
}

// ---------------------------------------------------------------- paths

FieldPath::~FieldPath()
{
    for (FieldSchema* f : m_steps)
        f->Release();
    if (m_finalTable)
        m_finalTable->Release();
}

HRESULT FieldPath::QueryInterface(REFIID iid, void** out)
{
    if (!out)
        return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_ITBLFieldPath)
        return answer(static_cast<ITBLFieldPath*>(this), out);
    return noInterface(out);
}

ITBLFieldSchema* FieldPath::step(int32_t index)
{
    if (index < 0 || index >= m_steps.size())
        return nullptr;
    return addRef(static_cast<ITBLFieldSchema*>(m_steps.at(index)));
}

ITBLTableSchema* FieldPath::finalTableSchema()
{
    return m_finalTable ? m_finalTable->tableSchema() : nullptr;
}

// Every part but the last has to lead through a reference field to the next table: "A.B.C" gives
// two steps, and C is looked up in the table they reach.
FieldPath* makeFieldPath(Table* table, const QString& name)
{
    const QStringList parts = name.split(QLatin1Char('.'));
    if (parts.size() < 2)
        return nullptr;
    QVector<FieldSchema*> steps;
    Table* current = table;
    for (int i = 0; i + 1 < parts.size(); ++i) {
        const QString& seg = parts.at(i);
        TableSchema* s = current->schema();
        FieldSchema* step = nullptr;
        const int direct = s->find(seg);
        // A reference field of that name wins. Otherwise the part is read as a table name, and the
        // first reference field pointing to that table is taken.
        if (direct >= 0 && s->at(direct)->props().fieldType == tbl::FieldReference) {
            step = s->at(direct);
        } else {
            Table* named = current->resolveTable(seg);
            if (named)
                for (int j = 0; j < s->size(); ++j)
                    if (s->at(j)->props().fieldType == tbl::FieldReference
                        && current->resolveTable(s->at(j)->props().derivedText) == named) {
                        step = s->at(j);
                        break;
                    }
        }
        if (!step)
            return nullptr;
        Table* next = current->resolveTable(step->props().derivedText);
        if (!next)
            return nullptr;
        steps.append(step);
        current = next;
    }
    const int last = current->schema()->find(parts.last());
    if (last < 0)
        return nullptr;
    // References are taken only once the whole path holds, so the early returns above have nothing
    // to release.
    auto* path = new FieldPath;
    for (FieldSchema* f : steps)
        path->m_steps.append(addRef(f));
    path->m_final = last;
    path->m_finalTable = addRef(current);
    return path;
}

NamedItem::~NamedItem()
{
    for (IUnknown* u : m_deps)
        u->Release();
    if (m_table)
        m_table->Release();
}

HRESULT NamedItem::QueryInterface(REFIID iid, void** out)
{
    if (!out)
        return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_ITBLNamedItem)
        return answer(static_cast<ITBLNamedItem*>(this), out);
    return noInterface(out);
}

ITBLTableSchema* NamedItem::tableSchema()
{
    return m_table ? m_table->tableSchema() : nullptr;
}

IUnknown* NamedItem::dependency(int32_t index)
{
    if (index < 0 || index >= m_deps.size())
        return nullptr;
    return addRef(m_deps.at(index));
}

// A filtered list such as "D.Weight[isNull(ParentID)]", typed by a native parse in
// the table's context; null when the name is no such list.
NamedItem* makeListItem(Table* table, const QString& name)
{
    if (!name.contains(QLatin1Char('[')))
        return nullptr;
    std::unique_ptr<expr::Compiled> tree;
    try {
        tree = expr::compile(table, name, false);
    } catch (...) {
        return nullptr;
    }
    const expr::Node* root = tree ? tree->root.get() : nullptr;
    // Only a subscript at the root counts; one inside a larger expression gives null. The item
    // keeps m_field at -1 and has no dependencies.
    if (!root || root->kind != expr::Node::Subscript || root->type == expr::TNone)
        return nullptr;
    auto* item = new NamedItem;
    item->m_table = addRef(table);
    item->m_type = root->type;
    item->m_name = name;
    return item;
}

NamedItem* makeNamedItem(Table* table, const QString& name)
{
    const int direct = table->schema()->find(name);
    if (direct >= 0) {
        auto* item = new NamedItem;
        item->m_table = addRef(table);
        item->m_field = direct;
        item->m_type = xprTypeOf(table->schema()->at(direct)->props().dataType);
        item->m_name = name;
        return item;
    }
    FieldPath* path = makeFieldPath(table, name);
    if (!path)
        return makeListItem(table, name);
    auto* item = new NamedItem;
    item->m_table = addRef(path->m_finalTable);
    // This position belongs to the path's final table, not to the table the name started from.
    item->m_field = path->m_final;
    item->m_type = xprTypeOf(path->m_finalTable->schema()->at(path->m_final)->props().dataType);
    item->m_name = name;
    for (FieldSchema* f : path->m_steps)
        item->m_deps.append(addRef(static_cast<ITBLFieldSchema*>(f)));
    // The item has taken its own references by now, so the table and the steps outlive the path.
    path->Release();
    return item;
}

} // namespace tblengine
