/*
 * Implements the integer, 64-bit, unsigned, float and date-time lists on top of typed cells. The
 * whole-list getters reduce the items to one sum, and the item getters convert a single cell to
 * the requested type. The date-time list reuses the float storage but refuses the sum and has its
 * own quoted text form.
 */
#include "XPRNumberListData.h"

#include "XPRConvert.h"
#include "XPRException.h"

using namespace xpr;

// ---- integer list

CXPRIntegerListData::CXPRIntegerListData() = default;

CXPRIntegerListData::~CXPRIntegerListData() = default;

uint8_t CXPRIntegerListData::dataType()
{
    return TypeIntegerList;
}

int32_t CXPRIntegerListData::asInteger()
{
    return cellSum();
}

int64_t CXPRIntegerListData::asInt64()
{
    // Adds in unsigned arithmetic, where overflow wraps by definition; signed overflow would be
    // undefined. The cast on return restores the sign.
    uint64_t sum = 0;
    for (int32_t i = 0; i < count(); ++i) {
        if (cellAt(i))
            sum += uint64_t(itemAsInt64(i));
    }
    return int64_t(sum);
}

uint64_t CXPRIntegerListData::asUInt64()
{
    uint64_t sum = 0;
    for (int32_t i = 0; i < count(); ++i) {
        // Null entries are left out. Negative items are sign-extended and still add up modulo
        // 2^64: 5 and -3 give 2, while -3 alone gives 18446744073709551613.
        if (cellAt(i))
            sum += itemAsUInt64(i);
    }
    return sum;
}

double CXPRIntegerListData::asFloat()
{
    // Converts the 32-bit sum, so it wraps in the same way: 2147483647 and 1 give -2147483648.0
    // here, but 2147483648 from asInt64.
    return double(asInteger());
}

int32_t CXPRIntegerListData::itemAsInteger(int32_t index)
{
    return cell(index);
}

int64_t CXPRIntegerListData::itemAsInt64(int32_t index)
{
    return cell(index);
}

uint64_t CXPRIntegerListData::itemAsUInt64(int32_t index)
{
    // Widened with its sign before the unsigned cast, so -1 becomes 18446744073709551615 and not
    // 4294967295.
    return uint64_t(int64_t(cell(index)));
}

double CXPRIntegerListData::itemAsFloat(int32_t index)
{
    return cell(index);
}

// ---- 64-bit list

CXPRInt64ListData::CXPRInt64ListData() = default;

CXPRInt64ListData::~CXPRInt64ListData() = default;

uint8_t CXPRInt64ListData::dataType()
{
    return TypeInt64List;
}

int64_t CXPRInt64ListData::asInt64()
{
    return cellSum();
}

double CXPRInt64ListData::asFloat()
{
    // Summed separately from asInt64, so the result is not the converted integer sum.
    return floatSum();
}

int64_t CXPRInt64ListData::itemAsInt64(int32_t index)
{
    return cell(index);
}

double CXPRInt64ListData::itemAsFloat(int32_t index)
{
    // A double holds integers exactly up to 2^53; beyond that the item is rounded, as
    // 9007199254740993 becomes 9007199254740992.
    return double(cell(index));
}

// ---- unsigned 64-bit list

CXPRUInt64ListData::CXPRUInt64ListData() = default;

CXPRUInt64ListData::~CXPRUInt64ListData() = default;

uint8_t CXPRUInt64ListData::dataType()
{
    return TypeUInt64List;
}

uint64_t CXPRUInt64ListData::asUInt64()
{
    return cellSum();
}

double CXPRUInt64ListData::asFloat()
{
    return floatSum();
}

uint64_t CXPRUInt64ListData::itemAsUInt64(int32_t index)
{
    return cell(index);
}

double CXPRUInt64ListData::itemAsFloat(int32_t index)
{
    return double(cell(index));
}

// ---- float list

CXPRFloatListData::CXPRFloatListData() = default;

CXPRFloatListData::~CXPRFloatListData() = default;

uint8_t CXPRFloatListData::dataType()
{
    return TypeFloatList;
}

double CXPRFloatListData::asFloat()
{
    return cellSum();
}

double CXPRFloatListData::itemAsFloat(int32_t index)
{
    return cell(index);
}

// ---- date-time list

CXPRDateTimeListData::CXPRDateTimeListData() = default;

CXPRDateTimeListData::~CXPRDateTimeListData() = default;

uint8_t CXPRDateTimeListData::dataType()
{
    return TypeDateTimeList;
}

double CXPRDateTimeListData::asFloat()
{
    // Replaces the sum inherited from the float list, because adding day counts gives no
    // meaningful date.
    raiseNotImplemented("GetAsFloat");
}

QString CXPRDateTimeListData::itemAsString(int32_t index)
{
    const double v = cell(index);
    const QString quote(QLatin1Char('"'));
    // A null item reads as a bare pair of quotes here, while itemText writes the null word
    // instead. parseItem takes both forms as null.
    return cellAt(index) ? quote + dateTimeToStr(v) + quote : quote + quote;
}

QString CXPRDateTimeListData::itemText(int32_t index)
{
    return cellAt(index) ? itemAsString(index) : QStringLiteral("NullDateTime");
}

QVariant CXPRDateTimeListData::parseItem(const QString& item)
{
    if (isNullWord(item))
        return QVariant();
    const QChar quote(QLatin1Char('"'));
    if (item.length() < 2 || !item.startsWith(quote) || !item.endsWith(quote))
        raise("X: Float");
    // Only the two quotes are present, so there is no date to parse.
    if (item.length() == 2)
        return QVariant();
    return QVariant(xpr::strToDateTime(item.mid(1, item.length() - 2).trimmed()));
}
