/*
 * Checks which records of a table an expression sees when something else has already positioned
 * the data. In the first test a cell takes the overlap of the groups held by its left and top
 * masters; in the second, a relation leads from the current record of one table to the matching
 * record of another. Groups and records are reference counted, and the tests detach them from
 * cells and tables before releasing their own references.
 */
#include <gtest/gtest.h>

#include "CLVTDataReader.h"
#include "CLVTDataWithRecord.h"
#include "CLVTGroup.h"
#include "CLVTTable.h"
#include "ExprFixture.h"
#include "LVTDesignCell.h"
#include "LVTExtendCell.h"

namespace {

// Both ends are included. The group is returned with one reference, which the caller has to
// release.
CLVTGroup* groupOf(CLVTTable* table, LVTMemoryDataSource* source, int from, int to)
{
    auto* group = new CLVTGroup(table, 2);
    group->addRef();
    for (int i = from; i <= to; ++i)
        group->appendRecord(source->row(i));
    return group;
}

}

TEST(LVTDataPositioning, TheCellsMastersPlaceTheRecords)
{
    ExprFixture f;
    CLVTTable* t = f.store->findTable(QStringLiteral("T"));
    CLVTDesignCell design;
    design.setBoundTable(static_cast<ILVTTable*>(t));
    CLVTGroup* rows3to5 = groupOf(t, f.t, 3, 5);
    CLVTGroup* rows4to8 = groupOf(t, f.t, 4, 8);
    // Row 4 lies in both groups, so it can serve as the current record of the overlap.
    auto* record = new CLVTDataWithRecord(t, f.t->row(4), QStringLiteral("Name"));
    record->addRef();

    // Left master on rows 3-5 at row 4, top master on rows 4-8: the cell sees rows 4-5.
    CLVTExtendCell left, top, cell;
    left.setSlaveGroupCounts(1, 0);
    top.setSlaveGroupCounts(0, 1);
    left.setGroup(rows3to5);
    left.setDataWithRecord(record);
    top.setGroup(rows4to8);
    cell.setDesignCell(&design);
    cell.setLeftMaster(&left, 0);
    cell.setTopMaster(&top, 0);

    // Rows 3 to 5 and 4 to 8 share rows 4 and 5, so the count is 2, the sum 4 + 5 = 9, and the
    // single field reads row 4.
    for (const auto& [text, value] : {std::pair{"T.Name", "n04"}, {"Count(T.Id[])", "2"}, {"Sum(T.Amount[])", "9"}}) {
        CLVTExprParser* parser = f.newParser(QString::fromUtf8(text));
        parser->setExtendCell(static_cast<ILVTExtendCell2*>(&cell));
        parser->compile();
        CLVTDataReader* reader = parser->evaluateReader();
        ASSERT_TRUE(reader) << text;
        EXPECT_EQ(reader->asString(), QString::fromUtf8(value)) << text;
        parser->Release();
    }
    // The cell is bound to what its own table ended on.
    EXPECT_EQ(cell.dataWithRecord(), record);
    ASSERT_TRUE(cell.group());
    EXPECT_EQ(cell.group()->recordCount(), 2);

    f.store->resetTables();
    // The cell leaves its masters first, then the cells drop their groups and records, and the
    // references taken at the start of the test go last.
    cell.leaveMasterGroups();
    cell.setGroup(nullptr);
    cell.setDataWithRecord(nullptr);
    left.setGroup(nullptr);
    left.setDataWithRecord(nullptr);
    top.setGroup(nullptr);
    record->release();
    rows3to5->release();
    rows4to8->release();
}

TEST(LVTDataPositioning, FieldsReadThroughARelationToACurrentRecord)
{
    ExprFixture f;
    // Relates V.Key to U.Code. The returned reference is not needed, so it is released at once.
    f.store->addRelation(QStringLiteral("U"), QStringLiteral("V"), QStringLiteral("Code"), QStringLiteral("Key"))->Release();
    CLVTTable* u = f.store->findTable(QStringLiteral("U"));
    EXPECT_EQ(f.value(QStringLiteral("V.Id")), QStringLiteral("0")) << "no related record: the first of the group";
    auto* current = new CLVTDataWithRecord(u, f.u->row(0), QStringLiteral("Code"));
    current->addRef();
    u->setDataWithRecord(current);
    // With row 0 of U current, V.Id reads the first V record whose Key equals that row's Code. Its
    // Id is 3, hence 30.
    EXPECT_EQ(f.value(QStringLiteral("V.Id * 10")), QStringLiteral("30"));
    f.u->cell(0, 0) = QStringLiteral("z");
    // No Key equals z any more. A current record without a match gives null and does not fall back
    // to the first record, as happens when no record is current.
    EXPECT_EQ(f.value(QStringLiteral("V.Id")), QStringLiteral("<null>"));
    // Takes the record off the table before the test gives up its own reference.
    u->setDataWithRecord(static_cast<CLVTDataWithRecord*>(nullptr));
    current->release();
}
