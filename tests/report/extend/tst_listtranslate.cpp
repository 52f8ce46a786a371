/*
 * Lays out table regions on a list-style design and checks the expressions that translation writes
 * into its driver column. Filter and sort texts are first tested alone, then as parts of the
 * detail, group and footer expressions. A test adds regions, calls layout() to give them rows, and
 * only then translates and reads the cells by start row. Clearing takes the generated texts out
 * again, so that the design can be translated anew. The tables come from the JSON below, while
 * relations are added by the tests that need them.
 */
#include <gtest/gtest.h>

#include "LVTDesignRow.h"
#include "LVTListTranslator.h"
#include "ListDesignFixture.h"

namespace {

// Master (key ID) with a relation to Detail (MasterID); Parent (key ID) without one to
// Child, whose ID is a plain field; Tree has a parent field.
const char* const tables = R"({"tables": [
  {"name": "Master", "columns": [{"name": "ID", "type": 2, "kind": 0}, {"name": "Name"}]},
  {"name": "Detail", "columns": [{"name": "DID", "type": 2, "kind": 0}, {"name": "MasterID", "type": 2},
                                 {"name": "Kind"}]},
  {"name": "Parent", "columns": [{"name": "ID", "type": 2, "kind": 0}]},
  {"name": "Child", "columns": [{"name": "CID", "type": 2, "kind": 0}, {"name": "ID", "type": 2}, {"name": "X"}]},
  {"name": "Tree", "columns": [{"name": "ID", "type": 2, "kind": 0}, {"name": "PID", "type": 2, "kind": 1, "ref": "Tree"},
                               {"name": "Name"}]}
]})";

// Names the outer and the nested table, the filter set by the user and the whole filter text
// expected for the nested region.
struct FilterCase {
    const char* parent;
    const char* child;
    const char* filter;
    const char* expected;
};

class ListFilter : public ::testing::TestWithParam<FilterCase>
{
};

TEST_P(ListFilter, NestedRegionGetsTheMasterCondition)
{
    const FilterCase& c = GetParam();
    ListDesignFixture f(tables);
    // Added for every case, but it concerns only the pair Master and Detail; the other pairs have
    // to be matched by field name.
    f.relate("Master", "Detail", "ID", "MasterID");
    CLVTTableRegion* parent = f.addRegion(QString::fromUtf8(c.parent));
    CLVTTableRegion* child = f.addRegion(QString::fromUtf8(c.child), parent);
    child->setDataSourceFilter(QString::fromUtf8(c.filter));
    EXPECT_EQ(regionFilterText(child, f.store).toStdString(), c.expected);
    // A top-level region keeps its filter whatever it holds.
    parent->setDataSourceFilter(QString::fromUtf8(c.filter));
    EXPECT_EQ(regionFilterText(parent, f.store).toStdString(), c.filter);
}

// With a relation its fields are used, so Detail gets MasterID=Master.ID. Without one, a child
// field named like the parent's key is taken, so Child gets ID=Parent.ID. A user filter is put in
// brackets before the condition: "Kind = 1" becomes "(Kind = 1) and(MasterID=Master.ID)". The
// missing blank after "and" is part of the expected text.
INSTANTIATE_TEST_SUITE_P(
    Cases, ListFilter,
    ::testing::Values(FilterCase{"Master", "Detail", "", "MasterID=Master.ID"},
                      FilterCase{"Master", "Detail", "Kind = 1", "(Kind = 1) and(MasterID=Master.ID)"},
                      FilterCase{"Parent", "Child", "X=1", "(X=1) and(ID=Parent.ID)"},
                      FilterCase{"Parent", "Child", "", "ID=Parent.ID"},
                      // Already holding the condition: kept as the user wrote it, whole.
                      FilterCase{"Parent", "Child", "(ID=Parent.ID) and (X=1)", "(ID=Parent.ID) and (X=1)"},
                      // A child whose field of the parent's key name is its own key: no condition.
                      FilterCase{"Child", "Parent", "", ""}));

TEST(ListTranslate, SortTextAddsTheTreeOrderOnlyForAParentField)
{
    ListDesignFixture f(tables);
    CLVTTableRegion* tree = f.addRegion(QStringLiteral("Tree"));
    tree->setDataSourceSort(QStringLiteral("Name"));
    // The user's sort comes first and the tree order, key=parent field, follows after a semicolon.
    // Without a user sort the semicolon goes too.
    EXPECT_EQ(regionSortText(tree, f.store), QStringLiteral("Name;ID=PID"));
    tree->setDataSourceSort(QString());
    EXPECT_EQ(regionSortText(tree, f.store), QStringLiteral("ID=PID"));
    // Switching the automatic tree off drops the tree order, although the table still has its
    // parent field.
    tree->setAutoTree(false);
    EXPECT_EQ(regionSortText(tree, f.store), QString());
    CLVTTableRegion* flat = f.addRegion(QStringLiteral("Master"));
    flat->setDataSourceSort(QStringLiteral("Name"));
    EXPECT_EQ(regionSortText(flat, f.store), QStringLiteral("Name"));
}

TEST(ListTranslate, DetailExpressionFollowsSortAndDistinct)
{
    struct Case {
        const char* sort;
        const char* distinct;
        const char* expected;
    };
    // The sort goes into the brackets after a bar. A distinct field replaces the key field ID and
    // wraps the list, so sort and distinct on Name give distinct(Master.Name[|Name]).
    for (const Case& c : {Case{"", "", "Master.ID[]"}, Case{"Name", "", "Master.ID[|Name]"},
                          Case{"", "Name", "distinct(Master.Name[])"},
                          Case{"Name", "Name", "distinct(Master.Name[|Name])"}}) {
        // A new fixture for each case keeps texts of the case before out of the grid.
        ListDesignFixture f(tables);
        CLVTTableRegion* region = f.addRegion(QStringLiteral("Master"));
        region->setDataSourceSort(QString::fromUtf8(c.sort));
        region->setDistinctFieldName(QString::fromUtf8(c.distinct));
        f.layout();
        translateListDesign(f.grid, f.store);
        EXPECT_EQ(f.value(region->startRow()).toStdString(), c.expected) << c.sort << "/" << c.distinct;
    }
}

TEST(ListTranslate, GroupLevelsHeadersFootersAndNestedFooter)
{
    ListDesignFixture f(tables);
    f.relate("Master", "Detail", "ID", "MasterID");
    CLVTTableRegion* master = f.addRegion(QStringLiteral("Master"));
    CLVTTableRegion* detail = f.addRegion(QStringLiteral("Detail"), master);
    // The user's filter and the relation must both show up in each expression of the nested
    // region.
    detail->setDataSourceFilter(QStringLiteral("Kind<>''"));
    detail->footer()->setVisible(true);
    CLVTTableGroupHeaderRegion* group = ListDesignFixture::addGroup(detail, QStringLiteral("Kind"));
    f.layout();
    translateListDesign(f.grid, f.store);

    // The text shared by the detail, group and footer expressions; only what surrounds it differs.
    const QString filter = QStringLiteral("(Kind<>'') and(MasterID=Master.ID)");
    EXPECT_EQ(f.value(master->startRow()), QStringLiteral("Master.ID[]"));
    EXPECT_EQ(f.value(detail->startRow()), QStringLiteral("Detail.DID[%1]").arg(filter));
    // The group expression holds the master condition too: a master's groups are of its own records.
    EXPECT_EQ(f.value(group->startRow()), QStringLiteral("group(Detail.Kind[%1])").arg(filter));
    // After a level on a field, the footer groups that field of the current master's records.
    EXPECT_EQ(f.value(detail->footer()->startRow()), QStringLiteral("group(Detail.Kind[%1], 1)").arg(filter));
    // Links: group header under the master, detail under the group, footers under their headers.
    const QString masterName = f.driver(master->startRow())->getCellName();
    EXPECT_EQ(f.driver(group->startRow())->getLeftMasterName(), masterName);
    EXPECT_EQ(f.driver(detail->startRow())->getLeftMasterName(), f.driver(group->startRow())->getCellName());
    EXPECT_EQ(f.driver(group->footer()->startRow())->getLeftMasterName(), f.driver(group->startRow())->getCellName());
    // The detail footer hangs on the master's cell beside the group header, not below it, while
    // the group's own footer belongs to the group header.
    EXPECT_EQ(f.driver(detail->footer()->startRow())->getLeftMasterName(), masterName);
    EXPECT_EQ(f.option(detail->footer()->startRow(), 6), QStringLiteral("False"));
    // Footer rows are given type 2; page total rows get type 1, as the page break test shows.
    EXPECT_EQ(f.grid->getRowType(detail->footer()->startRow()), 2);
    // Levels: top-level rows by their own level, nested rows under their master's.
    EXPECT_EQ(f.grid->getRowLevel(master->startRow()), QStringLiteral("@自动行级别"));
    // A nested row adds its master row's level, and 1 more while the region is shown as a tree.
    EXPECT_EQ(f.grid->getRowLevel(detail->startRow()), QStringLiteral("@自动行级别+@主格行级别+1"));
    detail->setShowTree(false);
    // Row levels can be written again by themselves, without clearing and translating the whole
    // design.
    setRegionRowLevels(f.grid);
    EXPECT_EQ(f.grid->getRowLevel(detail->startRow()), QStringLiteral("@自动行级别+@主格行级别"));
}

TEST(ListTranslate, FooterWithoutFieldLevelGroupsTheDetailList)
{
    ListDesignFixture f(tables);
    f.relate("Master", "Detail", "ID", "MasterID");
    CLVTTableRegion* master = f.addRegion(QStringLiteral("Master"));
    CLVTTableRegion* detail = f.addRegion(QStringLiteral("Detail"), master);
    detail->footer()->setVisible(true);
    // A level on something other than a field leaves the list expression in place.
    CLVTTableGroupHeaderRegion* group = ListDesignFixture::addGroup(detail, QStringLiteral("Kind"), 1);
    f.layout();
    translateListDesign(f.grid, f.store);
    const QString list = QStringLiteral("Detail.DID[MasterID=Master.ID]");
    // Written out, the footer holds group(Detail.DID[MasterID=Master.ID], 1): the detail list
    // itself, as there is no field to group by.
    EXPECT_EQ(f.value(detail->footer()->startRow()), QStringLiteral("group(%1, 1)").arg(list));
    EXPECT_EQ(f.value(group->startRow()), QStringLiteral("group(Detail.%1[])").arg(list));
}

TEST(ListTranslate, PageBreakPageTotalAndEmptyRows)
{
    ListDesignFixture f(tables);
    CLVTTableRegion* region = f.addRegion(QStringLiteral("Master"));
    region->pageBreak()->setVisible(true);
    region->pageTotal()->setVisible(true);
    region->pageTotal()->setRowCount(2);
    region->setPageFeedStyle(1);
    region->setRowCountEachPage(30);
    region->setShowEmptyRow(false);
    f.layout();
    // Merges the driver cells of the two total rows. Translation has to split them, because each
    // row gets a text of its own, and clearing has to bring the span of 2 back.
    f.driver(region->pageTotal()->startRow())->setRowSpan(2);
    translateListDesign(f.grid, f.store);

    const int32_t breakRow = region->pageBreak()->startRow();
    const QString detailName = f.driver(region->startRow())->getCellName();
    // Without a nested list the detail row breaks the page itself; the break row
    // and the total are no slaves of it, or each record would bring a copy of them.
    EXPECT_EQ(f.option(region->startRow(), 0), QStringLiteral("&%1 MOD 30 = 0").arg(detailName));
    EXPECT_EQ(f.option(breakRow, 0), QString());
    EXPECT_EQ(f.option(breakRow, 3), QStringLiteral("False"));
    EXPECT_EQ(f.driver(breakRow)->getLeftMasterName(), QString());
    // Comes from setShowEmptyRow(false) above; the quotes are part of the expression, which is a
    // constant text.
    EXPECT_EQ(f.option(region->startRow(), 5), QStringLiteral("'0'"));
    for (int k = 0; k < 2; ++k) {
        const int32_t row = region->pageTotal()->startRow() + k;
        // Both total rows refer to the detail cell by its name alone, without a link to it as
        // master.
        EXPECT_EQ(f.value(row), detailName);
        EXPECT_EQ(f.driver(row)->getLeftMasterName(), QString());
        EXPECT_EQ(f.grid->getRowType(row), 1);
    }
    EXPECT_EQ(f.driver(region->pageTotal()->startRow())->getRowSpan(), 1);
    clearListDesign(f.grid);
    EXPECT_EQ(f.driver(region->pageTotal()->startRow())->getRowSpan(), 2);

    // Style 2 moves the condition from the detail row to the break row, which then breaks at the
    // last instance and not after a number of records.
    region->setPageFeedStyle(2);
    translateListDesign(f.grid, f.store);
    EXPECT_EQ(f.option(breakRow, 0), QStringLiteral("@IsLastCell"));
    // The design is cleared before each new translation, so texts of the former style cannot pass
    // for results of the next one.
    clearListDesign(f.grid);
    region->setPageFeedStyle(0);
    translateListDesign(f.grid, f.store);
    // With style 0 the break row has no condition, while its option 3 is False just as with style
    // 1.
    EXPECT_EQ(f.option(breakRow, 0), QString());
    EXPECT_EQ(f.option(breakRow, 3), QStringLiteral("False"));
}

TEST(ListTranslate, DriverColumnHiddenOnlyFromTwoRowsAndTitleRows)
{
    ListDesignFixture one(tables);
    one.grid->setColCount(3);
    translateListDesign(one.grid, one.store);
    // The text of option 4 is expected on row 1 below, so a grid of a single row has no place for
    // it.
    EXPECT_EQ(one.option(0, 4), QString());

    ListDesignFixture f(tables);
    CLVTTableRegion* first = f.addRegion(QStringLiteral("Master"));
    first->header()->setVisible(true);
    // Two header rows push the rest down: the header takes rows 1 and 2, the detail row 3, and the
    // second region begins at row 4.
    first->header()->setRowCount(2);
    CLVTTableRegion* second = f.addRegion(QStringLiteral("Parent"));
    second->setTitleRepeatOnEachPage(false);
    second->header()->setVisible(true);
    f.layout();
    translateListDesign(f.grid, f.store);
    EXPECT_EQ(f.option(1, 4), QStringLiteral("False"));
    EXPECT_EQ(first->header()->startRow(), 1);
    EXPECT_EQ(first->startRow(), 3);
    // The second region starts right after the first one's rows.
    EXPECT_EQ(second->getFirstRow(), 4);
    // Rows 0 to 2 are fixed: the row above the regions and the first region's two header rows.
    EXPECT_EQ(f.grid->getFixedRowCount(), 3);
    // A repeated header below the first region's detail row is no title row:
    // the detail row would be one too.
    clearListDesign(f.grid);
    second->setTitleRepeatOnEachPage(true);
    translateListDesign(f.grid, f.store);
    // Fixed rows are counted from the top without gaps. To include the header on row 4, the count
    // would have to be 5 and take in detail row 3.
    EXPECT_EQ(f.grid->getFixedRowCount(), 3);
}

TEST(ListTranslate, CleanUpEmptiesTheDriverColumnAndASecondRunWritesTheSameTexts)
{
    ListDesignFixture f(tables);
    CLVTTableRegion* master = f.addRegion(QStringLiteral("Master"));
    // Page break, nested header and hidden empty rows are set together, so that the driver column
    // gets different kinds of text to clean up.
    master->pageBreak()->setVisible(true);
    master->setPageFeedStyle(1);
    master->setRowCountEachPage(3);
    CLVTTableRegion* detail = f.addRegion(QStringLiteral("Detail"), master);
    detail->header()->setVisible(true);
    detail->setShowEmptyRow(false);
    f.layout();
    // Reads the grid anew at each call: value, both master names and options 0 and 5 of every row.
    // Other options are not compared.
    auto snapshot = [&] {
        QStringList texts;
        for (int32_t row = 0; row < f.grid->getRowCount(); ++row)
            texts << f.value(row) << f.driver(row)->getLeftMasterName() << f.driver(row)->getTopMasterName()
                  << f.option(row, 0) << f.option(row, 5);
        return texts;
    };
    const QStringList before = snapshot();
    translateListDesign(f.grid, f.store);
    const QStringList first = snapshot();
    // Makes sure that translation wrote something; otherwise the comparison after clearing would
    // prove nothing.
    EXPECT_NE(first, before);
    clearListDesign(f.grid);
    EXPECT_EQ(snapshot(), before);
    translateListDesign(f.grid, f.store);
    // Leftovers of the first run, or layout lost by clearing, would change these texts.
    EXPECT_EQ(snapshot(), first);
    clearListDesign(f.grid);
}

TEST(ListTranslate, RegionOfAnUnknownTableIsLinkedButGetsNoExpressions)
{
    ListDesignFixture f(tables);
    CLVTTableRegion* master = f.addRegion(QStringLiteral("Master"));
    // No table of this name is in the JSON, so there is no key field to build a list expression
    // from. The link to the master depends on the regions alone and is still written.
    CLVTTableRegion* ghost = f.addRegion(QStringLiteral("Nowhere"), master);
    f.layout();
    translateListDesign(f.grid, f.store);
    EXPECT_EQ(f.value(ghost->startRow()), QString());
    EXPECT_EQ(f.driver(ghost->startRow())->getLeftMasterName(), f.driver(master->startRow())->getCellName());
}

} // namespace
