/*
 * Searches, cuts, compares and converts QString texts, with guards for the arguments that Qt's own
 * functions treat specially. The searches for the n-th match repeat a single search from just
 * beyond the previous hit, and extractDelimited builds on posNthChar to find where a field starts.
 * The BSTR pair carries texts to and from COM, with a null BSTR standing for the empty string.
 */
#include "TBXStrUtils.h"

int strLength(const QString& s)
{
    return s.length();
}

int posChar(QChar ch, const QString& s)
{
    return s.indexOf(ch);
}

int posStr(const QString& sub, const QString& s, int from)
{
    if (sub.isEmpty() || s.isEmpty())
        return -1;
    return s.indexOf(sub, from);
}

int reversePos(const QString& sub, const QString& s, int n)
{
    if (n < 1)
        return 0;
    if (sub.isEmpty() || s.isEmpty())
        return -1;
    int pos = s.length();
    for (int i = 0; i < n; ++i) {
        // lastIndexOf treats -1 as "from the end", so stop before the front ourselves.
        if (pos <= 0)
            return -1;
        // Stepping back by one character lets matches overlap: "aa" in "aaa" is found at 1 for n =
        // 1 and at 0 for n = 2.
        pos = s.lastIndexOf(sub, pos - 1);
        if (pos < 0)
            return -1;
    }
    return pos;
}

int reversePosChar(QChar ch, const QString& s, int n)
{
    if (n < 1)
        return 0;
    int pos = s.length();
    for (int i = 0; i < n; ++i) {
        if (pos <= 0)
            return -1;
        pos = s.lastIndexOf(ch, pos - 1);
        if (pos < 0)
            return -1;
    }
    return pos;
}

int posNthChar(const QString& s, QChar ch, int n)
{
    if (n < 1)
        return -1;
    int pos = -1;
    for (int i = 0; i < n; ++i) {
        pos = s.indexOf(ch, pos + 1);
        if (pos < 0)
            return -1;
    }
    return pos;
}

QString copyStr(const QString& s, int start, int count)
{
    // Both a negative count and the default INT_MAX mean the rest of the string, which mid()
    // expects as -1.
    if (count < 0 || count == INT_MAX)
        count = -1;
    return s.mid(qMax(start, 0), count);
}

QString trim(const QString& s)
{
    return s.trimmed();
}

QString trimRight(const QString& s)
{
    int end = s.length();
    // Cuts spaces and control characters up to code 32; trim() follows Unicode and also removes a
    // no-break space.
    while (end > 0 && s.at(end - 1).unicode() <= 32)
        --end;
    return s.left(end);
}

QString stringReplace(const QString& s, const QString& oldText, const QString& newText)
{
    // QString::replace would insert the new text between every character.
    if (oldText.isEmpty())
        return s;
    return QString(s).replace(oldText, newText, Qt::CaseSensitive);
}

// For "a; b;c" and n = 2 the first delimiter is at 1, so the field runs from 2 up to 4 and trims
// to "b".
QString extractDelimited(const QString& s, QChar delim, int n)
{
    if (n < 1 || s.isEmpty())
        return QString();
    int start = 0;
    if (n > 1) {
        const int pos = posNthChar(s, delim, n - 1);
        if (pos < 0)
            return QString();
        start = pos + 1;
    }
    const int end = s.indexOf(delim, start);
    return s.mid(start, end < 0 ? -1 : end - start).trimmed();
}

int compareStr(const QString& a, const QString& b)
{
    return QString::localeAwareCompare(a, b);
}

int compareText(const QString& a, const QString& b)
{
    return QString::localeAwareCompare(a.toUpper(), b.toUpper());
}

bool sameVariant(const QVariant& a, const QVariant& b)
{
    return a == b;
}

bool isFloatStr(const QString& s)
{
    bool ok = false;
    s.toDouble(&ok);
    return ok;
}

QString bstrToString(BSTR b)
{
    if (!b)
        return QString();
    return QString::fromUtf16(b, int(SysStringLen(b)));
}

BSTR stringToBstr(const QString& s)
{
    if (s.isEmpty())
        return nullptr;
    return SysAllocString(reinterpret_cast<const OLECHAR*>(s.utf16()));
}
