/*
 * Converts between GBK bytes and Qt strings, day-count doubles and Qt dates, GUID structs and
 * QUuid, and classifies QVariant type ids. The date functions split a double with tbx::trunc and
 * tbx::frac, and scale the fraction to milliseconds with tbx::round. GUID comparison goes through
 * QUuid, while parsing and variant conversion end in uuidToGuid. The one thing kept between calls
 * is the codec pointer that both GBK functions use.
 */
#include "TBXUtils.h"

#include <QTextCodec>

#include <cmath>
#include <limits>

namespace {

QTextCodec* gbkCodec()
{
    static QTextCodec* codec = QTextCodec::codecForName("GBK");
    return codec;
}

constexpr qint64 msPerDay = 86400000;

// 2^63 is exactly representable; every double below it converts without overflow.
constexpr double int64Limit = 9223372036854775808.0;

// Expects a value already made whole by the caller. The bounds differ because -2^63 fits a qint64
// and 2^63 does not, hence >= above and < below; casting a double outside the range would be
// undefined behaviour.
qint64 saturate(double whole)
{
    if (std::isnan(whole))
        return 0;
    if (whole >= int64Limit)
        return std::numeric_limits<qint64>::max();
    if (whole < -int64Limit)
        return std::numeric_limits<qint64>::min();
    return qint64(whole);
}

GUID uuidToGuid(const QUuid& u)
{
    GUID g;
    g.Data1 = u.data1;
    g.Data2 = u.data2;
    g.Data3 = u.data3;
    for (int i = 0; i < 8; ++i)
        g.Data4[i] = u.data4[i];
    return g;
}

}

QString gbkToUnicode(const char* data, int len)
{
    if (!data)
        return QString();
    // A negative length means the text ends at its first zero byte; an explicit length may span
    // zero bytes.
    if (len < 0)
        len = int(qstrlen(data));
    return gbkCodec()->toUnicode(data, len);
}

QByteArray unicodeToGbk(const QChar* data, int len)
{
    if (!data)
        return QByteArray();
    if (len < 0) {
        len = 0;
        while (data[len] != QChar(0))
            ++len;
    }
    return gbkCodec()->fromUnicode(data, len);
}

bool isCharType(int type)
{
    return type == QMetaType::QChar || type == QMetaType::UChar || type == QMetaType::SChar;
}

bool isShortType(int type)
{
    return type == QMetaType::Short || type == QMetaType::UShort;
}

bool isIntType(int type)
{
    return type == QMetaType::Int || type == QMetaType::UInt || type == QMetaType::Long
        || type == QMetaType::ULong;
}

bool isOrdinalType(int type)
{
    // Relies on the order of Qt 5's type ids: Int to ULongLong are consecutive, and Long to UChar
    // also takes in Short, Char, ULong and UShort. SChar lies outside both runs, so it is tested
    // alone. Bool and QChar are not ordinal here, although isCharType accepts QChar.
    return (type >= QMetaType::Int && type <= QMetaType::ULongLong)
        || (type >= QMetaType::Long && type <= QMetaType::UChar) || type == QMetaType::SChar;
}

bool isFloatType(int type)
{
    return type == QMetaType::Double || type == QMetaType::Float;
}

bool isNumericType(int type)
{
    return isOrdinalType(type) || isFloatType(type);
}

bool isDateTimeType(int type)
{
    return type == QMetaType::QDate || type == QMetaType::QTime || type == QMetaType::QDateTime;
}

QString intToStr(int n)
{
    return QString::number(n);
}

int strToIntDef(const QString& s, int def)
{
    bool ok = false;
    const int n = s.toInt(&ok, 10);
    // Text such as "12a", an empty string or a number outside int's range gives def.
    return ok ? n : def;
}

QString floatToStr(double x)
{
    // Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 prints as 0.3.
    return QString::number(x, 'g', 15);
}

int compareValue(double a, double b, double epsilon)
{
    // The test is strict, so values exactly epsilon apart count as different, and epsilon must be
    // positive for equal values to give 0.
    if (std::fabs(a - b) < epsilon)
        return 0;
    return a < b ? -1 : 1;
}

quint32 swapRedBlue(quint32 c)
{
    // Swaps bytes 0 and 2, keeps byte 1 and clears the top byte: 0xFF112233 becomes 0x00332211.
    return ((c >> 16) & 0xFF) | ((c & 0xFF) << 16) | (c & 0xFF00);
}

qint64 tbx::trunc(double x)
{
    return saturate(std::trunc(x));
}

qint64 tbx::round(double x)
{
    // nearbyint rounds halves to even under the default rounding mode.
    return saturate(std::nearbyint(x));
}

double tbx::frac(double x)
{
    // Infinity minus infinity would be not-a-number, so infinities are answered first.
    if (std::isinf(x))
        return 0.0;
    return x - std::trunc(x);
}

QTime floatToTime(double x)
{
    // A negative day count keeps its time of day in the fraction's magnitude.
    const qint64 ms = tbx::round(std::fabs(tbx::frac(x)) * msPerDay) % msPerDay;
    // For 0.75, ms is 64800000, which gives 18:00. The remainder above turns a fraction that
    // rounds to 86400000 into 00:00, because hour 24 would make an invalid QTime.
    return QTime(int(ms / 3600000), int(ms / 60000 % 60), int(ms / 1000 % 60), int(ms % 1000));
}

QDateTime floatToDateTime(double x)
{
    // Truncation goes toward zero, so -1.25 is day -1 at 06:00, that is 1899-12-29 06:00.
    qint64 days = tbx::trunc(x);
    // A fraction that rounds up to a whole day belongs to the next day.
    if (tbx::round(std::fabs(tbx::frac(x)) * msPerDay) >= msPerDay)
        days += x < 0 ? -1 : 1;
    const QDate date = QDate(1899, 12, 30).addDays(days);
    return QDateTime(date, floatToTime(x), Qt::LocalTime);
}

QString formatDateTime(const QDateTime& dt, const QString& fmt)
{
    QString f = fmt;
    // At midnight the format is cut at its first blank, so "yyyy-MM-dd hh:mm" prints the date
    // alone. A format without a blank is used whole.
    if (dt.time() == QTime(0, 0)) {
        const int blank = f.indexOf(QLatin1Char(' '));
        if (blank >= 0)
            f.truncate(blank);
    }
    return dt.toString(f);
}

QDateTime strToQDateTime(const QString& text, const QString& fmt)
{
    QString f = fmt;
    const QChar blank(QLatin1Char(' '));
    // Accepts what formatDateTime writes for midnight: text without a blank is matched against the
    // date part of the format only.
    if (!text.contains(blank) && f.contains(blank))
        f.truncate(f.indexOf(blank));
    QDateTime result = QDateTime::fromString(text, f);
    if (!result.isValid())
        result = QDateTime::fromString(text, Qt::ISODate);
    return result;
}

GUID stringToGUID(const QString& s)
{
    QUuid u(s);
    // A null QUuid means the text did not parse, so it is tried again trimmed and in braces. Text
    // that fails twice yields a GUID of zeros.
    if (u.isNull()) {
        const QString braced = QLatin1Char('{') + s.trimmed() + QLatin1Char('}');
        u = QUuid(braced);
    }
    return uuidToGuid(u);
}

QUuid guidToUuid(const GUID& g)
{
    return QUuid(g.Data1, g.Data2, g.Data3, g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3],
                 g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
}

int compareGUID(const GUID& a, const GUID& b)
{
    const QUuid ua = guidToUuid(a);
    const QUuid ub = guidToUuid(b);
    // The order is QUuid's own, which weighs the variant field first, so it is not a plain byte
    // comparison.
    if (ua > ub)
        return 1;
    if (ua < ub)
        return -1;
    return 0;
}

GUID variantToGUID(const QVariant& v)
{
    return uuidToGuid(v.toUuid());
}

QString getEnvironmentVariable(const QString& name)
{
    const QByteArray value = qgetenv(name.toUtf8().constData());
    if (value.isEmpty())
        return name;
    return QString::fromUtf8(value);
}
