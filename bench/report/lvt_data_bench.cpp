// Sort and tree order of 100,000 current-record objects (half with integer
// keys, half with text keys) by "Name DESC; Qty; ID=ParentID", against a plain
// stable sort of the same keys with the same text comparison followed by a
// pre-order walk over a parent map.
//
//   build/bench/lvt_data_bench [records] [rounds]
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

#include "CLVTDataStore.h"
#include "CLVTDataWithRecord.h"
#include "CLVTDataWithRecordGroup.h"
#include "CLVTTable.h"
#include "TBXStrUtils.h"
#include "TBXUtils.h"
#include "LVTMemoryData.h"

namespace {

// Two record sets, one with integer keys and one with text keys, are drawn from a single seeded
// generator and loaded into a store and a record list each. Each round times applySortText on both
// lists, then baselineOrder on the same rows, and compares the two orders as row indexes. The
// baseline therefore has to follow the engine's rules for ties, roots and children, because any
// difference ends the run with exit code 1. The printed ratio is engine median over baseline
// median.
const QString sortText = QStringLiteral("Name DESC; Qty; ID=ParentID");

struct Row
{
    QString name;
    double qty;
    QVariant id;
    QVariant parent;
};

// A parent is drawn only from earlier rows, so no cycles arise: for i = 10 the draw gives 0 to 9,
// plus 1 is key 1 to 10, while the row's own key is 11. The test for i == 0 comes first and also
// keeps the later modulo from dividing by zero.
std::vector<Row> makeRows(int n, bool textKeys, std::mt19937& rng)
{
    auto key = [textKeys](int i) { return textKeys ? QVariant(QStringLiteral("K%1").arg(i)) : QVariant(i); };
    std::vector<Row> rows;
    rows.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        Row r;
        // With 500 names, 50,000 rows put about 100 on each name, so the quantity key really
        // decides many places.
        r.name = QStringLiteral("Part %1").arg(int(rng() % 500));
        r.qty = double(rng() % 1000) / 4.0;
        r.id = key(i + 1);
        // About one in fifty is a root; the others hang under an earlier record.
        r.parent = i == 0 || rng() % 50 == 0 ? QVariant() : key(int(rng() % unsigned(i)) + 1);
        rows.push_back(r);
    }
    return rows;
}

// The baseline: the keys are ready, as the engine's records hold them.
std::vector<int> baselineOrder(const std::vector<Row>& rows)
{
    const int n = int(rows.size());
    std::vector<int> order(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        order[size_t(i)] = i;
    // Names compare descending, hence c > 0, and quantities ascending. Rows equal in both keep
    // their row order, which the comparison with the engine depends on.
    std::stable_sort(order.begin(), order.end(), [&rows](int a, int b) {
        const int c = compareText(rows[size_t(a)].name, rows[size_t(b)].name);
        if (c != 0)
            return c > 0;
        return compareValue(rows[size_t(a)].qty, rows[size_t(b)].qty, 1e-12) < 0;
    });
    // Maps a key's text to its position in the sorted order, not to its row index. Walking
    // positions upwards below then leaves every children list already sorted.
    QHash<QString, int> byKey;
    byKey.reserve(n);
    for (int p = 0; p < n; ++p)
        byKey.insert(rows[size_t(order[size_t(p)])].id.toString(), p);
    std::vector<std::vector<int>> children(static_cast<size_t>(n));
    std::vector<int> roots;
    for (int p = 0; p < n; ++p) {
        const QVariant& parent = rows[size_t(order[size_t(p)])].parent;
        // A null parent, an unknown parent and a row that is its own parent all become roots. A
        // longer cycle would have no root and drop out of the result, so the input must not
        // contain one.
        const auto it = parent.isNull() ? byKey.constEnd() : byKey.constFind(parent.toString());
        if (it == byKey.constEnd() || it.value() == p)
            roots.push_back(p);
        else
            children[size_t(it.value())].push_back(p);
    }
    std::vector<int> result;
    result.reserve(size_t(n));
    std::vector<int> stack;
    for (int root : roots) {
        stack.push_back(root);
        while (!stack.empty()) {
            const int v = stack.back();
            stack.pop_back();
            result.push_back(order[size_t(v)]);
            const std::vector<int>& c = children[size_t(v)];
            // Children are pushed last to first because the stack pops the newest: children 4 and
            // 9 go on as 9, 4 and come off as 4, 9, each followed by its own subtree.
            for (auto it = c.rbegin(); it != c.rend(); ++it)
                stack.push_back(*it);
        }
    }
    return result;
}

// The store pointer is a counted reference that main releases by hand, after it has reset the
// list.
struct EngineList
{
    CLVTDataStore* store;
    std::unique_ptr<CLVTDataWithRecordGroup> list;
};

EngineList makeEngineList(const std::vector<Row>& rows, bool textKeys)
{
    LVTMemoryDataSource* ds = new LVTMemoryDataSource(QStringLiteral("Parts"));
    const int keyType = textKeys ? 4 : 2;
    ds->addColumn(QStringLiteral("ID"), keyType, 0);
    ds->addColumn(QStringLiteral("ParentID"), keyType, 1, QStringLiteral("Parts"));
    ds->addColumn(QStringLiteral("Name"), 4);
    ds->addColumn(QStringLiteral("Qty"), 3);
    ds->reserveRows(int(rows.size()));
    for (const Row& r : rows)
        ds->addRow({r.id, r.parent, r.name, r.qty});
    EngineList e;
    e.store = new CLVTDataStore;
    e.store->addRef();
    e.store->addDataSource(ds, QString(), QString());
    // Drops the creator's reference. The loop below still reads rows from ds, so this relies on
    // the store keeping its own reference.
    ds->release();
    CLVTTable* table = e.store->tableAt(0);
    e.list.reset(new CLVTDataWithRecordGroup(table));
    for (int i = 0; i < int(rows.size()); ++i)
        e.list->add(new CLVTDataWithRecord(table, ds->row(i), QStringLiteral("ID")));
    return e;
}

// Record objects were added in row order, so recordIndex gives numbers that compare directly with
// baselineOrder's result.
std::vector<int> engineOrder(const EngineList& e)
{
    std::vector<int> out;
    out.reserve(size_t(e.list->count()));
    for (int i = 0; i < e.list->count(); ++i)
        out.push_back(e.list->at(i)->recordObject()->recordIndex());
    return out;
}

// Takes a copy, so the caller's samples stay in round order. The vector must not be empty; for an
// even count the upper middle is taken, such as the third of four.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int total = argc > 1 ? QByteArray(argv[1]).toInt() : 100000;
    const int rounds = argc > 2 ? QByteArray(argv[2]).toInt() : 5;
    std::mt19937 rng(20261217);
    const std::vector<Row> intRows = makeRows(total / 2, false, rng);
    const std::vector<Row> textRows = makeRows(total - total / 2, true, rng);
    EngineList intList = makeEngineList(intRows, false);
    EngineList textList = makeEngineList(textRows, true);

    std::vector<double> engineMs;
    std::vector<double> baselineMs;
    for (int round = 0; round < rounds; ++round) {
        // Done before the clock starts. Without it, every round after the first would sort a list
        // already in its final order.
        intList.list->sortBySourceOrder();
        textList.list->sortBySourceOrder();
        QElapsedTimer t;
        t.start();
        intList.list->applySortText(sortText);
        textList.list->applySortText(sortText);
        engineMs.push_back(double(t.nsecsElapsed()) / 1e6);

        t.restart();
        const std::vector<int> a = baselineOrder(intRows);
        const std::vector<int> b = baselineOrder(textRows);
        baselineMs.push_back(double(t.nsecsElapsed()) / 1e6);

        if (a != engineOrder(intList) || b != engineOrder(textList)) {
            std::fprintf(stderr, "lvt_data_bench: the engine's order differs from the baseline's\n");
            return 1;
        }
    }
    const double engine = median(engineMs);
    const double baseline = median(baselineMs);
    std::printf("records %d rounds %d\n", total, rounds);
    std::printf("engine applySortText   %.1f ms (median)\n", engine);
    std::printf("baseline stable_sort   %.1f ms (median)\n", baseline);
    std::printf("ratio sort_tree %.2f goal <= 3\n", engine / baseline);
    intList.list.reset();
    textList.list.reset();
    intList.store->release();
    textList.store->release();
    return 0;
}
