/*
 * Presents the value of a bound current-record object as an expression value. bind() sets the
 * source, and each read asks that object's value object afresh, so a later change there shows in
 * the next read. Nothing is cached here.
 */
#include "CLVTRecordData.h"

#include "CLVTDataWithRecord.h"
#include "LVTValueObject.h"
#include "lvtengine/LVTComPtr.h"

CLVTRecordData::CLVTRecordData() = default;

CLVTRecordData::~CLVTRecordData() = default;

HRESULT CLVTRecordData::QueryInterface(REFIID iid, void** out) { return queryInterface(iid, out); }
ULONG CLVTRecordData::AddRef() { return addRef(); }
ULONG CLVTRecordData::Release() { return release(); }

HRESULT CLVTRecordData::queryInterface(REFIID iid, void** out)
{
    if (out && IsEqualGUID(iid, IID_IRecordReader)) {
        *out = lvtShared<IRecordReader>(this);
        return S_OK;
    }
    return CXPRCustomData::queryInterface(iid, out);
}

void CLVTRecordData::bind(CLVTDataWithRecord* data)
{
    m_data.reset(data);
    setAssigned(true);
}

// Only drops the binding: later reads give an empty string, zero, false or an invalid variant,
// while the assigned flag set by bind() is not touched here.
void CLVTRecordData::clear()
{
    m_data.reset();
}

// The typed subclasses replace this 0 with their own code, 100 to 104.
uint8_t CLVTRecordData::dataType() { return 0; }

QString CLVTRecordData::asString() { return m_data ? m_data->valueObject()->asString() : QString(); }
double CLVTRecordData::asFloat() { return m_data ? m_data->valueObject()->asFloat() : 0.0; }
int32_t CLVTRecordData::asInteger() { return m_data ? m_data->valueObject()->asInteger() : 0; }
bool CLVTRecordData::asBoolean() { return m_data && m_data->valueObject()->asBoolean(); }
QVariant CLVTRecordData::asVariant() { return m_data ? m_data->valueObject()->asVariant() : QVariant(); }

ILVTDataWithRecord* CLVTRecordData::dataWithRecord()
{
    return lvtShared<ILVTDataWithRecord>(m_data.get());
}
