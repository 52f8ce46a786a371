/*
 * Passes the numeric counters of the information group to the output, one setter per control word.
 * Unknown words and stray text change nothing and are just logged, while the ignorable-group mark
 * is passed over silently.
 */
#include "InfoDestination.h"
#include "RtfLogging.h"

#include "AbstractRtfOutput.h"

#include <QDebug>

namespace RtfReader {

InfoDestination::InfoDestination(Reader *reader, AbstractRtfOutput *output, const QString &name)
    : Destination(reader, output, name)
{
}

void InfoDestination::handleControlWord(const QString &word, bool hasValue, int value)
{
    // Counter words are matched just when they carry a number: a bare \nofpages falls past this
    // block to the log line at the end, and the output keeps its page count.
    if (hasValue) {
        if (word == QLatin1String("edmins"))
            return m_output->setEditMinutes(value);
        if (word == QLatin1String("nofpages"))
            return m_output->setNumberOfPages(value);
        if (word == QLatin1String("nofwords"))
            return m_output->setNumberOfWords(value);
        if (word == QLatin1String("nofchars"))
            return m_output->setNumberOfCharacters(value);
        if (word == QLatin1String("nofcharsws"))
            return m_output->setNumberOfCharactersWithSpaces(value);
        if (word == QLatin1String("version"))
            return m_output->setVersion(value);
        if (word == QLatin1String("vern"))
            return m_output->setInternalVersion(value);
    }
    if (word == QLatin1String("*"))
        return;
    qCDebug(lcRtfReader) << "unexpected control word in InfoDestination:" << word;
}

void InfoDestination::handlePlainText(const QString &text)
{
    qCDebug(lcRtfReader) << "unexpected text in InfoDestination:" << text;
}

} // namespace RtfReader
