/*
 * Collects red, green and blue values into one colour and passes it to the output at each
 * semicolon, so the order of the semicolons numbers the colours.
 */
#include "ColorTableDestination.h"
#include "RtfLogging.h"

#include "AbstractRtfOutput.h"

#include <QDebug>

namespace RtfReader {

ColorTableDestination::ColorTableDestination(Reader *reader, AbstractRtfOutput *output, const QString &name)
    : Destination(reader, output, name)
{
}

void ColorTableDestination::handleControlWord(const QString &word, bool hasValue, int value)
{
    if (!hasValue)
        qCDebug(lcRtfReader) << "expected control word to have valid value, but it does not";
    if (word == QLatin1String("red"))
        m_currentColour.setRed(value);
    else if (word == QLatin1String("green"))
        m_currentColour.setGreen(value);
    else if (word == QLatin1String("blue"))
        m_currentColour.setBlue(value);
    else
        qCDebug(lcRtfReader) << "unexpected control word in colortbl:" << word;
}

void ColorTableDestination::handlePlainText(const QString &text)
{
    if (text == QLatin1String(";")) {
        m_output->appendToColourTable(m_currentColour);
        // Back to black, so a component left out of the next entry counts as 0. A table opening
        // with a bare ";" thus yields black as colour 0.
        m_currentColour = Qt::black;
    } else {
        qCDebug(lcRtfReader) << "unexpected text in ColorTableDestination:" << text;
    }
}

} // namespace RtfReader
