/*
 * Removes cells from a grid row and stores the row's height as XML; flag, row data and cells are
 * not written here.
 */
#include "LVTRow.h"

#include "LVTCell.h"
#include "LVTXmlUtils.h"
#include "LVTQueryFace.h"

CLVTRow::CLVTRow() = default;

CLVTRow::~CLVTRow() = default;

HRESULT CLVTRow::queryInterface(REFIID iid, void** out)
{
    if (lvtQueryFace(iid, IID_IXMLPersistent, static_cast<IXMLPersistent*>(this), out))
        return S_OK;
    return GNoRefInterfaceObject::queryInterface(iid, out);
}

void CLVTRow::deleteCell(int index)
{
    m_cells.removeAt(index);
}

void CLVTRow::loadFromXML(const QDomElement& element)
{
    // A missing attribute keeps the present height, 18 in a new row.
    m_height = readIntAttribute(element, QStringLiteral("Height"), m_height);
}

void CLVTRow::saveToXML(QDomElement& element)
{
    writeIntAttribute(element, QStringLiteral("Height"), m_height, 18);
}
