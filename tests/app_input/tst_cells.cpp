/*
 * Tests the row arithmetic and the cell colour store directly, without a widget or an editor. A
 * test writes fields of a record or passes text to the commit and close functions, then reads the
 * outcome from the records, their display text, the recorded prompts and the main form's notices.
 * Commit functions decide whether a text is accepted; close functions carry its effects to sums,
 * split plates and the rows of an element. Colours are read through the store's colour event, the
 * same object a grid data source holds in its list of attribute events.
 */
#include "InputFixture.h"

#include <QColor>
#include <QSignalSpy>

#include <algorithm>
#include <functional>

#include "STKTCCellColorStore.h"
#include "STKTInputColumns.h"
#include "TBLCommand.h"
#include "TBLField.h"
#include "TBLModel.h"
#include "TBLGridDataSource.h"
#include "TBLView.h"

using namespace InputColumn;

namespace {

// Asks the store's colour event for attribute 9 with black as the starting value, so black in a
// result means that the store left the colour alone. Without a field name an empty TBLField is
// passed and the column alone identifies the cell.
QVariant font(STKTCCellColorStore* store, const TBLRecord& rec, int column, const QString& field = QString())
{
    QVariant value = QColor(Qt::black);
    bool handled = false;
    store->colorEvent()->queryAttribute(nullptr, column, field.isEmpty() ? TBLField() : rec.fieldByName(field), rec,
                                        9, value, handled);
    // The store may replace the value but must not claim the query as handled.
    EXPECT_FALSE(handled);
    return value;
}

// Works like font() but with attribute 8 and white as the starting value, so a cell without a
// stored colour reads as white.
QVariant background(STKTCCellColorStore* store, const TBLRecord& rec, int column)
{
    QVariant value = QColor(Qt::white);
    bool handled = false;
    store->colorEvent()->queryAttribute(nullptr, column, TBLField(), rec, 8, value, handled);
    return value;
}

}

TEST_F(InputTest, FontColoursMarkSplitPlatesAndChangedFormulas)
{
    STKTCCellColorStore* store = rows->colorStore();
    const QColor blue(0, 170, 255), red(255, 0, 0), black(Qt::black);
    // DefaultValue holds the unit weight and then the unit area, split by a semicolon. Formula and
    // default are compared as numbers: 2.50 against 2.5 stays black, 2.6 turns red, and the sum
    // columns follow the same comparison. An empty formula, or a weight formula of 0, counts as
    // unchanged. On a row with a pID, red in a changed cell wins over the blue.
    const struct {
        int pID;
        const char* weightFormula;
        const char* areaFormula;
        const char* defaults;
        int column;
        QColor colour;
    } cases[] = {
        {7, "", "", "", DetailName, blue},
        {7, "1+1", "", "2;5", Weight, red},
        {0, "2.50", "", "2.5;0", SumWeight, black},
        {0, "2.6", "", "2.5;0", SumWeight, red},
        {0, "", "", "2.5;0", Area, black},
        {0, "", "0.4", "15.7;0.4", SumArea, black},
        {0, "", "0.5", "15.7;0.4", Area, red},
        {0, "0", "", "15.7", Weight, black},
        {0, "3", "", "15.7", Weight, red},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.weightFormula) + "/" + c.areaFormula + " column " + std::to_string(c.column));
        // A new row per case keeps the formulas of one case out of the next.
        const TBLRecord rec = addDetail();
        rec.setAsInteger("pID", c.pID);
        rec.setAsString("WeightFormula", c.weightFormula);
        rec.setAsString("AreaFormula", c.areaFormula);
        rec.setAsString("DefaultValue", c.defaults);
        // Only the two unit columns pass their field; the others leave the store to go by the
        // column.
        const QString field = c.column == Weight ? "Weight" : c.column == Area ? "Area" : QString();
        EXPECT_EQ(font(store, rec, c.column, field).value<QColor>(), c.colour);
    }
    // Element rows keep the grid's colour.
    EXPECT_EQ(font(store, element, Weight).value<QColor>(), black);
}

TEST_F(InputTest, StoredBackgroundsPerCellAndRowKind)
{
    STKTCCellColorStore* store = rows->colorStore();
    const TBLTable colors = table("CellColor");
    const TBLRecord rec = addDetail();
    // A detail with the element's ID keeps a colour of its own.
    ASSERT_EQ(rec.id(), element.id());
    // Two of these cells share both ID and column, so only RecordType, 1 for the element, keeps
    // their colours apart.
    store->storeColor(QColor(10, 20, 30), {{element, 2}, {rec, 2}, {rec, 3}});
    EXPECT_EQ(colors.recordCount(), 3);
    EXPECT_EQ(colors.record(0).asInteger("RecordType"), 1);
    EXPECT_EQ(background(store, element, 2).value<QColor>(), QColor(10, 20, 30));
    // A second colour for the same cell overwrites the first record, so the count stays at 3.
    store->storeColor(QColor(1, 2, 3), {{rec, 2}});
    EXPECT_EQ(colors.recordCount(), 3);
    EXPECT_EQ(background(store, rec, 2).value<QColor>(), QColor(1, 2, 3));
    EXPECT_EQ(background(store, element, 2).value<QColor>(), QColor(10, 20, 30));
    EXPECT_EQ(background(store, rec, 4).value<QColor>(), QColor(Qt::white));

    mainForm->calls.clear();
    project->setModified(); // a known state
    // White on a cell that has no stored colour adds no record.
    store->storeColor(Qt::white, {{rec, 9}});
    EXPECT_EQ(colors.recordCount(), 3);
    EXPECT_TRUE(project->isModified());

    const TBLRecord copy = addDetail();
    // Copies the colours of columns 2 and 3, which makes five records. The move then hands the
    // copy's two to ID 999 without changing the count.
    store->copyColors(rec.id(), copy.id(), 0);
    EXPECT_EQ(background(store, copy, 3).value<QColor>(), QColor(10, 20, 30));
    store->moveColors(copy.id(), 999, 0);
    EXPECT_EQ(background(store, copy, 3).value<QColor>(), QColor(Qt::white));
    // Five records less the detail's two leave 3. The element has the same ID as this row, so its
    // surviving colour shows that the 0 limits the removal to detail rows.
    store->removeColors(rec.id(), 0);
    EXPECT_EQ(colors.recordCount(), 3); // the element's and the moved two
}

TEST_F(InputTest, TheColourEventLeavesTheDataSourceWithTheStore)
{
    // Declared outside the inner block so that it outlives the store. The store registers its
    // event on construction and must take it out on destruction, or the source would keep a
    // pointer to an event that is gone.
    TBLGridDataSource source;
    {
        STKTCCellColorStore store(table("CellColor"), &source, mainForm.get());
        ASSERT_EQ(source.queryCellAttributeEvents.size(), 1u);
        EXPECT_EQ(source.queryCellAttributeEvents.front(), store.colorEvent());
    }
    EXPECT_TRUE(source.queryCellAttributeEvents.empty());
}

TEST_F(InputTest, CommitChecksOfDetailCells)
{
    // Length takes formulas and may be empty, but exponent notation and an open bracket are
    // refused; -10000000 is already out of range while 10000000 still passes. Count must come out
    // whole, from 0 to 100000: 2+4 gives 6 and passes, 7/2 gives 3.5 and fails, and empty is
    // refused. Code allows letters and digits only. Material is limited to 12 characters, not
    // bytes, as the Chinese texts of 12 and 13 characters show.
    const struct {
        int column;
        const char* text;
        bool accepted;
        const char* message;
    } cases[] = {
        {Length, "1500.5", true, ""},
        {Length, "0.5+7", true, ""},
        {Length, "10000000", true, ""},
        {Length, "-10000000", false, "超出数值提示范围(-10000000,10000000)"},
        {Length, "-1000000", true, ""},
        {Length, "1e3", false, "抱歉！亲，您的输入错误，请重新输入！"},
        {Length, "(1+2", false, "抱歉！亲，您的输入错误，请重新输入！"},
        {Length, "", true, ""},
        {Count, "2+4", true, ""},
        {Count, "7/2", false, "抱歉！亲，您的输入错误，请重新输入！"},
        {Count, "0", true, ""},
        {Count, "", false, "抱歉！亲，您的输入错误，请重新输入！"},
        {Count, "100001", false, "超出数值提示范围[0,100000]"},
        {Weight, "", true, ""},
        {Area, "1+1", true, ""},
        {Code, "A12b", true, ""},
        {Code, "", true, ""},
        {Code, "A-12", false, "抱歉！亲，只能输入字母、数字或两者的组合"},
        {Material, "一二三四五六七八九十一二", true, ""},
        {Material, "一二三四五六七八九十一二三", false, "抱歉！亲，输入的字符的长度不能超过12个"},
        {Size, "hw200*200", true, ""},
    };
    const TBLRecord rec = addDetail();
    rec.setAsString("Size", "OLD");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.column) + " " + c.text);
        prompt.messages.clear();
        rows->showFormulaOnEdit = true;
        EXPECT_EQ(rows->commitDetailCell(rec, c.column, QString::fromUtf8(c.text)), c.accepted);
        EXPECT_EQ(prompt.messages.join('|'), QString::fromUtf8(c.message));
        // Committing a numeric column resets the flag even when the text is refused, which is why
        // it is set again before each case.
        if (c.column == Length || c.column == Count || c.column == Weight || c.column == Area)
            EXPECT_FALSE(rows->showFormulaOnEdit);
    }
    EXPECT_EQ(calc->previousValue, "OLD"); // the Size before the accepted edit
}

TEST_F(InputTest, CommitChecksOfElementCells)
{
    const TBLTable elements = table("Element");
    const TBLRecord other = elements.newRecord();
    other.setAsInteger("FloorID", 1);
    other.setAsString("Name", "GZ-2");
    elements.append(other);
    const TBLRecord elsewhere = elements.newRecord();
    elsewhere.setAsInteger("FloorID", 2);
    elsewhere.setAsString("Name", "GZ-3");
    elements.append(elsewhere);
    // An element count is a plain number: spaces around it are ignored, but 1.0 is refused. A name
    // must be filled in and unique on its floor: GZ-2 is taken on floor 1, GZ-3 exists only on
    // floor 2, and GZ-1 is the element's own name.
    const struct {
        int column;
        const char* text;
        bool accepted;
    } cases[] = {{Count, " 12 ", true},       {Count, "1.0", false},       {Count, "000000012", false},
                 {Count, "100001", false},     {ElementName, "GZ-1", true}, {ElementName, "GZ-3", true},
                 {ElementName, "GZ-2", false}, {ElementName, "", false},    {Material, "", true}};
    for (const auto& c : cases)
        EXPECT_EQ(rows->commitElementCell(element, c.column, c.text), c.accepted) << c.column << " " << c.text;
    // One message for each of the five refused cases; accepted ones add none.
    EXPECT_EQ(prompt.messages.size(), 5);
}

TEST_F(InputTest, FormulaValues)
{
    // Text that cannot be evaluated becomes empty, and a repeated text must give the same result
    // again. A leading zero makes a number octal, so 010 yields 8. Values pass through a double:
    // 123456789012345 is exact, while 12345678901234567 lies beyond 2^53 and comes back as
    // 12345678901234568.
    const struct {
        const char* text;
        const char* value;
    } cases[] = {{"(3+4)+7", "14"}, {"7/2", "3.5"}, {"7/2", "3.5"}, {"1000+500", "1500"}, {"(1+2", ""}, {"(1+2", ""},
                 {"7/2", "3.5"}, {"abc", ""}, {"abc", ""},
                 // Whole numbers, and texts that only look like them to the script's eye.
                 {"5000", "5000"}, {"0", "0"}, {"010", "8"}, {"0.5", "0.5"}, {"123456789012345", "123456789012345"},
                 {"12345678901234567", "12345678901234568"}, {"\xef\xbc\x95\xef\xbc\x90", ""}};
    for (const auto& c : cases) {
        QString text = c.text;
        // Replaces the text in place, so the case's own text stays available for the failure
        // message.
        STKTCInputTableRows::evaluateFormula(text);
        EXPECT_EQ(text, c.value) << c.text;
    }
}

TEST_F(InputTest, ClosedCellsOfDetailRows)
{
    TBLRecord rec = addDetail();
    type(rec, Size, "10*200");
    // The typed formula is kept in LengthFormula while Length holds its value, 1500.
    type(rec, Length, "1000+500");
    EXPECT_EQ(rec.asString("LengthFormula"), "1000+500");
    EXPECT_EQ(display(rec, "Length"), "1500");
    type(rec, Count, "2");
    // The size gives 23.55 per piece, and two pieces make 47.1.
    EXPECT_EQ(display(rec, "SumWeight"), "47.1");
    EXPECT_EQ(mainForm->notices.last().code, 7);

    // A cleared unit weight falls back to the size's; without one it empties.
    rows->closeDetailCell(rec, Weight, "30");
    // The typed 30 replaces 23.55 as the unit weight: 30 times 2 pieces.
    EXPECT_EQ(display(rec, "SumWeight"), "60");
    rows->closeDetailCell(rec, Weight, "");
    EXPECT_EQ(display(rec, "Weight"), "23.55");
    EXPECT_EQ(display(rec, "SumWeight"), "47.1");
    // With DefaultValue empty there is nothing to fall back to, so clearing the area leaves the
    // unit value, the sum and the formula null, and sends no notice.
    rec.setAsString("DefaultValue", "");
    mainForm->notices.clear();
    rows->closeDetailCell(rec, Area, "");
    EXPECT_TRUE(rec.isNull("Area") && rec.isNull("SumArea") && rec.isNull("AreaFormula"));
    EXPECT_TRUE(mainForm->notices.isEmpty());

    // The same size again recalculates nothing.
    rec.setAsFloat("Weight", 1);
    // The text differs from the stored size only in its spaces. The 1 written above acts as a
    // marker: a recalculation would have brought back 23.55.
    type(rec, Size, "10 * 200");
    EXPECT_EQ(display(rec, "Weight"), "1");

    // A property typed on a detail row reaches its split plates; a bolt's material stays on the row.
    const TBLRecord welded = addDetail();
    type(welded, Size, "H400*200*8*12");
    rows->closeDetailCell(welded, CleanRustLevel, "St3");
    // Split plates are detail rows whose pID is the ID of the row they came from; this H section
    // has three.
    const TBLView plates = table("Detail").createView(QStringLiteral("pID = %1").arg(welded.id()));
    ASSERT_EQ(plates.recordCount(), 3);
    EXPECT_EQ(plates.record(2).asString("CleanRustLevel"), "St3");
    // A row with split plates takes no unit weight of its own: the 5 is dropped and the field
    // stays null.
    rows->closeDetailCell(welded, Weight, "5");
    EXPECT_TRUE(welded.isNull("Weight"));
    const TBLRecord bolt = addDetail(QString::fromUtf8("螺栓"));
    mainForm->notices.clear();
    rows->closeDetailCell(bolt, Material, "8.8");
    // The Material column writes the field spelt Meterial, and lookups by name must use that
    // spelling.
    EXPECT_EQ(bolt.asString("Meterial"), "8.8");
    EXPECT_TRUE(mainForm->notices.isEmpty());
}

TEST_F(InputTest, AConnectorSizeRemovesSplitPlates)
{
    const TBLRecord rec = addDetail();
    type(rec, Size, "H400*200*8*12");
    ASSERT_EQ(table("Detail").createView(QStringLiteral("pID = %1").arg(rec.id())).recordCount(), 3);
    rec.setAsString("DetailTypeName", QString::fromUtf8("螺栓"));
    select(rec);
    type(rec, Size, "20");
    // For a bolt the plain 20 is completed to M20, and the three plates of the former H section
    // must be gone afterwards.
    EXPECT_EQ(rec.asString("Size"), "M20");
    EXPECT_EQ(table("Detail").createView(QStringLiteral("pID = %1").arg(rec.id())).recordCount(), 0);
}

// The angle row's unit weight typed as 30 turns its cell red; the split plates stay blue.
TEST_F(InputTest, ATypedUnitWeightTurnsRed)
{
    const TBLRecord angle = addDetail();
    type(angle, Size, "L100*10");
    type(angle, Length, "2000");
    type(angle, Count, "3");
    const TBLRecord welded = addDetail();
    type(welded, Size, "H400*200*8*12");
    // The welded row was added later, but the edit applies to the record passed in, here the
    // angle.
    rows->closeDetailCell(angle, Weight, "30");
    STKTCCellColorStore* store = rows->colorStore();
    EXPECT_EQ(font(store, angle, Weight, "Weight").value<QColor>(), QColor(255, 0, 0));
    // 30 per piece times the count of 3.
    EXPECT_EQ(display(angle, "SumWeight"), "90");
    const TBLView plates = table("Detail").createView(QStringLiteral("pID = %1").arg(welded.id()));
    EXPECT_EQ(font(store, plates.record(0), Weight, "Weight").value<QColor>(), QColor(0, 170, 255));
}

TEST_F(InputTest, ClosedCellsOfElementRows)
{
    const TBLRecord plate = addDetail();
    const TBLRecord bolt = addDetail(QString::fromUtf8("螺栓"));
    // A material of blanks only is turned down, unlike the real one below.
    EXPECT_FALSE(rows->closeElementCell(element, Material, " "));
    mainForm->notices.clear();
    EXPECT_TRUE(rows->closeElementCell(element, Material, "Q235B"));
    EXPECT_EQ(plate.asString("Meterial"), "Q235B");
    // The element's material passes to its plate row but skips the bolt.
    EXPECT_NE(bolt.asString("Meterial"), "Q235B");
    ASSERT_FALSE(mainForm->notices.isEmpty());
    EXPECT_EQ(mainForm->notices.first().code, 5);
    // Switching the bottom paint off (不做) switches off the middle and top paint as well, on bolts
    // as on plates.
    rows->closeElementCell(element, BottomPaint, QString::fromUtf8("不做"));
    EXPECT_EQ(bolt.asString("MidPaint"), QString::fromUtf8("不做"));
    EXPECT_EQ(plate.asString("TopPaint"), QString::fromUtf8("不做"));
    // Switching it on again (做) does not cascade: the bottom paint returns while the top paint
    // stays off.
    rows->closeElementCell(element, BottomPaint, QString::fromUtf8("做"));
    EXPECT_EQ(plate.asString("BottomPaint"), QString::fromUtf8("做"));
    EXPECT_EQ(plate.asString("TopPaint"), QString::fromUtf8("不做"));
}

// Panels, balls and pattern plates mark the project modified like every other write.
TEST_F(InputTest, EveryRecalculationPathMarksTheProjectModified)
{
    const TBLView types = sysTable("ElementTypeDict").createView("GroupID = 2");
    // Each emission of syncUndoRedoAction is counted as a mark.
    QSignalSpy marks(project.get(), &STKTCProject::syncUndoRedoAction);
    // Fills a new row directly and recalculates it, then reports whether that sent the signal. A
    // length of 0 leaves the field unset.
    const auto marked = [&](const char* size, double length, int count) {
        const TBLRecord rec = addDetail();
        rec.setAsString("Size", QString::fromUtf8(size));
        if (length > 0)
            rec.setAsFloat("Length", length);
        rec.setAsInteger("Count", count);
        // Cleared after the row is set up, so that only signals from recalcDetail count.
        marks.clear();
        rows->recalcDetail();
        return marks.size() > 0;
    };
    EXPECT_TRUE(marked("BS200", 0, 2));
    EXPECT_TRUE(marked("菱形4*1000", 1000, 1));
    // Gives the element the first type of group 2, so the next row is recalculated under that
    // type. This comes last because the changed element would affect the cases above.
    element.setAsInteger("ElementType", types.record(0).asInteger("TypeID"));
    EXPECT_TRUE(marked("1200", 6000, 1));
}

// The painted background follows colours written past the store and taken
// back by the engine's undo, though the store had already gathered them.
TEST_F(InputTest, BackgroundsFollowOtherWritersAndUndo)
{
    STKTCCellColorStore* store = rows->colorStore();
    const TBLTable colors = table("CellColor");
    const TBLRecord rec = addDetail();
    store->storeColor(QColor(10, 20, 30), {{rec, 4}});
    EXPECT_EQ(background(store, rec, 4).value<QColor>(), QColor(10, 20, 30));
    const TBLModel model = project->getProjectModel();
    // Takes what has been recorded so far and discards it, so that the next command holds only the
    // change of red.
    model.takeCommand();
    // Written to the record itself, past the store: red goes from 10 to 200 while green and blue
    // stay at 20 and 30.
    colors.record(0).setAsInteger("red", 200);
    const TBLCommand recoloured = model.takeCommand();
    EXPECT_EQ(background(store, rec, 4).value<QColor>(), QColor(200, 20, 30));
    recoloured.undo();
    EXPECT_EQ(background(store, rec, 4).value<QColor>(), QColor(10, 20, 30));
    // Deleting the record must turn the cell white at once, and undoing the deletion must bring
    // the stored colour back.
    colors.deleteRecord(colors.record(0));
    const TBLCommand removed = model.takeCommand();
    EXPECT_EQ(background(store, rec, 4).value<QColor>(), QColor(Qt::white));
    removed.undo();
    EXPECT_EQ(background(store, rec, 4).value<QColor>(), QColor(10, 20, 30));
}
