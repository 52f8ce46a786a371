/*
 * Holds the image and text settings of a watermark and carries them to and from XML. The accessors
 * pass values straight to the private object without range checks. Saving writes one child element
 * for a non-empty image and one for a non-empty text, and leaves out settings equal to their
 * defaults. Loading fills such gaps from the defaults or from what the object already holds, so
 * both directions depend on the same default values.
 */
#include "LVTWaterMark.h"

#include "LVTConsts.h"
#include "LVTXmlUtils.h"
#include "TBXUtils.h"
#include "LVTQueryFace.h"

namespace {

// These defaults are part of the stored form: a value equal to its default is not written, so
// changing one here changes how documents already saved are read.
const uint32_t defaultFontColor = 0xFFC0C0C0u;
const int32_t defaultImageOpacity = 50;
const int32_t defaultFontSize = 100;
const int32_t defaultOrientation = 45;
const int32_t defaultTextOpacity = 40;

QString defaultFontName()
{
    return QStringLiteral("Simsun");
}

// Present: its number, 0 when it is none; missing: the fallback.
int32_t readNumber(const QDomElement& element, const QString& name, int32_t fallback)
{
    return element.hasAttribute(name) ? strToIntDef(element.attribute(name), 0) : fallback;
}

}

class CLVTWaterMarkPrivate
{
public:
    QString image;
    int32_t imageOpacity = defaultImageOpacity;
    // The default 0 is written out again in loadFromXML and saveToXML; the three must agree.
    int32_t imageStyle = 0;
    QString text;
    int32_t fontSize = defaultFontSize;
    uint32_t fontColor = defaultFontColor;
    QString fontName = defaultFontName();
    int32_t fontOrientation = defaultOrientation;
    int32_t textOpacity = defaultTextOpacity;
};

CLVTWaterMark::CLVTWaterMark()
    : d(new CLVTWaterMarkPrivate)
{
}

CLVTWaterMark::~CLVTWaterMark()
{
    delete d;
}

HRESULT CLVTWaterMark::queryInterface(REFIID iid, void** out)
{
    // Each cast selects the base part that belongs to the interface asked for. With several bases
    // these addresses can differ, so a plain this would not do.
    if (lvtQueryFace(iid, IID_ILVTWaterMark, static_cast<ILVTWaterMark*>(this), out))
        return S_OK;
    if (lvtQueryFace(iid, IID_IXMLPersistent, static_cast<IXMLPersistent*>(this), out))
        return S_OK;
    return GInterfaceObject::queryInterface(iid, out);
}

QString CLVTWaterMark::getImage() { return d->image; }
int32_t CLVTWaterMark::getImageOpacity() { return d->imageOpacity; }
int32_t CLVTWaterMark::getImageStyle() { return d->imageStyle; }
void CLVTWaterMark::setImage(const QString& value) { d->image = value; }
void CLVTWaterMark::setImageOpacity(int32_t value) { d->imageOpacity = value; }
void CLVTWaterMark::setImageStyle(int32_t value) { d->imageStyle = value; }
QString CLVTWaterMark::getText() { return d->text; }
void CLVTWaterMark::setText(const QString& value) { d->text = value; }
int32_t CLVTWaterMark::getFontSize() { return d->fontSize; }
void CLVTWaterMark::setFontSize(int32_t value) { d->fontSize = value; }
uint32_t CLVTWaterMark::getFontColor() { return d->fontColor; }
void CLVTWaterMark::setFontColor(uint32_t value) { d->fontColor = value; }
QString CLVTWaterMark::getFontName() { return d->fontName; }
void CLVTWaterMark::setFontName(const QString& value) { d->fontName = value; }
int32_t CLVTWaterMark::getFontOrientation() { return d->fontOrientation; }
void CLVTWaterMark::setFontOrientation(int32_t value) { d->fontOrientation = value; }
int32_t CLVTWaterMark::getTextOpacity() { return d->textOpacity; }
void CLVTWaterMark::setTextOpacity(int32_t value) { d->textOpacity = value; }

void CLVTWaterMark::loadFromXML(const QDomElement& element)
{
    using namespace lvt;
    const QDomElement image = findChildElement(element, txtBackImage());
    // A missing element leaves its whole group as it was, so loading does not clear an image set
    // earlier.
    if (!image.isNull()) {
        d->image = readStrAttribute(image, txtValue());
        // Style and opacity of the image fall back to the defaults, while the text settings below
        // fall back to the object's present values. On a new object the two come to the same.
        d->imageStyle = readNumber(image, QStringLiteral("ImageStyle"), 0);
        d->imageOpacity = readNumber(image, txtImageOpacity(), defaultImageOpacity);
    }
    const QDomElement text = findChildElement(element, txtBackText());
    if (!text.isNull()) {
        d->text = readStrAttribute(text, txtValue());
        d->fontName = readStrAttribute(text, txtFontName(), d->fontName);
        d->fontSize = readNumber(text, txtFontSize(), d->fontSize);
        // The stored number is taken as it stands: red and blue stay exchanged.
        if (text.hasAttribute(txtFontColor())) {
            const QString stored = text.attribute(txtFontColor());
            bool ok = false;
            // Unsigned is tried first because a colour such as 0xFFC0C0C0 is 4290822336, too large
            // for int32_t. The signed form of the same bits, -4144960, fails here and is read by
            // strToIntDef, and the cast gives back the same 32 bits.
            const uint32_t value = stored.toUInt(&ok);
            d->fontColor = ok ? value : uint32_t(strToIntDef(stored, 0));
        }
        d->fontOrientation = readNumber(text, txtFontOrientation(), d->fontOrientation);
        d->textOpacity = readNumber(text, txtTextOpacity(), d->textOpacity);
    }
}

void CLVTWaterMark::saveToXML(QDomElement& element)
{
    using namespace lvt;
    // Without an image its style and opacity are not saved either.
    if (!d->image.isEmpty()) {
        QDomElement image = addChildElement(element, txtBackImage());
        image.setAttribute(txtValue(), d->image);
        if (d->imageStyle != 0)
            image.setAttribute(QStringLiteral("ImageStyle"), QString::number(d->imageStyle));
        // Opacity 50 is left out and comes back through the fallback of readNumber; 0 differs from
        // the default and is written.
        if (d->imageOpacity != defaultImageOpacity)
            image.setAttribute(txtImageOpacity(), QString::number(d->imageOpacity));
    }
    if (!d->text.isEmpty()) {
        QDomElement text = addChildElement(element, txtBackText());
        text.setAttribute(txtValue(), d->text);
        // Leaving out a default text setting works when the loading object still has its defaults,
        // since loadFromXML keeps the present value for a missing attribute.
        if (d->fontName != defaultFontName())
            text.setAttribute(txtFontName(), d->fontName);
        if (d->fontSize != defaultFontSize)
            text.setAttribute(txtFontSize(), QString::number(d->fontSize));
        if (d->fontColor != defaultFontColor)
            text.setAttribute(txtFontColor(), QString::number(swapRedBlue(d->fontColor)));
        if (d->fontOrientation != defaultOrientation)
            text.setAttribute(txtFontOrientation(), QString::number(d->fontOrientation));
        if (d->textOpacity != defaultTextOpacity)
            text.setAttribute(txtTextOpacity(), QString::number(d->textOpacity));
    }
}
