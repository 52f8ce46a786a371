/*
 * Declares the scalar values that hold a number: three integer kinds, a float and a date-time.
 * They share one storage template and differ in the stored type and in which conversions they
 * override. Accessors not overridden here keep the behaviour of the base classes, so a new
 * conversion has to be added in each class that needs it.
 */
#ifndef XPR_XPRNUMERICDATA_H
#define XPR_XPRNUMERICDATA_H

// The number and date-time values.

#include "CXPRStoredData.h"

// 32-bit interface over 64-bit storage: asInteger gives the low 32 bits.
class XPR_EXPORT CXPRIntegerData : public CXPRStoredData<int64_t>
{
public:
    CXPRIntegerData();
    ~CXPRIntegerData() override;

    void assign(IXPRData* other) override;
    uint8_t dataType() override;
    QString asString() override;
    void setAsString(const QString& value) override;
    double asFloat() override;
    int32_t asInteger() override;
    void setAsInteger(int32_t value) override;
    // Gives the whole stored number, unlike asInteger and asUInt64, which see only its low 32
    // bits.
    int64_t asInt64() override;
    void setAsInt64(int64_t value) override;
    uint64_t asUInt64() override;
    bool isEqualTo(IXPRData* other) override;
};

// Uses the same storage type as CXPRIntegerData, but assigns, compares and converts to unsigned
// with all 64 bits.
class XPR_EXPORT CXPRInt64Data : public CXPRStoredData<int64_t>
{
public:
    CXPRInt64Data();
    ~CXPRInt64Data() override;

    void assign(IXPRData* other) override;
    uint8_t dataType() override;
    QString asString() override;
    void setAsString(const QString& value) override;
    double asFloat() override;
    int32_t asInteger() override;
    void setAsInteger(int32_t value) override;
    int64_t asInt64() override;
    void setAsInt64(int64_t value) override;
    uint64_t asUInt64() override;
    bool isEqualTo(IXPRData* other) override;
};

// Holds the full unsigned range. A negative 32-bit input is kept as its sign-extended bit pattern,
// so it survives a round trip through asInteger.
class XPR_EXPORT CXPRUInt64Data : public CXPRStoredData<uint64_t>
{
public:
    CXPRUInt64Data();
    ~CXPRUInt64Data() override;

    void assign(IXPRData* other) override;
    uint8_t dataType() override;
    QString asString() override;
    void setAsString(const QString& value) override;
    double asFloat() override;
    int32_t asInteger() override;
    void setAsInteger(int32_t value) override;
    uint64_t asUInt64() override;
    void setAsUInt64(uint64_t value) override;
    bool isEqualTo(IXPRData* other) override;
};

// Integer setters funnel into setAsFloat, leaving one place where the number is stored.
class XPR_EXPORT CXPRFloatData : public CXPRStoredData<double>
{
public:
    CXPRFloatData();
    ~CXPRFloatData() override;

    void assign(IXPRData* other) override;
    uint8_t dataType() override;
    QString asString() override;
    void setAsString(const QString& value) override;
    double asFloat() override;
    void setAsFloat(double value) override;
    void setAsInteger(int32_t value) override;
    void setAsInt64(int64_t value) override;
    // Equal when closer than 1e-12.
    bool isEqualTo(IXPRData* other) override;
};

// A day count. asFloat gives the stored count unchecked; equal within 1 ms.
class XPR_EXPORT CXPRDateTimeData : public CXPRStoredData<double>
{
public:
    CXPRDateTimeData();
    ~CXPRDateTimeData() override;

    void assign(IXPRData* other) override;
    // Leaves the value null, since a day count of 0 is itself a real date.
    void clear() override;
    uint8_t dataType() override;
    QString asString() override;
    void setAsString(const QString& value) override;
    double asFloat() override;
    void setAsFloat(double value) override;
    bool isEqualTo(IXPRData* other) override;
};

#endif
