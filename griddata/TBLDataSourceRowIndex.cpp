#include "TBLDataSourceRowIndex.h"

namespace {

// At most three of four slots in use: a look-up then mostly ends in the first
// cache line it reads.
std::size_t capacityFor(std::size_t records)
{
    std::size_t capacity = 16;
    while (capacity / 4 * 3 < records)
        capacity *= 2;
    return capacity;
}

int bitsOf(std::size_t capacity)
{
    int bits = 0;
    while ((std::size_t(1) << bits) < capacity)
        ++bits;
    return bits;
}

} // namespace

void TBLDataSourceRowIndex::insert(ITBLRecord* record, TBLCustomRowNode* row)
{
    m_rows.insert(record, row);
    if (!record)
        return;
    if (m_slots.empty() || (m_used + 1) > m_slots.size() / 4 * 3)
        grow(capacityFor(m_used + 1));
    place(record, row);
}

void TBLDataSourceRowIndex::remove(ITBLRecord* record, TBLCustomRowNode* row)
{
    if (m_rows.remove(record, row) == 0 || !record || m_used == 0)
        return;
    for (std::size_t i = slotOf(record);; i = (i + 1) & m_mask) {
        Slot& slot = m_slots[i];
        if (!slot.record)
            return;
        if (slot.record != record)
            continue;
        if (slot.row != row)
            return;
        // The multi-hash gives a key's rows newest first.
        const auto left = m_rows.constFind(record);
        if (left != m_rows.cend())
            slot.row = left.value();
        else
            erase(i);
        return;
    }
}

// Linear probing without tombstones: the entries after a freed slot that
// could not sit in their own slot move back into it.
void TBLDataSourceRowIndex::erase(std::size_t hole)
{
    m_slots[hole] = Slot();
    --m_used;
    for (std::size_t i = (hole + 1) & m_mask; m_slots[i].record; i = (i + 1) & m_mask) {
        const std::size_t home = slotOf(m_slots[i].record);
        // Moves back when its home does not lie in (hole, i], cyclically.
        const bool stays = hole <= i ? (home > hole && home <= i) : (home > hole || home <= i);
        if (stays)
            continue;
        m_slots[hole] = m_slots[i];
        m_slots[i] = Slot();
        hole = i;
    }
}

void TBLDataSourceRowIndex::clear()
{
    m_rows.clear();
    std::vector<Slot>().swap(m_slots);
    m_mask = 0;
    m_shift = 63;
    m_used = 0;
}

void TBLDataSourceRowIndex::reserve(int rows)
{
    m_rows.reserve(rows);
    if (rows > 0 && capacityFor(std::size_t(rows)) > m_slots.size())
        grow(capacityFor(std::size_t(rows)));
}

void TBLDataSourceRowIndex::grow(std::size_t capacity)
{
    std::vector<Slot> old(capacity);
    old.swap(m_slots);
    m_mask = capacity - 1;
    m_shift = 64 - bitsOf(capacity);
    m_used = 0;
    for (const Slot& slot : old) {
        if (slot.record)
            place(slot.record, slot.row);
    }
}

void TBLDataSourceRowIndex::place(ITBLRecord* record, TBLCustomRowNode* row)
{
    for (std::size_t i = slotOf(record);; i = (i + 1) & m_mask) {
        Slot& slot = m_slots[i];
        if (slot.record == record) {
            slot.row = row;
            return;
        }
        if (!slot.record) {
            slot = {record, row};
            ++m_used;
            return;
        }
    }
}
