/*
 * Builds an old model and a template model in memory for each case, runs the comparison over the
 * pair and checks what it reports. Both models start from the same base and differ only by the
 * case's two shapes, so a reported difference comes from the shapes. The walk must give the
 * expected entries in order, while missing databases and tables are checked by number only.
 */
#include "ProjectFixture.h"

#include <functional>

#include "TBLDatabase.h"
#include "TBLEngineRoot.h"
#include "TBLEngineUtils.h"
#include "TBLExtPropDefs.h"
#include "TBLFieldSchema.h"
#include "TBLTable.h"
#include "TBLTableSchema.h"
#include "stkupgradeinifile.h"

namespace {

// A model with database "DB", table "T" and fields A (data, text) and F, which the
// case shapes; a case may add more.
using Shape = std::function<void(const TBLModel&, const TBLFieldSchema& f)>;

TBLModel makeModel(const Shape& shape)
{
    qputenv("TBLEngine", TBLENGINE_LIBRARY);
    const TBLModel m = tbl::getEngine().createModel(1);
    const TBLDatabase db = m.createDatabase("DB");
    m.addDatabase(db);
    const TBLTable t = db.tables().createTable(0);
    t.setName("T");
    db.tables().add(t);
    const TBLFieldSchemas fs = t.tableSchema().fieldSchemas();
    fs.add(2).setFieldName("A");
    const TBLFieldSchema f = fs.add(2);
    f.setFieldName("F");
    // A null shape leaves the base as it is, which is how a case keeps one side unchanged.
    if (shape)
        shape(m, f);
    return m;
}

void formula(const TBLFieldSchema& f, const QString& text)
{
    // Only a calculated field carries a formula: F is replaced by one.
    const TBLFieldSchemas fs = f.tableSchema().fieldSchemas();
    // The index is taken before the removal so that the calculated field goes back into F's old
    // place, behind A. The caller's f still refers to the removed field afterwards.
    const int at = fs.indexOf("F");
    fs.removeAt(at);
    const TBLFieldSchema c = fs.insert(at, 5);
    c.setFieldName("F");
    TBLTypedFieldSchema5(c).setDerivedText(text);
}

void props(const TBLFieldSchema& f, const QList<QPair<QString, QString>>& items)
{
    // The definitions are added in list order, and SwappedProperties relies on it: the same two
    // pairs the other way round must be reported.
    const TBLExtPropDefs defs = f.extPropDefs();
    for (const auto& item : items) {
        const TBLExtPropDef d = defs.add();
        d.setCode(item.first);
        d.setValue(item.second);
    }
}

// An entry reads database, table, field: a template with an extra field G in T gives "DB T G".
struct CompareCase {
    const char* name;
    Shape oldShape;
    Shape templateShape;
    QStringList entries;
    int missingDatabases;
    int missingTables;
};

}

TEST(ProjectCompare, ListsWhatTheTemplateHasAndTheOldModelLacks)
{
    const CompareCase cases[] = {
        {"Identical", nullptr, nullptr, {}, 0, 0},
        {"MissingDatabase", nullptr,
         [](const TBLModel& m, const TBLFieldSchema&) {
             // The tables of a missing database count as missing too: DB2 with X and Y gives one
             // database and two tables, yet no entry in the walk.
             const TBLDatabase db = m.createDatabase("DB2");
             m.addDatabase(db);
             for (const char* name : {"X", "Y"}) {
                 const TBLTable t = db.tables().createTable(0);
                 t.setName(name);
                 db.tables().add(t);
             }
         },
         {}, 1, 2},
        {"ExtraField", nullptr, [](const TBLModel&, const TBLFieldSchema& f) { f.tableSchema().fieldSchemas().add(2).setFieldName("G"); },
         {"DB T G"}, 0, 0},
        {"LineBreaksOfAFormula", [](const TBLModel&, const TBLFieldSchema& f) { formula(f, "A\r+1"); },
         [](const TBLModel&, const TBLFieldSchema& f) { formula(f, "A\n +1"); }, {}, 0, 0},
        {"OtherFormula", [](const TBLModel&, const TBLFieldSchema& f) { formula(f, "A+2"); },
         [](const TBLModel&, const TBLFieldSchema& f) { formula(f, "A+1"); }, {"DB T F"}, 0, 0},
        {"BlanksAroundProperties", [](const TBLModel&, const TBLFieldSchema& f) { props(f, {{"a", "1"}, {"b", "2"}}); },
         [](const TBLModel&, const TBLFieldSchema& f) { props(f, {{" a", "1 "}, {"b ", " 2"}}); }, {}, 0, 0},
        {"SwappedProperties", [](const TBLModel&, const TBLFieldSchema& f) { props(f, {{"a", "1"}, {"b", "2"}}); },
         [](const TBLModel&, const TBLFieldSchema& f) { props(f, {{"b", "2"}, {"a", "1"}}); }, {"DB T F"}, 0, 0},
        {"OtherDataType", [](const TBLModel&, const TBLFieldSchema& f) { f.setDataType(0); },
         [](const TBLModel&, const TBLFieldSchema& f) { f.setDataType(7); }, {"DB T F"}, 0, 0},
        {"OnlyInTheOldModel",
         [](const TBLModel& m, const TBLFieldSchema& f) {
             // The comparison runs one way: a field or table that only the old model has must give
             // neither an entry nor a count.
             f.tableSchema().fieldSchemas().add(2).setFieldName("Mine");
             const TBLTable t = m.databaseByName("DB").tables().createTable(0);
             t.setName("MyTable");
             m.databaseByName("DB").tables().add(t);
         },
         nullptr, {}, 0, 0},
    };
    for (const CompareCase& c : cases) {
        TBLModel oldModel = makeModel(c.oldShape);
        TBLModel templateModel = makeModel(c.templateShape);
        STKUpgradeIniFile compare;
        compare.open(oldModel, templateModel);
        QStringList walked;
        for (compare.first(); compare.hasCurrent(); compare.next())
            walked << compare.current();
        // The lists are compared whole, so a repeated or reordered entry fails as well as a lost
        // one.
        EXPECT_EQ(walked, c.entries) << c.name;
        EXPECT_EQ(compare.missingDatabases().size(), c.missingDatabases) << c.name;
        EXPECT_EQ(compare.missingTables().size(), c.missingTables) << c.name;
    }
}
