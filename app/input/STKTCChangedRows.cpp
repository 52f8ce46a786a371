/*
 * Gathers table notifications into one Changes value that a caller collects with take(). Each
 * callback first sets colour changes apart, then notes what it can about the element and detail
 * rows. When the affected elements cannot be told or grow too many, tooMany is set, and it
 * outranks the element set, which may still hold IDs. Calling watch() with other tables drops what
 * was gathered.
 */
#include "STKTCChangedRows.h"

#include <utility>

#include "TBLField.h"
#include "TBLFieldSchema.h"
#include "TBLTableSchema.h"
#include "TBLView.h"

namespace {

// Past this many elements a change is taken as a change of everything shown.
constexpr int manyElements = 256;

// Gives a table's identity for comparison; two null tables compare equal.
ITBLView* viewOf(const TBLTable& table)
{
    return table.isNull() ? nullptr : static_cast<ITBLView*>(table.interfacePtr());
}

}

STKTCChangedRows::~STKTCChangedRows()
{
    stopWatching();
}

void STKTCChangedRows::stopWatching()
{
    // The observer lists hold a bare pointer to this object, so it must leave them before the
    // handles are cleared or the object is destroyed.
    for (const TBLTable& table : {m_elements, m_details, m_colours})
        if (!table.isNull())
            TBLView(table).observerList().remove(this);
    m_elements = TBLTable();
    m_details = TBLTable();
    m_colours = TBLTable();
}

void STKTCChangedRows::watch(const TBLTable& elements, const TBLTable& details, const TBLTable& colours)
{
    // Watching the same tables again keeps the changes not yet taken.
    if (viewOf(elements) == viewOf(m_elements) && viewOf(details) == viewOf(m_details)
        && viewOf(colours) == viewOf(m_colours))
        return;
    stopWatching();
    m_elements = elements;
    m_details = details;
    m_colours = colours;
    m_elementId.clear();
    for (const TBLTable& table : {m_elements, m_details, m_colours})
        if (!table.isNull())
            TBLView(table).observerList().add(this);
    m_changes = Changes();
}

STKTCChangedRows::Changes STKTCChangedRows::take()
{
    return std::exchange(m_changes, Changes());
}

bool STKTCChangedRows::isDetails(ITBLView* view) const
{
    return view && view == viewOf(m_details);
}

// True means the notification is dealt with and the caller must return, so colours never count as
// structural.
bool STKTCChangedRows::notedColours(ITBLView* view)
{
    if (!view || view != viewOf(m_colours))
        return false;
    m_changes.colours = true;
    return true;
}

void STKTCChangedRows::noteElement(int id)
{
    if (m_changes.tooMany)
        return;
    m_changes.elements.insert(id);
    // The set ignores repeats, so it takes the 257th different element to give up the list.
    if (m_changes.elements.size() > manyElements) {
        m_changes.tooMany = true;
        m_changes.elements.clear();
    }
}

void STKTCChangedRows::recordInserted(ITBLView* view, int32_t index)
{
    if (notedColours(view))
        return;
    m_changes.structural = true;
    if (!isDetails(view))
        return;
    const TBLRecord record = m_details.record(index);
    if (m_changes.firstDetail.isNull())
        m_changes.firstDetail = record;
    const int elementField = m_elementId.indexIn(m_details);
    if (elementField >= 0)
        noteElement(record.asIntegerAt(elementField));
}

void STKTCChangedRows::recordDeleted(ITBLView* view, int32_t index)
{
    if (notedColours(view))
        return;
    m_changes.structural = true;
    // The elements of the records gone are no longer known: every shown one counts.
    m_changes.tooMany = true;
    // Only the first removal is kept, and only if no detail row was noted before: deletions at 5
    // and then 3 leave 5.
    if (isDetails(view) && m_changes.firstDetail.isNull() && m_changes.removedAt < 0)
        m_changes.removedAt = index;
}

void STKTCChangedRows::recordMoved(ITBLView* view, int32_t, int32_t to)
{
    if (notedColours(view))
        return;
    m_changes.structural = true;
    if (isDetails(view) && m_changes.firstDetail.isNull())
        m_changes.firstDetail = m_details.record(to);
}

void STKTCChangedRows::fieldUpdated(ITBLView* view, ITBLField* field)
{
    if (!field || notedColours(view))
        return;
    const TBLRecord record = TBLField(field).record();
    if (record.isNull())
        return;
    // In the element table the record's own ID is the element; detail rows name theirs in
    // ElementID.
    if (!isDetails(view)) {
        noteElement(record.id());
        return;
    }
    if (m_changes.firstDetail.isNull())
        m_changes.firstDetail = record;
    // A row that changed element changes two of them, one no longer known.
    const int elementField = m_elementId.indexIn(m_details);
    if (elementField >= 0 && field->fieldIndex() == elementField)
        m_changes.tooMany = true;
    else if (elementField >= 0)
        noteElement(record.asIntegerAt(elementField));
}

void STKTCChangedRows::reset(ITBLView* view)
{
    if (notedColours(view))
        return;
    m_changes.structural = true;
    m_changes.tooMany = true;
}

// Passes through reset(), so a schema change of the colour table still counts as colours only.
void STKTCChangedRows::schemaChanged(ITBLView* view)
{
    reset(view);
}
