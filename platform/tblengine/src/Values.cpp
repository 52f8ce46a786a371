/*
 * Converts field values between the form a record stores and the strings, numbers, dates and GUIDs
 * callers use, and compares stored values. An invalid QVariant is null, a date is a double
 * counting days, and integers of 32 bits and fewer are plain ints. The storedTo functions are
 * lenient and mostly give zero or false where nothing fits, while the storedFrom functions are
 * strict and fail with the field's name. Most strict conversions meet in storedFromVariant, which
 * hands strings to storedFromString. Changing a value's type joins both directions and turns a
 * failure into a false result.
 */
#include "Values.h"

#include <QUuid>
#include <cmath>
#include <limits>

#include "Errors.h"
#include "tblengine/TBLCodes.h"
#include <cstring>

namespace tblengine {

namespace {

// The day that counts as 0 in a stored date: 1900-01-01 is day 2.
const QDate& dayZero()
{
    static const QDate d(1899, 12, 30);
    return d;
}

[[noreturn]] void invalidValue(const QString& text, const QString& field)
{
    failField(msg("Invalid value [%1] for field [%2]", text, field));
}

// A whole double as a 64-bit integer, held to the type's range (NaN gives 0).
qint64 saturated(double whole)
{
    if (!(whole == whole))
        return 0;
    // This is 2 to the 63rd, one more than the largest qint64, which a double cannot hold exactly;
    // hence the inclusive test. The lower limit is exact, so that test is strict. Casting a double
    // beyond either limit would be undefined.
    if (whole >= 9223372036854775808.0)
        return std::numeric_limits<qint64>::max();
    if (whole < -9223372036854775808.0)
        return std::numeric_limits<qint64>::min();
    return qint64(whole);
}

[[noreturn]] void outOfRange(const QString& field)
{
    failField(msg("Value out of range for field [%1]", field));
}

// For other types it returns false and leaves lo and hi alone; integerFrom relies on that and sets
// the 32-bit range beforehand.
bool rangeOf(int dataType, qint64* lo, qint64* hi)
{
    switch (dataType) {
    case tbl::DataInt32: *lo = std::numeric_limits<int32_t>::min(); *hi = std::numeric_limits<int32_t>::max(); return true;
    case tbl::DataInt8: *lo = -128; *hi = 127; return true;
    case tbl::DataInt16: *lo = -32768; *hi = 32767; return true;
    case tbl::DataUInt8: *lo = 0; *hi = 255; return true;
    case tbl::DataUInt16: *lo = 0; *hi = 65535; return true;
    default: return false;
    }
}

// Booleans count as numbers, while strings, dates and GUIDs do not.
bool isNumericVariant(const QVariant& v)
{
    switch (v.userType()) {
    case QMetaType::Bool: case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong:
    case QMetaType::ULongLong: case QMetaType::Double: case QMetaType::Float: case QMetaType::Short:
    case QMetaType::UShort: case QMetaType::Char: case QMetaType::SChar: case QMetaType::UChar:
    case QMetaType::Long: case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

bool isFloatVariant(const QVariant& v)
{
    return v.userType() == QMetaType::Double || v.userType() == QMetaType::Float;
}

// The text given to a text field and quoted in error messages. Fifteen significant digits hide
// binary rounding: 0.1 + 0.2 comes out as 0.3.
QString variantText(const QVariant& v)
{
    switch (v.userType()) {
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double: case QMetaType::Float: return QString::number(v.toDouble(), 'g', 15);
    // Going through the day count gives a QDateTime the same text as a stored date, and fails for
    // a date outside the range daysToDateTime accepts.
    case QMetaType::QDateTime: return daysToString(dateTimeToDays(v.toDateTime()));
    case QMetaType::QDate: return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QUuid: return v.toUuid().toString();
    case QMetaType::QByteArray: return QString::fromUtf8(v.toByteArray().constData());
    default: return v.toString();
    }
}

// For the integer types of 32 bits and fewer. A fraction is rounded, halves away from zero, before
// the range test: for Int8, 127.4 gives 127, while 127.5 becomes 128 and fails.
QVariant integerFrom(int dataType, const QVariant& v, const QString& field)
{
    qint64 lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
    rangeOf(dataType, &lo, &hi);
    qint64 n;
    if (isFloatVariant(v)) {
        const double d = std::round(v.toDouble());
        // Checked while still a double, because the cast below is undefined for NaN, infinity or a
        // number too large.
        if (!std::isfinite(d) || d < double(lo) || d > double(hi))
            outOfRange(field);
        n = qint64(d);
    } else if (v.userType() == QMetaType::ULongLong || v.userType() == QMetaType::ULong) {
        // Compared as unsigned: above the signed maximum, toLongLong would wrap to a negative
        // number and could land inside the range. hi is never negative, so its cast is exact.
        const quint64 u = v.toULongLong();
        if (u > quint64(hi))
            outOfRange(field);
        n = qint64(u);
    } else {
        n = v.toLongLong();
    }
    if (n < lo || n > hi)
        outOfRange(field);
    // Each range handled here fits an int, the one form these types are stored in.
    return QVariant(int(n));
}

} // namespace

bool isTextType(int dataType)
{
    return dataType == tbl::DataText || dataType == tbl::DataMemo;
}

// Relies on the order of the data type codes: a code placed between these two counts as an integer
// type.
bool isIntegerType(int dataType)
{
    return dataType >= tbl::DataInt32 && dataType <= tbl::DataUInt16;
}

// The field type wins: a nested table has no storage whatever its data type says. Signed and
// unsigned 64-bit integers share one kind.
int storageKindOf(int dataType, int fieldType)
{
    if (fieldType == tbl::FieldNestedTable)
        return tbl::StorageNone;
    switch (dataType) {
    case tbl::DataText: case tbl::DataMemo: return tbl::StorageText;
    case tbl::DataBoolean: return tbl::StorageBoolean;
    case tbl::DataDouble: case tbl::DataFloat: return tbl::StorageFloat;
    case tbl::DataDateTime: return tbl::StorageDateTime;
    case tbl::DataBytes: case tbl::DataVariant: return tbl::StorageVariant;
    case tbl::DataInt64: case tbl::DataUInt64: return tbl::StorageInt64;
    case tbl::DataGUID: return tbl::StorageGUID;
    default: return tbl::StorageInteger;
    }
}

// Unlike storageKindOf, this gives signed and unsigned 64-bit integers codes of their own. Types
// not listed, the narrow integers among them, get the default.
uint8_t xprTypeOf(int dataType)
{
    switch (dataType) {
    case tbl::DataText: case tbl::DataMemo: return 12;
    case tbl::DataBoolean: return 13;
    case tbl::DataDouble: case tbl::DataFloat: return 11;
    case tbl::DataDateTime: return 14;
    case tbl::DataBytes: case tbl::DataVariant: return 18;
    case tbl::DataInt64: return 17;
    case tbl::DataGUID: return 19;
    case tbl::DataUInt64: return 70;
    default: return 10;
    }
}

// Uses the date and time as the clock shows them and ignores the zone. The fraction always counts
// forward from midnight, also before day zero: 1899-12-29 06:00 is -1 + 0.25 = -0.75.
double dateTimeToDays(const QDateTime& dt)
{
    const double days = double(dayZero().daysTo(dt.date()));
    return days + double(dt.time().msecsSinceStartOfDay()) / 86400000.0;
}

bool daysInRange(double days)
{
    // Years 1 to 9999, the dates a four-digit year writes.
    static const double first = double(dayZero().daysTo(QDate(1, 1, 1)));
    // One day past the last date and exclusive, so that all times on 9999-12-31 are still in
    // range. NaN fails both comparisons.
    static const double end = double(dayZero().daysTo(QDate(9999, 12, 31))) + 1;
    return days >= first && days < end;
}

QDateTime daysToDateTime(double days)
{
    if (!daysInRange(days))
        fail(msg("Invalid date/time constant[%1]", QString::number(days, 'g', 15)));
    // floor, not truncation, undoes dateTimeToDays for negative values: -0.75 gives day -1 and a
    // remainder of 0.25, which is 06:00.
    double whole = std::floor(days);
    qint64 ms = qRound64((days - whole) * 86400000.0);
    // Rounding to milliseconds can fill up the day: 2.999999999999 leaves 86399999.9999 ms, which
    // rounds to 86400000 and has to become midnight of day 3, as QTime has no such time.
    if (ms >= 86400000) {
        whole += 1;
        ms -= 86400000;
    }
    const QDate date = dayZero().addDays(qint64(whole));
    const QTime time = QTime::fromMSecsSinceStartOfDay(int(ms));
    QDateTime dt(date, time);
    // A wall-clock time inside a daylight-saving gap has no local instant;
    // it keeps its fields with a zero offset instead of turning invalid.
    if (!dt.isValid())
        dt = QDateTime(date, time, Qt::OffsetFromUTC, 0);
    return dt;
}

// Midnight is written as the date alone: 2 gives 1900-01-01 and 2.5 gives 1900-01-01 12:00:00.
// Milliseconds are not printed.
QString daysToString(double days)
{
    const QDateTime dt = daysToDateTime(days);
    if (dt.time().msecsSinceStartOfDay() == 0)
        return dt.date().toString(QStringLiteral("yyyy-MM-dd"));
    return dt.date().toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ')
        + dt.time().toString(QStringLiteral("hh:mm:ss"));
}

// Tries a plain date with an optional time first, then the ISO forms. *days is written only when
// the result is true.
bool parseDateTime(const QString& text, double* days)
{
    // Wall-clock fields are read without any time zone, so every text that
    // names a date and time converts, daylight-saving gaps included.
    const QString t = text.trimmed();
    const QStringList parts = t.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.size() == 1 || parts.size() == 2) {
        const QDate date = QDate::fromString(parts.at(0), QStringLiteral("yyyy-M-d"));
        // A date without a time means midnight, hence a whole number of days.
        QTime time(0, 0);
        bool ok = date.isValid();
        if (ok && parts.size() == 2) {
            static const char* const forms[] = {"h:m:s.z", "h:m:s", "h:m"};
            // A second part has to parse as a time; otherwise a good date with an unreadable time
            // would pass as midnight. 7:30 matches only the last form.
            ok = false;
            for (const char* f : forms) {
                time = QTime::fromString(parts.at(1), QLatin1String(f));
                if (time.isValid()) {
                    ok = true;
                    break;
                }
            }
        }
        if (ok) {
            *days = double(dayZero().daysTo(date)) + double(time.msecsSinceStartOfDay()) / 86400000.0;
            return true;
        }
    }
    QDateTime dt = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (!dt.isValid())
        dt = QDateTime::fromString(t, Qt::ISODate);
    if (!dt.isValid())
        return false;
    // Text with Z or an offset is moved to local time first, since the day count holds clock time
    // and no zone.
    if (dt.timeSpec() != Qt::LocalTime)
        dt = dt.toLocalTime();
    *days = dateTimeToDays(dt);
    return true;
}

// v must be in the stored form of dataType. Null gives a null string, and a date outside the
// supported years fails in daysToString.
QString storedToString(int dataType, const QVariant& v)
{
    if (!v.isValid())
        return QString();
    switch (dataType) {
    case tbl::DataText: case tbl::DataMemo: return v.toString();
    case tbl::DataBoolean: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case tbl::DataDouble: case tbl::DataFloat: return QString::number(v.toDouble(), 'g', 15);
    case tbl::DataDateTime: return daysToString(v.toDouble());
    case tbl::DataBytes: return QString::fromUtf8(v.toByteArray().constData());
    case tbl::DataVariant: return v.toString();
    case tbl::DataInt64: return QString::number(v.toLongLong());
    case tbl::DataUInt64: return QString::number(v.toULongLong());
    case tbl::DataGUID: return v.toUuid().toString();
    default: return QString::number(v.toInt());
    }
}

// Null and values with no numeric reading give 0, so the result alone does not tell them from a
// real zero.
qint64 storedToInt64(int dataType, const QVariant& v)
{
    if (!v.isValid())
        return 0;
    switch (dataType) {
    case tbl::DataText: case tbl::DataMemo: case tbl::DataVariant: {
        bool ok = false;
        const QString t = v.toString().trimmed();
        // Whole numbers are read directly, because a double would lose digits: 9007199254740993
        // stays exact. Other numbers are rounded and held to the range, so "2.5" gives 3 and
        // "1e30" the largest qint64.
        qint64 n = t.toLongLong(&ok);
        if (!ok) {
            const double d = t.toDouble(&ok);
            n = ok ? saturated(std::round(d)) : 0;
        }
        return n;
    }
    case tbl::DataDouble: case tbl::DataFloat: case tbl::DataDateTime: {
        const double d = std::round(v.toDouble());
        return std::isfinite(d) ? saturated(d) : 0;
    }
    case tbl::DataBoolean: return v.toBool() ? 1 : 0;
    // Keeps the bits, so a value above the signed maximum comes out negative; storedToUInt64 reads
    // the field without this.
    case tbl::DataUInt64: return qint64(v.toULongLong());
    case tbl::DataGUID: case tbl::DataBytes: return 0;
    default: return v.toLongLong();
    }
}

// Text is tried as unsigned first, so numbers above the signed maximum survive. The rest goes
// through the signed conversion, where a negative number wraps: "-1" gives the largest quint64.
quint64 storedToUInt64(int dataType, const QVariant& v)
{
    if (dataType == tbl::DataUInt64)
        return v.toULongLong();
    if (isTextType(dataType)) {
        bool ok = false;
        const quint64 n = v.toString().trimmed().toULongLong(&ok);
        if (ok)
            return n;
    }
    return quint64(storedToInt64(dataType, v));
}

// A date gives its day count. Text is read with a point as the decimal sign whatever the system's
// locale; unreadable text gives 0.
double storedToDouble(int dataType, const QVariant& v)
{
    if (!v.isValid())
        return 0;
    switch (dataType) {
    case tbl::DataText: case tbl::DataMemo: case tbl::DataVariant: {
        bool ok = false;
        const double d = v.toString().trimmed().toDouble(&ok);
        return ok ? d : 0;
    }
    case tbl::DataBoolean: return v.toBool() ? 1 : 0;
    case tbl::DataGUID: case tbl::DataBytes: return 0;
    case tbl::DataUInt64: return double(v.toULongLong());
    default: return v.toDouble();
    }
}

// Text is true only as "True" in any case or as "1", so the text "2" is false while the number 2
// is true.
bool storedToBool(int dataType, const QVariant& v)
{
    if (!v.isValid())
        return false;
    if (isTextType(dataType) || dataType == tbl::DataVariant) {
        const QString t = v.toString().trimmed();
        if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || t == QLatin1String("1"))
            return true;
        return false;
    }
    if (dataType == tbl::DataGUID || dataType == tbl::DataBytes)
        return false;
    // Tested as a double, because storedToInt64 would round 0.3 to 0 and make it false.
    if (dataType == tbl::DataDouble || dataType == tbl::DataFloat || dataType == tbl::DataDateTime)
        return v.toDouble() != 0;
    return storedToInt64(dataType, v) != 0;
}

GUID uuidToGUID(const QUuid& u)
{
    GUID g;
    g.Data1 = u.data1;
    g.Data2 = u.data2;
    g.Data3 = u.data3;
    for (int i = 0; i < 8; ++i)
        g.Data4[i] = u.data4[i];
    return g;
}

QUuid guidToUuid(const GUID& g)
{
    return QUuid(g.Data1, g.Data2, g.Data3, g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4],
                 g.Data4[5], g.Data4[6], g.Data4[7]);
}

// Null and text that is no GUID both give the all-zero GUID. Types other than GUID are read
// through their text.
GUID storedToGUID(int dataType, const QVariant& v)
{
    if (!v.isValid())
        return uuidToGUID(QUuid());
    if (dataType == tbl::DataGUID)
        return uuidToGUID(v.toUuid());
    return uuidToGUID(QUuid(v.toString().trimmed()));
}

// Only a date changes its shape, from day count to QDateTime, and fails when out of range; the
// rest is handed over as stored.
QVariant storedToVariant(int dataType, const QVariant& v)
{
    if (!v.isValid())
        return QVariant();
    if (dataType == tbl::DataDateTime)
        return QVariant(daysToDateTime(v.toDouble()));
    return v;
}

QVariant storedFromString(int dataType, const QString& text, const QString& field)
{
    // Text is kept with its spaces. A null string becomes an empty one, as a QVariant around a
    // null string reports itself null and storedFromVariant would then drop it.
    if (isTextType(dataType))
        return QVariant(text.isNull() ? QString(QLatin1String("")) : text);
    if (dataType == tbl::DataVariant)
        return QVariant(text);
    const QString t = text.trimmed();
    // For the remaining types blank text means null, not an error; that includes bytes, which
    // otherwise keep the untrimmed text.
    if (t.isEmpty())
        return QVariant();
    bool ok = false;
    switch (dataType) {
    case tbl::DataBoolean:
        if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || t == QLatin1String("1"))
            return QVariant(true);
        if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0 || t == QLatin1String("0"))
            return QVariant(false);
        invalidValue(text, field);
    case tbl::DataDouble: case tbl::DataFloat: {
        const double d = t.toDouble(&ok);
        if (!ok)
            invalidValue(text, field);
        return QVariant(d);
    }
    case tbl::DataDateTime: {
        double days = 0;
        if (!parseDateTime(t, &days))
            invalidValue(text, field);
        return QVariant(days);
    }
    case tbl::DataBytes: return QVariant(text.toUtf8());
    case tbl::DataInt64: {
        const qlonglong n = t.toLongLong(&ok);
        if (!ok)
            invalidValue(text, field);
        return QVariant(n);
    }
    case tbl::DataUInt64: {
        const qulonglong n = t.toULongLong(&ok);
        if (!ok)
            invalidValue(text, field);
        return QVariant(n);
    }
    case tbl::DataGUID: {
        const QUuid u(t);
        // QUuid gives the null id both for unreadable text and for a written all-zero id, so only
        // the two spellings of the latter are let through.
        if (u.isNull() && t != QUuid().toString() && t != QUuid().toString(QUuid::WithoutBraces))
            invalidValue(text, field);
        return QVariant(u);
    }
    default: {
        // Text has to be a whole number: "2.5" fails here, though the double 2.5 is rounded to 3
        // by storedFromVariant.
        const qlonglong n = t.toLongLong(&ok);
        if (!ok)
            invalidValue(text, field);
        return integerFrom(dataType, QVariant(n), field);
    }
    }
}

// Null is settled first and strings second, so the cases below see neither. Each case either
// returns the stored form of dataType or fails with the field's name.
QVariant storedFromVariant(int dataType, const QVariant& v, const QString& field)
{
    if (!v.isValid() || v.isNull())
        return QVariant();
    if (v.userType() == QMetaType::QString)
        return storedFromString(dataType, v.toString(), field);
    switch (dataType) {
    case tbl::DataText: case tbl::DataMemo: return QVariant(variantText(v));
    case tbl::DataVariant: return v;
    case tbl::DataBoolean:
        if (!isNumericVariant(v))
            invalidValue(variantText(v), field);
        // A fraction is tested as a double, since converting 0.4 to an integer first would make it
        // false.
        return QVariant(isFloatVariant(v) ? v.toDouble() != 0 : v.toLongLong() != 0);
    case tbl::DataDouble: case tbl::DataFloat:
        if (!isNumericVariant(v))
            invalidValue(variantText(v), field);
        return QVariant(v.userType() == QMetaType::ULongLong ? double(v.toULongLong()) : v.toDouble());
    // A QDateTime or QDate becomes a day count, the latter a whole one; a plain number is taken as
    // a day count already.
    case tbl::DataDateTime:
        if (v.userType() == QMetaType::QDateTime)
            return QVariant(dateTimeToDays(v.toDateTime()));
        if (v.userType() == QMetaType::QDate)
            return QVariant(double(dayZero().daysTo(v.toDate())));
        if (!isNumericVariant(v))
            invalidValue(variantText(v), field);
        return QVariant(v.toDouble());
    case tbl::DataBytes:
        if (v.userType() != QMetaType::QByteArray)
            invalidValue(variantText(v), field);
        return v;
    case tbl::DataInt64:
        if (!isNumericVariant(v))
            invalidValue(variantText(v), field);
        if (isFloatVariant(v)) {
            const double d = std::round(v.toDouble());
            // Both limits are 2 to the 63rd: the lower is itself a valid qint64, the upper is one
            // too many, so it is excluded.
            if (!std::isfinite(d) || d < -9.2233720368547758e18 || d >= 9.2233720368547758e18)
                outOfRange(field);
            return QVariant(qlonglong(d));
        }
        // Without this test a large unsigned value would wrap to a negative one.
        if (v.userType() == QMetaType::ULongLong && v.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
            outOfRange(field);
        return QVariant(v.toLongLong());
    case tbl::DataUInt64:
        if (!isNumericVariant(v))
            invalidValue(variantText(v), field);
        if (isFloatVariant(v)) {
            const double d = std::round(v.toDouble());
            // Tested after rounding: -0.4 becomes -0.0, which is not below 0 and is stored as 0,
            // while -0.5 becomes -1 and fails.
            if (!std::isfinite(d) || d < 0 || d >= 1.8446744073709552e19)
                outOfRange(field);
            return QVariant(qulonglong(d));
        }
        if (v.userType() != QMetaType::ULongLong && v.toLongLong() < 0)
            outOfRange(field);
        return QVariant(v.toULongLong());
    case tbl::DataGUID:
        if (v.userType() != QMetaType::QUuid)
            invalidValue(variantText(v), field);
        return v;
    default:
        if (!isNumericVariant(v))
            invalidValue(variantText(v), field);
        return integerFrom(dataType, v, field);
    }
}

QVariant storedFromDouble(int dataType, double v, const QString& field)
{
    return storedFromVariant(dataType, QVariant(v), field);
}

// Text, GUID and variant fields can take a GUID; for the other types the conversion fails.
QVariant storedFromGUID(int dataType, const GUID& g, const QString& field)
{
    return storedFromVariant(dataType, QVariant(guidToUuid(g)), field);
}

// Null converts to null and counts as success. When the value does not fit the new type, the
// failure is caught here: *out becomes null and the result is false.
bool convertStored(int fromType, const QVariant& v, int toType, QVariant* out)
{
    if (!v.isValid()) {
        *out = QVariant();
        return true;
    }
    try {
        // Towards a type that is neither text nor date, the day count goes over as a number: 2.5
        // stays 2.5 for a double. As a QDateTime it would be refused by the numeric types. Text
        // takes the other branch and gets the formatted date.
        if (fromType == tbl::DataDateTime && !isTextType(toType) && toType != tbl::DataDateTime)
            *out = storedFromVariant(toType, v, QString());
        else
            *out = storedFromVariant(toType, storedToVariant(fromType, v), QString());
        return true;
    } catch (const TBXException&) {
        *out = QVariant();
        return false;
    }
}

// Gives -1, 0 or 1, with nulls before all values and equal to each other. Both values must be in
// the stored form of dataType. Numbers are compared rather than subtracted, as a difference could
// overflow.
int compareStored(int dataType, const QVariant& a, const QVariant& b)
{
    const bool an = !a.isValid(), bn = !b.isValid();
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1);
    switch (dataType) {
    case tbl::DataText: case tbl::DataMemo: case tbl::DataVariant:
        // Follows the collation of the system's locale, so the order of texts can differ between
        // machines.
        return QString::localeAwareCompare(a.toString(), b.toString());
    case tbl::DataBoolean: return int(a.toBool()) - int(b.toBool());
    case tbl::DataDouble: case tbl::DataFloat: case tbl::DataDateTime: {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    case tbl::DataInt64: {
        const qint64 x = a.toLongLong(), y = b.toLongLong();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    case tbl::DataUInt64: {
        const quint64 x = a.toULongLong(), y = b.toULongLong();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    case tbl::DataGUID: {
        const QUuid x = a.toUuid(), y = b.toUuid();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    case tbl::DataBytes: {
        const QByteArray x = a.toByteArray(), y = b.toByteArray();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    default: {
        const int x = a.toInt(), y = b.toInt();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    }
}

// Stricter than compareStored: the variants must hold the same type, so an int 1 and a 64-bit 1
// differ, and 0.0 differs from -0.0 although compareStored gives 0 for them. Two nulls are equal.
bool equalStored(const QVariant& a, const QVariant& b)
{
    if (!a.isValid() || !b.isValid())
        return a.isValid() == b.isValid();
    if (a.userType() != b.userType())
        return false;
    if (a.userType() == QMetaType::Double) {
        // Bit-exact so -0.0 and NaN survive comparisons after a round trip.
        const double x = a.toDouble(), y = b.toDouble();
        return std::memcmp(&x, &y, sizeof x) == 0;
    }
    return a == b;
}

} // namespace tblengine
