/*
 * Holds small helpers for names, version numbers, type codes and text. Version parsing takes its
 * parts off the end with the same splitter that serves dotted names. The two type mappings form a
 * chain, the result of the first being the input of the second.
 */
#include "TBLUtils.h"

#include "TBXException.h"
#include "TBXUtils.h"

namespace {

const char* const invalidVersionText =
    "Invalid version number[%s]. Version number must range from 0 to 255, and shall not "
    "contain Build number";

// Callers carry on as if the value were valid, so this must not return. The message is translated
// at the time of the raise.
[[noreturn]] void raiseInvalidVersion(const QString& text)
{
    TBLException::raise(tblTr(invalidVersionText), text, -1);
}

}

QString splitQualifiedName(QString& text)
{
    const int pos = reversePos(QStringLiteral("."), text, 1);
    // Without a dot the whole text is the last part, returned untrimmed, and text becomes empty,
    // which lets a loop see the end.
    if (pos < 0) {
        QString result = text;
        text.clear();
        return result;
    }
    // Taken before text is overwritten, since pos counts in the old text: "a.b.c" returns "c" and
    // leaves "a.b".
    const QString result = trim(text.mid(pos + 1));
    text = trim(text.left(pos));
    return result;
}

int parseVersion(const QString& text)
{
    QString s = trim(text);
    if (s.isEmpty())
        return 0;
    int result = 0;
    // Parts come last first, so "1.2.3" adds 3, then 2 << 8, then 1 << 16, giving 66051. A shorter
    // "1.2" fills the low bytes and gives 258.
    for (int i = 0; i < 3; ++i) {
        const QString part = splitQualifiedName(s);
        if (part.isEmpty())
            break;
        bool ok = false;
        const int n = part.toInt(&ok, 10);
        if (!ok)
            raiseInvalidVersion(part);
        if (n < 0 || n > 255)
            raiseInvalidVersion(text);
        if (i == 2 && !s.isEmpty())
            raiseInvalidVersion(text);
        result += n << (8 * i);
    }
    return result;
}

int checkStringLength(const QString& text)
{
    const int n = strLength(text);
    // A length of 255 still passes; 256 raises.
    if (n > 255)
        raiseTBLError(tblTr("Length of character string must be less than or equal to 255"), 27);
    return n;
}

int tblFieldTypeToXPRType(int fieldType)
{
    // Only the low byte counts, so 266 is treated as 10 and gives 2.
    switch (fieldType & 0xFF) {
    case 10: case 20: case 30: case 40:
        return 2;
    case 11: case 21: case 31: case 41:
        return 7;
    case 12: case 22: case 32: case 42:
        return 10;
    case 13: case 23: case 33: case 43:
        return 1;
    case 14: case 24: case 34: case 44:
        return 9;
    case 17: case 27: case 35: case 45:
        return 13;
    case 18: case 28: case 36: case 46:
        return 11;
    case 19: case 29: case 37: case 47:
        return 14;
    case 38: case 48: case 70: case 71:
        return 15;
    default:
        return 0;
    }
}

int xprTypeToGridType(int type)
{
    switch (type) {
    case 2: case 3: case 4: case 5: case 6:
        return 1;
    case 7: case 8:
        return 2;
    // Type 0, which the field mapping gives for unlisted types, lands here as 3; the default is
    // for values outside 0 to 15.
    case 0: case 10:
        return 3;
    case 1:
        return 4;
    case 9:
        return 5;
    case 12:
        return 6;
    case 13: case 15:
        return 7;
    case 11:
        return 8;
    case 14:
        return 9;
    default:
        return 0;
    }
}

QString concatChar(const QString& text, QChar c)
{
    return text + c;
}

bool sameText(const QString& a, const QString& b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

QByteArray toGbk(const QString& text)
{
    return unicodeToGbk(text.constData(), text.length());
}
