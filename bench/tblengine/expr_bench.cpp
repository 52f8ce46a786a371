// tblengine_expr_bench [records] [engine library]: times filtered views, a field
// update with live views and evaluators, and a rule condition over twice as many
// records, each against a plain loop doing the same comparison over the same
// values. Views are timed on their first creation over a freshly built table,
// then again. Then an edit of a 100,000-record table with 10 live filtered views:
// a row inserted and one deleted near the top, then a field no view reads
// written behind them, each write followed by a filtered read of that field over
// the whole table, against the same work on plain arrays. The library argument runs the same against another build.

#include <algorithm>
#include <vector>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>
#include <QVector>
#include <dlfcn.h>

#include "tblengine/TBLInterfaces.h"

namespace {

// Owner of one reference to an engine object. It takes over the reference it is given without
// adding another and gives it back with one Release, so a pointer must go into exactly one Own.
// The member p is open so that calls can borrow the raw pointer, or fill it in through its
// address.
template <class T>
struct Own {
    T* p = nullptr;
    Own() = default;
    explicit Own(T* x) : p(x) {}
    Own(const Own&) = delete;
    // Clearing the source is what keeps the count right: both destructors run, and only the one
    // still holding a pointer releases. The noexcept lets a growing std::vector move its elements,
    // which it must do because copying is deleted.
    Own(Own&& o) noexcept : p(o.p) { o.p = nullptr; }
    ~Own() { if (p) p->Release(); }
    // No null check here, so an empty Own must be filled before it is used with an arrow.
    T* operator->() const { return p; }
};

// Goes through nanoseconds because whole milliseconds would round the short timings to zero.
double ms(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

// Hands back the pointer that add returned, with its reference; callers wrap it in an Own, which
// releases it.
ITBLFieldSchema* addField(ITBLFieldSchemas* fs, const QString& name, int type, int dataType)
{
    ITBLFieldSchema* f = fs->add(type);
    f->setFieldName(name);
    f->setDataType(dataType);
    return f;
}

// A table of n records whose reference field R all hold master 1.
Own<ITBLTable> sameMaster(ITBLTables* tables, const QString& name, int n)
{
    // R is given no target table here, unlike FloorID in main, so the value 1 is just a shared
    // key. The finished table is left as the last one in the collection, and callers rely on that
    // when they remove it by position.
    Own<ITBLTable> t(tables->createTable(tbl::TableOrdinary));
    t->setName(name);
    {
        Own<ITBLTableSchema> s(t->tableSchema());
        Own<ITBLFieldSchemas> fs(s->fieldSchemas());
        Own<ITBLFieldSchema> r(addField(fs.p, "R", tbl::FieldReference, tbl::DataInt32));
        Own<ITBLFieldSchema> i(addField(fs.p, "I", tbl::FieldData, tbl::DataInt32));
    }
    tables->add(t.p);
    for (int k = 0; k < n; ++k) {
        Own<ITBLRecord> r(t->newRecord());
        r->setAsInteger("R", 1);
        r->setAsInteger("I", k);
        t->append(r.p);
    }
    return t;
}

// Takes its own copy, so sorting leaves the caller's order alone. The input must not be empty.
// With an even count it picks the upper of the two middle values: 200 runs give v[100], 15 runs
// give v[7].
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The filters of the live views, as plain tests of (length, count, weight).
struct LiveFilter {
    // Text and test must state the same condition, boundaries included, because the record counts
    // of the two are compared after the timed rounds.
    QString text;
    bool (*test)(double, int, double);
};

// None of these may mention Area: the timed writes go to that field, and the measurement is of
// writes that leave every live view's result as it was.
const LiveFilter liveFilters[] = {
    {"Length > 1400", [](double l, int, double) { return l > 1400; }},
    {"Count = 2", [](double, int c, double) { return c == 2; }},
    {"(Weight > 20) and (Count < 3)", [](double, int c, double w) { return w > 20 && c < 3; }},
    {"Length <= 1100", [](double l, int, double) { return l <= 1100; }},
    {"(Length > 1200) and (Weight < 10)", [](double l, int, double w) { return l > 1200 && w < 10; }},
    {"Count <> 1", [](double, int c, double) { return c != 1; }},
    {"Weight >= 30", [](double, int, double w) { return w >= 30; }},
    {"(Count = 3) or (Length < 1050)", [](double l, int c, double) { return c == 3 || l < 1050; }},
    {"not (Weight < 5)", [](double, int, double w) { return !(w < 5); }},
    {"(Length >= 1300) and (Length < 1350)", [](double l, int, double) { return l >= 1300 && l < 1350; }},
};

// Median milliseconds of one write and read in the engine over the same on
// plain arrays (the values, the ten tests of the written row, the scan).
double writesWithLiveViews(ITBLTables* tables, QTextStream& out)
{
    const int n = 100000;
    Own<ITBLTable> t(tables->createTable(tbl::TableOrdinary));
    t->setName("Live");
    {
        Own<ITBLTableSchema> s(t->tableSchema());
        Own<ITBLFieldSchemas> fs(s->fieldSchemas());
        Own<ITBLFieldSchema> l(addField(fs.p, "Length", tbl::FieldData, tbl::DataDouble));
        Own<ITBLFieldSchema> c(addField(fs.p, "Count", tbl::FieldData, tbl::DataInt32));
        Own<ITBLFieldSchema> w(addField(fs.p, "Weight", tbl::FieldData, tbl::DataDouble));
        Own<ITBLFieldSchema> a(addField(fs.p, "Area", tbl::FieldData, tbl::DataDouble));
    }
    tables->add(t.p);
    std::vector<double> length, weight, area;
    std::vector<int> count;
    // Writes one row to the engine table and to the four arrays at the same position, so that
    // index i means the same row in both. A negative position appends; any other inserts before
    // the row now there.
    auto add = [&](double l, int c, double w, int at) {
        Own<ITBLRecord> r(t->newRecord());
        r->setAsFloat("Length", l);
        r->setAsInteger("Count", c);
        r->setAsFloat("Weight", w);
        r->setAsFloat("Area", 0.25);
        if (at < 0)
            t->append(r.p);
        else
            t->insertRecord(at, r.p);
        const size_t p = at < 0 ? length.size() : size_t(at);
        length.insert(length.begin() + std::ptrdiff_t(p), l);
        count.insert(count.begin() + std::ptrdiff_t(p), c);
        weight.insert(weight.begin() + std::ptrdiff_t(p), w);
        area.insert(area.begin() + std::ptrdiff_t(p), 0.25);
    };
    // Lengths run from 1000 to 1499, counts from 1 to 4 and weights from 0 to 40. Row 999, for
    // example, gets 1499, 4 and 15. Every Area starts at 0.25, below the 0.5 that the timed read
    // asks for.
    for (int i = 0; i < n; ++i)
        add(1000 + i % 500, 1 + i % 4, (i % 41) * 1.0, -1);
    // Holding the views here keeps them live through the edit and all the rounds. They are created
    // before the insert and the delete, so they have to follow both.
    std::vector<Own<ITBLView>> views;
    for (const LiveFilter& f : liveFilters)
        views.emplace_back(t->createView(f.text, nullptr));
    // A row inserted near the top and another deleted, as a user of the input table does.
    add(1150, 1, 4, 10);
    {
        // After the insert at 10, position 20 holds what was row 19, so that row goes. The table
        // is back to 100,000 rows, and those from 20 on sit at their original positions again.
        Own<ITBLRecord> gone(t->record(20));
        t->deleteRecord(gone.p);
        length.erase(length.begin() + 20);
        count.erase(count.begin() + 20);
        weight.erase(weight.begin() + 20);
        area.erase(area.begin() + 20);
    }

    const int rounds = 200;
    std::vector<double> engine, plain;
    // Overwritten each round, so only the last round's counts are compared. The 200 rounds write
    // 200 different rows, half of them with 0.75 or 1.0, so both counts should end at 100.
    int engineHits = 0, plainHits = 0;
    for (int k = 0; k < rounds; ++k) {
        // Each round hits another row, from 50,000 up to 69,303, well behind the edited rows near
        // the top.
        const int at = n / 2 + k * 97;
        // A result the edit writes, which no live view reads, and a read of it.
        const double value = 0.25 + (k % 4) * 0.25;
        // Both timed blocks close before the clock is read, so releasing the record and the view,
        // or freeing the hit list, is part of the measured time on either side.
        QElapsedTimer timer;
        timer.start();
        {
            Own<ITBLRecord> r(t->record(at));
            r->setAsFloat("Area", value);
            Own<ITBLView> read(t->createView("Area > 0.5", nullptr));
            engineHits = read->recordCount();
        }
        engine.push_back(ms(timer));
        timer.restart();
        {
            area[size_t(at)] = value;
            // Volatile, so the compiler has to carry out the ten tests although nothing uses their
            // sum.
            volatile int holds = 0;
            for (const LiveFilter& f : liveFilters)
                holds = holds + f.test(length[size_t(at)], count[size_t(at)], weight[size_t(at)]);
            QVector<const void*> hits;
            for (size_t i = 0; i < area.size(); ++i)
                if (area[i] > 0.5)
                    hits.append(&area[i]);
            plainHits = hits.size();
        }
        plain.push_back(ms(timer));
    }
    if (engineHits != plainHits) {
        out << "live views: the engine read " << engineHits << " records, the plain loop " << plainHits << "\n";
        std::exit(1);
    }
    // Recounts each filter over the arrays. As the rounds changed only Area, a difference here
    // would come from the initial fill, the insert or the delete.
    for (int i = 0; i < int(views.size()); ++i) {
        int want = 0;
        for (size_t r = 0; r < length.size(); ++r)
            want += liveFilters[i].test(length[r], count[r], weight[r]);
        if (views[size_t(i)]->recordCount() != want) {
            out << "live view " << liveFilters[i].text << " holds " << views[size_t(i)]->recordCount()
                << " records, not " << want << "\n";
            std::exit(1);
        }
    }
    const double e = median(engine), p = median(plain);
    // The 10 in this text is a literal and has to be changed along with the number of entries in
    // liveFilters.
    out << "write behind an insert and a delete with 10 live views, then a filtered read of " << n << " records: median "
        << e << " ms; plain arrays " << p << " ms\n";
    // The views are released before their table leaves the collection. Removing by last position
    // works because no table was added after this one.
    views.clear();
    tables->remove(tables->count() - 1);
    return e / p;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int records = argc > 1 ? QString(argv[1]).toInt() : 50000;
    // RTLD_NOW resolves the library's symbols at load time, so that no lazy binding falls into a
    // timed call. RTLD_LOCAL keeps them from serving libraries loaded later.
    void* lib = dlopen(argc > 2 ? argv[2] : TBLENGINE_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    auto entry = lib ? reinterpret_cast<TBLGetEngineFunction>(dlsym(lib, "_GetTBLEngine")) : nullptr;
    ITBLEngineRoot* rootRaw = nullptr;
    // A failed dlopen or dlsym leaves entry null, and the test order then skips the call. The root
    // pointer is used only after S_OK.
    if (!entry || entry(&rootRaw) != S_OK) {
        QTextStream(stderr) << "cannot load the engine\n";
        return 1;
    }
    // Declaration order matters from here on: locals are destroyed in reverse, so tables, database
    // and model are released before the root they came from.
    Own<ITBLEngineRoot> root(rootRaw);
    Own<ITBLModel> model(root->createModel(tbl::ModelPlain, nullptr));
    Own<ITBLDatabase> db(model->createDatabase("DB", "main"));
    model->addDatabase(db.p);
    Own<ITBLTables> tables(db->tables());
    // Stays without records. FloorID below refers to it by name, and the warm-up compile uses it
    // because an empty table adds no scanning.
    Own<ITBLTable> floor(tables->createTable(tbl::TableOrdinary));
    floor->setName("Floor");
    Own<ITBLTable> t(tables->createTable(tbl::TableOrdinary));
    t->setName("Element");
    {
        Own<ITBLTableSchema> s(t->tableSchema());
        Own<ITBLFieldSchemas> fs(s->fieldSchemas());
        Own<ITBLFieldSchema> a(addField(fs.p, "FloorID", tbl::FieldReference, tbl::DataInt32));
        Own<ITBLTypedFieldSchema> face;
        // The call writes the pointer straight into the empty Own, which then releases it like any
        // other. The target table of a reference field is set through this second interface.
        a->QueryInterface(IID_ITBLTypedFieldSchema12, reinterpret_cast<void**>(&face.p));
        face->setDerivedText("Floor");
        Own<ITBLFieldSchema> b(addField(fs.p, "TypeID", tbl::FieldData, tbl::DataInt32));
        Own<ITBLFieldSchema> c(addField(fs.p, "Weight", tbl::FieldData, tbl::DataDouble));
        Own<ITBLFieldSchema> d(addField(fs.p, "Qty", tbl::FieldData, tbl::DataInt32));
    }
    Own<ITBLTable> part(tables->createTable(tbl::TableOrdinary));
    part->setName("Part");
    {
        Own<ITBLTableSchema> s(part->tableSchema());
        Own<ITBLFieldSchemas> fs(s->fieldSchemas());
        Own<ITBLFieldSchema> c(addField(fs.p, "Weight", tbl::FieldData, tbl::DataDouble));
        Own<ITBLFieldSchema> d(addField(fs.p, "Qty", tbl::FieldData, tbl::DataInt32));
    }
    tables->add(floor.p);
    tables->add(t.p);
    tables->add(part.p);
    QVector<int> typeIds;
    // FloorID and TypeID get the same value, so equal filters on either select the same number of
    // rows: 500 each with the default 50,000 records. That makes the scan and the indexed filter
    // comparable.
    for (int i = 0; i < records; ++i) {
        Own<ITBLRecord> r(t->newRecord());
        r->setAsInteger("FloorID", i % 100);
        r->setAsInteger("TypeID", i % 100);
        r->setAsFloat("Weight", (i % 37) * 0.5);
        r->setAsInteger("Qty", i % 9);
        t->append(r.p);
        // The same values in the same order as the records, for the plain loop to test.
        typeIds.append(i % 100);
    }
    const int partRecords = 2 * records;
    QVector<int> partQtys;
    QVector<double> partWeights;
    for (int i = 0; i < partRecords; ++i) {
        Own<ITBLRecord> r(part->newRecord());
        r->setAsFloat("Weight", (i % 37) * 0.5);
        r->setAsInteger("Qty", i % 9);
        part->append(r.p);
        partWeights.append((i % 37) * 0.5);
        partQtys.append(i % 9);
    }
    QTextStream out(stdout);
    // The plain loop's first run, which also pays for fresh memory, and the best of three.
    // Like a view, it collects one pointer per hit.
    struct Plain { double first; double best; };
    // Times three runs of the test f over the indices 0 to count - 1. The clock is read while the
    // hit list still exists, so freeing it is not counted, just as timeView leaves out the release
    // of its view.
    auto loop = [&](auto f, int count) {
        Plain p{0, 0};
        for (int run = 0; run < 3; ++run) {
            QElapsedTimer timer;
            timer.start();
            QVector<const void*> hits;
            for (int i = 0; i < count; ++i)
                if (f(i))
                    hits.append(&hits + i);
            // The volatile store uses the result, so the compiler cannot drop the loop.
            volatile int n = hits.size();
            (void)n;
            const double took = ms(timer);
            // The first run must set best as well; left at its initial 0, the minimum below would
            // stay 0.
            if (run == 0)
                p.first = p.best = took;
            p.best = qMin(p.best, took);
        }
        return p;
    };
    // A view's time on its first call and the median of repeated calls: the first
    // call also pays for the process's first compile and for fresh memory.
    struct Timing { double first; double median; int count; };
    // Creates the same view 21 times and releases each before the next. An odd number of runs
    // gives a true middle value, at index 10 after sorting.
    auto timeView = [&](ITBLTable* table, const QString& text) {
        QVector<double> runs;
        int count = 0;
        for (int run = 0; run < 21; ++run) {
            QElapsedTimer timer;
            timer.start();
            Own<ITBLView> v(table->createView(text, nullptr));
            // Read before recordCount and before the view's release, so only the creation is
            // timed.
            runs.append(ms(timer));
            count = v->recordCount();
        }
        // Has to be taken before the sort, which moves the first call's time to wherever its size
        // puts it.
        const double first = runs.first();
        std::sort(runs.begin(), runs.end());
        return Timing{first, runs.at(runs.size() / 2), count};
    };
    // Pass null for plain where no loop was measured; the ratios are then left out. First is set
    // against first and median against best, so start-up costs are not mixed with the steady
    // state.
    auto report = [&](const char* what, const Timing& t, const Plain* plain) {
        out << what << ": first call " << t.first << " ms, median " << t.median << " ms";
        if (plain)
            out << "; plain loop first " << plain->first << " ms, best " << plain->best << " ms; ratio first "
                << t.first / plain->first << ", median to best " << t.median / plain->best;
        out << ", " << t.count << " records\n";
    };

    // The process's first compile sets up the parser's tables; it is paid once, on another table.
    QElapsedTimer warm;
    // Has to come before any other filter is compiled, or the one-time cost would land in the
    // first scan figure.
    warm.start();
    { Own<ITBLView> w(floor->createView("ID = 1", nullptr)); }
    out << "first compile of the process (an empty table): " << ms(warm) << " ms\n";
    const Timing scan = timeView(t.p, "TypeID = 7");
    const Plain plain = loop([&](int i) { return typeIds[i] == 7; }, records);
    report(qPrintable(QString("equality filter scan over %1").arg(records)), scan, &plain);

    QElapsedTimer timer;
    timer.start();
    { Own<ITBLView> first(t->createView("FloorID = 7", nullptr)); }
    out << "key index built on first use: " << ms(timer) << " ms\n";
    // Asks for another key than the line above, after the index has been built, so the build time
    // stays out of these runs.
    const Timing indexed = timeView(t.p, "FloorID = 8");
    report("indexed filter", indexed, nullptr);
    out << "  median indexed filter " << scan.median / indexed.median << " times faster than the median scan\n";
    report("key filter", timeView(t.p, "ID = 777"), nullptr);
    // Both terms pick the same rows, so the record count should equal that of either term alone.
    const Timing joined = timeView(t.p, "(FloorID = 9) and (TypeID = 9)");
    report("and-joined equalities through the key index", joined, nullptr);
    out << "  " << scan.median / joined.median << " times faster than the median scan\n";

    // A weight above 10 needs i % 37 of at least 21, which 16 of 37 values meet, and 5 of 9
    // quantities are below 5. So 80 of every 333 records match.
    const Timing rule = timeView(part.p, "(Weight > 10) and (Qty < 5)");
    const Plain rulePlain = loop([&](int i) { return partWeights[i] > 10 && partQtys[i] < 5; }, partRecords);
    report(qPrintable(QString("rule condition over %1").arg(partRecords)), rule, &rulePlain);

    // Raw pointers, each with a reference that the loops near the end of main give back. Until
    // then these views stay live on the table and take part in every edit below.
    QVector<ITBLView*> views;
    for (int i = 0; i < 10; ++i)
        views.append(t->createView(QString("TypeID = %1").arg(i), nullptr));
    QVector<ITBLExprEvaluator*> evaluators;
    Own<ITBLRecord> first(t->record(0));
    // The evaluators read Qty while the updates write TypeID, so none of their values depends on
    // the field being changed.
    for (int i = 0; i < 200; ++i)
        evaluators.append(first->createEvaluator(QString("Qty + %1").arg(i)));
    const int updates = 2000;
    timer.restart();
    // Each write after the first takes record 0 out of one view and into the next: at i = 3 it
    // leaves "TypeID = 2" and enters "TypeID = 3". The first write stores the 0 it already had.
    for (int i = 0; i < updates; ++i)
        first->setAsInteger("TypeID", i % 10);
    out << "field update with 10 views and 200 evaluators: " << ms(timer) / updates << " ms each\n";
    timer.restart();
    Own<ITBLView> afterUpdates(t->createView("FloorID = 10", nullptr));
    out << "indexed filter after those updates of another field: " << ms(timer) << " ms, "
        << afterUpdates->recordCount() << " records\n";
    {
        // With 50,000 records the new row goes in at 25,000, and the deleted one at 16,666 has
        // FloorID 66. The filter below should therefore find 501 records, the original 500 and the
        // new one. The move changes no count.
        Own<ITBLRecord> r(t->newRecord());
        r->setAsInteger("FloorID", 11);
        t->insertRecord(records / 2, r.p);
        Own<ITBLRecord> gone(t->record(records / 3));
        t->deleteRecord(gone.p);
        t->moveRecord(10, records / 4);
    }
    // Restarted after the three edits, so only the filter that follows them is measured.
    timer.restart();
    Own<ITBLView> afterEdits(t->createView("FloorID = 11", nullptr));
    out << "indexed filter after an insert, a delete and a move: " << ms(timer) << " ms, "
        << afterEdits->recordCount() << " records\n";

    // Long key lists: changes must cost about the same with a key index as without.
    const int many = 100000;
    auto timed = [](auto f) {
        QElapsedTimer timer;
        timer.start();
        f();
        return ms(timer);
    };
    // Runs the same change on two equal tables. A view on R, dropped again before the timing,
    // gives one of them its key index without leaving a live view to slow the change down. Both
    // tables are the last in the collection, hence the two removals from the end.
    auto withAndWithout = [&](const char* what, auto change) {
        Own<ITBLTable> plainTable = sameMaster(tables.p, "Plain", many);
        Own<ITBLTable> indexedTable = sameMaster(tables.p, "Indexed", many);
        { Own<ITBLView> v(indexedTable->createView("R = 1", nullptr)); }
        const double without = timed([&] { change(plainTable.p); });
        const double with = timed([&] { change(indexedTable.p); });
        out << what << " over " << many << " records of one master: " << with << " ms with a key index, " << without
            << " ms without\n";
        tables->remove(tables->count() - 1);
        tables->remove(tables->count() - 1);
    };
    withAndWithout("deleting the last half", [&](ITBLTable* x) {
        // Going down from the end keeps the positions still to be visited valid; going up, each
        // delete would shift the following records and every second one would be missed.
        for (int i = many - 1; i >= many / 2; --i) {
            Own<ITBLRecord> r(x->record(i));
            x->deleteRecord(r.p);
        }
    });
    withAndWithout("moving every record to another master, last first", [&](ITBLTable* x) {
        for (int i = many - 1; i >= 0; --i) {
            Own<ITBLRecord> r(x->record(i));
            r->setAsInteger("R", 2);
        }
    });
    withAndWithout("3000 inserts at the top, each edited at once", [&](ITBLTable* x) {
        for (int i = 0; i < 3000; ++i) {
            Own<ITBLRecord> r(x->newRecord());
            x->insertRecord(0, r.p);
            r->setAsInteger("I", i);
        }
    });

    // A grid's repaint: each shown record's display formula, its tree found again
    // in the expression cache; the figure to hold while the cache is shared
    // with a load on another thread.
    {
        Own<ITBLTable> shown(tables->createTable(tbl::TableOrdinary));
        shown->setName("Shown");
        {
            Own<ITBLTableSchema> s(shown->tableSchema());
            Own<ITBLFieldSchemas> fs(s->fieldSchemas());
            Own<ITBLFieldSchema> l(addField(fs.p, "Length", tbl::FieldData, tbl::DataDouble));
            Own<ITBLFieldSchema> c(addField(fs.p, "Count", tbl::FieldData, tbl::DataInt32));
            Own<ITBLFieldSchema> w(addField(fs.p, "Weight", tbl::FieldData, tbl::DataDouble));
            // Weight is never stored in these records; its text comes from the formula over Length
            // and Count.
            w->setExpressionKind(tbl::ExprDisplayFormula);
            w->setExpressionText(6, "Length * Count / 1000");
        }
        tables->add(shown.p);
        const int n = qMin(records, 20000);
        // The field pointers are kept beyond the Own of their record, so each holds its own
        // reference until the release loop below.
        QVector<ITBLField*> cells;
        for (int i = 0; i < n; ++i) {
            Own<ITBLRecord> r(shown->newRecord());
            r->setAsFloat("Length", 1000 + i % 500);
            r->setAsInteger("Count", 1 + i % 7);
            shown->append(r.p);
            cells.append(r->fieldByName("Weight"));
        }
        std::vector<double> runs;
        // Adds up over all 15 runs, so the printed number of characters is for 15 repaints, not
        // one.
        qint64 chars = 0;
        for (int run = 0; run < 15; ++run) {
            // This t is the timer and hides the table t of main within the loop.
            QElapsedTimer t;
            t.start();
            for (ITBLField* f : cells)
                chars += f->displayText().size();
            runs.push_back(ms(t));
        }
        const double m = median(runs);
        out << "display formula of " << n << " records: median " << m << " ms, " << m * 1e6 / n
            << " ns a record (" << chars << " characters)\n";
        // The fields are released before their table is removed, which is again the last in the
        // collection.
        for (ITBLField* f : cells)
            f->Release();
        tables->remove(tables->count() - 1);
    }

    // Released before the live-view measurement, so that only its own ten views are live while it
    // runs.
    for (ITBLView* v : views)
        v->Release();
    for (ITBLExprEvaluator* e : evaluators)
        e->Release();
    const double liveRatio = writesWithLiveViews(tables.p, out);
    // The goals are printed for the reader; the exit code stays 0 whatever the ratios are.
    out << "ratio expr_filter_scan " << scan.median / plain.best << " goal <= 3\n";
    out << "ratio expr_rule " << rule.median / rulePlain.best << " goal <= 3\n";
    out << "ratio expr_write_live_views " << liveRatio << " goal <= 3\n";
    return 0;
}
