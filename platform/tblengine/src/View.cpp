/*
 * Keeps filtered and sorted lists of a table's records in step with the table, and holds the
 * observers to be told of changes. A View fills itself from its parent view or the table, then
 * takes single or batched changes through calls that report the positions touched. Without a sort
 * or parent, it follows the table's order keys and can search by halving; otherwise it scans. For
 * insertions and moves a parent must be updated before its sub-views, which ask it for membership
 * and order. Views store plain record pointers, while the lists at the end own a reference to each
 * item.
 */
#include "View.h"

#include <algorithm>

#include "Errors.h"
#include "Model.h"
#include "Record.h"
#include "Schema.h"
#include "Table.h"
#include "Values.h"

namespace tblengine {

// Tests key equality plus an optional further condition. For a filter compiled from text with such
// a condition, m_more decides alone; the key field and value then serve to pick index candidates
// in View::rebuild.
bool KeyFilter::matches(Record* record)
{
    if (m_fromText && m_more)
        return m_more->matches(record);
    return equalStored(record->value(m_field), m_value) && (!m_more || m_more->matches(record));
}

// ---------------------------------------------------------------- ObserverList

ObserverList::~ObserverList()
{
    for (ITBLRecordLeftViewEvent* face : m_leftFaces)
        if (face)
            face->Release();
    for (ITBLViewObserver* o : m_observers)
        o->Release();
}

HRESULT ObserverList::QueryInterface(REFIID iid, void** out)
{
    if (!out)
        return E_POINTER;
    // COM requires every query for IUnknown on one object to give the same pointer, so it is tied
    // to one fixed base here.
    if (iid == IID_IUnknown || iid == IID_ITBLViewObserverList)
        return answer(static_cast<ITBLViewObserverList*>(this), out);
    return noInterface(out);
}

// Lists an observer once, however often it is added, and stores its optional record-left interface
// at the same position in m_leftFaces. Both lists must change together, since dispatchLeft pairs
// them by index.
void ObserverList::add(ITBLViewObserver* observer)
{
    if (!observer || m_observers.contains(observer))
        return;
    void* face = nullptr;
    if (FAILED(observer->QueryInterface(IID_ITBLRecordLeftViewEvent, &face)))
        face = nullptr;
    // Two references are held per observer that has the extra interface: this one, and the one
    // QueryInterface returned in face. The destructor and remove give back both.
    observer->AddRef();
    m_observers.append(observer);
    m_leftFaces.append(static_cast<ITBLRecordLeftViewEvent*>(face));
}

void ObserverList::remove(ITBLViewObserver* observer)
{
    const int i = m_observers.indexOf(observer);
    if (i < 0)
        return;
    ITBLRecordLeftViewEvent* face = m_leftFaces.at(i);
    // Both entries go before either Release, because a Release may destroy the observer and its
    // destructor may call back into this list.
    m_observers.remove(i);
    m_leftFaces.remove(i);
    if (face)
        face->Release();
    observer->Release();
}

// Observers with the record-left interface receive the record itself; the others fall back to
// recordDeleted with just the position.
void ObserverList::dispatchLeft(int index, ITBLRecord* record)
{
    dispatch([&](ITBLViewObserver* o, ITBLView* v) {
        // The position is looked up anew for each observer, as earlier callbacks may have added or
        // removed entries.
        ITBLRecordLeftViewEvent* face = m_leftFaces.at(m_observers.indexOf(o));
        if (!face)
            return o->recordDeleted(v, index);
        // Held through the call: the observer may leave the list from inside it.
        face->AddRef();
        // Releasing in a destructor gives the reference back even when the callback throws.
        struct Held {
            ITBLRecordLeftViewEvent* face;
            ~Held() { face->Release(); }
        } held{face};
        face->recordLeftView(v, index, record);
    });
}

// ---------------------------------------------------------------- sorting

QVector<SortKey> parseSortText(Table* table, const QString& text)
{
    QVector<SortKey> keys;
    QString t = text;
    t.replace(QLatin1Char(','), QLatin1Char(';'));
    for (const QString& part : t.split(QLatin1Char(';'))) {
        // Splitting at spaces means a field name containing one cannot be used: "First Name" is
        // read as a field followed by an unknown direction and fails.
        QStringList words = part.trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.isEmpty())
            continue;
        bool desc = false;
        if (words.size() == 2 && words.at(1).compare(QLatin1String("Desc"), Qt::CaseInsensitive) == 0)
            desc = true;
        else if (words.size() != 1
                 && !(words.size() == 2 && words.at(1).compare(QLatin1String("Asc"), Qt::CaseInsensitive) == 0))
            fail(msg("Invalid sort field [%1]", part.trimmed()));
        const QString& name = words.at(0);
        int field;
        if (name.compare(QLatin1String("@Tag"), Qt::CaseInsensitive) == 0)
            field = SortKey::Tag;
        else if (name.compare(QLatin1String("@ID"), Qt::CaseInsensitive) == 0)
            field = SortKey::Id;
        else if (name.compare(QLatin1String("@Index"), Qt::CaseInsensitive) == 0)
            field = SortKey::Index;
        else if ((field = table->schema()->find(name)) < 0)
            fail(msg("Invalid sort field [%1]", name));
        keys.append({field, desc});
    }
    return keys;
}

// Three-way comparison by one key. Tag, id and index are compared with < and > rather than
// subtracted, which could overflow for values far apart.
int compareByKey(Table* table, Record* a, Record* b, const SortKey& k)
{
    int c;
    switch (k.field) {
    case SortKey::Tag: c = a->tag() < b->tag() ? -1 : (a->tag() > b->tag() ? 1 : 0); break;
    case SortKey::Id: c = a->id() < b->id() ? -1 : (a->id() > b->id() ? 1 : 0); break;
    case SortKey::Index: {
        const int x = a->index(), y = b->index();
        c = x < y ? -1 : (x > y ? 1 : 0);
        break;
    }
    default: {
        const FieldProps& p = table->schema()->at(k.field)->props();
        // Enumerations sort as text.
        const int dt = p.fieldType == tbl::FieldEnumeration ? tbl::DataText : p.dataType;
        // Null enumeration values stay invalid instead of becoming text, so that compareStored
        // still puts them first.
        if (dt != p.dataType) {
            const QVariant x = a->value(k.field).isValid() ? QVariant(a->asStringAt(k.field)) : QVariant();
            const QVariant y = b->value(k.field).isValid() ? QVariant(b->asStringAt(k.field)) : QVariant();
            c = compareStored(dt, x, y);
        } else {
            c = compareStored(dt, a->value(k.field), b->value(k.field));
        }
    }
    }
    // Negating the result also moves nulls to the end in a descending sort.
    return k.descending ? -c : c;
}

void sortRecords(Table* table, QVector<Record*>& records, const QVector<SortKey>& keys)
{
    if (keys.isEmpty())
        return;
    // The stable sort leaves records that tie on all keys in their previous order. Later keys are
    // consulted only on a tie, and a full tie must return false to give the strict ordering the
    // algorithm requires.
    std::stable_sort(records.begin(), records.end(), [&](Record* a, Record* b) {
        for (const SortKey& k : keys) {
            const int c = compareByKey(table, a, b, k);
            if (c != 0)
                return c < 0;
        }
        return false;
    });
}

// ---------------------------------------------------------------- View

View::View(Table* table, View* parent, const QString& filterText, std::unique_ptr<RecordFilter> filter)
    : m_table(table), m_parent(parent), m_filterText(filterText), m_filter(std::move(filter))
{
    // References to the table and parent are taken before anything can throw, so release() can
    // undo them in full from the catch block.
    m_table->AddRef();
    if (m_parent)
        m_parent->AddRef();
    m_observers = new ObserverList(static_cast<ITBLView*>(this));
    m_table->addView(this);
    try {
        rebuild();
    } catch (...) {
        // No destructor runs for a half-built view: undo what it took.
        release();
        throw;
    }
}

View::~View()
{
    release();
}

// Shared by the destructor and the failed constructor. The table reference goes last, as
// removeView needs the table alive. The observer list is detached first because others may still
// hold references to it after the view is gone.
void View::release()
{
    m_table->removeView(this);
    m_observers->detach();
    m_observers->Release();
    if (m_parent)
        m_parent->Release();
    m_table->Release();
}

HRESULT View::QueryInterface(REFIID iid, void** out)
{
    if (!out)
        return E_POINTER;
    // ITBLView, ITBLRecordList and ITBLList are all reachable from this object; IUnknown is
    // answered through the ITBLView base each time.
    if (iid == IID_IUnknown || iid == IID_ITBLView)
        return answer(static_cast<ITBLView*>(this), out);
    if (iid == IID_ITBLRecordList)
        return answer(static_cast<ITBLRecordList*>(this), out);
    if (iid == IID_ITBLList)
        return answer(static_cast<ITBLList*>(this), out);
    return noInterface(out);
}

ITBLRecord* View::record(int32_t index)
{
    return listedRecord(m_records, index);
}

IUnknown* View::rowObject(int32_t index)
{
    return listedRowObject(m_records, index);
}

IUnknown* View::item(int32_t index)
{
    return rowObject(index);
}

ITBLTable* View::table()
{
    return addRef(static_cast<ITBLTable*>(m_table));
}

// The filter is compiled before the view is built, so a bad filter text raises its error without
// registering anything with the table. The new view draws on this view's records and keeps this
// view alive.
ITBLView* View::createSubView(const QString& filter, IUnknown*)
{
    return new View(m_table, this, filter, compileFilter(m_table, filter));
}

void View::add(ITBLRecord*)
{
    fail(msg("Records cannot be added to a view"));
}

// At the top of the chain, a record counts as held when it belongs to this table and has a
// non-negative index; a sub-view passes the question to its parent.
bool View::parentHolds(Record* r) const
{
    if (!m_parent)
        return r->tableImpl() == m_table && r->index() >= 0;
    return m_parent->holds(r);
}

// A view that takes all records passes the question up the chain and so needs no set of its own.
bool View::holds(Record* r) const
{
    if (allRecords())
        return parentHolds(r);
    return members().contains(r);
}

// A filter that no longer compiles accepts nothing, whereas having no filter at all accepts
// everything.
bool View::accepts(Record* r)
{
    if (m_filterBroken)
        return false;
    return !m_filter || m_filter->matches(r);
}

bool View::readsField(int index) const
{
    return m_filter && m_filter->readsField(index);
}

// The set is built from m_records, not by running the filter, so it tells what the view lists now
// even if a field has since changed. While it is stale, insertions may skip it, because the next
// call here picks them up from the list.
QSet<Record*>& View::members() const
{
    // Built on first need: most views are read, never asked about one record.
    if (m_membersStale) {
        m_members.reserve(m_records.size());
        for (Record* r : m_records)
            m_members.insert(r);
        m_membersStale = false;
    }
    return m_members;
}

// A changed key value does not move the record. It just marks the order as unreliable, which makes
// indexOf scan instead of searching by halving.
void View::keyChanged(int field)
{
    if (!m_sorted)
        return;
    for (const SortKey& k : m_sortKeys)
        if (k.field == field)
            m_sortIntact = false;
}

void View::applySort()
{
    if (!m_sortKeys.isEmpty())
        sortRecords(m_table, m_records, m_sortKeys);
    m_sortIntact = true;
}

// Refills the list from scratch and reapplies the sort. It sends no notification; callers such as
// setFilter do that afterwards.
void View::rebuild()
{
    const QVector<Record*>& source = m_parent ? m_parent->records() : m_table->records();
    m_records.clear();
    m_members.clear();
    // The old set is emptied along with the list, so members() can later fill it without
    // leftovers.
    m_membersStale = true;
    const bool all = allRecords();
    // The key index covers the whole table, so it is used only without a parent; a sub-view must
    // stay within its parent's records.
    auto* key = m_parent ? nullptr : dynamic_cast<KeyFilter*>(m_filter.get());
    // Stays null for other filters or when the table returns no index for the field, and the
    // filter's select() then does the work.
    const QVector<Record*>* indexed = key && (key->isPlain() || key->isFromText())
        ? m_table->indexedRecords(key->field(), key->value()) : nullptr;
    if (all) {
        m_records = source;
    } else if (indexed && key->isPlain()) {
        // A detail view over a reference field: its key index already lists the records.
        m_records = *indexed;
    } else if (indexed) {
        // The index narrows the candidates; the rest of the condition decides.
        const QVector<Record*> candidates = *indexed;
        for (Record* r : candidates)
            if (key->matches(r))
                m_records.append(r);
    } else if (m_filterBroken) {
    } else if (m_filter) {
        m_filter->select(source, m_records);
    } else {
        m_records = source;
    }
    if (m_sorted)
        applySort();
}

void View::notifyReset()
{
    m_observers->dispatch([](ITBLViewObserver* o, ITBLView* v) { o->reset(v); });
}

// Recompiles the filter from its text. A failure leaves the view with no filter and marked broken
// instead of raising; the text is kept, so a later call can compile it again and clear the mark.
// The record list is not touched here.
void View::filterChanged()
{
    if (m_filterText.trimmed().isEmpty() && !m_filter)
        return;
    // Detail views join on a key the text does not hold: they keep their filter.
    auto* key = dynamic_cast<KeyFilter*>(m_filter.get());
    if (m_filterText.trimmed().isEmpty() || (key && !key->isFromText()))
        return;
    try {
        m_filter = compileFilter(m_table, m_filterText);
        m_filterBroken = false;
    } catch (const TBXException&) {
        m_filter.reset();
        m_filterBroken = true;
    }
}

void View::setFilter(const QString& filter)
{
    // Compiled into a local first: if the text is invalid, the error leaves the current filter,
    // text and records as they were.
    std::unique_ptr<RecordFilter> f = compileFilter(m_table, filter);
    m_filterText = filter;
    m_filter = std::move(f);
    m_filterBroken = false;
    rebuild();
    // Sent last, so observers that read the view from the callback find the new records.
    notifyReset();
}

void View::sort(const QString& sortText)
{
    // Parsed before any member changes, so invalid sort text leaves the present order in place.
    QVector<SortKey> keys = parseSortText(m_table, sortText);
    m_sortKeys = keys;
    m_sorted = !keys.isEmpty();
    applySort();
    notifyReset();
}

// Gives the record's position or -1. The halving search relies on the order keys ascending through
// m_records, and it may land on a neighbour, hence the check that the entry found is r itself.
int View::find(Record* r) const
{
    if (!m_sorted && !m_parent) {
        // Table order: records are ordered by their order keys.
        auto it = std::lower_bound(m_records.begin(), m_records.end(), r->orderKey(),
                                   [](Record* x, quint64 k) { return x->orderKey() < k; });
        if (it != m_records.end() && *it == r)
            return int(it - m_records.begin());
        return -1;
    }
    return m_records.indexOf(r);
}

// Tells where r belongs, without inserting it. A sorted view takes newcomers at its end until it
// is sorted again.
int View::positionFor(Record* r) const
{
    if (m_sorted)
        return m_records.size();
    if (!m_parent) {
        auto it = std::lower_bound(m_records.begin(), m_records.end(), r->orderKey(),
                                   [](Record* x, quint64 k) { return x->orderKey() < k; });
        return int(it - m_records.begin());
    }
    // Follow the parent's order: count our records that come before r there.
    int n = 0;
    // With the parent at A, B, C, D and this view at A, D, asking for C counts A, passes B and
    // stops at C. The result is 1, giving A, C, D.
    for (Record* x : m_parent->records()) {
        if (x == r)
            break;
        if (n < m_records.size() && m_records.at(n) == x)
            ++n;
    }
    return n;
}

// Returns the position of the new entry, or -1 if the parent lacks the record or the filter
// rejects it. The record must not be listed yet; retest makes sure of this by checking membership
// first.
int View::placeInserted(Record* r)
{
    if (!parentHolds(r) || !accepts(r))
        return -1;
    const int at = positionFor(r);
    m_records.insert(at, r);
    if (!allRecords() && !m_membersStale)
        m_members.insert(r);
    if (m_sorted)
        m_sortIntact = false;
    return at;
}

int View::takeRemoved(Record* r)
{
    // The set lookup spares records outside the view the search through the list.
    if (!allRecords() && !members().contains(r))
        return -1;
    const int at = find(r);
    if (at < 0)
        return -1;
    m_records.remove(at);
    m_members.remove(r);
    return at;
}

namespace {

// Drops the entries at the positions (ascending) with one pass from the first.
template <class T>
void compactOut(QVector<T>& list, const QVector<int>& positions)
{
    if (positions.isEmpty())
        return;
    int w = positions.first();
    int j = 0;
    for (int i = w; i < list.size(); ++i) {
        if (j < positions.size() && positions.at(j) == i) {
            ++j;
            continue;
        }
        list[w++] = list.at(i);
    }
    list.resize(w);
}

} // namespace

// Removes a batch and returns the positions the records had before any removal, ascending. Their
// records are appended to taken in the same order, so the two can be read in parallel.
QVector<int> View::takeRemovedMany(const QVector<Record*>& records, QVector<Record*>& taken)
{
    QVector<Record*> mine;
    if (allRecords()) {
        mine = records;
    } else {
        const QSet<Record*>& m = members();
        for (Record* r : records)
            if (m.contains(r))
                mine.append(r);
    }
    QVector<int> at;
    if (mine.isEmpty())
        return at;
    // The records must be passed in table order here, since compactOut depends on ascending
    // positions. The other branch scans the view's own list, so the order given does not matter
    // there.
    if (!m_sorted && !m_parent) {
        // Table order: found by their order keys, ascending as given.
        for (Record* r : qAsConst(mine)) {
            const int i = find(r);
            if (i >= 0)
                at.append(i);
        }
    } else {
        const QSet<Record*> doomed(mine.cbegin(), mine.cend());
        for (int i = 0; i < m_records.size(); ++i)
            if (doomed.contains(m_records.at(i)))
                at.append(i);
    }
    taken.reserve(taken.size() + at.size());
    // Must run before compactOut, while the positions still point at the removed records.
    for (int i : qAsConst(at))
        taken.append(m_records.at(i));
    compactOut(m_records, at);
    if (!m_membersStale)
        for (Record* r : qAsConst(mine))
            m_members.remove(r);
    return at;
}

// Adds a batch and returns the positions the records occupy once all are in. The records must be
// new to the view and, for a view directly over the table, in table order.
QVector<int> View::placeInsertedMany(const QVector<Record*>& records)
{
    QVector<Record*> mine;
    for (Record* r : records)
        if (parentHolds(r) && accepts(r))
            mine.append(r);
    QVector<int> at;
    if (mine.isEmpty())
        return at;
    if (!allRecords() && !m_membersStale)
        for (Record* r : qAsConst(mine))
            m_members.insert(r);
    if (m_sorted) {
        // As one by one: after the records the view holds.
        m_sortIntact = false;
        for (int i = 0; i < mine.size(); ++i)
            at.append(m_records.size() + i);
        m_records += mine;
        return at;
    }
    QVector<Record*> merged;
    merged.reserve(m_records.size() + mine.size());
    int n = 0;
    if (!m_parent) {
        // Both lists in table order: merged by order key.
        int j = 0;
        while (n < m_records.size() || j < mine.size()) {
            // On order keys 10, 30 with newcomers 20, 40, the merge gives 10, 20, 30, 40 and
            // reports positions 1 and 3.
            if (j < mine.size() && (n == m_records.size() || mine.at(j)->orderKey() < m_records.at(n)->orderKey())) {
                at.append(merged.size());
                merged.append(mine.at(j++));
            } else {
                merged.append(m_records.at(n++));
            }
        }
    } else {
        // In the parent's order, which the parent already follows.
        const QSet<Record*> fresh(mine.cbegin(), mine.cend());
        // Walks the parent once, taking records already listed and newcomers as they turn up. This
        // replaces a positionFor walk for each record.
        for (Record* x : m_parent->records()) {
            if (n < m_records.size() && m_records.at(n) == x) {
                merged.append(x);
                ++n;
            } else if (fresh.contains(x)) {
                at.append(merged.size());
                merged.append(x);
            }
        }
        // Records the walk did not match against the parent are kept at the end rather than
        // dropped.
        while (n < m_records.size())
            merged.append(m_records.at(n++));
    }
    m_records = std::move(merged);
    return at;
}

// Moves r after its place in the table changed; its order key, or the parent's list, must already
// reflect the new place. Both results stay -1 when the view is sorted or does not list r.
void View::relocate(Record* r, int* from, int* to)
{
    *from = *to = -1;
    if (m_sorted)
        return;
    // A linear search, because r's order key may no longer fit its old position and halving could
    // miss it.
    const int at = m_records.indexOf(r);
    if (at < 0)
        return;
    m_records.remove(at);
    // Computed with r taken out, so the target is its final index. Moving A behind C in A, B, C, D
    // leaves B, C, D, then inserts at 2, reporting 0 and 2.
    const int dest = positionFor(r);
    m_records.insert(dest, r);
    *from = at;
    *to = dest;
}

// Rechecks one record after a field changed. Returns the position where it was inserted or
// removed, or -1 if membership is unchanged, in which case *inserted is not written.
int View::retest(Record* r, int field, bool* inserted)
{
    if (allRecords())
        return -1;
    // A view over the table changes only when its own filter reads the field;
    // one over another view also follows its parent.
    if (!m_parent && !(m_filter && m_filter->readsField(field)))
        return -1;
    // Membership before the change comes from the list, membership after it from the parent and
    // filter; only a difference between them needs action.
    const bool was = members().contains(r);
    const bool now = parentHolds(r) && accepts(r);
    if (was == now)
        return -1;
    if (now) {
        *inserted = true;
        return placeInserted(r);
    }
    *inserted = false;
    return takeRemoved(r);
}

// Looks a value up by the sort key if the view is sorted ascending by a single field or by tag,
// and by record id otherwise. Returns the first match at or after from, or -1.
int32_t View::indexOf(const QVariant& value, int32_t from)
{
    // Clamped so that a negative start means the beginning and one past the end finds nothing,
    // keeping the iterator arithmetic below in range.
    from = qBound(0, from, m_records.size());
    if (m_sorted && m_sortKeys.size() == 1 && !m_sortKeys.first().descending
        && (m_sortKeys.first().field >= 0 || m_sortKeys.first().field == SortKey::Tag)) {
        // Looked up by the sort key: by halving while the order still holds,
        // one by one once a key value changed after the sort.
        const SortKey k = m_sortKeys.first();
        const bool byTag = k.field == SortKey::Tag;
        const int dt = byTag ? tbl::DataInt32 : m_table->schema()->at(k.field)->props().dataType;
        QVariant key;
        try {
            // The value is brought into the key's stored form so compareStored can compare like
            // with like; one that does not convert cannot match and yields -1.
            key = storedFromVariant(dt, value, QString());
        } catch (const TBXException&) {
            return -1;
        }
        auto keyOf = [&](Record* x) { return byTag ? QVariant(x->tag()) : x->value(k.field); };
        if (m_sortIntact) {
            // lower_bound gives the first entry not below the key, so equality is checked
            // separately. With tags 5, 7, 7, 9, looking for 7 gives 1 from start 0, and 2 from
            // start 2.
            auto it = std::lower_bound(m_records.begin() + from, m_records.end(), key,
                                       [&](Record* x, const QVariant& v) { return compareStored(dt, keyOf(x), v) < 0; });
            if (it != m_records.end() && compareStored(dt, keyOf(*it), key) == 0)
                return int(it - m_records.begin());
            return -1;
        }
        for (int i = from; i < m_records.size(); ++i)
            if (compareStored(dt, keyOf(m_records.at(i)), key) == 0)
                return i;
        return -1;
    }
    bool ok = false;
    const int id = value.toInt(&ok);
    if (!ok)
        return -1;
    for (int i = from; i < m_records.size(); ++i)
        if (m_records.at(i)->id() == id)
            return i;
    return -1;
}

// ---------------------------------------------------------------- RecordList

RecordList::~RecordList()
{
    for (ITBLRecord* r : m_records)
        r->Release();
}

HRESULT RecordList::QueryInterface(REFIID iid, void** out)
{
    if (!out)
        return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_ITBLRecordList)
        return answer(static_cast<ITBLRecordList*>(this), out);
    if (iid == IID_ITBLList)
        return answer(static_cast<ITBLList*>(this), out);
    return noInterface(out);
}

// Null is ignored. The same record may be added repeatedly, and each entry holds its own reference
// for the destructor to release.
void RecordList::add(ITBLRecord* record)
{
    if (!record)
        return;
    record->AddRef();
    m_records.append(record);
}

void RecordList::append(Record* r)
{
    add(r);
}

// The value is always taken as a record id here; one that does not convert to an integer gives -1.
int32_t RecordList::indexOf(const QVariant& value, int32_t from)
{
    bool ok = false;
    const int id = value.toInt(&ok);
    if (!ok)
        return -1;
    for (int i = qMax(0, from); i < m_records.size(); ++i)
        if (m_records.at(i)->id() == id)
            return i;
    return -1;
}

// Returns a new reference that the caller must release, or null for an index out of range.
ITBLRecord* RecordList::record(int32_t index)
{
    if (index < 0 || index >= m_records.size())
        return nullptr;
    return addRef(m_records.at(index));
}

IUnknown* RecordList::item(int32_t index)
{
    return record(index);
}

ObjectList::~ObjectList()
{
    for (IUnknown* u : m_items)
        u->Release();
}

HRESULT ObjectList::QueryInterface(REFIID iid, void** out)
{
    if (!out)
        return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_ITBLList)
        return answer(static_cast<ITBLList*>(this), out);
    return noInterface(out);
}

IUnknown* ObjectList::item(int32_t index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    return addRef(m_items.at(index));
}

// The item must not be null, as it is used at once. The list takes its own reference, so the
// caller keeps and still has to release the one it holds.
void ObjectList::append(IUnknown* item)
{
    item->AddRef();
    m_items.append(item);
}

} // namespace tblengine
