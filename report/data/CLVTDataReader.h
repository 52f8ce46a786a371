#ifndef LVT_CLVTDATAREADER_H
#define LVT_CLVTDATAREADER_H

#include <memory>

#include "GInterfaceObject.h"
#include "lvtengine/LVTReaderIntf.h"

class CLVTDataReaderValueFace;

// Shows the last result of an expression parser with report-side typed reads,
// and passes for that value itself through IXPRData and IXPRListData. It never
// owns the value.
class CLVTDataReader : public GInterfaceObject, public ILVTDataReader2, public ILVTListData
{
public:
    explicit CLVTDataReader(IXPRData* data = nullptr);
    ~CLVTDataReader() override;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT queryInterface(REFIID iid, void** out) override;

    bool asBoolean() override;
    double asFloat() override;
    double asDateTime() override;
    int asInteger() override;
    QString asString() override;
    QVariant asVariant() override;
    int dataType() override;
    bool isAssigned() override;
    bool isEmpty() override;
    bool isNull() override;
    void saveToIStream(IStream* stream) override;
    IXPRData* data() override;

    int count() override;
    int itemAsInteger(int index) override;
    double itemAsFloat(int index) override;
    QString itemAsString(int index) override;
    bool itemAsBoolean(int index) override;

    void setData(IXPRData* data) { m_data = data; }
    // The value's list face, null when it is no list.
    IXPRListData* listData() const;
    // Raises "DataReader.Data = nil" without a value.
    IXPRData* requireData() const;
    // The list face, never null: raises the list index error for a value that
    // is no list.
    IXPRListData* requireList(int index) const;

private:
    friend class CLVTDataReaderValueFace;

    IXPRData* m_data;
    std::unique_ptr<CLVTDataReaderValueFace> m_face;
};

#endif
