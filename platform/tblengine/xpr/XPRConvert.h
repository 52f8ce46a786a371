#ifndef XPR_XPRCONVERT_H
#define XPR_XPRCONVERT_H

// Text, number, date and GUID conversions of the value layer. The strict parsers
// throw TBXException ("Invalid integer [%s]", "Illegal floating number [%s]").

#include <QDateTime>
#include <QString>
#include <QVariant>

#include "TBXConvert.h"
#include "com/ComBase.h"

namespace xpr {

// The base library's conversions, shared with the report engine.
using ::dateTimeToFloat;
using ::dateTimeToStr;
using ::dequotedStr;
using ::guidToString;
using ::guidToVariant;
using ::int64ToStr;
using ::quotedStr;
using ::sameDateTime;
using ::sameValue;
using ::strToBool;
using ::strToFloat;
using ::strToInt;
using ::strToInt64;
using ::strToUInt64;
using ::uint64ToStr;

QString floatToText(double x);
// "True" or "False".
QString boolToStr(bool value);

// "yyyy-M-d hh:mm:ss", the date alone, or ISO text; raises
// "Invalid date/time constant[...]" for a text that is no date.
double strToDateTime(const QString& s);

bool sameGUID(const GUID& a, const GUID& b);

// Interface pointers travel in a variant of their own type; any other variant
// is no interface.
QVariant interfaceToVariant(IUnknown* p);
bool variantToInterface(const QVariant& v, IUnknown** p);

} // namespace xpr

Q_DECLARE_METATYPE(IUnknown*)

#endif
