/*
 * Checks how a table view looks through CLVTTBLDataSource: which columns it offers, how its
 * records are read and written, and what is left once the view is taken away. The fixture builds
 * one table with plain, enumeration and expression fields, and each test wraps a new view of that
 * table in a source. Column objects found by name on the source then serve as keys for reading
 * values from its records.
 */
#include <gtest/gtest.h>

#include "CLVTTBLDataSource.h"
#include "CLVTTBLRecord.h"
#include "TBLDatabase.h"
#include "TBLDefList.h"
#include "TBLEngineRoot.h"
#include "TBLEngineUtils.h"
#include "TBLField.h"
#include "TBLFieldSchema.h"
#include "TBLModel.h"
#include "TBLRecord.h"
#include "TBLTable.h"
#include "TBLTableSchema.h"
#include "TBLView.h"

namespace {

// Report(ReportID, Name, Big int64, Kind enumeration, Label expression, Parts nested).
class AdapterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        model = tbl::getEngine(QStringLiteral(TBLENGINE_LIBRARY)).createModel(tbl::ModelPlain);
        const TBLDatabase db = model.createDatabase(QStringLiteral("DB"));
        model.addDatabase(db);
        table = db.tables().createTable(tbl::TableOrdinary);
        table.setName(QStringLiteral("Report"));
        table.setCaption(QStringLiteral("报表"));
        const TBLFieldSchemas fields = table.tableSchema().fieldSchemas();
        // A new ordinary table already has a field at index 0, so that one is only renamed while
        // the others are added. The resulting order (Kind is 3, Label is 4) is what the reading
        // test relies on when it calls field(3) and field(4).
        fields.at(0).setFieldName(QStringLiteral("ReportID"));
        const TBLFieldSchema name = fields.add(tbl::FieldData);
        name.setFieldName(QStringLiteral("Name"));
        name.setDisplayName(QStringLiteral("名称"));
        const TBLFieldSchema big = fields.add(tbl::FieldData);
        big.setFieldName(QStringLiteral("Big"));
        big.setDataType(tbl::DataInt64);
        const TBLFieldSchema kind = fields.add(tbl::FieldEnumeration);
        kind.setFieldName(QStringLiteral("Kind"));
        kind.setDisplayName(QStringLiteral("种类"));
        // Number and text pairs, one to a line. The tests store only 1 and 2, so each stored Kind
        // has an entry here.
        TBLTypedFieldSchema3(kind).setDerivedText(QStringLiteral("1=钢\n2=混凝土"));
        const TBLFieldSchema label = fields.add(tbl::FieldExpression);
        label.setFieldName(QStringLiteral("Label"));
        label.setDisplayName(QStringLiteral("标签"));
        db.tables().add(table);
    }

    // The returned record still refers to the appended row: a later write through the adapter
    // shows up in it, which lets a test check the table behind the source's back.
    TBLRecord add(const QString& name, qint64 big, int kind)
    {
        const TBLRecord r = table.newRecord();
        r.setAsString(QStringLiteral("Name"), name);
        r.setAsInt64(QStringLiteral("Big"), big);
        r.setAsInteger(QStringLiteral("Kind"), kind);
        table.append(r);
        return r;
    }

    TBLModel model;
    TBLTable table;
};

ILVTFieldData* column(CLVTDataSource& source, const char* name)
{
    return source.findField(QString::fromUtf8(name));
}

} // namespace

TEST_F(AdapterTest, PlainColumnsFirstThenTheDerivedTexts)
{
    CLVTTBLDataSource source(table.createView(QString()));
    EXPECT_EQ(source.name(), "Report");
    EXPECT_EQ(source.caption(), "报表");
    EXPECT_EQ(source.recordCount(), 0);
    QStringList names;
    for (int i = 0; i < source.fieldSchemaCount(); ++i)
        names << source.fieldSchema(i)->name();
    // The five schema fields come first, in table order, so their indexes match the table's. The
    // derived columns follow in the order of the fields they come from: Kind, then Label.
    EXPECT_EQ(names, (QStringList{"ReportID", "Name", "Big", "Kind", "Label", "Kind_EnumString", "Label_Expr"}));
    ILVTFieldData* enumText = column(source, "Kind_EnumString");
    // A derived caption is the field's display name plus a suffix, not the field name plus a
    // suffix.
    EXPECT_EQ(enumText->caption(), "种类_枚举值");
    EXPECT_EQ(enumText->dataType(), 4);
    EXPECT_EQ(enumText->fieldKind(), 2);
    EXPECT_EQ(column(source, "Label_Expr")->caption(), "标签计算公式");
    EXPECT_EQ(column(source, "ReportID")->fieldKind(), 0);
    EXPECT_EQ(column(source, "Name")->dataType(), 4);
    EXPECT_EQ(column(source, "Big")->dataType(), 2);
}

TEST_F(AdapterTest, RecordsReadThroughTheirColumns)
{
    // The shift binds tighter than the bar, so the value is 8589934592 + 7 = 8589934599. Its low
    // 32 bits are 7, which tells a cut from a clamp to the largest int.
    const TBLRecord first = add("GZ1", qint64(1) << 33 | 7, 2);
    add("GZ2", 5, 1);
    CLVTTBLDataSource source(table.createView(QString()));
    ASSERT_EQ(source.recordCount(), 2);
    // This pointer stays in use after record(1) is asked for, so a source that reused one record
    // object for each call would fail the reads below.
    ILVTRecord* r = source.record(0);
    EXPECT_EQ(r->recordIndex(), 0);
    EXPECT_EQ(source.record(1)->recordIndex(), 1);
    EXPECT_EQ(r->asString(column(source, "Name")), "GZ1");
    // The 64-bit read, cut to the interface's int.
    EXPECT_EQ(r->asInteger(column(source, "Big")), 7);
    EXPECT_EQ(r->asString(column(source, "Kind_EnumString")), first.field(3).asString());
    // The derived column gives the entry's text when read as a string, yet still the stored number
    // when read as an integer.
    EXPECT_EQ(r->asInteger(column(source, "Kind_EnumString")), 2);
    ILVTFieldData* expr = column(source, "Label_Expr");
    EXPECT_EQ(r->asString(expr), first.field(4).displayText());
    EXPECT_EQ(r->asFloat(expr), 0.0);
    EXPECT_FALSE(r->asBoolean(expr));
    // Integer and null writes change nothing; text writes reach the record.
    r->setAsInteger(column(source, "Kind"), 1);
    r->setNull(column(source, "Name"), true);
    // Read through the table's own record rather than r, so that a value merely held in the
    // adapter could not pass.
    EXPECT_EQ(first.asInteger("Kind"), 2);
    EXPECT_EQ(first.asString("Name"), "GZ1");
    r->setAsString(column(source, "Name"), "GZ9");
    EXPECT_EQ(first.asString("Name"), "GZ9");
    EXPECT_NE(CLVTRecord::fromInterface(r), nullptr);
}

TEST_F(AdapterTest, AnEmptyViewClearsEverything)
{
    add("GZ1", 1, 1);
    CLVTTBLDataSource source(table.createView(QString()));
    // The source had a record and columns before this call, so the zeros below show that the old
    // contents are dropped.
    source.setView(TBLView());
    EXPECT_EQ(source.name(), "");
    EXPECT_EQ(source.caption(), "");
    EXPECT_EQ(source.recordCount(), 0);
    EXPECT_EQ(source.fieldSchemaCount(), 0);
}
