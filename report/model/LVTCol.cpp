/*
 * Keeps a column's width and exchanges it with the Width attribute.
 */
#include "LVTCol.h"

#include "LVTXmlUtils.h"
#include "LVTQueryFace.h"

CLVTCol::CLVTCol() = default;
CLVTCol::~CLVTCol() = default;

HRESULT CLVTCol::queryInterface(REFIID iid, void** out)
{
    if (lvtQueryFace(iid, IID_IXMLPersistent, static_cast<IXMLPersistent*>(this), out))
        return S_OK;
    return GNoRefInterfaceObject::queryInterface(iid, out);
}

void CLVTCol::setWidth(int32_t width)
{
    m_width = width;
}

void CLVTCol::loadFromXML(const QDomElement& element)
{
    // Uses the virtual setter, so a derived class also sees loaded widths.
    setWidth(readIntAttribute(element, QStringLiteral("Width"), m_width));
}

void CLVTCol::saveToXML(QDomElement& element)
{
    // The 100 equals the member's initial value; keep them in step.
    writeIntAttribute(element, QStringLiteral("Width"), m_width, 100);
}
