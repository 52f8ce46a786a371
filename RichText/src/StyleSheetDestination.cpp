/*
 * Builds style sheet entries from the tokens sent to this destination. Control words fill the
 * number and layout fields of one pending entry, text tokens build up its name, and a closing
 * semicolon hands number and entry to the output. A word therefore has to come before the
 * semicolon of the entry it describes.
 */
#include "StyleSheetDestination.h"
#include "RtfLogging.h"

#include "RtfControlWords.h"

#include <QDebug>

namespace RtfReader {

StyleSheetDestination::StyleSheetDestination(Reader *reader, AbstractRtfOutput *output, const QString &name)
    : Destination(reader, output, name)
{
}

void StyleSheetDestination::handleControlWord(const QString &word, bool hasValue, int value)
{
    if (word == QLatin1String("ql")) {
        m_entry.alignment = 0;
    } else if (word == QLatin1String("li") && hasValue) {
        m_entry.leftIndent = value;
    } else if (word == QLatin1String("ri") && hasValue) {
        m_entry.rightIndent = value;
    } else if (word == QLatin1String("ltrch")) {
        m_entry.layoutDirection = 0;
    } else if (word == QLatin1String("rtlch")) {
        m_entry.layoutDirection = 1;
    } else if (word == QLatin1String("s") && hasValue) {
        m_styleNumber = value;
    } else if (word == QLatin1String("sb") && hasValue) {
        m_entry.topMargin = value;
    } else if (word == QLatin1String("sb")) {
        qCDebug(lcRtfReader) << "space before default (0)";
    } else if (RtfControlWords::isDestinationControlWord(word)) {
        qCDebug(lcRtfReader) << "unhandled **Destination** control word in StyleSheetDestination:" << word;
    } else {
        qCDebug(lcRtfReader) << "unhandled control word in StyleSheetDestination:" << word;
    }
}

void StyleSheetDestination::handlePlainText(const QString &text)
{
    // The name can arrive in several tokens, so the delimiter may come alone; the name is then
    // already complete.
    if (text == QLatin1String(";")) {
        insertEntry();
    } else if (!text.endsWith(QLatin1Char(';'))) {
        m_entry.styleName += text;
    } else if (text.indexOf(QLatin1Char(';')) == text.length() - 1) {
        // One semicolon, at the very end: "Heading;" adds "Heading" to the collected name and
        // closes the entry.
        m_entry.styleName += text.left(text.length() - 1);
        insertEntry();
    } else {
        qCDebug(lcRtfReader) << "Style name with embedded delimiter: " << text;
        // With a further semicolon inside, as in "a;b;", no entry is handed over and the name
        // collected so far is dropped.
        m_entry.styleName.clear();
    }
}

void StyleSheetDestination::insertEntry()
{
    m_output->insertStyleSheetTableEntry(unsigned(m_styleNumber), m_entry);
    m_entry.styleName.clear();
}

} // namespace RtfReader
