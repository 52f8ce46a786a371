#include <gtest/gtest.h>

#include <QVariantList>
#include <functional>

#include "TBLDatabase.h"
#include "TBLEngineRoot.h"
#include "TBLEngineUtils.h"
#include "TBLFieldSchema.h"
#include "TBLFieldSlot.h"
#include "TBLModel.h"
#include "TBLRecord.h"
#include "TBLTable.h"
#include "TBLTableSchema.h"
#include "tblengine/TBLCodes.h"
#include "tblenginefixture.h"

namespace {

// Part(PartID, Code text, Count int, Mass double) with one record.
class FieldSlotTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        ASSERT_NO_THROW(root = tbl::getEngine(builtEngineLibrary()));
        model = root.createModel(tbl::ModelPlain);
        database = model.createDatabase(QStringLiteral("DB"), QString());
        model.addDatabase(database);
        part = makeTable(QStringLiteral("Part"), {QStringLiteral("Code"), QStringLiteral("Count"), QStringLiteral("Mass")});
        record = part.newRecord();
        record.setAsString(QStringLiteral("Code"), QStringLiteral("P1"));
        record.setAsInteger(QStringLiteral("Count"), 7);
        record.setAsFloat(QStringLiteral("Mass"), 2.5);
        part.append(record);
    }

    TBLTable makeTable(const QString& name, const QStringList& fieldNames)
    {
        const TBLTable table = database.tables().createTable(tbl::TableOrdinary);
        table.setName(name);
        const TBLFieldSchemas fields = table.tableSchema().fieldSchemas();
        fields.at(0).setFieldName(name + QStringLiteral("ID"));
        const int types[] = {tbl::DataText, tbl::DataInt32, tbl::DataDouble};
        for (int i = 0; i < fieldNames.size(); ++i) {
            const TBLFieldSchema field = fields.add(tbl::FieldData);
            field.setFieldName(fieldNames.at(i));
            field.setDataType(types[i % 3]);
        }
        database.tables().add(table);
        return table;
    }

    TBLFieldSchemas fields() const { return part.tableSchema().fieldSchemas(); }

    TBLEngineRoot root;
    TBLModel model;
    TBLDatabase database;
    TBLTable part;
    TBLRecord record;
};

// What a read by name gives, or the message it raises.
QString readByName(const TBLRecord& record, const QString& name)
{
    QString text;
    const QString message = exceptionMessage([&] { text = record.asString(name); });
    return message == QStringLiteral("(no exception)") ? text : QStringLiteral("raises: ") + message;
}

QString readBySlot(TBLFieldSlot& slot, const TBLRecord& record)
{
    QString text;
    const QString message = exceptionMessage([&] { text = slot.asString(record); });
    return message == QStringLiteral("(no exception)") ? text : QStringLiteral("raises: ") + message;
}

// The record a look-up finds ("none" without one), or the message it raises.
QString located(const std::function<TBLRecord()>& find)
{
    TBLRecord found;
    const QString message = exceptionMessage([&] { found = find(); });
    if (message != QStringLiteral("(no exception)"))
        return QStringLiteral("raises: ") + message;
    return found.isNull() ? QStringLiteral("none") : QString::number(found.id());
}

} // namespace

// A slot that found its field once reads afterwards what a read by name reads,
// whatever the schema went through in between.
TEST_F(FieldSlotTest, ReadsWhatTheNameReadsAfterSchemaChanges)
{
    struct Case {
        const char* what;
        const char* name;
        // Changes the schema (or gives another record); the record read afterwards.
        std::function<TBLRecord(FieldSlotTest&, TBLFieldSlot&)> change;
    };
    const Case cases[] = {
        {"nothing changed", "Count", [](FieldSlotTest& t, TBLFieldSlot&) { return t.record; }},
        {"found by a name of another case", "MASS", [](FieldSlotTest& t, TBLFieldSlot&) { return t.record; }},
        {"field renamed", "Code",
         [](FieldSlotTest& t, TBLFieldSlot&) {
             t.fields().at(1).setFieldName(QStringLiteral("Mark"));
             return t.record;
         }},
        {"field renamed in case only", "Code",
         [](FieldSlotTest& t, TBLFieldSlot&) {
             t.fields().at(1).setFieldName(QStringLiteral("CODE"));
             return t.record;
         }},
        {"field removed", "Mass",
         [](FieldSlotTest& t, TBLFieldSlot&) {
             t.fields().removeAt(3);
             return t.record;
         }},
        {"field before it removed", "Mass",
         [](FieldSlotTest& t, TBLFieldSlot&) {
             t.fields().removeAt(1);
             return t.record;
         }},
        {"field inserted before", "Count",
         [](FieldSlotTest& t, TBLFieldSlot&) {
             const TBLFieldSchema added = t.fields().insert(1, tbl::FieldData);
             added.setFieldName(QStringLiteral("Extra"));
             added.setDataType(tbl::DataText);
             t.record.setAsString(QStringLiteral("Extra"), QStringLiteral("x"));
             return t.record;
         }},
        {"field moved", "Code",
         [](FieldSlotTest& t, TBLFieldSlot&) {
             t.fields().interfacePtr()->move(1, 3);
             return t.record;
         }},
        {"another field given the name", "Code",
         [](FieldSlotTest& t, TBLFieldSlot&) {
             t.fields().at(1).setFieldName(QStringLiteral("Old"));
             t.fields().at(3).setFieldName(QStringLiteral("code"));
             return t.record;
         }},
        {"another table", "Mass",
         [](FieldSlotTest& t, TBLFieldSlot&) {
             const TBLTable other =
                 t.makeTable(QStringLiteral("Other"), {QStringLiteral("Mass"), QStringLiteral("Code")});
             const TBLRecord r = other.newRecord();
             r.setAsString(QStringLiteral("Mass"), QStringLiteral("heavy"));
             other.append(r);
             return r;
         }},
        {"its own definition copied over", "Code",
         [](FieldSlotTest& t, TBLFieldSlot&) {
             t.fields().at(1).assign(t.fields().at(2));
             return t.record;
         }},
        {"a definition repeating its name copied over another", "Mass",
         [](FieldSlotTest& t, TBLFieldSlot&) {
             t.fields().at(1).assign(t.fields().at(3));
             t.record.setAsFloat(QStringLiteral("Mass"), 9.25);
             return t.record;
         }},
        {"a definition repeating its name copied over another, then cleared", "Mass",
         [](FieldSlotTest& t, TBLFieldSlot& slot) {
             t.fields().at(1).assign(t.fields().at(3));
             t.record.setAsFloat(QStringLiteral("Mass"), 9.25);
             slot.clear();
             return t.record;
         }},
        {"the table's schema copied over", "Count",
         [](FieldSlotTest& t, TBLFieldSlot&) {
             const TBLTable other = t.makeTable(QStringLiteral("Other"),
                                                {QStringLiteral("Count"), QStringLiteral("Code"), QStringLiteral("Mass")});
             t.part.tableSchema().assign(other.tableSchema());
             return t.record;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        const QString name = QString::fromLatin1(c.name);
        TBLFieldSlot slot(name);
        ASSERT_EQ(readBySlot(slot, record), readByName(record, name));
        ASSERT_GE(slot.indexIn(record), 0);
        const TBLRecord after = c.change(*this, slot);
        EXPECT_EQ(readBySlot(slot, after), readByName(after, name));
        // Asked again, it still agrees (the slot found anew or kept its place).
        EXPECT_EQ(readBySlot(slot, after), readByName(after, name));
        const int index = after.table().tableSchema().fieldSchemas().indexOf(name);
        EXPECT_EQ(slot.indexIn(after), index);

        const TBLTable table = after.table();
        const QString read = readByName(after, name);
        const QVariant value = read.startsWith(QStringLiteral("raises: ")) ? QStringLiteral("P1") : read;
        EXPECT_EQ(located([&] { return slot.locate(table, value); }),
                  located([&] { return table.locateValue(name, value); }));

        // A write lands on the field the name denotes and on no other.
        QVariantList before;
        for (int i = 0; i < after.fieldCount(); ++i)
            before << after.asVariantAt(i);
        const QString cleared = exceptionMessage([&] { slot.clearValue(after, 1); });
        if (index < 0)
            EXPECT_EQ(cleared, exceptionMessage([&] { after.clearValue(name, 1); }));
        for (int i = 0; i < after.fieldCount(); ++i) {
            if (i == index)
                EXPECT_TRUE(after.isNullAt(i));
            else
                EXPECT_EQ(after.asVariantAt(i), before.at(i)) << "field " << i;
        }
    }
}

TEST_F(FieldSlotTest, TypedReadsAndMissingNames)
{
    TBLFieldSlot count(QStringLiteral("Count"));
    TBLFieldSlot mass(QStringLiteral("mass"));
    EXPECT_EQ(count.asInteger(record), 7);
    EXPECT_EQ(count.asInteger(record), 7);
    EXPECT_EQ(mass.asFloat(record), 2.5);
    EXPECT_EQ(count.asFloat(record), 7.0);

    mass.setAsFloat(record, 4.75);
    EXPECT_EQ(record.asFloat(QStringLiteral("Mass")), 4.75);

    TBLFieldSlot missing(QStringLiteral("Nothing"));
    EXPECT_EQ(missing.indexIn(record), -1);
    EXPECT_EQ(exceptionMessage([&] { missing.asInteger(record); }),
              exceptionMessage([&] { record.asInteger(QStringLiteral("Nothing")); }));
    EXPECT_EQ(exceptionMessage([&] { missing.setAsFloat(record, 1); }),
              exceptionMessage([&] { record.setAsFloat(QStringLiteral("Nothing"), 1); }));
    EXPECT_EQ(count.indexIn(TBLRecord()), -1);
}
