/*
 * Models the regions of a report table and works out the rows they take. A table region keeps its
 * four attached regions, its groups and its nested tables in one child list; row counts are summed
 * by walking it, and layout turns them into start rows from top to bottom. Start rows are results
 * of layout, so they are out of date once a row count, a visibility or a child changes.
 */
#include "LVTRegion.h"

#include <QDomElement>

#include "LVTConsts.h"
#include "LVTException.h"
#include "LVTQueryFace.h"
#include "LVTXmlUtils.h"

namespace {

// An absent attribute keeps current, the counterpart of writeFalse leaving true out; a present one
// is true only for "True" in any letter case.
bool readTrue(const QDomElement& element, const QString& name, bool current)
{
    if (!element.hasAttribute(name))
        return current;
    return element.attribute(name).compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
}

// True is left out, so it survives a reload only into an object whose flag is already true, as
// readTrue then keeps it.
void writeFalse(QDomElement& element, const QString& name, bool value)
{
    if (!value)
        element.setAttribute(name, QStringLiteral("False"));
}

void writeNotEmpty(QDomElement& element, const QString& name, const QString& value)
{
    if (!value.isEmpty())
        element.setAttribute(name, value);
}

void writeNotZero(QDomElement& element, const QString& name, int32_t value)
{
    if (value != 0)
        element.setAttribute(name, QString::number(value));
}

// Places a visible region at the row and moves the row past it.
void place(CLVTAttachRegion* region, int32_t& row, bool advance = true)
{
    if (!region->isVisible())
        return;
    region->setStartRow(row);
    if (advance)
        row += region->rowCount();
}

// The attached region reads its element, or is hidden without one.
void readAttached(CLVTAttachRegion* region, const QDomElement& parent, const QString& name)
{
    const QDomElement element = findChildElement(parent, name);
    if (element.isNull())
        region->setVisible(false);
    else
        region->loadFromXML(element);
}

void writeAttached(CLVTAttachRegion* region, QDomElement& parent, const QString& name)
{
    // A missing element is how readAttached knows the region is hidden, so a hidden region's name
    // and row count are not kept across a save.
    if (!region->isVisible())
        return;
    QDomElement element = addChildElement(parent, name);
    region->saveToXML(element);
}

}

CLVTRegion::CLVTRegion() = default;
CLVTRegion::~CLVTRegion() = default;

HRESULT CLVTRegion::queryInterface(REFIID iid, void** out)
{
    if (lvtQueryFace(iid, IID_IXMLPersistent, static_cast<IXMLPersistent*>(this), out))
        return S_OK;
    // COM callers expect null on failure, and lvtQueryFace leaves out untouched when the
    // identifier differs.
    if (out)
        *out = nullptr;
    return E_NOINTERFACE;
}

void CLVTRegion::loadFromXML(const QDomElement& element)
{
    m_rowCount = readIntAttribute(element, QStringLiteral("RowCount"), 0);
    m_colCount = readIntAttribute(element, QStringLiteral("ColCount"), 0);
    m_name = readStrAttribute(element, QStringLiteral("Name"));
}

void CLVTRegion::saveToXML(QDomElement& element)
{
    writeNotZero(element, QStringLiteral("RowCount"), m_rowCount);
    writeNotZero(element, QStringLiteral("ColCount"), m_colCount);
    element.setAttribute(QStringLiteral("Name"), m_name);
}

CLVTAttachRegion::CLVTAttachRegion(CLVTRegion* parent, const QString& name)
{
    setParentLink(parent);
    setName(name);
}

int32_t CLVTAttachRegion::getLevel() const { return parent() ? parent()->getLevel() : 0; }

void CLVTAttachRegion::loadFromXML(const QDomElement& element)
{
    CLVTRegion::loadFromXML(element);
    m_visible = readTrue(element, QStringLiteral("Visible"), m_visible);
}

void CLVTAttachRegion::saveToXML(QDomElement& element)
{
    CLVTRegion::saveToXML(element);
    writeFalse(element, QStringLiteral("Visible"), m_visible);
}

// Finds the position by asking the parent table's list. While the table's loadFromXML is still
// reading this header the answer is -1, because the header joins the list afterwards.
int CLVTTableGroupHeaderRegion::indexInGroupList() const
{
    auto* table = dynamic_cast<CLVTTableRegion*>(parent());
    return table ? table->groupHeaders().indexOf(this) : -1;
}

void CLVTTableGroupHeaderRegion::loadFromXML(const QDomElement& element)
{
    CLVTTableGroupRegion::loadFromXML(element);
    m_groupExpr = readStrAttribute(element, QStringLiteral("GroupExpr"));
    m_groupOn = readIntAttribute(element, QStringLiteral("GroupOn"), m_groupOn);
}

void CLVTTableGroupHeaderRegion::saveToXML(QDomElement& element)
{
    CLVTTableGroupRegion::saveToXML(element);
    element.setAttribute(QStringLiteral("GroupExpr"), m_groupExpr);
    writeNotZero(element, QStringLiteral("GroupOn"), m_groupOn);
}

int CLVTTableGroupFooterRegion::indexInGroupList() const
{
    auto* table = dynamic_cast<CLVTTableRegion*>(parent());
    return table ? table->groupFooters().indexOf(this) : -1;
}

CLVTTableRegion::CLVTTableRegion()
    : m_header(new CLVTTableHeaderRegion(this, QStringLiteral("标题")))
    , m_footer(new CLVTTableFooterRegion(this, lvt::txtRegionTableTotal()))
    , m_pageTotal(new CLVTTablePageTotalRegion(this, lvt::txtRegionPageTotal()))
    , m_pageBreak(new CLVTTablePageBreakRegion(this, QStringLiteral("分页符")))
{
    setName(lvt::txtRegionData());
    // The constructors above set only the parent link; without this line getTotalRowCount, which
    // walks children(), would miss the four.
    children() << m_header << m_footer << m_pageTotal << m_pageBreak;
}

CLVTTableRegion::~CLVTTableRegion()
{
    delete m_header;
    delete m_footer;
    delete m_pageTotal;
    delete m_pageBreak;
}

// Counts the tables above this one, not itself: a table inside a table inside a table gives 2.
int32_t CLVTTableRegion::getLevel() const
{
    int32_t level = 0;
    // Stops the walk if the parent links form a ring, which would otherwise never end.
    QList<const CLVTRegion*> seen;
    for (CLVTRegion* r = parent(); r && !seen.contains(r); r = r->parent()) {
        seen.append(r);
        if (dynamic_cast<CLVTTableRegion*>(r))
            ++level;
    }
    return level;
}

int32_t CLVTTableRegion::getBodyRowCount() const
{
    int32_t rows = rowCount();
    // Adds the whole height of each nested table, so this and getTotalRowCount call each other
    // down the tree: 3 own rows and a nested table of 4 in total give 7.
    for (CLVTRegion* child : children())
        if (dynamic_cast<CLVTTableRegion*>(child))
            rows += child->getTotalRowCount();
    return rows;
}

int32_t CLVTTableRegion::getTotalRowCount() const
{
    int32_t rows = getBodyRowCount();
    for (CLVTRegion* child : children()) {
        auto* attached = dynamic_cast<CLVTAttachRegion*>(child);
        if (attached && attached->isVisible())
            rows += attached->rowCount();
    }
    return rows;
}

// Tries the regions in the order layout places them. The start rows come from layout, so it must
// have run first.
int32_t CLVTTableRegion::getFirstRow() const
{
    if (m_header->isVisible())
        return m_header->startRow();
    if (!m_groupHeaders.isEmpty())
        return m_groupHeaders.first()->startRow();
    return startRow();
}

// Remembers the last table met while walking the parent's children, so regions of other kinds in
// between are passed over; with tables A, B and C, C gets B and A gets null.
CLVTTableRegion* CLVTTableRegion::getPrevTableSibling() const
{
    if (!parent())
        return nullptr;
    CLVTTableRegion* previous = nullptr;
    for (CLVTRegion* sibling : parent()->children()) {
        if (sibling == this)
            return previous;
        if (auto* table = dynamic_cast<CLVTTableRegion*>(sibling))
            previous = table;
    }
    return nullptr;
}

void CLVTTableRegion::setParent(CLVTRegion* newParent)
{
    // Going on would take the table out and append it again, moving it behind its siblings and
    // changing what getPrevTableSibling finds.
    if (newParent == parent())
        return;
    if (parent())
        parent()->children().removeAll(this);
    setParentLink(newParent);
    if (newParent)
        newParent->children().append(this);
}

CLVTTableRegion* CLVTTableRegion::firstChildTableRegion() const
{
    for (CLVTRegion* child : children())
        if (auto* table = dynamic_cast<CLVTTableRegion*>(child))
            return table;
    return nullptr;
}

// Sets the start rows from top to bottom and returns the row after the table. With firstRow 5, one
// row each for header, group header, group footer and table footer, 3 body rows and a hidden page
// total, those four start at 5, 6, 10 and 11, the body at 7, and 12 is returned.
int32_t CLVTTableRegion::layout(int32_t firstRow)
{
    int32_t row = firstRow;
    place(m_header, row);
    for (CLVTTableGroupHeaderRegion* group : m_groupHeaders)
        place(group, row);
    // The table's own start row is that of its body. Nested tables have their rows reserved below
    // but are not placed here; each needs its own layout call.
    setStartRow(row);
    row += getBodyRowCount();
    // Footers run backwards so that groups nest: headers 0, 1, then the body, then footers 1, 0. A
    // header without a footer raises std::out_of_range.
    for (int i = m_groupHeaders.count() - 1; i >= 0; --i) {
        checkIndex(i, m_groupFooters.count());
        place(m_groupFooters.at(i), row);
    }
    place(m_pageTotal, row);
    place(m_footer, row);
    // A visible page break is given the row after the table but takes none in the result.
    place(m_pageBreak, row, false);
    return row;
}

void CLVTTableRegion::loadFromXML(const QDomElement& element)
{
    CLVTDetailRegion::loadFromXML(element);
    m_dataSourceName = readStrAttribute(element, QStringLiteral("DataSourceName"));
    m_filter = readStrAttribute(element, QStringLiteral("DataSourceFilter"));
    m_sort = readStrAttribute(element, QStringLiteral("DataSourceSort"));
    m_autoTree = readTrue(element, QStringLiteral("AutoTree"), m_autoTree);
    m_titleRepeat = readTrue(element, QStringLiteral("TitleRepeatOnEachPage"), m_titleRepeat);
    m_pageFeedStyle = readIntAttribute(element, QStringLiteral("PageFeedStyle"), m_pageFeedStyle);
    m_rowCountEachPage = readIntAttribute(element, QStringLiteral("RowCountEachPage"), m_rowCountEachPage);
    m_distinctField = readStrAttribute(element, QStringLiteral("DistinctFieldName"), m_distinctField);
    m_showTree = readTrue(element, QStringLiteral("IsShowTree"), m_showTree);
    m_autoFilter = readTrue(element, QStringLiteral("AutoFilter"), m_autoFilter);
    m_showEmptyRow = readTrue(element, QStringLiteral("IsShowEmptyRow"), m_showEmptyRow);

    readAttached(m_header, element, QStringLiteral("TableHeader"));
    // Groups are appended to the lists, not replaced, so the table should have none when this
    // starts. Document order decides their indexes.
    for (QDomElement e = element.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (e.tagName() == QLatin1String("TableGroupHeader")) {
            auto* group = new CLVTTableGroupHeaderRegion(this);
            children().append(group);
            group->loadFromXML(e);
            m_groupHeaders.append(group);
        } else if (e.tagName() == QLatin1String("TableGroupFooter")) {
            auto* group = new CLVTTableGroupFooterRegion(this);
            children().append(group);
            group->loadFromXML(e);
            m_groupFooters.append(group);
        }
    }
    // Each group header closes with its footer: a header without one is no template.
    if (m_groupFooters.count() < m_groupHeaders.count())
        LVTException::raise(lvt::txtBadFileFormat(), -1);
    // Pairs by position, which layout relies on when it takes footer i for header i. Footers
    // beyond the number of headers stay unpaired and layout does not place them.
    for (int i = 0; i < m_groupHeaders.count(); ++i) {
        CLVTTableGroupHeaderRegion* header = m_groupHeaders.at(i);
        CLVTTableGroupFooterRegion* footer = m_groupFooters.at(i);
        header->setFooter(footer);
        footer->setHeader(header);
    }
    readAttached(m_pageTotal, element, QStringLiteral("TablePageTotal"));
    readAttached(m_footer, element, QStringLiteral("TableFooter"));
    readAttached(m_pageBreak, element, QStringLiteral("TablePageBreak"));
}

void CLVTTableRegion::saveToXML(QDomElement& element)
{
    CLVTDetailRegion::saveToXML(element);
    element.setAttribute(QStringLiteral("DataSourceName"), m_dataSourceName);
    writeNotEmpty(element, QStringLiteral("DataSourceFilter"), m_filter);
    writeNotEmpty(element, QStringLiteral("DataSourceSort"), m_sort);
    writeFalse(element, QStringLiteral("AutoTree"), m_autoTree);
    writeFalse(element, QStringLiteral("TitleRepeatOnEachPage"), m_titleRepeat);
    writeNotZero(element, QStringLiteral("PageFeedStyle"), m_pageFeedStyle);
    // The count is saved only for style 1; with another style it is dropped, and a reload keeps
    // the value the new object starts with.
    if (m_pageFeedStyle == 1)
        writeNotZero(element, QStringLiteral("RowCountEachPage"), m_rowCountEachPage);
    writeNotEmpty(element, QStringLiteral("DistinctFieldName"), m_distinctField);
    writeFalse(element, QStringLiteral("IsShowTree"), m_showTree);
    writeFalse(element, QStringLiteral("AutoFilter"), m_autoFilter);
    writeFalse(element, QStringLiteral("IsShowEmptyRow"), m_showEmptyRow);

    writeAttached(m_header, element, QStringLiteral("TableHeader"));
    if (!m_groupHeaders.isEmpty()) {
        // Headers go first, then footers, each in list order, since loading pairs them by that
        // order.
        for (CLVTTableGroupHeaderRegion* group : m_groupHeaders) {
            QDomElement e = addChildElement(element, QStringLiteral("TableGroupHeader"));
            group->saveToXML(e);
        }
        for (CLVTTableGroupFooterRegion* group : m_groupFooters) {
            QDomElement e = addChildElement(element, QStringLiteral("TableGroupFooter"));
            group->saveToXML(e);
        }
    }
    writeAttached(m_pageTotal, element, QStringLiteral("TablePageTotal"));
    writeAttached(m_footer, element, QStringLiteral("TableFooter"));
    writeAttached(m_pageBreak, element, QStringLiteral("TablePageBreak"));
}
