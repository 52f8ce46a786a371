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

template <typename Entries>
auto findEntry(const Entries& entries, const QString& name, int dataType) -> decltype(entries.first().object)
{
    for (const auto& e : entries) {
        if (same(e.name, name) && e.object->dataType() == dataType)
            return e.object;
    }
    return nullptr;
}

template <typename Entries>
void removeEntries(Entries& entries, const QString& name)
{
    for (int i = entries.size() - 1; i >= 0; --i) {
        if (same(entries.at(i).name, name)) {
            auto* object = entries.at(i).object;
            entries.remove(i);
            object->release();
        }
    }
}

}

CLVTDBHelp::CLVTDBHelp() = default;

CLVTDBHelp::~CLVTDBHelp()
{
    for (const auto& e : m_dataWithRecords)
        e.object->release();
    for (const auto& e : m_groups)
        e.object->release();
}

CLVTDBHelp* CLVTDBHelp::instance()
{
    static CLVTDBHelp registry;
    return &registry;
}

void CLVTDBHelp::registerDataStore(CLVTDataStore* store)
{
    for (int i = 0; i < store->tableCount(); ++i) {
        CLVTTable* t = store->tableAt(i);
        removeByName(t->name());
        registerNullObjects(t, t->name());
    }
}

void CLVTDBHelp::registerNullObjects(CLVTTable* table, const QString& name)
{
    if (findGroup(name, 2))
        return;
    for (int type = 2; type <= 6; ++type) {
        CLVTDataWithRecord* d = new CLVTNullDataWithRecord(table, type);
        d->addRef();
        m_dataWithRecords.append({name, d});
        CLVTGroup* g = new CLVTNullGroup(table, type);
        g->addRef();
        m_groups.append({name, g});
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
