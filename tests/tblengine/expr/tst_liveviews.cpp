/*
 * Keeps views open over a table that changes at random and compares their record ids with views
 * made anew from the same conditions. ViewRun owns the model, the two tables and the one generator
 * from which both values and kinds of change are drawn, so an added draw shifts all that follow.
 * The first test mixes changes with undo and redo and covers each kind of view; the second crowds
 * inserts and moves into one place and also checks positions.
 */
#include "ExprFixture.h"

#include <algorithm>
#include <random>

// Every kind of live view and the key index, kept up change by change, against
// the same selection made afresh (by the general evaluator, which "and (1 = 1)"
// forces) after each step of a seeded run of writes, inserts, deletes, moves,
// undos and redos.

namespace {

// For views whose order is not part of the check: two lists are equal here when they hold the same
// records.
QVector<int> sortedIds(ITBLView* v)
{
    QVector<int> ids = idsOf(v);
    std::sort(ids.begin(), ids.end());
    return ids;
}

QVector<int> idsOf(ITBLRecordList* l)
{
    QVector<int> out;
    for (int i = 0; i < l->count(); ++i)
        out.append(Ref<ITBLRecord>(l->record(i))->id());
    return out;
}

struct ViewRun {
    TestModel m{tbl::ModelProject};
    Ref<ITBLTable> t, other;
    std::mt19937 gen{4711};

    // Gives 0 to range - 1. A range of zero or less gives 0 without a draw, which also avoids a
    // division by zero.
    int pick(int range) { return range <= 0 ? 0 : int(gen() % unsigned(range)); }

    void write(ITBLRecord* r, int field)
    {
        static const char* const names[] = {"R", "I", "D", "S"};
        QVariant v;
        // About one write in seven goes to the default branch and stores null, whichever field was
        // asked for. The field name below still comes from the field argument, so 4 never indexes
        // the names.
        switch (pick(7) == 0 ? 4 : field) {
        // Gives 1 to 3, the ids of the three Other records that the first test adds.
        case 0: v = pick(3) + 1; break;
        case 1: v = pick(4); break;
        case 2: v = pick(6) * 0.5; break;
        case 3: v = QString(QChar('a' + pick(3))); break;
        default: break; // null
        }
        r->setAsVariant(names[field], v);
    }

    Ref<ITBLRecord> made()
    {
        Ref<ITBLRecord> r = t->newRecord();
        for (int f = 0; f < 4; ++f)
            write(r.get(), f);
        return r;
    }

    // Parts referring to three others.
    ViewRun()
    {
        other = m.addTable("Other", {{"Name", tbl::FieldData, tbl::DataText}});
        t = m.addTable("Part", {{"R", tbl::FieldReference, tbl::DataInt32}, {"I", tbl::FieldData, tbl::DataInt32},
                                {"D", tbl::FieldData, tbl::DataDouble}, {"S", tbl::FieldData, tbl::DataText}});
        Ref<ITBLTableSchema> s = t->tableSchema();
        Ref<ITBLFieldSchema> r = s->fieldByName("R");
        r.as<ITBLTypedFieldSchema>(IID_ITBLTypedFieldSchema12)->setDerivedText("Other");
    }

    Ref<ITBLView> fresh(const QString& filter) { return t->createView("(" + filter + ") and (1 = 1)", nullptr); }

    void change()
    {
        const int n = t->recordCount();
        // With two records or fewer only the append and the insert can be drawn, so deletes cannot
        // empty the table. Otherwise 4 to 7 fall to the default, which makes half of the changes
        // field writes.
        switch (pick(n > 2 ? 8 : 2)) {
        case 0: t->append(made().get()); break;
        case 1: t->insertRecord(pick(n + 1), made().get()); break;
        case 2: t->deleteRecord(Ref<ITBLRecord>(t->record(pick(n))).get()); break;
        case 3: t->moveRecord(pick(n), pick(n)); break;
        default: write(Ref<ITBLRecord>(t->record(pick(n))).get(), pick(4));
        }
    }
};

} // namespace

TEST(TblengineLiveViews, EveryKindFollowsChangesAsAFreshSelection)
{
    ViewRun run;
    for (int i = 0; i < 3; ++i)
        run.m.append(run.other.get(), {QString("o%1").arg(i)});
    for (int i = 0; i < 400; ++i)
        run.t->append(run.made().get());

    Ref<ITBLView> all = run.t->createView("", nullptr);
    Ref<ITBLView> scanned = run.t->createView("(D > 1) and (S <> 'c')", nullptr);
    Ref<ITBLView> keyed = run.t->createView("R = 2", nullptr);
    Ref<ITBLView> keyedMore = run.t->createView("(R = 1) and (I = 2)", nullptr);
    Ref<ITBLView> sub = scanned->createSubView("I = 2", nullptr);
    Ref<ITBLView> sorted = run.t->createView("I < 3", nullptr);
    sorted->sort("D; S Desc");
    Ref<ITBLView> sortedSub = sorted->createSubView("R = 3", nullptr);
    // The first Other record has id 1, so its detail view is compared with "R = 1" below.
    Ref<ITBLRecord> master = run.other->record(0);
    Ref<ITBLView> detail = master->createDetailView("Part", "", 0);
    Ref<ITBLKeyIndexList> indexes = run.t->keyIndexes();
    Ref<ITBLKeyIndex> index = indexes->at(indexes->indexOf("R"));
    ASSERT_TRUE(detail && index);
    // Takes away the command gathered while the tables were filled, so that an undo in the loop
    // reverses one step and not the set-up.
    Ref<ITBLCommand>(run.m.model->takeCommand());

    for (int step = 0; step < 300; ++step) {
        run.change();
        Ref<ITBLCommand> c = run.m.model->takeCommand();
        // About a quarter of the steps that left a command are undone, and half of those redone,
        // before the views are compared. The table may thus stand before or after the change, and
        // the views must agree with it either way.
        if (c && run.pick(4) == 0) {
            c->undo();
            if (run.pick(2))
                c->redo();
        }
        SCOPED_TRACE(step);
        ASSERT_EQ(idsOf(all.get()), idsOf(run.t.get()));
        ASSERT_EQ(idsOf(scanned.get()), idsOf(run.fresh("(D > 1) and (S <> 'c')").get()));
        ASSERT_EQ(idsOf(keyed.get()), idsOf(run.fresh("R = 2").get()));
        ASSERT_EQ(idsOf(keyedMore.get()), idsOf(run.fresh("(R = 1) and (I = 2)").get()));
        ASSERT_EQ(idsOf(sub.get()), idsOf(run.fresh("(D > 1) and (S <> 'c') and (I = 2)").get()));
        // A sorted view appends what starts to match: its members are checked, not their order.
        ASSERT_EQ(sortedIds(sorted.get()), sortedIds(run.fresh("I < 3").get()));
        ASSERT_EQ(sortedIds(sortedSub.get()), sortedIds(run.fresh("(I < 3) and (R = 3)").get()));
        ASSERT_EQ(idsOf(detail.get()), idsOf(run.fresh("R = 1").get()));
        for (int key = 1; key <= 3; ++key)
            ASSERT_EQ(idsOf(Ref<ITBLRecordList>(index->recordsWithKey(key)).get()),
                      idsOf(run.fresh(QString("R = %1").arg(key)).get())) << key;
    }
}

// Inserts and moves into one place use up the room between two records' order
// keys again and again: positions and live views stay right as the keys around
// are spread anew.
TEST(TblengineLiveViews, InsertsIntoOnePlaceKeepPositionsAndViews)
{
    ViewRun run;
    for (int i = 0; i < 40; ++i)
        run.t->append(run.made().get());
    Ref<ITBLView> scanned = run.t->createView("D > 1", nullptr);
    Ref<ITBLView> keyed = run.t->createView("R = 2", nullptr);
    Ref<ITBLView> sub = scanned->createSubView("I = 1", nullptr);
    for (int step = 0; step < 600; ++step) {
        const int n = run.t->recordCount();
        // Of each five steps four insert and one moves a record, nearly all to position 7.
        // Multiples of 50 insert at the front instead; they are multiples of 5 too, so they never
        // meet the move. The table starts with 40 records and does not shrink, so position 7
        // exists.
        if (step % 5 == 4)
            run.t->moveRecord(run.pick(n), 7);
        else
            run.t->insertRecord(step % 50 == 0 ? 0 : 7, run.made().get());
        if (step % 25 != 0)
            continue;
        SCOPED_TRACE(step);
        // A record's own index must agree with the position it is read from.
        for (int i = 0; i < run.t->recordCount(); ++i)
            ASSERT_EQ(Ref<ITBLRecord>(run.t->record(i))->index(), i);
        ASSERT_EQ(idsOf(scanned.get()), idsOf(run.fresh("D > 1").get()));
        ASSERT_EQ(idsOf(keyed.get()), idsOf(run.fresh("R = 2").get()));
        ASSERT_EQ(idsOf(sub.get()), idsOf(run.fresh("(D > 1) and (I = 1)").get()));
    }
}
