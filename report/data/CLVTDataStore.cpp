/*
 * Holds the report's tables and the master/detail relations between them. Tables enter through
 * appendTable, which refuses a name already present, and leave through removeTable, which also
 * clears their null objects from CLVTDBHelp. Relations refer to tables by name and are either
 * added one by one or derived from reference columns. Methods that return interface pointers share
 * them through lvtShared, while the find and At methods return borrowed pointers.
 */
#include "CLVTDataStore.h"

#include "CLVTDBHelp.h"
#include "CLVTDataSourceRelation.h"
#include "CLVTTable.h"
#include "lvtengine/LVTComPtr.h"
#include "LVTException.h"
#include "lvtengine/CLVTDataSource.h"

namespace {

bool same(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString outOfRangeText()
{
    return QStringLiteral(u"获取元素信息时发生访问越界！");
}

}

CLVTDataStore::CLVTDataStore() = default;

CLVTDataStore::~CLVTDataStore()
{
    // All tables are reset while the whole set still exists, and only then taken out one at a
    // time.
    resetTables();
    for (int i = m_tables.count() - 1; i >= 0; --i)
        removeTable(i);
    m_relations.clear();
}

HRESULT CLVTDataStore::QueryInterface(REFIID iid, void** out) { return queryInterface(iid, out); }
ULONG CLVTDataStore::AddRef() { return addRef(); }
ULONG CLVTDataStore::Release() { return release(); }

HRESULT CLVTDataStore::queryInterface(REFIID iid, void** out)
{
    if (out && IsEqualGUID(iid, IID_ILVTDataStore)) {
        *out = lvtShared<ILVTDataStore>(this);
        return S_OK;
    }
    return GInterfaceObject::queryInterface(iid, out);
}

int CLVTDataStore::tableCount() { return m_tables.count(); }

ILVTTable* CLVTDataStore::tableByName(const QString& name)
{
    return lvtShared<ILVTTable>(findTable(name));
}

ILVTTable* CLVTDataStore::table(int index)
{
    return lvtShared<ILVTTable>(tableAt(index));
}

void CLVTDataStore::addDataSource(ILVTDataSource* source, const QString& name, const QString& caption)
{
    // Holds the new table until the end of the call, so it is released if appendTable raises for a
    // duplicate name.
    const LVTComPtr<CLVTTable> t(new CLVTTable);
    t->setDataSource(source);
    CLVTDataSource* ds = t->dataSourceObject();
    // An explicit name wins, and the source's own name fills in for an empty one. This has to be
    // settled before appendTable, which checks the name.
    t->setName(name.isEmpty() && ds ? ds->name() : name);
    t->setCaption(caption.isEmpty() && ds ? ds->caption() : caption);
    appendTable(t.get());
}

void CLVTDataStore::appendTable(CLVTTable* table)
{
    // Case is ignored, so "orders" is refused when "Orders" is present.
    if (findTable(table->name()))
        raiseLVTException(QStringLiteral(u"已经存在表%s,报表定义中表名不能重复"), table->name());
    m_tables.append(table);
}

// Adding the same link twice gives the existing object instead of a second entry. Either way the
// caller gets a reference of its own to release.
ILVTDataSourceRelation* CLVTDataStore::addRelation(const QString& masterTable, const QString& detailTable,
                                                   const QString& masterField, const QString& detailField)
{
    for (int i = 0; i < m_relations.count(); ++i) {
        CLVTDataSourceRelation* r = relationAt(i);
        if (r->matches(masterTable, detailTable, masterField, detailField))
            return lvtShared<ILVTDataSourceRelation>(r);
    }
    CLVTDataSourceRelation* r = new CLVTDataSourceRelation(masterTable, detailTable, masterField, detailField);
    m_relations.append(r);
    return lvtShared<ILVTDataSourceRelation>(r);
}

void CLVTDataStore::removeTable(int index)
{
    if (index < 0 || index >= m_tables.count())
        LVTException::raise(QStringLiteral(u"不能访问一个为空的对象！"));
    // Must run while the table is still in the list: its name is needed, and the registry's null
    // objects were made for this table.
    CLVTDBHelp::instance()->removeByName(tableAt(index)->name());
    m_tables.removeAt(index);
}

// Links each column of kind 1 to the tables whose data source bears the referenced name. For
// example, a CustID column in Lines that refers to Customers, whose key is ID, gives the relation
// Customers, Lines, ID, CustID. A table may become its own master, and a second run adds no
// duplicates because addRelation reuses equal links.
void CLVTDataStore::createReferenceRelations()
{
    for (int t = 0; t < m_tables.count(); ++t) {
        CLVTDataSource* detail = tableAt(t)->dataSourceObject();
        if (!detail)
            continue;
        for (int c = 0; c < detail->fieldSchemaCount(); ++c) {
            CLVTFieldSchema* column = detail->fieldSchemas().at(c);
            if (column->fieldKind() != 1)
                continue;
            const QString target = column->referenceTableName();
            for (int m = 0; m < m_tables.count(); ++m) {
                CLVTDataSource* master = tableAt(m)->dataSourceObject();
                if (!master || !same(master->name(), target))
                    continue;
                ILVTFieldSchema* key = master->keyFieldSchema();
                // A master without a key column offers nothing to link to.
                if (!key)
                    continue;
                // The relation list keeps the link; adopting the returned reference in a temporary
                // releases it at once, which would otherwise leak.
                LVTComPtr<ILVTDataSourceRelation>::adopt(addRelation(master->name(), detail->name(), key->name(), column->name()));
            }
        }
    }
}

int CLVTDataStore::relationCount() { return m_relations.count(); }

ILVTDataSourceRelation* CLVTDataStore::relation(int index)
{
    if (index < 0 || index >= m_relations.count())
        LVTException::raise(outOfRangeText());
    return lvtShared<ILVTDataSourceRelation>(relationAt(index));
}

void CLVTDataStore::clear()
{
    // Removing from the end means no remaining table has to shift.
    for (int i = m_tables.count() - 1; i >= 0; --i)
        removeTable(i);
}

int CLVTDataStore::indexOfTable(const QString& name)
{
    for (int i = m_tables.count() - 1; i >= 0; --i) {
        if (same(tableAt(i)->name(), name))
            return i;
    }
    return -1;
}

CLVTTable* CLVTDataStore::findTable(const QString& name) const
{
    for (int i = 0; i < m_tables.count(); ++i) {
        CLVTTable* t = static_cast<CLVTTable*>(m_tables.at(i));
        if (same(t->name(), name))
            return t;
    }
    return nullptr;
}

// Borrowed pointer, never null for a valid index; a bad index raises.
CLVTTable* CLVTDataStore::tableAt(int index) const
{
    if (index < 0 || index >= m_tables.count())
        LVTException::raise(outOfRangeText());
    return static_cast<CLVTTable*>(m_tables.at(index));
}

// Does no range check of its own, so callers pass an index they have already bounded.
CLVTDataSourceRelation* CLVTDataStore::relationAt(int index) const
{
    return static_cast<CLVTDataSourceRelation*>(m_relations.at(index));
}

// Searches from the end, so among several links between the same two tables the one added last is
// returned.
CLVTDataSourceRelation* CLVTDataStore::findRelation(const QString& masterTable, const QString& detailTable) const
{
    for (int i = m_relations.count() - 1; i >= 0; --i) {
        CLVTDataSourceRelation* r = relationAt(i);
        if (same(r->masterTableName(), masterTable) && same(r->detailTableName(), detailTable))
            return r;
    }
    return nullptr;
}

// An empty masterField accepts any field. The first fitting relation decides: if its detail table
// is not in the store the result is null, and later relations are not tried.
CLVTTable* CLVTDataStore::findDetailTable(const QString& masterTable, const QString& masterField) const
{
    for (int i = 0; i < m_relations.count(); ++i) {
        CLVTDataSourceRelation* r = relationAt(i);
        if (same(r->masterTableName(), masterTable)
            && (masterField.isEmpty() || same(r->masterFieldName(), masterField)))
            return findTable(r->detailTableName());
    }
    return nullptr;
}

void CLVTDataStore::resetTables()
{
    for (int i = 0; i < m_tables.count(); ++i)
        tableAt(i)->reset();
}
