/*
 * Binds one record of a table to one column and answers value questions in two ways. The first
 * constructor copies the bound column into m_value, a snapshot exposed through valueObject(),
 * while the methods that take a field ask m_record on each call. In the other direction, m_value
 * holds this object as its ILVTFunGetDataType. Record, table and parent are bare pointers on which
 * no reference is taken here, so they must outlive the item.
 */
#include "CLVTDataWithRecord.h"

#include "CLVTTable.h"
#include "lvtengine/LVTComPtr.h"
#include "LVTValueObject.h"
#include "LVTValueTransfer.h"
#include "lvtengine/CLVTDataSource.h"

namespace {

// A schema object that does not also implement ILVTFieldData gives null, which the callers treat
// like a missing record.
ILVTFieldData* fieldData(ILVTFieldSchema* field)
{
    return field ? dynamic_cast<ILVTFieldData*>(field) : nullptr;
}

}

CLVTDataWithRecord::CLVTDataWithRecord(CLVTTable* table, CLVTRecord* record, const QString& fieldName)
    : m_record(record)
    , m_table(table)
    , m_value(new CLVTValueObject(static_cast<ILVTFunGetDataType*>(this)))
{
    CLVTDataSource* ds = table ? table->dataSourceObject() : nullptr;
    CLVTFieldSchema* field = ds ? ds->findField(fieldName) : nullptr;
    if (!field || !record) {
        m_value->setNull(true);
        return;
    }
    // Set before the copy, so getDataType() already answers with the column's type if the value
    // object asks.
    m_dataType = field->dataType();
    try {
        copyRecordFieldToValue(record, field, m_dataType, m_value);
    } catch (...) {
        // The destructor does not run when a constructor throws, so the value object has to be
        // freed here.
        delete m_value;
        throw;
    }
}

CLVTDataWithRecord::CLVTDataWithRecord(CLVTTable* table, int dataType)
    : m_dataType(dataType)
    , m_table(table)
    , m_value(new CLVTValueObject(static_cast<ILVTFunGetDataType*>(this)))
{
    m_value->setNull(true);
}

CLVTDataWithRecord::~CLVTDataWithRecord()
{
    delete m_value;
}

HRESULT CLVTDataWithRecord::QueryInterface(REFIID iid, void** out) { return queryInterface(iid, out); }
ULONG CLVTDataWithRecord::AddRef() { return addRef(); }
ULONG CLVTDataWithRecord::Release() { return release(); }

HRESULT CLVTDataWithRecord::queryInterface(REFIID iid, void** out)
{
    if (!out)
        return E_POINTER;
    // Each cast selects a different base subobject, so the two pointers may differ in address
    // although they share one reference count.
    if (IsEqualGUID(iid, IID_ILVTDataWithRecord))
        *out = static_cast<ILVTDataWithRecord*>(this);
    else if (IsEqualGUID(iid, IID_ILVTValueObject))
        *out = static_cast<ILVTValueObject*>(this);
    else
        return GInterfaceObject::queryInterface(iid, out);
    addRef();
    return S_OK;
}

// Reads the record, not m_value. With no record or no usable field the typed getters fall back to
// an empty string, 0, false or an invalid QVariant.
QString CLVTDataWithRecord::asString(ILVTFieldSchema* field)
{
    ILVTFieldData* f = fieldData(field);
    return m_record && f ? m_record->asString(f) : QString();
}

double CLVTDataWithRecord::asFloat(ILVTFieldSchema* field)
{
    ILVTFieldData* f = fieldData(field);
    return m_record && f ? m_record->asFloat(f) : 0.0;
}

int CLVTDataWithRecord::asInteger(ILVTFieldSchema* field)
{
    ILVTFieldData* f = fieldData(field);
    return m_record && f ? m_record->asInteger(f) : 0;
}

bool CLVTDataWithRecord::asBoolean(ILVTFieldSchema* field)
{
    ILVTFieldData* f = fieldData(field);
    return m_record && f && m_record->asBoolean(f);
}

QVariant CLVTDataWithRecord::asVariant(ILVTFieldSchema* field)
{
    ILVTFieldData* f = fieldData(field);
    return m_record && f ? m_record->asVariant(f) : QVariant();
}

// Without a record every column reads as null.
bool CLVTDataWithRecord::isNull(ILVTFieldSchema* field)
{
    ILVTFieldData* f = fieldData(field);
    return !m_record || !f || m_record->isNull(f);
}

CLVTDataWithRecord* CLVTDataWithRecord::twin(const QString& fieldName) const
{
    // The smart pointer frees the twin if a later step throws. The result is a plain
    // CLVTDataWithRecord even when called on a CLVTNullDataWithRecord, because the base class is
    // constructed by name.
    LVTComPtr<CLVTDataWithRecord> out(fieldName.isEmpty() ? new CLVTDataWithRecord(m_table, m_dataType)
                                                           : new CLVTDataWithRecord(m_table, m_record, fieldName));
    out->m_record = m_record;
    out->m_sequence = m_sequence;
    out->m_level = m_level;
    out->m_parent = m_parent;
    return out.take();
}

int CLVTDataWithRecord::level() { return m_level; }
void CLVTDataWithRecord::setLevel(int level) { m_level = level; }
int CLVTDataWithRecord::dataType() { return m_dataType; }
int CLVTDataWithRecord::getDataType() { return m_dataType; }

ILVTRecord* CLVTDataWithRecord::record()
{
    return m_record ? static_cast<ILVTRecord*>(m_record) : nullptr;
}

ILVTTable* CLVTDataWithRecord::table()
{
    return lvtShared<ILVTTable>(m_table);
}

ILVTValueObject* CLVTDataWithRecord::value()
{
    return lvtShared<ILVTValueObject>(m_value);
}

// Changes only the reported type; m_value is not converted here.
void CLVTDataWithRecord::setDataType(int dataType) { m_dataType = dataType; }

// Writes to the record that other items may share; the snapshot in m_value is not refreshed.
void CLVTDataWithRecord::setNull(ILVTFieldSchema* field, bool value)
{
    ILVTFieldData* f = fieldData(field);
    if (m_record && f)
        m_record->setNull(f, value);
}

void CLVTDataWithRecord::writeToIStream(ILVTFieldSchema* field, IStream* stream)
{
    ILVTFieldData* f = fieldData(field);
    if (m_record && f)
        m_record->writeToIStream(f, stream);
}

CLVTNullDataWithRecord::CLVTNullDataWithRecord(CLVTTable* table, int dataType)
    : CLVTDataWithRecord(table, dataType)
{
}

// The field is ignored: text and numbers come from the value object, which the constructor set to
// null, while the boolean and variant forms are fixed.
QString CLVTNullDataWithRecord::asString(ILVTFieldSchema*) { return valueObject()->asString(); }
double CLVTNullDataWithRecord::asFloat(ILVTFieldSchema*) { return valueObject()->asFloat(); }
int CLVTNullDataWithRecord::asInteger(ILVTFieldSchema*) { return valueObject()->asInteger(); }
bool CLVTNullDataWithRecord::asBoolean(ILVTFieldSchema*) { return false; }
QVariant CLVTNullDataWithRecord::asVariant(ILVTFieldSchema*) { return QVariant(); }
