#ifndef GRIDDATA_TBLDATASOURCEROWINDEX_H
#define GRIDDATA_TBLDATASOURCEROWINDEX_H

// Private to the grid data library: the rows of a data source's tree by record.

#include <QMultiHash>

#include <cstdint>
#include <vector>

class ITBLRecord;
class TBLCustomRowNode;

// Every record row of the tree, several per record, and beside them the row
// made last for each record in a table of its own: the question asked per
// selected row, which row shows a record, then costs one look into one array
// instead of a hash bucket and a node apart in memory. Both change together:
// a row added, a row removed, or all dropped at once.
class TBLDataSourceRowIndex
{
public:
    using Rows = QMultiHash<ITBLRecord*, TBLCustomRowNode*>;

    void insert(ITBLRecord* record, TBLCustomRowNode* row);
    // The record's last row becomes the one made before it, if any.
    void remove(ITBLRecord* record, TBLCustomRowNode* row);
    void clear();
    void reserve(int rows);
    int size() const { return m_rows.size(); }

    // The row added last for the record, or null.
    TBLCustomRowNode* lastRow(ITBLRecord* record) const
    {
        if (m_used == 0 || !record)
            return nullptr;
        for (std::size_t i = slotOf(record);; i = (i + 1) & m_mask) {
            const Slot& slot = m_slots[i];
            if (slot.record == record)
                return slot.row;
            if (!slot.record)
                return nullptr;
        }
    }
    // All rows; for one record the one added last comes first.
    const Rows& rows() const { return m_rows; }

private:
    struct Slot
    {
        ITBLRecord* record = nullptr;
        TBLCustomRowNode* row = nullptr;
    };

    std::size_t slotOf(const ITBLRecord* record) const
    {
        // Records come at a fixed stride: a product alone maps some strides onto a
        // few runs of slots (long probes), so every bit is mixed in first.
        std::uint64_t x = reinterpret_cast<std::uintptr_t>(record);
        x ^= x >> 33;
        x *= UINT64_C(0xFF51AFD7ED558CCD);
        x ^= x >> 33;
        return std::size_t(x >> m_shift) & m_mask;
    }
    void grow(std::size_t capacity);
    void place(ITBLRecord* record, TBLCustomRowNode* row);
    void erase(std::size_t slot);

    Rows m_rows;
    std::vector<Slot> m_slots;
    std::size_t m_mask = 0;
    int m_shift = 63;
    std::size_t m_used = 0;
};

#endif
