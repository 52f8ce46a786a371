/*
 * Holds a table's records in order and carries changes to them through the id hash, column store,
 * key indexes, views, change record and observers. A typical mutation checks its input, updates
 * the arrays, raises the version counters, reports to changes:: and then dispatches to observers,
 * so that a callback reading the table finds finished structures. adoptInserted and forgetRemoved
 * are the shared second halves of insertion and removal. Records made for the table but not in it
 * wait in m_loose, where schema edits still reach them. Compound operations such as clear,
 * applyOrder and assign run inside an UpdateBracket and end in resetViews instead of sending a
 * notice per record.
 */
#include "Table.h"

#include <algorithm>

#include "Columns.h"
#include "Command.h"
#include "Errors.h"
#include "ExprBridge.h"
#include "KeyIndex.h"
#include "Model.h"
#include "Record.h"
#include "Schema.h"
#include "Values.h"
#include "View.h"

namespace tblengine {

namespace {

// A null pointer fails the cast just as a foreign implementation does, so assign and copyRecords
// get a usable Table or end in an error.
Table* tableImplOf(ITBLTable* t)
{
    auto* impl = dynamic_cast<Table*>(t);
    if (!impl)
        fail(msg("Not an object of this table engine"));
    return impl;
}

// Collected while the views are being updated and sent once they are done. moveRecord puts the old
// and new view positions in a and b; writeValue puts the position in a, and in b a 1 for a record
// that entered the view or a 0 for one that left it.
struct PendingNotice {
    View* view;
    int a;
    int b;
};

} // namespace

// The reference keeps the model alive until the bracket closes, and a null model makes the bracket
// do nothing. m_uncaught notes how many exceptions were already in flight, which the destructor
// needs for comparison.
UpdateBracket::UpdateBracket(Model* model) : m_model(model), m_uncaught(std::uncaught_exceptions())
{
    if (m_model) {
        m_model->AddRef();
        m_model->beginUpdate();
    }
}

// May throw because endUpdate can fail, and on a normal exit that failure has to reach the caller.
// While an exception from inside the bracket is unwinding, a second one would terminate the
// program, so it is swallowed and the first one goes on.
UpdateBracket::~UpdateBracket() noexcept(false)
{
    if (!m_model)
        return;
    // Being a local, it releases the model after endUpdate has run, also when endUpdate throws.
    struct Rel { Model* m; ~Rel() { m->Release(); } } rel{m_model};
    // Compares counts instead of testing for any exception: a bracket opened during cleanup for an
    // earlier exception starts with m_uncaught at 1, still sees 1 on a normal exit, and so reports
    // its own failure.
    if (std::uncaught_exceptions() > m_uncaught) {
        try {
            m_model->endUpdate();
        } catch (...) {
        }
    } else {
        m_model->endUpdate();
    }
}

// The model is kept as a plain pointer without a reference. Registration comes last, when the
// schema, observer list and column store that others may ask for exist.
Table::Table(Model* model, int kind) : m_model(model), m_kind(kind)
{
    m_schema = new TableSchema(this, nullptr);
    m_observers = new ObserverList(static_cast<ITBLView*>(this));
    m_columns = new ColumnStore(this);
    if (m_model)
        m_model->registerTable(this);
}

Table::~Table()
{
    if (m_model)
        m_model->unregisterTable(this);
    for (View* v : m_views)
        (void)v; // views hold a reference to their table: none can remain here
    // The table owns one reference to each record in the array. The back pointer is cleared before
    // it goes, so a record that a client still holds does not point to a destroyed table.
    for (Record* r : m_records) {
        r->m_table = nullptr;
        r->m_attached = false;
        r->Release();
    }
    // Loose records carry no reference of the table's, so they lose their back pointer but are not
    // released.
    for (Record* r : m_loose)
        r->m_table = nullptr;
    // Schema, observer list and key indexes are handed out with references and can outlive the
    // table; they are detached before the table drops its own. The column store is not counted and
    // is simply deleted.
    m_schema->detach();
    m_schema->Release();
    m_observers->detach();
    m_observers->Release();
    if (m_keyIndexes) {
        m_keyIndexes->detach();
        m_keyIndexes->Release();
    }
    delete m_columns;
}

HRESULT Table::QueryInterface(REFIID iid, void** out)
{
    if (!out)
        return E_POINTER;
    // Each cast picks the base that matches the interface. IUnknown is answered with the same
    // pointer on every call, since COM compares object identity by it.
    if (iid == IID_IUnknown || iid == IID_ITBLTable)
        return answer(static_cast<ITBLTable*>(this), out);
    if (iid == IID_ITBLView)
        return answer(static_cast<ITBLView*>(this), out);
    if (iid == IID_ITBLRecordList)
        return answer(static_cast<ITBLRecordList*>(this), out);
    if (iid == IID_ITBLList)
        return answer(static_cast<ITBLList*>(this), out);
    return noInterface(out);
}

int Table::knownPosition(const Record* r) const
{
    if (!r->m_attached || r->m_table != this)
        return -1;
    // The cached position is a hint, accepted if the record really sits there, so an insertion
    // need not touch the records behind it. With 5 cached and a record since inserted at 2, slot 5
    // holds another record and the search by key finds 6.
    const int cached = r->m_pos;
    if (cached >= 0 && cached < m_records.size() && m_records.at(cached) == r)
        return cached;
    // The binary search relies on m_order rising strictly along the array; code that changes the
    // order of m_records must restore that before positions are asked for.
    const quint64 key = r->m_order;
    auto it = std::lower_bound(m_records.begin(), m_records.end(), key,
                               [](const Record* x, quint64 k) { return x->m_order < k; });
    return it != m_records.end() && *it == r ? int(it - m_records.begin()) : -1;
}

int Table::positionOf(const Record* r)
{
    const int pos = knownPosition(r);
    const_cast<Record*>(r)->m_pos = pos;
    return pos;
}

// The record must already stand at pos, because its key is derived from the records on both sides.
// Its own old key is not read, so this serves moved records as well as new ones.
void Table::placeKey(int pos)
{
    const int n = m_records.size();
    Record* r = m_records.at(pos);
    r->m_pos = pos;
    const quint64 lo = pos > 0 ? m_records.at(pos - 1)->m_order : 0;
    // An appended record goes one gap beyond the last: the first gets 2^32, the second 2 * 2^32.
    // When the sum would pass KeyMax, the whole table is numbered afresh.
    if (pos == n - 1) {
        if (lo <= KeyMax - KeyGap)
            r->m_order = lo + KeyGap;
        else
            renumberKeys();
        return;
    }
    const quint64 hi = m_records.at(pos + 1)->m_order;
    // A difference of 2 still leaves one whole number in between; a difference of 1 leaves none.
    // Inserting again and again right behind the same record halves the gap, so a gap of 2^32
    // lasts for 32 inserts.
    if (hi - lo >= 2) {
        r->m_order = lo + (hi - lo) / 2;
        return;
    }
    // No room between the neighbours: the keys of a growing window around pos
    // are spread evenly once its range leaves them room.
    for (int half = 8;; half *= 2) {
        // With pos 100 among 1000 records the first window covers 92 to 108, 17 records, and the
        // range between the keys at 91 and 109 is divided by 18. Each round doubles the reach.
        const int a = qMax(0, pos - half), b = qMin(n, pos + half + 1);
        if (a == 0 && b == n)
            break;
        const quint64 low = a > 0 ? m_records.at(a - 1)->m_order : 0;
        const quint64 high = b < n ? m_records.at(b)->m_order : KeyMax;
        const quint64 step = (high - low) / quint64(b - a + 1);
        // Asking for a step of at least 64 leaves room for several more inserts, so the next one
        // at this place does not have to spread the keys again.
        if (step >= 64) {
            // The last key is low + step * (b - a), which stays below high because step was
            // computed for one part more. The order towards the records outside the window
            // therefore holds.
            for (int i = a; i < b; ++i)
                m_records.at(i)->m_order = low + step * quint64(i - a + 1);
            return;
        }
    }
    renumberKeys();
}

void Table::renumberKeys()
{
    // Keys start at step, not 0, which leaves room before the first record. The minimum keeps the
    // last product within KeyMax.
    const quint64 step = qMin(KeyGap, KeyMax / quint64(m_records.size() + 1));
    for (int i = 0; i < m_records.size(); ++i) {
        m_records.at(i)->m_order = step * quint64(i + 1);
        m_records.at(i)->m_pos = i;
    }
}

ITBLRecord* Table::record(int32_t index)
{
    return listedRecord(m_records, index);
}

IUnknown* Table::rowObject(int32_t index)
{
    return listedRowObject(m_records, index);
}

IUnknown* Table::item(int32_t index)
{
    return rowObject(index);
}

ITBLViewObserverList* Table::observerList()
{
    return addRef(m_observers);
}

void Table::setFilter(const QString& filter)
{
    // An empty or blank filter is accepted and changes nothing, so callers that clear the filter
    // of some ITBLView may do so on a table too.
    if (!filter.trimmed().isEmpty())
        fail(msg("A table cannot be filtered; create a view"));
}

// The value is a record id, not a position. Ids are unique in the table, so there is one
// candidate, and it counts if it stands at from or later: an id at position 3 searched from 4
// gives -1, as does a value that is no number.
int32_t Table::indexOf(const QVariant& value, int32_t from)
{
    bool ok = false;
    const int id = value.toInt(&ok);
    if (!ok)
        return -1;
    Record* r = m_byId.value(id);
    if (!r)
        return -1;
    const int pos = positionOf(r);
    return pos >= from ? pos : -1;
}

int32_t Table::state()
{
    return m_model ? m_model->mode() : tbl::ModeRun;
}

ITBLModel* Table::model()
{
    return addRef(static_cast<ITBLModel*>(m_model));
}

bool Table::isOfModel(ITBLModel* model)
{
    return m_model && model && static_cast<ITBLModel*>(m_model) == model;
}

ITBLDatabase* Table::database()
{
    return addRef(static_cast<ITBLDatabase*>(m_database));
}

ITBLTableSchema* Table::tableSchema()
{
    return addRef(static_cast<ITBLTableSchema*>(m_schema));
}

void Table::setNextID(int32_t nextID)
{
    // The counter can be raised but not lowered here, so that identifiers already given out are
    // not issued a second time.
    if (nextID > m_nextId)
        m_nextId = nextID;
}

Table* Table::resolveTable(const QString& ref) const
{
    const QString r = ref.trimmed();
    if (r.isEmpty())
        return nullptr;
    const int dot = r.indexOf(QLatin1Char('.'));
    // Text before the first dot names a database of the model, the rest an alias in it. A leading
    // dot is no qualifier, and without a model the whole text is looked up as one name.
    if (dot > 0 && m_model) {
        Database* db = m_model->findDatabase(r.left(dot));
        return db ? db->findByAlias(r.mid(dot + 1)) : nullptr;
    }
    if (m_database)
        return m_database->findByAlias(r);
    // A table outside a database can resolve only itself, by alias or by name, ignoring case.
    if ((m_alias.isEmpty() ? m_name : m_alias).compare(r, Qt::CaseInsensitive) == 0 || m_name.compare(r, Qt::CaseInsensitive) == 0)
        return const_cast<Table*>(this);
    return nullptr;
}

// The table's list comes first, then those of the views in creation order; empty ones are left
// out. The pointers are borrowed, with no references added.
void Table::collectObservers(QVector<ObserverList*>& lists) const
{
    if (!m_observers->isEmpty())
        lists.append(m_observers);
    for (View* v : m_views)
        if (!v->observers()->isEmpty())
            lists.append(v->observers());
}

// ---------------------------------------------------------------- records

ITBLRecord* Table::newRecord()
{
    // The caller owns the reference from construction. The identifier is used up now, so a record
    // that is dropped without being attached leaves a gap.
    auto* r = new Record(this, m_nextId, m_schema->size());
    // Past the last identifier a new record repeats it, which attaching refuses.
    followId(m_nextId);
    // Noted without a reference, so that schema edits and the destructor reach it while it is
    // outside the table.
    m_loose.insert(r);
    return r;
}

ITBLRecord* Table::newRecordWithValue(const QString& fieldName, const QVariant& value)
{
    ITBLRecord* r = newRecord();
    try {
        r->setAsVariant(fieldName, value);
    } catch (...) {
        // When the value is refused the caller gets no pointer to release, so the new record is
        // given up here before the error goes on.
        r->Release();
        throw;
    }
    return r;
}

// Makes all its refusals before anything changes, so a rejected record leaves the table as it was.
// A removed record still points to this table, which is why m_deleted needs a test of its own.
Record* Table::attachCheck(ITBLRecord* record)
{
    if (!record)
        fail(msg("No record given"));
    auto* r = dynamic_cast<Record*>(record);
    if (!r || r->m_table != this)
        fail(msg("The record does not belong to table [%1]", m_name));
    if (r->m_attached)
        fail(msg("The record is already in table [%1]", m_name));
    if (r->m_deleted)
        fail(msg("A deleted record cannot be added to table [%1]", m_name));
    if (m_kind == tbl::TableSingleRecord && !m_records.isEmpty())
        fail(msg("Table [%1] holds a single record", m_name));
    // Writing the key field of a loose record changes its id, so uniqueness is settled when it is
    // attached and not when it is made.
    if (m_byId.contains(r->m_id))
        fail(msg("Duplicate record identifier %1 in table [%2]", QString::number(r->m_id), m_name));
    return r;
}

void Table::attach(Record* r, int pos)
{
    // Structures first, so every view shows the change before anyone is told.
    m_records.insert(pos, r);
    placeKey(pos);
    m_columns->inserted(pos, r);
    adoptInserted({r}, {pos});
}

void Table::adoptInserted(const QVector<Record*>& added, const QVector<int>& positions)
{
    // The table takes its own reference here; the caller keeps the one it has. followId moves the
    // counter past an id that was chosen by hand.
    for (Record* r : added) {
        r->AddRef();
        m_loose.remove(r);
        m_byId.insert(r->m_id, r);
        r->m_attached = true;
        followId(r->m_id);
    }
    bumpVersionsFor(added, &KeyIndexList::recordInserted);
    for (int j = 0; j < added.size(); ++j)
        changes::recordInserted(this, added.at(j), positions.at(j));
    EvaluatorMark mark(this);

    // An observer may let go of a view during the dispatch; the held references keep the views in
    // this list alive until the end.
    const HeldRefs<View> hold(m_views);
    // Every view takes in the records before the first observer is called, so a callback that
    // reads another view finds them there.
    const QVector<ViewPositions> views = inViews(hold, added);
    for (int pos : positions)
        m_observers->dispatch([&](ITBLViewObserver* o, ITBLView* v) { o->recordInserted(v, pos); });
    for (const ViewPositions& n : views)
        for (int pos : n.positions)
            n.view->observers()->dispatch([&](ITBLViewObserver* o, ITBLView* v) { o->recordInserted(v, pos); });
}

void Table::insertRecord(int32_t index, ITBLRecord* record)
{
    Record* r = attachCheck(record);
    // An index equal to the record count is valid and appends.
    if (index < 0 || index > m_records.size())
        failIndex(index);
    attach(r, index);
}

void Table::append(ITBLRecord* record)
{
    Record* r = attachCheck(record);
    attach(r, m_records.size());
}

void Table::detachRecord(Record* r)
{
    // Looked up first, since the column store and the notices need the position the record had
    // before the array closed up.
    const int pos = positionOf(r);
    const HeldRefs<View> hold(m_views);
    const QVector<ViewPositions> views = outOfViews(hold, {r});
    m_records.remove(pos);
    m_columns->removed(pos, r);
    forgetRemoved({r}, {pos}, views);
}

QVector<Table::ViewPositions> Table::inViews(const HeldRefs<View>& views, const QVector<Record*>& records)
{
    QVector<ViewPositions> out;
    for (View* v : views.items) {
        QVector<int> at;
        // A lone record takes the direct route, where a negative index means the view does not
        // show it. Views showing none of the records are left out of the result and send no
        // notices.
        if (records.size() == 1) {
            const int i = v->placeInserted(records.first());
            if (i >= 0)
                at.append(i);
        } else {
            at = v->placeInsertedMany(records);
        }
        if (!at.isEmpty())
            out.append({v, std::move(at), {}});
    }
    return out;
}

QVector<Table::ViewPositions> Table::outOfViews(const HeldRefs<View>& views, const QVector<Record*>& records)
{
    QVector<ViewPositions> out;
    for (View* v : views.items) {
        // Positions and records run in parallel, so that forgetRemoved can name the record for
        // each position it reports.
        ViewPositions n{v, {}, {}};
        if (records.size() == 1) {
            const int i = v->takeRemoved(records.first());
            if (i >= 0) {
                n.positions.append(i);
                n.records.append(records.first());
            }
        } else {
            n.positions = v->takeRemovedMany(records, n.records);
        }
        if (!n.positions.isEmpty())
            out.append(std::move(n));
    }
    return out;
}

void Table::forgetRemoved(const QVector<Record*>& gone, const QVector<int>& positions,
                          const QVector<ViewPositions>& views)
{
    // The table's references go on every way out, once the evaluators had their turn.
    struct Released {
        const QVector<Record*>& records;
        ~Released()
        {
            for (Record* r : records)
                r->Release();
        }
    } released{gone};
    // The deleted flag keeps attachCheck from taking the record back. It returns to m_loose
    // because a client may still hold it, and its slots must then follow the schema.
    for (Record* r : gone) {
        m_byId.remove(r->m_id);
        r->m_attached = false;
        r->m_deleted = true;
        r->m_pos = -1;
        m_loose.insert(r);
    }
    bumpVersionsFor(gone, &KeyIndexList::recordRemoved);
    // Must stay below released: locals are destroyed in reverse order, so the mark ends while the
    // records are still held.
    EvaluatorMark mark(this);
    // Each told at the position it had when those before it were gone.
    for (int j = 0; j < gone.size(); ++j)
        changes::recordDeleted(this, gone.at(j), positions.at(j) - j);
    // Removing positions 2, 5 and 6 is told as 2, 4 and 4, so a listener that mirrors the list can
    // apply the notices one after another.
    for (int j = 0; j < gone.size(); ++j)
        m_observers->dispatchLeft(positions.at(j) - j, gone.at(j));
    for (const ViewPositions& n : views)
        for (int j = 0; j < n.positions.size(); ++j)
            n.view->observers()->dispatchLeft(n.positions.at(j) - j, n.records.at(j));
}

void Table::deleteRecord(ITBLRecord* record)
{
    auto* r = dynamic_cast<Record*>(record);
    if (!r || r->m_table != this || !r->m_attached)
        fail(msg("The record is not in table [%1]", m_name));
    detachRecord(r);
}

// The target is the position after the move: 0 to 2 turns A B C D into B C A D. The key is renewed
// after the array has changed, since it comes from the new neighbours.
void Table::moveRecord(int32_t from, int32_t to)
{
    if (from < 0 || from >= m_records.size())
        failIndex(from);
    if (to < 0 || to >= m_records.size())
        failIndex(to);
    if (from == to)
        return;
    Record* r = m_records.at(from);
    m_records.move(from, to);
    m_columns->moved(from, to);
    placeKey(to);
    // Read before bumpVersions raises it: the key indexes are given the shape version from before
    // this move.
    const quint64 shape = m_shapeVersion;
    bumpVersions();
    if (m_keyIndexes)
        m_keyIndexes->recordMoved(r, shape);
    changes::recordMoved(this, from, to, r->m_id);
    EvaluatorMark mark(this);
    const HeldRefs<View> hold(m_views);
    QVector<PendingNotice> notices;
    for (View* v : hold.items) {
        int a = -1, b = -1;
        v->relocate(r, &a, &b);
        // A negative position means the view does not hold the record. Equal positions mean it
        // passed only records the view does not show, so that view's observers have nothing to
        // hear.
        if (a >= 0 && a != b)
            notices.append({v, a, b});
    }
    m_observers->dispatch([&](ITBLViewObserver* o, ITBLView* v) { o->recordMoved(v, from, to); });
    for (const PendingNotice& n : notices)
        n.view->observers()->dispatch([&](ITBLViewObserver* o, ITBLView* v) { o->recordMoved(v, n.a, n.b); });
}

// Works from a copy of the list, so the table is already empty when the references go. It tells no
// observers; callers follow up with resetViews.
void Table::dropAllRecords()
{
    const QVector<Record*> old = m_records;
    m_records.clear();
    m_columns->emptied();
    m_byId.clear();
    bumpVersions();
    EvaluatorMark mark(this);
    for (Record* r : old) {
        r->m_attached = false;
        r->m_deleted = true;
        r->m_pos = -1;
        m_loose.insert(r);
        r->Release();
    }
}

// Two passes: all views are rebuilt before the first reset notice, so an observer may read other
// views from its callback.
void Table::resetViews()
{
    const HeldRefs<View> hold(m_views);
    for (View* v : hold.items)
        v->rebuild();
    m_observers->dispatch([&](ITBLViewObserver* o, ITBLView* v) { o->reset(v); });
    for (View* v : hold.items)
        v->notifyReset();
}

void Table::clear()
{
    UpdateBracket bracket(m_model);
    // Reported before the records are dropped, because the report takes the list as it still
    // stands.
    changes::tableCleared(this, m_records);
    dropAllRecords();
    resetViews();
}

ITBLRecord* Table::locateValue(const QString& fieldName, const QVariant& value)
{
    const int i = m_schema->find(fieldName);
    if (i < 0)
        failField(msg("Field [%1] does not exist in table [%2]", fieldName, m_name));
    return locateAt(i, value);
}

ITBLRecord* Table::locateValueAt(int32_t index, const QVariant& value)
{
    if (index < 0 || index >= m_schema->size())
        failIndex(index);
    return locateAt(index, value);
}

ITBLRecord* Table::locateAt(int index, const QVariant& value)
{
    const FieldSchema* field = m_schema->at(index);
    QVariant key;
    try {
        // The value is brought into the field's stored form once, then compared with the records
        // from the front. A value that cannot be converted cannot be in the field, so the answer
        // is no record and not an error.
        key = storedFromVariant(field->props().dataType, value, field->props().name);
    } catch (const TBXException&) {
        return nullptr;
    }
    for (Record* r : m_records)
        if (equalStored(r->value(index), key))
            return addRef(static_cast<ITBLRecord*>(r));
    return nullptr;
}

void Table::reorder(const QVector<SortKey>& keys)
{
    UpdateBracket bracket(m_model);
    // Sorts a copy, so an error during sorting leaves the table's order untouched.
    QVector<Record*> sorted = m_records;
    sortRecords(this, sorted, keys);
    applyOrder(sorted);
}

void Table::applyOrder(const QVector<Record*>& order)
{
    UpdateBracket bracket(m_model);
    // Must precede the assignment, as the report takes both the old and the new order.
    changes::tableReordered(this, m_records, order);
    m_records = order;
    m_columns->reordered();
    // After the reordering the old keys no longer rise along the array, and knownPosition would
    // miss records. This also refreshes the cached positions.
    renumberKeys();
    bumpVersions();
    EvaluatorMark mark(this);
    resetViews();
}

void Table::sortByField(const QString& fieldName)
{
    const int i = m_schema->find(fieldName);
    if (i < 0)
        fail(msg("Invalid sort field [%1]", fieldName));
    reorder({SortKey{i, false}});
}

void Table::sort(const QString& sortText)
{
    reorder(parseSortText(this, sortText));
}

ITBLRecord* Table::recordByID(int32_t id)
{
    return addRef(static_cast<ITBLRecord*>(m_byId.value(id)));
}

ITBLView* Table::createView(const QString& filter, IUnknown*)
{
    return new View(this, nullptr, filter, compileFilter(this, filter));
}

ITBLExprEvaluator* Table::createEvaluator(const QString& expression)
{
    return createTableEvaluator(this, expression);
}

ITBLNamedItem* Table::namedItem(const QString& name)
{
    return makeNamedItem(this, name);
}

ITBLKeyIndexList* Table::keyIndexes()
{
    // Made on first use. A table that was not asked for key indexes spares their upkeep, which is
    // why other methods test this pointer.
    if (!m_keyIndexes)
        m_keyIndexes = new KeyIndexList(this);
    return addRef(m_keyIndexes);
}

const QVector<Record*>* Table::indexedRecords(int field, const QVariant& key)
{
    if (field == 0) {
        // The key field: the id hash answers; the caller copies the list at once,
        // and a view built on another thread meanwhile has a list of its own.
        thread_local QVector<Record*> hit;
        hit.clear();
        if (Record* r = key.isValid() ? byId(key.toInt()) : nullptr)
            hit.append(r);
        return &hit;
    }
    // Null tells the caller that no index can answer for this field. A pointer to an empty list is
    // a different answer: the index was asked and no record matches.
    if (m_schema->at(field)->props().fieldType != tbl::FieldReference)
        return nullptr;
    if (!m_keyIndexes)
        m_keyIndexes = new KeyIndexList(this);
    KeyIndex* index = m_keyIndexes->forField(field);
    if (!index)
        return nullptr;
    static const QVector<Record*> none;
    const QVector<Record*>* hits = index->find(key);
    return hits ? hits : &none;
}

ITBLFieldPath* Table::fieldPath(const QString& name)
{
    return makeFieldPath(this, name);
}

// ---------------------------------------------------------------- values

void Table::writeValue(Record* r, int index, const QVariant& stored)
{
    FieldSchema* fs = m_schema->at(index);
    const FieldProps& p = fs->props();
    // Calculated, summary and nested table fields accept a null, which passes on through the steps
    // below, but refuse a value.
    if (p.fieldType == tbl::FieldCalculated || p.fieldType == tbl::FieldSummary) {
        if (stored.isValid())
            failField(msg("Field [%1] is calculated and cannot be written", p.name));
    } else if (p.fieldType == tbl::FieldNestedTable) {
        if (stored.isValid())
            failField(msg("Field [%1] holds a table and cannot be written", p.name));
    }
    // No view, column or index knows a loose record, so the value is set without hooks, notices or
    // version changes. The key field carries the record's id, so both change together.
    if (!r->m_attached) {
        if (index == 0) {
            if (!stored.isValid())
                failField(msg("The key field [%1] cannot be null", p.name));
            r->m_id = stored.toInt();
        }
        r->m_values.set(index, stored);
        r->clearStatusBits(index, StatusInvalid);
        return;
    }
    // The id hash finds attached records by this value, so it stays fixed while the record is in
    // the table.
    if (index == 0)
        failField(msg("The key field [%1] cannot be changed", p.name));

    Field* field = r->fieldObject(index);
    // The schema's hook can refuse the change, so it is asked before anything has been altered.
    if (!fs->beforeUpdate(field, storedToVariant(p.dataType, stored), false))
        failField(msg("Change of field [%1] refused", p.name));
    // Hooks and observers below may delete the record from the table; this reference keeps it
    // alive until the method returns.
    r->AddRef();
    struct Rel { Record* r; ~Rel() { r->Release(); } } rel{r};
    // Kept for the change record and the key indexes, which are told the value being replaced.
    const QVariant before = r->m_values.at(index);
    if (p.fieldType != tbl::FieldCalculated && p.fieldType != tbl::FieldSummary) {
        r->m_values.set(index, stored);
        m_columns->written(r, index, stored);
    }
    changes::fieldWritten(this, r, index, before, stored);
    r->clearStatusBits(index, StatusInvalid);
    // The shape version stays as it is, because a field write changes neither which records there
    // are nor their order.
    ++m_version;
    if (m_keyIndexes)
        m_keyIndexes->fieldWritten(r, index, before);

    const HeldRefs<View> hold(m_views);
    QVector<PendingNotice> moves;
    // The new value can bring the record into a filtered view or take it out. All views are tested
    // first and their observers told afterwards, so callbacks find the views agreeing with each
    // other.
    for (View* v : hold.items) {
        bool inserted = false;
        const int at = v->retest(r, index, &inserted);
        if (at >= 0)
            moves.append({v, at, inserted ? 1 : 0});
    }
    for (const PendingNotice& n : moves) {
        if (n.b)
            n.view->observers()->dispatch([&](ITBLViewObserver* o, ITBLView* v) { o->recordInserted(v, n.a); });
        else
            n.view->observers()->dispatchLeft(n.a, r);
    }
    for (View* v : hold.items)
        v->keyChanged(index);
    // The observers just called may have removed the record, in which case no field notice
    // follows. A view that just took the record in sends this notice after its insertion notice;
    // one that lost it sends none.
    if (r->m_attached && r->m_table == this) {
        m_observers->dispatch([&](ITBLViewObserver* o, ITBLView* v) { o->fieldUpdated(v, field); });
        for (View* v : hold.items)
            if (v->holds(r))
                v->observers()->dispatch([&](ITBLViewObserver* o, ITBLView* vv) { o->fieldUpdated(vv, field); });
    }
    fs->afterUpdate(field, false);
    notifyDerivedFields(r, index);
    noteTableChange(this, r);
    flushEvaluators(m_model);
}

void Table::valuesReplaced(const Record* r)
{
    // A loose record has no entry in the columns and does not count towards the table's versions.
    if (r->m_attached) {
        m_columns->rewritten(r);
        bumpVersions();
    }
}

void Table::tagChanged(Record* r)
{
    for (View* v : m_views)
        v->keyChanged(SortKey::Tag);
    noteTagChange(this, r);
}

// Expressions naming the table by its old name no longer resolve: their evaluators hear of it.
void Table::setName(const QString& name)
{
    if (name == m_name)
        return;
    m_name = name;
    EvaluatorMark mark(this);
}

void Table::setAlias(const QString& alias)
{
    if (alias == m_alias)
        return;
    m_alias = alias;
    EvaluatorMark mark(this);
}

// ---------------------------------------------------------------- schema edits

void Table::fieldInserted(int index)
{
    m_columns->invalidate();
    // Loose records get the slot as well: they may be attached later and must then have as many
    // values as the schema has fields. Removing and moving fields follow the same rule.
    for (Record* r : m_records)
        r->insertSlot(index);
    for (Record* r : m_loose)
        r->insertSlot(index);
    bumpVersions();
    EvaluatorMark mark(this);
}

void Table::fieldRemoved(int index)
{
    m_columns->invalidate();
    for (Record* r : m_records)
        r->removeSlot(index);
    for (Record* r : m_loose)
        r->removeSlot(index);
    bumpVersions();
    EvaluatorMark mark(this);
}

void Table::fieldMoved(int from, int to)
{
    m_columns->invalidate();
    for (Record* r : m_records)
        r->moveSlot(from, to);
    for (Record* r : m_loose)
        r->moveSlot(from, to);
    bumpVersions();
    EvaluatorMark mark(this);
}

void Table::fieldTypeChanged(int index, int oldDataType)
{
    m_columns->invalidate();
    // The schema must already carry the new type when this is called; the old one comes as an
    // argument.
    const int newType = m_schema->at(index)->props().dataType;
    auto convert = [&](Record* r) {
        QVariant v;
        // A value that cannot be converted marks the field invalid in that record, and the
        // remaining records are still converted.
        if (!convertStored(oldDataType, r->value(index), newType, &v))
            r->setStatusBits(index, StatusInvalid);
        r->setRawValue(index, v);
    };
    for (Record* r : m_records)
        convert(r);
    for (Record* r : m_loose)
        convert(r);
    bumpVersions();
    EvaluatorMark mark(this);
}

// Both lists are indexed by new field. With sourceOf {0, 2, -1}, field 1 takes the value of old
// field 2 and field 2 starts out null. A value that does not convert becomes null too.
void Table::schemaReplaced(const QVector<int>& sourceOf, const QVector<int>& oldTypes)
{
    m_columns->invalidate();
    auto adapt = [&](Record* r) {
        QVector<QVariant> old = r->values();
        QVector<QVariant> fresh(sourceOf.size());
        for (int i = 0; i < sourceOf.size(); ++i) {
            const int from = sourceOf.at(i);
            if (from < 0 || from >= old.size())
                continue;
            if (!convertStored(oldTypes.at(i), old.at(from), m_schema->at(i)->props().dataType, &fresh[i]))
                fresh[i] = QVariant();
        }
        // Field objects handed out keep their record; positions start afresh.
        while (r->fieldCount() > 0)
            r->removeSlot(r->fieldCount() - 1);
        for (int i = 0; i < fresh.size(); ++i)
            r->insertSlot(i);
        // The key slot is filled from the record's id whatever its source was, so the value and
        // the id hash cannot disagree.
        if (!fresh.isEmpty())
            fresh[0] = QVariant(r->id());
        r->setValues(std::move(fresh));
    };
    for (Record* r : m_records)
        adapt(r);
    for (Record* r : m_loose)
        adapt(r);
    bumpVersions();
    EvaluatorMark mark(this);
}

void Table::notifySchemaChanged()
{
    m_columns->invalidate();
    UpdateBracket bracket(m_model);
    const HeldRefs<View> hold(m_views);
    // Views deal with the new schema before any observer hears of it; the reset notices come last.
    for (View* v : hold.items)
        v->filterChanged();
    m_observers->dispatch([&](ITBLViewObserver* o, ITBLView* v) { o->schemaChanged(v); });
    for (View* v : hold.items)
        v->observers()->dispatch([&](ITBLViewObserver* o, ITBLView* vv) { o->schemaChanged(vv); });
    resetViews();
}

// ---------------------------------------------------------------- copying and loading

Record* Table::appendLoaded(int id, RecordValues&& values)
{
    // The reference from construction becomes the table's own, so no AddRef follows as in
    // adoptInserted. The id is not checked and must be free. Nobody is notified, so a caller
    // copying into a live table finishes with bumpVersions and resetViews.
    auto* r = new Record(this, id, 0);
    r->m_values = std::move(values);
    r->m_attached = true;
    m_records.append(r);
    placeKey(m_records.size() - 1);
    m_columns->inserted(m_records.size() - 1, r);
    ++m_shapeVersion;
    m_byId.insert(id, r);
    followId(id);
    return r;
}

void Table::ensureSingleRecord()
{
    if (m_kind == tbl::TableSingleRecord && m_records.isEmpty()) {
        // Comes with the table, which is no recorded change.
        changes::Pause pause(m_model);
        ITBLRecord* r = newRecord();
        append(r);
        // append took a reference for the table, so the one from newRecord is given back.
        r->Release();
    }
}

void Table::copyContentFrom(Table* s)
{
    m_kind = s->m_kind;
    m_alias = s->m_alias;
    m_caption = s->m_caption;
    // The schema goes first, because the copied values are laid out by the source's fields. The
    // table keeps its own name.
    m_schema->copyFrom(*s->m_schema);
    dropAllRecords();
    for (Record* sr : s->m_records) {
        RecordValues v = sr->storedValues();
        appendLoaded(sr->id(), std::move(v));
    }
    // Taking the larger counter keeps this table from issuing again an id it gave out before the
    // copy.
    m_nextId = qMax(m_nextId, s->m_nextId);
    bumpVersions();
    EvaluatorMark mark(this);
}

void Table::assign(ITBLTable* source)
{
    Table* s = tableImplOf(source);
    // Copying a table onto itself would drop its records before they were read.
    if (s == this)
        return;
    UpdateBracket bracket(m_model);
    copyContentFrom(s);
    if (m_database)
        ensureSingleRecord();
    const HeldRefs<View> hold(m_views);
    for (View* v : hold.items)
        v->filterChanged();
    resetViews();
}

void Table::copyRecords(ITBLTable* source)
{
    Table* s = tableImplOf(source);
    if (s == this)
        return;
    UpdateBracket bracket(m_model);
    // Fields are matched by name, and -1 marks those without a counterpart. The key field stays at
    // -1 because its value is the id chosen below.
    QVector<int> map(m_schema->size(), -1);
    for (int i = 1; i < m_schema->size(); ++i)
        map[i] = s->m_schema->find(m_schema->at(i)->props().name);
    const QVector<Record*> sources = s->m_records;
    // Free ids are kept; a taken one gets a new id that no later record keeps.
    QSet<int> kept;
    for (Record* sr : sources)
        if (!m_byId.contains(sr->id()))
            kept.insert(sr->id());
    for (Record* sr : sources) {
        if (m_kind == tbl::TableSingleRecord && !m_records.isEmpty())
            break;
        int id = sr->id();
        if (m_byId.contains(id)) {
            id = m_nextId;
            // With ids 1 and 2 here, next id 3 and source ids 2 and 3, the set holds 3. Source
            // record 2 is taken, skips 3 and becomes 4; source record 3 then keeps its id. The
            // upper bound stops the increment before it overflows.
            while ((kept.contains(id) || m_byId.contains(id)) && id < std::numeric_limits<int>::max())
                ++id;
            followId(id);
        }
        QVector<QVariant> values(m_schema->size());
        values[0] = QVariant(id);
        for (int i = 1; i < values.size(); ++i) {
            const int j = map.at(i);
            const FieldProps& p = m_schema->at(i)->props();
            // These fields stay null in the copy: they either have no counterpart or hold nothing
            // that can be written.
            if (j < 0 || p.fieldType == tbl::FieldCalculated || p.fieldType == tbl::FieldSummary
                || p.fieldType == tbl::FieldNestedTable)
                continue;
            convertStored(s->m_schema->at(j)->props().dataType, sr->value(j), p.dataType, &values[i]);
        }
        Record* r = appendLoaded(id, RecordValues(values));
        // Reported one by one, as each record stands last at this moment; the observers hear of
        // the whole copy through the single reset at the end.
        changes::recordInserted(this, r, m_records.size() - 1);
    }
    bumpVersions();
    EvaluatorMark mark(this);
    resetViews();
}

} // namespace tblengine
