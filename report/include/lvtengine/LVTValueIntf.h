#ifndef LVTENGINE_LVTVALUEINTF_H
#define LVTENGINE_LVTVALUEINTF_H

#include <QString>
#include <QVariant>
#include <cstdint>

#include "com/ComBase.h"
#include "com/ComStream.h"

inline constexpr IID IID_ILVTValueObject = {0xD651701A, 0xF8BF, 0x4BA9, {0xA5, 0x03, 0x2B, 0xAA, 0x56, 0xF7, 0x30, 0xA0}};

// Answers the report data type of the value it belongs to; no IUnknown part.
struct ILVTFunGetDataType {
    virtual int32_t getDataType() = 0;
protected:
    ~ILVTFunGetDataType() = default;
};

// One typed scalar or byte-block value. Date-times are day counts since 1899-12-30.
struct ILVTValueObject : IUnknown {
    virtual bool asBoolean() = 0;
    virtual double asDateTime() = 0;
    virtual double asFloat() = 0;
    virtual int32_t asInteger() = 0;
    virtual QString asString() = 0;
    virtual QVariant asVariant() = 0;
    virtual int32_t getDataType() = 0;
    virtual bool isAssigned() = 0;
    virtual bool isNull() = 0;
    virtual void* rawData() = 0;
    virtual void clear() = 0;
    virtual void setAsBoolean(bool value) = 0;
    virtual void setAsDateTime(double value) = 0;
    virtual void setAsFloat(double value) = 0;
    virtual void setAsInteger(int32_t value) = 0;
    virtual void setAsString(const QString& value) = 0;
    virtual void setAsVariant(const QVariant& value) = 0;
    virtual void setAssigned(bool value) = 0;
    virtual void setNull(bool value) = 0;
    // Copies the content the pointer shows, in the form of the current calc type.
    virtual void setRawData(void* data) = 0;
    virtual void loadFromStream(IStream* stream) = 0;
    virtual void saveToStream(IStream* stream) = 0;
protected:
    ~ILVTValueObject() = default;
};

#endif
