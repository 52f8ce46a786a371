#ifndef BASE_TBXCONVERT_H
#define BASE_TBXCONVERT_H

// Conversions of the report engine: 64-bit integers, strict number parsing,
// boolean texts, quoting, Base64, day-count dates and MS-DOS date-times.
// The strict parsers throw TBXException ("Invalid integer [%s]",
// "Illegal floating number [%s]", code -1); nothing else here throws.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>

#include "com/ComBase.h"

QString upperCase(const QString& s);
QString rightStr(const QString& s, int n);
bool isIntStr(const QString& s);
// "True"/"False" with useBoolStrs, else "1"/"0".
QString boolToStr(bool value, bool useBoolStrs);
// True exactly when the first character, upper-cased, is 'T'.
bool strToBool(const QString& s);
QString int64ToStr(qint64 n);
QString uint64ToStr(quint64 n);
int strToInt(const QString& s);
qint64 strToInt64(const QString& s);
quint64 strToUInt64(const QString& s);
double strToFloat(const QString& s);
double strToFloatDef(const QString& s, double def);
bool sameValue(double a, double b, double epsilon);

// Character arguments are 8-bit values widened with their sign.
int countChar(char c, const QString& s);
QString quotedStr(const QString& s, QChar quote);
QString dequotedStr(const QString& s, QChar quote);

QByteArray encodeBase64(const QByteArray& bytes);
// Characters outside the alphabet are skipped.
QByteArray decodeBase64(const QByteArray& text);

// Non-overlapping occurrences, 0-based; -1 when absent or n < 1.
int posNthStr(const QString& sub, const QString& s, int n);
// The n-th field (from 1), trimmed; empty when there is none.
QString extractDelimitedStr(const QString& s, const QString& delim, int n);
QString includeTrailingPathDelimiter(const QString& path);

// Day counts since 1899-12-30; before it the fraction still counts forward
// within its day, the way floatToDateTime reads it back.
double timeToFloat(const QTime& t);
double dateTimeToFloat(const QDateTime& dt);
int yearOf(double days);
// "yyyy-M-d hh:mm:ss", a date alone or ISO text; 0.0 for a text that is no date.
double strToDateTime(const QString& s);
// "yyyy-MM-dd hh:mm:ss", the date alone at midnight.
QString dateTimeToStr(double days);
bool sameDateTime(double a, double b);
double dosDateTimeToFloat(quint32 dos);
// 0 outside the years 1980..2107.
quint32 floatToDosDateTime(double days);

QString guidToString(const GUID& g);
QVariant guidToVariant(const GUID& g);

#endif
