#ifndef LVT_LVTVALUEOBJECT_H
#define LVT_LVTVALUEOBJECT_H

#include "GInterfaceObject.h"
#include "lvtengine/LVTGlobal.h"
#include "lvtengine/LVTValueIntf.h"

class QIODevice;
class CLVTValueObjectPrivate;

// A typed value whose data type is whatever its owner answers at the moment of a
// call. Its storage keeps the form of the calc type it was stored under; when the
// owner's type has changed since, the value reads as holding nothing.
class LVT_EXPORT CLVTValueObject : public GNoRefInterfaceObject, public ILVTValueObject
{
public:
    explicit CLVTValueObject(ILVTFunGetDataType* typeProvider = nullptr);
    ~CLVTValueObject() override;

    ILVTFunGetDataType* typeProvider() const;
    void setTypeProvider(ILVTFunGetDataType* provider);

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return GNoRefInterfaceObject::AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return GNoRefInterfaceObject::Release(); }
    HRESULT queryInterface(REFIID iid, void** out) override;

    bool asBoolean() override;
    double asDateTime() override;
    double asFloat() override;
    int32_t asInteger() override;
    QString asString() override;
    QVariant asVariant() override;
    int32_t getDataType() override;
    bool isAssigned() override;
    bool isNull() override;
    void* rawData() override;
    void clear() override;
    void setAsBoolean(bool value) override;
    void setAsDateTime(double value) override;
    void setAsFloat(double value) override;
    void setAsInteger(int32_t value) override;
    void setAsString(const QString& value) override;
    void setAsVariant(const QVariant& value) override;
    void setAssigned(bool value) override;
    void setNull(bool value) override;
    void setRawData(void* data) override;
    void loadFromStream(IStream* stream) override;
    void saveToStream(IStream* stream) override;

    // saveToStream onto a Qt device.
    void writeBlob(QIODevice* device);

private:
    Q_DISABLE_COPY(CLVTValueObject)
    CLVTValueObjectPrivate* d;
};

#endif
