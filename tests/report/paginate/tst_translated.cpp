/*
 * Builds list reports in code, runs the page builder over them and checks the resulting pages by
 * row counts, cell texts, page dumps and drawn images. ListReport ties the parts together:
 * generated JSON fills the data store, its template describes the grid and footer, and the builder
 * turns both into pages in the run's container. The tests then read matrix 1 of a page as its
 * footer and matrix 2 as its body, releasing each page, matrix and cell they were handed. A
 * container gathers the pages of successive runs, so a test that counts pages needs a fresh report
 * or must allow for earlier ones. Later tests start the lvtpaginate program on saved templates, or
 * drive the builder step by step and from inside its progress sink.
 */
#include "CLVTDataStore.h"
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "LVTBand.h"
#include "LVTGridBackground.h"
#include "LVTPaper.h"
#include "LVTCellExprFormat.h"
#include "LVTDesignCell.h"
#include "LVTException.h"
#include "LVTExtendMatrix.h"
#include "LVTMetaData.h"
#include "LVTPageBands.h"
#include "LVTPageContainer.h"
#include "LVTParameter.h"
#include "LVTParameters.h"
#include "LVTRegion.h"
#include "LVTTableDesignMatrix.h"
#include "PaginateHarness.h"
#include "TextDoubling.h"
#include "LVTMemoryData.h"
#include "TBLDatabase.h"
#include "TBLDefList.h"
#include "TBLEngineRoot.h"
#include "TBLEngineUtils.h"
#include "TBLFieldSchema.h"
#include "TBLModel.h"
#include "TBLRecord.h"
#include "TBLTable.h"
#include "TBLTableSchema.h"

namespace {

// Row i holds the ID i, the name "Part i" and the weight 3 × i, so expected sums can be worked out
// by hand: a count of 2 gives [1, "Part 1", 3] and [2, "Part 2", 6]. A count of 0 leaves an empty
// row array, which is still valid JSON.
QByteArray itemsJson(int count)
{
    QByteArray rows;
    // The comma goes before each row but the first, so the array never ends in a stray one. The
    // second arg fills both places marked %2, the ID and the number in the name.
    for (int i = 1; i <= count; ++i)
        rows += QStringLiteral("%1[%2, \"Part %2\", %3]").arg(i > 1 ? "," : "").arg(i).arg(i * 3).toUtf8();
    return R"({"tables": [{"name": "Items", "columns": [{"name": "ID", "type": 2, "kind": 0}, {"name": "Name"},
                {"name": "Weight", "type": 2}], "rows": [)" + rows + "]}]}";
}

// An element list over the Items table: two title rows, the detail row and a
// footer with the page numbers, right-aligned.
struct ListReport {
    // Builds the template in an order that matters: row heights and visibility of the region's
    // parts first, then numbering, then the cells, whose rows are asked from the numbered region
    // instead of being written as constants.
    explicit ListReport(int items, bool pageTotal = false)
        : meta(new CLVTMetaData(1))
    {
        meta->AddRef();
        for (LVTMemoryDataSource* source : LVTMemoryDataSource::fromJson(itemsJson(items))) {
            run.store->addDataSource(source, source->name(), source->caption());
            // The store is given the source first; this then drops the reference that fromJson
            // handed to the caller.
            source->Release();
        }
        auto* grid = static_cast<CLVTTableDesignMatrix*>(meta->detailBand()->firstItemMatrix());
        CLVTTableRegion* region = grid->addRegion();
        region->setName(QStringLiteral("Items"));
        region->setDataSourceName(QStringLiteral("Items"));
        region->header()->setVisible(true);
        region->header()->setRowCount(2);
        region->footer()->setVisible(false);
        region->pageTotal()->setVisible(pageTotal);
        region->pageTotal()->setRowCount(1);
        region->pageBreak()->setVisible(false);
        // Numbering comes after the parts have their row counts, because the grid's row count
        // below is taken from the region's first row and total. It is repeated once the grid has
        // its size, before any start row is read.
        grid->renumberRegions();
        grid->setColCount(4);
        grid->setRowCount(region->getFirstRow() + region->getTotalRowCount() + 1);
        grid->renumberRegions();
        const int title = region->header()->startRow();
        const int detail = region->startRow();
        // The first two texts are the upper title row and the last two the lower one, hence the
        // index c + 2 below. The inner quotes make each an expression for a fixed text.
        const char* titles[] = {"'名称'", "'重量'", "'名称'", "'kg'"};
        for (int c = 0; c < 2; ++c) {
            grid->designCell(c + 2, title)->setValueExpr(QString::fromUtf8(titles[c]));
            grid->designCell(c + 2, title + 1)->setValueExpr(QString::fromUtf8(titles[c + 2]));
        }
        grid->designCell(2, detail)->setValueExpr(QStringLiteral("Items.Name"));
        grid->designCell(3, detail)->setValueExpr(QStringLiteral("Items.Weight"));
        if (pageTotal) {
            const int total = region->pageTotal()->startRow();
            grid->designCell(2, total)->setValueExpr(QStringLiteral("'小计'"));
            // The sum names the detail cell by asking the grid for its name, so it follows the
            // detail row if the title rows above it change in number.
            grid->designCell(3, total)->setValueExpr(QStringLiteral("Sum(%1[])").arg(grid->designCell(3, detail)->getCellName()));
        }
        // Rows of fixed height: 18 px whatever the font measures.
        grid->setRowHeight(detail, 18);
        // Format expressions are set by position in the list of property names, so the position is
        // looked up by name. The loop below runs from the first title row through the detail row.
        const int style = CLVTCellExprFormat::propertyNames().indexOf(QStringLiteral("CellStyle"));
        for (int r = title; r <= detail; ++r) {
            for (int c = 2; c < 4; ++c)
                grid->designCell(c, r)->exprFormat()->setExpr(style, QStringLiteral("0"));
        }

        // Numbers that wrap would size their rows by the font.
        setOption(meta, "NumericAutoWrap", 0);
        meta->pageBands()->header()->setDisplayType(0);
        // Display type 1 shows band 0 on each page, as the test of display types below checks, so
        // this one band is enough to number all the pages.
        meta->pageBands()->footer()->setDisplayType(1);
        CLVTDesignMatrix* footer = meta->pageBands()->footer()->band(0)->firstItemMatrix();
        CLVTDesignCell* numbers = footer->designCell(1, 1);
        // @PageIndex is known as soon as a page is made, but @PageCount only when the run ends;
        // until then a page shows "?" in its place, which the stepwise test relies on.
        numbers->setValueExpr(QStringLiteral("'第 ' + @PageIndex + ' 页 共 ' + @PageCount + ' 页'"));
        numbers->exprFormat()->setExpr(CLVTCellExprFormat::propertyNames().indexOf(QStringLiteral("HorzAlignment")),
                                       QStringLiteral("2"));
        footer->mergeCells(1, 1, 3, 1);
    }
    // Drops the reference taken in the constructor, while the members of run still exist. Copying
    // is deleted because two copies would both release that one reference.
    ~ListReport() { meta->Release(); }
    ListReport(const ListReport&) = delete;
    ListReport& operator=(const ListReport&) = delete;

    // Hands all inputs over again on each call, so a report can be built more than once. The
    // container stays the same, and a second call adds its pages behind those of the first.
    bool build()
    {
        run.builder->setMetaData(meta);
        run.builder->setDataStore(run.store);
        run.builder->setParameters(&run.params);
        run.builder->setPageContainer(run.container);
        run.builder->setProgressEvent(&run.sink);
        return run.builder->buildPages(nullptr);
    }

    BuilderRun run;
    CLVTMetaData* meta;
};


// Everything a reader of the result-page file sees, without the source cells.
QString resultText(ILVTPageContainer* container)
{
    // Each grid gives one line with page/grid, position, size and fixed columns/rows, then one
    // line per row: the row height, followed by width:value:mergeId:alignment for each cell. Two
    // containers with equal text therefore agree in layout as well as in content.
    QStringList out;
    for (int p = 0; p < container->pageCount(); ++p) {
        ILVTPage* page = container->page(p);
        for (int g = 0; g < page->matrixCount(); ++g) {
            ILVTPrevMatrix2* grid = page->matrix(g);
            out << QStringLiteral("%1/%2 %3,%4 %5x%6 %7/%8").arg(p).arg(g).arg(grid->left()).arg(grid->top())
                       .arg(grid->colCount()).arg(grid->rowCount()).arg(grid->fixedCols()).arg(grid->fixedRows());
            for (int r = 0; r < grid->rowCount(); ++r) {
                QStringList cells{QString::number(grid->rowHeight(r))};
                for (int c = 0; c < grid->colCount(); ++c) {
                    ILVTPrevCell2* cell = grid->cell(c, r);
                    ILVTCellFormat* f = cell->cellFormat();
                    cells << QStringLiteral("%1:%2:%3:%4").arg(grid->colWidth(c)).arg(cell->value()).arg(cell->mergeId())
                                 .arg(f->getHorzAlignment());
                    // The format is an object of its own with its own reference, released before
                    // the cell it came from.
                    f->Release();
                    cell->Release();
                }
                out << cells.join(QLatin1Char('|'));
            }
            grid->Release();
        }
        page->Release();
    }
    return out.join(QLatin1Char('\n'));
}

// Counts the data rows in each page's body by the "Part " their name column starts with, so title
// rows and a page total row are left out. Design column 2 is read as column 1 of the body.
std::vector<int> partsPerPage(ILVTPageContainer* container)
{
    std::vector<int> counts;
    for (int p = 0; p < container->pageCount(); ++p) {
        ILVTPage* page = container->page(p);
        ILVTPrevMatrix2* body = page->matrix(2);
        int count = 0;
        for (int r = 0; r < body->rowCount(); ++r) {
            ILVTPrevCell2* cell = body->cell(1, r);
            // The comparison gives true or false, which adds 1 or 0.
            count += cell->value().startsWith(QLatin1String("Part "));
            cell->Release();
        }
        body->Release();
        page->Release();
        counts.push_back(count);
    }
    return counts;
}

}

TEST(Translated, ElementListWithPageNumbersInTheFooter)
{
    ListReport report(120);
    ASSERT_TRUE(report.build());
    ILVTPageContainer* container = report.run.container;
    // The footer takes 20 px, the two title rows 38: 49 data rows of 19 a page.
    EXPECT_EQ(partsPerPage(container), (std::vector<int>{49, 49, 22}));
    for (int p = 0; p < container->pageCount(); ++p) {
        ILVTPage* page = container->page(p);
        ILVTPrevMatrix2* footer = page->matrix(1);
        ILVTPrevCell2* cell = footer->cell(1, 1);
        EXPECT_EQ(cell->value(), QStringLiteral("第 %1 页 共 3 页").arg(p + 1));
        // The cell still reports that it came from a page macro after its numbers have been filled
        // in.
        EXPECT_TRUE(cell->includePageMacro());
        ILVTCellFormat* f = cell->cellFormat();
        EXPECT_EQ(f->getHorzAlignment(), 2);
        f->Release();
        cell->Release();
        ILVTPrevMatrix2* body = page->matrix(2);
        ILVTPrevCell2* title = body->cell(1, 1);
        EXPECT_EQ(title->value(), QStringLiteral("名称"));
        title->Release();
        body->Release();
        footer->Release();
        page->Release();
    }
    // TheToolsFixtureGivesTheSamePages compares with this same golden text, so a change to
    // ListReport's layout or data touches that test and its fixture files too.
    expectGolden(QStringLiteral("element_list"), report.run.dump());

    // The result-page file reads back to the same pages, plain and packed.
    for (int packed : {0, 1}) {
        const QString path = QStringLiteral(STKT_BUILD_DIR "/paginate/element_list%1.xml").arg(packed);
        // Each form gets its own file name, and loadFromFile is not told which form it is reading,
        // so this also checks that it can tell them apart.
        container->saveToFile(path, packed);
        CLVTPageContainer* read = new CLVTPageContainer;
        read->AddRef();
        read->loadFromFile(path);
        EXPECT_EQ(resultText(read), resultText(container)) << "packed " << packed;
        read->Release();
    }
}

// The page numbers are worked out three times for every page: each time the footer
// below makes 12.6 million characters on its way to a text of a few, 150 million over
// the four pages, and the run keeps only what the pages show.
TEST(Translated, PageTextsKeepWhatTheyShowNotWhatTheyMade)
{
    // At 49 data rows a page, 148 rows fill three pages and put a single row on a fourth.
    ListReport report(49 * 3 + 1);
    CLVTDesignMatrix* footer = report.meta->pageBands()->footer()->band(0)->firstItemMatrix();
    // Mid with length 0 adds nothing to the shown text, but its argument must be made first.
    // Doubling up to 2^22 and 2^21 characters makes about 2^23 + 2^22 = 12,582,912, below the
    // 16,777,216 allowed for one cell. Three times over four pages that is 150,994,944, above the
    // 134,217,728 a run may keep, so the run passes only if the made text is not counted as kept.
    footer->designCell(1, 1)->setValueExpr(QStringLiteral("'第 ' + @PageIndex + ' 页' + Mid(%1, 1, 0) + Mid(%2, 1, 0)")
                                                .arg(doubledText(22), doubledText(21)));
    ASSERT_TRUE(report.build());
    ILVTPageContainer* container = report.run.container;
    ASSERT_EQ(container->pageCount(), 4);
    ILVTPage* page = container->page(3);
    ILVTPrevMatrix2* grid = page->matrix(1);
    ILVTPrevCell2* cell = grid->cell(1, 1);
    EXPECT_EQ(cell->value(), QStringLiteral("第 4 页"));
    cell->Release();
    grid->Release();
    page->Release();
}

// The total is compared with the rows the page really shows. For 48 rows on the first page that is
// 3 × (1 + ... + 48) = 3528; the second starts again at row 49 and gives 10440, the third 7812,
// together the 21780 of all 120 rows.
TEST(Translated, APageTotalRowClosesEveryPageWithThatPagesSum)
{
    ListReport report(120, true);
    ASSERT_TRUE(report.build());
    ILVTPageContainer* container = report.run.container;
    // Each page keeps room for its total row: 48 data rows instead of 49.
    EXPECT_EQ(partsPerPage(container), (std::vector<int>{48, 48, 24}));
    for (int p = 0; p < container->pageCount(); ++p) {
        ILVTPage* page = container->page(p);
        ILVTPrevMatrix2* body = page->matrix(2);
        ILVTPrevCell2* last = body->cell(1, body->rowCount() - 1);
        EXPECT_EQ(last->value(), QStringLiteral("小计")) << "page " << p + 1;
        EXPECT_EQ(body->rowHeight(body->rowCount() - 1), 18);
        last->Release();
        // The sum is complete when the loop reaches the last row, because the total row comes
        // after all the data rows. The name check keeps the title rows and the total itself out of
        // it.
        int sum = 0;
        for (int r = 0; r < body->rowCount(); ++r) {
            ILVTPrevCell2* name = body->cell(1, r);
            ILVTPrevCell2* weight = body->cell(2, r);
            if (name->value().startsWith(QLatin1String("Part ")))
                sum += weight->value().toInt();
            if (r == body->rowCount() - 1)
                EXPECT_EQ(weight->value(), QString::number(sum)) << "page " << p + 1;
            name->Release();
            weight->Release();
        }
        body->Release();
        page->Release();
    }
}

TEST(Translated, TheDisplayTypeChoosesTheFooterBandPerPage)
{
    struct Case {
        int displayType;
        QStringList bands;
    };
    // The order must match the band numbers: 0 is Same, 1 Odd, 2 Even, 3 First and 4 Others, since
    // the loop below uses the index for both.
    const QString names[] = {QStringLiteral("Same"), QStringLiteral("Odd"), QStringLiteral("Even"),
                             QStringLiteral("First"), QStringLiteral("Others")};
    // Band numbers count from 0, so the first page takes the even band.
    const Case cases[] = {
        {1, {"Same", "Same", "Same"}},
        {2, {"Even", "Odd", "Even"}},
        {3, {"First", "Others", "Others"}},
        {4, {"First", "First", "First"}},
    };
    for (const Case& c : cases) {
        // A new report for each case, because a repeated run would add its pages to those of the
        // case before. Three pages are enough to tell the types apart: Odd and Even differ on the
        // third page from First and Others.
        ListReport report(120);
        CLVTPageBandGroup* footers = report.meta->pageBands()->footer();
        footers->setDisplayType(c.displayType);
        // Each band gets its own name as a fixed text, so the footer of a finished page tells
        // which band it was made from.
        for (int kind = 0; kind < 5; ++kind)
            footers->band(kind)->firstItemMatrix()->designCell(1, 1)->setValueExpr(QLatin1Char('\'') + names[kind] + QLatin1Char('\''));
        ASSERT_TRUE(report.build());
        QStringList shown;
        for (int p = 0; p < report.run.container->pageCount(); ++p) {
            ILVTPage* page = report.run.container->page(p);
            ILVTPrevMatrix2* footer = page->matrix(1);
            ILVTPrevCell2* cell = footer->cell(1, 1);
            shown << cell->value();
            cell->Release();
            footer->Release();
            page->Release();
        }
        EXPECT_EQ(shown, c.bands) << "display type " << c.displayType;
    }
}

TEST(Translated, TheFirstAndLastPagesOnPaper)
{
    ListReport report(120, true);
    ASSERT_TRUE(report.build());
    // Declared before the paper, which is given its address, so that it outlives it.
    LVTGridBackground background;
    // QImage::save does not create folders, so the folder has to exist before the first image is
    // written.
    QDir().mkpath(QStringLiteral(STKT_BUILD_DIR "/paginate"));
    for (int p : {0, 2}) {
        CLVTPaper paper(&background);
        paper.setPageContainer(report.run.container);
        paper.setPageIndex(p);
        const QImage image = paper.grab().toImage();
        EXPECT_EQ(image.size(), QSize(794, 1122));
        // A reviewer looks at these; the test only asks that text was drawn.
        EXPECT_TRUE(image.save(QStringLiteral(STKT_BUILD_DIR "/paginate/element_list_page%1.png").arg(p + 1)));
        // Looks at every second pixel in both directions, 397 × 561 samples for this size, and
        // counts the dark ones. The threshold is low on purpose of being independent of the font:
        // it tells a drawn page from a blank one and no more.
        int dark = 0;
        for (int y = 0; y < image.height(); y += 2)
            for (int x = 0; x < image.width(); x += 2)
                dark += qGray(image.pixel(x, y)) < 96;
        EXPECT_GT(dark, 100);
    }
}

TEST(Translated, ASecondRunAppendsPagesAndKeepsTheFirstOnesReadable)
{
    ListReport report(60);
    ASSERT_TRUE(report.build());
    ASSERT_EQ(report.run.container->pageCount(), 2);
    // The first run's grids and band grids are gone or replaced; its pages stay as they were.
    ASSERT_TRUE(report.build());
    ILVTPageContainer* container = report.run.container;
    ASSERT_EQ(container->pageCount(), 4);
    // Page numbers go on counting through the container, so the second run starts at 3, and its
    // count covers all four pages. The pages of the first run keep the count of 2 they were
    // finished with.
    const QStringList expected = {"第 1 页 共 2 页", "第 2 页 共 2 页", "第 3 页 共 4 页", "第 4 页 共 4 页"};
    for (int p = 0; p < 4; ++p) {
        ILVTPage* page = container->page(p);
        ILVTPrevMatrix2* footer = page->matrix(1);
        ILVTPrevCell2* cell = footer->cell(1, 1);
        EXPECT_EQ(cell->value(), expected.at(p));
        cell->Release();
        footer->Release();
        page->Release();
    }
    // 60 rows split into 49 and 11, and the second run splits its rows afresh instead of filling
    // up the half-empty second page.
    EXPECT_EQ(partsPerPage(container), (std::vector<int>{49, 11, 49, 11}));
}

TEST(Translated, ExtendHandsTheGridOverAndBuildPagesKeepsItsOwn)
{
    ListReport report(5);
    CLVTPageBuilder* builder = report.run.builder;
    builder->setMetaData(report.meta);
    builder->setDataStore(report.run.store);
    builder->setParameters(&report.run.params);
    builder->setProgressEvent(&report.run.sink);
    ILVTExtendMatrix2* out = nullptr;
    builder->extend(&out);
    ASSERT_NE(out, nullptr);
    // After extend the caller owns the grid and the builder has none left, so it is the test that
    // releases out. After buildPages the builder still has its grid, and extendMatrix hands out a
    // reference to release.
    EXPECT_EQ(builder->extendMatrix(), nullptr);
    ASSERT_FALSE(report.run.sink.reports.empty());
    // This refers to an entry inside the sink's list and is used up before the next run adds
    // reports to it; the check after that run asks for back() again.
    const RecordingSink::Report& done = report.run.sink.reports.back();
    EXPECT_EQ(done.text, QStringLiteral("报表扩展完成..."));
    EXPECT_EQ(done.rows, out->rowCount());
    EXPECT_EQ(done.finished, 1);
    out->Release();

    ASSERT_TRUE(report.build());
    ILVTExtendMatrix2* own = builder->extendMatrix();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->rowCount(), report.run.sink.reports.back().rows);
    own->Release();
}

TEST(Translated, TheToolsFixtureGivesTheSamePages)
{
    // The template and data that lvtpaginate is shown with; written when missing,
    // since the XML writer's attribute order changes from run to run.
    const QString lvt = QStringLiteral(STKT_PAGINATE_FIXTURES "/element_list.lvt");
    const QString json = QStringLiteral(STKT_PAGINATE_FIXTURES "/element_list.json");
    // An existing template is left alone even when golden files are being updated. After a change
    // to ListReport, the old .lvt has to be removed first for a new pair to be written.
    if (qgetenv("STKT_UPDATE_GOLDEN") == "1" && !QFile::exists(lvt)) {
        ListReport report(120);
        report.meta->saveToFile(lvt);
        QFile data(json);
        ASSERT_TRUE(data.open(QIODevice::WriteOnly | QIODevice::Truncate));
        data.write(itemsJson(120));
    }
    BuilderRun run;
    CLVTMetaData* meta = new CLVTMetaData(0);
    meta->AddRef();
    meta->loadFromFile(lvt);
    for (LVTMemoryDataSource* source : LVTMemoryDataSource::fromFile(json)) {
        run.store->addDataSource(source, source->name(), source->caption());
        source->Release();
    }
    run.builder->setMetaData(meta);
    run.builder->setDataStore(run.store);
    run.builder->setParameters(&run.params);
    run.builder->setPageContainer(run.container);
    ASSERT_TRUE(run.builder->buildPages(nullptr));
    // The template read from its file must give exactly the pages of the one built in code, hence
    // the golden text of the first test.
    expectGolden(QStringLiteral("element_list"), run.dump());
    meta->Release();
}

// The tool fills the template's parameters as the report widget does: a title
// cell that names one shows its stored value.
TEST(Translated, PaginateToolReadsTheTemplatesOwnParameters)
{
    ListReport report(2);
    report.meta->parameters()->addParameter(QStringLiteral("Unit"), 4)->setAsString(QStringLiteral("吨"));
    auto* grid = static_cast<CLVTTableDesignMatrix*>(report.meta->detailBand()->firstItemMatrix());
    // The second title row, where column 3 otherwise shows kg; the parameter takes the place of
    // that text.
    const int unitRow = grid->region(0)->header()->startRow() + 1;
    grid->designCell(3, unitRow)->setValueExpr(QStringLiteral("%Unit"));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString lvt = dir.filePath(QStringLiteral("units.lvt"));
    report.meta->saveToFile(lvt);
    QFile data(dir.filePath(QStringLiteral("units.json")));
    ASSERT_TRUE(data.open(QIODevice::WriteOnly));
    data.write(itemsJson(2));
    // Closing writes out what is still buffered, so the tool, a separate process, finds the whole
    // file.
    data.close();

    QProcess tool;
    // The arguments are the template, the data and the file for the pages. The parameter's value
    // reaches the tool only through the saved template.
    tool.start(QStringLiteral(STKT_BUILD_DIR "/bin/lvtpaginate"),
               {lvt, data.fileName(), dir.filePath(QStringLiteral("units.pages.xml"))});
    ASSERT_TRUE(tool.waitForFinished(120000));
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    const QString out = QString::fromUtf8(tool.readAllStandardOutput());
    // The line break in the searched text ties the unit to the last column of its row. In the next
    // check the weight of Part 2 is 2 × 3 = 6.
    EXPECT_TRUE(out.contains(QStringLiteral("| 名称 | 吨\n"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("| Part 2 | 6\n"))) << out.toStdString();
}

// The tools read a report database the way the report pages do, through the
// program's adapter: its derived column of an enumeration is there by name; a
// database that is not there is an error, not an empty report.
TEST(Translated, PaginateToolReadsAReportDatabase)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString tbl = dir.filePath(QStringLiteral("Report.tbl"));
    {
        // The model and its handles live only in this block and are gone before the tool opens the
        // file.
        const TBLModel model = tbl::getEngine(QStringLiteral(TBLENGINE_LIBRARY)).createModel(tbl::ModelPlain);
        const TBLDatabase db = model.createDatabase(QStringLiteral("DB"));
        model.addDatabase(db);
        const TBLTable table = db.tables().createTable(tbl::TableOrdinary);
        table.setName(QStringLiteral("Items"));
        const TBLFieldSchemas fields = table.tableSchema().fieldSchemas();
        // A new table already has one field, which is given the name ID here; the other two are
        // added behind it.
        fields.at(0).setFieldName(QStringLiteral("ID"));
        fields.add(tbl::FieldData).setFieldName(QStringLiteral("Name"));
        const TBLFieldSchema kind = fields.add(tbl::FieldEnumeration);
        kind.setFieldName(QStringLiteral("Kind"));
        // Pairs each stored number with a text, one pair a line. The records below store i + 1, so
        // Beam gets 1 and Slab 2.
        TBLTypedFieldSchema3(kind).setDerivedText(QStringLiteral("1=钢\n2=混凝土"));
        db.tables().add(table);
        const char* names[] = {"Beam", "Slab"};
        for (int i = 0; i < 2; ++i) {
            const TBLRecord r = table.newRecord();
            r.setAsString(QStringLiteral("Name"), QString::fromUtf8(names[i]));
            r.setAsInteger(QStringLiteral("Kind"), i + 1);
            table.append(r);
        }
        TBLModelStorage(model).saveToFile(tbl, 1, 1);
    }
    // Only the template of this report is used, so it needs no rows of its own. The region's data
    // source is called Items, the name given to the table above.
    ListReport report(0);
    auto* grid = static_cast<CLVTTableDesignMatrix*>(report.meta->detailBand()->firstItemMatrix());
    grid->designCell(3, grid->region(0)->startRow())->setValueExpr(QStringLiteral("Items.Kind_EnumString"));
    const QString lvt = dir.filePath(QStringLiteral("kinds.lvt"));
    report.meta->saveToFile(lvt);

    const auto paginate = [&](const QString& data, QProcess& tool) {
        tool.start(QStringLiteral(STKT_BUILD_DIR "/bin/lvtpaginate"), {lvt, data, dir.filePath(QStringLiteral("kinds.pages.xml"))});
        return tool.waitForFinished(120000);
    };
    QProcess tool;
    ASSERT_TRUE(paginate(tbl, tool));
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    const QString out = QString::fromUtf8(tool.readAllStandardOutput());
    // The column is expected to print the numbers stored in Kind, 1 and 2, and not the texts
    // paired with them.
    EXPECT_TRUE(out.contains(QStringLiteral("| Beam | 1\n"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("| Slab | 2\n"))) << out.toStdString();

    // A process object of its own, so that the exit code and the error output checked here belong
    // to the failed call alone.
    QProcess missing;
    ASSERT_TRUE(paginate(dir.filePath(QStringLiteral("none.tbl")), missing));
    EXPECT_EQ(missing.exitCode(), 1);
    EXPECT_TRUE(missing.readAllStandardError().contains("none.tbl"));
}

namespace {

QString footerText(ILVTPageContainer* container, int p)
{
    ILVTPage* page = container->page(p);
    ILVTPrevMatrix2* footer = page->matrix(1);
    ILVTPrevCell2* cell = footer->cell(1, 1);
    const QString text = cell->value();
    cell->Release();
    footer->Release();
    page->Release();
    return text;
}

// The first page's part of a dump of pages as it shows: the header and footer
// without the band cells they were made from, which a run lets go at its end.
QString firstPageOf(const QString& dump)
{
    // The space after the number keeps "page 10" from matching. Without a page 1 the result is
    // empty, and without a page 2 the text runs to the end of the dump.
    const int start = dump.indexOf(QStringLiteral("page 1 "));
    const int next = dump.indexOf(QStringLiteral("\npage 2 "), start);
    QStringList lines = (start < 0 ? QString() : dump.mid(start, next < 0 ? -1 : next - start)).split(u'\n');
    // Set anew by each grid line and kept for the row lines under it, so body rows stay as they
    // are and only rows of the header and footer are changed.
    bool band = false;
    for (QString& line : lines) {
        if (line.startsWith(QLatin1String(" grid "))) {
            band = line.contains(QLatin1String(" header ")) || line.contains(QLatin1String(" footer "));
            if (band)
                line.replace(QRegularExpression(QStringLiteral(" cols \\S* widths")), QStringLiteral(" cols widths"));
        } else if (band) {
            // Replaces the mark before the height, so that a row starting "  5 h18" reads "  -
            // h18" whether or not the band cells are still there.
            line.replace(QRegularExpression(QStringLiteral("^  \\S+ h")), QStringLiteral("  - h"));
        }
    }
    return lines.join(u'\n');
}

} // namespace

// A run in the shortest steps makes its first pages whole long before its last,
// their numbers waiting for the count; at its end it has made what one call makes.
TEST(Translated, AStepwiseRunReadiesItsFirstPagesEarlyAndEndsAsOneCallWould)
{
    ListReport whole(600);
    ASSERT_TRUE(whole.build());
    const int pages = whole.run.container->pageCount();
    ASSERT_GE(pages, 10);

    ListReport stepped(600);
    BuilderRun& run = stepped.run;
    run.builder->setMetaData(stepped.meta);
    run.builder->setDataStore(run.store);
    run.builder->setParameters(&run.params);
    run.builder->setPageContainer(run.container);
    run.builder->setProgressEvent(&run.sink);
    ILVTSteppedPageBuilder* steps = nullptr;
    // QueryInterface hands out a reference of its own, released once the stepped run has been
    // checked.
    ASSERT_EQ(run.builder->QueryInterface(IID_ILVTSteppedPageBuilder, reinterpret_cast<void**>(&steps)), S_OK);
    steps->beginPages();
    EXPECT_TRUE(steps->isBuilding());
    int ready = 0, stepsTaken = 0, readyWhileBuilding = 0;
    QString firstShown;
    bool ended = false;
    while (!ended) {
        ended = steps->stepPages(0);
        ++stepsTaken;
        ASSERT_GE(steps->readyPageCount(), ready) << "ready pages never go back";
        ready = steps->readyPageCount();
        // Taken once, at the first step that leaves a ready page with the run still going. The
        // dump has to be made here, as the run fills in the count at its end.
        if (!ended && ready > 0 && readyWhileBuilding == 0) {
            readyWhileBuilding = ready;
            // A ready page is whole but for the count it cannot know yet.
            EXPECT_EQ(footerText(run.container, 0), QStringLiteral("第 1 页 共 ? 页"));
            EXPECT_LT(ready, pages);
            firstShown = firstPageOf(run.dump());
        }
        // Turns a run that never ends into a failed test instead of a hang.
        ASSERT_LT(stepsTaken, 100000);
    }
    // Shows that the block above was entered; without this, a run that readied all its pages in
    // the last step would skip those checks unnoticed.
    EXPECT_GT(readyWhileBuilding, 0);
    EXPECT_FALSE(steps->isBuilding());
    EXPECT_TRUE(steps->isCompleted());
    EXPECT_EQ(steps->readyPageCount(), pages);
    EXPECT_EQ(footerText(run.container, 0), QStringLiteral("第 1 页 共 %1 页").arg(pages));
    EXPECT_EQ(run.dump(), whole.run.dump());
    // The first page as shown early is the one the run ends with, its count filled in.
    EXPECT_EQ(firstShown.replace(QStringLiteral("共 ? 页"), QStringLiteral("共 %1 页").arg(pages)),
              firstPageOf(whole.run.dump()));
    EXPECT_EQ(run.sink.texts().last(), QStringLiteral("报表完成..."));
    steps->Release();

    // A builder that begins while another's run is under way finishes that one first.
    ListReport first(600), second(60);
    for (ListReport* r : {&first, &second}) {
        r->run.builder->setMetaData(r->meta);
        r->run.builder->setDataStore(r->run.store);
        r->run.builder->setParameters(&r->run.params);
        r->run.builder->setPageContainer(r->run.container);
    }
    first.run.builder->beginPages();
    EXPECT_FALSE(first.run.builder->stepPages(0));
    // Between steps, another builder may start and completes the waiting run on the way. In the
    // middle of a step it is refused instead, as the next test shows.
    EXPECT_TRUE(second.run.builder->buildPages(nullptr));
    EXPECT_FALSE(first.run.builder->isBuilding());
    EXPECT_TRUE(first.run.builder->isCompleted());
    EXPECT_EQ(first.run.dump(), whole.run.dump());
    EXPECT_EQ(second.run.container->pageCount(), 2);
}

// A sink that lets events in may, in the middle of a step, ask the same run for
// a step, begin another run or change the run's inputs. The step goes on with
// what it began with: a step inside it does nothing, another run is refused, and
// an input changed ends the run once the step is over.
TEST(Translated, WhatASinkAsksInsideAStepWaitsForThatStep)
{
    ListReport whole(600);
    ASSERT_TRUE(whole.build());

    const auto prepare = [](ListReport& r) {
        r.run.builder->setMetaData(r.meta);
        r.run.builder->setDataStore(r.run.store);
        r.run.builder->setParameters(&r.run.params);
        r.run.builder->setPageContainer(r.run.container);
        r.run.builder->setProgressEvent(&r.run.sink);
    };
    ListReport stepped(600), other(60);
    prepare(stepped);
    prepare(other);
    CLVTPageBuilder* builder = stepped.run.builder;
    int nested = 0;
    stepped.run.sink.duringStep = [&] {
        // The checks below hold only during a run, so reports that come when the builder is not
        // building are passed over.
        if (!builder->isBuilding())
            return;
        ++nested;
        EXPECT_TRUE(builder->isStepping());
        // A nested call returns false, the same as an unfinished step, so code that loops until
        // true from inside the sink would never get out.
        EXPECT_FALSE(builder->stepPages(0));
        EXPECT_FALSE(builder->stepPages(-1));
        EXPECT_ANY_THROW(other.run.builder->beginPages());
        EXPECT_ANY_THROW(builder->beginPages());
    };
    builder->beginPages();
    int steps = 0;
    while (!builder->stepPages(0))
        ASSERT_LT(++steps, 100000);
    // The checks sit in a callback, so this makes sure they ran at all.
    EXPECT_GT(nested, 0);
    EXPECT_FALSE(builder->isStepping());
    EXPECT_TRUE(builder->isCompleted());
    EXPECT_EQ(stepped.run.dump(), whole.run.dump());
    EXPECT_EQ(other.run.container->pageCount(), 0);

    // The page closed from inside a step, while translating and while splitting:
    // the step ends the run on its return, the pages made stay readable.
    for (bool splitting : {false, true}) {
        SCOPED_TRACE(splitting ? "splitting" : "translating");
        ListReport closed(600);
        prepare(closed);
        CLVTPageBuilder* b = closed.run.builder;
        bool asked = false;
        closed.run.sink.duringStep = [&] {
            // The text of the latest report tells the phase: page splitting reports start with
            // these words. The sink must have stored the report before it calls duringStep, or
            // back() would have nothing to return.
            const bool split = closed.run.sink.reports.back().text.startsWith(QStringLiteral("正在分页"));
            // Acts once, at the first report of the phase under test.
            if (asked || split != splitting)
                return;
            asked = true;
            b->setPageContainer(nullptr);
            b->setDataStore(nullptr);
            // Taking the inputs away does not stop the run on the spot; it still counts as
            // building until the step returns.
            EXPECT_TRUE(b->isBuilding());
        };
        b->beginPages();
        int n = 0;
        while (!b->stepPages(0))
            ASSERT_LT(++n, 100000);
        EXPECT_TRUE(asked);
        EXPECT_FALSE(b->isBuilding());
        // A run ended by a changed input is neither completed nor aborted, so a caller that waits
        // for one of the two has to check isBuilding as well.
        EXPECT_FALSE(b->isCompleted());
        EXPECT_FALSE(b->isAborted());
        EXPECT_EQ(b->pageContainer(), nullptr);
        // The builder has let go of the container, so the pages are read through the pointer the
        // harness holds. None exist if the run ended while translating, since pages are made only
        // in the splitting that follows.
        const int made = closed.run.container->pageCount();
        EXPECT_LT(made, whole.run.container->pageCount());
        if (!splitting)
            EXPECT_EQ(made, 0);
        EXPECT_FALSE(lvtPageDump(closed.run.container).isNull());
    }
    // The abort that ended those runs was theirs alone: the next run completes.
    ListReport after(60);
    ASSERT_TRUE(after.build());
    EXPECT_EQ(after.run.container->pageCount(), 2);
}
