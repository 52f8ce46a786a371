#include "EngineFixture.h"

#include <random>

#include "Columns.h"
#include "EngineRoot.h"
#include "Table.h"

// A filtered view over a whole table scans the table's number columns. Writes,
// inserts, deletes, moves and sorts are followed in place; a store made anew
// from all records on each of them would make every edit cost the whole table.

namespace {

struct Tables : TestModel {
    Tables() : TestModel(Ref<ITBLEngineRoot>(tblengine::EngineRoot::create())) {}
};

QVector<int> ids(ITBLView* v)
{
    QVector<int> out;
    for (int i = 0; i < v->recordCount(); ++i)
        out.append(Ref<ITBLRecord>(v->record(i))->id());
    return out;
}

} // namespace

TEST(TblengineInternalColumns, EditsOfALargeTableKeepItsColumnsInPlace)
{
    Tables m;
    Ref<ITBLTable> t = m.addTable("Part", {{"I", tbl::FieldData, tbl::DataInt32}, {"D", tbl::FieldData, tbl::DataDouble},
                                           {"S", tbl::FieldData, tbl::DataText}});
    std::mt19937 gen(31);
    auto pick = [&](int range) { return int(gen() % unsigned(range)); };
    auto made = [&] {
        Ref<ITBLRecord> r = t->newRecord();
        r->setAsInteger("I", pick(5));
        r->setAsFloat("D", pick(8) * 0.5);
        r->setAsString("S", QString(QChar('a' + pick(3))));
        return r;
    };
    for (int i = 0; i < 20000; ++i)
        t->append(made().get());
    const QStringList filters = {"D > 2", "(I = 3) and (D <= 1.5)", "(S = 'b') or (I < 1)"};
    QVector<Ref<ITBLView>> live;
    for (const QString& f : filters)
        live.append(Ref<ITBLView>(t->createView(f, nullptr)));
    const tblengine::ColumnStore* store = dynamic_cast<tblengine::Table*>(t.get())->columns();
    // Scans of the columns, fresh and kept, answer as the records' own values do.
    const auto expectFiltersHold = [&] {
        for (int k = 0; k < filters.size(); ++k) {
            Ref<ITBLView> fresh = t->createView(filters[k], nullptr);
            const QVector<int> want = ids(Ref<ITBLView>(t->createView("(" + filters[k] + ") and (1 = 1)", nullptr)).get());
            ASSERT_EQ(ids(fresh.get()), want) << filters[k].toStdString();
            ASSERT_EQ(ids(live[k].get()), want) << filters[k].toStdString();
        }
    };
    const int rebuilds = store->rebuildCount();

    for (int step = 0; step < 120; ++step) {
        const int n = t->recordCount();
        switch (pick(6)) {
        case 0: t->insertRecord(pick(n / 4), made().get()); break;
        case 1: t->deleteRecord(Ref<ITBLRecord>(t->record(pick(n))).get()); break;
        case 2: t->moveRecord(pick(n), pick(n)); break;
        case 3: if (pick(8) == 0) t->sort(pick(2) ? "D" : "I Desc; S"); break;
        default:
            // Far behind the last insert, where the table has not renumbered its records.
            Ref<ITBLRecord>(t->record(n - 1 - pick(n / 2)))->setAsFloat("D", pick(8) * 0.5);
            Ref<ITBLRecord>(t->record(pick(n)))->setAsInteger("I", pick(5));
        }
        SCOPED_TRACE(step);
        expectFiltersHold();
        if (HasFatalFailure())
            return;
    }
    EXPECT_EQ(store->rebuildCount(), rebuilds);

    // Many records at once, scattered and in runs, given in any order.
    for (int step = 0; step < 20; ++step) {
        const int n = t->recordCount();
        QVector<Ref<ITBLRecord>> held;
        QVector<ITBLRecord*> doomed;
        const int start = pick(n - 40);
        for (int i = 0; i < 40; ++i) {
            held.append(Ref<ITBLRecord>(t->record(pick(3) ? pick(n) : start + i)));
            doomed.append(held.last().get());
        }
        t->deleteRecords(doomed);
        Ref<ITBLRecord>(t->record(pick(t->recordCount())))->setAsInteger("I", pick(5));
        SCOPED_TRACE(step);
        expectFiltersHold();
        if (HasFatalFailure())
            return;
    }
    EXPECT_EQ(store->rebuildCount(), rebuilds);
}
