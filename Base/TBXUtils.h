#ifndef BASE_TBXUTILS_H
#define BASE_TBXUTILS_H

#include <QByteArray>
#include <QChar>
#include <QDateTime>
#include <QString>
#include <QUuid>
#include <QVariant>

#include "TBXFileUtils.h"
#include "TBXStrUtils.h"
#include "com/ComBase.h"

// GBK is the system's 8-bit code page, named explicitly, never the locale's.
QString gbkToUnicode(const char* data, int len = -1);
QByteArray unicodeToGbk(const QChar* data, int len = -1);

// Tests on QVariant type ids.
bool isCharType(int type);
bool isShortType(int type);
bool isIntType(int type);
bool isOrdinalType(int type);
bool isFloatType(int type);
bool isNumericType(int type);
bool isDateTimeType(int type);

QString intToStr(int n);
int strToIntDef(const QString& s, int def);
QString floatToStr(double x);
int compareValue(double a, double b, double epsilon);
quint32 swapRedBlue(quint32 c);

// In a namespace of their own: the C library already owns ::trunc and ::round.
namespace tbx {
// Both saturate at the ends of the 64-bit range; not-a-number gives 0.
qint64 trunc(double x);
qint64 round(double x);
double frac(double x);
}

// Date-time doubles count days since 1899-12-30 00:00 local time.
QDateTime floatToDateTime(double x);
QTime floatToTime(double x);
QString formatDateTime(const QDateTime& dt, const QString& fmt);
QDateTime strToQDateTime(const QString& text, const QString& fmt);

GUID stringToGUID(const QString& s);
QUuid guidToUuid(const GUID& g);
int compareGUID(const GUID& a, const GUID& b);
GUID variantToGUID(const QVariant& v);

// The value of the variable, or its own name when it is unset or empty.
QString getEnvironmentVariable(const QString& name);

#endif
