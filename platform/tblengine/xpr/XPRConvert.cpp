#include "XPRConvert.h"

#include "TBXException.h"
#include "TBXUtils.h"
#include "XPRException.h"

#include <QUuid>
#include <cmath>

namespace {

constexpr double msPerDay = 86400000.0;

[[noreturn]] void invalidInteger(const QString& s)
{
    throw TBXException(format(tbxTr("Invalid integer [%s]"), s, QStringLiteral("%s")), -1);
}

} // namespace

int32_t xpr::strToInt(const QString& s)
{
    bool ok = false;
    const int n = s.toInt(&ok, 10);
    if (!ok)
        invalidInteger(s);
    return n;
}

int64_t xpr::strToInt64(const QString& s)
{
    bool ok = false;
    const qlonglong n = s.toLongLong(&ok, 10);
    if (!ok)
        invalidInteger(s);
    return n;
}

uint64_t xpr::strToUInt64(const QString& s)
{
    bool ok = false;
    // toULongLong takes a leading '-' and wraps; a negative text is no unsigned number.
    const qulonglong n = s.trimmed().startsWith(QLatin1Char('-')) ? 0 : s.toULongLong(&ok, 10);
    if (!ok)
        invalidInteger(s);
    return n;
}

double xpr::strToFloat(const QString& s)
{
    bool ok = false;
    const double x = s.toDouble(&ok);
    if (!ok)
        throw TBXException(format(tbxTr("Illegal floating number [%s]"), s, QStringLiteral("%s")), -1);
    return x;
}

QString xpr::floatToText(double x)
{
    return QString::number(x, 'g', 15);
}

bool xpr::strToBool(const QString& s)
{
    return !s.isEmpty() && s.at(0).toUpper() == QLatin1Char('T');
}

QString xpr::boolToStr(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

QString xpr::dateTimeToStr(double days)
{
    return formatDateTime(floatToDateTime(days), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

double xpr::strToDateTime(const QString& s)
{
    const QDateTime dt = strToQDateTime(s, QStringLiteral("yyyy-M-d hh:mm:ss"));
    if (!dt.isValid())
        throw XPRException(tblTr("Invalid date/time constant[%1]").arg(s), -1);
    return dateTimeToFloat(dt);
}

double xpr::dateTimeToFloat(const QDateTime& dt)
{
    const QTime t = dt.time();
    const double time = (t.hour() * 3600000.0 + t.minute() * 60000.0 + t.second() * 1000.0 + t.msec()) / msPerDay;
    const double days = double(QDate(1899, 12, 30).daysTo(dt.date()));
    // Before the epoch the fraction still counts forward within its day.
    if (days < 0 && time > 0)
        return days - time;
    return days + time;
}

bool xpr::sameValue(double a, double b, double epsilon)
{
    return std::fabs(a - b) < epsilon;
}

bool xpr::sameDateTime(double a, double b)
{
    return sameValue(a, b, 1.1574074074074074e-8);
}

QString xpr::guidToString(const GUID& g)
{
    return guidToUuid(g).toString();
}

QVariant xpr::guidToVariant(const GUID& g)
{
    return QVariant(guidToUuid(g));
}

bool xpr::sameGUID(const GUID& a, const GUID& b)
{
    return IsEqualGUID(a, b);
}

QString xpr::quotedStr(const QString& s, QChar quote)
{
    QString result = s;
    result.replace(quote, QString(2, quote));
    return quote + result + quote;
}

QString xpr::dequotedStr(const QString& s, QChar quote)
{
    QString result = s;
    if (result.startsWith(quote))
        result.remove(0, 1);
    if (!result.isEmpty() && result.endsWith(quote))
        result.chop(1);
    result.replace(QString(2, quote), QString(quote));
    return result;
}

QVariant xpr::interfaceToVariant(IUnknown* p)
{
    return QVariant::fromValue(p);
}

bool xpr::variantToInterface(const QVariant& v, IUnknown** p)
{
    if (v.userType() != qMetaTypeId<IUnknown*>())
        return false;
    *p = v.value<IUnknown*>();
    return true;
}
