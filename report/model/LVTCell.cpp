/*
 * Holds a grid cell's spans, its owner and the pointers to its format and option objects. A cell
 * starts with neither object or with two new ones filled by copying. The setters swap only the
 * pointer, whereas assign copies values, so the objects of two cells stay separate.
 */
#include "LVTCell.h"

#include <QDomElement>

#include "LVTCellFormat.h"
#include "LVTCellOption.h"
#include "LVTXmlUtils.h"
#include "LVTQueryFace.h"

CLVTCell::CLVTCell() = default;

CLVTCell::CLVTCell(CLVTCellFormat* format, CLVTCellOption* option)
    : m_format(new CLVTCellFormat)
    , m_option(new CLVTCellOption)
{
    if (format)
        m_format->assign(format);
    if (option)
        m_option->assign(option);
}

CLVTCell::~CLVTCell() = default;

HRESULT CLVTCell::queryInterface(REFIID iid, void** out)
{
    if (lvtQueryFace(iid, IID_ILVTCell, static_cast<ILVTCell*>(this), out))
        return S_OK;
    return GNoRefInterfaceObject::queryInterface(iid, out);
}

ILVTCellFormat* CLVTCell::getCellFormat()
{
    return m_format;
}

ILVTCellOption* CLVTCell::getCellOption()
{
    return m_option;
}

void CLVTCell::setCellOption(CLVTCellOption* option)
{
    m_option = option;
}

void CLVTCell::setCellFormat(CLVTCellFormat* format)
{
    m_format = format;
}

void CLVTCell::loadFromXML(const QDomElement& element)
{
    // A missing span leaves the current one alone. Since saveToXML omits 1, a saved cell comes
    // back exactly only when loaded into one whose spans are still 1.
    if (element.hasAttribute(QStringLiteral("RowSpan")))
        setRowSpan(readIntAttribute(element, QStringLiteral("RowSpan"), getRowSpan()));
    if (element.hasAttribute(QStringLiteral("ColSpan")))
        setColSpan(readIntAttribute(element, QStringLiteral("ColSpan"), getColSpan()));
}

void CLVTCell::saveToXML(QDomElement& element)
{
    writeIntAttribute(element, QStringLiteral("RowSpan"), getRowSpan(), 1);
    writeIntAttribute(element, QStringLiteral("ColSpan"), getColSpan(), 1);
}

void CLVTCell::assign(CLVTCell* other)
{
    if (!other || other == this)
        return;
    // The owner is copied too, so a copy meant for another matrix needs setOwner afterwards.
    m_owner = other->m_owner;
    setColSpan(other->getColSpan());
    setRowSpan(other->getRowSpan());
    if (m_format && other->m_format)
        m_format->assign(other->m_format);
    if (m_option && other->m_option)
        m_option->assign(other->m_option);
}
