#ifndef LVT_CLVTRECORDDATA_H
#define LVT_CLVTRECORDDATA_H

#include "CXPRCustomData.h"
#include "lvtengine/LVTComPtr.h"
#include "lvtengine/LVTReaderIntf.h"

class CLVTDataWithRecord;

// An expression value that stays bound to the current-record object it came
// from. Reads come from that object's value; unbound, they give the type's
// empty value. The flags are the value's own.
class CLVTRecordData : public CXPRCustomData, public IRecordReader
{
public:
    CLVTRecordData();
    ~CLVTRecordData() override;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT queryInterface(REFIID iid, void** out) override;

    // Takes a reference and marks the value assigned; the caller sets null.
    void bind(CLVTDataWithRecord* data);
    CLVTDataWithRecord* boundData() const { return m_data.get(); }

    void clear() override;
    uint8_t dataType() override;
    QString asString() override;
    double asFloat() override;
    int32_t asInteger() override;
    bool asBoolean() override;
    QVariant asVariant() override;

    ILVTDataWithRecord* dataWithRecord() override;

private:
    LVTComPtr<CLVTDataWithRecord> m_data;
};

// One class per element type; they differ only in their type code.
template <uint8_t Code>
class CLVTTypedRecordData : public CLVTRecordData
{
public:
    uint8_t dataType() override { return Code; }
};

using CLVTIntegerRecordData = CLVTTypedRecordData<100>;
using CLVTFloatRecordData = CLVTTypedRecordData<101>;
using CLVTStringRecordData = CLVTTypedRecordData<102>;
using CLVTBooleanRecordData = CLVTTypedRecordData<103>;
using CLVTDateTimeRecordData = CLVTTypedRecordData<104>;

#endif
