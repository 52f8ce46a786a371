/*
 * Ties a data source to the groups and current record in use over it. Record reads go to the
 * source, while group reads prefer the current group and fall back to a root group covering the
 * source's records. Interface getters pass objects out through lvtShared, whereas the object-typed
 * accessors return plain pointers.
 */
#include "CLVTTable.h"

#include "CLVTDataWithRecord.h"
#include "CLVTGroup.h"
#include "lvtengine/CLVTDataSource.h"
#include "lvtengine/LVTComPtr.h"

CLVTTable::CLVTTable() = default;

CLVTTable::~CLVTTable() = default;

HRESULT CLVTTable::QueryInterface(REFIID iid, void** out) { return queryInterface(iid, out); }
ULONG CLVTTable::AddRef() { return addRef(); }
ULONG CLVTTable::Release() { return release(); }

HRESULT CLVTTable::queryInterface(REFIID iid, void** out)
{
    if (out && IsEqualGUID(iid, IID_ILVTTable)) {
        *out = lvtShared<ILVTTable>(this);
        return S_OK;
    }
    return GInterfaceObject::queryInterface(iid, out);
}

ILVTGroup* CLVTTable::group()
{
    return lvtShared<ILVTGroup>(m_group.get());
}

ILVTGroup* CLVTTable::currentGroup()
{
    return lvtShared<ILVTGroup>(currentOrRootGroup());
}

ILVTDataWithRecord* CLVTTable::dataWithRecord()
{
    return lvtShared<ILVTDataWithRecord>(m_dataWithRecord.get());
}

ILVTDataSource* CLVTTable::dataSource()
{
    return lvtShared<ILVTDataSource>(m_dataSource.get());
}

QString CLVTTable::name() { return m_name; }
// A table without a data source shows no records.
int CLVTTable::recordCount() { return m_dataSource ? m_dataSource->recordCount() : 0; }
ILVTRecord* CLVTTable::record(int index) { return m_dataSource ? m_dataSource->record(index) : nullptr; }

ILVTGroup* CLVTTable::rootGroup()
{
    return lvtShared<ILVTGroup>(rootGroupObject());
}

// The cast's static type selects the CLVTGroup overload, so this does not call itself. A failed
// cast gives null, which clears the current group.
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
    m_dataSource.reset(dynamic_cast<CLVTDataSource*>(source));
}

void CLVTTable::setName(const QString& name) { m_name = name; }

void CLVTTable::setRootGroup(ILVTGroup* group)
{
    m_rootGroup.reset(dynamic_cast<CLVTGroup*>(group));
}

QString CLVTTable::caption() { return m_caption; }
void CLVTTable::setCaption(const QString& caption) { m_caption = caption; }

// Answers the field's kind only for a registered index field that the source knows, and only from
// 0 to 2; a kind of 3 gives -1, as does a missing source.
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

void CLVTTable::setGroup(CLVTGroup* group) { m_group.reset(group); }
void CLVTTable::setDataWithRecord(CLVTDataWithRecord* data) { m_dataWithRecord.reset(data); }

// The root group copies the source's records when first asked for, so the source should be set
// before that. It is then kept until setRootGroup() replaces it; passing null there makes the next
// call build a new one.
CLVTGroup* CLVTTable::rootGroupObject()
{
    if (!m_rootGroup)
        m_rootGroup.reset(new CLVTRootGroup(this));
    return m_rootGroup.get();
}

CLVTGroup* CLVTTable::currentOrRootGroup()
{
    return m_group ? m_group.get() : rootGroupObject();
}

// The root group, source, names and index fields stay, so currentOrRootGroup() answers with the
// root group afterwards.
void CLVTTable::reset()
{
    m_groups.clear();
    m_dataWithRecord.reset();
    m_group.reset();
}
