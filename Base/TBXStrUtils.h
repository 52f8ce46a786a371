/*
 * Declares the text helpers shared by code that works with QString and BSTR. Since 0 is a valid
 * position, search results must be compared with -1, not tested as true or false.
 */
#ifndef BASE_TBXSTRUTILS_H
#define BASE_TBXSTRUTILS_H

#include <QChar>
#include <QString>
#include <QVariant>

#include "com/Bstr.h"

// Positions are 0-based; -1 means not found.
int strLength(const QString& s);
int posChar(QChar ch, const QString& s);
int posStr(const QString& sub, const QString& s, int from = 0);
// n counts matches from the end, 1 being the last; a value below 1 gives 0, where posNthChar gives
// -1.
int reversePos(const QString& sub, const QString& s, int n = 1);
int reversePosChar(QChar ch, const QString& s, int n = 1);
int posNthChar(const QString& s, QChar ch, int n);
QString copyStr(const QString& s, int start, int count = INT_MAX);

QString trim(const QString& s);
QString trimRight(const QString& s);
QString stringReplace(const QString& s, const QString& oldText, const QString& newText);
QString extractDelimited(const QString& s, QChar delim, int n);

int compareStr(const QString& a, const QString& b);
int compareText(const QString& a, const QString& b);
bool sameVariant(const QVariant& a, const QVariant& b);
bool isFloatStr(const QString& s);

QString bstrToString(BSTR b);
// The caller frees the result with SysFreeString.
BSTR stringToBstr(const QString& s);

inline const QString lineBreakLiteral = QStringLiteral("\r\n");

#endif
