/*
 * Keeps a cell's edit style number with the table and field names that go with it, and moves them
 * to and from XML attributes. On loading, the style number is read first because it decides which
 * class to create; the new object then loads itself. The drop-down class extends the base load and
 * save with two expressions.
 */
#include "LVTCellEditStyleInfo.h"

#include "LVTQueryFace.h"
#include "LVTXmlUtils.h"

CLVTCellEditStyleInfo::CLVTCellEditStyleInfo() = default;
CLVTCellEditStyleInfo::~CLVTCellEditStyleInfo() = default;

void CLVTCellEditStyleInfo::loadFromXML(const QDomElement& element)
{
    m_style = readIntAttribute(element, QStringLiteral("CellEditStyle"), 0);
    m_savedTable = readStrAttribute(element, QStringLiteral("SavedTable"));
    m_savedField = readStrAttribute(element, QStringLiteral("SavedField"));
}

void CLVTCellEditStyleInfo::saveToXML(QDomElement& element)
{
    // Style 0 is left out, matching the default that loadFromXML uses; the two names are written
    // even when empty.
    writeIntAttribute(element, QStringLiteral("CellEditStyle"), m_style, 0);
    element.setAttribute(QStringLiteral("SavedTable"), m_savedTable);
    element.setAttribute(QStringLiteral("SavedField"), m_savedField);
}

HRESULT CLVTDropDownListCESInfo::queryInterface(REFIID iid, void** out)
{
    if (lvtQueryFace(iid, IID_ILVTDropDownListCESInfo, static_cast<ILVTDropDownListCESInfo*>(this), out))
        return S_OK;
    return CLVTCellEditStyleInfo::queryInterface(iid, out);
}

void CLVTDropDownListCESInfo::loadFromXML(const QDomElement& element)
{
    CLVTCellEditStyleInfo::loadFromXML(element);
    m_displayExpr = readStrAttribute(element, QStringLiteral("DisplayExpr"));
    m_valueExpr = readStrAttribute(element, QStringLiteral("ValueExpr"));
}

void CLVTDropDownListCESInfo::saveToXML(QDomElement& element)
{
    CLVTCellEditStyleInfo::saveToXML(element);
    element.setAttribute(QStringLiteral("DisplayExpr"), m_displayExpr);
    element.setAttribute(QStringLiteral("ValueExpr"), m_valueExpr);
}

CLVTCellEditStyleInfo* createCellEditStyleInfo(int32_t style)
{
    // Styles outside 2 to 6 have no info object, so callers must expect null.
    if (style < 2 || style > 6)
        return nullptr;
    CLVTCellEditStyleInfo* info = style == 3 ? static_cast<CLVTCellEditStyleInfo*>(new CLVTDropDownListCESInfo)
                                             : new CLVTSimpleCESInfo;
    // CLVTSimpleCESInfo serves styles 2, 4, 5 and 6, so the object has to be told which one it is.
    info->setEditStyle(style);
    return info;
}

CLVTCellEditStyleInfo* loadCellEditStyleInfo(const QDomElement& element)
{
    // An element without the attribute reads as style 0 and so gives null.
    CLVTCellEditStyleInfo* info = createCellEditStyleInfo(readIntAttribute(element, QStringLiteral("CellEditStyle"), 0));
    if (info)
        info->loadFromXML(element);
    return info;
}
