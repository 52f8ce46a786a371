#ifndef XPR_XPRSCALARDATA_H
#define XPR_XPRSCALARDATA_H

// The null, text, boolean, GUID and interface values.

#include "CXPRCustomData.h"

// Always null and never undefined, whatever its flags say; every read gives
// the empty value.
class XPR_EXPORT CXPRNullData : public CXPRCustomData
{
public:
    CXPRNullData();
    ~CXPRNullData() override;

    void assign(IXPRData* other) override;
    uint8_t dataType() override;
    QString asString() override;
    double asFloat() override;
    int32_t asInteger() override;
    int64_t asInt64() override;
    uint64_t asUInt64() override;
    void asGUID(GUID& result) override;
    bool asBoolean() override;
    intptr_t asPointer() override;
    IUnknown* asInterface() override;
    QVariant asVariant() override;
    bool isNull() override;
    bool isUndefined() override;
    IUnknown* interfaceValue() override;
};

// An empty text is null unless the user flag is set.
class XPR_EXPORT CXPRStringData : public CXPRCustomData
{
public:
    CXPRStringData();
    ~CXPRStringData() override;

    void assign(IXPRData* other) override;
    void clear() override;
    uint8_t dataType() override;
    QString asString() override;
    void setAsString(const QString& value) override;
    // Case-sensitive.
    bool isEqualTo(IXPRData* other) override;

private:
    QString m_value;
};

// Texts "True" / "False"; a text is true when it starts with 't' or 'T'.
class XPR_EXPORT CXPRBooleanData : public CXPRCustomData
{
public:
    CXPRBooleanData();
    ~CXPRBooleanData() override;

    void assign(IXPRData* other) override;
    void clear() override;
    uint8_t dataType() override;
    QString asString() override;
    void setAsString(const QString& value) override;
    bool asBoolean() override;
    void setAsBoolean(bool value) override;
    bool isEqualTo(IXPRData* other) override;

private:
    bool m_value;
};

// Text form: braced, lower-case; a text that is no GUID gives the zero GUID.
class XPR_EXPORT CXPRGUIDData : public CXPRCustomData
{
public:
    CXPRGUIDData();
    ~CXPRGUIDData() override;

    void assign(IXPRData* other) override;
    void clear() override;
    uint8_t dataType() override;
    QString asString() override;
    void setAsString(const QString& value) override;
    void asGUID(GUID& result) override;
    void setAsGUID(const GUID& value) override;
    bool isEqualTo(IXPRData* other) override;

private:
    GUID m_value;
};

// Holds one reference on its interface; null when it holds none.
class XPR_EXPORT CXPRInterfaceData : public CXPRCustomData
{
public:
    CXPRInterfaceData();
    ~CXPRInterfaceData() override;

    void assign(IXPRData* other) override;
    void clear() override;
    uint8_t dataType() override;
    IUnknown* asInterface() override;
    void setAsInterface(IUnknown* value) override;
    bool isInterface() override;
    IUnknown* interfaceValue() override;
    // The same pointer.
    bool isEqualTo(IXPRData* other) override;

private:
    void hold(IUnknown* p);

    IUnknown* m_value;
};

#endif
