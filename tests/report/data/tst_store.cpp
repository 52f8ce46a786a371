// The data store: tables by name, relations from reference columns, the registry.
#include "CLVTDBHelp.h"
#include "CLVTDataSourceRelation.h"
#include "CLVTGroup.h"
#include "LVTValueObject.h"
#include "lvtdatatestutil.h"

namespace {

// Detail has three reference columns (kind 1), but just Owner can become a relation: MASTER
// matches Master when case is ignored, and Master has a kind 0 column to join on. Keyless has no
// such column, and Nowhere is not a table.
const char* masterDetailJson = R"({"tables": [
  {"name": "Master", "caption": "Elements", "columns": [
    {"name": "MID", "type": 2, "kind": 0}, {"name": "Name", "type": 4}],
   "rows": [[1, "beam"], [2, "column"]]},
  {"name": "Detail", "caption": "Rows", "columns": [
    {"name": "DID", "type": 2, "kind": 0}, {"name": "Owner", "type": 2, "kind": 1, "ref": "MASTER"},
    {"name": "Loose", "type": 2, "kind": 1, "ref": "Keyless"}, {"name": "Gone", "type": 2, "kind": 1, "ref": "Nowhere"}],
   "rows": [[10, 1, null, null], [11, 2, null, null]]},
  {"name": "Keyless", "columns": [{"name": "V", "type": 4}], "rows": []}]})";

}

// Table names are unique within a store regardless of case, and lookups ignore case too.
TEST(LvtStore, TablesByName)
{
    Held<CLVTDataStore> store(new CLVTDataStore);
    store->addRef();
    Held<LVTMemoryDataSource> a(new LVTMemoryDataSource(QStringLiteral("Element"), QStringLiteral("Elements")));
    Held<LVTMemoryDataSource> b(new LVTMemoryDataSource(QStringLiteral("Other")));
    // With the name and caption left empty, the table takes both from the source, as the checks
    // below show.
    store->addDataSource(a.get(), QString(), QString());
    EXPECT_EQ(lvtMessage([&] { store->addDataSource(b.get(), QStringLiteral("ELEMENT"), QString()); }),
              QStringLiteral(u"已经存在表ELEMENT,报表定义中表名不能重复"));
    // The refused add leaves nothing behind, and b can still be added under another name.
    ASSERT_EQ(store->tableCount(), 1);
    CLVTTable* t = store->tableAt(0);
    EXPECT_EQ(t->name(), QStringLiteral("Element"));
    EXPECT_EQ(t->caption(), QStringLiteral("Elements"));
    EXPECT_EQ(t->dataSourceObject(), a.get());

    store->addDataSource(b.get(), QStringLiteral("Named"), QStringLiteral("Shown"));
    EXPECT_EQ(store->tableAt(1)->caption(), QStringLiteral("Shown"));
    EXPECT_EQ(store->indexOfTable(QStringLiteral("named")), 1);
    // A name that is not found gives -1 or a null pointer, not an error.
    EXPECT_EQ(store->indexOfTable(QStringLiteral("missing")), -1);
    EXPECT_EQ(store->tableByName(QStringLiteral("missing")), nullptr);
    EXPECT_EQ(store->findTable(QStringLiteral("ELEMENT")), t);

    const QString outOfRange = QStringLiteral(u"获取元素信息时发生访问越界！");
    // Two tables make 0 and 1 the valid indexes, so 2 is the first one outside.
    EXPECT_EQ(lvtMessage([&] { store->table(2); }), outOfRange);
    EXPECT_EQ(lvtMessage([&] { store->relation(0); }), outOfRange);
    // -1 is what indexOfTable returns for an unknown name, so removing such a table ends in this
    // error, whose text differs from the range error above.
    EXPECT_EQ(lvtMessage([&] { store->removeTable(-1); }), QStringLiteral(u"不能访问一个为空的对象！"));
}

TEST(LvtStore, Relations)
{
    Held<CLVTDataStore> store(storeFromJson(masterDetailJson));
    store->createReferenceRelations();
    ASSERT_EQ(store->relationCount(), 1);
    ILVTDataSourceRelation* r = store->relation(0);
    EXPECT_EQ(r->masterTableName(), QStringLiteral("Master"));
    EXPECT_EQ(r->detailTableName(), QStringLiteral("Detail"));
    EXPECT_EQ(r->masterFieldName(), QStringLiteral("MID"));
    EXPECT_EQ(r->detailFieldName(), QStringLiteral("Owner"));
    // relation returns a counted pointer that the caller has to release.
    r->Release();
    // A second run finds the relation already there and adds no duplicate.
    store->createReferenceRelations();
    EXPECT_EQ(store->relationCount(), 1);

    // The same four names in other case lead to the existing relation, so the call returns that
    // object and the count stays 1.
    ILVTDataSourceRelation* again = store->addRelation(QStringLiteral("MASTER"), QStringLiteral("detail"),
                                                       QStringLiteral("mid"), QStringLiteral("OWNER"));
    EXPECT_EQ(static_cast<ILVTDataSourceRelation*>(store->findRelation(QStringLiteral("master"),
                                                                       QStringLiteral("DETAIL"))), again);
    again->Release();
    EXPECT_EQ(store->relationCount(), 1);
    // An empty field name matches the relation whatever field it joins on. Name is a real column
    // of Master but not the one the relation uses, hence the null pointer on the next line.
    EXPECT_EQ(store->findDetailTable(QStringLiteral("master"), QString()), store->findTable(QStringLiteral("Detail")));
    EXPECT_EQ(store->findDetailTable(QStringLiteral("master"), QStringLiteral("Name")), nullptr);

    // clear drops the tables but keeps the relations.
    store->clear();
    EXPECT_EQ(store->tableCount(), 0);
    EXPECT_EQ(store->relationCount(), 1);
}

// Registration creates a null group and a null record object per table for each type from 2 to 6.
// They have to disappear with their table, or with the whole store.
TEST(LvtStore, RemovingATableEmptiesItsRegistryEntries)
{
    Held<CLVTDataStore> store(storeFromJson(masterDetailJson));
    CLVTDBHelp* registry = CLVTDBHelp::instance();
    registry->registerDataStore(store.get());
    // Entries are looked up by table name, ignoring case, together with a type. The group found
    // has no records and a null value.
    CLVTGroup* nullGroup = registry->findGroup(QStringLiteral("DETAIL"), 4);
    ASSERT_NE(nullGroup, nullptr);
    EXPECT_EQ(nullGroup->recordCount(), 0);
    EXPECT_TRUE(nullGroup->valueObject()->isNull());
    for (int type = 2; type <= 6; ++type) {
        EXPECT_NE(registry->findGroup(QStringLiteral("Master"), type), nullptr) << type;
        EXPECT_NE(registry->findDataWithRecord(QStringLiteral("Master"), type), nullptr) << type;
    }
    EXPECT_EQ(registry->findGroup(QStringLiteral("Master"), 7), nullptr);

    // Registering again replaces the entries instead of adding a second set.
    registry->registerDataStore(store.get());
    EXPECT_NE(registry->findGroup(QStringLiteral("Detail"), 4), nullptr);

    // Removing one table takes away its entries for all five types and leaves Master's alone. A
    // second set left by registering twice would still be found here.
    store->removeTable(store->indexOfTable(QStringLiteral("Detail")));
    for (int type = 2; type <= 6; ++type) {
        EXPECT_EQ(registry->findGroup(QStringLiteral("Detail"), type), nullptr) << type;
        EXPECT_EQ(registry->findDataWithRecord(QStringLiteral("Detail"), type), nullptr) << type;
    }
    EXPECT_NE(registry->findGroup(QStringLiteral("Master"), 2), nullptr);
    // The registry is reached through instance() and outlives this store, so entries left behind
    // would carry over into later tests.
    store.reset();
    EXPECT_EQ(registry->findGroup(QStringLiteral("Master"), 2), nullptr);
}

TEST(LvtStore, IndexLevelOnlyForRegisteredColumns)
{
    Held<CLVTDataStore> store(storeFromJson(masterDetailJson));
    CLVTTable* detail = store->findTable(QStringLiteral("Detail"));
    // DID is a column of the table, but until it is registered as an index field it has no level.
    EXPECT_EQ(detail->queryIndexLevel(QStringLiteral("DID")), -1);
    // The level is the position in the order of registration: DID first gives 0, Owner second
    // gives 1.
    detail->addIndexField(QStringLiteral("DID"));
    detail->addIndexField(QStringLiteral("Owner"));
    // An unknown column is accepted without an error here, and the query further down still
    // answers -1.
    detail->addIndexField(QStringLiteral("Missing"));
    EXPECT_EQ(detail->queryIndexLevel(QStringLiteral("DID")), 0);
    EXPECT_EQ(detail->queryIndexLevel(QStringLiteral("Owner")), 1);
    // This lookup is case-sensitive, unlike the lookups of tables and relations.
    EXPECT_EQ(detail->queryIndexLevel(QStringLiteral("owner")), -1);
    EXPECT_EQ(detail->queryIndexLevel(QStringLiteral("Missing")), -1);
}
