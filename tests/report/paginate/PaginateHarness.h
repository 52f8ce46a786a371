/*
 * Runs a page builder on a definition or a ready grid, records the progress it reports and turns
 * the pages into something a test can compare. BuilderRun holds the builder, container and store,
 * and its paginate() hands these over with the parameters and the sink before the split starts.
 * Afterwards a test reads the container directly, counts rows with dataRowsPerPage(), or passes
 * the text dump to expectGolden(). Pages, grids and cells fetched from the container come with a
 * reference that the reader gives back.
 */
#ifndef TESTS_PAGINATEHARNESS_H
#define TESTS_PAGINATEHARNESS_H

#include <QFile>
#include <QStringList>
#include <functional>
#include <ostream>

#include <gtest/gtest.h>

#include "CLVTDataStore.h"
#include "LVTPageBuilder.h"
#include "LVTPageContainer.h"
#include "LVTPageLayoutDump.h"
#include "LVTMetaData.h"
#include "LVTMetaDataOptions.h"
#include "LVTParameters.h"
#include "lvtengine/LVTPageBuilderIntf.h"

// GoogleTest finds this by argument-dependent lookup, so it has to stay in QString's own global
// namespace; failed comparisons then print readable text.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

inline void setOption(CLVTMetaData* meta, const char* key, int value)
{
    // indexOf gives -1 for an unknown key. The assertion then leaves only this helper: the test is
    // marked failed but runs on with the option unchanged.
    const int index = CLVTMetaDataOptions::optionNames().indexOf(QString::fromUtf8(key));
    ASSERT_GE(index, 0) << key;
    meta->options()->option(index)->setAsInteger(value);
}

// Keeps every progress report in order.
class RecordingSink : public ILVTProgressEvent
{
public:
    struct Report {
        QString text;
        int rows, pages, finished;
    };

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // Constant counts, because the sink is a plain member of BuilderRun and must not be deleted
    // through its interface.
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    void reserved1() override { ++unexpectedCalls; }
    void notify(const QString& text, int32_t rows, int32_t pages, int32_t finished) override
    {
        // Stored before the hook runs, so a hook that looks at reports already finds the one that
        // triggered it.
        reports.push_back(Report{text, rows, pages, finished});
        // What a sink that lets events in may do in the middle of a step.
        if (duringStep)
            duringStep();
    }
    QStringList texts() const
    {
        QStringList list;
        for (const Report& r : reports)
            list << r.text;
        return list;
    }

    std::vector<Report> reports;
    int unexpectedCalls = 0;
    std::function<void()> duringStep;
};

// A builder with a fresh container, a store and parameters of its own.
struct BuilderRun {
    BuilderRun()
        : builder(new CLVTPageBuilder)
        , container(new CLVTPageContainer)
        , store(new CLVTDataStore)
    {
        builder->AddRef();
        container->AddRef();
        store->AddRef();
    }
    // Members are destroyed after this body, so params and sink, whose addresses the builder was
    // given, still exist while it is released.
    ~BuilderRun()
    {
        builder->Release();
        container->Release();
        store->Release();
    }
    // Paginates the grid of the definition with every input set.
    bool paginate(CLVTMetaData* meta, ILVTExtendMatrix2* grid)
    {
        builder->setMetaData(meta);
        builder->setDataStore(store);
        builder->setParameters(&params);
        builder->setPageContainer(container);
        builder->setProgressEvent(&sink);
        // A null grid makes the builder expand the definition itself; a grid passed in is split as
        // it is.
        return builder->buildPages(grid);
    }
    QString dump() const { return lvtPageDump(container); }

    CLVTPageBuilder* builder;
    CLVTPageContainer* container;
    CLVTDataStore* store;
    CLVTParameters params;
    RecordingSink sink;
};

// Per page, the body rows that hold synthetic data rows ("r<i>c<j>" texts).
inline std::vector<int> dataRowsPerPage(ILVTPageContainer* container)
{
    std::vector<int> counts;
    for (int p = 0; p < container->pageCount(); ++p) {
        ILVTPage* page = container->page(p);
        int count = 0;
        // Body grids start at index 2, after the header and footer grids.
        for (int g = 2; g < page->matrixCount(); ++g) {
            ILVTPrevMatrix2* grid = page->matrix(g);
            for (int r = 0; r < grid->rowCount(); ++r) {
                for (int c = 0; c < grid->colCount(); ++c) {
                    ILVTPrevCell2* cell = grid->cell(c, r);
                    const QString text = cell->value();
                    cell->Release();
                    if (!text.isEmpty()) {
                        // The first cell with text decides for its row: "r12c1" adds 1, while
                        // "Name" or "end" adds 0 and the later cells are not read.
                        count += text.startsWith(QLatin1Char('r')) && text.size() > 1 && text.at(1).isDigit();
                        break;
                    }
                }
            }
            grid->Release();
        }
        page->Release();
        counts.push_back(count);
    }
    return counts;
}

// Compares a dump with fixtures/NAME.txt; STKT_UPDATE_GOLDEN=1 rewrites the file.
inline void expectGolden(const QString& name, const QString& dump)
{
    const QString path = QStringLiteral(STKT_PAGINATE_FIXTURES "/") + name + QStringLiteral(".txt");
    QFile file(path);
    // In this mode nothing is compared, so the test passes whatever the dump holds.
    if (qgetenv("STKT_UPDATE_GOLDEN") == "1") {
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
        file.write(dump.toUtf8());
        return;
    }
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString() << " (STKT_UPDATE_GOLDEN=1 writes it)";
    EXPECT_EQ(dump, QString::fromUtf8(file.readAll())) << "golden " << name.toStdString();
}

#endif
