/*
 * Wraps one design matrix as a report item and picks the kind of matrix by item type. The concrete
 * constructors call init, which obtains the matrix from the createMatrix hook and then hands it
 * the three pools. Loading and saving give the element to the matrix and keep the item type as an
 * attribute on that same element.
 */
#include "LVTReportItem.h"

#include <QDomElement>

#include "LVTGridDesignMatrix.h"
#include "LVTQueryFace.h"
#include "LVTTableDesignMatrix.h"
#include "LVTXmlUtils.h"

CLVTReportItem::~CLVTReportItem() = default;

HRESULT CLVTReportItem::queryInterface(REFIID iid, void** out)
{
    if (lvtQueryFace(iid, IID_ILVTReportItem, static_cast<ILVTReportItem*>(this), out)
        || lvtQueryFace(iid, IID_IXMLPersistent, static_cast<IXMLPersistent*>(this), out))
        return S_OK;
    return GNoRefInterfaceObject::queryInterface(iid, out);
}

ILVTDesignMatrix2* CLVTReportItem::designMatrix()
{
    return lvtShared<ILVTDesignMatrix2>(m_matrix.get());
}

void CLVTReportItem::init(CLVTCellExprFormatPool* exprFormats, CLVTCellFormatPool* formats,
                          CLVTCellOptionPool* options)
{
    // createMatrix is virtual, so init must be called from the derived constructors. During the
    // base constructor the derived override would not be reachable yet.
    m_matrix.reset(createMatrix());
    m_matrix->setExprFormatPool(exprFormats);
    m_matrix->setCellFormatPool(formats);
    m_matrix->setCellOptionPool(options);
}

void CLVTReportItem::loadFromXML(const QDomElement& element)
{
    if (m_matrix)
        m_matrix->loadFromXML(element);
    // Only the number changes here; the matrix made at construction stays. A caller therefore has
    // to create the fitting item class before loading.
    m_itemType = reportItemTypeFromName(readStrAttribute(element, QStringLiteral("ReportItemType")));
}

void CLVTReportItem::saveToXML(QDomElement& element)
{
    if (m_matrix)
        m_matrix->saveToXML(element);
    element.setAttribute(QStringLiteral("ReportItemType"),
                         m_itemType == 1 ? QStringLiteral("Table") : QStringLiteral("Grid"));
}

CLVTGridReportItem::CLVTGridReportItem(CLVTCellExprFormatPool* exprFormats, CLVTCellFormatPool* formats,
                                       CLVTCellOptionPool* options)
{
    init(exprFormats, formats, options);
}

CLVTDesignMatrix* CLVTGridReportItem::createMatrix() { return new CLVTGridDesignMatrix; }

CLVTTableReportItem::CLVTTableReportItem(CLVTCellExprFormatPool* exprFormats, CLVTCellFormatPool* formats,
                                         CLVTCellOptionPool* options)
{
    init(exprFormats, formats, options);
}

CLVTDesignMatrix* CLVTTableReportItem::createMatrix() { return new CLVTTableDesignMatrix; }

CLVTReportItem* createReportItem(int32_t type, CLVTCellExprFormatPool* exprFormats, CLVTCellFormatPool* formats,
                                 CLVTCellOptionPool* options)
{
    CLVTReportItem* item = type == 1
        ? static_cast<CLVTReportItem*>(new CLVTTableReportItem(exprFormats, formats, options))
        : new CLVTGridReportItem(exprFormats, formats, options);
    // The constructors leave the type at 0, so it is set here. A type such as 5 builds a grid item
    // and is kept as 5 in memory, but it is saved as "Grid" and loads as 0.
    item->setItemType(type);
    return item;
}

int32_t reportItemTypeFromName(const QString& name)
{
    return name.compare(QLatin1String("Table"), Qt::CaseInsensitive) == 0 ? 1 : 0;
}
