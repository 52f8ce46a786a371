/*
 * Keeps the page header and footer groups and moves them between memory and XML. Each group builds
 * five bands up front, one per page kind 0 to 4, and its display type decides which of them are
 * written. Loading instead tries all five kinds, so a band whose element exists is read even when
 * the display type does not use it. CLVTPageBands owns both groups and gives each its own child
 * element.
 */
#include "LVTPageBands.h"

#include <QDomElement>

#include "LVTBand.h"
#include "LVTConsts.h"
#include "LVTQueryFace.h"
#include "LVTXmlUtils.h"

namespace {

QString elementName(int32_t kind)
{
    // Indexed directly by kind, so the caller must pass 0 to 4.
    static const char* const names[] = {"SamePage", "OddPage", "EvenPage", "FirstPage", "OthersPage"};
    return QLatin1String(names[kind]);
}

// Serves as a fallback when loading. Saving uses elementName, so bands read under these names are
// written back under the other ones.
QString olderElementName(int32_t kind)
{
    switch (kind) {
    case 0: return lvt::txtPageEvery();
    case 1: return lvt::txtPageOdd();
    case 2: return lvt::txtPageEven();
    case 3: return lvt::txtPageFirst();
    default: return lvt::txtPageNotFirst();
    }
}

// The page kinds each display type uses and writes.
QList<int32_t> kindsOf(int32_t displayType)
{
    // Type 2, for example, yields kinds 1 and 2, so OddPage and EvenPage are written. A type
    // outside 1 to 4 yields an empty list and no band is saved.
    switch (displayType) {
    case 1: return {0};
    case 2: return {1, 2};
    case 3: return {3, 4};
    case 4: return {3};
    default: return {};
    }
}

}

CLVTPageBandGroup::CLVTPageBandGroup(CLVTCellExprFormatPool* exprFormats, CLVTCellFormatPool* formats,
                                     CLVTCellOptionPool* options)
{
    // Loading and saving dereference the result of band() unchecked, relying on a band for each
    // kind being made here.
    for (int32_t kind = 0; kind < 5; ++kind)
        m_bands.append(new CLVTPageBand(kind, exprFormats, formats, options));
}

CLVTPageBandGroup::~CLVTPageBandGroup() = default;

HRESULT CLVTPageBandGroup::queryInterface(REFIID iid, void** out)
{
    if (lvtQueryFace(iid, IID_ILVTPageBandGroup, static_cast<ILVTPageBandGroup*>(this), out)
        || lvtQueryFace(iid, IID_IXMLPersistent, static_cast<IXMLPersistent*>(this), out))
        return S_OK;
    return GNoRefInterfaceObject::queryInterface(iid, out);
}

CLVTPageBand* CLVTPageBandGroup::band(int32_t kind) const
{
    for (CLVTPageBand* b : m_bands)
        if (b->getPageKind() == kind)
            return b;
    return nullptr;
}

ILVTPageBand* CLVTPageBandGroup::bandByType(int32_t kind)
{
    return band(kind);
}

void CLVTPageBandGroup::loadFromXML(const QDomElement& element)
{
    // The fallback is 0, whereas a newly built group starts at 1.
    m_displayType = readIntAttribute(element, QStringLiteral("DisplayType"), 0);
    for (int32_t kind = 0; kind < 5; ++kind) {
        // The current name wins, and the older one is tried only when that element is absent. If
        // neither exists, the band keeps what it held, since nothing resets it here.
        QDomElement e = findChildElement(element, elementName(kind));
        if (e.isNull())
            e = findChildElement(element, olderElementName(kind));
        if (!e.isNull())
            band(kind)->loadFromXML(e);
    }
}

void CLVTPageBandGroup::saveToXML(QDomElement& element)
{
    writeIntAttribute(element, QStringLiteral("DisplayType"), m_displayType, 0);
    for (int32_t kind : kindsOf(m_displayType)) {
        QDomElement e = addChildElement(element, elementName(kind));
        band(kind)->saveToXML(e);
    }
}

CLVTPageBands::CLVTPageBands(CLVTCellExprFormatPool* exprFormats, CLVTCellFormatPool* formats,
                             CLVTCellOptionPool* options)
    : m_header(new CLVTPageBandGroup(exprFormats, formats, options))
    , m_footer(new CLVTPageBandGroup(exprFormats, formats, options))
{
}

CLVTPageBands::~CLVTPageBands()
{
    // The destructor has to free the groups explicitly, as they are held by raw pointers.
    delete m_header;
    delete m_footer;
}

HRESULT CLVTPageBands::queryInterface(REFIID iid, void** out)
{
    if (lvtQueryFace(iid, IID_ILVTPageBands, static_cast<ILVTPageBands*>(this), out)
        || lvtQueryFace(iid, IID_IXMLPersistent, static_cast<IXMLPersistent*>(this), out))
        return S_OK;
    return GNoRefInterfaceObject::queryInterface(iid, out);
}

void CLVTPageBands::loadFromXML(const QDomElement& element)
{
    m_header->loadFromXML(findChildElement(element, QStringLiteral("PageHeader")));
    m_footer->loadFromXML(findChildElement(element, QStringLiteral("PageFooter")));
}

void CLVTPageBands::saveToXML(QDomElement& element)
{
    QDomElement header = addChildElement(element, QStringLiteral("PageHeader"));
    m_header->saveToXML(header);
    QDomElement footer = addChildElement(element, QStringLiteral("PageFooter"));
    m_footer->saveToXML(footer);
}
