/*
 * Serves one field of a filtered set of elements from a cached list, kept current by observing a
 * live view. values() binds the view and reads its records; the engine's callbacks merely mark the
 * list stale, so the rereading waits for the next call.
 */
#include "STKTCElementNamesWatch.h"

#include "STKTCTableChoice.h"
#include "TBLRecord.h"

STKTCElementNamesWatch::STKTCElementNamesWatch(const QString& field)
    : m_name(field)
{
}

STKTCElementNamesWatch::~STKTCElementNamesWatch()
{
    stopWatching();
}

void STKTCElementNamesWatch::stopWatching()
{
    // The observer has to come off while the view is still held, because the next line drops the
    // handle it is removed through.
    if (!m_view.isNull())
        m_view.observerList().remove(this);
    m_view = TBLView();
    m_table = TBLTable();
    m_names.clear();
    m_stale = true;
}

QStringList STKTCElementNamesWatch::names(const TBLTable& elements, int typeId, int floorId)
{
    return values(elements, STKTCTableChoice::elementFilter(floorId, typeId));
}

QStringList STKTCElementNamesWatch::values(const TBLTable& elements, const QString& filter)
{
    if (elements.isNull()) {
        stopWatching();
        return QStringList();
    }
    // Another table or filter needs a new view; stopWatching also marks the list stale, so the
    // read below follows.
    if (elements.interfacePtr() != m_table.interfacePtr() || filter != m_filter) {
        stopWatching();
        m_table = elements;
        m_filter = filter;
        m_view = elements.createView(filter);
        m_view.observerList().add(this);
    }
    if (m_stale) {
        m_names.clear();
        const int n = m_view.recordCount();
        m_names.reserve(n);
        for (int i = 0; i < n; ++i)
            m_names << m_name.asString(m_table, m_view.record(i));
        m_stale = false;
    }
    return m_names;
}

void STKTCElementNamesWatch::fieldUpdated(ITBLView*, ITBLField* field)
{
    // Sums and the other fields of an element leave the watched one as it was.
    const int name = m_name.indexIn(m_table);
    // With no field given or no index found, a change of the watched field can't be ruled out, so
    // the list is reread.
    if (!field || name < 0 || field->fieldIndex() == name)
        m_stale = true;
}

void STKTCElementNamesWatch::schemaChanged(ITBLView*)
{
    m_name.clear();
    m_stale = true;
}
