#include "InputFixture.h"

#include <QColor>

#include "TBLView.h"

TEST_F(InputTest, UniqueNamesOfPastedRows)
{
    for (const char* name : {"Plate1", "Plate2", "Rib1", "O'Brien1"})
        addDetail().setAsString("Name", name);
    const struct {
        const char* name;
        const char* unique;
    } cases[] = {{"Plate1", "Plate3"}, {"Plate9", "Plate3"}, {"Rib", "Rib2"}, {"Web", "Web1"}, {"O'Brien1", "O'Brien2"}};
    for (const auto& c : cases)
        EXPECT_EQ(rows->makeUniqueName(c.name), c.unique) << c.name;
}

TEST_F(InputTest, AWeldedSectionIsPastedWithItsPlatesAndColours)
{
    const TBLTable details = table("Detail");
    const TBLRecord welded = addDetail();
    welded.setAsString("Name", "Col1");
    type(welded, 6, "H400*200*8*12");
    const TBLView plates = details.createView(QStringLiteral("pID = %1").arg(welded.id()));
    ASSERT_EQ(plates.recordCount(), 3);
    rows->colorStore()->storeColor(QColor(9, 9, 9), {{plates.record(1), 6}, {welded, 2}});
    const TBLRecord unnamed = addDetail();

    const TBLTable elements = table("Element");
    const TBLRecord target = elements.newRecord();
    target.setAsInteger("FloorID", 1);
    elements.append(target);
    const int before = details.recordCount();
    int pos = details.recordCount();
    rows->pasteRecord(welded, pos, target.id());
    rows->pasteRecord(plates.record(0), pos, target.id()); // a plate alone is not copied
    rows->pasteRecord(unnamed, pos, target.id());
    EXPECT_EQ(details.recordCount(), before + 5);
    EXPECT_EQ(pos, before + 5);

    const TBLRecord copy = details.record(before);
    EXPECT_EQ(copy.asString("Name"), "Col2");
    EXPECT_EQ(copy.asInteger("ElementID"), target.id());
    EXPECT_EQ(copy.asString("Size"), "H400*200*8*12*12");
    for (int i = 1; i <= 3; ++i) {
        const TBLRecord plate = details.record(before + i);
        EXPECT_EQ(plate.asInteger("pID"), copy.id());
        EXPECT_EQ(plate.asInteger("ElementID"), target.id());
        EXPECT_EQ(plate.asString("Size"), plates.record(i - 1).asString("Size"));
    }
    EXPECT_EQ(details.record(before + 4).asString("Name"), "");
    const TBLView colours = table("CellColor").createView(
        QStringLiteral("(RecordID = %1) or (RecordID = %2)").arg(copy.id()).arg(details.record(before + 2).id()));
    EXPECT_EQ(colours.recordCount(), 2);
}

TEST_F(InputTest, SeveralRowsPastedAtOnceGetTheirOwnNamesAndPlates)
{
    const TBLTable details = table("Detail");
    const TBLRecord welded = addDetail();
    welded.setAsString("Name", "Col1");
    type(welded, 6, "H400*200*8*12");
    const TBLRecord plate = addDetail();
    plate.setAsString("Name", "Col7");
    const int before = details.recordCount();
    int pos = before;
    rows->pasteRecords({welded, plate, welded}, pos, welded.asInteger("ElementID"));
    ASSERT_EQ(pos, before + 9) << "two welded rows with three plates each, and a row";

    QStringList names;
    for (int i = before; i < pos; ++i)
        names << details.record(i).asString("Name");
    EXPECT_EQ(names.at(0), "Col2");
    EXPECT_EQ(names.at(4), "Col3");
    EXPECT_EQ(names.at(5), "Col4");
    for (int copy : {before, before + 5}) {
        for (int i = 1; i <= 3; ++i)
            EXPECT_EQ(details.record(copy + i).asInteger("pID"), details.record(copy).id()) << copy << " " << i;
    }
}
