/*
 * Converts a picture between its text form and XML attributes. The text is cut at the first "="
 * into head and data, and reading joins the two again. The path is a copy of part of the head, so
 * reading ignores it.
 */
#include "LVTPageImageXml.h"

#include "LVTImage.h"

namespace {

const QString graphicAttribute = QStringLiteral("graphic");
const QString pathAttribute = QStringLiteral("path");
const QString dataAttribute = QStringLiteral("data");

}

void writeImageElement(CLVTImage* image, QDomElement element)
{
    if (!image || element.isNull())
        return;
    // For "a;b=c" the head is "a;b", the path "b" and the data "c". Without "=" the whole text is
    // head and the data is empty.
    const QString text = image->saveToString();
    const int eq = text.indexOf(QLatin1Char('='));
    const QString head = eq < 0 ? text : text.left(eq);
    const int semi = head.indexOf(QLatin1Char(';'));
    element.setAttribute(graphicAttribute, head);
    element.setAttribute(pathAttribute, semi < 0 ? QString() : head.mid(semi + 1));
    element.setAttribute(dataAttribute, eq < 0 ? QString() : text.mid(eq + 1));
}

void readImageElement(CLVTImage* image, const QDomElement& element)
{
    if (!image || element.isNull())
        return;
    const QString head = element.attribute(graphicAttribute);
    const QString data = element.attribute(dataAttribute);
    // When both are empty, the picture keeps its present content.
    if (!head.isEmpty() || !data.isEmpty())
        image->loadFromString(head + QLatin1Char('=') + data);
}

void setImageText(std::unique_ptr<CLVTImage>& image, const QString& text)
{
    if (text.isEmpty()) {
        image.reset();
        return;
    }
    if (!image)
        image.reset(new CLVTImage);
    image->loadFromString(text);
}
