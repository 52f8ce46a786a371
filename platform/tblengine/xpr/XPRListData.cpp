#include "XPRListData.h"

#include "XPRConvert.h"
#include "XPRException.h"

using namespace xpr;

namespace {

const GUID zeroGUID = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};

} // namespace

// ---- null list

CXPRNullListData::CXPRNullListData() = default;

CXPRNullListData::~CXPRNullListData() = default;

uint8_t CXPRNullListData::dataType()
{
    return TypeNullList;
}

QString CXPRNullListData::asString()
{
    return QString();
}

void CXPRNullListData::add(const QVariant&)
{
    raise("Value cannot be added to blank category");
}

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

// ---- GUID list

CXPRGUIDListData::CXPRGUIDListData() = default;

CXPRGUIDListData::~CXPRGUIDListData() = default;

uint8_t CXPRGUIDListData::dataType()
{
    return TypeGUIDList;
}

void CXPRGUIDListData::asGUID(GUID& result)
{
    result = zeroGUID;
    for (int32_t i = count() - 1; i >= 0; --i) {
        if (const GUID* p = cellAt(i)) {
            result = *p;
            return;
        }
    }
}

void CXPRGUIDListData::add(const QVariant& value)
{
    if (value.isNull())
        appendNull();
    else
        appendCell(variantToGUID(value));
}

bool CXPRGUIDListData::contains(const QVariant& value)
{
    return value.isNull() ? containsNull() : containsCell(variantToGUID(value));
}

void CXPRGUIDListData::itemAsGUID(int32_t index, GUID& result)
{
    requireIndex(index);
    result = cellAt(index) ? *cellAt(index) : zeroGUID;
}

QString CXPRGUIDListData::itemAsString(int32_t index)
{
    requireIndex(index);
    return cellAt(index) ? guidToString(*cellAt(index)) : QString();
}

QVariant CXPRGUIDListData::itemAsVariant(int32_t index)
{
    GUID g;
    itemAsGUID(index, g);
    return guidToVariant(g);
}

void CXPRGUIDListData::appendItemFrom(CXPRCustomListData* source, int32_t index)
{
    if (source->itemIsNull(index)) {
        add(QVariant());
        return;
    }
    GUID g;
    source->itemAsGUID(index, g);
    add(guidToVariant(g));
}

QString CXPRGUIDListData::itemText(int32_t index)
{
    return cellAt(index) ? itemAsString(index) : QStringLiteral("NullGUID");
}

QVariant CXPRGUIDListData::parseItem(const QString& item)
{
    if (item.isEmpty() || isNullWord(item))
        return QVariant();
    return guidToVariant(stringToGUID(item));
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

// ---- string list

CXPRStringListData::CXPRStringListData() = default;

CXPRStringListData::~CXPRStringListData() = default;

uint8_t CXPRStringListData::dataType()
{
    return TypeStringList;
}

void CXPRStringListData::add(const QVariant& value)
{
    const QString text = value.isNull() ? QString() : value.toString();
    if (text.isEmpty())
        appendNull();
    else
        appendCell(text);
}

bool CXPRStringListData::contains(const QVariant& value)
{
    const QString text = value.isNull() ? QString() : value.toString();
    for (int32_t i = 0; i < count(); ++i) {
        const QString* p = cellAt(i);
        if (p && p->compare(text, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString CXPRStringListData::itemAsString(int32_t index)
{
    return cell(index);
}

QVariant CXPRStringListData::itemAsVariant(int32_t index)
{
    return QVariant(itemAsString(index));
}

void CXPRStringListData::appendItemFrom(CXPRCustomListData* source, int32_t index)
{
    add(QVariant(source->itemAsString(index)));
}

QString CXPRStringListData::itemText(int32_t index)
{
    return quotedStr(itemAsString(index), QLatin1Char('\''));
}

QVariant CXPRStringListData::parseItem(const QString& item)
{
    if (isNullWord(item))
        return QVariant();
    const QChar quote(QLatin1Char('\''));
    if (item.length() < 2 || !item.startsWith(quote) || !item.endsWith(quote))
        raise("Decimal digits must range from 0 to 8");
    return QVariant(dequotedStr(item, quote));
}

// ---- boolean list

CXPRBooleanListData::CXPRBooleanListData() = default;

CXPRBooleanListData::~CXPRBooleanListData() = default;

uint8_t CXPRBooleanListData::dataType()
{
    return TypeBooleanList;
}

void CXPRBooleanListData::add(const QVariant& value)
{
    if (value.isNull())
        appendNull();
    else
        appendCell(value.toBool());
}

bool CXPRBooleanListData::contains(const QVariant& value)
{
    return value.isNull() ? containsNull() : containsCell(value.toBool());
}

bool CXPRBooleanListData::itemAsBoolean(int32_t index)
{
    return cell(index);
}

QString CXPRBooleanListData::itemAsString(int32_t index)
{
    const bool v = cell(index);
    return cellAt(index) ? boolToStr(v) : QString();
}

QVariant CXPRBooleanListData::itemAsVariant(int32_t index)
{
    return QVariant(itemAsBoolean(index));
}

void CXPRBooleanListData::appendItemFrom(CXPRCustomListData* source, int32_t index)
{
    if (source->itemIsNull(index))
        add(QVariant());
    else
        add(QVariant(source->itemAsBoolean(index)));
}

QString CXPRBooleanListData::itemText(int32_t index)
{
    return cellAt(index) ? itemAsString(index) : QStringLiteral("NullBoolean");
}

QVariant CXPRBooleanListData::parseItem(const QString& item)
{
    if (item.isEmpty() || isNullWord(item))
        return QVariant();
    return QVariant(strToBool(item));
}

// ---- interface list

CXPRInterfaceListData::CXPRInterfaceListData() = default;

CXPRInterfaceListData::~CXPRInterfaceListData()
{
    releaseAll();
}

uint8_t CXPRInterfaceListData::dataType()
{
    return TypeInterfaceList;
}

bool CXPRInterfaceListData::isInterface()
{
    return true;
}

void CXPRInterfaceListData::add(const QVariant& value)
{
    if (value.isNull()) {
        appendItem(nullptr);
        return;
    }
    IUnknown* p = nullptr;
    if (!variantToInterface(value, &p))
        raiseInvalidType();
    if (p)
        p->AddRef();
    appendItem(p);
}

bool CXPRInterfaceListData::contains(const QVariant& value)
{
    if (value.isNull())
        return entries().contains(nullptr);
    IUnknown* p = nullptr;
    if (!variantToInterface(value, &p))
        return false;
    return entries().contains(p);
}

IUnknown* CXPRInterfaceListData::itemAsInterface(int32_t index)
{
    requireIndex(index);
    IUnknown* p = static_cast<IUnknown*>(entry(index));
    if (p)
        p->AddRef();
    return p;
}

QVariant CXPRInterfaceListData::itemAsVariant(int32_t index)
{
    requireIndex(index);
    return interfaceToVariant(static_cast<IUnknown*>(entry(index)));
}

void CXPRInterfaceListData::appendItemFrom(CXPRCustomListData* source, int32_t index)
{
    if (source->itemIsNull(index))
        appendItem(nullptr);
    else
        appendItem(source->itemAsInterface(index));
}

void CXPRInterfaceListData::removeAt(int32_t index)
{
    if (IUnknown* p = static_cast<IUnknown*>(entry(index)))
        p->Release();
    entries().remove(index);
}

void CXPRInterfaceListData::freeItems()
{
    releaseAll();
}

void CXPRInterfaceListData::releaseAll()
{
    for (void*& e : entries()) {
        if (e)
            static_cast<IUnknown*>(e)->Release();
        e = nullptr;
    }
}
