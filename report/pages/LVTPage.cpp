/*
 * Holds one result page: its paper settings, its numbering attributes and an ordered list of
 * grids. Each grid is created over the formats of the page's container, which the page refers to
 * but does not own. Access by index passes through matrixAt, which raises outside the list. Saving
 * writes the three parts as child elements, and loading finds them again by name.
 */
#include "LVTPage.h"

#include <vector>

#include "LVTException.h"
#include "LVTPageAttribs.h"
#include "LVTPageContainer.h"
#include "LVTPageSetting.h"
#include "LVTXmlUtils.h"

class CLVTPagePrivate
{
public:
    CLVTPageContainer* container = nullptr;
    CLVTPageSetting pageSetting;
    CLVTPageAttribs attribs;
    // Held by pointer, so a grid handed out by addMatrix stays at its address while the list
    // grows, until it is deleted or the list is cleared or loaded again.
    std::vector<std::unique_ptr<CLVTPrevMatrix>> grids;
};

void raiseAccessOutOfRange()
{
    LVTException::raise(QStringLiteral("存取访问越界！"), -1);
}

CLVTPage::CLVTPage(CLVTPageContainer* container)
    : d(new CLVTPagePrivate)
{
    d->container = container;
}

// Defined here because unique_ptr needs the complete CLVTPagePrivate to delete it.
CLVTPage::~CLVTPage() = default;

CLVTPrevMatrix* CLVTPage::addMatrix()
{
    d->grids.emplace_back(new CLVTPrevMatrix(d->container->formats(), 0, 0));
    return d->grids.back().get();
}

void CLVTPage::clear()
{
    // Paper settings and attributes are kept.
    d->grids.clear();
}

void CLVTPage::deleteMatrix(int32_t index)
{
    // Called only for its range check, which must precede the erase.
    matrixAt(index);
    d->grids.erase(d->grids.begin() + index);
}

CLVTPrevMatrix* CLVTPage::matrix(int32_t index)
{
    return matrixAt(index);
}

CLVTPrevMatrix* CLVTPage::matrixAt(int index) const
{
    if (index < 0 || index >= int(d->grids.size()))
        raiseAccessOutOfRange();
    return d->grids[size_t(index)].get();
}

ILVTAttribs* CLVTPage::attribs() { return &d->attribs; }
int32_t CLVTPage::matrixCount() { return int32_t(d->grids.size()); }
ILVTPageSetting* CLVTPage::pageSetting() { return &d->pageSetting; }
CLVTPageContainer* CLVTPage::container() const { return d->container; }
CLVTPageSetting* CLVTPage::pageSettingObject() const { return &d->pageSetting; }
CLVTPageAttribs* CLVTPage::pageAttribs() const { return &d->attribs; }

void CLVTPage::saveToXML(QDomElement& element)
{
    QDomElement setting = addChildElement(element, QStringLiteral("PageSetting"));
    d->pageSetting.saveToXML(setting);
    QDomElement attribs = addChildElement(element, QStringLiteral("PageAttribs"));
    d->attribs.saveToXML(attribs);
    QDomElement grids = addChildElement(element, QStringLiteral("Grids"));
    // Written in list order, since a grid's index decides its role on the page.
    for (const auto& grid : d->grids) {
        QDomElement e = addChildElement(grids, QStringLiteral("Grid"));
        grid->saveToXML(e);
    }
}

void CLVTPage::loadFromXML(const QDomElement& element)
{
    const QDomElement setting = findChildElement(element, QStringLiteral("PageSetting"));
    // A missing element leaves the current settings unchanged; the attributes below are treated
    // alike.
    if (!setting.isNull())
        d->pageSetting.loadFromXML(setting);
    const QDomElement attribs = findChildElement(element, QStringLiteral("PageAttribs"));
    if (!attribs.isNull())
        d->attribs.loadFromXML(attribs);
    // The old grids go even when "Grids" is missing, which leaves the page with none.
    d->grids.clear();
    const QDomElement grids = findChildElement(element, QStringLiteral("Grids"));
    for (QDomElement e = grids.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        std::unique_ptr<CLVTPrevMatrix> grid(new CLVTPrevMatrix(d->container->formats(), 0, 0));
        grid->loadFromXML(e);
        // Added only once loaded, so a grid whose loading throws is freed and never joins the
        // page.
        d->grids.push_back(std::move(grid));
    }
}
