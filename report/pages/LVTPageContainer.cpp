/*
 * Holds the result pages of a run and moves them to and from XML. The pages, the format pool, the
 * attributes and the background picture are owned here, while the definition is only pointed at.
 * Files go through the shared result page reader and writer, which wrap the same XML methods that
 * a list of containers calls for its entries. On loading, the format pool is read before the
 * pages, since the pages' cells refer to it.
 */
#include "LVTPageContainer.h"

#include <vector>

#include "lvtengine/LVTComPtr.h"
#include "LVTImage.h"
#include "LVTMetaData.h"
#include "LVTPageImageXml.h"
#include "LVTQueryFace.h"
#include "LVTResultPageFile.h"
#include "LVTWaterMark.h"
#include "LVTXmlUtils.h"

class CLVTPageContainerPrivate
{
public:
    ~CLVTPageContainerPrivate()
    {
        // Pages go before the pool their cells point into.
        attribs.reset();
        pages.clear();
        formats.reset();
        backImage.reset();
    }

    // Counted, unlike the definition below, which is a plain pointer that has to stay valid while
    // it is set here.
    LVTComPtr<CLVTWaterMark> waterMark;
    CLVTMetaData* metaData = nullptr;
    QString name;
    std::unique_ptr<CLVTImage> backImage;
    std::unique_ptr<CLVTPageContainerAttribs> attribs{new CLVTPageContainerAttribs};
    std::unique_ptr<CLVTPrevCellFormats> formats{new CLVTPrevCellFormats};
    // Each page is allocated on its own, so a pointer handed out by addPage stays valid when the
    // vector grows; it ends with deletePage, clear or a load.
    std::vector<std::unique_ptr<CLVTPage>> pages;
};

CLVTPageContainer::CLVTPageContainer()
    : d(new CLVTPageContainerPrivate)
{
}

CLVTPageContainer::~CLVTPageContainer() = default;

HRESULT CLVTPageContainer::queryInterface(REFIID iid, void** out)
{
    // The casts matter: with several bases, each interface sits at its own address in the object,
    // and the caller has to get that one.
    if (lvtQueryFace(iid, IID_ILVTPageContainer, static_cast<ILVTPageContainer*>(this), out)
        || lvtQueryFace(iid, IID_IXMLPersistent, static_cast<IXMLPersistent*>(this), out))
        return S_OK;
    return GInterfaceObject::queryInterface(iid, out);
}

CLVTPage* CLVTPageContainer::addPage()
{
    d->pages.emplace_back(new CLVTPage(this));
    return d->pages.back().get();
}

CLVTPageContainerAttribs* CLVTPageContainer::attribs() { return d->attribs.get(); }
CLVTPrevCellFormats* CLVTPageContainer::cellFormats() { return d->formats.get(); }
CLVTPrevCellFormats* CLVTPageContainer::formats() const { return d->formats.get(); }
QString CLVTPageContainer::name() { return d->name; }
void CLVTPageContainer::setName(const QString& name) { d->name = name; }
int32_t CLVTPageContainer::pageCount() { return int32_t(d->pages.size()); }
CLVTPage* CLVTPageContainer::page(int32_t index) { return pageAt(index); }

CLVTPage* CLVTPageContainer::pageAt(int index) const
{
    // Both ends are tested while the index is still signed; a negative one would turn into a huge
    // size_t below.
    if (index < 0 || index >= int(d->pages.size()))
        raiseAccessOutOfRange();
    return d->pages[size_t(index)].get();
}

void CLVTPageContainer::deletePage(int32_t index)
{
    // Called for its range check alone, because erasing outside the vector is undefined. The pages
    // behind the erased one move down by one index.
    pageAt(index);
    d->pages.erase(d->pages.begin() + index);
}

void CLVTPageContainer::clear()
{
    // Only the pages go; the format pool, attributes, water mark and background picture stay for
    // the next use.
    d->pages.clear();
}

ILVTWaterMark* CLVTPageContainer::waterMark()
{
    return lvtShared<ILVTWaterMark>(d->waterMark.get());
}

void CLVTPageContainer::setWaterMark(ILVTWaterMark* waterMark)
{
    // A water mark of another class, like null, fails the cast and leaves the container without
    // one.
    d->waterMark.reset(dynamic_cast<CLVTWaterMark*>(waterMark));
}

CLVTWaterMark* CLVTPageContainer::waterMarkObject() const { return d->waterMark.get(); }

ILVTMetaData2* CLVTPageContainer::metaData()
{
    return lvtShared<ILVTMetaData2>(d->metaData);
}

CLVTMetaData* CLVTPageContainer::metaDataObject() const { return d->metaData; }
void CLVTPageContainer::setMetaData(CLVTMetaData* metaData) { d->metaData = metaData; }
CLVTImage* CLVTPageContainer::backImage() const { return d->backImage.get(); }
// Takes ownership: the previous picture is deleted, and null just removes it.
void CLVTPageContainer::setBackImage(CLVTImage* image) { d->backImage.reset(image); }

void CLVTPageContainer::loadFromFile(const QString& path)
{
    // The file is read and its root checked before loadFromXML clears anything, so a refused file
    // leaves the present pages in place.
    const QDomDocument document =
        readResultPageFile(path, QStringLiteral("PageContainer"), QStringLiteral("文件格式非法"));
    loadFromXML(document.documentElement());
}

void CLVTPageContainer::saveToFile(const QString& path, int32_t packed)
{
    saveResultPageFile(this, QStringLiteral("PageContainer"), path, packed);
}

void CLVTPageContainer::loadFromStream(IStream*) {}
void CLVTPageContainer::saveToStream(IStream*, int32_t) {}

void CLVTPageContainer::saveToXML(QDomElement& element)
{
    element.setAttribute(QStringLiteral("Version"), QStringLiteral("4.0"));
    QDomElement attribs = addChildElement(element, QStringLiteral("Attrib"));
    d->attribs->saveToXML(attribs);
    // Written only when there is a picture, so a missing element stands for none set at saving.
    if (d->backImage)
        writeImageElement(d->backImage.get(), addChildElement(element, QStringLiteral("BackImage")));
    QDomElement formats = addChildElement(element, QStringLiteral("CellFormats"));
    d->formats->saveToXML(formats);
    QDomElement pages = addChildElement(element, QStringLiteral("Pages"));
    for (const auto& page : d->pages) {
        QDomElement e = addChildElement(pages, QStringLiteral("Page"));
        page->saveToXML(e);
    }
}

void CLVTPageContainer::loadFromXML(const QDomElement& element)
{
    // Pages are replaced, but the other parts are optional: when the attribute, picture or format
    // element is absent, the container keeps what it had before the load.
    d->pages.clear();
    const QDomElement attribs = findChildElement(element, QStringLiteral("Attrib"));
    if (!attribs.isNull())
        d->attribs->loadFromXML(attribs);
    const QDomElement picture = findChildElement(element, QStringLiteral("BackImage"));
    if (!picture.isNull()) {
        if (!d->backImage)
            d->backImage.reset(new CLVTImage);
        readImageElement(d->backImage.get(), picture);
    }
    // Has to precede the pages, whose cells take their formats from this pool.
    const QDomElement formats = findChildElement(element, QStringLiteral("CellFormats"));
    if (!formats.isNull())
        d->formats->loadFromXML(formats);
    const QDomElement pages = findChildElement(element, QStringLiteral("Pages"));
    // A missing "Pages" element gives a null first child, hence no pages. Child elements are taken
    // in document order, whatever their tag.
    for (QDomElement e = pages.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        // Joins the list only once it is read completely; if reading throws, this page is freed
        // and the earlier ones remain.
        std::unique_ptr<CLVTPage> page(new CLVTPage(this));
        page->loadFromXML(e);
        d->pages.push_back(std::move(page));
    }
}
