/*
 * Mirrors the numeric values of a table's records in arrays indexed by slot, with m_order
 * translating table positions into slots. A reader calls prepare first, which repairs or rebuilds
 * the mirror, and then at, which fills a column the first time it is asked for. In between, the
 * edit methods patch the arrays and the slot list in place. An edit that does not match the
 * mirror's picture of the table only sets m_stale, and the work is left to a later rebuild.
 */
#include "Columns.h"

#include <algorithm>
#include <functional>

#include "Record.h"
#include "Schema.h"
#include "Table.h"
#include "tblengine/TBLCodes.h"

namespace tblengine {

namespace {

// Moves one item so that it ends at index to, shifting those between by one: in a b c d, from 1 to
// 3 gives a c d b, and from 3 to 1 gives a d b c.
template <class T>
void moveItem(std::vector<T>& v, size_t from, size_t to)
{
    auto b = v.begin();
    if (from < to)
        std::rotate(b + std::ptrdiff_t(from), b + std::ptrdiff_t(from) + 1, b + std::ptrdiff_t(to) + 1);
    else
        std::rotate(b + std::ptrdiff_t(to), b + std::ptrdiff_t(from), b + std::ptrdiff_t(from) + 1);
}

// Calls f on every value array of the column, the null flags included.
template <class F>
void eachArray(ColumnStore::Column& c, F f)
{
    // An unbuilt column's arrays are empty and must stay so, since growing or popping them would
    // put them out of step with the slot count.
    if (!c.built)
        return;
    switch (c.kind) {
    case ColumnStore::Int32: f(c.i32); break;
    case ColumnStore::Int64: f(c.i64); break;
    case ColumnStore::Double: f(c.d); break;
    case ColumnStore::None: return;
    }
    f(c.null);
}

} // namespace

ColumnStore::Kind ColumnStore::kindOf(int dataType, int fieldType)
{
    // Formula, summary and nested fields keep no value of their own here.
    if (fieldType >= tbl::FieldExpression)
        return None;
    switch (dataType) {
    case tbl::DataInt32: case tbl::DataInt8: case tbl::DataInt16: case tbl::DataUInt8: case tbl::DataUInt16:
        return Int32;
    case tbl::DataInt64: return Int64;
    case tbl::DataDouble: case tbl::DataFloat: return Double;
    default: return None;
    }
}

// Reads the variant's storage directly, so the type must match exactly and nothing is converted:
// an Int in a Double column clears regular. Only makeLayout sets regular again, so one such value
// keeps the column refused until then, even if it is overwritten.
void ColumnStore::put(Column& c, size_t i, const QVariant& v)
{
    const QVariant::Private& p = v.data_ptr();
    if (p.type == QMetaType::UnknownType) {
        c.null[i] = 1;
        switch (c.kind) {
        case Int32: c.i32[i] = 0; break;
        case Int64: c.i64[i] = 0; break;
        case Double: c.d[i] = 0; break;
        case None: break;
        }
        return;
    }
    c.null[i] = 0;
    switch (c.kind) {
    case Int32:
        if (p.type == QMetaType::Int)
            c.i32[i] = p.data.i;
        else
            c.regular = false;
        break;
    case Int64:
        if (p.type == QMetaType::LongLong)
            c.i64[i] = p.data.ll;
        else
            c.regular = false;
        break;
    case Double:
        if (p.type == QMetaType::Double)
            c.d[i] = p.data.d;
        else
            c.regular = false;
        break;
    case None: break;
    }
}

// Compares the field count and types with those the columns were made for, so a changed schema is
// noticed without a call to the store.
bool ColumnStore::layoutCurrent() const
{
    const TableSchema* s = m_table->schema();
    if (int(m_cols.size()) != s->size())
        return false;
    for (int i = 0; i < s->size(); ++i) {
        const FieldProps& p = s->at(i)->props();
        if (m_cols[size_t(i)].dataType != p.dataType || m_cols[size_t(i)].fieldType != p.fieldType)
            return false;
    }
    return true;
}

void ColumnStore::makeLayout()
{
    const TableSchema* s = m_table->schema();
    // Fields scanned before are scanned again: their columns are made at once.
    std::vector<bool> wanted(size_t(s->size()), false);
    // The built flags are carried over by index, which is only valid while each index still means
    // a field of the same types.
    if (layoutCurrent())
        for (size_t i = 0; i < m_cols.size(); ++i)
            wanted[i] = m_cols[i].built;
    m_cols.assign(size_t(s->size()), Column());
    for (int i = 0; i < s->size(); ++i) {
        const FieldProps& p = s->at(i)->props();
        Column& c = m_cols[size_t(i)];
        c.dataType = p.dataType;
        c.fieldType = p.fieldType;
        c.kind = kindOf(p.dataType, p.fieldType);
        c.built = wanted[size_t(i)] && c.kind != None;
    }
}

// Sizes the arrays for all slots, free ones included, then copies the field from each record into
// its slot. built must be set first, because eachArray skips unbuilt columns. A record too short
// to hold the field makes the column irregular.
void ColumnStore::fill(Column& c, int field)
{
    c.built = true;
    eachArray(c, [this](auto& a) { a.assign(m_slots, typename std::decay_t<decltype(a)>::value_type()); });
    for (Record* r : m_table->records()) {
        if (field < r->storedValues().size())
            put(c, size_t(r->m_slot), r->value(field));
        else
            c.regular = false;
    }
}

void ColumnStore::putAll(size_t slot, const Record* r)
{
    const size_t have = std::min(size_t(r->storedValues().size()), m_cols.size());
    for (size_t f = 0; f < m_cols.size(); ++f) {
        Column& c = m_cols[f];
        // An unbuilt column can be skipped because fill later reads the records themselves.
        if (c.kind == None || !c.built)
            continue;
        if (f < have)
            put(c, slot, r->value(int(f)));
        else
            c.regular = false;
    }
}

// Gives each record the slot equal to its position, which leaves no free slots and makes the order
// list an identity. Slots handed out earlier are void afterwards.
void ColumnStore::rebuild()
{
    makeLayout();
    const QVector<Record*>& records = m_table->records();
    const size_t n = size_t(records.size());
    // makeLayout has just replaced the columns with empty ones, so the built arrays need their
    // size before putAll writes by index.
    for (Column& c : m_cols)
        eachArray(c, [n](auto& a) { a.resize(n); });
    m_order.resize(n);
    for (size_t r = 0; r < n; ++r) {
        Record* rec = records.at(int(r));
        rec->m_slot = int(r);
        m_order[r] = int32_t(r);
        putAll(r, rec);
    }
    m_free.clear();
    m_scratch.assign(n, 0);
    m_slots = n;
    m_stale = false;
    m_orderStale = false;
    m_inOrder = true;
    ++m_rebuilds;
}

// Rereads the slots in the table's present order without copying values. A record without a valid
// slot cannot be placed, so it leads to a full rebuild.
void ColumnStore::remakeOrder()
{
    const QVector<Record*>& records = m_table->records();
    m_order.resize(size_t(records.size()));
    // Matching positions alone are not enough: if slot 3 and then slot 4 of five are released,
    // records sit in 0 to 2 but slot 3 is still counted, so a scan over the slots would run past
    // the records.
    bool inOrder = m_free.empty();
    for (int i = 0; i < records.size(); ++i) {
        const int slot = records.at(i)->m_slot;
        if (slot < 0 || size_t(slot) >= m_slots) {
            rebuild();
            return;
        }
        m_order[size_t(i)] = slot;
        inOrder = inOrder && slot == i;
    }
    m_inOrder = inOrder;
    m_orderStale = false;
}

void ColumnStore::emptied()
{
    makeLayout();
    m_order.clear();
    m_free.clear();
    m_scratch.clear();
    m_slots = 0;
    m_stale = false;
    m_orderStale = false;
    m_inOrder = true;
}

// The free-slot limit grows with the store: with 10000 slots, a rebuild comes once more than 6024
// are free. The last check compares the counts again and rebuilds if the order list and the table
// still differ.
void ColumnStore::prepare()
{
    // Many free slots make every scan longer: compact them away.
    if (m_stale || !layoutCurrent() || m_free.size() > 1024 + m_slots / 2)
        rebuild();
    else if (m_orderStale)
        remakeOrder();
    if (m_order.size() != size_t(m_table->records().size()))
        rebuild();
}

// The pointer leads into m_cols, so it must not be kept across a rebuild or emptied, which replace
// the columns.
const ColumnStore::Column* ColumnStore::at(int field)
{
    if (m_stale || field < 0 || size_t(field) >= m_cols.size())
        return nullptr;
    Column& c = m_cols[size_t(field)];
    if (c.kind != None && !c.built)
        fill(c, field);
    return c.kind != None && c.regular ? &c : nullptr;
}

bool ColumnStore::holdsSlot(const Record* r) const
{
    return !m_stale && r->m_slot >= 0 && size_t(r->m_slot) < m_slots;
}

void ColumnStore::inserted(int pos, Record* r)
{
    // Cleared before any early return, so a record the store did not take in never carries a slot
    // number from earlier use.
    r->m_slot = -1;
    if (m_stale) {
        // A table being filled from empty follows from its first record on, so its
        // first scan finds the columns ready; otherwise the next use rebuilds.
        if (m_table->records().size() <= 1)
            rebuild();
        return;
    }
    if (r->storedValues().size() != int(m_cols.size()) || pos < 0 || size_t(pos) > m_order.size() || m_orderStale) {
        m_stale = true;
        return;
    }
    const size_t slot = takeSlot();
    putAll(slot, r);
    r->m_slot = int(slot);
    // Must be worked out before the insert below changes the size. With records in slots 0 to 2,
    // only an append at position 3 that gets slot 3 keeps slot and position equal.
    m_inOrder = m_inOrder && size_t(pos) == m_order.size() && slot == m_order.size();
    m_order.insert(m_order.begin() + std::ptrdiff_t(pos), int32_t(slot));
}

void ColumnStore::removed(int pos, Record* r)
{
    const int slot = r->m_slot;
    r->m_slot = -1;
    if (m_stale)
        return;
    // The slot found at pos must be the record's own; a mismatch means the list no longer follows
    // the table, and erasing would drop another record's entry.
    if (m_orderStale || pos < 0 || size_t(pos) >= m_order.size() || m_order[size_t(pos)] != slot) {
        m_stale = true;
        return;
    }
    m_order.erase(m_order.begin() + std::ptrdiff_t(pos));
    releaseSlot(slot);
}

// Reuses the slot freed last, which still holds its former values until the caller runs putAll.
// Otherwise each built array and the scratch bytes grow by one together.
size_t ColumnStore::takeSlot()
{
    if (!m_free.empty()) {
        const size_t slot = size_t(m_free.back());
        m_free.pop_back();
        return slot;
    }
    for (Column& c : m_cols)
        eachArray(c, [](auto& a) { a.emplace_back(); });
    m_scratch.push_back(0);
    return m_slots++;
}

// Of five slots, releasing 4 shortens the arrays to four, while releasing 2 leaves a gap that is
// put on the free list for reuse.
void ColumnStore::releaseSlot(int32_t slot)
{
    if (size_t(slot) + 1 == m_slots) {
        // The newest slot goes with its record, which keeps an append and its undo in order.
        for (Column& c : m_cols)
            eachArray(c, [](auto& a) { a.pop_back(); });
        m_scratch.pop_back();
        --m_slots;
    } else {
        m_free.push_back(slot);
        m_inOrder = false;
    }
}

void ColumnStore::removedMany(const QVector<int>& positions, const QVector<Record*>& records)
{
    std::vector<int32_t> freed;
    freed.reserve(size_t(records.size()));
    for (Record* r : records) {
        freed.push_back(r->m_slot);
        r->m_slot = -1;
    }
    if (m_stale || positions.isEmpty())
        return;
    // The whole batch is checked before the list is touched, so a mismatch never leaves it half
    // edited.
    bool inStep = !m_orderStale;
    for (int j = 0; inStep && j < positions.size(); ++j) {
        const int pos = positions.at(j);
        inStep = pos >= 0 && size_t(pos) < m_order.size() && m_order[size_t(pos)] == freed[size_t(j)];
    }
    if (!inStep) {
        m_stale = true;
        return;
    }
    // Closes the gaps in one pass, with w trailing i: slots 5 6 7 8 with positions 1 and 2 removed
    // become 5 8.
    size_t w = size_t(positions.first());
    int j = 0;
    for (size_t i = w; i < m_order.size(); ++i) {
        if (j < positions.size() && size_t(positions.at(j)) == i) {
            ++j;
            continue;
        }
        m_order[w++] = m_order[i];
    }
    m_order.resize(w);
    // Newest first, so the newest slots go with their records as one by one.
    std::sort(freed.begin(), freed.end(), std::greater<int32_t>());
    // With slots 3 and 4 of five freed, 4 goes first and then 3, so both are popped; the other way
    // round, 3 would stay on the free list.
    for (int32_t slot : freed)
        releaseSlot(slot);
}

void ColumnStore::insertedMany(const QVector<int>& positions, const QVector<Record*>& records)
{
    for (Record* r : records)
        r->m_slot = -1;
    if (records.isEmpty())
        return;
    const size_t before = m_order.size();
    if (m_stale) {
        // As one by one: a table filled from empty is followed from then on.
        if (size_t(m_table->records().size()) == size_t(records.size()))
            rebuild();
        return;
    }
    // The merge below needs strictly ascending positions inside the final length, or it would read
    // past the end of the old order list.
    bool fits = !m_orderStale && size_t(positions.last()) < before + size_t(records.size());
    for (int j = 0; fits && j < records.size(); ++j)
        fits = records.at(j)->storedValues().size() == int(m_cols.size()) && (j == 0 || positions.at(j - 1) < positions.at(j));
    if (!fits) {
        m_stale = true;
        return;
    }
    std::vector<int32_t> fresh(size_t(records.size()));
    bool atEnd = true;
    for (int j = 0; j < records.size(); ++j) {
        const size_t slot = takeSlot();
        putAll(slot, records.at(j));
        records.at(j)->m_slot = int(slot);
        fresh[size_t(j)] = int32_t(slot);
        atEnd = atEnd && size_t(positions.at(j)) == before + size_t(j) && slot == before + size_t(j);
    }
    m_inOrder = m_inOrder && atEnd;
    // Positions are final ones, so each new slot goes in where t reaches its position and old
    // slots fill the rest: order 0 1 with new slots 2 and 3 at positions 0 and 2 becomes 2 0 3 1.
    std::vector<int32_t> merged(before + fresh.size());
    size_t n = 0, j = 0;
    for (size_t t = 0; t < merged.size(); ++t) {
        if (j < fresh.size() && size_t(positions.at(int(j))) == t)
            merged[t] = fresh[j++];
        else
            merged[t] = m_order[n++];
    }
    m_order.swap(merged);
}

// Only the list changes; the values stay in their slots. With m_orderStale set there is nothing to
// do, since remakeOrder will read the new order from the table.
void ColumnStore::moved(int from, int to)
{
    if (m_stale || m_orderStale)
        return;
    if (from < 0 || size_t(from) >= m_order.size() || to < 0 || size_t(to) >= m_order.size()) {
        m_stale = true;
        return;
    }
    moveItem(m_order, size_t(from), size_t(to));
    m_inOrder = false;
}

// Costs one array write at most. A record without a slot or a field outside the layout makes the
// store stale instead.
void ColumnStore::written(const Record* r, int field, const QVariant& stored)
{
    if (m_stale)
        return;
    if (!holdsSlot(r) || field < 0 || size_t(field) >= m_cols.size()) {
        m_stale = true;
        return;
    }
    Column& c = m_cols[size_t(field)];
    if (c.kind != None && c.built)
        put(c, size_t(r->m_slot), stored);
}

void ColumnStore::rewritten(const Record* r)
{
    if (m_stale)
        return;
    // A changed number of values means that the record no longer fits the columns, so it is not
    // copied and the next prepare rebuilds.
    if (!holdsSlot(r) || r->storedValues().size() != int(m_cols.size())) {
        m_stale = true;
        return;
    }
    putAll(size_t(r->m_slot), r);
}

} // namespace tblengine
