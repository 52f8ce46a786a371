/*
 * Extends the design matrix with a flat list of table regions that may have a parent region. List
 * order matters: renumbering walks it once, stacking top-level regions and placing children below
 * their parent's own rows. Parents are saved by name, so saving first separates equal names, and
 * loading resolves a name against the regions read so far, which means a parent has to precede its
 * children.
 */
#include "LVTTableDesignMatrix.h"

#include <QDomElement>

#include "LVTException.h"
#include "LVTRegion.h"
#include "LVTXmlUtils.h"

CLVTTableDesignMatrix::CLVTTableDesignMatrix()
{
    setRowCount(1);
}

CLVTTableDesignMatrix::~CLVTTableDesignMatrix() = default;

CLVTTableRegion* CLVTTableDesignMatrix::region(int index) const
{
    checkIndex(index, m_regions.count());
    return m_regions.at(index);
}

CLVTTableRegion* CLVTTableDesignMatrix::findRegion(const QString& name) const
{
    for (CLVTTableRegion* r : m_regions)
        if (r->name().compare(name, Qt::CaseInsensitive) == 0)
            return r;
    return nullptr;
}

CLVTTableRegion* CLVTTableDesignMatrix::addRegion(CLVTTableRegion* parent)
{
    // The new region goes to the end of the list without being laid out. Its rows are settled by
    // the next renumberRegions.
    auto* region = new CLVTTableRegion;
    region->setParent(parent);
    m_regions.append(region);
    return region;
}

void CLVTTableDesignMatrix::clearRegions()
{
    while (!m_regions.isEmpty())
        m_regions.removeAt(m_regions.count() - 1);
}

bool CLVTTableDesignMatrix::isRegionNameUnique(const CLVTTableRegion* region) const
{
    // The comparison is exact, so "Detail" and "detail" count as different here, although
    // findRegion treats them as equal.
    for (CLVTTableRegion* other : m_regions)
        if (other != region && other->name() == region->name())
            return false;
    return true;
}

void CLVTTableDesignMatrix::checkRegions()
{
    // With three regions named R, the first becomes R0 and the second R1. The third keeps R,
    // because by then no other region has that name.
    for (int i = 0; i < m_regions.count(); ++i) {
        CLVTTableRegion* region = m_regions.at(i);
        if (!isRegionNameUnique(region))
            region->setName(region->name() + QString::number(i));
    }
}

void CLVTTableDesignMatrix::layoutRegion(CLVTTableRegion* region, int32_t& runningRow)
{
    region->setColCount(getColCount());
    if (region->parent()) {
        // A parent starting at row 1 with 2 rows of its own puts its first child at row 3. If that
        // child totals 4 rows, the next sibling starts at 7. Parent and earlier siblings must
        // already be laid out.
        CLVTTableRegion* previous = region->getPrevTableSibling();
        region->layout(previous ? previous->getFirstRow() + previous->getTotalRowCount()
                                : region->parent()->startRow() + region->parent()->rowCount());
        // Children leave runningRow alone; only top-level regions advance it.
        return;
    }
    region->layout(runningRow);
    runningRow = region->getFirstRow() + region->getTotalRowCount();
}

void CLVTTableDesignMatrix::renumberRegions()
{
    // Rows count from 1. Top-level regions totalling 3 and 2 rows start at 1 and 4, and runningRow
    // ends at 6.
    int32_t runningRow = 1;
    for (CLVTTableRegion* region : m_regions)
        layoutRegion(region, runningRow);
}

void CLVTTableDesignMatrix::saveToXML(QDomElement& element)
{
    CLVTDesignMatrix::saveToXML(element);
    // Must come before the loop, since Parent is written as a name. It renames the regions in
    // memory too, not just in the saved text.
    checkRegions();
    QDomElement regions = addChildElement(element, QStringLiteral("Regions"));
    for (CLVTTableRegion* region : m_regions) {
        QDomElement e = addChildElement(regions, QStringLiteral("TableRegion"));
        region->saveToXML(e);
        if (region->parent())
            e.setAttribute(QStringLiteral("Parent"), region->parent()->name());
    }
}

void CLVTTableDesignMatrix::loadFromXML(const QDomElement& element)
{
    CLVTDesignMatrix::loadFromXML(element);
    clearRegions();
    const QDomElement regions = findChildElement(element, QStringLiteral("Regions"));
    for (QDomElement e = regions.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        auto* region = new CLVTTableRegion;
        m_regions.append(region);
        region->loadFromXML(e);
        if (e.hasAttribute(QStringLiteral("Parent"))) {
            // Searches the regions read so far, including this one. A name that matches none gives
            // null, which leaves the region at top level.
            CLVTTableRegion* parent = findRegion(e.attribute(QStringLiteral("Parent")));
            // Keeps a region that finds itself under its Parent name from becoming its own parent.
            if (parent != region)
                region->setParent(parent);
        }
        renumberRegions();
    }
    renumberRegions();
}
