#ifndef TBL_TBLUTILS_H
#define TBL_TBLUTILS_H

#include <QByteArray>
#include <QChar>
#include <QString>

// Packs a.b.c into (a << 16) + (b << 8) + c; each part 0 to 255.
int parseVersion(const QString& text);
// Returns the trimmed part after the last '.', leaving the trimmed rest in text.
QString splitQualifiedName(QString& text);
// The text's length; a text longer than 255 characters is refused.
int checkStringLength(const QString& text);

// Engine field data type -> expression type -> grid value kind.
int tblFieldTypeToXPRType(int fieldType);
int xprTypeToGridType(int type);

QString concatChar(const QString& text, QChar c);
bool sameText(const QString& a, const QString& b);
QByteArray toGbk(const QString& text);

#endif
