#include "TBLFieldSlot.h"

#include "TBLRecord.h"
#include "TBLTableSchema.h"

TBLFieldSlot::TBLFieldSlot(QString name) : m_name(std::move(name)) {}

void TBLFieldSlot::clear()
{
    m_table = TBLTable();
    m_fields = TBLFieldSchemas();
    m_index = -1;
    m_schema = TBLFieldSchema();
}

const TBLFieldSchemas& TBLFieldSlot::fieldsOf(const TBLTable& table, TBLFieldSchemas& found)
{
    if (!m_fields.isNull() && m_table.interfacePtr() == table.interfacePtr())
        return m_fields;
    found = table.tableSchema().fieldSchemas();
    m_table = table;
    m_fields = found;
    m_index = -1;
    return found;
}

const TBLFieldSchemas& TBLFieldSlot::fieldsOf(const TBLRecord& record, TBLFieldSchemas& found)
{
    if (!m_fields.isNull() && record.isOfTable(m_table))
        return m_fields;
    const TBLTable table = record.table();
    if (table.isNull()) {
        found = TBLFieldSchemas();
        return found;
    }
    return fieldsOf(table, found);
}

int TBLFieldSlot::indexOf(const TBLFieldSchemas& fields, const QString& name)
{
    if (m_index >= 0 && m_fields.interfacePtr() == fields.interfacePtr()
        && (m_name.isSharedWith(name) || m_name == name) && stillStands())
        return m_index;
    // Taken before the look-up: a change during it leaves the stamp behind.
    m_stamp = fields.changeStamp();
    const int index = fields.indexOf(name);
    m_schema = index < 0 ? TBLFieldSchema() : fields.fieldSchema(index);
    m_fields = fields;
    m_name = name;
    m_index = index;
    return index;
}

bool TBLFieldSlot::stillStands() const
{
    // The stamp moves on every change of the field list and of a field's name
    // or definition: while it stands, the position found by name still holds.
    return m_fields.interfacePtr()->changeStamp() == m_stamp;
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

int TBLFieldSlot::indexIn(const TBLRecord& record)
{
    ITBLRecord* r = record.interfacePtr();
    if (!r || m_name.isEmpty())
        return -1;
    // The slot holds its table, so no other table can come at its address.
    if (m_index >= 0 && !m_fields.isNull() && r->isOfTable(m_table.interfacePtr()) && stillStands())
        return m_index < r->fieldCount() ? m_index : -1;
    const int index = findIn(record.table());
    return index < record.fieldCount() ? index : -1;
}

int TBLFieldSlot::indexIn(const TBLTable& table)
{
    if (table.isNull() || m_name.isEmpty())
        return -1;
    if (m_index >= 0 && !m_fields.isNull() && table.interfacePtr() == m_table.interfacePtr() && stillStands())
        return m_index;
    return findIn(table);
}

QString TBLFieldSlot::asString(const TBLRecord& record)
{
    const int index = indexIn(record);
    return index < 0 ? record.asString(m_name) : record.asStringAt(index);
}

int TBLFieldSlot::asInteger(const TBLRecord& record)
{
    const int index = indexIn(record);
    return index < 0 ? record.asInteger(m_name) : record.asIntegerAt(index);
}

double TBLFieldSlot::asFloat(const TBLRecord& record)
{
    const int index = indexIn(record);
    return index < 0 ? record.asFloat(m_name) : record.asFloatAt(index);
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

TBLRecord TBLFieldSlot::locate(const TBLTable& table, const QVariant& value)
{
    const int index = indexIn(table);
    return index < 0 ? table.locateValue(m_name, value) : table.locateValueAt(index, value);
}
