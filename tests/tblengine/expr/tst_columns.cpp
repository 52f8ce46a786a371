/*
 * Compares two ways of answering the same filter while records and schema change at random.
 * ChangeRun holds the model, the tables, a seeded generator and pairs of live views, and its
 * check() sets fresh and live views against each other after a change. A second, smaller run does
 * the same for a reference field with only two key values, so that each key has a long list of
 * records. In both runs the plain filter and its padded form select the same records by logic, so
 * a difference in ids or in their order is an error of the engine.
 */
#include "ExprFixture.h"

#include <functional>
#include <random>

// Views over a whole table read its number columns, and views on a reference
// field its key index; both must follow every change of the records. A seeded
// run of changes of every kind checks, after each one, those views against
// the general evaluator (which "and (1 = 1)" forces), fresh ones and live ones.

namespace {

// check() pairs these with the live views by index, so the views must be created in this order,
// one pair for each filter.
const char* const filters[] = {
    "I = 3", "(I > 1) and (D < 1.5)", "not (L = 4) or (S = 'a')", "(D >= 1) and (L <> 2)", "I = 2.0", "L < 3",
    "R = 2", "(R = 1) and (I = 3)", "(S = 'b') and (R = 0) and (L = 1)",
};
const char* const valueFields[] = {"I", "L", "D", "S", "R"};

struct ChangeRun {
    TestModel m{tbl::ModelProject};
    Ref<ITBLTable> t;
    Ref<ITBLTable> other;
    Ref<ITBLTable> twin;
    std::mt19937 gen{20240917};
    // First is the view on the plain filter, second the one on its padded form. Being declared
    // last, the views are released before the tables and the model.
    QVector<std::pair<Ref<ITBLView>, Ref<ITBLView>>> live;

    // Gives a number from 0 to range - 1, and 0 for an empty range, which avoids a division by
    // zero.
    int pick(int range) { return range <= 0 ? 0 : int(gen() % unsigned(range)); }

    QVariant valueFor(const QString& field)
    {
        if (pick(6) == 0)
            return QVariant();
        // Quarter steps from 0 to 2 hit the filter limits 1 and 1.5 exactly, and the occasional
        // 1e-13 puts a value just beside them, where two ways of comparing could disagree.
        if (field == "D")
            return QVariant(pick(9) * 0.25 + (pick(4) == 0 ? 1e-13 : 0.0));
        if (field == "S")
            return QVariant(QString(QChar('a' + pick(3))));
        if (field == "L")
            return QVariant(qlonglong(pick(7)));
        if (field == "R")
            return QVariant(pick(3));
        return QVariant(pick(6));
    }

    // The record is filled but not yet in the table; the caller appends or inserts it.
    Ref<ITBLRecord> made(ITBLTable* table)
    {
        Ref<ITBLRecord> r = table->newRecord();
        for (const char* f : valueFields)
            r->setAsVariant(f, valueFor(f));
        return r;
    }

    Ref<ITBLRecord> anyRecord() { return t->record(pick(t->recordCount())); }

    Ref<ITBLFieldSchemas> fields()
    {
        Ref<ITBLTableSchema> s = t->tableSchema();
        return s->fieldSchemas();
    }

    // A change of the records only, which the model records as a command.
    void recordChange()
    {
        const int n = t->recordCount();
        // With one record or none only the first two cases, which add a record, can come up.
        // Deleting therefore never empties the table, and the later cases always find a record to
        // work on.
        switch (pick(n > 1 ? 6 : 2)) {
        case 0: {
            Ref<ITBLRecord> r = made(t.get());
            t->append(r.get());
            break;
        }
        case 1: {
            Ref<ITBLRecord> r = made(t.get());
            // The position may equal n, which inserts behind the last record.
            t->insertRecord(pick(n + 1), r.get());
            break;
        }
        case 2: t->deleteRecord(anyRecord().get()); break;
        case 3: t->moveRecord(pick(n), pick(n)); break;
        case 4: t->sort(pick(2) ? "I; D Desc" : "S, L"); break;
        default: {
            const char* f = valueFields[pick(5)];
            anyRecord()->setAsVariant(f, valueFor(f));
        }
        }
    }

    // The fresh padded view gives the expected ids. The fresh plain view must equal them, and so
    // must both live views, which have followed all changes since the start. A failed ASSERT only
    // leaves this function, so the caller has to ask for fatal failures itself.
    void check(const QString& step)
    {
        for (int k = 0; k < live.size(); ++k) {
            SCOPED_TRACE(QString("%1, %2").arg(step, filters[k]).toStdString());
            Ref<ITBLView> quick = t->createView(filters[k], nullptr);
            Ref<ITBLView> general = t->createView(QString("(%1) and (1 = 1)").arg(filters[k]), nullptr);
            const QVector<int> want = idsOf(general.get());
            ASSERT_EQ(idsOf(quick.get()), want);
            ASSERT_EQ(idsOf(live[k].first.get()), idsOf(live[k].second.get()));
            ASSERT_EQ(idsOf(live[k].second.get()), want);
        }
    }
};

} // namespace

TEST(TblengineExprColumns, ScansFollowEveryKindOfChange)
{
    ChangeRun run;
    const QVector<std::tuple<QString, int, int>> fields = {{"I", tbl::FieldData, tbl::DataInt32},
                                                           {"L", tbl::FieldData, tbl::DataInt64},
                                                           {"D", tbl::FieldData, tbl::DataDouble},
                                                           {"S", tbl::FieldData, tbl::DataText},
                                                           {"R", tbl::FieldReference, tbl::DataInt32}};
    run.t = run.m.addTable("Part", fields);
    run.twin = run.m.addTable("Twin", fields);
    for (ITBLTable* table : {run.t.get(), run.twin.get()}) {
        Ref<ITBLTableSchema> s = table->tableSchema();
        Ref<ITBLFieldSchema> r = s->fieldByName("R");
        // Both tables refer to Other by name, before that table is added. Twin gets the same
        // fields as Part because a later change assigns it to Part.
        r.as<ITBLTypedFieldSchema>(IID_ITBLTypedFieldSchema12)->setDerivedText("Other");
    }
    // Shares only some field names with Part, in another order and with other number types, so
    // copying its records has to match and convert fields.
    run.other = run.m.addTable("Other", {{"S", tbl::FieldData, tbl::DataText},
                                         {"D", tbl::FieldData, tbl::DataFloat},
                                         {"I", tbl::FieldData, tbl::DataInt16}});
    // More records than one scan block holds.
    for (int i = 0; i < 300; ++i)
        run.t->append(run.made(run.t.get()).get());
    for (int i = 0; i < 20; ++i) {
        run.twin->append(run.made(run.twin.get()).get());
        Ref<ITBLRecord> r = run.other->newRecord();
        r->setAsVariant("S", run.valueFor("S"));
        r->setAsVariant("D", run.valueFor("D"));
        r->setAsVariant("I", run.valueFor("I"));
        run.other->append(r.get());
    }
    for (const char* f : filters)
        run.live.append(std::make_pair(Ref<ITBLView>(run.t->createView(f, nullptr)),
                                       Ref<ITBLView>(run.t->createView(QString("(%1) and (1 = 1)").arg(f), nullptr))));
    // Drops what the setup recorded, so that a later undo takes back only the change made in its
    // own step.
    Ref<ITBLCommand>(run.m.model->takeCommand());

    const std::vector<std::pair<const char*, std::function<void(ChangeRun&)>>> changes = {
        {"record change", [](ChangeRun& r) { r.recordChange(); }},
        {"undo and redo", [](ChangeRun& r) {
             // The views are checked in the undone state here and in the redone state by the check
             // that ends the step.
             r.recordChange();
             Ref<ITBLCommand> c = r.m.model->takeCommand();
             ASSERT_TRUE(c);
             c->undo();
             r.check("undone");
             c->redo();
         }},
        {"field inserted", [](ChangeRun& r) {
             Ref<ITBLFieldSchemas> fs = r.fields();
             if (fs->indexOf("X") >= 0)
                 return;
             // Position 0 is never used: with 6 fields the range is 1 to 5. No filter names X, so
             // inserting, moving or removing it must change no result, only where the other fields
             // sit.
             Ref<ITBLFieldSchema> x = fs->insert(1 + r.pick(fs->count() - 1), tbl::FieldData);
             x->setFieldName("X");
             x->setDataType(tbl::DataInt32);
             // Only records 0, 3, 6 and so on get a value.
             for (int i = 0; i < r.t->recordCount(); i += 3)
                 Ref<ITBLRecord>(r.t->record(i))->setAsInteger("X", i);
         }},
        {"field removed", [](ChangeRun& r) {
             Ref<ITBLFieldSchemas> fs = r.fields();
             const int at = fs->indexOf("X");
             if (at > 0)
                 fs->removeAt(at);
         }},
        {"field moved", [](ChangeRun& r) {
             Ref<ITBLFieldSchemas> fs = r.fields();
             fs->move(1 + r.pick(fs->count() - 1), 1 + r.pick(fs->count() - 1));
         }},
        {"type changed", [](ChangeRun& r) {
             Ref<ITBLFieldSchemas> fs = r.fields();
             if (fs->indexOf("X") > 0)
                 Ref<ITBLFieldSchema>(fs->fieldSchemaByName("X"))->setDataType(r.pick(2) ? tbl::DataDouble : tbl::DataInt64);
         }},
        {"records copied", [](ChangeRun& r) { r.t->copyRecords(r.other.get()); }},
        {"assigned", [](ChangeRun& r) {
             if (r.pick(4) == 0)
                 r.t->assign(r.twin.get());
         }},
        {"cleared and filled", [](ChangeRun& r) {
             if (r.pick(5) != 0)
                 return;
             r.t->clear();
             for (int i = 0; i < 260; ++i)
                 r.t->append(r.made(r.t.get()).get());
         }},
    };
    for (int step = 0; step < 160; ++step) {
        // Record changes are the common case.
        const size_t kind = run.pick(2) ? 0 : size_t(run.pick(int(changes.size())));
        changes[kind].second(run);
        Ref<ITBLCommand>(run.m.model->takeCommand());
        run.check(QString("step %1, %2").arg(step).arg(changes[kind].first));
        // Stops at the first mismatch, since later steps would only repeat it; this also catches
        // an ASSERT that failed inside one of the changes.
        if (::testing::Test::HasFatalFailure())
            return;
    }
}

namespace {

// Key lists are edited in place where that is cheap (short lists, or the end of
// long ones); everything else waits for a rebuild. Either way the index answers
// as a scan does.
void keyListsFollow(int records, int steps)
{
    TestModel m;
    Ref<ITBLTable> t = m.addTable("Part", {{"R", tbl::FieldReference, tbl::DataInt32}, {"I", tbl::FieldData, tbl::DataInt32}});
    std::mt19937 gen(7);
    auto pick = [&](int range) { return range <= 0 ? 0 : int(gen() % unsigned(range)); };
    // A negative position appends. R is only 0 or 1, so about half of all records share each key.
    auto add = [&](int at) {
        Ref<ITBLRecord> r = t->newRecord();
        r->setAsInteger("R", pick(2));
        r->setAsInteger("I", pick(100));
        if (at < 0)
            t->append(r.get());
        else
            t->insertRecord(at, r.get());
    };
    for (int i = 0; i < records; ++i)
        add(-1);
    Ref<ITBLView> live = t->createView("R = 1", nullptr);
    for (int step = 0; step < steps; ++step) {
        const int n = t->recordCount();
        switch (pick(7)) {
        case 0: add(-1); break;
        case 1: add(pick(n + 1)); break;
        // The temporary Ref keeps the record alive until the deletion has returned.
        case 2: t->deleteRecord(Ref<ITBLRecord>(t->record(n - 1)).get()); break;
        case 3: t->deleteRecord(Ref<ITBLRecord>(t->record(pick(n))).get()); break;
        case 4: t->moveRecord(pick(n), pick(n)); break;
        // Picks one of the last three records, so at least three must remain. A step deletes at
        // most one, so the start count has to exceed the steps clearly: 800 records with 120 steps
        // leave at least 680.
        case 5: Ref<ITBLRecord>(t->record(n - 1 - pick(3)))->setAsInteger("R", pick(2)); break;
        default: Ref<ITBLRecord>(t->record(pick(n)))->setAsInteger("R", pick(2)); break;
        }
        SCOPED_TRACE(step);
        for (const char* f : {"R = 1", "R = 0", "(R = 1) and (I = 5)"}) {
            Ref<ITBLView> quick = t->createView(f, nullptr);
            Ref<ITBLView> general = t->createView(QString("(%1) and (1 = 1) and not (I = -1)").arg(f), nullptr);
            ASSERT_EQ(idsOf(quick.get()), idsOf(general.get())) << f;
        }
        ASSERT_EQ(idsOf(live.get()), idsOf(Ref<ITBLView>(t->createView("(R = 1) or (1 = 0)", nullptr)).get()));
    }
}

} // namespace

TEST(TblengineExprColumns, ShortKeyListsFollowEveryChange)
{
    keyListsFollow(800, 120);
}

TEST(TblengineExprColumns, LongKeyListsFollowChangesAtTheEndAndElsewhere)
{
    // Each key list starts with about 4500 entries, against about 400 in the short run.
    keyListsFollow(9000, 60);
}
