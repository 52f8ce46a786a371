/*
 * Converts between text, numbers, Base64, quoted and delimited strings, and dates held as a count
 * of days. The strict parsers throw TBXException on text they cannot read, whereas strToFloatDef
 * and strToDateTime fall back to a value. Dates meet in one form, a double whose whole part is the
 * day and whose fraction is the time; the DOS and text conversions go through QDateTime to reach
 * it. String positions count from 0, but the n of the search and extract functions counts from 1.
 */
#include "TBXConvert.h"

#include "TBXException.h"
#include "TBXUtils.h"

#include <QUuid>
#include <cmath>

namespace {

constexpr double msPerDay = 86400000.0;

[[noreturn]] void invalidInteger(const QString& s)
{
    throw TBXException(format(tbxTr("Invalid integer [%s]"), s, QStringLiteral("%s")), -1);
}

QChar widened(char c)
{
    // The byte is sign-extended: 0x41 stays 'A', while 0xE9 becomes U+FFE9 rather than U+00E9.
    return QChar(ushort(short(static_cast<signed char>(c))));
}

// A single character taken as Latin-1; one above 255 becomes 0.
QChar latin1Char(QChar c)
{
    return QChar(uchar(c.toLatin1()));
}

const char base64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int base64Value(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

} // namespace

QString upperCase(const QString& s)
{
    return s.toUpper();
}

QString rightStr(const QString& s, int n)
{
    // A negative n returns the whole text, while 0 returns an empty one.
    if (n < 0 || n >= s.length())
        return s;
    return s.right(n);
}

bool isIntStr(const QString& s)
{
    bool ok = false;
    // The number must also fit an int: "2147483648" is refused.
    s.toInt(&ok, 10);
    return ok;
}

QString boolToStr(bool value, bool useBoolStrs)
{
    if (useBoolStrs)
        return value ? QStringLiteral("True") : QStringLiteral("False");
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

bool strToBool(const QString& s)
{
    // Looks at the first letter alone, in either case. The "True" form from boolToStr reads back
    // as true, but "1" gives false.
    return !s.isEmpty() && s.at(0).toUpper() == QLatin1Char('T');
}

QString int64ToStr(qint64 n)
{
    return QString::number(qlonglong(n));
}

QString uint64ToStr(quint64 n)
{
    return QString::number(qulonglong(n));
}

int strToInt(const QString& s)
{
    bool ok = false;
    const int n = s.toInt(&ok, 10);
    if (!ok)
        invalidInteger(s);
    return n;
}

qint64 strToInt64(const QString& s)
{
    bool ok = false;
    const qlonglong n = s.toLongLong(&ok, 10);
    if (!ok)
        invalidInteger(s);
    return n;
}

quint64 strToUInt64(const QString& s)
{
    bool ok = false;
    // toULongLong takes a leading '-' and wraps; a negative text is no unsigned number.
    const qulonglong n = s.trimmed().startsWith(QLatin1Char('-')) ? 0 : s.toULongLong(&ok, 10);
    // For a negative text the parse is skipped and ok is still false, so it ends in the exception,
    // not in 0.
    if (!ok)
        invalidInteger(s);
    return n;
}

double strToFloat(const QString& s)
{
    bool ok = false;
    const double x = s.toDouble(&ok);
    if (!ok)
        throw TBXException(format(tbxTr("Illegal floating number [%s]"), s, QStringLiteral("%s")), -1);
    return x;
}

double strToFloatDef(const QString& s, double def)
{
    bool ok = false;
    const double x = s.toDouble(&ok);
    return ok ? x : def;
}

bool sameValue(double a, double b, double epsilon)
{
    // The comparison is strict, so an epsilon of 0 makes even identical values differ; NaN equals
    // nothing.
    return std::fabs(a - b) < epsilon;
}

int countChar(char c, const QString& s)
{
    return s.count(widened(c));
}

QString quotedStr(const QString& s, QChar quote)
{
    QString result = s;
    // Inner quotes are doubled before the outer pair is added, so that the outer ones stay single:
    // a"b becomes "a""b".
    result.replace(quote, QString(2, quote));
    return quote + result + quote;
}

QString dequotedStr(const QString& s, QChar quote)
{
    QString result = s;
    if (result.startsWith(quote))
        result.remove(0, 1);
    // Each end is stripped on its own, so an unpaired quote goes too. The empty test covers a text
    // that was one quote. Four quotes lose the outer two, and the remaining pair becomes one.
    if (!result.isEmpty() && result.endsWith(quote))
        result.chop(1);
    result.replace(QString(2, quote), QString(quote));
    return result;
}

QByteArray encodeBase64(const QByteArray& bytes)
{
    QByteArray out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData());
    const int n = bytes.size();
    for (int i = 0; i < n; i += 3) {
        const int rest = n - i;
        // Three bytes form 24 bits, split into four groups of 6; absent bytes count as 0 and their
        // places become '='. The single byte 0x4D gives groups 19 and 16, hence "TQ==".
        const quint32 v = quint32(p[i]) << 16 | (rest > 1 ? quint32(p[i + 1]) << 8 : 0) | (rest > 2 ? p[i + 2] : 0);
        out.append(base64Alphabet[v >> 18 & 63]);
        out.append(base64Alphabet[v >> 12 & 63]);
        out.append(rest > 1 ? base64Alphabet[v >> 6 & 63] : '=');
        out.append(rest > 2 ? base64Alphabet[v & 63] : '=');
    }
    return out;
}

QByteArray decodeBase64(const QByteArray& text)
{
    QByteArray out;
    out.reserve(text.size() / 4 * 3 + 3);
    quint32 bits = 0;
    int count = 0;
    for (const char c : text) {
        const int v = base64Value(c);
        // Characters outside the alphabet, line breaks and '=' included, are skipped, so padding
        // is neither needed nor checked.
        if (v < 0)
            continue;
        bits = bits << 6 | quint32(v);
        count += 6;
        if (count >= 8) {
            count -= 8;
            // For "TQ==" the 12 bits 19 << 6 | 16 = 1232 shifted right by 4 give 0x4D. The 4 bits
            // left over are never output; older bits simply shift out of the top.
            out.append(char(bits >> count & 0xFF));
        }
    }
    return out;
}

int posNthStr(const QString& sub, const QString& s, int n)
{
    if (sub.length() == 1)
        return posNthChar(s, latin1Char(sub.at(0)), n);
    if (n < 1 || sub.isEmpty())
        return -1;
    int pos = s.indexOf(sub);
    // The search resumes after the whole match, so matches never overlap: in "aaaa" the second
    // "aa" is at 2, not 1.
    for (int i = 1; i < n && pos >= 0; ++i)
        pos = s.indexOf(sub, pos + sub.length());
    return pos;
}

QString extractDelimitedStr(const QString& s, const QString& delim, int n)
{
    if (n < 1 || s.isEmpty() || delim.isEmpty())
        return QString();
    if (delim.length() == 1)
        return extractDelimited(s, latin1Char(delim.at(0)), n).trimmed();
    // Part n starts after delimiter n - 1. In "a::b::c" with n = 2 that delimiter is at 1, so the
    // part runs from 3 up to 4 and is "b". The last part runs to the end; too large an n gives an
    // empty text.
    int start = 0;
    if (n > 1) {
        const int f = posNthStr(delim, s, n - 1);
        if (f < 0)
            return QString();
        start = f + delim.length();
    }
    const int end = s.indexOf(delim, start);
    return s.mid(start, end < 0 ? -1 : end - start).trimmed();
}

QString includeTrailingPathDelimiter(const QString& path)
{
    if (path.length() > 1 && (path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\'))))
        return path;
    return path + QLatin1Char('/');
}

double timeToFloat(const QTime& t)
{
    return (t.hour() * 3600000.0 + t.minute() * 60000.0 + t.second() * 1000.0 + t.msec()) / msPerDay;
}

double dateTimeToFloat(const QDateTime& dt)
{
    const double time = timeToFloat(dt.time());
    const double days = double(QDate(1899, 12, 30).daysTo(dt.date()));
    // Before day 0 (30 December 1899) the fraction still measures time forward from midnight, so
    // it is subtracted: 06:00 on the day before is -1 - 0.25 = -1.25, not -0.75.
    if (days < 0 && time > 0)
        return days - time;
    return days + time;
}

int yearOf(double days)
{
    return floatToDateTime(days).date().year();
}

double strToDateTime(const QString& s)
{
    // Text that does not parse yields 0, which is also the value of midnight on day 0, so callers
    // cannot tell the two apart.
    const QDateTime dt = strToQDateTime(s, QStringLiteral("yyyy-M-d hh:mm:ss"));
    // An invalid time would otherwise add a negative fraction to day 0.
    return dt.isValid() ? dateTimeToFloat(dt) : 0.0;
}

QString dateTimeToStr(double days)
{
    return formatDateTime(floatToDateTime(days), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

bool sameDateTime(double a, double b)
{
    // The tolerance is one millisecond as a fraction of a day, 1 / 86400000.
    return sameValue(a, b, 1.1574074074074074e-8);
}

double dosDateTimeToFloat(quint32 dos)
{
    // From the top the bits hold 7 for years since 1980, 4 for the month, 5 for the day, 5 for the
    // hour, 6 for minutes and 5 for half the seconds. 0x00216000 is noon on the first day of 1980.
    const QDate date(int(dos >> 25) + 1980, int(dos >> 21 & 15), int(dos >> 16 & 31));
    const QTime time(int(dos >> 11 & 31), int(dos >> 5 & 63), int(dos & 31) * 2);
    return dateTimeToFloat(QDateTime(date, time));
}

quint32 floatToDosDateTime(double days)
{
    const QDateTime dt = floatToDateTime(days);
    const int year = dt.date().year();
    // Seven bits reach from 1980 to 1980 + 127 = 2107; years outside give 0. Odd seconds are
    // rounded down, so 59 is stored as 29 and reads back as 58.
    if (year < 1980 || year > 2107)
        return 0;
    const QDate d = dt.date();
    const QTime t = dt.time();
    return quint32(year - 1980) << 25 | quint32(d.month()) << 21 | quint32(d.day()) << 16
        | quint32(t.hour()) << 11 | quint32(t.minute()) << 5 | quint32(t.second() / 2);
}

QString guidToString(const GUID& g)
{
    return guidToUuid(g).toString();
}

QVariant guidToVariant(const GUID& g)
{
    return QVariant(guidToUuid(g));
}
