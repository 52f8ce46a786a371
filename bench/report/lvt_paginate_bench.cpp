// Paginates a 10,000-row expanded bill of 12 columns (a heading row, two title
// rows and a page-total row) on A4 portrait, about 50 rows a page, from the
// finished expanded grid to the page numbers filled in; against a plain loop
// that copies the same cells' display texts and format pointers into per-page
// row vectors at the same page breaks. Median of 5 rounds each.
//
//   build/bench/lvt_paginate_bench [rows] [rounds]
#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "CLVTDataStore.h"
#include "LVTExtendCell.h"
#include "LVTExtendMatrix.h"
#include "LVTMetaData.h"
#include "LVTPageBuilder.h"
#include "LVTPageContainer.h"
#include "LVTPageLayout.h"
#include "LVTPage.h"
#include "LVTParameters.h"
#include "LVTPrevCell.h"
#include "LVTPrevCellFormats.h"
#include "LVTPrevMatrix.h"
#include "LVTSyntheticGrid.h"

namespace {

// Column 0 of the grid comes on top of these, so the baseline copies indexes 0 to 12.
constexpr int columns = 12;

// Fills the grid from top to bottom: both title rows, the data rows, then the total. The builder
// takes its matrix and its metadata from the same grid object, so a Bill must outlive the rounds
// that use it.
struct Bill {
    explicit Bill(int rows)
        : grid(QVector<int>(columns, 55), 5)
    {
        // Design rows: 1 and 2 titles, 3 the data, 4 the page total.
        grid.setFixedCounts(3, 1);
        grid.setDesignRowKind(4, 1);
        QStringList titles, units, sums;
        for (int c = 1; c <= columns; ++c) {
            titles << QStringLiteral("Column %1").arg(c);
            units << QStringLiteral("kg");
            sums << QStringLiteral("sum");
        }
        grid.addRow(1, 18, titles);
        grid.addRow(2, 18, units);
        grid.addRows(3, 18, rows);
        grid.addRow(4, 18, sums);
    }
    LVTSyntheticGrid grid;
};

// The data rows of every page, in order, as the builder placed them.
std::vector<std::vector<int>> pageRows(CLVTPageContainer* container)
{
    // The numbers collected are rows of the expanded grid, which main passes straight to
    // extendCell.
    std::vector<std::vector<int>> pages;
    for (int p = 0; p < container->pageCount(); ++p) {
        std::vector<int> rows;
        CLVTPage* page = container->pageAt(p);
        // The first two matrices of a page are passed over. In the others, column 1 stands for the
        // whole row, and a row whose cell has no source is skipped.
        for (int g = 2; g < page->matrixCount(); ++g) {
            CLVTPrevMatrix* body = page->matrixAt(g);
            for (int r = 0; r < body->rowCount(); ++r) {
                if (CLVTExtendCell* source = body->cellAt(1, r)->sourceCell())
                    rows.push_back(source->getRow());
            }
        }
        // A page without such rows still gets an entry, so the index stays the page number.
        pages.push_back(rows);
    }
    return pages;
}

// The text is held by value, while the format pointer is borrowed from the expanded grid and never
// freed here.
struct Copied {
    QString text;
    const void* format;
};

// Sorts its own copy, so the caller's order stays. An even count gives the upper middle: of four
// values, the third smallest. The list must not be empty, which main ensures with at least one
// round.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    lvtPinLogicalDpiX(96);
    QApplication app(argc, argv);
    const int rows = argc > 1 ? std::max(1, atoi(argv[1])) : 10000;
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 5;

    // Built once, outside the timing, and shared by all rounds.
    Bill bill(rows);
    CLVTExtendMatrix* grid = bill.grid.grid();
    CLVTDataStore* store = new CLVTDataStore;
    store->AddRef();
    CLVTParameters params;
    std::vector<double> engine, baseline;
    int pages = 0;
    int formats = 0;
    std::vector<std::vector<int>> breaks;
    for (int round = 0; round < rounds; ++round) {
        // A new builder and container for each round, so no pages or pooled formats carry over
        // from the one before.
        CLVTPageBuilder* builder = new CLVTPageBuilder;
        builder->AddRef();
        CLVTPageContainer* container = new CLVTPageContainer;
        container->AddRef();
        builder->setMetaData(bill.grid.metaData());
        builder->setDataStore(store);
        builder->setParameters(&params);
        builder->setPageContainer(container);
        QElapsedTimer timer;
        // Only buildPages is timed; creating and connecting the objects comes before.
        timer.start();
        builder->buildPages(grid);
        engine.push_back(timer.nsecsElapsed() / 1e6);
        pages = container->pageCount();
        formats = container->formats()->count();
        // Taken once, from the first round and between the two timings, so every baseline copies
        // the same rows at the same breaks. It must happen before the container is released.
        if (breaks.empty())
            breaks = pageRows(container);
        builder->Release();
        container->Release();

        timer.restart();
        // Nested as page, row, cell. It is freed at the end of the round, after the time has been
        // noted, so the baseline does not pay for that.
        std::vector<std::vector<std::vector<Copied>>> copy;
        for (const std::vector<int>& page : breaks) {
            std::vector<std::vector<Copied>> pageCopy;
            pageCopy.reserve(page.size());
            for (int r : page) {
                std::vector<Copied> line;
                line.reserve(columns + 1);
                for (int c = 0; c <= columns; ++c) {
                    CLVTExtendCell* cell = grid->extendCell(c, r);
                    // A missing cell still adds an entry, so every line has 13 and the position
                    // stays the column.
                    line.push_back(cell ? Copied{cell->displayText(), cell->cellFormat()} : Copied{QString(), nullptr});
                }
                pageCopy.push_back(std::move(line));
            }
            copy.push_back(std::move(pageCopy));
        }
        baseline.push_back(timer.nsecsElapsed() / 1e6);
    }
    store->Release();

    const double e = median(engine), b = median(baseline);
    std::printf("rows %d pages %d pool formats %d\n", rows, pages, formats);
    std::printf("paginate %.2f ms, baseline copy %.2f ms (median of %d)\n", e, b, rounds);
    // The ratio is for reading: the program returns 0 whether or not the goal is met.
    std::printf("ratio paginate_10k %.2f goal <= 8\n", b > 0 ? e / b : 0.0);
    return 0;
}
