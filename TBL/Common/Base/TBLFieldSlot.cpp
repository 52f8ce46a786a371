#include "TBLFieldSlot.h"

#include "TBLField.h"
#include "TBLRecord.h"
#include "TBLTableSchema.h"

namespace {

// As the schema matches a field name: exactly, else ignoring case.
bool namesMatch(const QString& field, const QString& name)
{
    return field == name || field.compare(name, Qt::CaseInsensitive) == 0;
}

} // namespace

TBLFieldSlot::TBLFieldSlot(QString name) : m_name(std::move(name)) {}

void TBLFieldSlot::clear()
{
    m_table = TBLTable();
    m_fields = TBLFieldSchemas();
    m_index = -1;
    m_schema = TBLFieldSchema();
    m_fieldName.clear();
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

int TBLFieldSlot::indexOf(const TBLFieldSchemas& fields, const QString& name, TBLFieldSchema& schema)
{
    if (m_index >= 0 && m_fields.interfacePtr() == fields.interfacePtr()
        && (m_name.isSharedWith(name) || m_name == name) && stillStands()) {
        schema = m_schema;
        return m_index;
    }
    // Taken before the look-up: a change during it leaves the stamp behind.
    m_stamp = fields.changeStamp();
    const int index = fields.indexOf(name);
    schema = index < 0 ? TBLFieldSchema() : fields.fieldSchema(index);
    m_fields = fields;
    m_name = name;
    m_index = index;
    m_schema = schema;
    m_fieldName = schema.isNull() ? QString() : schema.fieldName();
    return index;
}

bool TBLFieldSlot::stillStands() const
{
    // Raw calls: this runs on every read, and wrappers would add their own reference counting.
    // A definition copied over another can repeat a name: that moves the stamp.
    if (m_fields.interfacePtr()->changeStamp() != m_stamp)
        return false;
    ITBLFieldSchema* schema = m_fields.interfacePtr()->fieldSchema(m_index);
    if (!schema)
        return false;
    const bool same = schema == m_schema.interfacePtr();
    const QString fieldName = same ? schema->fieldName() : QString();
    schema->Release();
    // The same text as when it matched, or one that matches now.
    return same && (fieldName.isSharedWith(m_fieldName) || namesMatch(fieldName, m_name));
}

int TBLFieldSlot::findIn(const TBLTable& table)
{
    TBLFieldSchemas found;
    const TBLFieldSchemas& fields = fieldsOf(table, found);
    if (fields.isNull())
        return -1;
    TBLFieldSchema schema;
    return indexOf(fields, m_name, schema);
}

int TBLFieldSlot::indexIn(const TBLRecord& record)
{
    ITBLRecord* r = record.interfacePtr();
    if (!r || m_name.isEmpty())
        return -1;
    if (m_index >= 0 && !m_fields.isNull()) {
        ITBLTable* table = r->table();
        const bool sameTable = table && table == m_table.interfacePtr();
        if (table)
            table->Release();
        if (sameTable && stillStands())
            return m_index < r->fieldCount() ? m_index : -1;
    }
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
        record.field(index).setAsFloat(value);
}

void TBLFieldSlot::clearValue(const TBLRecord& record, int flag)
{
    const int index = indexIn(record);
    if (index < 0)
        record.setFieldFlag(m_name, flag);
    else
        record.field(index).setFlag(flag);
}

TBLRecord TBLFieldSlot::locate(const TBLTable& table, const QVariant& value)
{
    const int index = indexIn(table);
    return index < 0 ? table.locateValue(m_name, value) : table.locateValueAt(index, value);
}
