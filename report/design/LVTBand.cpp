/*
 * Keeps an ordered list of report items, made by the item factory over the three pools the band
 * was given, and hands them out by index, by name and through COM interfaces. New items come in
 * through one path, whether a caller adds them, XML is loaded or a page band sets up its first
 * grid. Loading replaces the list and saving writes it in order, while each item reads and writes
 * its own element.
 */
#include "LVTBand.h"

#include <QDomElement>

#include "LVTCellExprFormat.h"
#include "LVTConsts.h"
#include "LVTDesignCell.h"
#include "LVTDesignMatrix.h"
#include "LVTException.h"
#include "LVTQueryFace.h"
#include "LVTReportItem.h"
#include "LVTXmlUtils.h"

CLVTBand::CLVTBand(CLVTCellExprFormatPool* exprFormats, CLVTCellFormatPool* formats, CLVTCellOptionPool* options)
    : m_exprFormats(exprFormats)
    , m_formats(formats)
    , m_options(options)
{
}

CLVTBand::~CLVTBand() = default;

HRESULT CLVTBand::queryInterface(REFIID iid, void** out)
{
    // The casts matter: each interface is a separate base, and the caller must get the pointer to
    // that base's own part.
    if (lvtQueryFace(iid, IID_ILVTBand, static_cast<ILVTBand*>(this), out)
        || lvtQueryFace(iid, IID_IXMLPersistent, static_cast<IXMLPersistent*>(this), out))
        return S_OK;
    return GNoRefInterfaceObject::queryInterface(iid, out);
}

CLVTDesignMatrix* CLVTBand::firstItemMatrix() const
{
    return m_items.isEmpty() ? nullptr : m_items.first()->matrix();
}

ILVTDesignMatrix2* CLVTBand::getFirstItemGrid()
{
    return m_items.isEmpty() ? nullptr : m_items.first()->designMatrix();
}

int32_t CLVTBand::getItemCount() { return m_items.count(); }
ILVTReportItem* CLVTBand::getItem(int32_t index) { return item(index); }

CLVTReportItem* CLVTBand::item(int index) const
{
    checkIndex(index, m_items.count());
    return m_items.at(index);
}
int CLVTBand::itemCount() const { return m_items.count(); }

ILVTReportItem* CLVTBand::findItem(const QString& name)
{
    // Runs from the last item, so when several names match without regard to case, the one added
    // latest wins.
    for (int i = m_items.count() - 1; i >= 0; --i)
        if (m_items.at(i)->name().compare(name, Qt::CaseInsensitive) == 0)
            return m_items.at(i);
    return nullptr;
}

CLVTReportItem* CLVTBand::appendItem(int32_t type)
{
    CLVTReportItem* item = createReportItem(type, m_exprFormats, m_formats, m_options);
    m_items.append(item);
    return item;
}

ILVTReportItem* CLVTBand::addItem(int32_t type) { return appendItem(type); }

void CLVTBand::clearItems()
{
    while (!m_items.isEmpty())
        m_items.removeAt(m_items.count() - 1);
}

void CLVTBand::removeItem(int32_t index)
{
    checkIndex(index, m_items.count());
    m_items.removeAt(index);
}

void CLVTBand::loadFromXML(const QDomElement& element)
{
    // Each item makes a grid of its own however little it claims: a band holds far
    // more than any report needs, and no more.
    int count = 0;
    // The count is taken before clearItems, so a refused element leaves the present items as they
    // were: 256 children pass, the 257th raises. Children count whatever their tag is.
    for (QDomElement e = element.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (++count > maxItemCount)
            LVTException::raise(lvt::txtBadFileFormat(), -1);
    }
    clearItems();
    for (QDomElement e = element.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        // The factory needs the type before an item exists, so the attribute is read here and not
        // left to the item.
        CLVTReportItem* item = appendItem(reportItemTypeFromName(readStrAttribute(e, QStringLiteral("ReportItemType"))));
        item->loadFromXML(e);
    }
}

void CLVTBand::saveToXML(QDomElement& element)
{
    for (CLVTReportItem* item : m_items) {
        QDomElement e = addChildElement(element, QStringLiteral("Grid"));
        item->saveToXML(e);
    }
}

HRESULT CLVTDetailBand::queryInterface(REFIID iid, void** out)
{
    if (lvtQueryFace(iid, IID_ILVTDetailBand, static_cast<ILVTDetailBand*>(this), out))
        return S_OK;
    return CLVTBand::queryInterface(iid, out);
}

CLVTPageBand::CLVTPageBand(int32_t pageKind, CLVTCellExprFormatPool* exprFormats, CLVTCellFormatPool* formats,
                           CLVTCellOptionPool* options)
    : CLVTBand(exprFormats, formats, options)
    , m_pageKind(pageKind)
{
    // This first grid is a default: loadFromXML clears it along with the other items.
    CLVTDesignMatrix* grid = appendItem(0)->matrix();
    grid->setRowCount(2);
    grid->setColCount(4);
    const QStringList& names = CLVTCellExprFormat::propertyNames();
    // The four positions are looked up once by name, then used for 2 x 4 = 8 cells, which makes up
    // to 32 expressions set to 0.
    const int lines[] = {int(names.indexOf(QStringLiteral("LeftLineWidth"))), int(names.indexOf(QStringLiteral("RightLineWidth"))),
                         int(names.indexOf(QStringLiteral("TopLineWidth"))), int(names.indexOf(QStringLiteral("BottomLineWidth")))};
    for (int r = 0; r < grid->getRowCount(); ++r)
        for (int c = 0; c < grid->getColCount(); ++c)
            if (CLVTDesignCell* cell = grid->designCell(c, r))
                for (int line : lines)
                    cell->exprFormat()->setExpr(line, QStringLiteral("0"));
}

HRESULT CLVTPageBand::queryInterface(REFIID iid, void** out)
{
    if (lvtQueryFace(iid, IID_ILVTPageBand, static_cast<ILVTPageBand*>(this), out))
        return S_OK;
    return CLVTBand::queryInterface(iid, out);
}
