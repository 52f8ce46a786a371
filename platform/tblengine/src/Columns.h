#ifndef TBLENGINE_COLUMNS_H
#define TBLENGINE_COLUMNS_H

#include <QVariant>
#include <QVector>
#include <cstdint>
#include <vector>

namespace tblengine {

class Table;
class Record;

// Contiguous copies of a table's stored numeric values, one array per field
// plus null flags, so filters over the whole table read memory in sequence
// instead of chasing records over the heap.
//
// Each record keeps its own slot in the arrays for as long as it stays in the
// table, and a separate list gives the slots in table order: a write goes to
// the record's slot without asking where the record stands, and an insert,
// delete or move edits the list alone. Anything else marks the store stale and
// it is rebuilt once on its next use. A column holding a value not in its
// field's stored form is refused, so what it answers is always what the
// records hold.
class ColumnStore
{
public:
    enum Kind : uint8_t { None, Int32, Int64, Double };
    struct Column {
        Kind kind = None;
        int dataType = -1;
        int fieldType = -1;
        bool regular = true;
        // Made on the first scan that reads the field: most fields are never scanned.
        bool built = false;
        std::vector<int32_t> i32;
        std::vector<qint64> i64;
        std::vector<double> d;
        std::vector<uint8_t> null; // 1 where the value is null; the value slot then holds 0
    };

    explicit ColumnStore(Table* table) : m_table(table) {}

    // Brings the store in step with the table, rebuilding it when stale.
    void prepare();
    // The field's column after prepare(), indexed by slot, made on first use;
    // null when it has none or refuses.
    const Column* at(int field);
    // How many slots the columns hold, free ones included.
    size_t slotCount() const { return m_slots; }
    // The slots of the records in table order; null when slot and position agree.
    const int32_t* order() const { return m_inOrder ? nullptr : m_order.data(); }
    // One byte per slot for a scan's answers, touched as the table grows so a
    // first scan finds it ready.
    uint8_t* scratch() { return m_scratch.data(); }
    // How many times the store was made anew from the records (for tests).
    int rebuildCount() const { return m_rebuilds; }

    void inserted(int pos, Record* r);
    void removed(int pos, Record* r);
    // Many at once: positions ascending, those they held before (removed) or
    // hold afterwards (inserted), each with its record.
    void removedMany(const QVector<int>& positions, const QVector<Record*>& records);
    void insertedMany(const QVector<int>& positions, const QVector<Record*>& records);
    void moved(int from, int to);
    void written(const Record* r, int field, const QVariant& stored);
    // All values of the record changed at once.
    void rewritten(const Record* r);
    // The table's records were put in another order: the slot list follows on next use.
    void reordered() { m_orderStale = true; }
    // Drops the content; rebuilt on the next use or append.
    void invalidate() { m_stale = true; }
    // The table was emptied: nothing to copy, so the store starts over at once.
    void emptied();

private:
    bool layoutCurrent() const;
    void rebuild();
    void remakeOrder();
    void makeLayout();
    void fill(Column& c, int field);
    bool holdsSlot(const Record* r) const;
    void putAll(size_t slot, const Record* r);
    // A slot for a new record, a free one first; a freed one, dropped when it is the last.
    size_t takeSlot();
    void releaseSlot(int32_t slot);
    static Kind kindOf(int dataType, int fieldType);
    static void put(Column& c, size_t i, const QVariant& v);

    Table* m_table;
    std::vector<Column> m_cols;
    std::vector<int32_t> m_order;
    std::vector<int32_t> m_free;
    std::vector<uint8_t> m_scratch;
    size_t m_slots = 0;
    int m_rebuilds = 0;
    bool m_stale = true;
    bool m_orderStale = false;
    bool m_inOrder = true;
};

} // namespace tblengine

#endif
