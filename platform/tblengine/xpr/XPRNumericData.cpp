#include "XPRNumericData.h"

#include "XPRConvert.h"

using namespace xpr;

namespace {

// Flags are copied first; the payload only from a real value.
bool hasPayload(IXPRData* other)
{
    return !other->isUndefined() && !other->isNull();
}

} // namespace

// ---- integer

CXPRIntegerData::CXPRIntegerData()
    : m_value(0)
{
}

CXPRIntegerData::~CXPRIntegerData() = default;

void CXPRIntegerData::assign(IXPRData* other)
{
    CXPRCustomData::assign(other);
    if (hasPayload(other))
        m_value = other->asInteger();
}

void CXPRIntegerData::clear()
{
    m_value = 0;
}

uint8_t CXPRIntegerData::dataType()
{
    return TypeInteger;
}

QString CXPRIntegerData::asString()
{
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
    return int32_t(uint32_t(uint64_t(asInt64())));
}

void CXPRIntegerData::setAsInteger(int32_t value)
{
    m_value = value;
    markValue();
}

int64_t CXPRIntegerData::asInt64()
{
    checkReadable();
    return isNull() ? 0 : m_value;
}

void CXPRIntegerData::setAsInt64(int64_t value)
{
    m_value = value;
    markValue();
}

uint64_t CXPRIntegerData::asUInt64()
{
    return uint64_t(int64_t(asInteger()));
}

bool CXPRIntegerData::isEqualTo(IXPRData* other)
{
    return other->asInteger() == asInteger();
}

// ---- 64-bit integer

CXPRInt64Data::CXPRInt64Data()
    : m_value(0)
{
}

CXPRInt64Data::~CXPRInt64Data() = default;

void CXPRInt64Data::assign(IXPRData* other)
{
    CXPRCustomData::assign(other);
    if (hasPayload(other))
        m_value = other->asInt64();
}

void CXPRInt64Data::clear()
{
    m_value = 0;
}

uint8_t CXPRInt64Data::dataType()
{
    return TypeInt64;
}

QString CXPRInt64Data::asString()
{
    return QString::number(qlonglong(asInt64()));
}

void CXPRInt64Data::setAsString(const QString& value)
{
    if (!takeBlank(value))
        setAsInt64(strToInt64(value));
}

double CXPRInt64Data::asFloat()
{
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
    checkReadable();
    return isNull() ? 0 : m_value;
}

void CXPRInt64Data::setAsInt64(int64_t value)
{
    m_value = value;
    markValue();
}

uint64_t CXPRInt64Data::asUInt64()
{
    return uint64_t(asInt64());
}

bool CXPRInt64Data::isEqualTo(IXPRData* other)
{
    return other->asInt64() == asInt64();
}

// ---- unsigned 64-bit integer

CXPRUInt64Data::CXPRUInt64Data()
    : m_value(0)
{
}

CXPRUInt64Data::~CXPRUInt64Data() = default;

void CXPRUInt64Data::assign(IXPRData* other)
{
    CXPRCustomData::assign(other);
    if (hasPayload(other))
        m_value = other->asUInt64();
}

void CXPRUInt64Data::clear()
{
    m_value = 0;
}

uint8_t CXPRUInt64Data::dataType()
{
    return TypeUInt64;
}

QString CXPRUInt64Data::asString()
{
    return QString::number(qulonglong(asUInt64()));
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
    return int32_t(uint32_t(asUInt64()));
}

void CXPRUInt64Data::setAsInteger(int32_t value)
{
    setAsUInt64(uint64_t(int64_t(value)));
}

uint64_t CXPRUInt64Data::asUInt64()
{
    checkReadable();
    return isNull() ? 0 : m_value;
}

void CXPRUInt64Data::setAsUInt64(uint64_t value)
{
    m_value = value;
    markValue();
}

bool CXPRUInt64Data::isEqualTo(IXPRData* other)
{
    return other->asUInt64() == asUInt64();
}

// ---- float

CXPRFloatData::CXPRFloatData()
    : m_value(0.0)
{
}

CXPRFloatData::~CXPRFloatData() = default;

void CXPRFloatData::assign(IXPRData* other)
{
    CXPRCustomData::assign(other);
    if (hasPayload(other))
        m_value = other->asFloat();
}

void CXPRFloatData::clear()
{
    m_value = 0.0;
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
    checkReadable();
    return isNull() ? 0.0 : m_value;
}

void CXPRFloatData::setAsFloat(double value)
{
    m_value = value;
    markValue();
}

void CXPRFloatData::setAsInteger(int32_t value)
{
    setAsFloat(value);
}

void CXPRFloatData::setAsInt64(int64_t value)
{
    setAsFloat(double(value));
}

bool CXPRFloatData::isEqualTo(IXPRData* other)
{
    return sameValue(asFloat(), other->asFloat(), 1e-12);
}

// ---- date-time

CXPRDateTimeData::CXPRDateTimeData()
    : m_value(0.0)
{
}

CXPRDateTimeData::~CXPRDateTimeData() = default;

void CXPRDateTimeData::assign(IXPRData* other)
{
    CXPRCustomData::assign(other);
    if (hasPayload(other))
        m_value = other->asFloat();
}

void CXPRDateTimeData::clear()
{
    m_value = 0.0;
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
    return isNull() ? QString() : dateTimeToStr(m_value);
}

void CXPRDateTimeData::setAsString(const QString& value)
{
    if (!takeBlank(value))
        setAsFloat(strToDateTime(value));
}

double CXPRDateTimeData::asFloat()
{
    return m_value;
}

void CXPRDateTimeData::setAsFloat(double value)
{
    m_value = value;
    markValue();
}

bool CXPRDateTimeData::isEqualTo(IXPRData* other)
{
    return sameDateTime(asFloat(), other->asFloat());
}
