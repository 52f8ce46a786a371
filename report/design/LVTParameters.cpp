/*
 * Keeps an ordered list of parameters, finds them by name without regard to letter case, and
 * converts the list to and from XML. Adding and finding both rely on indexOf, so they agree on
 * what counts as the same name. Text input is parsed completely before loading clears the list,
 * which is why bad text leaves the present parameters alone.
 */
#include "LVTParameters.h"


#include "GObjectList.h"
#include "LVTConsts.h"
#include "LVTException.h"
#include "LVTXmlUtils.h"
#include "LVTQueryFace.h"
#include "TBXXmlBounds.h"

class CLVTParametersPrivate
{
public:
    GObjectList<CLVTParameter> items;
};

CLVTParameters::CLVTParameters()
    : d(new CLVTParametersPrivate)
{
}

CLVTParameters::~CLVTParameters()
{
    // Has to run before the delete, since clear works through d.
    clear();
    delete d;
}

HRESULT CLVTParameters::queryInterface(REFIID iid, void** out)
{
    if (lvtQueryFace(iid, IID_ILVTParameters, static_cast<ILVTParameters*>(this), out))
        return S_OK;
    if (lvtQueryFace(iid, IID_IXMLPersistent, static_cast<IXMLPersistent*>(this), out))
        return S_OK;
    return GNoRefInterfaceObject::queryInterface(iid, out);
}

CLVTParameter* CLVTParameters::addParameter(const QString& name, int32_t dataType)
{
    // Letter case does not count: with "Year" in the list, adding "YEAR" raises.
    if (indexOf(name) >= 0)
        raiseLVTException(lvt::txtParamExists(), name, -1);
    auto* parameter = new CLVTParameter(name, dataType);
    d->items.append(parameter);
    return parameter;
}

int32_t CLVTParameters::count()
{
    return d->items.count();
}

CLVTParameter* CLVTParameters::item(int32_t index)
{
    checkIndex(index, d->items.count());
    return d->items.at(index);
}

CLVTParameter* CLVTParameters::findParameter(const QString& name)
{
    const int index = indexOf(name);
    return index >= 0 ? d->items.at(index) : nullptr;
}

int32_t CLVTParameters::indexOf(const QString& name)
{
    // Searching from the end means the last of several equal names wins. With A, B, a in the list,
    // looking for "A" gives 2.
    for (int i = d->items.count() - 1; i >= 0; --i) {
        if (d->items.at(i)->getName().compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void CLVTParameters::clear()
{
    // Taking the last entry each time avoids shifting the ones that remain.
    while (!d->items.isEmpty())
        d->items.removeAt(d->items.count() - 1);
}

void CLVTParameters::removeAt(int32_t index)
{
    if (index < 0 || index >= d->items.count())
        LVTException::raise(lvt::txtParamRemoveSystem(), -1);
    d->items.removeAt(index);
}

QString CLVTParameters::toXMLString()
{
    QDomDocument document;
    // The root carries the same name as its children. Reading back still works because
    // fromXMLString takes whatever root it finds and loads the elements below it.
    QDomElement root = document.createElement(QStringLiteral("Parameter"));
    document.appendChild(root);
    saveToXML(root);
    return document.toString(1);
}

void CLVTParameters::fromXMLString(const QString& text)
{
    // Empty text leaves the list as it is; it does not clear it.
    if (text.isEmpty())
        return;
    QDomDocument document;
    // The bounds test stands first so that text failing it is not given to the DOM parser at all.
    if (!tbx::xmlBoundsViolation(text).isEmpty() || !document.setContent(text))
        LVTException::raise(lvt::txtBadXml(), -1);
    loadFromXML(document.documentElement());
}

void CLVTParameters::loadFromXML(const QDomElement& element)
{
    clear();
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        // Bypasses addParameter, so duplicate names in the XML are kept. Child elements are
        // accepted whatever their tag, and the empty name and type 1 are overwritten by the load.
        auto* parameter = new CLVTParameter(QString(), 1);
        d->items.append(parameter);
        parameter->loadFromXML(child);
    }
}

void CLVTParameters::saveToXML(QDomElement& element)
{
    for (CLVTParameter* parameter : d->items) {
        QDomElement child = addChildElement(element, QStringLiteral("Parameter"));
        parameter->saveToXML(child);
    }
}
