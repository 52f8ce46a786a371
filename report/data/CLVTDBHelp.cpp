/*
 * Keeps two parallel lists of null objects, groups and current-record objects, looked up by table
 * name without regard to case and by data type. Registering a store first drops the entries of
 * each table name and then fills both lists again.
 */
#include "CLVTDBHelp.h"

#include "CLVTDataStore.h"
#include "CLVTDataWithRecord.h"
#include "CLVTGroup.h"
#include "CLVTTable.h"

namespace {

bool same(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The first match wins. The pointer is borrowed from the entry and is good only while something
// still holds the object.
template <typename Entries>
auto findEntry(const Entries& entries, const QString& name, int dataType) -> decltype(entries.first().object.get())
{
    for (const auto& e : entries) {
        if (same(e.name, name) && e.object->dataType() == dataType)
            return e.object.get();
    }
    return nullptr;
}

template <typename Entries>
void removeEntries(Entries& entries, const QString& name)
{
    // Going backwards keeps the indexes still to be visited unchanged by a removal.
    for (int i = entries.size() - 1; i >= 0; --i) {
        if (same(entries.at(i).name, name)) {
            // Out of the list before it goes.
            const auto object = entries.at(i).object;
            entries.remove(i);
        }
    }
}

}

CLVTDBHelp::CLVTDBHelp() = default;

CLVTDBHelp::~CLVTDBHelp() = default;

CLVTDBHelp* CLVTDBHelp::instance()
{
    static CLVTDBHelp registry;
    return &registry;
}

void CLVTDBHelp::registerDataStore(CLVTDataStore* store)
{
    for (int i = 0; i < store->tableCount(); ++i) {
        CLVTTable* t = store->tableAt(i);
        // Without this, registerNullObjects would find the old type-2 group and keep objects made
        // for an earlier table of that name.
        removeByName(t->name());
        registerNullObjects(t, t->name());
    }
}

void CLVTDBHelp::registerNullObjects(CLVTTable* table, const QString& name)
{
    // The type-2 group stands for the whole set, since types 2 to 6 are added together.
    if (findGroup(name, 2))
        return;
    for (int type = 2; type <= 6; ++type) {
        m_dataWithRecords.append({name, LVTComPtr<CLVTDataWithRecord>(new CLVTNullDataWithRecord(table, type))});
        m_groups.append({name, LVTComPtr<CLVTGroup>(new CLVTNullGroup(table, type))});
    }
}

CLVTGroup* CLVTDBHelp::findGroup(const QString& tableName, int dataType) const
{
    return findEntry(m_groups, tableName, dataType);
}

CLVTDataWithRecord* CLVTDBHelp::findDataWithRecord(const QString& tableName, int dataType) const
{
    return findEntry(m_dataWithRecords, tableName, dataType);
}

void CLVTDBHelp::removeByName(const QString& tableName)
{
    removeEntries(m_dataWithRecords, tableName);
    removeEntries(m_groups, tableName);
}
