/*
 * Converts values to and from text, dates, GUIDs and interface variants for the value layer,
 * adding to the base library's conversions.
 */
#include "XPRConvert.h"

#include "TBXException.h"
#include "TBXUtils.h"
#include "XPRException.h"

#include <QUuid>
#include <cmath>

QString xpr::floatToText(double x)
{
    // Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 prints as "0.3".
    return QString::number(x, 'g', 15);
}

QString xpr::boolToStr(bool value)
{
    return ::boolToStr(value, true);
}

double xpr::strToDateTime(const QString& s)
{
    const QDateTime dt = strToQDateTime(s, QStringLiteral("yyyy-M-d hh:mm:ss"));
    if (!dt.isValid())
        throw XPRException(tblTr("Invalid date/time constant[%1]").arg(s), -1);
    return dateTimeToFloat(dt);
}

bool xpr::sameGUID(const GUID& a, const GUID& b)
{
    return IsEqualGUID(a, b);
}

QVariant xpr::interfaceToVariant(IUnknown* p)
{
    return QVariant::fromValue(p);
}

bool xpr::variantToInterface(const QVariant& v, IUnknown** p)
{
    // Requires the exact type; on a mismatch *p stays untouched.
    if (v.userType() != qMetaTypeId<IUnknown*>())
        return false;
    *p = v.value<IUnknown*>();
    return true;
}
