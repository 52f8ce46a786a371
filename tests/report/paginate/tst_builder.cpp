/*
 * Checks the page builder's contract with its caller: which inputs it demands and in what order,
 * who owns a grid passed in, how an abort ends a run, and which progress reports arrive. Grids of
 * very tall rows make the page count equal the row count, so expected numbers can be read straight
 * from the test. Errors are compared as text with their code, and reference counts are probed by
 * pairing AddRef with Release.
 */
#include "LVTException.h"
#include "LVTExtendMatrix.h"
#include "LVTMetaData.h"
#include "LVTSyntheticGrid.h"
#include "PaginateHarness.h"

namespace {

// One data row per page: A4 holds one row of 600 px and never two.
struct TallRows {
    // The body has 1005 px. One row takes 600 plus its grid line, two would need 1202, so N rows
    // give N pages.
    explicit TallRows(int rows) : grid({100, 100}, 2) { grid.addRows(1, 600, rows); }
    LVTSyntheticGrid grid;
};

// Turns the outcome of a call into one comparable string, such as "text (-1)". A call that does
// not throw yields "no exception" and so fails the comparison; exceptions of other types pass
// through to GoogleTest.
QString messageOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const LVTException& e) {
        return e.message() + QStringLiteral(" (%1)").arg(e.code());
    }
    return QStringLiteral("no exception");
}

}

TEST(Builder, InputsAreCheckedInOrderBeforeAnythingIsExpanded)
{
    struct Case {
        bool store, params, meta, container;
        const char* message;
    };
    // Each case sets one input more than the last, and the message names the first one still
    // missing. Together they pin the order: store, parameters, definition, container.
    const Case cases[] = {
        {false, false, false, false, "DataStore不能为空 (-1)"},
        {true, false, false, false, "Parameters不能为空 (-1)"},
        {true, true, false, false, "MetaData不能为空 (-1)"},
        {true, true, true, false, "PageContainer不能为空 (-1)"},
    };
    for (const Case& c : cases) {
        BuilderRun run;
        CLVTMetaData* meta = new CLVTMetaData(0);
        meta->AddRef();
        if (c.store)
            run.builder->setDataStore(run.store);
        if (c.params)
            run.builder->setParameters(&run.params);
        if (c.meta)
            run.builder->setMetaData(meta);
        if (c.container)
            run.builder->setPageContainer(run.container);
        run.builder->setProgressEvent(&run.sink);
        EXPECT_EQ(messageOf([&] { run.builder->buildPages(nullptr); }), QString::fromUtf8(c.message));
        // In the fourth case the three inputs are present and only the container is missing, so
        // extend() is compared just for the first three, where it has to fail like buildPages()
        // and leave the out pointer null.
        if (!c.meta) {
            ILVTExtendMatrix2* out = nullptr;
            EXPECT_EQ(messageOf([&] { run.builder->extend(&out); }), QString::fromUtf8(c.message));
            EXPECT_EQ(out, nullptr);
        }
        // Nothing was expanded: no progress report, no grid.
        EXPECT_TRUE(run.sink.reports.empty());
        EXPECT_EQ(run.builder->extendMatrix(), nullptr);
        meta->Release();
    }
    // A caller's grid skips the three input checks, not the container's.
    TallRows tall(1);
    // This builder has no inputs at all, yet the error is about the container: the other three
    // checks apply only when the builder has to expand the grid itself.
    BuilderRun run;
    EXPECT_EQ(messageOf([&] { run.builder->buildPages(tall.grid.grid()); }),
              QStringLiteral("PageContainer不能为空 (-1)"));
}

TEST(Builder, ACallersGridIsUsedWithoutAReference)
{
    TallRows tall(3);
    CLVTExtendMatrix* grid = tall.grid.grid();
    grid->AddRef();
    // Release returns the count that remains, so the pair reads the current count without changing
    // it.
    const ULONG before = grid->Release();
    {
        BuilderRun run;
        ASSERT_TRUE(run.paginate(tall.grid.metaData(), grid));
        EXPECT_EQ(run.container->pageCount(), 3);
        ILVTExtendMatrix2* held = run.builder->extendMatrix();
        EXPECT_EQ(held, static_cast<ILVTExtendMatrix2*>(grid));
        // extendMatrix() returns a reference of its own. It has to go before the next probe, or
        // the count would read one too high.
        held->Release();
        grid->AddRef();
        EXPECT_EQ(grid->Release(), before);
    }
    // The builder is gone and the grid is still the caller's.
    grid->AddRef();
    EXPECT_EQ(grid->Release(), before);
}

TEST(Builder, AbortStopsTheSplitAndANewBuilderClearsIt)
{
    TallRows tall(5);
    BuilderRun run;
    // Set before the run starts. buildPages() then returns false with no page made, but the
    // closing report still arrives with finished at 1, so a listener learns that the run has
    // ended.
    run.builder->setAborted(true);
    EXPECT_TRUE(run.builder->isAborted());
    EXPECT_FALSE(run.paginate(tall.grid.metaData(), tall.grid.grid()));
    EXPECT_EQ(run.container->pageCount(), 0);
    ASSERT_FALSE(run.sink.reports.empty());
    const RecordingSink::Report& last = run.sink.reports.back();
    EXPECT_EQ(last.text, QStringLiteral("报表完成..."));
    // The row figure is that of the whole expanded grid, although none of it was placed.
    EXPECT_EQ(last.rows, tall.grid.grid()->getRowCount());
    EXPECT_EQ(last.pages, 0);
    EXPECT_EQ(last.finished, 1);

    // The abort flag is shared between builders: creating a second one clears it for the first,
    // which then splits the same grid into its five pages. Creating a builder during another's run
    // therefore cancels an abort asked for there.
    CLVTPageBuilder* second = new CLVTPageBuilder;
    second->AddRef();
    EXPECT_FALSE(run.builder->isAborted());
    second->Release();
    EXPECT_TRUE(run.paginate(tall.grid.metaData(), tall.grid.grid()));
    EXPECT_EQ(run.container->pageCount(), 5);
}

TEST(Builder, ProgressReachesTheCallerEveryHundredPages)
{
    // 201 pages reach the reports at 0, 100 and 200 and leave one page over, so the closing total
    // of 201 differs from the last periodic figure.
    TallRows tall(201);
    BuilderRun run;
    ASSERT_TRUE(run.paginate(tall.grid.metaData(), tall.grid.grid()));
    EXPECT_EQ(run.container->pageCount(), 201);
    const QStringList expected = {QStringLiteral("扩展页眉页脚..."), QStringLiteral("正在分页预览[0]..."),
                                  QStringLiteral("正在分页预览[100]..."), QStringLiteral("正在分页预览[200]..."),
                                  QStringLiteral("计算页眉页脚..."), QStringLiteral("报表完成...")};
    EXPECT_EQ(run.sink.texts(), expected);
    // Entries 0 and 1 are the header and footer step and the report at page 0, so the hundreds
    // start at index 2.
    EXPECT_EQ(run.sink.reports.at(2).pages, 100);
    EXPECT_EQ(run.sink.reports.at(3).pages, 200);
    EXPECT_EQ(run.sink.reports.back().pages, 201);
    EXPECT_EQ(run.sink.unexpectedCalls, 0);

    // Without a sink the pages come out the same.
    BuilderRun quiet;
    // Store and parameters stay unset, which is enough because the grid is already expanded.
    quiet.builder->setMetaData(tall.grid.metaData());
    quiet.builder->setPageContainer(quiet.container);
    ASSERT_TRUE(quiet.builder->buildPages(tall.grid.grid()));
    EXPECT_EQ(quiet.dump(), run.dump());
}
