// List-style templates of several regions, as a report author writes them,
// checked by the rows each page shows.
#include "LVTBand.h"
#include "LVTDesignCell.h"
#include "LVTListRegions.h"
#include "LVTMemoryData.h"
#include "LVTRegion.h"
#include "LVTTableDesignMatrix.h"
#include "PaginateHarness.h"

namespace {

QByteArray tablesJson(int details)
{
    QByteArray d;
    for (int i = 1; i <= details; ++i) {
        const int master = i <= details / 3 ? 1 : (i <= 2 * details / 3 ? 2 : 3);
        d += QStringLiteral("%1[%2, %3, \"d%2\", \"k%3\", %2]").arg(i > 1 ? "," : "").arg(i).arg(master).toUtf8();
    }
    return R"({"tables": [
      {"name": "T", "columns": [{"name": "ID", "type": 2, "kind": 0}, {"name": "Name"}, {"name": "Qty", "type": 2}],
       "rows": [[1, "r1", 1], [2, "r2", 2], [3, "r3", 3], [4, "r4", 4], [5, "r5", 5], [6, "r6", 6], [7, "r7", 7]]},
      {"name": "M", "columns": [{"name": "ID", "type": 2, "kind": 0}, {"name": "Name"}],
       "rows": [[1, "m1"], [2, "m2"], [3, "m3"]]},
      {"name": "D", "columns": [{"name": "DID", "type": 2, "kind": 0}, {"name": "ID", "type": 2}, {"name": "Name"},
                                {"name": "Kind"}, {"name": "Qty", "type": 2}],
       "rows": [)" + d + "]}]}";
}

class RegionReport : public ::testing::Test
{
protected:
    RegionReport() : meta(new CLVTMetaData(1))
    {
        meta->AddRef();
        grid = static_cast<CLVTTableDesignMatrix*>(meta->detailBand()->firstItemMatrix());
        setOption(meta, "NumericAutoWrap", 0);
    }
    ~RegionReport() override { meta->Release(); }

    void load(int details)
    {
        for (LVTMemoryDataSource* source : LVTMemoryDataSource::fromJson(tablesJson(details))) {
            run.store->addDataSource(source, source->name(), source->caption());
            source->Release();
        }
    }

    CLVTTableRegion* addRegion(const char* table, CLVTTableRegion* parent = nullptr)
    {
        return addListRegion(grid, QString::fromUtf8(table), parent);
    }

    void set(int32_t col, int32_t row, const QString& value) { grid->designCell(col, row)->setValueExpr(value); }
    // After the layout: the header's text and the field the detail row shows.
    void titleAndField(CLVTTableRegion* region, const char* title, const char* field)
    {
        set(2, region->header()->startRow(), QStringLiteral("'%1'").arg(QString::fromUtf8(title)));
        set(2, region->startRow(), QString::fromUtf8(field));
    }
    QString nameOf(int32_t col, int32_t row) const { return grid->designCell(col, row)->getCellName(); }

    // Per page, the rows of its body grids that show anything, cells joined by
    // a space.
    QList<QStringList> pages()
    {
        if (!run.paginate(meta, nullptr))
            return {};
        QList<QStringList> out;
        ILVTPageContainer* container = run.container;
        for (int p = 0; p < container->pageCount(); ++p) {
            ILVTPage* page = container->page(p);
            QStringList rows;
            for (int g = 2; g < page->matrixCount(); ++g) {
                ILVTPrevMatrix2* body = page->matrix(g);
                for (int r = 0; r < body->rowCount(); ++r) {
                    QStringList texts;
                    for (int c = 0; c < body->colCount(); ++c) {
                        ILVTPrevCell2* cell = body->cell(c, r);
                        if (!cell->value().isEmpty())
                            texts << cell->value();
                        cell->Release();
                    }
                    if (!texts.isEmpty())
                        rows << texts.join(QLatin1Char(' '));
                }
                body->Release();
            }
            page->Release();
            out << rows;
        }
        return out;
    }

    BuilderRun run;
    CLVTMetaData* meta;
    CLVTTableDesignMatrix* grid;
};

// Both regions keep their titles over their own rows: the first region's
// rows are not taken for title rows of the page.
TEST_F(RegionReport, TwoListsWithRepeatedTitlesKeepEveryRow)
{
    load(3);
    CLVTTableRegion* first = addRegion("T");
    first->setDataSourceFilter(QStringLiteral("ID <= 2"));
    first->header()->setVisible(true);
    CLVTTableRegion* second = addRegion("T");
    second->setDataSourceFilter(QStringLiteral("ID > 5"));
    second->header()->setVisible(true);
    layoutListRegions(grid);
    titleAndField(first, "Name", "T.Name");
    titleAndField(second, "Second", "T.Name");
    // A high bound alone lists from the highest value down.
    EXPECT_EQ(pages(), QList<QStringList>({{"Name", "r2", "r1", "Second", "r6", "r7"}}));
}

// A nested list with a title of its own over many pages: every page is headed
// by the master list's title alone, and every detail row is shown once.
TEST_F(RegionReport, NestedListTitlesHoldNoMasterRow)
{
    load(150);
    CLVTTableRegion* master = addRegion("M");
    master->header()->setVisible(true);
    CLVTTableRegion* detail = addRegion("D", master);
    detail->header()->setVisible(true);
    layoutListRegions(grid);
    titleAndField(master, "Masters", "M.Name");
    titleAndField(detail, "Details", "D.Name");
    const QList<QStringList> shown = pages();
    ASSERT_GE(shown.size(), 3);
    QStringList details;
    for (const QStringList& page : shown) {
        ASSERT_FALSE(page.isEmpty());
        EXPECT_EQ(page.first(), QStringLiteral("Masters"));
        EXPECT_NE(page.value(1), QStringLiteral("Details"));
        for (const QString& row : page)
            if (row.startsWith(QLatin1Char('d')))
                details << row;
    }
    QStringList all;
    for (int i = 1; i <= 150; ++i)
        all << QStringLiteral("d%1").arg(i);
    EXPECT_EQ(details, all);
    // Masters appear once each, in order, each before its own details.
    QStringList order;
    for (const QStringList& page : shown)
        for (const QString& row : page)
            if (row.startsWith(QLatin1Char('m')) || row == QLatin1String("d1") || row == QLatin1String("d51")
                || row == QLatin1String("d101"))
                order << row;
    EXPECT_EQ(order, QStringList({"m1", "d1", "m2", "d51", "m3", "d101"}));
}

// Group levels of a nested list group the master's own details only.
TEST_F(RegionReport, NestedGroupsHoldTheirMastersDetailsOnly)
{
    load(6);
    CLVTTableRegion* master = addRegion("M");
    CLVTTableRegion* detail = addRegion("D", master);
    CLVTTableGroupHeaderRegion* header = addGroupLevel(detail, QStringLiteral("Kind"));
    CLVTTableGroupFooterRegion* footer = header->footer();
    layoutListRegions(grid);
    set(2, master->startRow(), QStringLiteral("M.Name"));
    set(2, header->startRow(), QStringLiteral("D.Kind"));
    set(2, detail->startRow(), QStringLiteral("D.Name"));
    set(3, detail->startRow(), QStringLiteral("D.Qty"));
    set(2, footer->startRow(), QStringLiteral("'sub'"));
    set(3, footer->startRow(), QStringLiteral("Sum(%1[])").arg(nameOf(3, detail->startRow())));
    // Six details, two a master, each master's of one kind: k1 1-2, k2 3-4, k3 5-6.
    EXPECT_EQ(pages(), QList<QStringList>({{"m1", "k1", "d1 1", "d2 2", "sub 3", "m2", "k2", "d3 3", "d4 4", "sub 7",
                                            "m3", "k3", "d5 5", "d6 6", "sub 11"}}));
}

// A page feed every three rows with a page total: one total a page, over
// that page's rows.
TEST_F(RegionReport, PageTotalWithAPageFeedClosesEachPageOnce)
{
    load(3);
    CLVTTableRegion* region = addRegion("T");
    region->pageBreak()->setVisible(true);
    region->setPageFeedStyle(1);
    region->setRowCountEachPage(3);
    region->pageTotal()->setVisible(true);
    region->pageTotal()->setRowCount(1);
    layoutListRegions(grid);
    set(2, region->startRow(), QStringLiteral("T.Name"));
    set(3, region->startRow(), QStringLiteral("T.Qty"));
    set(2, region->pageTotal()->startRow(), QStringLiteral("'页小计'"));
    set(3, region->pageTotal()->startRow(), QStringLiteral("Sum(%1[])").arg(nameOf(3, region->startRow())));
    EXPECT_EQ(pages(), QList<QStringList>({{"r1 1", "r2 2", "r3 3", "页小计 6"},
                                           {"r4 4", "r5 5", "r6 6", "页小计 15"},
                                           {"r7 7", "页小计 7"}}));
}

}
