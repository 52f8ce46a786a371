/*
 * Keeps an ordered list of containers and maps a page index running through all of them to a
 * container and a local index. The lookups by global page go through locate, which walks the list
 * and sums page counts at each call, so pages added to a container later are counted at once. A
 * null entry keeps its position but counts as having no pages. Loading and saving hand each entry
 * to the container's own XML methods.
 */
#include "LVTPageContainers.h"

#include <vector>

#include "lvtengine/LVTComPtr.h"
#include "LVTPageContainer.h"
#include "LVTQueryFace.h"
#include "LVTResultPageFile.h"
#include "LVTXmlUtils.h"

class CLVTPageContainersPrivate
{
public:
    // Plain pointers used for all lookups. Without kept references, whoever added a container has
    // to keep it alive while it is listed.
    std::vector<CLVTPageContainer*> list;
    // The references on the list's containers, in its order, when it keeps them.
    std::vector<LVTComPtr<CLVTPageContainer>> held;
    bool keepReferences = true;
};

CLVTPageContainers::CLVTPageContainers(bool keepReferences)
    : d(new CLVTPageContainersPrivate)
{
    d->keepReferences = keepReferences;
}

CLVTPageContainers::~CLVTPageContainers()
{
    clear();
}

HRESULT CLVTPageContainers::queryInterface(REFIID iid, void** out)
{
    if (lvtQueryFace(iid, IID_ILVTPageContainers, static_cast<ILVTPageContainers*>(this), out)
        || lvtQueryFace(iid, IID_IXMLPersistent, static_cast<IXMLPersistent*>(this), out))
        return S_OK;
    return GInterfaceObject::queryInterface(iid, out);
}

int32_t CLVTPageContainers::count()
{
    return int32_t(d->list.size());
}

CLVTPageContainer* CLVTPageContainers::containerAt(int index) const
{
    // Checks the position only; the entry returned can still be null.
    if (index < 0 || index >= int(d->list.size()))
        raiseAccessOutOfRange();
    return d->list[size_t(index)];
}

ILVTPageContainer* CLVTPageContainers::container(int32_t index)
{
    return lvtShared<ILVTPageContainer>(containerAt(index));
}

void CLVTPageContainers::remove(int32_t index)
{
    containerAt(index); // raises for an index outside the list
    d->list.erase(d->list.begin() + index);
    if (d->keepReferences) {
        // Out of the list before it goes.
        const LVTComPtr<CLVTPageContainer> gone = std::move(d->held[size_t(index)]);
        d->held.erase(d->held.begin() + index);
    }
}

void CLVTPageContainers::add(ILVTPageContainer* container)
{
    auto* c = dynamic_cast<CLVTPageContainer*>(container);
    // A failed cast adds null to both vectors, which keeps their indices equal; remove relies on
    // that.
    if (d->keepReferences)
        d->held.emplace_back(c);
    d->list.push_back(c);
}

void CLVTPageContainers::clear()
{
    // The list is emptied and the references moved to a local before any is released, so code run
    // by a container's destruction finds this list already empty.
    d->list.clear();
    const std::vector<LVTComPtr<CLVTPageContainer>> old = std::exchange(d->held, {});
}

int32_t CLVTPageContainers::totalPageCount()
{
    int total = 0;
    for (CLVTPageContainer* c : d->list)
        total += c ? c->pageCount() : 0;
    return total;
}

bool CLVTPageContainers::locate(int globalIndex, int& position, int& local) const
{
    if (globalIndex < 0)
        return false;
    // With containers of 3, 0 and 5 pages, index 4 leaves rest 1 after the first, passes the empty
    // one and ends at position 2, local 1. Index 3 leaves rest 0, which the strict comparison does
    // not let stop at the empty container, so it gives position 2, local 0.
    int rest = globalIndex;
    for (size_t i = 0; i < d->list.size(); ++i) {
        const int pages = d->list[i] ? d->list[i]->pageCount() : 0;
        if (pages > rest) {
            position = int(i);
            local = rest;
            return true;
        }
        rest -= pages;
    }
    return false;
}

ILVTPageContainer* CLVTPageContainers::containerOfPage(int32_t globalIndex)
{
    int position = 0;
    int local = 0;
    // An index outside the pages gives null here, whereas a bad container position raises.
    if (!locate(globalIndex, position, local))
        return nullptr;
    return container(position);
}

CLVTPage* CLVTPageContainers::pageObjectAt(int globalIndex) const
{
    int position = 0;
    int local = 0;
    if (!locate(globalIndex, position, local))
        return nullptr;
    // Needs no null test: locate succeeds only at an entry with at least one page.
    return d->list[size_t(position)]->pageAt(local);
}

ILVTPage* CLVTPageContainers::pageAt(int32_t globalIndex)
{
    return pageObjectAt(globalIndex);
}

void CLVTPageContainers::numberPages(bool continuous, int32_t first)
{
    const int total = continuous ? totalPageCount() : 0;
    int running = first;
    for (CLVTPageContainer* c : d->list) {
        if (!c)
            continue;
        CLVTPageContainerAttribs* attribs = c->attribs();
        // Attribute 0 receives the container's first number and attribute 1 the pages held by all
        // the others. For 3 and 5 pages with first 1, the first container gets 1 and 5, the second
        // 4 and 3. Without continuous numbering both are set to 0, which also wipes values from an
        // earlier call.
        if (continuous) {
            attribs->setIntValue(0, running);
            attribs->setIntValue(1, total - c->pageCount());
            running += c->pageCount();
        } else {
            attribs->setIntValue(0, 0);
            attribs->setIntValue(1, 0);
        }
    }
}

void CLVTPageContainers::loadFromFile(const QString& path)
{
    const QDomDocument document =
        readResultPageFile(path, QStringLiteral("PageContainers"), QStringLiteral("XML 格式非法"));
    loadFromXML(document.documentElement());
}

void CLVTPageContainers::saveToFile(const QString& path, int32_t packed)
{
    saveResultPageFile(this, QStringLiteral("PageContainers"), path, packed);
}

void CLVTPageContainers::loadFromStream(IStream*) {}
void CLVTPageContainers::saveToStream(IStream*, int32_t) {}

void CLVTPageContainers::saveToXML(QDomElement& element)
{
    for (CLVTPageContainer* c : d->list) {
        QDomElement e = addChildElement(element, QStringLiteral("PageContainer"));
        // A null entry still writes an empty element, so the positions of the others survive;
        // loading turns it into a container without pages.
        if (c)
            c->saveToXML(e);
    }
}

void CLVTPageContainers::loadFromXML(const QDomElement& element)
{
    clear();
    for (QDomElement e = element.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        auto* c = new CLVTPageContainer;
        // Held before reading, so a failure part-way neither leaks it nor loses what was read.
        add(c);
        c->loadFromXML(e);
    }
}
