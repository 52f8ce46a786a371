// Finds the row of a record in data sources over views of 1,000, 10,000 and 100,000
// records, and compares with the baseline of scanning the top-level rows for
// the record. Prints per-look-up times and the ratios. The look-up costs the same
// instructions at every size (one slot of an open table, one or two probes), so
// its growth is measured on a few records looked up again and again, whose slots
// stay in the cache at every size; the growth over random records of the whole
// view, which adds the cache's reach (the 100,000 rows' table is larger than it),
// is printed beside it.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>

#include <algorithm>
#include <cstdio>

#include "TBLDataSource.h"
#include "TBLDatabase.h"
#include "TBLEngineRoot.h"
#include "TBLEngineUtils.h"
#include "TBLFieldSchema.h"
#include "TBLModel.h"
#include "TBLRowNode.h"
#include "TBLTable.h"
#include "TBLTableSchema.h"
#include "tblengine/TBLCodes.h"

namespace {

struct Fixture
{
    TBLModel model;
    TBLTable table;
    TBLDataSource source;
};

void fill(Fixture& f, int count)
{
    f.model = tbl::getEngine().createModel(tbl::ModelPlain);
    const TBLDatabase db = f.model.createDatabase(QStringLiteral("DB"));
    f.model.addDatabase(db);
    f.table = db.tables().createTable(tbl::TableOrdinary);
    f.table.setName(QStringLiteral("Item"));
    f.table.tableSchema().fieldSchemas().at(0).setFieldName(QStringLiteral("ItemID"));
    f.table.tableSchema().fieldSchemas().add(tbl::FieldData).setFieldName(QStringLiteral("Name"));
    db.tables().add(f.table);
    for (int i = 0; i < count; ++i) {
        const TBLRecord r = f.table.newRecord();
        r.setAsString(QStringLiteral("Name"), QString::number(i));
        f.table.append(r);
    }
    f.source.assignViews({f.table.createView(QStringLiteral("ItemID > 0"))});
    f.source.setActive(true);
}

// Nanoseconds per look-up of `lookups` random records, drawn from `distinct`
// random records of the table (0: from all of them).
template <class Find>
double timePerLookup(const Fixture& f, int lookups, Find find, int distinct = 0)
{
    QRandomGenerator rng(7);
    const int count = f.table.recordCount();
    QVector<int> drawn;
    for (int i = 0; i < distinct; ++i)
        drawn.append(int(rng.bounded(count)));
    QVector<TBLRecord> records;
    for (int i = 0; i < lookups; ++i)
        records.append(f.table.record(distinct ? drawn.at(int(rng.bounded(distinct))) : int(rng.bounded(count))));
    QElapsedTimer timer;
    timer.start();
    qint64 found = 0;
    for (const TBLRecord& r : qAsConst(records))
        found += find(r) ? 1 : 0;
    const double ns = double(timer.nsecsElapsed()) / lookups;
    if (found != lookups)
        std::fprintf(stderr, "lost rows: %lld of %d\n", static_cast<long long>(lookups - found), lookups);
    return ns;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    qputenv("TBLEngine", TBLENGINE_LIBRARY);
    const bool smoke = app.arguments().contains(QStringLiteral("--smoke"));
    const int large = smoke ? 20000 : 100000;

    Fixture small, middle, big;
    fill(small, 1000);
    fill(middle, 10000);
    QElapsedTimer build;
    build.start();
    fill(big, large);
    const double buildMs = build.nsecsElapsed() / 1e6;

    auto hashed = [](const Fixture& f) {
        return [&f](const TBLRecord& r) { return f.source.rowOfRecord(r) != nullptr; };
    };
    auto scanned = [](const Fixture& f) {
        return [&f](const TBLRecord& r) {
            for (const TBLCustomRowNode* row : f.source.rootNode()->children())
                if (row->record() == r)
                    return true;
            return false;
        };
    };
    const double smallNs = timePerLookup(small, 200000, hashed(small));
    const double middleNs = timePerLookup(middle, 200000, hashed(middle));
    const double bigNs = timePerLookup(big, 200000, hashed(big));
    const double scanNs = timePerLookup(big, smoke ? 200 : 1000, scanned(big));
    // A working set of a few kilobytes of slots at every size.
    const int cached = 256;
    // The best of a few rounds: a machine busy meanwhile adds to one round, never takes away.
    double middleCachedNs = 1e30, bigCachedNs = 1e30;
    for (int round = 0; round < 5; ++round) {
        middleCachedNs = std::min(middleCachedNs, timePerLookup(middle, 200000, hashed(middle), cached));
        bigCachedNs = std::min(bigCachedNs, timePerLookup(big, 200000, hashed(big), cached));
    }

    std::printf("open of %d records: %.1f ms\n", large, buildMs);
    std::printf("rowOfRecord, 1,000 records:   %8.1f ns\n", smallNs);
    std::printf("rowOfRecord, 10,000 records:  %8.1f ns\n", middleNs);
    std::printf("rowOfRecord, %d records: %8.1f ns\n", large, bigNs);
    std::printf("baseline scan of the rows, %d records: %10.1f ns\n", large, scanNs);
    // Growth per tenfold size over random records of the whole view: 1 is constant
    // time, 10 linear; the cache's reach adds the rest.
    std::printf("growth 10,000/1,000: %.2f, %d/10,000: %.2f\n", middleNs / smallNs, large, bigNs / middleNs);
    std::printf("rowOfRecord of %d records looked up again, 10,000 records: %8.1f ns, %d records: %8.1f ns\n", cached,
                middleCachedNs, large, bigCachedNs);
    std::printf("look-up/scan baseline: %.6f (scan is %.0fx slower)\n", bigNs / scanNs, scanNs / bigNs);
    std::printf("ratio rowlookup_growth_in_cache %.2f goal <= 1.25\n", bigCachedNs / middleCachedNs);
    std::printf("ratio rowlookup_vs_scan %.6f goal <= 0.01\n", bigNs / scanNs);
    return 0;
}
