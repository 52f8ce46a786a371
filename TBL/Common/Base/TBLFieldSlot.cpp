/*
 * Remembers where a named field sits so that repeated reads and writes on one table can go by
 * position. The inline checks in the header answer while the remembered position holds; otherwise
 * they come to the functions here, where find() records field list, stamp, name and position
 * together. A result of -1 sends the caller to access by name, so the record itself raises the
 * error. TBLRecordSlots borrows what one slot has proved and applies it to other slots on the same
 * record.
 */
#include "TBLFieldSlot.h"

#include "TBLRecord.h"
#include "TBLTableSchema.h"

TBLFieldSlot::TBLFieldSlot(QString name) : m_name(std::move(name)) {}

// Keeps m_name, so the slot can find its field again. The old stamp may stay, since
// positionHolds() tests for an index of -1 first and then never touches the null m_fields.
void TBLFieldSlot::clear()
{
    m_table = TBLTable();
    m_fields = TBLFieldSchemas();
    m_index = -1;
    m_schema = TBLFieldSchema();
}

// The result refers either to the slot's own list or to the caller's found, so found must live as
// long as the result is used.
const TBLFieldSchemas& TBLFieldSlot::fieldsOf(const TBLTable& table, TBLFieldSchemas& found)
{
    if (!m_fields.isNull() && m_table.interfacePtr() == table.interfacePtr())
        return m_fields;
    found = table.tableSchema().fieldSchemas();
    m_table = table;
    m_fields = found;
    // The old position belongs to the previous list; -1 makes the next indexOf() look the name up.
    m_index = -1;
    return found;
}

const TBLFieldSchemas& TBLFieldSlot::fieldsOfTable(const TBLRecord& record, TBLFieldSchemas& found)
{
    // An empty record raises here as its table's question does.
    if (!m_fields.isNull() && record.isOfTable(m_table))
        return m_fields;
    const TBLTable table = record.table();
    if (table.isNull()) {
        // The slot keeps its table and position here, so one record without a table does not cost
        // it what it knows.
        found = TBLFieldSchemas();
        return found;
    }
    return fieldsOf(table, found);
}

// A missing name is stored as -1 with an empty schema. As positionHolds() refuses -1, a miss is
// looked up again on each call, and a field added later is found.
int TBLFieldSlot::find(const TBLFieldSchemas& fields, const QString& name)
{
    // Taken before the look-up: a change during it leaves the stamp behind.
    m_stamp = fields.changeStamp();
    const int index = fields.indexOf(name);
    m_schema = index < 0 ? TBLFieldSchema() : fields.fieldSchema(index);
    m_fields = fields;
    m_name = name;
    m_index = index;
    return index;
}

int TBLFieldSlot::findIn(const TBLTable& table)
{
    // A record whose table is gone: its read by name raises the engine's own message.
    if (table.isNull())
        return -1;
    TBLFieldSchemas found;
    const TBLFieldSchemas& fields = fieldsOf(table, found);
    if (fields.isNull())
        return -1;
    return indexOf(fields, m_name);
}

int TBLFieldSlot::findFor(const TBLRecord& record)
{
    if (record.isNull() || m_name.isEmpty())
        return -1;
    const int index = findIn(record.table());
    // The record may have fewer fields than the schema: position 5 in a record of 5 fields gives
    // -1, and the caller goes by name.
    return index < record.fieldCount() ? index : -1;
}

int TBLFieldSlot::findForTable(const TBLTable& table)
{
    if (table.isNull() || m_name.isEmpty())
        return -1;
    return findIn(table);
}

void TBLFieldSlot::setAsFloat(const TBLRecord& record, double value)
{
    const int index = indexIn(record);
    if (index < 0)
        record.setAsFloat(m_name, value);
    else
        record.setAsFloatAt(index, value);
}

void TBLFieldSlot::clearValue(const TBLRecord& record, int flag)
{
    const int index = indexIn(record);
    if (index < 0)
        record.setFieldFlag(m_name, flag);
    else
        record.setFieldFlagAt(index, flag);
}

int TBLFieldSlot::indexInRecord(const TBLRecord& record)
{
    return indexIn(record);
}

TBLRecord TBLFieldSlot::locateByName(const TBLTable& table, const QVariant& value) const
{
    return table.locateValue(m_name, value);
}

// Called when indexOf() cannot match the slot to the list and stamp kept here. On success it
// replaces both, along with the field count.
int TBLRecordSlots::prove(TBLFieldSlot& slot)
{
    // The slot's own check, its field count kept for the slots that follow.
    ITBLRecord* r = m_record.interfacePtr();
    if (slot.knownFor(r)) {
        m_fieldCount = r->fieldCount();
        m_fields = slot.m_fields;
        m_stamp = slot.m_stamp;
        return slot.m_index < m_fieldCount ? slot.m_index : -1;
    }
    // Found anew: the record is of the slot's table, whose schema stood at the slot's stamp.
    const int index = slot.findFor(m_record);
    // After a failed look-up the earlier proof stays, so slots already proved still go by
    // position.
    if (index >= 0) {
        m_fields = slot.m_fields;
        m_stamp = slot.m_stamp;
        m_fieldCount = m_record.fieldCount();
    }
    return index;
}

QString TBLRecordSlots::asStringByName(const TBLFieldSlot& slot) const
{
    return m_record.asString(slot.name());
}

int TBLRecordSlots::asIntegerByName(const TBLFieldSlot& slot) const
{
    return m_record.asInteger(slot.name());
}

double TBLRecordSlots::asFloatByName(const TBLFieldSlot& slot) const
{
    return m_record.asFloat(slot.name());
}

void TBLRecordSlots::setAsFloatByName(const TBLFieldSlot& slot, double value) const
{
    m_record.setAsFloat(slot.name(), value);
}

void TBLRecordSlots::clearValueByName(const TBLFieldSlot& slot, int flag) const
{
    m_record.setFieldFlag(slot.name(), flag);
}
