#ifndef BASE_TBXXMLBOUNDS_H
#define BASE_TBXXMLBOUNDS_H

#include <QByteArray>
#include <QString>

// QDom's parser and the trees built from it recurse once per level and hold the whole
// document in memory: a text is measured before it is handed to them.
namespace tbx {

// Far larger than any template, result-page or grid-setting file the programs write.
constexpr qint64 maxXmlBytes = qint64(64) << 20;
// What QDom's tree of a text may take; the shipped templates take about 1 MB.
constexpr qint64 maxXmlDomBytes = qint64(256) << 20;
// The files written nest eight deep; this leaves room and keeps far from the stack's end.
constexpr int maxXmlDepth = 256;

// What a reader makes of a text, counted from the raw text and never less than the
// reader sees: attribute values, comments, CDATA sections, processing instructions
// and the document type are text to it, not markup, and what a declared entity
// expands to counts where it is referred to.
struct XmlShape
{
    int depth = 0;           // stops counting past the limit asked for
    qint64 elements = 0;
    qint64 attributes = 0;
    qint64 otherNodes = 0;   // text that is not only blanks, comments, CDATA, instructions
    qint64 length = 0;       // characters
    // About what QDom (Qt 5.15, 64-bit) takes for the tree of the text.
    qint64 domBytes() const;
};

// As QDom reads the text.
XmlShape measureXml(const QString& text, int depthLimit);
// As TinyXML reads UTF-8: it expands no declared entity, and ends every "<!" and "<?"
// but its own declaration at the first '>'.
XmlShape measureXml(const char* utf8, qint64 size, int depthLimit);

// How deep tags nest as TinyXML reads the UTF-8 text; stops counting past limit.
int xmlNestingDepth(const char* utf8, qint64 size, int limit);

// The text an XML reader reads from the bytes: decoded by their byte-order mark or
// first characters, else by their encoding declaration, else as UTF-8. Readers hand
// QDom this text, so that what is measured is what is parsed.
QString xmlText(const QByteArray& bytes);

// Why the text may not be parsed, or an empty string when it may.
QString xmlBoundsViolation(const QString& text);

}

#endif
