// A field list with a range condition, T.Name[Amount >= a and Amount < b],
// picking 1,000 of 100,000 records: over a column with a group index against
// the same condition over a column without one (the scan), and both against a
// plain loop making the same comparison over the same values.
//
//   build/bench/lvt_expr_bench [records] [rounds]
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

#include "CLVTDataReader.h"
#include "CLVTDataStore.h"
#include "CLVTGroup.h"
#include "CLVTTable.h"
#include "LVTExprParser.h"
#include "LVTMemoryData.h"
#include "win/WinModule.h"

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

CLVTExprParser* compiled(CLVTDataStore* store, const QString& text)
{
    auto* parser = new CLVTExprParser;
    parser->AddRef();
    parser->setDataStore(static_cast<ILVTDataStore*>(store));
    parser->setText(text);
    parser->compile();
    return parser;
}

// The number of names the list holds, -1 on a failure.
int evaluateCount(CLVTExprParser* parser)
{
    CLVTDataReader* reader = parser->evaluateReader();
    return reader && reader->data() ? reader->count() : -1;
}

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The expression engine is the table engine the build puts into bin/.
    if (qEnvironmentVariableIsEmpty("TBLEngine")) {
        const QString bin = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/");
        qputenv("TBLEngine", QFileInfo(bin + win::libraryFileName(QStringLiteral("TBLEngine"))).absoluteFilePath().toLocal8Bit());
    }
    const int total = argc > 1 ? QByteArray(argv[1]).toInt() : 100000;
    const int rounds = argc > 2 ? QByteArray(argv[2]).toInt() : 7;
    const int from = total / 2;
    const int to = from + total / 100;

    // Amount and Plain hold the same shuffled values; only Amount gets an index.
    std::vector<int> amounts(static_cast<size_t>(total));
    for (int i = 0; i < total; ++i)
        amounts[size_t(i)] = i;
    std::mt19937 rng(20261217);
    std::shuffle(amounts.begin(), amounts.end(), rng);
    std::vector<QString> names;
    names.reserve(size_t(total));
    auto* ds = new LVTMemoryDataSource(QStringLiteral("T"));
    ds->addColumn(QStringLiteral("Id"), 2, 0);
    ds->addColumn(QStringLiteral("Amount"), 2);
    ds->addColumn(QStringLiteral("Plain"), 2);
    ds->addColumn(QStringLiteral("Name"), 4);
    ds->reserveRows(total);
    for (int i = 0; i < total; ++i) {
        names.push_back(QStringLiteral("n%1").arg(i));
        ds->addRow({i + 1, amounts[size_t(i)], amounts[size_t(i)], names.back()});
    }
    auto* store = new CLVTDataStore;
    store->addRef();
    store->addDataSource(ds, QStringLiteral("T"), QString());
    ds->release();

    const QString bounds = QStringLiteral(" >= %1 and %2 < %3]").arg(from);
    CLVTExprParser* indexed = compiled(store, QStringLiteral("T.Name[Amount") + bounds.arg(QStringLiteral("Amount")).arg(to));
    store->findTable(QStringLiteral("T"))->rootGroupObject()->buildIndexes();
    // Compiled after the indexes were built: its column has none.
    CLVTExprParser* scan = compiled(store, QStringLiteral("T.Name[Plain") + bounds.arg(QStringLiteral("Plain")).arg(to));

    std::vector<double> indexedMs, scanMs, loopMs;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer t;
        t.start();
        const int a = evaluateCount(indexed);
        indexedMs.push_back(double(t.nsecsElapsed()) / 1e6);

        t.restart();
        const int b = evaluateCount(scan);
        scanMs.push_back(double(t.nsecsElapsed()) / 1e6);

        t.restart();
        std::vector<QString> picked;
        for (int i = 0; i < total; ++i) {
            const int v = amounts[size_t(i)];
            if (v >= from && v < to)
                picked.push_back(names[size_t(i)]);
        }
        loopMs.push_back(double(t.nsecsElapsed()) / 1e6);

        if (a != int(picked.size()) || b != a) {
            std::fprintf(stderr, "lvt_expr_bench: indexed %d, scan %d, loop %d records\n", a, b, int(picked.size()));
            return 1;
        }
    }
    const double i = median(indexedMs);
    const double s = median(scanMs);
    const double l = median(loopMs);
    std::printf("records %d picked %d rounds %d\n", total, to - from, rounds);
    std::printf("indexed field list   %.3f ms (median), %.1f x the loop\n", i, i / l);
    std::printf("scanned field list   %.3f ms (median), %.1f x the loop\n", s, s / l);
    std::printf("plain C++ loop       %.3f ms (median)\n", l);
    std::printf("ratio indexed_vs_scan %.1f goal >= 20\n", s / i);
    indexed->Release();
    scan->Release();
    store->clear();
    store->release();
    return 0;
}
