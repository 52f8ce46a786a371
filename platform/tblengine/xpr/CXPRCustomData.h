#ifndef XPR_CXPRCUSTOMDATA_H
#define XPR_CXPRCUSTOMDATA_H

#include "GInterfaceObject.h"
#include "XPRInterfaces.h"

class QIODevice;

// Base of every expression value. Four states: a value; null (the state of a
// new value: typed reads give the type's empty value); undefined (typed reads
// raise "Data value invalid"); not assigned (typed reads raise "Node is not
// assigned a value"). Operations a class does not implement raise
// "Fail to implement method[...]".
class XPR_EXPORT CXPRCustomData : public GInterfaceObject, public IXPRData
{
public:
    CXPRCustomData();
    ~CXPRCustomData() override;

    // The value of the family behind an interface pointer; raises
    // "Invalid data type" for null or a foreign object.
    static CXPRCustomData* fromData(IXPRData* data);

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT queryInterface(REFIID iid, void** out) override;

    void assign(IXPRData* other) override;
    void clear() override;
    bool equals(IXPRData* other, bool strictNull) override;
    uint8_t dataType() override;
    QString asString() override;
    void setAsString(const QString& value) override;
    double asFloat() override;
    void setAsFloat(double value) override;
    int32_t asInteger() override;
    void setAsInteger(int32_t value) override;
    int64_t asInt64() override;
    void setAsInt64(int64_t value) override;
    uint64_t asUInt64() override;
    void setAsUInt64(uint64_t value) override;
    void asGUID(GUID& result) override;
    void setAsGUID(const GUID& value) override;
    bool asBoolean() override;
    void setAsBoolean(bool value) override;
    intptr_t asPointer() override;
    void setAsPointer(intptr_t value) override;
    IUnknown* asInterface() override;
    void setAsInterface(IUnknown* value) override;
    QVariant asVariant() override;
    void setAsVariant(const QVariant& value) override;
    bool isNull() override;
    void setNull(bool value) override;
    bool isUndefined() override;
    void setUndefined(bool value) override;
    bool isAssigned() override;
    void setAssigned(bool value) override;
    bool userFlag() override;
    void setUserFlag(bool value) override;
    bool isInterface() override;
    bool isList() override;
    void loadFromIStream(IStream* stream) override;
    void saveToIStream(IStream* stream) override;

    virtual void LoadFromStream(QIODevice* source);
    virtual void SaveToStream(QIODevice* target);
    // The held interface without a new reference.
    virtual IUnknown* interfaceValue();
    // Copies the undefined, null and assigned flags; subclasses add content.
    virtual void copyFrom(CXPRCustomData* other);
    virtual bool isEqualTo(IXPRData* other);

protected:
    // Raises for an undefined or unassigned value; the caller tests null.
    void checkReadable();
    // A typed write has stored its payload.
    void markValue();
    // A blank text makes the value null; true when it did.
    bool takeBlank(const QString& text);

private:
    bool m_undefined;
    bool m_null;
    bool m_assigned;
    bool m_userFlag;
};

#endif
