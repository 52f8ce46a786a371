/*
 * Turns a design row into XML and back and compiles its two expressions. The parsers themselves
 * store the expression text, so loading sets it there and saving reads it back from them.
 */
#include "LVTDesignRow.h"

#include <QDomElement>

#include "LVTDesignCell.h"
#include "LVTExprParser.h"
#include "LVTXmlUtils.h"

CLVTDesignCell* CLVTCellList::designCellAt(int i) const
{
    // Null covers both an index out of range and a cell of another class, so one check serves
    // callers.
    return i >= 0 && i < count() ? dynamic_cast<CLVTDesignCell*>(at(i)) : nullptr;
}

CLVTDesignRow::CLVTDesignRow()
    : m_levelParser(new CLVTExprParser)
    , m_expandedParser(new CLVTExprParser)
{
    m_expandedParser->setText(QStringLiteral("True"));
}

CLVTDesignRow::~CLVTDesignRow() = default;

void CLVTDesignRow::prepareExprs()
{
    m_levelParser->compile();
    m_expandedParser->compile();
}

void CLVTDesignRow::loadFromXML(const QDomElement& element)
{
    CLVTRow::loadFromXML(element);
    m_levelParser->setText(readStrAttribute(element, QStringLiteral("Level")));
    m_expandedParser->setText(readStrAttribute(element, QStringLiteral("Expanded"), QStringLiteral("True")));
    m_rowType = readIntAttribute(element, QStringLiteral("RowType"), 0);
}

void CLVTDesignRow::saveToXML(QDomElement& element)
{
    CLVTRow::saveToXML(element);
    if (!m_levelParser->text().isEmpty())
        element.setAttribute(QStringLiteral("Level"), m_levelParser->text());
    // The default that loading fills in for a missing attribute is left out, so "True" survives a
    // round trip unwritten.
    if (m_expandedParser->text() != QLatin1String("True"))
        element.setAttribute(QStringLiteral("Expanded"), m_expandedParser->text());
    writeIntAttribute(element, QStringLiteral("RowType"), m_rowType, 0);
}
