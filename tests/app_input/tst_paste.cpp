/*
 * Pastes detail rows and checks the names, parents, elements and colours of the copies. A case
 * adds rows, pastes their records at a position and reads the new rows back from the Detail table
 * by index. The position is passed by reference and moves on by the number of rows written, so one
 * paste continues where the last one stopped. A welded row brings its three plates along and so
 * takes four places.
 */
#include "InputFixture.h"

#include <QColor>
#include <QHash>

#include <iterator>

#include "STKTInputColumns.h"
#include "TBLView.h"

// The number at the end of a name gives way to the lowest one free. With Plate1 and Plate2 taken,
// Plate1 and Plate9 both give Plate3, since asking for a name does not reserve it. Rib has no
// number and gives Rib2 because Rib1 exists.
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
    // The size is typed, not set on the field, because typing splits the section into its plates.
    // It also completes the size to H400*200*8*12*12, which the copy shows below.
    type(welded, InputColumn::Size, "H400*200*8*12");
    const TBLView plates = details.createView(QStringLiteral("pID = %1").arg(welded.id()));
    ASSERT_EQ(plates.recordCount(), 3);
    // One colour on the second plate and one on the welded row; both must turn up again under the
    // ids of the copies.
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
    // Four rows for the welded section, none for the lone plate and one for the unnamed row.
    EXPECT_EQ(details.recordCount(), before + 5);
    EXPECT_EQ(pos, before + 5);

    const TBLRecord copy = details.record(before);
    EXPECT_EQ(copy.asString("Name"), "Col2");
    EXPECT_EQ(copy.asInteger("ElementID"), target.id());
    EXPECT_EQ(copy.asString("Size"), "H400*200*8*12*12");
    // The view filters on the original's id, so the copied plates stay out of it and record i - 1
    // is still the source of copy i.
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
    type(welded, InputColumn::Size, "H400*200*8*12");
    const TBLRecord plate = addDetail();
    plate.setAsString("Name", "Col7");
    const int before = details.recordCount();
    int pos = before;
    rows->pasteRecords({welded, plate, welded}, pos, welded.asInteger("ElementID"));
    ASSERT_EQ(pos, before + 9) << "two welded rows with three plates each, and a row";

    QStringList names;
    for (int i = before; i < pos; ++i)
        names << details.record(i).asString("Name");
    // The first welded copy fills offsets 0 to 3, the plain row 4 and the second welded copy 5 to
    // 8.
    EXPECT_EQ(names.at(0), "Col2");
    EXPECT_EQ(names.at(4), "Col3");
    EXPECT_EQ(names.at(5), "Col4");
    for (int copy : {before, before + 5}) {
        for (int i = 1; i <= 3; ++i)
            EXPECT_EQ(details.record(copy + i).asInteger("pID"), details.record(copy).id()) << copy << " " << i;
    }
}

// Names are numbered from the lowest free one of the elements involved: gaps
// are filled first, a name another base gave is skipped, and a row of an element
// not involved takes nothing.
TEST_F(InputTest, PastedNamesFillGapsAndSkipNamesGivenOnTheWay)
{
    const TBLTable details = table("Detail");
    QHash<QString, TBLRecord> rowNamed;
    for (const char* name : {"A1", "A2", "A3", "A5", "A6", "A7", "A8", "A9", "A10", "B2"}) {
        // The hash holds handles to the rows, so a name set through it lands in the table.
        rowNamed.insert(name, addDetail());
        rowNamed[name].setAsString("Name", name);
    }
    const TBLTable elements = table("Element");
    const TBLRecord other = elements.newRecord();
    other.setAsInteger("FloorID", 1);
    elements.append(other);
    const TBLRecord elsewhere = details.newRecord();
    elsewhere.setAsInteger("ElementID", other.id());
    elsewhere.setAsString("Name", "A4");
    details.append(elsewhere);

    // A4 is free here although the other element has one. The fourth paste must pass A11 and A12,
    // both given earlier in the same call.
    const struct {
        const char* source;
        const char* pasted;
    } cases[] = {{"A1", "A4"}, {"A1", "A11"}, {"A10", "A12"}, {"A1", "A13"}, {"B2", "B1"}, {"B2", "B3"}};
    QList<TBLRecord> sources;
    for (const auto& c : cases)
        sources << rowNamed.value(c.source);
    const int before = details.recordCount();
    int pos = before;
    rows->pasteRecords(sources, pos, element.id());
    ASSERT_EQ(pos, before + int(std::size(cases)));
    for (int i = 0; i < int(std::size(cases)); ++i)
        EXPECT_EQ(details.record(before + i).asString("Name"), cases[i].pasted) << i;
}
