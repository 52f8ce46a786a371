/*
 * Loads and saves a template column's page-total flag along with the base column's attributes.
 */
#include "LVTDesignCol.h"

#include <QDomElement>

#include "LVTXmlUtils.h"

void CLVTDesignCol::loadFromXML(const QDomElement& element)
{
    CLVTCol::loadFromXML(element);
    // Any value but "True", in whatever letter case, clears the flag.
    m_pageTotal = readStrAttribute(element, QStringLiteral("PageTotal")).compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
}

void CLVTDesignCol::saveToXML(QDomElement& element)
{
    CLVTCol::saveToXML(element);
    if (m_pageTotal)
        element.setAttribute(QStringLiteral("PageTotal"), QStringLiteral("True"));
}
