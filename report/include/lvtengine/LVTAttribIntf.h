#ifndef LVTENGINE_LVTATTRIBINTF_H
#define LVTENGINE_LVTATTRIBINTF_H

#include <QString>

#include "com/ComBase.h"

inline constexpr IID IID_ILVTAttrib = {0x47728024, 0xB187, 0x4113, {0x9E, 0x4F, 0xD9, 0xBA, 0xDE, 0x42, 0x46, 0x9B}};
inline constexpr IID IID_ILVTAttribs = {0x22BDAB02, 0xAA2C, 0x4192, {0x9D, 0x6C, 0x62, 0x10, 0x9C, 0x3C, 0x80, 0xC2}};

// One named setting; every typed read and write converts to and from its own kind.
struct ILVTAttrib : IUnknown {
    virtual bool asBoolean() = 0;
    virtual double asFloat() = 0;
    virtual int asInteger() = 0;
    virtual QString asString() = 0;
    virtual QString name() = 0;
    virtual void setAsBoolean(bool value) = 0;
    virtual void setAsFloat(double value) = 0;
    virtual void setAsInteger(int value) = 0;
    virtual void setAsString(const QString& value) = 0;
    virtual void setName(const QString& name) = 0;

protected:
    ~ILVTAttrib() = default;
};

// An ordered set of attributes; not reference counted, valid while the set lives.
struct ILVTAttribs : IUnknown {
    virtual int count() = 0;
    virtual ILVTAttrib* item(int index) = 0;
    // A name that is not in the set answers an attribute that reads " ".
    virtual ILVTAttrib* itemByName(const QString& name) = 0;

protected:
    ~ILVTAttribs() = default;
};

#endif
