#include "TBXXmlBounds.h"

#include <QHash>
#include <QTextCodec>

#include <algorithm>
#include <climits>
#include <cstring>

namespace tbx {

namespace {

// Where the two readers part: QDom (Qt's simple reader) reads attribute values in the
// XML declaration and in the document type, expands the entities declared there, and
// ends an instruction at "?>"; TinyXML ends every "<!" and "<?" other than its
// declaration at the first '>', and reads quotes only in attribute values.
enum class Reader { QtDom, TinyXml };

constexpr qint64 huge = qint64(1) << 40;

qint64 saturated(qint64 a, qint64 b) { return std::min(huge, a + b); }

template <class Char>
class Scanner
{
public:
    Scanner(const Char* text, qint64 size, Reader reader) : s(text), n(size), reader(reader) {}

    XmlShape run(int depthLimit);

private:
    struct Entity
    {
        qint64 from = 0, to = 0;  // the value, between its quotes
        bool external = false;
        int state = 0;            // 0 not yet weighed, 1 being weighed, 2 weighed
        qint64 opens = 0, length = 0;
    };

    uint at(qint64 i) const { return i < n ? uint(s[i]) : 0u; }
    bool startsWith(qint64 i, const char* literal, bool anyCase = false) const;
    qint64 after(qint64 from, const char* literal) const;
    qint64 afterQuoted(qint64 i) const;
    static bool blank(uint c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
    bool tinyBlank(qint64 i) const;
    qint64 skipTinyBlanks(qint64 i) const;
    static bool nameChar(uint c);

    qint64 endOfStartTag(qint64 i, XmlShape& shape);
    static bool tinyNameStart(uint c) { return c >= 127 || c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
    qint64 afterDocumentType(qint64 i);
    qint64 afterEntityDeclaration(qint64 i);
    qint64 afterTinyDeclaration(qint64 i) const;
    const Entity* referenced(qint64 i, qint64* end, int chain);
    void weigh(Entity& e, int chain);

    const Char* s;
    qint64 n;
    Reader reader;
    bool hasDocumentType = false;
    QHash<QString, Entity> entities;
};

template <class Char>
bool Scanner<Char>::startsWith(qint64 i, const char* literal, bool anyCase) const
{
    for (; *literal; ++literal, ++i) {
        uint c = at(i);
        if (anyCase && c >= 'A' && c <= 'Z')
            c += 'a' - 'A';
        if (c != uint(uchar(*literal)))
            return false;
    }
    return true;
}

template <class Char>
qint64 Scanner<Char>::after(qint64 from, const char* literal) const
{
    const uint first = uchar(*literal);
    for (qint64 i = from; i < n; ++i) {
        if (uint(s[i]) == first && startsWith(i, literal))
            return i + qint64(std::strlen(literal));
    }
    return -1;
}

template <class Char>
qint64 Scanner<Char>::afterQuoted(qint64 i) const
{
    const uint quote = at(i);
    for (++i; i < n; ++i) {
        if (uint(s[i]) == quote)
            return i + 1;
    }
    return -1;
}

template <class Char>
bool Scanner<Char>::tinyBlank(qint64 i) const
{
    const uint c = at(i);
    return blank(c) || c == '\v' || c == '\f';
}

// TinyXML steps over blanks and, in UTF-8, over the byte-order mark and two non-characters.
template <class Char>
qint64 Scanner<Char>::skipTinyBlanks(qint64 i) const
{
    for (;;) {
        if (startsWith(i, "\xEF\xBB\xBF") || startsWith(i, "\xEF\xBF\xBE") || startsWith(i, "\xEF\xBF\xBF"))
            i += 3;
        else if (tinyBlank(i))
            ++i;
        else
            return i;
    }
}

template <class Char>
bool Scanner<Char>::nameChar(uint c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
        c == '.' || c == ':' || c >= 0x80;
}

// The '>' that ends the start tag at i, past quoted attribute values; -1 when none does.
template <class Char>
qint64 Scanner<Char>::endOfStartTag(qint64 i, XmlShape& shape)
{
    while (i < n) {
        const uint c = uint(s[i]);
        if (c == '"' || c == '\'') {
            ++shape.attributes;
            const qint64 value = i + 1;
            i = afterQuoted(i);
            if (i < 0)
                return -1;
            // QDom expands the entities of a value too.
            for (qint64 k = value; reader == Reader::QtDom && k < i; ++k) {
                qint64 end = k + 1;
                const Entity* entity = at(k) == '&' ? referenced(k, &end, 0) : nullptr;
                if (entity) {
                    shape.length = saturated(shape.length, entity->length);
                    k = end - 1;
                }
            }
        } else if (c == '>') {
            return i;
        } else {
            ++i;
        }
    }
    return -1;
}

// After "<!" that is neither a comment nor CDATA: the document type with its internal
// subset, whose entity declarations are kept for the references in the content.
template <class Char>
qint64 Scanner<Char>::afterDocumentType(qint64 i)
{
    hasDocumentType = true;
    bool subset = false;
    while (i < n) {
        const uint c = uint(s[i]);
        if (c == '"' || c == '\'') {
            i = afterQuoted(i);
        } else if (subset && startsWith(i, "<!--")) {
            i = after(i + 4, "-->");
        } else if (subset && startsWith(i, "<?")) {
            i = after(i + 2, "?>");
        } else if (subset && startsWith(i, "<!ENTITY")) {
            i = afterEntityDeclaration(i + 8);
        } else {
            if (c == '[')
                subset = true;
            else if (c == ']')
                subset = false;
            else if (c == '>' && !subset)
                return i + 1;
            ++i;
        }
        if (i < 0)
            return -1;
    }
    return -1;
}

template <class Char>
qint64 Scanner<Char>::afterEntityDeclaration(qint64 i)
{
    while (blank(at(i)))
        ++i;
    if (at(i) == '%')   // a parameter entity: it never reaches the content
        return i + 1;
    const qint64 nameFrom = i;
    while (i < n && nameChar(uint(s[i])))
        ++i;
    QString name;
    for (qint64 k = nameFrom; k < i; ++k)
        name += QChar(ushort(s[k]));
    while (blank(at(i)))
        ++i;
    Entity e;
    // A value in quotes is the entity's text; SYSTEM or PUBLIC names one elsewhere.
    e.external = at(i) != '"' && at(i) != '\'';
    if (!e.external) {
        e.from = i + 1;
        i = afterQuoted(i);
        if (i < 0)
            return -1;
        e.to = i - 1;
    }
    while (i >= 0 && i < n && at(i) != '>')
        i = at(i) == '"' || at(i) == '\'' ? afterQuoted(i) : i + 1;
    if (i < 0 || i >= n)
        return -1;
    if (!entities.contains(name))   // the first declaration binds
        entities.insert(name, e);
    return i + 1;
}

// How many elements the entity may open and how long it is, expanded. One that refers
// to itself, to what is not read, or through a long chain counts as without bound.
template <class Char>
void Scanner<Char>::weigh(Entity& e, int chain)
{
    if (e.state == 2)
        return;
    if (e.state == 1 || e.external || chain > 64) {
        e.opens = e.length = huge;
        e.state = 2;
        return;
    }
    e.state = 1;
    qint64 opens = 0, length = 0;
    for (qint64 i = e.from; i < e.to;) {
        // A character reference in a value is replaced where it is declared: "&#60;" may
        // become markup too. A parameter entity is not followed.
        if (at(i) == '<' || (at(i) == '&' && at(i + 1) == '#'))
            opens = saturated(opens, 1);
        if (at(i) == '%')
            opens = length = huge;
        qint64 end = i + 1;
        const Entity* inner = at(i) == '&' ? referenced(i, &end, chain + 1) : nullptr;
        if (inner) {
            opens = saturated(opens, inner->opens);
            length = saturated(length, inner->length);
            i = end;
        } else {
            length = saturated(length, 1);
            ++i;
        }
    }
    e.opens = opens;
    e.length = length;
    e.state = 2;
}

// The declared entity that the reference at i names, weighed, with end past it; null
// for a character reference, a predefined entity, or no reference.
template <class Char>
const typename Scanner<Char>::Entity* Scanner<Char>::referenced(qint64 i, qint64* end, int chain)
{
    static const Entity unbounded = [] {
        Entity e;
        e.opens = e.length = huge;
        e.state = 2;
        return e;
    }();
    qint64 k = i + 1;
    QString name;
    for (; k < n && nameChar(uint(s[k])); ++k)
        name += QChar(ushort(s[k]));
    if (name.isEmpty() || at(k) != ';')
        return nullptr;
    *end = k + 1;
    static const char* const predefined[] = {"lt", "gt", "amp", "apos", "quot"};
    for (const char* p : predefined) {
        if (name == QLatin1String(p))
            return nullptr;
    }
    auto found = entities.find(name);
    if (found == entities.end())
        return hasDocumentType ? &unbounded : nullptr;   // declared where it is not read
    weigh(*found, chain);
    return &*found;
}

// TinyXML's declaration ends at its first '>' outside the quoted values of the names it
// knows, and its reading stops at any fault there.
template <class Char>
qint64 Scanner<Char>::afterTinyDeclaration(qint64 i) const
{
    i += 5;
    while (i < n) {
        if (at(i) == '>')
            return i + 1;
        i = skipTinyBlanks(i);
        if (startsWith(i, "version", true) || startsWith(i, "encoding", true) || startsWith(i, "standalone", true)) {
            while (i < n && (nameChar(uint(s[i])) || uint(s[i]) == 127))   // its names take any byte past 126
                ++i;
            i = skipTinyBlanks(i);
            if (at(i) != '=')
                return -1;
            i = skipTinyBlanks(i + 1);
            const uint c = at(i);
            if (c == '"' || c == '\'') {
                i = afterQuoted(i);
                if (i < 0)
                    return -1;
            } else {
                for (; i < n && !tinyBlank(i) && at(i) != '/' && at(i) != '>'; ++i) {
                    if (at(i) == '"' || at(i) == '\'')
                        return -1;
                }
            }
        } else {
            while (i < n && at(i) != '>' && !tinyBlank(i))
                ++i;
        }
    }
    return -1;
}

template <class Char>
XmlShape Scanner<Char>::run(int depthLimit)
{
    XmlShape shape;
    shape.length = n;
    int level = 0;
    bool text = false;
    qint64 i = 0;
    while (i < n && shape.depth <= depthLimit) {
        const uint c = uint(s[i]);
        qint64 end = i + 1;
        const Entity* entity = c == '&' && reader == Reader::QtDom ? referenced(i, &end, 0) : nullptr;
        if (entity) {
            // What it expands to may open elements that its text does not show.
            ++shape.otherNodes;
            shape.elements = saturated(shape.elements, entity->opens);
            shape.length = saturated(shape.length, entity->length);
            level = int(std::min<qint64>(level + entity->opens, INT_MAX / 2));
            shape.depth = std::max(shape.depth, level);
            i = end;
            continue;
        }
        if (c != '<') {
            text = text || !blank(c);
            ++i;
            continue;
        }
        if (text)
            ++shape.otherNodes;
        text = false;
        const uint kind = at(i + 1);
        bool opens = false;
        bool element = false;
        qint64 next;
        if (startsWith(i, "<!--")) {
            next = after(i + 4, "-->");
            ++shape.otherNodes;
        } else if (startsWith(i, "<![CDATA[")) {
            next = after(i + 9, "]]>");
            ++shape.otherNodes;
        } else if (kind == '/') {
            next = after(i + 2, ">");
            level = std::max(0, level - 1);
        } else if (reader == Reader::QtDom && kind == '?') {
            next = after(i + 2, "?>");
            ++shape.otherNodes;
        } else if (reader == Reader::QtDom && kind == '!') {
            next = afterDocumentType(i + 2);
        } else if (reader == Reader::TinyXml && startsWith(i, "<?xml", true)) {
            next = afterTinyDeclaration(i);
        } else if (reader == Reader::TinyXml && !tinyNameStart(kind)) {
            next = after(i + 1, ">");   // not an element to TinyXML: read to the first '>'
            ++shape.otherNodes;
        } else {
            // The element is made once its tag begins, even where the tag never ends.
            shape.depth = std::max(shape.depth, level + 1);
            const qint64 end = endOfStartTag(i + 1, shape);
            ++shape.elements;
            element = true;
            opens = end >= 0 && uint(s[end - 1]) != '/';
            next = end < 0 ? -1 : end + 1;
        }
        if (next < 0)
            break;   // the reader stops here too: nothing after it is read
        if (opens)
            shape.depth = std::max(shape.depth, ++level);
        else if (element)
            shape.depth = std::max(shape.depth, level + 1);   // an empty element is a level too
        i = next;
    }
    if (text)
        ++shape.otherNodes;
    return shape;
}

}

qint64 XmlShape::domBytes() const
{
    // Measured: an element takes 224 bytes, its attributes 640 bytes the first and 430
    // each further, a text, comment or instruction 224 bytes; the text is UTF-16.
    auto times = [](qint64 count, qint64 each) { return count >= huge / each ? huge : count * each; };
    return std::min(huge, times(elements, 224) + times(attributes, 640) + times(otherNodes, 224) + times(length, 2));
}

XmlShape measureXml(const char* utf8, qint64 size, int depthLimit)
{
    return Scanner<uchar>(reinterpret_cast<const uchar*>(utf8), size, Reader::TinyXml).run(depthLimit);
}

XmlShape measureXml(const QString& text, int depthLimit)
{
    return Scanner<ushort>(text.utf16(), text.size(), Reader::QtDom).run(depthLimit);
}

int xmlNestingDepth(const char* text, qint64 size, int limit)
{
    return measureXml(text, size, limit).depth;
}

QString xmlText(const QByteArray& bytes)
{
    const uchar* b = reinterpret_cast<const uchar*>(bytes.constData());
    const int size = bytes.size();
    int mib = 106;   // UTF-8
    auto starts = [&](std::initializer_list<uchar> head) {
        return size >= int(head.size()) && std::equal(head.begin(), head.end(), b);
    };
    if (starts({0x00, 0x00, 0xFE, 0xFF}) || starts({0xFF, 0xFE, 0x00, 0x00}))
        mib = 1017;   // UTF-32 by its mark
    else if (starts({0x3C, 0x00, 0x00, 0x00}))
        mib = 1019;   // UTF-32LE
    else if (starts({0x00, 0x00, 0x00, 0x3C}))
        mib = 1018;   // UTF-32BE
    else if (starts({0xFE, 0xFF}) || starts({0xFF, 0xFE}))
        mib = 1015;   // UTF-16 by its mark
    else if (starts({0x3C, 0x00}))
        mib = 1014;   // UTF-16LE
    else if (starts({0x00, 0x3C}))
        mib = 1013;   // UTF-16BE
    QTextCodec* codec = QTextCodec::codecForMib(mib);
    QString text = codec->toUnicode(bytes);
    // The declaration, read in the encoding found so far, may name another.
    if (text.startsWith(QLatin1String("<?xml"))) {
        const int end = text.indexOf(QLatin1String("?>"));
        const QString declaration = text.left(end < 0 ? 0 : end);
        const int at = declaration.indexOf(QLatin1String("encoding"));
        if (at >= 0) {
            int q = at + 8;
            while (q < declaration.size() && (declaration[q] == u' ' || declaration[q] == u'=' ||
                                              declaration[q] == u'\t' || declaration[q] == u'\r' ||
                                              declaration[q] == u'\n'))
                ++q;
            const QChar quote = q < declaration.size() ? declaration[q] : QChar();
            const int close = quote == u'"' || quote == u'\'' ? declaration.indexOf(quote, q + 1) : -1;
            QTextCodec* named =
                close < 0 ? nullptr : QTextCodec::codecForName(declaration.mid(q + 1, close - q - 1).toLatin1());
            if (named && named->mibEnum() != mib)
                text = named->toUnicode(bytes);
        }
    }
    if (text.startsWith(QChar(0xFEFF)))   // a mark QDom would take for text before the root
        text.remove(0, 1);
    return text;
}

QString xmlBoundsViolation(const QString& text)
{
    if (text.size() > maxXmlBytes)
        return QStringLiteral("the text has %1 characters, more than %2").arg(text.size()).arg(maxXmlBytes);
    const XmlShape shape = measureXml(text, maxXmlDepth);
    if (shape.depth > maxXmlDepth)
        return QStringLiteral("elements nest deeper than %1 levels").arg(maxXmlDepth);
    if (shape.domBytes() > maxXmlDomBytes)
        return QStringLiteral("its tree would take more than %1 MiB").arg(maxXmlDomBytes >> 20);
    return QString();
}

}
