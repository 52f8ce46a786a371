#include "CLVTTable.h"

#include "CLVTDataWithRecord.h"
#include "CLVTGroup.h"
#include "LVTRefs.h"
#include "lvtengine/CLVTDataSource.h"

namespace {

template <typename T>
T* addedRef(T* object)
{
    if (object)
        object->addRef();
    return object;
}

}

CLVTTable::CLVTTable() = default;

CLVTTable::~CLVTTable()
{
    exchangeRef<CLVTDataWithRecord>(m_dataWithRecord, nullptr);
    exchangeRef<CLVTGroup>(m_rootGroup, nullptr);
    exchangeRef<CLVTGroup>(m_group, nullptr);
    m_groups.clear();
    exchangeRef<CLVTDataSource>(m_dataSource, nullptr);
}

HRESULT CLVTTable::QueryInterface(REFIID iid, void** out) { return queryInterface(iid, out); }
ULONG CLVTTable::AddRef() { return addRef(); }
ULONG CLVTTable::Release() { return release(); }

HRESULT CLVTTable::queryInterface(REFIID iid, void** out)
{
    if (out && IsEqualGUID(iid, IID_ILVTTable)) {
        AddRef();
        *out = static_cast<ILVTTable*>(this);
        return S_OK;
    }
    return GInterfaceObject::queryInterface(iid, out);
}

ILVTGroup* CLVTTable::group()
{
    return m_group ? static_cast<ILVTGroup*>(addedRef(m_group)) : nullptr;
}

ILVTGroup* CLVTTable::currentGroup()
{
    return static_cast<ILVTGroup*>(addedRef(currentOrRootGroup()));
}

ILVTDataWithRecord* CLVTTable::dataWithRecord()
{
    return m_dataWithRecord ? static_cast<ILVTDataWithRecord*>(addedRef(m_dataWithRecord)) : nullptr;
}

ILVTDataSource* CLVTTable::dataSource()
{
    return m_dataSource ? static_cast<ILVTDataSource*>(addedRef(m_dataSource)) : nullptr;
}

QString CLVTTable::name() { return m_name; }
// A table without a data source shows no records.
int CLVTTable::recordCount() { return m_dataSource ? m_dataSource->recordCount() : 0; }
ILVTRecord* CLVTTable::record(int index) { return m_dataSource ? m_dataSource->record(index) : nullptr; }

ILVTGroup* CLVTTable::rootGroup()
{
    return static_cast<ILVTGroup*>(addedRef(rootGroupObject()));
}

void CLVTTable::setGroup(ILVTGroup* group)
{
    setGroup(dynamic_cast<CLVTGroup*>(group));
}

void CLVTTable::setDataWithRecord(ILVTDataWithRecord* data)
{
    setDataWithRecord(dynamic_cast<CLVTDataWithRecord*>(data));
}

void CLVTTable::setDataSource(ILVTDataSource* source)
{
    exchangeRef(m_dataSource, dynamic_cast<CLVTDataSource*>(source));
}

void CLVTTable::setName(const QString& name) { m_name = name; }

void CLVTTable::setRootGroup(ILVTGroup* group)
{
    exchangeRef(m_rootGroup, dynamic_cast<CLVTGroup*>(group));
}

QString CLVTTable::caption() { return m_caption; }
void CLVTTable::setCaption(const QString& caption) { m_caption = caption; }

int CLVTTable::queryIndexLevel(const QString& fieldName)
{
    if (!m_indexFields.contains(fieldName) || !m_dataSource)
        return -1;
    CLVTFieldSchema* field = m_dataSource->findField(fieldName);
    if (!field)
        return -1;
    const int kind = field->fieldKind();
    return kind >= 0 && kind <= 2 ? kind : -1;
}

void CLVTTable::setGroup(CLVTGroup* group) { exchangeRef(m_group, group); }
void CLVTTable::setDataWithRecord(CLVTDataWithRecord* data) { exchangeRef(m_dataWithRecord, data); }

CLVTGroup* CLVTTable::rootGroupObject()
{
    if (!m_rootGroup)
        exchangeRef<CLVTGroup>(m_rootGroup, new CLVTRootGroup(this));
    return m_rootGroup;
}

CLVTGroup* CLVTTable::currentOrRootGroup()
{
    return m_group ? m_group : rootGroupObject();
}

void CLVTTable::reset()
{
    m_groups.clear();
    exchangeRef<CLVTDataWithRecord>(m_dataWithRecord, nullptr);
    exchangeRef<CLVTGroup>(m_group, nullptr);
}
