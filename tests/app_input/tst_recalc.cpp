/*
 * Checks how weights, areas and their sums are worked out for detail rows, for the plates of
 * welded sections and for the element above them. A case fills a row's fields, sets the selection
 * and the edited column, runs the calculation and compares the displayed values. The calculation
 * works on the selected row, which is the one added last until a case selects another. The last
 * test covers the table lookup that the calculation relies on, across several models.
 */
#include "InputFixture.h"

#include <functional>

#include "STKTCAppFolders.h"
#include "STKTCTableCache.h"
#include "STKTCTableChoice.h"
#include "STKTInputColumns.h"
#include "TBLDatabase.h"
#include "TBLEngineRoot.h"
#include "TBLEngineUtils.h"
#include "TBLFieldSchema.h"
#include "TBLTableSchema.h"
#include "TBLView.h"
#include "tblengine/TBLCodes.h"

namespace {

// Adds a shorthand for a detail row with size, length and count. The fields are set directly, so
// nothing is calculated until a case asks for it.
class Recalc : public InputTest
{
protected:
    // A null length or count leaves the field null, which is not the same as zero: without a
    // length the results stay blank.
    TBLRecord row(const char* size, const char* length, const char* count)
    {
        const TBLRecord rec = addDetail();
        rec.setAsString("Size", size);
        if (length)
            rec.setAsFloat("Length", QString(length).toDouble());
        if (count)
            rec.setAsInteger("Count", QString(count).toInt());
        return rec;
    }
};

}

// A plate weighs thickness * width * length * density: 0.01 * 0.2 * 1 * 7850 = 15.7, and its area
// counts two faces, 2 * 0.2 * 1 = 0.4. A single number serves as both thickness and width, so 12
// gives 0.012 * 0.012 * 7850 = 1.13. An unreadable size gives zeros, while a missing length or a
// welded section gives blanks.
TEST_F(Recalc, RowsByKind)
{
    const struct {
        const char* size;
        const char* length;
        const char* count;
        int sizeKind;
        int column;
        const char* weight;
        const char* sumWeight;
        const char* area;
        const char* sumArea;
    } cases[] = {
        {"10*200", "1000", "2", -1, 7, "15.7", "31.4", "0.4", "0.8"},
        {"12", "1000", "1", -1, 7, "1.13", "1.13", "0.024", "0.024"},
        {"1abc", "1000", "1", 0, 7, "0", "0", "0", "0"},
        {"10*200", nullptr, "2", -1, 7, "", "", "", ""},
        {"H400*200*8*12*12", "6000", "2", -1, 7, "", "", "", ""},
        {"I20a", "1500", "3", 2, 7, "41.894", "125.681", "1.113", "3.339"},
        // A count edit gives what a length edit gives: no rounding before the product.
        {"I20a", "1500", "3", -1, 8, "41.894", "125.681", "1.113", "3.339"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.size) + " column " + std::to_string(c.column));
        const TBLRecord rec = row(c.size, c.length, c.count);
        rec.setAsFloat("WeightPerM", 27.929);
        rec.setAsFloat("AreaOfPerMeter", 0.742);
        // The unit weight is stored unrounded as 41.8935, so three pieces make 125.681. Rounding
        // it to 41.894 first would make 125.682.
        if (c.column == 8) { // unit values from an earlier length edit
            rec.setAsFloat("Weight", 27.929 * 1500 / 1000);
            rec.setAsFloat("Area", 0.742 * 1500 / 1000);
        }
        // A leftover value, there to show that a row without results loses it.
        rec.setAsString("DefaultValue", "1;2");
        rows->sizeKind = c.sizeKind;
        rows->setCurrentColumn(c.column);
        rows->recalcDetail();
        EXPECT_EQ(display(rec, "Weight"), c.weight);
        EXPECT_EQ(display(rec, "SumWeight"), c.sumWeight);
        EXPECT_EQ(display(rec, "Area"), c.area);
        EXPECT_EQ(display(rec, "SumArea"), c.sumArea);
        // The size kind is used up by a calculation: it is back at -1 afterwards, so it cannot
        // leak into the next row.
        EXPECT_EQ(rows->sizeKind, *c.weight ? -1 : c.sizeKind);
        if (!*c.weight)
            EXPECT_TRUE(rec.isNull("DefaultValue"));
    }

    // A unit weight the user typed outlives a count edit; a length edit recomputes it.
    const TBLRecord typed = row("I20a", "1500", "3");
    typed.setAsFloat("WeightPerM", 27.929);
    typed.setAsFloat("AreaOfPerMeter", 0.742);
    typed.setAsFloat("Weight", 30);
    // The formula goes with the typed weight of 30, and the count edit then gives 30 * 3 = 90. No
    // area is stored, so its sum comes from the value per metre: 0.742 * 1.5 * 3 = 3.339.
    typed.setAsString("WeightFormula", "30");
    rows->setCurrentColumn(InputColumn::Count);
    rows->recalcDetail();
    EXPECT_EQ(display(typed, "Weight"), "30");
    EXPECT_EQ(display(typed, "SumWeight"), "90");
    EXPECT_EQ(display(typed, "SumArea"), "3.339");
    rows->setCurrentColumn(InputColumn::Length);
    rows->recalcDetail();
    EXPECT_EQ(display(typed, "Weight"), "41.894");
}

// The density is read again at each recalculation: 0.002 cubic metres at 7800 weigh 15.6. The
// repeated 7800 must give the same result twice, an empty density gives zero weight, and the area
// does not depend on it.
TEST_F(Recalc, APlateFollowsTheProjectsDensityAsItIsEdited)
{
    // The calculation takes the density from this record of the project.
    const TBLRecord density = table("ProjectInfo").recordByID(13);
    ASSERT_FALSE(density.isNull());
    const TBLRecord plate = row("10*200", "1000", "2");
    rows->setCurrentColumn(InputColumn::Length);
    const struct {
        const char* density;
        const char* weight;
        const char* sumWeight;
    } cases[] = {{"7850", "15.7", "31.4"}, {"7800", "15.6", "31.2"}, {"7800", "15.6", "31.2"},
                 {"", "0", "0"},           {"7850", "15.7", "31.4"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.density);
        density.setAsString("Value", c.density);
        rows->recalcDetail();
        EXPECT_EQ(display(plate, "Weight"), c.weight);
        EXPECT_EQ(display(plate, "SumWeight"), c.sumWeight);
        EXPECT_EQ(display(plate, "Area"), "0.4");
    }
}

TEST_F(Recalc, PanelsBallsAndPatternPlates)
{
    // Types of group 2 are panels: they get an area of one face, 1.2 * 6 = 7.2, and no weight.
    const TBLView types = sysTable("ElementTypeDict").createView("GroupID = 2");
    element.setAsInteger("ElementType", types.record(0).asInteger("TypeID"));
    const TBLRecord panel = row("1200", "6000", "2");
    // A weight is put in first so that the null check below proves it was cleared, not just left
    // unset.
    panel.setAsFloat("Weight", 5);
    rows->recalcDetail();
    EXPECT_EQ(display(panel, "Area"), "7.2");
    EXPECT_EQ(display(panel, "SumArea"), "14.4");
    EXPECT_TRUE(panel.isNull("Weight"));
    // The rows share this element, so it has to leave the panel type before the next ones are
    // weighed.
    element.setAsInteger("ElementType", 1);

    // A ball keeps its values through later count edits and has no length.
    const TBLRecord ball = row("WS200*10", nullptr, nullptr);
    rows->setBall("WS200*10", 8.91102269, 0.125663704);
    EXPECT_EQ(ball.asString("DefaultValue"), "8.91102269;0.125663704");
    // No values are passed this time: the sum comes from what setBall stored, 5 * 8.91102269 =
    // 44.5551.
    ball.setAsInteger("Count", 5);
    rows->recalcDetail();
    EXPECT_NEAR(ball.asFloat("SumWeight"), 44.5551, 1e-4);
    EXPECT_NEAR(ball.asFloat("Weight"), 8.91102269, 1e-8);
    EXPECT_TRUE(ball.isNull("Length"));

    const TBLRecord plate = row("", "2000", "3");
    // The width is in millimetres and the last argument is the weight per square metre: 1 * 2 *
    // 32.7 = 65.4. Two faces of 2 square metres on three pieces make an area of 12.
    rows->setPatternPlate(QString::fromUtf8("菱形4*1000"), 1000, 32.7f);
    EXPECT_EQ(plate.asString("Size"), QString::fromUtf8("菱形4*1000"));
    EXPECT_EQ(display(plate, "Weight"), "65.4");
    EXPECT_EQ(display(plate, "SumArea"), "12");
    EXPECT_EQ(plate.asString("DefaultValue"), plate.asString("Weight") + ";" + plate.asString("Area"));
}

// Whether a row is a panel's is read afresh on every recalculation: from the
// element's type as it is now and from the type dictionary as it is now,
// its first record of that type deciding.
TEST_F(Recalc, PanelRowsFollowTheElementAndTheTypeDictionary)
{
    const TBLTable types = sysTable("ElementTypeDict");
    const TBLRecord panelType = sysTable("ElementTypeDict").createView("GroupID = 2").record(0);
    // Taken once at the start, so it remains the original number after the type record is
    // renumbered to 9999.
    const int panelId = panelType.asInteger("TypeID");
    const TBLRecord plainType = types.locateValue("TypeID", 1);
    ASSERT_FALSE(plainType.isNull());
    ASSERT_NE(plainType.asInteger("GroupID"), 2);
    const TBLRecord rec = row("1200", "6000", "2");
    // Declared outside the steps because one step inserts the record and the next deletes it.
    TBLRecord shadow;
    // The steps build on each other and must stay in this order: each changes the element or the
    // dictionary as the one before left it.
    const struct {
        const char* step;
        std::function<void()> change;
        bool panel;
    } steps[] = {
        {"a panel type", [&] { element.setAsInteger("ElementType", panelId); }, true},
        {"the element's type changed", [&] { element.setAsInteger("ElementType", 1); }, false},
        {"and back", [&] { element.setAsInteger("ElementType", panelId); }, true},
        {"the type leaves the group", [&] { panelType.setAsInteger("GroupID", 1); }, false},
        {"and comes back", [&] { panelType.setAsInteger("GroupID", 2); }, true},
        {"a plain type enters the group", [&] { element.setAsInteger("ElementType", 1);
                                                plainType.setAsInteger("GroupID", 2); }, true},
        {"and leaves it", [&] { plainType.setAsInteger("GroupID", 1); }, false},
        {"an earlier record of the panel type outside the group",
         [&] {
             // The new record goes to position 0, ahead of the real panel type with the same
             // TypeID, so a search from the top meets group 1 first.
             element.setAsInteger("ElementType", panelId);
             shadow = types.newRecord();
             shadow.setAsInteger("TypeID", panelId);
             shadow.setAsInteger("GroupID", 1);
             types.insertRecord(0, shadow);
         },
         false},
        {"removed again", [&] { types.deleteRecord(shadow); }, true},
        {"the panel type renumbered", [&] { panelType.setAsInteger("TypeID", 9999); }, false},
        {"the element follows", [&] { element.setAsInteger("ElementType", 9999); }, true},
        {"the element gone", [&] { table("Element").deleteRecord(element); }, false},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        s.change();
        rows->recalcDetail();
        EXPECT_EQ(rec.isNull("Weight"), s.panel);
        if (s.panel) {
            EXPECT_EQ(display(rec, "Area"), "7.2");
            EXPECT_EQ(display(rec, "SumArea"), "14.4");
        } else {
            // As a plain row the size 1200 counts as 1200*1200, and two faces give 2 * 1.2 * 6 =
            // 14.4 instead of 7.2.
            EXPECT_NE(display(rec, "Area"), "7.2");
        }
    }
}

// The fields a recalculation reads and writes on every row are found again
// when their tables' definitions change between rows.
TEST_F(Recalc, RowReadsFollowChangedFieldDefinitions)
{
    // These three tables are read for one row: the detail, its element and the element's type.
    const TBLTable tables[] = {table("Detail"), table("Element"), sysTable("ElementTypeDict")};
    const int panelId = sysTable("ElementTypeDict").createView("GroupID = 2").record(0).asInteger("TypeID");
    const TBLRecord panel = row("1200", "6000", "2");
    const TBLRecord plate = row("10*200", "1000", "2");
    auto eachTable = [&](const std::function<void(const TBLFieldSchemas&)>& change) {
        for (const TBLTable& t : tables)
            change(t.tableSchema().fieldSchemas());
    };
    // An index of -1 means the table lacks the field. The field at 0 is left in place as well, so
    // a name may be passed that just some of the tables have.
    auto moveToEnd = [&](const char* name) {
        for (const TBLTable& t : tables) {
            const TBLFieldSchemas fields = t.tableSchema().fieldSchemas();
            const int at = fields.indexOf(name);
            if (at > 0)
                fields.interfacePtr()->move(at, fields.count() - 1);
        }
    };
    auto rename = [&](const char* from, const char* to) {
        eachTable([&](const TBLFieldSchemas& fields) {
            const int at = fields.indexOf(from);
            if (at > 0)
                fields.at(at).setFieldName(to);
        });
    };
    // The steps add up, so a later one works on the field order and names left by the earlier
    // ones.
    const struct {
        const char* step;
        std::function<void()> change;
    } steps[] = {
        {"as shipped", [] {}},
        {"a field inserted first",
         [&] {
             eachTable([](const TBLFieldSchemas& fields) {
                 // Inserted at 1, behind the first field, so the fields after it move up by one
                 // index and a remembered index would point to the wrong field.
                 const TBLFieldSchema added = fields.insert(1, tbl::FieldData);
                 added.setFieldName("Inserted");
                 // A double, because this field later takes the name SumWeight and then has to
                 // hold a calculated weight.
                 added.setDataType(tbl::DataDouble);
             });
         }},
        {"the fields read moved to the end",
         [&] {
             for (const char* name : {"ElementID", "ElementType", "GroupID", "Size", "Weight", "SumArea", "Area"})
                 moveToEnd(name);
         }},
        {"renamed in case only", [&] { rename("GroupID", "groupid"); rename("Area", "AREA"); }},
        {"renamed away and another field given the name",
         [&] {
             // The old field has to give up the name before the inserted one can take it. From
             // then on the sum must be written to the inserted field.
             rename("SumWeight", "OldSumWeight");
             rename("Inserted", "SumWeight");
         }},
        {"the inserted field removed",
         [&] {
             eachTable([](const TBLFieldSchemas& fields) {
                 const int at = fields.indexOf("Inserted");
                 if (at > 0)
                     fields.removeAt(at);
             });
         }},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        s.change();
        // Both rows hang on the same element, so its type is switched before each calculation.
        // Going through a panel and a plate in each step covers the fields of both ways of
        // calculating.
        element.setAsInteger("ElementType", panelId);
        select(panel);
        rows->recalcDetail();
        EXPECT_TRUE(panel.isNull("Weight"));
        EXPECT_EQ(display(panel, "Area"), "7.2");
        EXPECT_EQ(display(panel, "SumArea"), "14.4");
        element.setAsInteger("ElementType", 1);
        select(plate);
        rows->recalcDetail();
        EXPECT_EQ(display(plate, "Weight"), "15.7");
        EXPECT_EQ(display(plate, "SumWeight"), "31.4");
        EXPECT_EQ(display(plate, "Area"), "0.4");
        EXPECT_EQ(display(plate, "SumArea"), "0.8");
    }
}

// A recalculation needs a single selected row. With two selected it leaves both as they were,
// though each could be calculated alone.
TEST_F(Recalc, TwoSelectedRowsChangeNothing)
{
    const TBLRecord a = row("10*200", "1000", "2");
    const TBLRecord b = row("10*200", "1000", "2");
    rows->setSelectedRecords({a, b});
    rows->recalcDetail();
    EXPECT_TRUE(a.isNull("Weight"));
    EXPECT_TRUE(b.isNull("Weight"));
}

// The sums cover the chosen element type. None is counted for type 2, so the line shows zeros; for
// type 1 the element's count multiplies its details: 3 * 31.4 = 94.2 and 3 * 0.8 = 2.4.
TEST_F(Recalc, ElementSumsAndTheStatusLine)
{
    rows->choice().setElementType(2);
    rows->updateElementSums();
    EXPECT_EQ(lastStatus(), QString::fromUtf8("提示信息： 构件类型：    构件数量：0    总重(kg)：0.0    总面积(m2)：0.0    "));
    rows->choice().setElementType(1);
    element.setAsInteger("Count", 3);
    const TBLRecord rec = row("10*200", "1000", "2");
    // This also brings the element's sums and the status line up to date, without a separate call.
    rows->recalcDetail();
    EXPECT_DOUBLE_EQ(element.asFloat("SumWeight"), 3 * 31.4);
    EXPECT_DOUBLE_EQ(element.asFloat("SumArea"), 3 * 0.8);
    EXPECT_TRUE(lastStatus().contains(QString::fromUtf8("构件数量：3    总重(kg)：94.2    总面积(m2)：2.4")));
}

// Choosing a section writes the size and calculates the row at once. The plate's size loses its
// trailing zeros, and 0.0125 * 0.1 * 1 * 7850 gives 9.813.
TEST_F(Recalc, SectionSlots)
{
    const TBLRecord rec = row("", "1000", "2");
    // A typed area formula belongs to the old size and must go when a section is chosen.
    rec.setAsString("AreaFormula", "1+1");
    rows->setSteelPlate("12.5000*100");
    EXPECT_EQ(rec.asString("Size"), "12.5*100");
    EXPECT_TRUE(rec.isNull("AreaFormula"));
    EXPECT_EQ(rec.asString("DefaultValue"), rec.asString("Weight") + ";" + rec.asString("Area"));
    EXPECT_EQ(display(rec, "Weight"), "9.813");

    const TBLView hw = sysTable("SectionInfoDict").createView("Norm = 'HW200*200 200*200*8*12'");
    ASSERT_EQ(hw.recordCount(), 1);
    // Emptied so that the notice checked after the choice cannot come from the plate above.
    mainForm->notices.clear();
    rows->setHotRolledSteelSection(hw.record(0).id());
    EXPECT_EQ(rec.asString("Size"), "HW200*200*8*12");
    EXPECT_EQ(display(rec, "SumWeight"), "99.8");
    ASSERT_FALSE(mainForm->notices.isEmpty());
    EXPECT_EQ(mainForm->notices.last().code, 5);

    // An id without a record leaves the row's size alone.
    rows->setHotRolledSteelSection(999999);
    EXPECT_EQ(rec.asString("Size"), "HW200*200*8*12");
    EXPECT_EQ(mainForm->notices.last().code, 5);
}

// A plate's count is its number per section times the parent's count, 2 * 2 = 4. Its weight is the
// value per metre times the parent's 6 metres, 15.7 * 6 = 94.2, and 376.8 for the four. The new
// row goes directly below its parent.
TEST_F(Recalc, WeldPlatesOfAParent)
{
    const TBLRecord parent = row("H400*200*8*12*12", "6000", "2");
    const QStringList names = {QString::fromUtf8("上翼缘"), QString::fromUtf8("下翼缘"), QString::fromUtf8("腹板")};
    // The last argument lists the plate names the split has now; children with other names are
    // removed.
    rows->addWeldSteelPlate(names[0], "10*200", 2, 12, 0, names);
    const TBLView plates = table("Detail").createView(QStringLiteral("pID = %1").arg(parent.id()));
    ASSERT_EQ(plates.recordCount(), 1);
    const TBLRecord p = plates.record(0);
    EXPECT_EQ(p.asInteger("Count"), 4);
    EXPECT_EQ(display(p, "KmPerM"), "15.7");
    EXPECT_EQ(display(p, "M2PerM"), "0.4");
    EXPECT_EQ(display(p, "Weight"), "94.2");
    EXPECT_EQ(display(p, "SumWeight"), "376.8");
    EXPECT_EQ(display(p, "Area"), "2.4");
    EXPECT_EQ(display(p, "SumArea"), "9.6");
    EXPECT_EQ(p.index(), parent.index() + 1);

    // The same name updates; a name the split no longer has goes with its colours.
    rows->addWeldSteelPlate(names[0], "12*200", 1, 12, 0, names);
    EXPECT_EQ(plates.recordCount(), 1);
    EXPECT_EQ(plates.record(0).asString("Size"), "12*200");
    const TBLTable colors = table("CellColor");
    const TBLRecord color = colors.newRecord();
    color.setAsInteger("RecordID", p.id());
    color.setAsInteger("RecordType", 0);
    colors.append(color);
    // The list names the web alone, so the flange goes and its colour record with it, while the
    // web is added: one plate remains.
    rows->addWeldSteelPlate(names[2], "8*376", 1, 12, 2, {names[2]});
    EXPECT_EQ(plates.recordCount(), 1);
    EXPECT_EQ(plates.record(0).asString("DetailTypeName"), names[2]);
    EXPECT_EQ(colors.recordCount(), 0);

    // Type 19's first plate: the parent takes the first length, the plate the second.
    rows->addWeldSteelPlate(names[0], "12*200", 1, 19, 0, {}, 3000, 3006);
    EXPECT_EQ(parent.asFloat("Length"), 3000);
    EXPECT_EQ(table("Detail").createView(QStringLiteral("(pID = %1) and (Length = 3006)").arg(parent.id())).recordCount(), 1);
}

// Without a selected top-level detail no plate is added and none removed.
TEST_F(Recalc, WeldPlatesNeedASelectedParent)
{
    const TBLRecord parent = row("H400*200*8*12*12", "6000", "2");
    const QStringList names = {QString::fromUtf8("上翼缘")};
    rows->addWeldSteelPlate(names[0], "12*200", 1, 12, 0, names);
    const int before = table("Detail").recordCount();
    const TBLView plates = table("Detail").createView(QStringLiteral("pID = %1").arg(parent.id()));
    // Nothing selected, an element, and a plate that has a parent itself: none of them is a
    // top-level detail.
    for (const QList<TBLRecord>& selection : {QList<TBLRecord>(), QList<TBLRecord>{element},
                                               QList<TBLRecord>{plates.record(0)}}) {
        rows->setSelectedRecords(selection);
        rows->addWeldSteelPlate(QString::fromUtf8("腹板"), "8*376", 1, 12, 2, {QString::fromUtf8("腹板")});
        EXPECT_EQ(table("Detail").recordCount(), before);
    }
}

// Follows a parent's length and count into its plates. The new value is passed as text and used
// from there: the parent's own count stays 2 while the flange goes to 3 and then 0.
TEST_F(Recalc, SplitPlatesFollowTheirParent)
{
    const TBLRecord parent = row("H400*200*8*12*12", "6000", "2");
    const QStringList names = {QString::fromUtf8("上翼缘"), QString::fromUtf8("腹板")};
    rows->addWeldSteelPlate(names[0], "12*200", 1, 12, 0, names);
    rows->addWeldSteelPlate(names[1], "8*376", 1, 12, 1, names);
    const TBLView plates = table("Detail").createView(QStringLiteral("pID = %1").arg(parent.id()));
    ASSERT_EQ(plates.recordCount(), 2);
    const TBLRecord flange = plates.record(0);
    // The flange has the parent's 6000 and the web a length of 3000 of its own. The flange then
    // takes the new length and loses its formulas, while the web keeps its formula.
    flange.setAsString("LengthFormula", "6000");
    plates.record(1).setAsString("LengthFormula", "3000");
    plates.record(1).setAsFloat("Length", 3000);
    flange.setAsString("WeightFormula", "1");

    select(parent);
    calc->calculateWeldPlate(parent.id(), "3000");
    EXPECT_EQ(display(flange, "Length"), "3000");
    EXPECT_EQ(display(flange, "Area"), "1.2");
    // One flange per section and two sections: 0.012 * 0.2 * 3 * 7850 * 2 = 113.04.
    EXPECT_EQ(display(flange, "SumWeight"), "113.04");
    EXPECT_TRUE(flange.isNull("LengthFormula"));
    EXPECT_TRUE(flange.isNull("WeightFormula"));
    EXPECT_EQ(plates.record(1).asString("LengthFormula"), "3000");
    EXPECT_EQ(flange.asString("DefaultValue"), flange.asString("Weight") + ";" + flange.asString("Area"));

    calc->calculateWeldSplit(parent.id(), "3");
    EXPECT_EQ(flange.asInteger("Count"), 3);
    EXPECT_EQ(display(flange, "SumWeight"), "169.56");
    // Text that is no number counts as zero, and the sum follows it down to 0.
    calc->calculateWeldSplit(parent.id(), "x");
    EXPECT_EQ(flange.asInteger("Count"), 0);
    EXPECT_EQ(display(flange, "SumWeight"), "0");

    // A parent that is no welded section finds no split and leaves its children.
    parent.setAsString("Size", "10*200");
    calc->calculateWeldSplit(parent.id(), "5");
    EXPECT_EQ(flange.asInteger("Count"), 0);

    // The answer tells whether the edit was handled as one of a split plate. It is false here,
    // with the parent selected and no edited column set.
    EXPECT_FALSE(calc->calculateSplitPlateRow("1500"));
    select(flange);
    // The edited column decides what the text means: a length here, a count next. A size edit is
    // not handled and returns false.
    calc->editedColumn = "Length";
    EXPECT_TRUE(calc->calculateSplitPlateRow("1500"));
    EXPECT_DOUBLE_EQ(flange.asFloat("Area"), 0.4 * 1.5);
    calc->editedColumn = "Count";
    EXPECT_TRUE(calc->calculateSplitPlateRow("2"));
    EXPECT_DOUBLE_EQ(flange.asFloat("SumArea"), 0.4 * 1.5 * 2);
    calc->editedColumn = "Size";
    EXPECT_FALSE(calc->calculateSplitPlateRow("2"));

    // The comparison ignores spaces and case, so retyping the same section in another form is no
    // change.
    calc->previousValue = "HW200*200";
    EXPECT_FALSE(calc->isValueChanged(" hw200 * 200"));
    EXPECT_TRUE(calc->isValueChanged("HW200*204"));
    calc->clearEditState();
    EXPECT_TRUE(calc->previousValue.isEmpty() && calc->editedColumn.isEmpty());
}

// Tables are looked up once per model: another model answers its own, a model
// gone leaves nothing behind, a table not found is looked for again.
TEST_F(Recalc, TheTableCacheFollowsTheModel)
{
    STKTCTableCache cache;
    // The file name is joined without a separator, so the folder has to end with one.
    const QString path = STKTCAppFolders::programFolder() + QStringLiteral("ProjData.tbl");
    // Not const, because this handle is let go further down to see what the cache does once the
    // model is gone.
    TBLModel first = tbl::getEngine().createModel(1);
    TBLModelStorage(first).loadFromFile(path, 0, 0);
    const TBLTable info = cache.find(first, "ProjectInfo");
    ASSERT_FALSE(info.isNull());
    EXPECT_EQ(cache.find(first, "ProjectInfo"), info);

    const TBLModel second = tbl::getEngine().createModel(1);
    TBLModelStorage(second).loadFromFile(path, 0, 0);
    // Loaded from the same file, the second model has a table of the same name, so a cache that
    // went by name alone would answer with the first model's.
    const TBLTable other = cache.find(second, "ProjectInfo");
    EXPECT_EQ(other, second.findTable("ProjectInfo", "DB"));
    EXPECT_FALSE(other == info);
    first = TBLModel();
    EXPECT_EQ(cache.find(second, "ProjectInfo"), other);
    EXPECT_TRUE(cache.find(TBLModel(), "ProjectInfo").isNull());

    // The miss must not be remembered, or the table added below under this name would not be
    // found.
    EXPECT_TRUE(cache.find(second, "NoSuchTable").isNull());
    const TBLTable added = second.databaseByName("DB").tables().createTable(0);
    added.setName("NoSuchTable");
    second.databaseByName("DB").tables().add(added);
    EXPECT_EQ(cache.find(second, "NoSuchTable"), added);

    // A slot keeps one table the same way.
    STKTCTableSlot slot;
    // Asked twice so that the second answer can come from the slot, then with another model, which
    // must replace what it holds.
    EXPECT_EQ(slot.find(second, "ProjectInfo"), other);
    EXPECT_EQ(slot.find(second, "ProjectInfo"), other);
    const TBLModel third = tbl::getEngine().createModel(1);
    TBLModelStorage(third).loadFromFile(path, 0, 0);
    EXPECT_EQ(slot.find(third, "ProjectInfo"), third.findTable("ProjectInfo", "DB"));
    EXPECT_TRUE(slot.find(TBLModel(), "ProjectInfo").isNull());
    STKTCTableSlot missing;
    EXPECT_TRUE(missing.find(third, "Added").isNull());
    const TBLTable late = third.databaseByName("DB").tables().createTable(0);
    late.setName("Added");
    third.databaseByName("DB").tables().add(late);
    EXPECT_EQ(missing.find(third, "Added"), late);

    // The rows read the project's tables through it.
    const TBLRecord plate = row("10*200", "1000", "2");
    // An odd density on purpose: 0.002 * 10 = 0.02 shows that the rows read this project's table
    // and not one of the models above.
    table("ProjectInfo").recordByID(13).setAsString("Value", "10");
    rows->recalcDetail();
    EXPECT_EQ(display(plate, "Weight"), "0.02");
}
