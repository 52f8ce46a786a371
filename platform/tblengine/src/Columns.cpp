#include "Columns.h"

#include <algorithm>

#include "Record.h"
#include "Schema.h"
#include "Table.h"
#include "tblengine/TBLCodes.h"

namespace tblengine {

namespace {

template <class T>
void insertAt(std::vector<T>& v, size_t pos, T x)
{
    v.insert(v.begin() + std::ptrdiff_t(pos), x);
}

template <class T>
void eraseAt(std::vector<T>& v, size_t pos)
{
    v.erase(v.begin() + std::ptrdiff_t(pos));
}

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
    m_cols.assign(size_t(s->size()), Column());
    for (int i = 0; i < s->size(); ++i) {
        const FieldProps& p = s->at(i)->props();
        Column& c = m_cols[size_t(i)];
        c.dataType = p.dataType;
        c.fieldType = p.fieldType;
        c.kind = kindOf(p.dataType, p.fieldType);
    }
}

void ColumnStore::rebuild()
{
    makeLayout();
    const QVector<Record*>& records = m_table->records();
    const size_t n = size_t(records.size());
    for (Column& c : m_cols)
        eachArray(c, [n](auto& a) { a.resize(n); });
    for (size_t r = 0; r < n; ++r) {
        const QVector<QVariant>& values = records.at(int(r))->values();
        const size_t have = std::min(size_t(values.size()), m_cols.size());
        for (size_t f = 0; f < m_cols.size(); ++f) {
            Column& c = m_cols[f];
            if (c.kind == None)
                continue;
            if (f < have)
                put(c, r, values.at(int(f)));
            else
                c.regular = false;
        }
    }
    m_scratch.resize(n);
    m_rows = int(n);
    m_stale = false;
}

void ColumnStore::emptied()
{
    makeLayout();
    m_scratch.clear();
    m_rows = 0;
    m_stale = false;
}

void ColumnStore::prepare()
{
    if (m_stale || m_rows != m_table->records().size() || !layoutCurrent())
        rebuild();
}

const ColumnStore::Column* ColumnStore::at(int field) const
{
    if (m_stale || field < 0 || size_t(field) >= m_cols.size())
        return nullptr;
    const Column& c = m_cols[size_t(field)];
    return c.kind != None && c.regular ? &c : nullptr;
}

void ColumnStore::inserted(int pos, const Record* r)
{
    if (m_stale) {
        // A table being filled from empty follows from its first record on, so its
        // first scan finds the columns ready; otherwise the next use rebuilds.
        if (m_table->records().size() <= 1)
            rebuild();
        return;
    }
    const QVector<QVariant>& values = r->values();
    if (values.size() != int(m_cols.size()) || pos < 0 || pos > m_rows) {
        m_stale = true;
        return;
    }
    for (size_t f = 0; f < m_cols.size(); ++f) {
        Column& c = m_cols[f];
        if (c.kind == None)
            continue;
        eachArray(c, [pos](auto& a) { insertAt(a, size_t(pos), typename std::decay_t<decltype(a)>::value_type()); });
        put(c, size_t(pos), values.at(int(f)));
    }
    m_scratch.push_back(0);
    ++m_rows;
}

void ColumnStore::removed(int pos)
{
    if (m_stale)
        return;
    if (pos < 0 || pos >= m_rows) {
        m_stale = true;
        return;
    }
    for (Column& c : m_cols)
        eachArray(c, [pos](auto& a) { eraseAt(a, size_t(pos)); });
    m_scratch.pop_back();
    --m_rows;
}

void ColumnStore::moved(int from, int to)
{
    if (m_stale)
        return;
    if (from < 0 || from >= m_rows || to < 0 || to >= m_rows) {
        m_stale = true;
        return;
    }
    for (Column& c : m_cols)
        eachArray(c, [from, to](auto& a) { moveItem(a, size_t(from), size_t(to)); });
}

void ColumnStore::written(int pos, int field, const QVariant& stored)
{
    if (m_stale)
        return;
    if (pos < 0 || pos >= m_rows || field < 0 || size_t(field) >= m_cols.size()) {
        m_stale = true;
        return;
    }
    Column& c = m_cols[size_t(field)];
    if (c.kind != None)
        put(c, size_t(pos), stored);
}

} // namespace tblengine
