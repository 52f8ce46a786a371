/*
 * Builds one picture from its group and inserts it when the group closes. Text tokens are appended
 * as hexadecimal digits, the width and height words set the image format, and finish() decodes the
 * whole buffer and passes image and format on together. Scale, crop and goal words are logged and
 * do not affect the result.
 */
#include "PictDestination.h"
#include "RtfLogging.h"

#include "AbstractRtfOutput.h"

#include <QDebug>
#include <QImage>

namespace RtfReader {

PictDestination::PictDestination(Reader *reader, AbstractRtfOutput *output, const QString &name)
    : Destination(reader, output, name)
{
}

void PictDestination::handleControlWord(const QString &word, bool hasValue, int value)
{
    // This just logs: words that carry no number by nature, such as \jpegblip, pass here too and
    // are still matched below.
    if (!hasValue)
        qCDebug(lcRtfReader) << "expected control word to have valid value, but it does not";

    if (word == QLatin1String("jpegblip")) {
        // the format is detected from the data
    } else if (word == QLatin1String("wmetafile")) {
        qCDebug(lcRtfReader) << "todo: get WMF data";
    } else if (word == QLatin1String("picw")) {
        qCDebug(lcRtfReader) << "pict width: " << value;
        m_imageFormat.setWidth(value);
    } else if (word == QLatin1String("pich")) {
        qCDebug(lcRtfReader) << "pict height: " << value;
        m_imageFormat.setHeight(value);
    } else if (word == QLatin1String("picscalex")) {
        qCDebug(lcRtfReader) << "X scale: " << value;
    } else if (word == QLatin1String("picscaley")) {
        qCDebug(lcRtfReader) << "Y scale: " << value;
    } else if (word == QLatin1String("piccropl")) {
        qCDebug(lcRtfReader) << "Left crop:" << value;
    } else if (word == QLatin1String("piccropr")) {
        qCDebug(lcRtfReader) << "Right crop:" << value;
    } else if (word == QLatin1String("piccropt")) {
        qCDebug(lcRtfReader) << "Top crop:" << value;
    } else if (word == QLatin1String("piccropb")) {
        qCDebug(lcRtfReader) << "Bottom crop:" << value;
    } else if (word == QLatin1String("pichgoal")) {
        qCDebug(lcRtfReader) << "Goal Height:" << value;
    } else if (word == QLatin1String("picwgoal")) {
        qCDebug(lcRtfReader) << "Goal Width:" << value;
    } else {
        qCDebug(lcRtfReader) << "unexpected control word in pict:" << word;
    }
}

void PictDestination::handlePlainText(const QString &text)
{
    // Decoding waits for finish(), because a token may end between the two digits of a byte.
    m_hexData += text.toLatin1();
}

void PictDestination::finish()
{
    // fromHex() skips characters that are not hex digits, so "FF D8" gives two bytes. If
    // fromData() cannot decode them, the image is null and is still passed on.
    const QImage image = QImage::fromData(QByteArray::fromHex(m_hexData));
    m_output->insertImage(image, m_imageFormat);
}

} // namespace RtfReader
