/*
 * Checks that an expression evaluated again gives the answer the present schema calls for, not the
 * one its earlier parse would give. Each case evaluates a text, edits a schema, table name or
 * table list, and evaluates the same text again, so the first evaluation is needed to have
 * something that could go stale. Results are compared as text, and failures by the message of the
 * exception that evaluation throws.
 */
#include "ExprFixture.h"

// Record evaluation, evaluators and formula fields reuse parsed trees; these
// cases change what the names denote between two identical evaluations.

namespace {

QString text(ITBLRecord* r, const QString& expression)
{
    Ref<IXPRData> d = r->evaluate(expression);
    return d->asString();
}

// Returns an empty string when the evaluation succeeds, so a comparison with QString() by
// EXPECT_NE means that it must fail, whatever the message.
QString evalError(ITBLRecord* r, const QString& expression)
{
    return errorOf([&] { Ref<IXPRData> d = r->evaluate(expression); });
}

Ref<ITBLFieldSchemas> fieldsOfTable(ITBLTable* t)
{
    Ref<ITBLTableSchema> s = t->tableSchema();
    return s->fieldSchemas();
}

// Finds the table by object identity, not by name, because remove() takes an index; -1 means the
// database does not hold it.
int tableIndex(ITBLDatabase* db, ITBLTable* t)
{
    Ref<ITBLTables> tables = db->tables();
    for (int i = 0; i < tables->count(); ++i) {
        Ref<ITBLTable> x = tables->table(i);
        if (x.get() == t)
            return i;
    }
    return -1;
}

} // namespace

TEST(TblengineExprCache, SchemaEditsBetweenEvaluationsAreSeen)
{
    Site s;
    ITBLRecord* e1 = s.e1.get();
    ASSERT_EQ(text(e1, "Qty * 2"), QString("6"));
    ASSERT_EQ(text(e1, "Total"), QString("37.5"));
    ASSERT_EQ(text(e1, "Expr"), QString("4"));
    Ref<ITBLFieldSchemas> fs = fieldsOfTable(s.element.get());

    // Positions shift: a stale tree would read the neighbour.
    Ref<ITBLFieldSchema> extra = fs->insert(1, tbl::FieldData);
    extra->setFieldName("Extra");
    extra->setDataType(tbl::DataInt32);
    EXPECT_EQ(text(e1, "Qty * 2"), QString("6"));
    EXPECT_EQ(text(e1, "Total"), QString("37.5")) << "formula of a calculated field";
    EXPECT_EQ(text(e1, "Expr"), QString("4")) << "formula held by the record";
    fs->move(fs->indexOf("Qty"), 1);
    EXPECT_EQ(text(e1, "Qty * 2"), QString("6"));
    fs->removeAt(fs->indexOf("Extra"));
    EXPECT_EQ(text(e1, "Qty * 2"), QString("6"));

    Ref<ITBLFieldSchema> qty = fs->fieldSchemaByName("Qty");
    // The expression text still says Qty, so after the rename it must fail although the field and
    // its values are still there under the name Count.
    qty->setFieldName("Count");
    EXPECT_EQ(evalError(e1, "Qty * 2"), QString("Unknown identifier [Qty]"));
    EXPECT_EQ(text(e1, "Count * 2"), QString("6"));
    qty->setFieldName("Qty");

    // Text now: '+' concatenates, '*' no longer applies.
    ASSERT_EQ(text(e1, "Qty + 1"), QString("4"));
    // The stored 3 now reads as the text 3, so adding 1 gives 31 where the integer field gave 4
    // one step earlier.
    qty->setDataType(tbl::DataText);
    EXPECT_EQ(text(e1, "Qty + 1"), QString("31"));
    EXPECT_NE(evalError(e1, "Qty * 2"), QString());

    fs->removeAt(fs->indexOf("Qty"));
    EXPECT_EQ(evalError(e1, "Qty + 1"), QString("Unknown identifier [Qty]"));
}

TEST(TblengineExprCache, TableNamesAndDatabaseContentsBetweenEvaluationsAreSeen)
{
    Site s;
    Ref<ITBLRecord> d1 = s.detail->record(0);
    ASSERT_EQ(text(d1.get(), "Element.Name"), QString("Beam-1"));
    ASSERT_EQ(text(s.e1.get(), "Element.Qty + 1"), QString("4"));

    s.element->setName("Part");
    EXPECT_NE(evalError(d1.get(), "Element.Name"), QString()) << "no table of that name any more";
    EXPECT_NE(evalError(s.e1.get(), "Element.Qty + 1"), QString());
    // An alias is enough for a path to resolve, so the same texts work again while the table's
    // name stays Part.
    s.element->setAlias("Element");
    EXPECT_EQ(text(d1.get(), "Element.Name"), QString("Beam-1"));
    EXPECT_EQ(text(s.e1.get(), "Element.Qty + 1"), QString("4"));

    // A table of the name comes and goes.
    EXPECT_NE(evalError(s.e1.get(), "Extra.Code"), QString());
    Ref<ITBLTable> extra = s.m.addTable("Extra", {{"Code", tbl::FieldData, tbl::DataText}});
    s.m.append(extra.get(), {"X1"});
    EXPECT_EQ(text(s.e1.get(), "Count(Extra.Code)"), QString("1"));
    Ref<ITBLTables> tables = s.m.db->tables();
    // The local reference still holds the table here, so the name must stop resolving because the
    // table left the database, not because the object died. The check is repeated once that
    // reference is dropped.
    tables->remove(tableIndex(s.m.db.get(), extra.get()));
    EXPECT_NE(evalError(s.e1.get(), "Count(Extra.Code)"), QString());
    extra = Ref<ITBLTable>();
    EXPECT_NE(evalError(s.e1.get(), "Count(Extra.Code)"), QString());
}

TEST(TblengineExprCache, TreesDoNotOutliveTheirTables)
{
    // Models built alike tend to reuse the addresses of released ones; the
    // same texts must mean what the new schemas say.
    QStringList seen;
    for (int round = 0; round < 3; ++round) {
        // The model lives inside the loop body, so it is destroyed before the next round builds
        // its own.
        TestModel m;
        Ref<ITBLTable> a = m.addTable("A", {{round == 1 ? "Y" : "X", tbl::FieldData, tbl::DataInt32},
                                            {round == 1 ? "X" : "Y", tbl::FieldData, tbl::DataText}});
        Ref<ITBLTable> b = m.addTable("B", {{"X", tbl::FieldData, round == 2 ? tbl::DataText : tbl::DataInt32}});
        Ref<ITBLRecord> ra = m.append(a.get(), {7, "t"});
        m.append(b.get(), {3});
        const QString count = evalError(ra.get(), "Count(B.X[X > 0])");
        // Round 0 reads X as 7 and gives 8; round 1 swaps the two names, so X is the text t and
        // gives t1. In round 2 B.X is text, and comparing it with 0 is an error.
        seen << text(ra.get(), "X + 1") + "|" + (count.isEmpty() ? text(ra.get(), "Count(B.X[X > 0])") : "error");
    }
    EXPECT_EQ(seen, QStringList({"8|1", "t1|1", "8|error"}));
}
