/*
 * These cases check the cache of parsed expressions that the engine keeps per table: which trees
 * stay when it is full, that evaluation answers alike with and without it, and when a tree is
 * dropped or replaced. They compare the handles that get returns: an equal handle means the kept
 * tree came back, a different one means a new parse. The on/off switch is static and so shared by
 * the cases, and a case that turns it off must turn it on again.
 */
#include "EngineFixture.h"

#include "EngineRoot.h"
#include "TBXException.h"
#include "ExprBridge.h"
#include "ExprCache.h"
#include "Table.h"
#include "XPRInterfaces.h"

using tblengine::ExprCache;
using tblengine::SharedParsed;

namespace {

// A model on an engine root of the linked-in engine, whose internals the cases read.
struct Tables : TestModel {
    Tables() : TestModel(Ref<ITBLEngineRoot>(tblengine::EngineRoot::create())) {}
};

tblengine::Table* impl(const Ref<ITBLTable>& t)
{
    // The result borrows the table without holding a reference, so a Ref must keep the table alive
    // while it is used.
    return dynamic_cast<tblengine::Table*>(t.get());
}

QString evaluated(ITBLRecord* r, const QString& text)
{
    // A failure becomes text, so a broken expression such as "Qty +" can be compared between
    // rounds like any other answer.
    try {
        Ref<IXPRData> d = r->evaluate(text);
        return d->asString();
    } catch (const TBXException& e) {
        return "error: " + e.message();
    }
}

struct Enable {
    // Running in a destructor, this also restores the switch when a case leaves early, for
    // instance on an exception.
    ~Enable() { ExprCache::setEnabled(true); }
};

} // namespace

TEST(TblengineInternalCache, KeepsTheMostRecentlyUsedUpToTheBound)
{
    Tables m;
    Ref<ITBLTable> t = m.addTable("T", {{"X", tbl::FieldData, tbl::DataInt32}});
    tblengine::Table* table = impl(t);
    QVector<SharedParsed> first;
    // This asks for 44 texts more than fit. "X + 0" is used again after "X + 50", which makes "X +
    // 1" the oldest, so the 44 to go are "X + 1" to "X + 44". The bound has to exceed 50, or "X +
    // 0" would be gone before its second use.
    for (int i = 0; i < ExprCache::Capacity + 44; ++i) {
        first.append(ExprCache::get(table, QString("X + %1").arg(i), true));
        if (i == 50)
            ExprCache::get(table, "X + 0", true); // used again: now among the recent
    }
    EXPECT_EQ(ExprCache::size(table), ExprCache::Capacity);
    EXPECT_EQ(ExprCache::get(table, "X + 0", true), first.at(0));
    EXPECT_EQ(ExprCache::get(table, QString("X + %1").arg(ExprCache::Capacity + 43), true), first.last());
    EXPECT_NE(ExprCache::get(table, "X + 1", true), first.at(1)) << "the oldest went first";
    EXPECT_EQ(ExprCache::size(table), ExprCache::Capacity);

    // The two contexts parse the same text differently.
    const SharedParsed record = ExprCache::get(table, "X", true);
    const SharedParsed list = ExprCache::get(table, "X", false);
    // Table and text are the same in both calls, so the flag must be part of what the cache looks
    // up; otherwise the second call would get the record's tree.
    EXPECT_NE(record, list);
    EXPECT_EQ(record->root()->kind, tblengine::expr::Node::Field);
    EXPECT_EQ(list->root()->kind, tblengine::expr::Node::TableList);
}

TEST(TblengineInternalCache, RepeatedEvaluationsAnswerAsFreshParses)
{
    Tables m;
    Ref<ITBLTable> floor = m.addTable("Floor", {{"Name", tbl::FieldData, tbl::DataText}});
    Ref<ITBLTable> el = m.addTable("Element", {{"FloorID", tbl::FieldReference, tbl::DataInt32},
                                          {"Name", tbl::FieldData, tbl::DataText},
                                          {"Qty", tbl::FieldData, tbl::DataInt32},
                                          {"Weight", tbl::FieldData, tbl::DataDouble},
                                          {"Expr", tbl::FieldExpression, tbl::DataText}});
    {
        Ref<ITBLTableSchema> s = el->tableSchema();
        Ref<ITBLFieldSchema> f = s->fieldByName("FloorID");
        Ref<ITBLTypedFieldSchema> face = f.as<ITBLTypedFieldSchema>(IID_ITBLTypedFieldSchema12);
        // The reference needs its target table before Floor.Name can be followed from an element.
        face->setDerivedText("Floor");
    }
    m.append(floor.get(), {"1F"});
    m.append(floor.get(), {"2F"});
    QVector<Ref<ITBLRecord>> recs;
    recs << m.append(el.get(), {1, "Beam", 3, 12.5, "Qty * Weight"});
    recs << m.append(el.get(), {2, "Column", QVariant(), 2.0, "Name + '/' + Floor.Name"});
    recs << m.append(el.get(), {1, "beam", 1, QVariant(), "IIF(Qty > 2, 'many', 'few')"});
    // The texts cover nulls, another table, aggregates and a field holding its own expression; the
    // last one is incomplete on purpose.
    const QStringList texts = {
        "Qty * 2 + Weight", "Floor.Name + ':' + Name", "IIF(isNull(Qty), -1, Qty)", "@Index * 10 + @ID",
        "Count(Qty[Qty > 1]) + Sum(Qty[])", "Expr", "Name like 'b%' and not (Qty in [2, 3])",
        "Str(Count(Distinct(DB.Floor.Name[Name <> ''], True)))", "Upper(Left(Name, 3)) + Str(Round(Weight, 1))", "Qty +"};
    // One round gives 30 answers, ten texts for each of three records, in a fixed order so that
    // whole lists can be compared.
    auto all = [&] {
        QStringList out;
        for (const Ref<ITBLRecord>& r : recs)
            for (const QString& t : texts)
                out << evaluated(r.get(), t);
        return out;
    };
    Enable restore;
    const QStringList cached = all();
    EXPECT_EQ(all(), cached) << "a second round runs on the kept trees";
    // With the cache off nothing kept can answer, so this round is the reference for the two
    // before it.
    ExprCache::setEnabled(false);
    EXPECT_EQ(all(), cached);
    EXPECT_EQ(ExprCache::size(impl(el)), 0);
}

TEST(TblengineInternalCache, TreesGoWithTheTablesTheyPointTo)
{
    Tables m;
    Ref<ITBLTable> a = m.addTable("A", {{"X", tbl::FieldData, tbl::DataInt32}});
    Ref<ITBLTable> b = m.addTable("B", {{"X", tbl::FieldData, tbl::DataInt32}});
    tblengine::Table* ta = impl(a);
    ExprCache::get(ta, "X + 1", true);
    ExprCache::get(ta, "Count(B.X)", true);
    // This tree is counted under B, which is why A still has two.
    ExprCache::get(impl(b), "X", true);
    ASSERT_EQ(ExprCache::size(ta), 2);

    Ref<ITBLTables> tables = m.db->tables();
    // Index 1 is B, the second table added. The test's own handle is let go as well, since it
    // would otherwise still hold the table.
    tables->remove(1);
    b = Ref<ITBLTable>();
    EXPECT_EQ(ExprCache::size(ta), 1) << "the tree reading B went with it";

    // A schema edit replaces the tree in place.
    const SharedParsed before = ExprCache::get(ta, "X + 1", true);
    Ref<ITBLTableSchema> s = a->tableSchema();
    Ref<ITBLFieldSchemas> fs = s->fieldSchemas();
    // The new field takes index 1 and pushes X from 1 to 2. The old tree still has the former
    // index, so it must stop being current, and the next get has to parse again.
    Ref<ITBLFieldSchema> y = fs->insert(1, tbl::FieldData);
    EXPECT_FALSE(before->isCurrent());
    const SharedParsed after = ExprCache::get(ta, "X + 1", true);
    EXPECT_NE(after, before);
    EXPECT_EQ(after->root()->kids.at(0)->field, 2);
    EXPECT_EQ(ExprCache::size(ta), 1);

    // The schema handles, the database and the model go before the table's own handle, so that
    // nothing held here still refers to the table.
    y = Ref<ITBLFieldSchema>();
    fs = Ref<ITBLFieldSchemas>();
    s = Ref<ITBLTableSchema>();
    tables = Ref<ITBLTables>();
    m.db = Ref<ITBLDatabase>();
    m.model = Ref<ITBLModel>();
    a = Ref<ITBLTable>();
    EXPECT_EQ(ExprCache::size(ta), 0) << "nothing kept for a released table";
}
