#ifndef BASE_TBXUTILS_H
#define BASE_TBXUTILS_H

#include <QByteArray>
#include <QChar>
#include <QString>

// GBK is the system's 8-bit code page, named explicitly, never the locale's.
QString gbkToUnicode(const char* data, int len = -1);
QByteArray unicodeToGbk(const QChar* data, int len = -1);

#endif
