#include "PictDestination.h"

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
    if (!hasValue)
        qDebug() << "expected control word to have valid value, but it does not";

    if (word == QLatin1String("jpegblip")) {
        // the format is detected from the data
    } else if (word == QLatin1String("wmetafile")) {
        qDebug() << "todo: get WMF data";
    } else if (word == QLatin1String("picw")) {
        qDebug() << "pict width: " << value;
        m_imageFormat.setWidth(value);
    } else if (word == QLatin1String("pich")) {
        qDebug() << "pict height: " << value;
        m_imageFormat.setHeight(value);
    } else if (word == QLatin1String("picscalex")) {
        qDebug() << "X scale: " << value;
    } else if (word == QLatin1String("picscaley")) {
        qDebug() << "Y scale: " << value;
    } else if (word == QLatin1String("piccropl")) {
        qDebug() << "Left crop:" << value;
    } else if (word == QLatin1String("piccropr")) {
        qDebug() << "Right crop:" << value;
    } else if (word == QLatin1String("piccropt")) {
        qDebug() << "Top crop:" << value;
    } else if (word == QLatin1String("piccropb")) {
        qDebug() << "Bottom crop:" << value;
    } else if (word == QLatin1String("pichgoal")) {
        qDebug() << "Goal Height:" << value;
    } else if (word == QLatin1String("picwgoal")) {
        qDebug() << "Goal Width:" << value;
    } else {
        qDebug() << "unexpected control word in pict:" << word;
    }
}

void PictDestination::handlePlainText(const QString &text)
{
    m_hexData += text.toLatin1();
}

void PictDestination::finish()
{
    const QImage image = QImage::fromData(QByteArray::fromHex(m_hexData));
    m_output->insertImage(image, m_imageFormat);
}

} // namespace RtfReader
