/*
 * Implements the scalar number and date-time values over one stored 64-bit integer or double.
 * Setters convert their argument and pass it to store; most getters start from the class's main
 * getter, which reads the storage. An assignment or comparison asks the other value for this
 * class's own type, so the receiving side decides the conversion. Text setters first offer the
 * text to takeBlank and parse it only when that declines.
 */
#include "XPRNumericData.h"

#include "XPRConvert.h"

using namespace xpr;

// ---- integer

CXPRIntegerData::CXPRIntegerData() = default;

CXPRIntegerData::~CXPRIntegerData() = default;

void CXPRIntegerData::assign(IXPRData* other)
{
    // Reads the source through asInteger, so only a 32-bit value is taken over even though the
    // storage is wider.
    assignPayload(other, [](IXPRData* o) { return o->asInteger(); });
}

uint8_t CXPRIntegerData::dataType()
{
    return TypeInteger;
}

QString CXPRIntegerData::asString()
{
    // Prints the full stored number, which may be outside the range asInteger can return.
    return QString::number(asInt64());
}

void CXPRIntegerData::setAsString(const QString& value)
{
    if (!takeBlank(value))
        setAsInteger(strToInt(value));
}

double CXPRIntegerData::asFloat()
{
    return double(asInt64());
}

int32_t CXPRIntegerData::asInteger()
{
    // Keeps the low 32 bits: a stored 4294967301 (2^32 + 5) gives 5, and 2147483648 gives
    // -2147483648.
    return int32_t(uint32_t(uint64_t(asInt64())));
}

void CXPRIntegerData::setAsInteger(int32_t value)
{
    store(value);
}

int64_t CXPRIntegerData::asInt64()
{
    return storedValue();
}

void CXPRIntegerData::setAsInt64(int64_t value)
{
    // Stores all 64 bits; the narrowing happens only when asInteger reads them.
    store(value);
}

uint64_t CXPRIntegerData::asUInt64()
{
    // Starts from the 32-bit value and extends its sign: -1 gives 18446744073709551615, and a
    // stored 4294967301 gives 5.
    return uint64_t(int64_t(asInteger()));
}

bool CXPRIntegerData::isEqualTo(IXPRData* other)
{
    // Only the 32-bit views are compared, so a stored 4294967301 equals 5.
    return other->asInteger() == asInteger();
}

// ---- 64-bit integer

CXPRInt64Data::CXPRInt64Data() = default;

CXPRInt64Data::~CXPRInt64Data() = default;

void CXPRInt64Data::assign(IXPRData* other)
{
    assignPayload(other, [](IXPRData* o) { return o->asInt64(); });
}

uint8_t CXPRInt64Data::dataType()
{
    return TypeInt64;
}

QString CXPRInt64Data::asString()
{
    return int64ToStr(asInt64());
}

void CXPRInt64Data::setAsString(const QString& value)
{
    if (!takeBlank(value))
        setAsInt64(strToInt64(value));
}

double CXPRInt64Data::asFloat()
{
    // Rounds to the nearest double once the magnitude passes 2^53.
    return double(asInt64());
}

int32_t CXPRInt64Data::asInteger()
{
    return int32_t(uint32_t(uint64_t(asInt64())));
}

void CXPRInt64Data::setAsInteger(int32_t value)
{
    setAsInt64(value);
}

int64_t CXPRInt64Data::asInt64()
{
    return storedValue();
}

void CXPRInt64Data::setAsInt64(int64_t value)
{
    store(value);
}

uint64_t CXPRInt64Data::asUInt64()
{
    // Reinterprets the same 64 bits, so -1 reads as 18446744073709551615.
    return uint64_t(asInt64());
}

bool CXPRInt64Data::isEqualTo(IXPRData* other)
{
    return other->asInt64() == asInt64();
}

// ---- unsigned 64-bit integer

CXPRUInt64Data::CXPRUInt64Data() = default;

CXPRUInt64Data::~CXPRUInt64Data() = default;

void CXPRUInt64Data::assign(IXPRData* other)
{
    assignPayload(other, [](IXPRData* o) { return o->asUInt64(); });
}

uint8_t CXPRUInt64Data::dataType()
{
    return TypeUInt64;
}

QString CXPRUInt64Data::asString()
{
    return uint64ToStr(asUInt64());
}

void CXPRUInt64Data::setAsString(const QString& value)
{
    if (!takeBlank(value))
        setAsUInt64(strToUInt64(value));
}

double CXPRUInt64Data::asFloat()
{
    return double(asUInt64());
}

int32_t CXPRUInt64Data::asInteger()
{
    // Takes the low 32 bits as a signed number; 4294967295 therefore reads as -1.
    return int32_t(uint32_t(asUInt64()));
}

void CXPRUInt64Data::setAsInteger(int32_t value)
{
    // Extends the sign to 64 bits first, so storing -1 gives 18446744073709551615, and asInteger
    // returns -1 again.
    setAsUInt64(uint64_t(int64_t(value)));
}

uint64_t CXPRUInt64Data::asUInt64()
{
    return storedValue();
}

void CXPRUInt64Data::setAsUInt64(uint64_t value)
{
    store(value);
}

bool CXPRUInt64Data::isEqualTo(IXPRData* other)
{
    return other->asUInt64() == asUInt64();
}

// ---- float

CXPRFloatData::CXPRFloatData() = default;

CXPRFloatData::~CXPRFloatData() = default;

void CXPRFloatData::assign(IXPRData* other)
{
    assignPayload(other, [](IXPRData* o) { return o->asFloat(); });
}

uint8_t CXPRFloatData::dataType()
{
    return TypeFloat;
}

QString CXPRFloatData::asString()
{
    return floatToText(asFloat());
}

void CXPRFloatData::setAsString(const QString& value)
{
    if (!takeBlank(value))
        setAsFloat(strToFloat(value));
}

double CXPRFloatData::asFloat()
{
    return storedValue();
}

void CXPRFloatData::setAsFloat(double value)
{
    store(value);
}

void CXPRFloatData::setAsInteger(int32_t value)
{
    setAsFloat(value);
}

void CXPRFloatData::setAsInt64(int64_t value)
{
    // Integers beyond 2^53 may lose their lowest digits here; every 32-bit integer passed to
    // setAsInteger stays exact.
    setAsFloat(double(value));
}

bool CXPRFloatData::isEqualTo(IXPRData* other)
{
    // The tolerance is absolute. It absorbs the rounding between 0.1 + 0.2 and 0.3, but from 8192
    // upwards neighbouring doubles lie further apart than 1e-12, so only identical numbers match.
    return sameValue(asFloat(), other->asFloat(), 1e-12);
}

// ---- date-time

CXPRDateTimeData::CXPRDateTimeData() = default;

CXPRDateTimeData::~CXPRDateTimeData() = default;

void CXPRDateTimeData::assign(IXPRData* other)
{
    // The source's number is taken as a day count: 2.25 becomes 1900-01-01 06:00.
    assignPayload(other, [](IXPRData* o) { return o->asFloat(); });
}

void CXPRDateTimeData::clear()
{
    CXPRStoredData::clear();
    // Set after the base clear so that the value ends up null whatever that call leaves behind.
    setNull(true);
}

uint8_t CXPRDateTimeData::dataType()
{
    return TypeDateTime;
}

QString CXPRDateTimeData::asString()
{
    // A null date has no text; the day count 0 would read as 1899-12-30.
    checkReadable();
    return isNull() ? QString() : dateTimeToStr(rawValue());
}

void CXPRDateTimeData::setAsString(const QString& value)
{
    if (!takeBlank(value))
        setAsFloat(xpr::strToDateTime(value));
}

double CXPRDateTimeData::asFloat()
{
    // Reads the storage without the checkReadable call asString makes, so a null date still
    // returns its stored count.
    return rawValue();
}

void CXPRDateTimeData::setAsFloat(double value)
{
    store(value);
}

bool CXPRDateTimeData::isEqualTo(IXPRData* other)
{
    // One millisecond is about 1.16e-8 days, so counts that differ by 1e-9 are the same moment.
    return sameDateTime(asFloat(), other->asFloat());
}
