/*
 * Gives a cell copy-on-write access to its shared format. The mutators here all pass a small
 * function to changeCopy, which runs it on a scratch copy and lets the pool return the record to
 * point at. Reading goes straight to the current record.
 */
#include "LVTPrevCellFormatAdapter.h"

#include <memory>

#include "LVTPrevCellFormat.h"
#include "LVTPrevCellFormats.h"
#include "LVTQueryFace.h"

CLVTPrevCellFormatAdapter::CLVTPrevCellFormatAdapter(CLVTPrevCellFormat* current)
    : m_current(current)
{
}

CLVTPrevCellFormatAdapter::~CLVTPrevCellFormatAdapter() = default;

HRESULT CLVTPrevCellFormatAdapter::queryInterface(REFIID iid, void** out)
{
    if (lvtQueryFace(iid, IID_ILVTCellFormat, static_cast<ILVTCellFormat*>(this), out)
        || lvtQueryFace(iid, IID_IXMLPersistent, static_cast<IXMLPersistent*>(this), out))
        return S_OK;
    return GNoRefInterfaceObject::queryInterface(iid, out);
}

// The current format is replaced only once the pool holds the result, so a
// failure on the way leaves the cell as it was.
template <class Change>
void CLVTPrevCellFormatAdapter::changeCopy(Change change)
{
    // Without a current format or a pool behind it there is nowhere to put the result, so the
    // change is silently skipped.
    if (!m_current || !m_current->owner())
        return;
    CLVTPrevCellFormats* pool = m_current->owner();
    std::unique_ptr<CLVTPrevCellFormat> copy(new CLVTPrevCellFormat(pool));
    CLVTCellFormatData::assignFromObject(copy.get(), m_current);
    change(*copy);
    // The pool returns an equal entry or stores its own copy, so the scratch record can be freed
    // on return.
    m_current = pool->findOrAdd(copy.get());
}

void CLVTPrevCellFormatAdapter::setProperty(int index, int value)
{
    changeCopy([index, value](CLVTPrevCellFormat& f) { f.applyProperty(index, value); });
}

void CLVTPrevCellFormatAdapter::setLineWidths(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    changeCopy([=](CLVTPrevCellFormat& f) {
        f.setLeftLineWidth(left);
        f.setTopLineWidth(top);
        f.setRightLineWidth(right);
        f.setBottomLineWidth(bottom);
    });
}

void CLVTPrevCellFormatAdapter::assignFrom(ILVTCellFormat* source)
{
    changeCopy([source](CLVTPrevCellFormat& f) {
        // Starting from defaults clears what was copied from the old format. The source may even
        // be this adapter, since m_current still points at the old record while the function runs.
        CLVTPrevCellFormat defaults(nullptr);
        f.assignFromObject(&defaults);
        if (source)
            CLVTCellFormatData::assign(&f, source);
    });
}

void CLVTPrevCellFormatAdapter::loadFromXML(const QDomElement& element)
{
    changeCopy([&element](CLVTPrevCellFormat& f) { f.readXml(element); });
}

void CLVTPrevCellFormatAdapter::saveToXML(QDomElement& element)
{
    // Needs a current format; unlike changeCopy, reading does not check for null.
    m_current->writeXml(element);
}

const CLVTCellFormatData& CLVTPrevCellFormatAdapter::values() const
{
    return m_current->values();
}

void CLVTPrevCellFormatAdapter::changeValues(const std::function<void(CLVTCellFormatData&)>& change)
{
    changeCopy([&change](CLVTPrevCellFormat& f) { f.changeValues(change); });
}
