#ifndef BASE_TBXXMLBOUNDS_H
#define BASE_TBXXMLBOUNDS_H

#include <QByteArray>
#include <QString>

// QDom's parser and the trees built from it recurse once per level, and read the whole
// text into memory: a text is measured before it is handed to them.
namespace tbx {

// Larger than any template, result-page or grid-setting file the programs write.
constexpr qint64 maxXmlBytes = qint64(256) << 20;
// The files written nest eight deep; this leaves room and keeps far from the stack's end.
constexpr int maxXmlDepth = 256;

// How deep tags nest, counted from the raw text and never less than a parser sees;
// stops counting past limit.
int xmlNestingDepth(const char* text, qint64 size, int limit);

// Why the text may not be parsed, or an empty string when it may.
QString xmlBoundsViolation(const QByteArray& text);
QString xmlBoundsViolation(const QString& text);

}

#endif
