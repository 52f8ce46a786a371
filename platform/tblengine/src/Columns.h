#ifndef TBLENGINE_COLUMNS_H
#define TBLENGINE_COLUMNS_H

#include <QVariant>
#include <cstdint>
#include <vector>

namespace tblengine {

class Table;
class Record;

// Contiguous copies of a table's stored numeric values in table order, one
// array per field plus null flags, so filters over the whole table read
// memory in sequence instead of chasing records over the heap.
//
// It follows the changes it can follow cheaply (writes, inserts, deletes,
// moves); anything else marks it stale and it is rebuilt on the next use or
// append. A column holding a value not in its field's stored form is refused,
// so what it answers is always what the records hold.
class ColumnStore
{
public:
    enum Kind : uint8_t { None, Int32, Int64, Double };
    struct Column {
        Kind kind = None;
        int dataType = -1;
        int fieldType = -1;
        bool regular = true;
        std::vector<int32_t> i32;
        std::vector<qint64> i64;
        std::vector<double> d;
        std::vector<uint8_t> null; // 1 where the value is null; the value slot then holds 0
    };

    explicit ColumnStore(Table* table) : m_table(table) {}

    // Brings the store in step with the table, rebuilding it when stale.
    void prepare();
    // The field's column after prepare(); null when it has none or refuses.
    const Column* at(int field) const;
    // One byte per record for a scan's answers, touched as the table grows so
    // a first scan finds it ready.
    uint8_t* scratch() { return m_scratch.data(); }

    void inserted(int pos, const Record* r);
    void removed(int pos);
    void moved(int from, int to);
    void written(int pos, int field, const QVariant& stored);
    // Drops the content; rebuilt on the next use or append.
    void invalidate() { m_stale = true; }
    // The table was emptied: nothing to copy, so the store starts over at once.
    void emptied();

private:
    bool layoutCurrent() const;
    void rebuild();
    void makeLayout();
    static Kind kindOf(int dataType, int fieldType);
    static void put(Column& c, size_t i, const QVariant& v);

    Table* m_table;
    std::vector<Column> m_cols;
    std::vector<uint8_t> m_scratch;
    int m_rows = 0;
    bool m_stale = true;
};

} // namespace tblengine

#endif
