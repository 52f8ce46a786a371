/*
 * Works on extend grids filled by hand, without a design run, to pin down the rules that extension
 * relies on. Lines made later start with defaults, deleting a line also takes the lines of the
 * slaves of its cells, and a cell deletes just the formats it owns. Masters and slaves are linked
 * through numbered groups, whose counts are set on the master before a slave joins. The last test
 * frees a large grid step by step through its release interface.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "ExtendTestGrid.h"
#include "LVTCellOption.h"
#include "LVTExtendCol.h"
#include "LVTExtendRow.h"

namespace {

// Lives across tests, so each test that counts sets it to 0 first.
int deletedFormats = 0;

// Counts its deletion also when a cell deletes it through a base pointer, as the destructor is
// virtual.
struct CountedFormat : CLVTCellFormat {
    ~CountedFormat() override { ++deletedFormats; }
};

}

TEST(ExtendGrid, LinesMadeLaterAreExtendLinesWithTheirDefaults)
{
    // The fixture takes columns first, then rows: 2 rows plus the 2 inserted ones make the 4
    // below.
    ExtendTestGrid t(3, 2);
    t.grid->insertRows(1, 2);
    t.grid->insertCols(0, 1);
    ASSERT_EQ(t.grid->getRowCount(), 4);
    for (int32_t r = 0; r < t.grid->getRowCount(); ++r) {
        CLVTExtendRow* row = t.grid->extendRow(r);
        EXPECT_TRUE(row->isVisible());
        EXPECT_TRUE(t.grid->isRowExpanded(r));
        EXPECT_EQ(row->level(), 0);
        EXPECT_EQ(row->height(), 18);
    }
    for (int32_t c = 0; c < t.grid->getColCount(); ++c)
        EXPECT_TRUE(t.grid->isColVisible(c));
    // The grid's row data is the level.
    t.grid->setRowData(2, 3);
    EXPECT_EQ(t.grid->extendRow(2)->level(), 3);
    // A new line has no cells until one is placed, so a place inside the grid gives null, whereas
    // a row past the end throws.
    EXPECT_EQ(t.grid->extendCell(2, 1), nullptr);
    EXPECT_ANY_THROW(t.grid->extendRow(4));
}

TEST(ExtendGrid, MergeIdentitiesMarkThePlacesOfEachMergedCell)
{
    ExtendTestGrid t(6, 8);
    t.put(1, 1);
    // After column and row come the row span and the column span: this cell covers rows 2 to 3 and
    // columns 2 to 4.
    CLVTExtendCell* first = t.put(2, 2, 2, 3);
    t.put(1, 3);
    t.put(2, 5, 2, 3);
    t.grid->buildLineCellLists();
    for (int32_t r = 0; r < 8; ++r) {
        for (int32_t c = 0; c < 6; ++c) {
            const bool inFirst = r >= 2 && r <= 3 && c >= 2 && c <= 4;
            const bool inSecond = r >= 5 && r <= 6 && c >= 2 && c <= 4;
            // Merged cells are numbered from 1, here from the top down. Single cells and empty
            // places both give 0.
            EXPECT_EQ(t.grid->lineCellId(c, r), inFirst ? 1 : inSecond ? 2 : 0) << c << "," << r;
        }
    }
    int32_t c = 4;
    int32_t r = 3;
    // Changes both arguments in place: the corner (4, 3) becomes the origin (2, 2).
    t.grid->mergeOrigin(c, r);
    EXPECT_EQ(t.grid->extendCell(c, r), first);
    EXPECT_EQ(t.grid->visibleCellAt(3, 3), first);
}

TEST(ExtendGrid, DeletingARowTakesTheRowsOfItsSlavesFromTheBottomUp)
{
    ExtendTestGrid t(4, 8);
    CLVTExtendCell* master = t.put(1, 1);
    // The left group count comes first, then the top one. One top group allows index 0 in the
    // setTopMaster calls below.
    master->setSlaveGroupCounts(0, 1);
    CLVTExtendCell* above = t.put(1, 2);
    CLVTExtendCell* slave = t.put(1, 4);
    slave->setSlaveGroupCounts(1, 0);
    CLVTExtendCell* sameRow = t.put(2, 4);
    CLVTExtendCell* further = t.put(1, 5);
    CLVTExtendCell* below = t.put(1, 6);
    slave->setTopMaster(master, 0);
    further->setTopMaster(master, 0);
    sameRow->setLeftMaster(slave, 0);
    QList<CLVTExtendCell*> cells{master, above, slave, sameRow, further, below};

    // Row 4 comes up twice (a slave and its own slave) and goes once.
    EXPECT_EQ(t.grid->deleteExtendRow(1, &cells, false), 1);
    EXPECT_EQ(t.grid->getRowCount(), 5);
    EXPECT_EQ(cells, (QList<CLVTExtendCell*>{above, below}));
    EXPECT_EQ(t.grid->extendCell(1, 1), above);
    EXPECT_EQ(t.grid->extendCell(1, 3), below);
    // Three rows above it are gone: 6 - 3 = 3.
    EXPECT_EQ(below->getRow(), 3);
}

TEST(ExtendGrid, DeletingASlaveRowLeavesItsMastersGroup)
{
    ExtendTestGrid t(4, 6);
    CLVTExtendCell* master = t.put(1, 1);
    master->setSlaveGroupCounts(0, 1);
    CLVTExtendCell* a = t.put(1, 2);
    CLVTExtendCell* b = t.put(1, 3);
    a->setTopMaster(master, 0);
    b->setTopMaster(master, 0);
    // The list of cells is optional. Row 2 holds a slave, so its row goes alone and the master
    // stays.
    EXPECT_EQ(t.grid->deleteExtendRow(2, nullptr, false), 2);
    EXPECT_EQ(master->topGroup(0), CLVTExtendCell::CellList{b});
    // The second slave moves up to be the first of the group.
    EXPECT_EQ(master->firstTopSlave(0), b);
    EXPECT_EQ(b->getRow(), 2);
}

TEST(ExtendGrid, DeletingAColumnTakesTheColumnsOfItsLeftSlaves)
{
    ExtendTestGrid t(7, 3);
    CLVTExtendCell* master = t.put(1, 1);
    master->setSlaveGroupCounts(2, 0);
    CLVTExtendCell* keep = t.put(2, 1);
    CLVTExtendCell* s1 = t.put(3, 1);
    CLVTExtendCell* s2 = t.put(5, 1);
    CLVTExtendCell* last = t.put(6, 1);
    s1->setLeftMaster(master, 0);
    s2->setLeftMaster(master, 1);
    QList<CLVTExtendCell*> cells{master, keep, s1, s2, last};
    // The slaves sit in two different left groups, and both are followed: columns 1, 3 and 5 go,
    // which leaves 7 - 3 = 4.
    EXPECT_EQ(t.grid->deleteExtendCol(1, &cells, true), 1);
    EXPECT_EQ(t.grid->getColCount(), 4);
    EXPECT_EQ(cells, (QList<CLVTExtendCell*>{keep, last}));
    EXPECT_EQ(keep->getCol(), 1);
    EXPECT_EQ(last->getCol(), 3);
}

TEST(ExtendGrid, CellsDeleteOnlyTheFormatsAndOptionsOfTheirOwn)
{
    deletedFormats = 0;
    {
        ExtendTestGrid t(3, 4);
        CountedFormat* shared = new CountedFormat;
        CLVTCellFormat* pooled = t.formats.addFormat(shared);
        // This cell is built on a format it does not own, so removing the cell must leave the
        // format alone.
        auto* templateCell = new CLVTExtendCell(shared, t.options.option(0));
        templateCell->setCol(1);
        templateCell->setRow(1);
        t.grid->placeCell(templateCell);

        CLVTExtendCell* own = t.put(1, 2);
        own->setCellFormat(new CountedFormat);
        // Replacing a format of its own deletes the old one at once, hence the count of 1.
        own->setCellFormat(new CountedFormat);
        EXPECT_EQ(deletedFormats, 1);
        // Going back to a pooled format deletes the second own format too. From here on the cell
        // owns no format.
        own->setCellFormat(pooled);
        EXPECT_EQ(deletedFormats, 2);
        own->setCellOption(new CLVTCellOption);

        CLVTExtendCell* dropped = t.put(1, 3);
        dropped->setCellFormat(new CountedFormat);
        t.grid->deleteExtendRow(3, nullptr, true);
        EXPECT_EQ(deletedFormats, 3);

        CLVTExtendCell* copy = t.put(2, 2);
        copy->setCellFormat(new CountedFormat);
        auto* instance = new CLVTExtendCell(shared, t.options.option(0));
        instance->assignFrom(copy);
        // The instance gets a separate format that is not in the pool. If both cells pointed to
        // one, deleting the instance would leave the other with a dangling pointer.
        EXPECT_NE(instance->cellFormat(), copy->cellFormat());
        EXPECT_EQ(t.formats.indexOf(instance->cellFormat()), -1);
        delete instance;
        EXPECT_EQ(deletedFormats, 3);
        // A row's cells go with it, each with the format of its own.
        t.grid->deleteExtendRow(2, nullptr, false);
        // Row 2 holds two cells, but the count rises by just one: the first uses the pooled
        // format, the second owns its own.
        EXPECT_EQ(deletedFormats, 4);
        delete shared;
        EXPECT_EQ(deletedFormats, 5);
    }
    // The template cell's shared format was never the grid's to delete.
    EXPECT_EQ(deletedFormats, 5);
}

TEST(ExtendCell, InstancesShareTheirCopiesAndStartWithEmptyGroups)
{
    ExtendTestGrid t(5, 5);
    CLVTExtendCell* first = t.put(1, 1);
    // Without a list of copies a cell has no index, yet it counts as its own copy 0.
    EXPECT_EQ(first->copyIndex(), -1);
    EXPECT_EQ(first->copyAt(0), first);
    EXPECT_EQ(first->copyAt(1), nullptr);

    first->setSlaveGroupCounts(2, 1);
    CLVTExtendCell* slave = t.put(2, 1);
    slave->setLeftMaster(first, 1);
    // Two groups allow the indexes 0 and 1; index 2 is refused.
    EXPECT_THROW(t.put(3, 1)->setLeftMaster(first, 2), std::out_of_range);

    auto* second = new CLVTExtendCell(t.formats.format(0), t.options.option(0));
    second->assignFrom(first);
    // Assigning takes over the number of groups, but neither the place in the grid nor the slaves
    // in the groups.
    EXPECT_EQ(second->getRow(), -1);
    EXPECT_EQ(second->leftGroupCount(), 2);
    EXPECT_EQ(second->topGroupCount(), 1);
    EXPECT_TRUE(second->leftGroup(1).isEmpty());
    first->setCopies({first, second});
    second->assignFrom(first);
    // Both cells refer to one list, so the replacement made through the first cell below is seen
    // by the second as well. The second then has no index, as it is no longer in the list.
    EXPECT_EQ(second->sharedCopies(), first->sharedCopies());
    EXPECT_EQ(second->copyIndex(), 1);
    second->setCol(1);
    second->setRow(2);
    t.grid->placeCell(second);
    auto* third = t.put(1, 3);
    first->replaceCopy(1, third);
    EXPECT_EQ(second->copyIndex(), -1);
    EXPECT_EQ(second->copyAt(1), third);
}

TEST(ExtendCell, AreasReachOverTheSlavesOfEachSide)
{
    ExtendTestGrid t(8, 8);
    CLVTExtendCell* master = t.put(1, 1, 2, 1);
    master->setSlaveGroupCounts(1, 1);
    CLVTExtendCell* left = t.put(3, 1, 1, 2);
    left->setSlaveGroupCounts(1, 0);
    CLVTExtendCell* leftOfLeft = t.put(6, 2);
    CLVTExtendCell* top = t.put(2, 5);
    left->setLeftMaster(master, 0);
    leftOfLeft->setLeftMaster(left, 0);
    top->setTopMaster(master, 0);

    // The row area follows left slaves through the chain: column 6 is reached by the slave of a
    // slave. The top slave on row 5 does not count, so the bottom stays at the master's own row 2.
    const CLVTCellRange rows = master->rowArea();
    EXPECT_EQ(rows.top(), 1);
    EXPECT_EQ(rows.left(), 1);
    EXPECT_EQ(rows.bottom(), 2);
    EXPECT_EQ(rows.right(), 6);
    // The column area does the same over top slaves: down to row 5 and right to column 2, without
    // the left slaves.
    const CLVTCellRange cols = master->colArea();
    EXPECT_EQ(cols.bottom(), 5);
    EXPECT_EQ(cols.right(), 2);
    EXPECT_TRUE(master->coversRowsOf(leftOfLeft));
    EXPECT_FALSE(master->coversColsOf(left));
}

// A grid that is going is freed from its last row on, a part per step, and the
// rows left stay whole until their own step.
TEST(ExtendGrid, AGoingGridIsFreedInStepsFromItsLastRow)
{
    deletedFormats = 0;
    constexpr int32_t rows = 3000;
    ExtendTestGrid t(3, rows);
    // Row 0 stays without a cell, so there are rows - 1 formats to delete in all.
    for (int32_t r = 1; r < rows; ++r)
        t.put(1, r)->setCellFormat(new CountedFormat);
    CLVTExtendCell* first = t.grid->extendCell(1, 1);
    ILVTSteppedRelease* release = nullptr;
    // The reference handed out here is given back by the Release at the end.
    ASSERT_EQ(t.grid->QueryInterface(IID_ILVTSteppedRelease, reinterpret_cast<void**>(&release)), S_OK);
    // A spent budget still frees a part, not the whole.
    EXPECT_FALSE(release->releaseStep(0));
    const int32_t left = t.grid->getRowCount();
    EXPECT_GT(left, 0);
    EXPECT_LT(left, rows);
    // Each freed row took one format with it. This holds as long as row 0 is still there, which
    // has none.
    EXPECT_EQ(deletedFormats, rows - left);
    EXPECT_EQ(t.grid->extendCell(1, 1), first);
    EXPECT_EQ(t.grid->extendCell(1, left - 1)->getRow(), left - 1);
    int steps = 1;
    // Bounds the loop, so that steps without progress fail the test and do not hang it.
    while (!release->releaseStep(0))
        ASSERT_LT(++steps, rows) << "the steps free nothing";
    EXPECT_EQ(t.grid->getRowCount(), 0);
    EXPECT_EQ(deletedFormats, rows - 1);
    release->Release();
}
