/*
 * Edits a record's value list while keeping two layouts in step. Up to 64 fields, a bit mask marks
 * the fields that hold a value and the item vector has only those, in field order; beyond that,
 * the vector has one item per field and the mask stays zero. Adding or removing a field can switch
 * the layout, and whole-list changes go through toVector and assign.
 */
#include "RecordValues.h"

namespace tblengine {

const QVariant& RecordValues::null()
{
    static const QVariant none;
    return none;
}

void RecordValues::set(int i, const QVariant& v)
{
    if (!packed()) {
        m_items[i] = v;
        return;
    }
    const quint64 bit = quint64(1) << i;
    const int slot = slotOf(i);
    if (m_held & bit) {
        if (v.isValid()) {
            m_items[slot] = v;
        } else {
            // Nulls are not stored when packed, so the item leaves together with its bit;
            // otherwise slotOf would count wrongly for the later fields.
            m_items.remove(slot);
            m_held &= ~bit;
        }
    } else if (v.isValid()) {
        // A few spare places, where growth would double the record's room.
        if (m_items.size() == m_items.capacity())
            m_items.reserve(m_items.size() + 4);
        m_items.insert(slot, v);
        m_held |= bit;
    }
}

void RecordValues::insertNull(int i)
{
    if (packed() && m_count == 64) {
        // The record outgrows its bits: every value is held from here on.
        QVector<QVariant> all = toVector();
        all.insert(i, QVariant());
        m_items = std::move(all);
        m_held = 0;
        ++m_count;
        return;
    }
    ++m_count;
    if (!packed()) {
        m_items.insert(i, QVariant());
        return;
    }
    const quint64 below = (quint64(1) << i) - 1;
    // Bits from i up move one place, leaving a zero at i: mask 101 with i = 1 becomes 1001. The
    // items stay where they are.
    m_held = (m_held & below) | ((m_held & ~below) << 1);
}

void RecordValues::remove(int i)
{
    if (!packed()) {
        m_items.remove(i);
        // Going from 65 fields to 64 crosses into the packed layout, so the mask is built anew.
        if (--m_count <= 64)
            assign(QVector<QVariant>(m_items));
        return;
    }
    set(i, QVariant());
    // The bit at i is clear by now, so the higher bits can drop onto it: 1001 with i = 1 becomes
    // 101.
    const quint64 below = (quint64(1) << i) - 1;
    m_held = (m_held & below) | ((m_held >> 1) & ~below);
    --m_count;
}

void RecordValues::move(int from, int to)
{
    if (from == to)
        return;
    QVector<QVariant> all = toVector();
    all.move(from, to);
    assign(all);
}

int RecordValues::markHeld(const QVector<QVariant>& values)
{
    m_count = values.size();
    m_held = 0;
    int held = 0;
    if (packed())
        for (int i = 0; i < m_count; ++i)
            if (values.at(i).isValid()) {
                m_held |= quint64(1) << i;
                ++held;
            }
    return held;
}

void RecordValues::assign(const QVector<QVariant>& values)
{
    const int held = markHeld(values);
    if (!packed()) {
        m_items = values;
        return;
    }
    QVector<QVariant> items;
    items.reserve(held);
    for (const QVariant& v : values)
        if (v.isValid())
            items.append(v);
    m_items = std::move(items);
}

void RecordValues::take(QVector<QVariant>& values)
{
    const int held = markHeld(values);
    // Every value held, as in most rows of a loaded table: the vector itself
    // is the record's, and values starts anew.
    if (!packed() || held == m_count) {
        m_items = std::move(values);
        values = QVector<QVariant>(m_count);
        return;
    }
    m_items.clear();
    m_items.reserve(held);
    for (QVariant& v : values)
        if (v.isValid())
            m_items.append(std::move(v));
}

QVector<QVariant> RecordValues::toVector() const
{
    if (!packed())
        return m_items;
    QVector<QVariant> all(m_count);
    int slot = 0;
    for (int i = 0; i < m_count; ++i)
        if (m_held & (quint64(1) << i))
            all[i] = m_items.at(slot++);
    return all;
}

} // namespace tblengine
