#ifndef LVTENGINE_LVTREADERINTF_H
#define LVTENGINE_LVTREADERINTF_H

// Reading an expression's result and going from a value back to its record.
// Operation order is binary: append only.

#include "XPRInterfaces.h"
#include "lvtengine/LVTStoreIntf.h"

inline constexpr IID IID_ILVTDataReader = {0xD393AE67, 0x8FB3, 0x43EE, {0x9C, 0xFA, 0xCB, 0x79, 0xB9, 0xD6, 0xEA, 0x01}};
inline constexpr IID IID_ILVTDataReader2 = {0x0D13C258, 0x8F55, 0x46B5, {0x81, 0xE8, 0xBD, 0xBF, 0xE6, 0xE2, 0x14, 0x68}};
inline constexpr IID IID_ILVTListData = {0x13621DAC, 0xA165, 0x4964, {0xAD, 0xA6, 0xFC, 0x93, 0x6B, 0xB1, 0x29, 0xE9}};
inline constexpr IID IID_IRecordReader = {0xBBD97EF6, 0x24D6, 0x4C84, {0xAC, 0x35, 0x5F, 0xB8, 0x12, 0x5C, 0x4E, 0x90}};

// Typed reads of one result; those that need a value raise "DataReader.Data = nil"
// without one.
struct LVT_EXPORT ILVTDataReader : IUnknown {
    virtual bool asBoolean() = 0;
    virtual double asFloat() = 0;
    virtual double asDateTime() = 0;
    virtual int asInteger() = 0;
    virtual QString asString() = 0;
    virtual QVariant asVariant() = 0;
    // A report data-type code; 1 without a value.
    virtual int dataType() = 0;
    virtual bool isAssigned() = 0;
    virtual bool isEmpty() = 0;
    virtual bool isNull() = 0;
    virtual void saveToIStream(IStream* stream) = 0;
protected:
    ~ILVTDataReader() = default;
};

struct LVT_EXPORT ILVTDataReader2 : ILVTDataReader {
    // No reference added.
    virtual IXPRData* data() = 0;
protected:
    ~ILVTDataReader2() = default;
};

struct LVT_EXPORT ILVTListData : IUnknown {
    // 0 for a value that is no list.
    virtual int count() = 0;
    virtual int itemAsInteger(int index) = 0;
    virtual double itemAsFloat(int index) = 0;
    virtual QString itemAsString(int index) = 0;
    virtual bool itemAsBoolean(int index) = 0;
protected:
    ~ILVTListData() = default;
};

// A record-bound expression value's way back to its current-record object.
struct LVT_EXPORT IRecordReader : IUnknown {
    virtual ILVTDataWithRecord* dataWithRecord() = 0;
protected:
    ~IRecordReader() = default;
};

#endif
