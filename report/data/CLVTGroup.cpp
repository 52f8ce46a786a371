/*
 * Holds an ordered list of record pointers beside a key value and answers the group interface from
 * both. Position queries read the list, while typed value calls pass through the forwarder base to
 * the owned value object. buildIndexes() has the index files sort copies of the list, so records
 * must be in the group before that call.
 */
#include "CLVTGroup.h"

#include <QSet>

#include "CLVTDBHelp.h"
#include "lvtengine/CLVTDataSource.h"
#include "CLVTGroupIndexFile.h"
#include "CLVTTable.h"
#include "lvtengine/LVTComPtr.h"
#include "LVTValueObject.h"
#include "LVTException.h"

// The table pointer is stored uncounted, so the table must outlive its use here. The value object
// gets this group as its data type source, and m_dataType reads 1 until the body runs.
CLVTGroup::CLVTGroup(CLVTTable* table, int dataType)
    : m_table(table)
    , m_dataType(1)
    , m_value(new CLVTValueObject(static_cast<ILVTFunGetDataType*>(this)))
    , m_indexFiles(new CLVTGroupIndexFiles(this))
{
    m_dataType = dataType;
}

CLVTGroup::~CLVTGroup()
{
    delete m_indexFiles;
    delete m_value;
}

HRESULT CLVTGroup::QueryInterface(REFIID iid, void** out) { return queryInterface(iid, out); }
ULONG CLVTGroup::AddRef() { return addRef(); }
ULONG CLVTGroup::Release() { return release(); }

HRESULT CLVTGroup::queryInterface(REFIID iid, void** out)
{
    if (!out)
        return E_POINTER;
    // Each cast selects that interface's own base subobject; with multiple inheritance their
    // addresses differ, so a plain this would not do.
    if (IsEqualGUID(iid, IID_ILVTGroup))
        *out = static_cast<ILVTGroup*>(this);
    else if (IsEqualGUID(iid, IID_ILVTValueObject))
        *out = static_cast<ILVTValueObject*>(this);
    else
        return GInterfaceObject::queryInterface(iid, out);
    addRef();
    return S_OK;
}

// Keeps this group's order and repeats: records A, B, B, C against C, B give B, B, C. With no
// common record the new group is dropped, and the answer is what findGroup() gives for the table's
// name and this data type.
ILVTGroup* CLVTGroup::intersect(ILVTGroup* other)
{
    // A group of another implementation shares no record with this one.
    CLVTGroup* peer = dynamic_cast<CLVTGroup*>(other);
    LVTComPtr<CLVTGroup> result(new CLVTGroup(m_table, 1));
    if (peer) {
        QSet<CLVTRecord*> theirs;
        theirs.reserve(peer->m_records.size());
        for (CLVTRecord* r : qAsConst(peer->m_records))
            theirs.insert(r);
        // Asked through the virtual recordCount(), so a CLVTNullGroup peer counts as empty
        // whatever its list holds.
        const bool empty = peer->recordCount() == 0;
        for (CLVTRecord* r : qAsConst(m_records)) {
            if (!empty && theirs.contains(r))
                result->appendRecord(r);
        }
    }
    if (!result->m_records.isEmpty())
        return result.take();
    result.reset();
    return lvtShared<ILVTGroup>(m_table ? CLVTDBHelp::instance()->findGroup(m_table->name(), m_dataType) : nullptr);
}

int CLVTGroup::dataType() { return m_dataType; }
int CLVTGroup::getDataType() { return m_dataType; }
int CLVTGroup::recordCount() { return m_records.size(); }

CLVTRecord* CLVTGroup::recordAt(int index) const
{
    if (index < 0 || index >= m_records.size())
        raiseOutOfRange();
    return m_records.at(index);
}

ILVTRecord* CLVTGroup::record(int index)
{
    CLVTRecord* r = recordAt(index);
    return r ? static_cast<ILVTRecord*>(r) : nullptr;
}

ILVTTable* CLVTGroup::table()
{
    return lvtShared<ILVTTable>(m_table);
}

ILVTValueObject* CLVTGroup::value()
{
    return lvtShared<ILVTValueObject>(m_value);
}

int CLVTGroup::indexOfRecord(CLVTRecord* record) const
{
    return m_records.indexOf(record);
}

int CLVTGroup::indexOf(ILVTRecord* record)
{
    return indexOfRecord(CLVTRecord::fromInterface(record));
}

void CLVTGroup::addRecord(ILVTRecord* record)
{
    m_records.append(CLVTRecord::fromInterface(record));
}

void CLVTGroup::setDataType(int dataType) { m_dataType = dataType; }

// A column that already has a file is skipped, so a second call neither duplicates nor refreshes
// it. Names the data source does not find are passed over.
void CLVTGroup::buildIndexes()
{
    CLVTDataSource* ds = m_table ? m_table->dataSourceObject() : nullptr;
    if (!ds)
        return;
    for (const QString& name : m_table->indexFields()) {
        CLVTFieldSchema* field = ds->findField(name);
        if (!field || m_indexFiles->find(field))
            continue;
        m_indexFiles->add(field);
    }
}

int CLVTGroup::level() { return m_level; }
void CLVTGroup::setLevel(int level) { m_level = level; }

CLVTRootGroup::CLVTRootGroup(CLVTTable* table)
    : CLVTGroup(table, 1)
{
    // Copies the pointers present at construction; records the source gains later do not appear
    // here.
    CLVTDataSource* ds = table ? table->dataSourceObject() : nullptr;
    const int n = ds ? ds->recordCount() : 0;
    m_records.reserve(n);
    for (int i = 0; i < n; ++i)
        m_records.append(ds->records().at(i));
}

CLVTNullGroup::CLVTNullGroup(CLVTTable* table, int dataType)
    : CLVTGroup(table, dataType)
{
    valueObject()->setNull(true);
}

int CLVTNullGroup::recordCount() { return 0; }
int CLVTNullGroup::indexOfRecord(CLVTRecord*) const { return -1; }
