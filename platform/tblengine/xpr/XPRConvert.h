#ifndef XPR_XPRCONVERT_H
#define XPR_XPRCONVERT_H

// Text, number, date and GUID conversions of the value layer. The strict parsers
// throw TBXException ("Invalid integer [%s]", "Illegal floating number [%s]").

#include <QDateTime>
#include <QString>
#include <QVariant>

#include "com/ComBase.h"

namespace xpr {

int32_t strToInt(const QString& s);
int64_t strToInt64(const QString& s);
uint64_t strToUInt64(const QString& s);
double strToFloat(const QString& s);
QString floatToText(double x);

// True exactly when the first character, upper-cased, is 'T'.
bool strToBool(const QString& s);
QString boolToStr(bool value);

// Day counts: "yyyy-MM-dd hh:mm:ss", the date alone at midnight.
QString dateTimeToStr(double days);
// "yyyy-M-d hh:mm:ss", the date alone, or ISO text; raises
// "Invalid date/time constant[...]" for a text that is no date.
double strToDateTime(const QString& s);
double dateTimeToFloat(const QDateTime& dt);
bool sameValue(double a, double b, double epsilon);
bool sameDateTime(double a, double b);

QString guidToString(const GUID& g);
QVariant guidToVariant(const GUID& g);
bool sameGUID(const GUID& a, const GUID& b);

QString quotedStr(const QString& s, QChar quote);
QString dequotedStr(const QString& s, QChar quote);

// Interface pointers travel in a variant of their own type; any other variant
// is no interface.
QVariant interfaceToVariant(IUnknown* p);
bool variantToInterface(const QVariant& v, IUnknown** p);

} // namespace xpr

Q_DECLARE_METATYPE(IUnknown*)

#endif
