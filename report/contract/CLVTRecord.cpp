/*
 * Gives typed access to one record by handing each read or write to the field, with the record
 * itself as the argument. The field's class therefore decides where a value is kept, how it is
 * converted and whether a write has any effect.
 */
#include "lvtengine/CLVTRecord.h"

CLVTRecord::CLVTRecord() = default;
CLVTRecord::~CLVTRecord() = default;

CLVTRecord* CLVTRecord::fromInterface(ILVTRecord* record)
{
    // The run-time cast gives null for a null pointer and for a record implemented by another
    // class, so callers must test the result.
    return dynamic_cast<CLVTRecord*>(record);
}

HRESULT CLVTRecord::QueryInterface(REFIID iid, void** out) { return queryInterface(iid, out); }
ULONG CLVTRecord::AddRef() { return addRef(); }
ULONG CLVTRecord::Release() { return release(); }

HRESULT CLVTRecord::queryInterface(REFIID iid, void** out)
{
    if (out && IsEqualGUID(iid, IID_ILVTRecord)) {
        *out = static_cast<ILVTRecord*>(this);
        return S_OK;
    }
    return GNoRefInterfaceObject::queryInterface(iid, out);
}

// The field is dereferenced without a test here and in the calls below, so it must not be null.
bool CLVTRecord::asBoolean(ILVTFieldData* field) { return field->asBoolean(this); }
double CLVTRecord::asFloat(ILVTFieldData* field) { return field->asFloat(this); }
int CLVTRecord::asInteger(ILVTFieldData* field) { return field->asInteger(this); }
QString CLVTRecord::asString(ILVTFieldData* field) { return field->asString(this); }
QVariant CLVTRecord::asVariant(ILVTFieldData* field) { return field->asVariant(this); }
bool CLVTRecord::isNull(ILVTFieldData* field) { return field->isNull(this); }
void CLVTRecord::setAsBoolean(ILVTFieldData* field, bool value) { field->setAsBoolean(this, value); }
void CLVTRecord::setAsFloat(ILVTFieldData* field, double value) { field->setAsFloat(this, value); }
void CLVTRecord::setAsInteger(ILVTFieldData* field, int value) { field->setAsInteger(this, value); }
void CLVTRecord::setAsString(ILVTFieldData* field, const QString& value) { field->setAsString(this, value); }
void CLVTRecord::setAsVariant(ILVTFieldData* field, const QVariant& value) { field->setAsVariant(this, value); }
void CLVTRecord::setNull(ILVTFieldData* field, bool value) { field->setNull(this, value); }
void CLVTRecord::writeToIStream(ILVTFieldData* field, IStream* stream) { field->writeToIStream(this, stream); }
