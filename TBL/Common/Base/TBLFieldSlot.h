#ifndef TBL_TBLFIELDSLOT_H
#define TBL_TBLFIELDSLOT_H

#include <QString>

#include "TBLFieldSchema.h"
#include "TBLRecord.h"
#include "TBLTable.h"

// Where a field sits, found by name on one table's schema (a table keeps its
// schema object for life), so that reads repeated by one name skip the look-up.
// Table and field schemas are held, so no pointer compared here can come back
// as another object. The position is taken again only while the schema's change
// stamp stands where it was when the position was found: every change of the
// field list, of a field's name or of its definition (copied over or loaded)
// moves it.
class TBLFieldSlot
{
public:
    TBLFieldSlot() = default;
    // A slot for one name, the one its reads below look up.
    explicit TBLFieldSlot(QString name);

    const QString& name() const { return m_name; }
    void clear();

    // The field schemas of table: the slot's while the table is its, else asked
    // of the table into found.
    const TBLFieldSchemas& fieldsOf(const TBLTable& table, TBLFieldSchemas& found);
    // The same for record's table (null when it has none), the table not taken
    // while it is the slot's.
    const TBLFieldSchemas& fieldsOf(const TBLRecord& record, TBLFieldSchemas& found)
    {
        ITBLRecord* r = record.interfacePtr();
        if (r && !m_fields.isNull() && r->isOfTable(m_table.interfacePtr()))
            return m_fields;
        return fieldsOfTable(record, found);
    }
    // The position of name among fields (-1 when none); fieldSchema() is the
    // field schema there until the next look-up.
    int indexOf(const TBLFieldSchemas& fields, const QString& name)
    {
        if (positionHolds() && m_fields.interfacePtr() == fields.interfacePtr()
            && (m_name.isSharedWith(name) || m_name == name))
            return m_index;
        return find(fields, name);
    }
    const TBLFieldSchema& fieldSchema() const { return m_schema; }
    // The position of the slot's name among the fields of record's table; -1 when none.
    int indexIn(const TBLRecord& record)
    {
        ITBLRecord* r = record.interfacePtr();
        if (knownFor(r))
            return m_index < r->fieldCount() ? m_index : -1;
        return findFor(record);
    }
    // The position of the slot's name among table's fields; -1 when none.
    int indexIn(const TBLTable& table)
    {
        if (positionHolds() && !table.isNull() && table.interfacePtr() == m_table.interfacePtr())
            return m_index;
        return findForTable(table);
    }

    // The record's field of the slot's name, read by position while the slot
    // knows it; else by name, which raises as the record's own read does.
    QString asString(const TBLRecord& record)
    {
        const int index = indexIn(record);
        return index < 0 ? record.asString(m_name) : record.asStringAt(index);
    }
    int asInteger(const TBLRecord& record)
    {
        const int index = indexIn(record);
        return index < 0 ? record.asInteger(m_name) : record.asIntegerAt(index);
    }
    double asFloat(const TBLRecord& record)
    {
        const int index = indexIn(record);
        return index < 0 ? record.asFloat(m_name) : record.asFloatAt(index);
    }
    // The same for a record the caller took from table (by ID or by a value):
    // while table is the slot's, the record's own table is not asked again.
    QString asString(const TBLTable& table, const TBLRecord& record)
    {
        const int index = indexFrom(table, record);
        return index < 0 ? record.asString(m_name) : record.asStringAt(index);
    }
    int asInteger(const TBLTable& table, const TBLRecord& record)
    {
        const int index = indexFrom(table, record);
        return index < 0 ? record.asInteger(m_name) : record.asIntegerAt(index);
    }
    double asFloat(const TBLTable& table, const TBLRecord& record)
    {
        const int index = indexFrom(table, record);
        return index < 0 ? record.asFloat(m_name) : record.asFloatAt(index);
    }
    // Writes as a write by name does, through the same field object.
    void setAsFloat(const TBLRecord& record, double value);
    // Flag 1 makes the field null; every flag is or-ed into its status bits.
    void clearValue(const TBLRecord& record, int flag);
    // The first record of table holding value in the slot's field, as locateValue finds it.
    TBLRecord locate(const TBLTable& table, const QVariant& value)
    {
        const int index = indexIn(table);
        return index < 0 ? locateByName(table, value) : table.locateValueAt(index, value);
    }

private:
    friend class TBLRecordSlots;

    // Whether the position found holds for r: the slot holds its table, so no
    // other table can come at its address.
    bool knownFor(ITBLRecord* r) const
    {
        return r && positionHolds() && r->isOfTable(m_table.interfacePtr());
    }
    int indexFrom(const TBLTable& table, const TBLRecord& record)
    {
        ITBLRecord* r = record.interfacePtr();
        ITBLTable* t = table.interfacePtr();
        if (r && t && t == m_table.interfacePtr() && positionHolds())
            return m_index < r->fieldCount() ? m_index : -1;
        return indexInRecord(record);
    }
    int indexInRecord(const TBLRecord& record);
    TBLRecord locateByName(const TBLTable& table, const QVariant& value) const;
    // The one check of a position found before, the caller proving only that
    // the table, record or field list asked about is the slot's: this relies on
    // the schema's change stamp moving on every change of the field list and of
    // a field's name or definition (each schema setter that changes them must
    // move it), so that while it stands the position found by name still holds.
    // A slot with a position holds the field schemas it was found on.
    bool positionHolds() const
    {
        return m_index >= 0 && !m_name.isEmpty() && m_fields.interfacePtr()->changeStamp() == m_stamp;
    }
    const TBLFieldSchemas& fieldsOfTable(const TBLRecord& record, TBLFieldSchemas& found);
    int find(const TBLFieldSchemas& fields, const QString& name);
    int findIn(const TBLTable& table);
    int findFor(const TBLRecord& record);
    int findForTable(const TBLTable& table);

    TBLTable m_table;
    TBLFieldSchemas m_fields;
    QString m_name;
    int m_index = -1;
    quint64 m_stamp = 0;
    TBLFieldSchema m_schema;
};

// One record read and written through slots of its table. The first slot used
// proves the record's table and the schema's stamp as its own read does; a slot
// whose position was found on that schema at that stamp then goes by position
// after one look at the stamp (a write runs the table's observers, which may
// change the schema). Any other slot reads as on its own, and proves anew.
class TBLRecordSlots
{
public:
    // record outlives this object.
    explicit TBLRecordSlots(const TBLRecord& record) : m_record(record) {}

    const TBLRecord& record() const { return m_record; }
    // A field the slot finds no place for goes by name, which raises as the
    // record's own read or write does; that way is kept out of line.
    QString asString(TBLFieldSlot& slot)
    {
        const int index = indexOf(slot);
        return index < 0 ? asStringByName(slot) : m_record.asStringAt(index);
    }
    int asInteger(TBLFieldSlot& slot)
    {
        const int index = indexOf(slot);
        return index < 0 ? asIntegerByName(slot) : m_record.asIntegerAt(index);
    }
    double asFloat(TBLFieldSlot& slot)
    {
        const int index = indexOf(slot);
        return index < 0 ? asFloatByName(slot) : m_record.asFloatAt(index);
    }
    void setAsFloat(TBLFieldSlot& slot, double value)
    {
        const int index = indexOf(slot);
        index < 0 ? setAsFloatByName(slot, value) : m_record.setAsFloatAt(index, value);
    }
    void clearValue(TBLFieldSlot& slot, int flag)
    {
        const int index = indexOf(slot);
        index < 0 ? clearValueByName(slot, flag) : m_record.setFieldFlagAt(index, flag);
    }

private:
    int indexOf(TBLFieldSlot& slot)
    {
        // Proved for this record at the slot's stamp on the slot's field list.
        if (slot.m_stamp == m_stamp && slot.m_fields.interfacePtr() == m_fields.interfacePtr() && slot.positionHolds())
            return slot.m_index < m_fieldCount ? slot.m_index : -1;
        return prove(slot);
    }
    int prove(TBLFieldSlot& slot);
    QString asStringByName(const TBLFieldSlot& slot) const;
    int asIntegerByName(const TBLFieldSlot& slot) const;
    double asFloatByName(const TBLFieldSlot& slot) const;
    void setAsFloatByName(const TBLFieldSlot& slot, double value) const;
    void clearValueByName(const TBLFieldSlot& slot, int flag) const;

    const TBLRecord& m_record;
    // Held: no other schema can come at its address while it is compared.
    TBLFieldSchemas m_fields;
    quint64 m_stamp = 0;
    int m_fieldCount = 0;
};

#endif
