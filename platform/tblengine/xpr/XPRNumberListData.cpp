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
    uint32_t sum = 0;
    for (int32_t i = 0; i < count(); ++i) {
        if (const int32_t* p = cellAt(i))
            sum += uint32_t(*p);
    }
    return int32_t(sum);
}

int64_t CXPRIntegerListData::asInt64()
{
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
        if (cellAt(i))
            sum += itemAsUInt64(i);
    }
    return sum;
}

double CXPRIntegerListData::asFloat()
{
    return double(asInteger());
}

void CXPRIntegerListData::add(const QVariant& value)
{
    if (value.isNull())
        appendNull();
    else
        appendCell(value.toInt());
}

bool CXPRIntegerListData::contains(const QVariant& value)
{
    return value.isNull() ? containsNull() : containsCell(value.toInt());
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
    return uint64_t(int64_t(cell(index)));
}

double CXPRIntegerListData::itemAsFloat(int32_t index)
{
    return cell(index);
}

QString CXPRIntegerListData::itemAsString(int32_t index)
{
    const int32_t v = cell(index);
    return cellAt(index) ? QString::number(v) : QString();
}

QVariant CXPRIntegerListData::itemAsVariant(int32_t index)
{
    return QVariant(int(itemAsInteger(index)));
}

void CXPRIntegerListData::appendItemFrom(CXPRCustomListData* source, int32_t index)
{
    if (source->itemIsNull(index))
        add(QVariant());
    else
        add(QVariant(int(source->itemAsInteger(index))));
}

QString CXPRIntegerListData::itemText(int32_t index)
{
    return cellAt(index) ? itemAsString(index) : QStringLiteral("NullInteger");
}

QVariant CXPRIntegerListData::parseItem(const QString& item)
{
    if (item.isEmpty() || isNullWord(item))
        return QVariant();
    return QVariant(int(strToInt(item)));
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
    uint64_t sum = 0;
    for (int32_t i = 0; i < count(); ++i) {
        if (const int64_t* p = cellAt(i))
            sum += uint64_t(*p);
    }
    return int64_t(sum);
}

double CXPRInt64ListData::asFloat()
{
    double sum = 0.0;
    for (int32_t i = 0; i < count(); ++i) {
        if (cellAt(i))
            sum += itemAsFloat(i);
    }
    return sum;
}

void CXPRInt64ListData::add(const QVariant& value)
{
    if (value.isNull())
        appendNull();
    else
        appendCell(value.toLongLong());
}

bool CXPRInt64ListData::contains(const QVariant& value)
{
    return value.isNull() ? containsNull() : containsCell(value.toLongLong());
}

int64_t CXPRInt64ListData::itemAsInt64(int32_t index)
{
    return cell(index);
}

double CXPRInt64ListData::itemAsFloat(int32_t index)
{
    return double(cell(index));
}

QString CXPRInt64ListData::itemAsString(int32_t index)
{
    const int64_t v = cell(index);
    return cellAt(index) ? QString::number(qlonglong(v)) : QString();
}

QVariant CXPRInt64ListData::itemAsVariant(int32_t index)
{
    return QVariant(qlonglong(itemAsInt64(index)));
}

void CXPRInt64ListData::appendItemFrom(CXPRCustomListData* source, int32_t index)
{
    if (source->itemIsNull(index))
        add(QVariant());
    else
        add(QVariant(qlonglong(source->itemAsInt64(index))));
}

QString CXPRInt64ListData::itemText(int32_t index)
{
    return cellAt(index) ? itemAsString(index) : QStringLiteral("NullInt64");
}

QVariant CXPRInt64ListData::parseItem(const QString& item)
{
    if (item.isEmpty() || isNullWord(item))
        return QVariant();
    return QVariant(qlonglong(strToInt64(item)));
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
    uint64_t sum = 0;
    for (int32_t i = 0; i < count(); ++i) {
        if (const uint64_t* p = cellAt(i))
            sum += *p;
    }
    return sum;
}

double CXPRUInt64ListData::asFloat()
{
    double sum = 0.0;
    for (int32_t i = 0; i < count(); ++i) {
        if (cellAt(i))
            sum += itemAsFloat(i);
    }
    return sum;
}

void CXPRUInt64ListData::add(const QVariant& value)
{
    if (value.isNull())
        appendNull();
    else
        appendCell(value.toULongLong());
}

bool CXPRUInt64ListData::contains(const QVariant& value)
{
    return value.isNull() ? containsNull() : containsCell(value.toULongLong());
}

uint64_t CXPRUInt64ListData::itemAsUInt64(int32_t index)
{
    return cell(index);
}

double CXPRUInt64ListData::itemAsFloat(int32_t index)
{
    return double(cell(index));
}

QString CXPRUInt64ListData::itemAsString(int32_t index)
{
    const uint64_t v = cell(index);
    return cellAt(index) ? QString::number(qulonglong(v)) : QString();
}

QVariant CXPRUInt64ListData::itemAsVariant(int32_t index)
{
    return QVariant(qulonglong(itemAsUInt64(index)));
}

void CXPRUInt64ListData::appendItemFrom(CXPRCustomListData* source, int32_t index)
{
    if (source->itemIsNull(index))
        add(QVariant());
    else
        add(QVariant(qulonglong(source->itemAsUInt64(index))));
}

QString CXPRUInt64ListData::itemText(int32_t index)
{
    return cellAt(index) ? itemAsString(index) : QStringLiteral("NullUInt64");
}

QVariant CXPRUInt64ListData::parseItem(const QString& item)
{
    if (item.isEmpty() || isNullWord(item))
        return QVariant();
    return QVariant(qulonglong(strToUInt64(item)));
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
    double sum = 0.0;
    for (int32_t i = 0; i < count(); ++i) {
        if (const double* p = cellAt(i))
            sum += *p;
    }
    return sum;
}

void CXPRFloatListData::add(const QVariant& value)
{
    if (value.isNull())
        appendNull();
    else
        appendCell(value.toDouble());
}

bool CXPRFloatListData::contains(const QVariant& value)
{
    return value.isNull() ? containsNull() : containsCell(value.toDouble());
}

double CXPRFloatListData::itemAsFloat(int32_t index)
{
    return cell(index);
}

QString CXPRFloatListData::itemAsString(int32_t index)
{
    const double v = cell(index);
    return cellAt(index) ? floatToText(v) : QString();
}

QVariant CXPRFloatListData::itemAsVariant(int32_t index)
{
    return QVariant(itemAsFloat(index));
}

void CXPRFloatListData::appendItemFrom(CXPRCustomListData* source, int32_t index)
{
    if (source->itemIsNull(index))
        add(QVariant());
    else
        add(QVariant(source->itemAsFloat(index)));
}

QString CXPRFloatListData::itemText(int32_t index)
{
    return cellAt(index) ? itemAsString(index) : QStringLiteral("NullFloat");
}

QVariant CXPRFloatListData::parseItem(const QString& item)
{
    if (item.isEmpty() || isNullWord(item))
        return QVariant();
    return QVariant(strToFloat(item));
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
    raiseNotImplemented("GetAsFloat");
}

QString CXPRDateTimeListData::itemAsString(int32_t index)
{
    const double v = cell(index);
    const QString quote(QLatin1Char('"'));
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
    if (item.length() == 2)
        return QVariant();
    return QVariant(strToDateTime(item.mid(1, item.length() - 2).trimmed()));
}
