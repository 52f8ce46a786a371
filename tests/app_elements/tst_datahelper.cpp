/*
 * Checks how STKTCElementDataHelper names, creates, renames, copies, finds and deletes elements by
 * calling it directly and reading the tables back. The fixture puts a new helper on the main form
 * that ElementTest provides, so no element list or dialog takes part. Expected names lean on the
 * prepared data: among others, floor 1 starts with GZ-1, GZ-3 and GL-1, and floor 2 with GZ-1.
 * Calls within a test share the same tables, so later expectations build on earlier writes.
 */
#include "ElementFixture.h"

#include <functional>

#include "STKTCElementDataHelper.h"
#include "STKTCProject.h"
#include "TBLField.h"
#include "TBLRecord.h"
#include "TBLView.h"

namespace {

class DataHelper : public ElementTest
{
protected:
    void SetUp() override
    {
        ElementTest::SetUp();
        helper.reset(new STKTCElementDataHelper(mainForm.get()));
    }
    // Needs the floor as well as the name, since the same name may stand on several floors. With
    // no match it returns an empty record, which tests false in ASSERT_TRUE. The name goes into
    // the filter unchanged, so it must hold no single quote.
    TBLRecord element(const QString& name, int floor)
    {
        const TBLView v = table("Element").createView(QStringLiteral("(Name = '%1') and (FloorID = %2)").arg(name).arg(floor));
        return v.recordCount() ? v.record(0) : TBLRecord();
    }
    std::unique_ptr<STKTCElementDataHelper> helper;
};

}

TEST_F(DataHelper, UniqueAndCopyNames)
{
    // Floor 1 holds GZ-1 and GZ-3, so the lowest free number is 2 and the gap is filled. Floor 3
    // has no such name and starts at 1.
    EXPECT_EQ(helper->uniqueElementName("GZ-", 1, 1), "GZ-2");
    EXPECT_EQ(helper->uniqueElementName("GZ-", 1, 3), "GZ-1");
    // Names of other types count: GL-1 is on floor 1.
    EXPECT_EQ(helper->uniqueElementName("GL-", 1, 1), "GL-2");
    EXPECT_EQ(helper->uniqueElementName("A-B-7", 1, 1), "A-1");

    // The source is renamed before each copy. GZ-3 finds GZ-2 free, A-B-7 is cut at its first dash
    // and becomes A-1, and a name without a dash gets one before its number. Earlier copies stay
    // in the table, so the cases use different prefixes.
    const struct {
        int source;
        QString name;
        QString copy;
    } cases[] = {{2, "GZ-3", "GZ-2"}, {2, "A-B-7", "A-1"}, {2, "柱", "柱-1"}};
    for (const auto& c : cases) {
        table("Element").recordByID(c.source).setAsString("Name", c.name);
        helper->copyElement(c.source, 1);
        EXPECT_EQ(helper->lastElementName(), c.copy) << c.name.toStdString();
        EXPECT_TRUE(element(c.copy, 1)) << c.copy.toStdString();
    }
}

TEST_F(DataHelper, CreateElementWithDefaultsBoltAndPaint)
{
    helper->setCurrentElement(GElementInfo{0, 1, -1, 1, true}, "钢柱");
    const int before = count("Detail");
    // The keys tie a component to its details: key 0 brings two rows, and 9999 with its single
    // empty name brings the blank row at the end, which makes three.
    helper->createElement({{0, "连接"}, {9999, ""}}, {{0, {"螺栓", "垫板"}}, {9999, {""}}}, 1, 1);
    EXPECT_EQ(helper->lastElementName(), "GZ-2");
    const TBLRecord e = element("GZ-2", 1);
    ASSERT_TRUE(e);
    EXPECT_EQ(e.asString("ElementTypeName"), "钢柱");
    EXPECT_EQ(e.asString("Bill"), "实腹钢柱");
    EXPECT_EQ(e.asString("Meterial"), "Q355B");
    EXPECT_EQ(e.asString("CleanRustLevel"), "Sa2.5");
    EXPECT_TRUE(e.isNull("SumWeight"));
    EXPECT_EQ(e.asString("FireproofTime"), "2.0h");
    EXPECT_EQ(e.asString("FireproofPaint"), "2.0h");
    // The mid-paint setting ("不做", the last MidPaint choice) decides all three flags.
    EXPECT_TRUE(e.asBoolean("BBottomPaint"));
    EXPECT_FALSE(e.asBoolean("BMidPaint"));
    EXPECT_TRUE(e.asBoolean("BTopPaint"));

    const QString rows = "ElementID == " + QString::number(e.id());
    EXPECT_EQ(count("Detail"), before + 3);
    EXPECT_EQ(names("Detail", rows, "Part"), QStringList({"螺栓", "垫板", ""}));
    // The bolt row gets a bolt grade, while the plate row and the blank row take the element's
    // steel, Q355B.
    EXPECT_EQ(names("Detail", rows, "Meterial"), QStringList({"六角高强HS10.9", "Q355B", "Q355B"}));
    EXPECT_EQ(names("Detail", rows, "DetailTypeName"), QStringList({"螺栓", "垫板", ""}));
    EXPECT_TRUE(project().isModified());
}

// Rows of group 2 start without a material, while a row of group 4 starts with Q355B. For the
// custom type X, the type's own name serves as name prefix, bill and type name.
TEST_F(DataHelper, GroupTwoAndFourRules)
{
    helper->setCurrentElement(GElementInfo{2, 40, -1, 1, true}, "屋面板");
    helper->createElement({{0, ""}}, {{0, {"", ""}}}, 40, 1);
    TBLRecord e = element("WMB-1", 1);
    ASSERT_TRUE(e);
    EXPECT_EQ(e.asString("Bill"), "屋面板");
    EXPECT_EQ(names("Detail", "ElementID == " + QString::number(e.id()), "Meterial"), QStringList({"", ""}));

    helper->setCurrentElement(GElementInfo{4, 1001, -1, 1, true}, "X");
    helper->createElement({{0, ""}}, {{0, {""}}}, 1001, 1);
    EXPECT_EQ(helper->lastElementName(), "X-1");
    e = element("X-1", 1);
    ASSERT_TRUE(e);
    EXPECT_EQ(e.asString("Bill"), "X");
    EXPECT_EQ(e.asString("ElementTypeName"), "X");
    EXPECT_EQ(names("Detail", "ElementID == " + QString::number(e.id()), "Meterial"), QStringList({"Q355B"}));
}

TEST_F(DataHelper, RenameRefusalsAndQuotedNames)
{
    EXPECT_EQ(helper->renameElement(2, "GZ-3"), -1);  // its own name
    EXPECT_EQ(helper->renameElement(2, "GL-1"), -1);  // another element of the floor
    EXPECT_EQ(helper->renameElement(2, "GZ-1"), -1);
    EXPECT_FALSE(project().isModified());
    EXPECT_EQ(helper->renameElement(99, "nobody"), -1);
    // Names holding quotes, placeholders and " or " are names like any other.
    const QString odd = "A' or '1'='1 %1";
    // The result is read through elementName and elementIdByName, not through the fixture's
    // element, whose filter a quote would break.
    EXPECT_EQ(helper->renameElement(2, odd), 0);
    EXPECT_EQ(helper->elementName(2), odd);
    EXPECT_EQ(helper->elementIdByName(odd, 1), 2);
    EXPECT_EQ(helper->renameElement(3, odd), -1);
    // Put raw into a filter, this text would make a condition that is true for each row and so
    // yield some id. The -1 shows that it is compared as a name.
    EXPECT_EQ(helper->elementIdByName("x' or ''='", 1), -1);
    EXPECT_EQ(helper->renameElement(4, "GZ-3"), 0);  // another floor
}

TEST_F(DataHelper, FindElementsFallsThroughToCustomTypes)
{
    GElementInfo info;
    EXPECT_EQ(helper->findElements("钢梁", &info), "主要构件");
    EXPECT_EQ(info.groupId, 0);
    EXPECT_EQ(info.typeId, 2);
    EXPECT_EQ(helper->findElements("X", &info), "自定义构件");
    EXPECT_EQ(info.groupId, 4);
    EXPECT_EQ(info.typeId, 1001);
    GElementInfo untouched;
    EXPECT_EQ(helper->findElements("none' or ''='", &untouched), "");
    EXPECT_EQ(untouched.groupId, -1);
    EXPECT_EQ(untouched.typeId, -1);
    // A type whose group has no record sets its fields and then tries the custom types.
    sysTable("ElementTypeGroupDict").deleteRecord(sysTable("ElementTypeGroupDict").recordByID(3));
    // A new info object makes sure that 3 and 50 come from this call. No custom type is called 网架,
    // so the returned group name is empty although both ids are set.
    GElementInfo info3;
    EXPECT_EQ(helper->findElements("网架", &info3), "");
    EXPECT_EQ(info3.groupId, 3);
    EXPECT_EQ(info3.typeId, 50);
}

TEST_F(DataHelper, CopyRelinksSubRowsAndCopiesColours)
{
    helper->copyElement(2, 2);
    const TBLRecord copy = element("GZ-2", 2);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy.asInteger("Count"), 2);
    const TBLView rows = table("Detail").createView("ElementID == " + QString::number(copy.id()));
    ASSERT_EQ(rows.recordCount(), 4);
    // pID holds the id of the parent row, or 0 at the top level. Copied rows get new ids, so the
    // two sub-rows must point to the copied parent; with the old pID they would hang under a row
    // of the source element.
    const int parent = rows.record(1).id();
    EXPECT_EQ(rows.record(0).asInteger("pID"), 0);
    EXPECT_EQ(rows.record(1).asInteger("pID"), 0);
    EXPECT_EQ(rows.record(2).asInteger("pID"), parent);
    EXPECT_EQ(rows.record(3).asInteger("pID"), parent);
    EXPECT_EQ(rows.record(3).asFloat("Length"), 202.0);
    // RecordType 1 marks the colour of an element and 0 that of a detail row. Ids of the two
    // tables overlap, so RecordID alone could match a record of the wrong kind.
    EXPECT_EQ(count("CellColor", QStringLiteral("(RecordID = %1)and(RecordType = 1)").arg(copy.id())), 1);
    EXPECT_EQ(count("CellColor", QStringLiteral("(RecordID = %1)and(RecordType = 0)").arg(parent)), 2);
    EXPECT_EQ(count("CellColor", QStringLiteral("(RecordID = %1)and(RecordType = 0)").arg(rows.record(2).id())), 1);
    const TBLView colours = table("CellColor").createView(QStringLiteral("RecordID = %1").arg(parent));
    EXPECT_EQ(colours.record(1).asInteger("blue"), 3);
}

// The copy carries every field of its source but its identity, floor and name.
TEST_F(DataHelper, CopyCarriesEveryFieldOfItsSource)
{
    const TBLRecord src = table("Element").recordByID(2);
    src.setAsString("Meterial", "Q355B");
    // St2 differs from the Sa2.5 that a new element gets, so a copy that filled in the defaults
    // would be noticed.
    src.setAsString("CleanRustLevel", "St2");
    helper->copyElement(2, 2);
    const TBLRecord copy = element("GZ-2", 2);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy.asString("Meterial"), "Q355B");
    for (int i = 0; i < src.fieldCount(); ++i) {
        const QString field = src.field(i).fieldName();
        if (field != "ElementID" && field != "FloorID" && field != "Name")
            EXPECT_EQ(copy.asString(field), src.asString(field)) << field.toStdString();
    }
    EXPECT_EQ(copy.asInteger("FloorID"), 2);
}

TEST_F(DataHelper, DeleteCascadesToRowsAndColours)
{
    const int colours = count("CellColor");
    helper->deleteElement(2);
    EXPECT_EQ(count("Element", "ElementID == 2"), 0);
    EXPECT_EQ(count("Detail", "ElementID == 2"), 0);
    EXPECT_EQ(count("Detail"), 3);
    // Element 2's colour, detail 2's two and detail 3's one; detail 5's stays.
    EXPECT_EQ(count("CellColor"), colours - 4);
    EXPECT_EQ(count("CellColor", "RecordID = 5"), 1);
}

// The names of a type on a floor are kept between calls: every kind of change
// of the element table must show in the next call as a fresh read shows it.
TEST_F(DataHelper, ElementNamesFollowEveryChangeOfTheElementTable)
{
    const TBLTable elements = table("Element");
    const auto fresh = [&] {
        QStringList names;
        const TBLView v = elements.createView(QStringLiteral("(ElementType = 1) and (FloorID = 1)"));
        for (int i = 0; i < v.recordCount(); ++i)
            names << v.record(i).asString("Name");
        return names;
    };
    const auto kept = [&] {
        QStringList names;
        helper->elementNames(names, 1, 1);
        return names;
    };
    // The changes add up, so their order matters. Element 4 arrives on floor 1 as GZ-8 because the
    // step before renamed it. In the last step its copy becomes GZ-2: element 1 still holds GZ-1
    // on that floor, though its type is now 2.
    const struct {
        const char* change;
        std::function<void()> apply;
        QStringList names;
    } cases[] = {
        {"a sum written", [&] { elements.recordByID(1).setAsFloat("SumWeight", 12.5); }, {"GZ-1", "GZ-3"}},
        {"a rename", [&] { elements.recordByID(2).setAsString("Name", "GZ-9"); }, {"GZ-1", "GZ-9"}},
        {"another floor's rename", [&] { elements.recordByID(4).setAsString("Name", "GZ-8"); }, {"GZ-1", "GZ-9"}},
        {"an element moved to the floor", [&] { elements.recordByID(4).setAsInteger("FloorID", 1); },
         {"GZ-1", "GZ-9", "GZ-8"}},
        {"an element of another type", [&] { elements.recordByID(1).setAsInteger("ElementType", 2); }, {"GZ-9", "GZ-8"}},
        {"a deletion", [&] { helper->deleteElement(2); }, {"GZ-8"}},
        {"a copy", [&] { helper->copyElement(4, 1); }, {"GZ-8", "GZ-2"}},
    };
    // This call fills the kept names before the changes start; without it the first case would be
    // a first read and prove nothing.
    EXPECT_EQ(kept(), QStringList({"GZ-1", "GZ-3"}));
    for (const auto& c : cases) {
        c.apply();
        EXPECT_EQ(kept(), c.names) << c.change;
        EXPECT_EQ(kept(), fresh()) << c.change;
    }
    // Another floor, and back: each read as it stands.
    QStringList other;
    helper->elementNames(other, 1, 2);
    EXPECT_TRUE(other.isEmpty());
    EXPECT_EQ(kept(), fresh());
}
