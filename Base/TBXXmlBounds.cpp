#include "TBXXmlBounds.h"

#include <algorithm>
#include <cstring>

namespace tbx {

namespace {

bool startsAt(const char* text, qint64 size, qint64 at, const char* prefix)
{
    const qint64 n = qint64(std::strlen(prefix));
    return at + n <= size && std::memcmp(text + at, prefix, size_t(n)) == 0;
}

qint64 find(const char* text, qint64 size, qint64 from, const char* what)
{
    const char* end = text + size;
    const char* hit = std::search(text + std::min(from, size), end, what, what + std::strlen(what));
    return hit == end ? -1 : hit - text;
}

}

int xmlNestingDepth(const char* text, qint64 size, int limit)
{
    // Every tag ends at its first '>', quotes or not: that never hides a tag from the count.
    int level = 0, deepest = 0;
    qint64 at = 0;
    while ((at = find(text, size, at, "<")) >= 0) {
        qint64 end;
        if (startsAt(text, size, at, "<!--"))
            end = find(text, size, at + 4, "-->");
        else if (startsAt(text, size, at, "<![CDATA["))
            end = find(text, size, at + 9, "]]>");
        else
            end = find(text, size, at + 1, ">");
        if (end < 0)
            break;
        const char kind = at + 1 < size ? text[at + 1] : '\0';
        if (kind == '/') {
            --level;
        } else if (kind != '!' && kind != '?' && text[end - 1] != '/') {
            deepest = std::max(deepest, ++level);
            if (deepest > limit)
                break;
        }
        at = end + 1;
    }
    return deepest;
}

QString xmlBoundsViolation(const QByteArray& text)
{
    if (text.size() > maxXmlBytes)
        return QStringLiteral("the text has %1 bytes, more than %2").arg(text.size()).arg(maxXmlBytes);
    if (xmlNestingDepth(text.constData(), text.size(), maxXmlDepth) > maxXmlDepth)
        return QStringLiteral("elements nest deeper than %1 levels").arg(maxXmlDepth);
    return QString();
}

QString xmlBoundsViolation(const QString& text)
{
    return xmlBoundsViolation(text.toUtf8());
}

}
