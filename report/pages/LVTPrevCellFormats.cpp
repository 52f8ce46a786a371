/*
 * Keeps the distinct formats that cells share and gives each a stable position for the file. Cells
 * come here through their adapter with a changed copy and leave with a pointer to a pooled record.
 * Each record is allocated on its own, so those pointers stay valid while the list grows, but
 * loading replaces the records.
 */
#include "LVTPrevCellFormats.h"

#include <vector>

#include "LVTException.h"
#include "LVTPrevCellFormat.h"
#include "LVTQueryFace.h"
#include "LVTXmlUtils.h"

class CLVTPrevCellFormatsPrivate
{
public:
    std::vector<std::unique_ptr<CLVTPrevCellFormat>> list;
    std::unique_ptr<CLVTPrevCellFormat> blank;
};

CLVTPrevCellFormats::CLVTPrevCellFormats()
    : d(new CLVTPrevCellFormatsPrivate)
{
    // Entry 0 exists from the start, so first() works on a new pool.
    d->list.emplace_back(new CLVTPrevCellFormat(this));
    // Has this pool as its owner although it is not listed, so the first change to a cell that
    // uses it produces a pooled format.
    d->blank.reset(new CLVTPrevCellFormat(this));
    d->blank->setLeftLineWidth(1);
    d->blank->setTopLineWidth(1);
    d->blank->setRightLineWidth(1);
    d->blank->setBottomLineWidth(1);
}

CLVTPrevCellFormats::~CLVTPrevCellFormats() = default;

HRESULT CLVTPrevCellFormats::queryInterface(REFIID iid, void** out)
{
    if (lvtQueryFace(iid, IID_ILVTCellFormats, static_cast<ILVTCellFormats*>(this), out)
        || lvtQueryFace(iid, IID_IXMLPersistent, static_cast<IXMLPersistent*>(this), out))
        return S_OK;
    return GNoRefInterfaceObject::queryInterface(iid, out);
}

int32_t CLVTPrevCellFormats::count()
{
    return int32_t(d->list.size());
}

ILVTCellFormat* CLVTPrevCellFormats::format(int32_t index)
{
    return formatAt(index);
}

// A linear search in list order, so with equal entries from a file the lowest position wins. The
// probe is copied and stays with the caller.
CLVTPrevCellFormat* CLVTPrevCellFormats::findOrAdd(const CLVTPrevCellFormat* probe)
{
    for (const auto& f : d->list) {
        if (f && f->sameContent(*probe))
            return f.get();
    }
    std::unique_ptr<CLVTPrevCellFormat> copy(new CLVTPrevCellFormat(this));
    copy->assignFromObject(probe);
    d->list.push_back(std::move(copy));
    return d->list.back().get();
}

int CLVTPrevCellFormats::indexOf(const CLVTPrevCellFormat* format) const
{
    for (size_t i = 0; i < d->list.size(); ++i) {
        if (d->list[i].get() == format)
            return int(i);
    }
    return -1;
}

CLVTPrevCellFormat* CLVTPrevCellFormats::first() const
{
    return formatAt(0);
}

CLVTPrevCellFormat* CLVTPrevCellFormats::formatAt(int index) const
{
    checkIndex(index, int(d->list.size()));
    return d->list[size_t(index)].get();
}

CLVTPrevCellFormat* CLVTPrevCellFormats::blankFormat() const
{
    return d->blank.get();
}

void CLVTPrevCellFormats::loadFromXML(const QDomElement& element)
{
    // Frees the records that adapters may still point at, so cells have to be loaded or given new
    // formats afterwards. An element without children leaves the pool empty, and first() then
    // raises.
    d->list.clear();
    for (QDomElement e = element.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        std::unique_ptr<CLVTPrevCellFormat> f(new CLVTPrevCellFormat(this));
        f->readXml(e);
        d->list.push_back(std::move(f));
    }
}

void CLVTPrevCellFormats::saveToXML(QDomElement& element)
{
    for (const auto& f : d->list) {
        QDomElement e = addChildElement(element, QStringLiteral("CellFormat"));
        f->writeXml(e);
    }
}
