/*
 * Collects font table entries and passes each one to the output under its index. Control words
 * fill in index, family and pitch, text tokens build up the name, and a closing semicolon triggers
 * the hand-over, so the words of an entry have to come before its delimiter.
 */
#include "FontTableDestination.h"
#include "RtfLogging.h"

#include "AbstractRtfOutput.h"

#include <QDebug>

namespace RtfReader {

FontTableDestination::FontTableDestination(Reader *reader, AbstractRtfOutput *output, const QString &name)
    : Destination(reader, output, name)
{
}

void FontTableDestination::handleControlWord(const QString &word, bool hasValue, int value)
{
    static const char *const families[] = {"fnil", "froman", "fswiss", "fmodern",
                                           "fscript", "fdecor", "ftech", "fbidi"};
    if (word == QLatin1String("f")) {
        m_fontIndex = value;
        return;
    }
    for (int i = 0; i < 8; ++i) {
        if (word == QLatin1String(families[i])) {
            // The family is stored as its position in the array, so \fswiss gives 2; reordering
            // the array would change the numbers the output receives.
            m_fontFamily = i;
            return;
        }
    }
    if (word == QLatin1String("fprq")) {
        m_fontPitch = value;
    } else if (word == QLatin1String("fcharset")) {
        // names arrive as GBK escapes already; the charset adds nothing
    } else if (hasValue) {
        qCDebug(lcRtfReader) << "unhandled fonttbl control word:" << word << "(" << value << ")";
    } else {
        qCDebug(lcRtfReader) << "unhandled fonttbl control word:" << word << "( invalid value )";
    }
}

void FontTableDestination::handlePlainText(const QString &text)
{
    // A name may come in several tokens (each GBK pair is a token of its own).
    if (text == QLatin1String(";")) {
        insertEntry();
    } else if (!text.endsWith(QLatin1Char(';'))) {
        m_fontName += text;
    } else if (text.indexOf(QLatin1Char(';')) == text.length() - 1) {
        // "Arial;" adds "Arial" to whatever earlier tokens left in the name, then completes the
        // entry.
        m_fontName += text.left(text.length() - 1);
        insertEntry();
    } else {
        qCDebug(lcRtfReader) << "Font name with embedded delimiter: " << text;
        m_fontName.clear();
    }
}

void FontTableDestination::insertEntry()
{
    FontTableRecord record;
    record.family = m_fontFamily;
    record.pitch = m_fontPitch;
    record.name = m_fontName;
    m_output->insertFontTableEntry(record, m_fontIndex);
    // Names are built by appending, so the next entry must start empty; the other fields stay
    // until a control word overwrites them.
    m_fontName.clear();
}

} // namespace RtfReader
