/*
 * Checks how page bands, detail items and list designs are read from XML, laid out and written
 * back. Most tests load a small fragment or build the model by calls, then look at the model or at
 * the element it saves. The bands work on three pools owned by the test, while the list designs
 * are counted objects held by Held. Row positions in a list follow from the row counts of its
 * regions and are worked out on loading or by renumberRegions; saving can change the model too, as
 * it makes region names unique.
 */
#include <gtest/gtest.h>

#include <memory>

#include "LVTBand.h"
#include "LVTCellExprFormat.h"
#include "LVTCellExprFormatPool.h"
#include "LVTCellFormatPool.h"
#include "LVTCellOptionPool.h"
#include "LVTDefinitionTestUtils.h"
#include "LVTDesignCell.h"
#include "LVTGridDesignMatrix.h"
#include "LVTPageBands.h"
#include "LVTRegion.h"
#include "LVTReportItem.h"
#include "LVTTableDesignMatrix.h"

namespace {

// The bands get plain pointers to these pools, so a test declares its Pools before any band, which
// makes them go last.
struct Pools {
    CLVTCellExprFormatPool exprFormats;
    CLVTCellFormatPool formats;
    CLVTCellOptionPool options;
};

// Lists the child elements in document order and keeps repeats, so a comparison checks order and
// number as well as names. Text between elements is skipped.
QStringList childNames(const QDomElement& element)
{
    QStringList names;
    for (QDomElement e = element.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        names << e.tagName();
    return names;
}

TEST(Bands, PageBandGroupsWriteTheBandsOfTheirDisplayType)
{
    Pools pools;
    CLVTPageBandGroup group(&pools.exprFormats, &pools.formats, &pools.options);
    // A null attribute stands for "must not be written": type 0 is the default and leaves both the
    // attribute and the bands out.
    const struct {
        int type;
        const char* attribute;
        QStringList children;
    } cases[] = {{1, "1", {"SamePage"}}, {2, "2", {"OddPage", "EvenPage"}}, {3, "3", {"FirstPage", "OthersPage"}},
                 {4, "4", {"FirstPage"}}, {0, nullptr, {}}};
    // One group goes through all the types, so bands of the previous type must drop out as well:
    // after type 3 wrote FirstPage and OthersPage, type 4 must write FirstPage alone.
    for (const auto& k : cases) {
        group.setDisplayType(k.type);
        QDomDocument doc;
        const QDomElement saved = savedElement(doc, &group, QStringLiteral("PageHeader"));
        EXPECT_EQ(saved.hasAttribute(QStringLiteral("DisplayType")), k.attribute != nullptr) << k.type;
        if (k.attribute) {
            EXPECT_EQ(saved.attribute(QStringLiteral("DisplayType")), QLatin1String(k.attribute));
        }
        EXPECT_EQ(childNames(saved), k.children) << k.type;
    }

    // A new page band starts with one 4 by 2 grid without cell lines.
    CLVTDesignMatrix* grid = group.band(0)->firstItemMatrix();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->getColCount(), 4);
    EXPECT_EQ(grid->getRowCount(), 2);
    // The column comes first: this is column 3 of row 1, as the grid has just 2 rows. The property
    // index is looked up by name, so the test does not depend on the order of the properties.
    EXPECT_EQ(grid->designCell(3, 1)->exprFormat()->getExpr(
                  CLVTCellExprFormat::propertyNames().indexOf(QStringLiteral("BottomLineWidth"))),
              QStringLiteral("0"));
}

TEST(Bands, OlderPageNamesReadLikeCurrentOnesAndCurrentWins)
{
    Pools pools;
    CLVTPageBandGroup group(&pools.exprFormats, &pools.formats, &pools.options);
    QDomDocument doc;
    // 首页 is the older name of FirstPage and fills band 3. 非首页 and OthersPage both stand for band
    // 4, which must end with the 7 rows of the current name and not the 6 of the older one.
    group.loadFromXML(parsedElement(doc, QStringLiteral(
        "<PageHeader DisplayType=\"3\"><首页><Grid RowCount=\"3\" ColCount=\"3\"/></首页>"
        "<非首页><Grid RowCount=\"6\" ColCount=\"3\"/></非首页>"
        "<OthersPage><Grid RowCount=\"7\" ColCount=\"3\"/><Grid/></OthersPage></PageHeader>")));
    EXPECT_EQ(group.getDisplayType(), 3);
    EXPECT_EQ(group.band(3)->firstItemMatrix()->getRowCount(), 3);
    EXPECT_EQ(group.band(4)->firstItemMatrix()->getRowCount(), 7);
    // The two grids of OthersPage replace the one read under the older name; had they been added
    // to it, there would be 3 items.
    EXPECT_EQ(group.band(4)->itemCount(), 2);
    // Bands without an element keep what they had.
    EXPECT_EQ(group.band(0)->firstItemMatrix()->getRowCount(), 2);

    CLVTPageBands pages(&pools.exprFormats, &pools.formats, &pools.options);
    // The element name is matched without regard to case, and the footer, which has no element
    // here, stays at type 0.
    pages.loadFromXML(parsedElement(doc, QStringLiteral("<Pages><pageheader DisplayType=\"2\"/></Pages>")));
    EXPECT_EQ(pages.header()->getDisplayType(), 2);
    EXPECT_EQ(pages.footer()->getDisplayType(), 0);
}

TEST(Bands, DetailItemsByTypeNameAndLookUps)
{
    Pools pools;
    CLVTDetailBand band(&pools.exprFormats, &pools.formats, &pools.options);
    QDomDocument doc;
    // The item type comes from the attribute, in any case, and not from the tag, so X is accepted.
    // An unknown type such as Chart and a missing one both give a grid item of type 0.
    band.loadFromXML(parsedElement(doc, QStringLiteral(
        "<Detail><Grid ReportItemType=\"table\"/><X ReportItemType=\"Grid\"/><Grid ReportItemType=\"Chart\"/><Grid/></Detail>")));
    ASSERT_EQ(band.getItemCount(), 4);
    EXPECT_NE(dynamic_cast<CLVTTableDesignMatrix*>(band.item(0)->matrix()), nullptr);
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(band.item(i)->itemType(), 0) << i;
        EXPECT_NE(dynamic_cast<CLVTGridDesignMatrix*>(band.item(i)->matrix()), nullptr) << i;
    }

    band.clearItems();
    ILVTReportItem* first = band.addItem(0);
    ILVTReportItem* second = band.addItem(2);
    first->setName(QStringLiteral("Main"));
    second->setName(QStringLiteral("MAIN"));
    // Both names equal "main" when case is ignored, and the later item is the one found.
    EXPECT_EQ(band.findItem(QStringLiteral("main")), second);
    EXPECT_EQ(band.findItem(QStringLiteral("none")), nullptr);
    // With two items the valid indexes are 0 and 1. A bad index throws, whereas a name that is not
    // found gives null.
    EXPECT_THROW(band.getItem(2), std::out_of_range);
    EXPECT_THROW(band.removeItem(5), std::out_of_range);

    // A type other than 0 or 1 is written as a grid item and read back as one.
    const QDomElement saved = savedElement(doc, &band, QStringLiteral("Detail"));
    EXPECT_EQ(saved.lastChildElement().attribute(QStringLiteral("ReportItemType")), QStringLiteral("Grid"));
    CLVTDetailBand copy(&pools.exprFormats, &pools.formats, &pools.options);
    copy.loadFromXML(saved);
    EXPECT_EQ(copy.item(1)->itemType(), 0);
    band.removeItem(0);
    // Removing an item moves the later ones down, so the second item is now at index 0.
    EXPECT_EQ(band.getItem(0), second);
}

TEST(Bands, ItemGridsOutliveTheirItems)
{
    Pools pools;
    ILVTDesignMatrix2* grid = nullptr;
    {
        CLVTDetailBand band(&pools.exprFormats, &pools.formats, &pools.options);
        band.addItem(1);
        // This getter adds a reference for the caller, which keeps the grid alive when the band
        // goes at the end of the block. The pools stand outside the block and outlive both.
        grid = band.getFirstItemGrid();
    }
    // A new list design starts with 1 row and 5 columns.
    EXPECT_EQ(grid->getRowCount(), 1);
    EXPECT_EQ(grid->getColCount(), 5);
    grid->Release();
}

TEST(ListDesigns, ANewRegionInAFiveColumnDesign)
{
    Held<CLVTTableDesignMatrix> grid;
    grid->addRegion();
    // Adding a region does not by itself settle the numbering the test relies on, so it is asked
    // for before the design is saved.
    grid->renumberRegions();
    QDomDocument doc;
    const QDomElement region = savedElement(doc, grid.get()).firstChildElement(QStringLiteral("Regions")).firstChildElement();
    EXPECT_EQ(region.tagName(), QStringLiteral("TableRegion"));
    EXPECT_EQ(region.attribute(QStringLiteral("RowCount")), QStringLiteral("1"));
    EXPECT_EQ(region.attribute(QStringLiteral("ColCount")), QStringLiteral("5"));
    EXPECT_TRUE(region.hasAttribute(QStringLiteral("Name")));
    EXPECT_TRUE(region.hasAttribute(QStringLiteral("DataSourceName")));
    // Flags that still have their default value are left out of the file, so their absence must
    // read back as that default.
    for (const char* name : {"AutoTree", "TitleRepeatOnEachPage", "IsShowTree", "AutoFilter", "IsShowEmptyRow"})
        EXPECT_FALSE(region.hasAttribute(QLatin1String(name))) << name;
    // A new region brings these four parts along, in this order, and no group header or footer.
    EXPECT_EQ(childNames(region), (QStringList{"TableHeader", "TablePageTotal", "TableFooter", "TablePageBreak"}));
}

TEST(ListDesigns, ReadingRegions)
{
    Held<CLVTTableDesignMatrix> grid;
    QDomDocument doc;
    // The three regions cover a region without parts, flags spelled in different cases, and a
    // parent name that matches no region.
    grid->loadFromXML(parsedElement(doc, QStringLiteral(
        "<Grid RowCount=\"9\" ColCount=\"5\"><Regions>"
        "<TableRegion Name=\"Bare\" RowCount=\"1\"/>"
        "<TableRegion Name=\"Flags\" AutoTree=\"false\" IsShowTree=\"TRUE\"/>"
        "<TableRegion Name=\"Orphan\" Parent=\"Nobody\"/>"
        "</Regions></Grid>")));
    ASSERT_EQ(grid->regionCount(), 3);
    CLVTTableRegion* bare = grid->region(0);
    // The parts that addRegion creates are not made up on reading: a region whose element has no
    // children has none of them.
    EXPECT_FALSE(bare->hasTableHeader());
    EXPECT_FALSE(bare->hasTableFooter());
    EXPECT_FALSE(bare->hasPageTotal());
    EXPECT_FALSE(bare->hasPageBreak());
    EXPECT_FALSE(grid->region(1)->autoTree());
    // The first region has no AutoTree attribute, which reads as true; the "false" in small
    // letters on the second one is understood.
    EXPECT_TRUE(grid->region(0)->autoTree());
    // An unknown parent is no error; the region simply becomes a top-level one.
    EXPECT_EQ(grid->region(2)->parent(), nullptr);
    EXPECT_EQ(grid->findRegion(QStringLiteral("flags")), grid->region(1));
    EXPECT_THROW(grid->region(3), std::out_of_range);

    const QDomElement saved = savedElement(doc, grid.get()).firstChildElement(QStringLiteral("Regions"));
    // The flag was read as "false" and is written as "False", since writing uses one spelling. It
    // appears at all because it differs from the default.
    EXPECT_EQ(saved.childNodes().at(1).toElement().attribute(QStringLiteral("AutoTree")), QStringLiteral("False"));

    // More group headers than footers cannot be paired: the file is no template.
    Held<CLVTTableDesignMatrix> broken;
    EXPECT_EQ(lvtMessageOf([&] {
                  broken->loadFromXML(parsedElement(doc, QStringLiteral(
                      "<Grid><Regions><TableRegion><TableGroupHeader/><TableGroupHeader/><TableGroupFooter/>"
                      "</TableRegion></Regions></Grid>")));
              }),
              QStringLiteral("文件格式非法"));
}

TEST(ListDesigns, DuplicateNamesGetTheirPosition)
{
    Held<CLVTTableDesignMatrix> grid;
    grid->addRegion()->setName(QStringLiteral("A"));
    grid->addRegion()->setName(QStringLiteral("A"));
    // Called for its effect on the model and not for the text: saving renames duplicates. The
    // first region gets its index appended, "A" plus 0 giving "A0", and the last one keeps the
    // plain name.
    savedText(grid.get());
    EXPECT_EQ(grid->region(0)->name(), QStringLiteral("A0"));
    EXPECT_EQ(grid->region(1)->name(), QStringLiteral("A"));
}

TEST(ListDesigns, LayoutOfAListWithEveryRegionAndANestedList)
{
    Held<CLVTTableDesignMatrix> grid;
    QDomDocument doc;
    grid->loadFromXML(parsedElement(doc, QStringLiteral(
        "<Grid RowCount=\"9\" ColCount=\"5\"><Regions>"
        "<TableRegion Name=\"Main\" RowCount=\"2\"><TableHeader RowCount=\"1\"/>"
        "<TableGroupHeader RowCount=\"1\"/><TableGroupFooter RowCount=\"1\"/>"
        "<TablePageTotal RowCount=\"1\"/><TableFooter RowCount=\"1\"/><TablePageBreak RowCount=\"1\"/></TableRegion>"
        "</Regions></Grid>")));
    CLVTTableRegion* main = grid->region(0);
    // Rows are handed out from 1 in this order: header 1, group header 2, the region's own two
    // rows 3 and 4, group footer 5, page total 6, footer 7, page break 8. The region's startRow is
    // that of its own rows, not of its header.
    EXPECT_EQ(main->header()->startRow(), 1);
    EXPECT_EQ(main->groupHeaders().at(0)->startRow(), 2);
    EXPECT_EQ(main->startRow(), 3);
    EXPECT_EQ(main->groupFooters().at(0)->startRow(), 5);
    EXPECT_EQ(main->pageTotal()->startRow(), 6);
    EXPECT_EQ(main->footer()->startRow(), 7);
    EXPECT_EQ(main->pageBreak()->startRow(), 8);
    // Reading also pairs each group header with its footer, which is why unequal numbers of them
    // are refused.
    EXPECT_EQ(main->groupHeaders().at(0)->footer(), main->groupFooters().at(0));

    Held<CLVTTableDesignMatrix> nested;
    CLVTTableRegion* parent = nested->addRegion();
    parent->setRowCount(2);
    CLVTTableRegion* child = nested->addRegion(parent);
    // With its header hidden the child takes no row for it. The parent's header is row 1 and its
    // own rows are 2 and 3, so the child's rows begin at 4.
    child->header()->setVisible(false);
    // Comes after the row count and the visibility are set, because the positions follow from
    // both.
    nested->renumberRegions();
    EXPECT_EQ(parent->startRow(), 2);
    EXPECT_EQ(child->getLevel(), 1);
    EXPECT_EQ(child->startRow(), 4);
    EXPECT_EQ(parent->firstChildTableRegion(), child);
    // Written and read back, the nesting holds.
    const QString text = savedText(nested.get());
    Held<CLVTTableDesignMatrix> copy;
    copy->loadFromXML(parsedElement(doc, text));
    EXPECT_EQ(copy->region(1)->parent(), copy->region(0));
    // The copy is not renumbered by hand, so loading has to work out the positions. Row 4 also
    // shows that the hidden header was written and read back.
    EXPECT_EQ(copy->region(1)->startRow(), 4);
    EXPECT_EQ(savedText(copy.get()), text);
}

}
