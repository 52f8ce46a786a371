/*
 * Declares the list of typed parameters for a report run and the single parameter in it. The host
 * fills an ILVTParameters list, gives its entries types and values, and hands the list to
 * ILVTPageBuilder::setParameters before buildPages. The list can also be turned into XML text and
 * filled from it.
 */
#ifndef LVTENGINE_LVTPARAMINTF_H
#define LVTENGINE_LVTPARAMINTF_H

#include <QString>
#include <QVariant>
#include <cstdint>

#include "com/ComBase.h"

inline constexpr IID IID_ILVTParameter = {0x220973B0, 0xF073, 0x49FF, {0x92, 0x8A, 0x96, 0xAA, 0x7E, 0xD4, 0x45, 0xE1}};
inline constexpr IID IID_ILVTParameters = {0xE2EC54D8, 0xD649, 0x4516, {0xBF, 0xB9, 0x57, 0x2C, 0xD0, 0x4A, 0xBC, 0xA9}};

// A named, typed value the host sets before a report is built.
struct ILVTParameter : IUnknown {
    virtual bool asBoolean() = 0;
    virtual double asDateTime() = 0;
    virtual double asFloat() = 0;
    virtual int32_t asInteger() = 0;
    virtual QString asString() = 0;
    virtual QVariant asVariant() = 0;
    virtual int32_t getDataLength() = 0;
    virtual int32_t getDataType() = 0;
    virtual QString getDefaultValue() = 0;
    virtual bool isAssigned() = 0;
    virtual QString getName() = 0;
    virtual QString getPrompt() = 0;
    // Set the host's own value after setDefaultValue, which for a scalar type writes its result
    // into this same value.
    virtual void setAsBoolean(bool value) = 0;
    virtual void setAsDateTime(double value) = 0;
    virtual void setAsFloat(double value) = 0;
    virtual void setAsInteger(int32_t value) = 0;
    virtual void setAsString(const QString& value) = 0;
    virtual void setAsVariant(const QVariant& value) = 0;
    virtual void setDataLength(int32_t value) = 0;
    // Goes before setDefaultValue, since the type decides whether the expression is evaluated at
    // once.
    virtual void setDataType(int32_t value) = 0;
    // An expression, evaluated into the value at once for a scalar type.
    virtual void setDefaultValue(const QString& value) = 0;
    virtual void setName(const QString& value) = 0;
    virtual void setPrompt(const QString& value) = 0;
protected:
    ~ILVTParameter() = default;
};

// With Region at index 0 and REGION at index 2, indexOf("region") gives 2, because the search
// starts at the end.
struct ILVTParameters : IUnknown {
    virtual ILVTParameter* addParameter(const QString& name, int32_t dataType) = 0;
    virtual int32_t count() = 0;
    virtual ILVTParameter* item(int32_t index) = 0;
    virtual ILVTParameter* findParameter(const QString& name) = 0;
    // Letter case ignored, searching from the last parameter back.
    virtual int32_t indexOf(const QString& name) = 0;
    virtual void clear() = 0;
    virtual void removeAt(int32_t index) = 0;
    virtual QString toXMLString() = 0;
    virtual void fromXMLString(const QString& text) = 0;
protected:
    ~ILVTParameters() = default;
};

#endif
