/*
 * Checks how TBLGridDataSource turns record fields into cell values and writes cell values back.
 * The mark before a field name picks the path: none for the plain value, "&" for the text of
 * expressions and enumerations, "#" for look-ups. Reading goes either through fieldByRef() and
 * fieldToVariant() or in one step through fieldValue(), and the two must agree; writing goes
 * through writeField(). Tests change the record, the schema or the model's mode in place, so the
 * order of steps within a test matters, while SetUp() builds everything anew for the next one. The
 * last test stands apart and checks how assignRecords() groups records into view nodes.
 */
#include "GridDataFixture.h"

#include <QDateTime>
#include <QUuid>

#include "TBLExtPropDefs.h"
#include "TBLGridDataSource.h"
#include "TBXException.h"

using namespace griddata_test;

namespace {

// Item with one field per storage kind, an expression, an enumeration, a
// value-list field and a master look-up into Material.
class FieldValues : public ::testing::Test
{
protected:
    void SetUp() override
    {
        material = m.addTable(QStringLiteral("Material"));
        // Added first so that it has key 1, which the plate record refers to with "MaterialID=1".
        EngineModel::add(material, QStringLiteral("Q235"));
        item = m.addTable(QStringLiteral("Item"), {QStringLiteral("MaterialID=Material")});
        const TBLFieldSchemas fields = item.tableSchema().fieldSchemas();
        auto add = [&](const char* name, int type, int dataType) { return EngineModel::addField(item, name, type, dataType); };
        add("Qty", tbl::FieldData, tbl::DataInt32);
        add("Price", tbl::FieldData, tbl::DataDouble);
        add("When", tbl::FieldData, tbl::DataDateTime);
        add("Flag", tbl::FieldData, tbl::DataBoolean);
        add("Big", tbl::FieldData, tbl::DataInt64);
        add("Huge", tbl::FieldData, tbl::DataUInt64);
        add("Uid", tbl::FieldData, tbl::DataGUID);
        add("Expr", tbl::FieldExpression, tbl::DataText);
        add("Grade", tbl::FieldEnumeration, tbl::DataText);
        const TBLFieldSchema steel = add("Steel", tbl::FieldData, tbl::DataText);
        const TBLFieldSchema shape = add("Shape", tbl::FieldEnumeration, tbl::DataText);
        // Both fields get the same list, but Steel is a data field that takes any text, while
        // Shape is an enumeration that refuses text off the list.
        for (const TBLFieldSchema& listed : {steel, shape}) {
            const TBLExtPropDefs values = listed.valueList();
            TBLExtPropDef a = values.add();
            // The code is a short form for typing, the value is what gets stored: writing "a"
            // through "#Steel" stores "Alpha".
            a.setCode(QStringLiteral("A"));
            a.setValue(QStringLiteral("Alpha"));
            TBLExtPropDef b = values.add();
            b.setCode(QStringLiteral("B"));
            b.setValue(QStringLiteral("Beta"));
        }
        // Formulas of an integer, a float and a text, read as their results.
        const struct { const char* name; int dataType; const char* formula; } formulas[] = {
            {"Twice", tbl::DataInt32, "Qty * 2"}, {"Half", tbl::DataDouble, "Price / 2"}, {"Label", tbl::DataText, "Name"}};
        // The formulas use the record's own fields: Qty 3 makes Twice 6, and Price 2.5 makes Half
        // 1.25.
        for (const auto& f : formulas)
            TBLTypedFieldSchema5(add(f.name, tbl::FieldCalculated, f.dataType)).setDerivedText(QLatin1String(f.formula));
        const TBLFieldSchema lookup = fields.fieldSchemaByName(QStringLiteral("MaterialID"));
        // Sets up the master look-up: text 1 names the table, 3 its key field and 4 the field to
        // show, so key 1 shows "Q235". Text 2, for a null key, stays unset until
        // ReferenceAndLookupNames fills it.
        lookup.setExpressionKind(1);
        lookup.setExpressionText(1, QStringLiteral("Material"));
        lookup.setExpressionText(3, QStringLiteral("MaterialID"));
        lookup.setExpressionText(4, QStringLiteral("Name"));

        record = EngineModel::add(item, QStringLiteral("plate"), {QStringLiteral("MaterialID=1")});
        record.setAsInteger(QStringLiteral("Qty"), 3);
        record.setAsFloat(QStringLiteral("Price"), 2.5);
        // Zero is a real date here, 1899-12-30, and must not be taken for null.
        record.setAsFloat(QStringLiteral("When"), 0.0);
        record.setAsBoolean(QStringLiteral("Flag"), true);
        // Too large for 32 bits; the next value is also beyond the signed 64-bit range, so a
        // detour through a narrower type would show.
        record.setAsInt64(QStringLiteral("Big"), Q_INT64_C(9000000000));
        record.setAsUInt64(QStringLiteral("Huge"), Q_UINT64_C(18000000000000000000));
        // The formula is the record's own text, unlike the calculated fields, whose formula
        // belongs to the schema.
        record.setAsString(QStringLiteral("Expr"), QStringLiteral("Qty * 2"));
        record.setAsString(QStringLiteral("Grade"), QStringLiteral("S"));
        // Lower case on purpose: the list writes "Alpha", so a test can tell the stored text from
        // the looked-up one.
        record.setAsString(QStringLiteral("Steel"), QStringLiteral("alpha"));
        // Has just a name, so its other data fields are null.
        empty = EngineModel::add(item, QStringLiteral("empty"));
    }

    TBLField field(const TBLRecord& r, const QString& name) const { return TBLGridDataSource::fieldByRef(r, name); }
    // The name is used twice: to find the field, and again so that fieldToVariant() sees the mark
    // in front of it.
    QVariant shown(const TBLRecord& r, const QString& name) const { return source.fieldToVariant(field(r, name), name); }

    // Declared before the tables and records, so it is destroyed after them.
    EngineModel m;
    TBLTable material, item;
    TBLRecord record, empty;
    TBLGridDataSource source;
};

} // namespace

TEST_F(FieldValues, PlainFieldsShowByStorageKind)
{
    struct Case {
        const char* name;
        QVariant expected;
    };
    const Case cases[] = {
        {"Qty", 3},
        {"Price", 2.5},
        {"When", QDateTime(QDate(1899, 12, 30), QTime(0, 0))},
        {"Flag", true},
        {"Big", qlonglong(Q_INT64_C(9000000000))},
        {"Huge", qulonglong(Q_UINT64_C(18000000000000000000))},
        {"Name", QStringLiteral("plate")},
    };
    for (const Case& c : cases) {
        const QVariant v = shown(record, QLatin1String(c.name));
        EXPECT_EQ(v, c.expected) << c.name;
        // Comparing QVariants may convert between types, so an int 3 could equal a double 3.0; the
        // type needs a check of its own.
        EXPECT_EQ(v.type(), c.expected.type()) << c.name;
    }
    // A null integer is a null Int, neither 0 nor invalid.
    const QVariant nullQty = shown(empty, QStringLiteral("Qty"));
    EXPECT_TRUE(nullQty.isNull());
    EXPECT_EQ(nullQty.type(), QVariant::Int);
    // No field at all gives an invalid variant, in contrast to the typed null of an empty field.
    EXPECT_FALSE(source.fieldToVariant(TBLField(), QStringLiteral("Qty")).isValid());
}

TEST_F(FieldValues, ReferenceAndLookupNames)
{
    struct Case {
        const char* name;
        QVariant expected;
    };
    const Case cases[] = {
        {"&Expr", QStringLiteral("6")},                 // kind 4: its display text
        {"&Grade", QStringLiteral("S")},                // kind 3: its text
        {"&Qty", QVariant()},                           // another kind: no value
        {"#Steel", QStringLiteral("Alpha")},            // value list, as the list writes it
        {"#MaterialID", QStringLiteral("Q235")},        // master look-up
        {"#Qty", QVariant()},                           // no look-up mark
    };
    for (const Case& c : cases)
        EXPECT_EQ(shown(record, QLatin1String(c.name)), c.expected) << c.name;
    // A date does give a value behind "&", although the integer Qty above gives none.
    record.setAsString(QStringLiteral("When"), QStringLiteral("2024-03-05 10:20:30"));
    EXPECT_EQ(shown(record, QStringLiteral("&When")), QVariant(QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30))));
    // No Material record has key 42, so the key itself is shown as text.
    record.setAsInteger(QStringLiteral("MaterialID"), 42);
    EXPECT_EQ(shown(record, QStringLiteral("#MaterialID")), QVariant(QStringLiteral("42"))) << "no master record";
    // Text 2 is a formula that supplies the shown text when the key is null, as it is in the empty
    // record.
    item.tableSchema().fieldByName(QStringLiteral("MaterialID")).setExpressionText(2, QStringLiteral("='none'"));
    EXPECT_EQ(shown(empty, QStringLiteral("#MaterialID")), QVariant(QStringLiteral("none")));
}

// A cell's value is read by position for a plain field and through the field
// object otherwise; both must show the same value of the same type, also after
// fields were inserted before them, renamed or added.
TEST_F(FieldValues, ACellReadByPositionShowsWhatTheFieldShows)
{
    // Besides the plain names there are a different case, a path through a reference, marked
    // names, calculated fields, an unknown name and an empty one, so both ways of reading must
    // also agree where there is no value.
    const QStringList names = {"Qty", "qty", "Price", "When", "Flag", "Big", "Huge", "Uid", "Expr",
                               "Grade", "Steel", "Name", "MaterialID", "MaterialID.Name", "&Expr",
                               "&Grade", "#Steel", "#MaterialID", "Twice", "Half", "Label", "Missing", ""};
    auto compare = [&](const char* stage) {
        for (const TBLRecord& r : {record, empty}) {
            for (const QString& name : names) {
                const QVariant expected = shown(r, name);
                const QVariant value = source.fieldValue(r, name);
                EXPECT_EQ(value, expected) << stage << " " << qPrintable(name);
                // Type and null state are compared separately, because equal variants may still
                // differ in both.
                EXPECT_EQ(value.userType(), expected.userType()) << stage << " " << qPrintable(name);
                EXPECT_EQ(value.isNull(), expected.isNull()) << stage << " " << qPrintable(name);
            }
        }
    };
    compare("as built");
    // Agreement alone would also hold if both ways were wrong alike, so a few results are pinned.
    // This path follows key 1 to the Material record and reads its Name.
    EXPECT_EQ(source.fieldValue(record, QStringLiteral("MaterialID.Name")), QVariant(QStringLiteral("Q235")));
    EXPECT_EQ(source.fieldValue(record, QStringLiteral("Twice")), QVariant(6));
    EXPECT_EQ(source.fieldValue(record, QStringLiteral("Half")), QVariant(1.25));
    EXPECT_EQ(source.fieldValue(record, QStringLiteral("Label")), QVariant(QStringLiteral("plate")));

    const TBLFieldSchemas fields = item.tableSchema().fieldSchemas();
    // Moves the fields behind the key by one place; a position remembered from the first compare()
    // would now read a neighbouring field.
    fields.insert(1, tbl::FieldData).setFieldName(QStringLiteral("Front"));
    // "Big" stays in the list of names, so the second compare() also covers a name that has
    // stopped matching a field.
    fields.fieldSchemaByName(QStringLiteral("Big")).setFieldName(QStringLiteral("Large"));
    EngineModel::addField(item, "Parts", tbl::FieldNestedTable, tbl::DataInt32);
    compare("after the schema changed");
    EXPECT_EQ(source.fieldValue(record, QStringLiteral("Price")), QVariant(2.5));
    EXPECT_FALSE(source.fieldValue(record, QStringLiteral("Big")).isValid()) << "renamed away";
    // A nested table has no single value to show, so the cell holds the source's fixed label.
    EXPECT_EQ(source.fieldValue(record, QStringLiteral("Parts")), QVariant(source.invalidValueLabel()));
    EXPECT_FALSE(source.fieldValue(TBLRecord(), QStringLiteral("Qty")).isValid());
}

TEST_F(FieldValues, WritesConvertByTypeOrEvaluate)
{
    struct Case {
        const char* name;
        QVariant value;
        const char* field;
        QString stored;
    };
    // The cases run in order on one record, and each result is read back as text from the field
    // without its mark. Qty, for example, goes from 7 to 6 when "2*3" is evaluated. In "#Steel",
    // "beta" matches a value and stays as typed, while "a" matches a code and is replaced by
    // "Alpha".
    const Case cases[] = {
        {"Qty", 7, "Qty", QStringLiteral("7")},
        {"Qty", QStringLiteral("2*3"), "Qty", QStringLiteral("6")},         // a formula stores its result
        {"Price", QStringLiteral("1.5+1"), "Price", QStringLiteral("2.5")},
        {"When", QDate(2024, 1, 2), "When", QStringLiteral("2024-01-02")}, // midnight: the date alone
        {"When", QDateTime(QDate(2024, 1, 2), QTime(8, 0)), "When", QStringLiteral("2024-01-02 08:00:00")},
        {"Name", 12, "Name", QStringLiteral("12")},
        {"Expr", QStringLiteral("Qty + 1"), "Expr", QStringLiteral("Qty + 1")},
        {"&Grade", QStringLiteral("T"), "Grade", QStringLiteral("T")},
        {"#Steel", QStringLiteral("beta"), "Steel", QStringLiteral("beta")},  // a value, as typed
        {"#Steel", QStringLiteral("a"), "Steel", QStringLiteral("Alpha")},    // a code: its value
        {"#Steel", QStringLiteral("other"), "Steel", QStringLiteral("other")}, // kind 2 takes any text
    };
    for (const Case& c : cases) {
        const TBLField f = field(record, QLatin1String(c.name));
        EXPECT_TRUE(source.writeField(f, QLatin1String(c.name), c.value)) << c.name;
        EXPECT_EQ(record.asString(QLatin1String(c.field)), c.stored) << c.name;
    }
    const QUuid id = QUuid::createUuid();
    // Read back as a variant, so the test doesn't depend on how an id is written as text.
    source.writeField(field(record, QStringLiteral("Uid")), QStringLiteral("Uid"), id);
    EXPECT_EQ(record.asVariant(QStringLiteral("Uid")).toUuid(), id);

    source.writeField(field(record, QStringLiteral("#Steel")), QStringLiteral("#Steel"), QString(""));
    EXPECT_TRUE(record.isNull(QStringLiteral("Steel"))) << "an empty look-up text clears the field";
    // A null variant clears the field, whatever type it names.
    source.writeField(field(record, QStringLiteral("Qty")), QStringLiteral("Qty"), QVariant(QVariant::Int));
    EXPECT_TRUE(record.isNull(QStringLiteral("Qty")));
}

TEST_F(FieldValues, AnEmptyTextClearsANumberWithoutEvaluatingIt)
{
    // A cleared cell or an empty save result is no value: evaluated, it
    // would stop the write with the engine's syntax error.
    for (const char* name : {"Qty", "Price", "Flag", "Big"}) {
        for (const QString& text : {QString(""), QStringLiteral("  ")}) {
            // Puts a value back before each write; otherwise the second text would find the field
            // null already and prove nothing.
            record.setAsString(QLatin1String(name), QStringLiteral("1"));
            EXPECT_NO_THROW(source.writeField(field(record, QLatin1String(name)), QLatin1String(name), text)) << name;
            EXPECT_TRUE(record.isNull(QLatin1String(name))) << name << " [" << qPrintable(text) << "]";
        }
    }
}

TEST_F(FieldValues, ALookupTextOffTheListIsRefused)
{
    // The same field object serves the refused write and the accepted one, which shows that it
    // stays usable after the exception.
    const TBLField shape = field(record, QStringLiteral("#Shape"));
    try {
        // "c" is neither a code (A, B) nor a value (Alpha, Beta) of the list.
        source.writeField(shape, QStringLiteral("#Shape"), QStringLiteral("c"));
        // Reached when nothing was thrown; FAIL() also leaves the test, so the write below is
        // skipped.
        FAIL() << "no error";
    } catch (const TBXException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("[c] not on the list"));
        EXPECT_EQ(e.code(), -1);
    }
    // Matches code B without regard to case and stores that entry's value.
    source.writeField(shape, QStringLiteral("#Shape"), QStringLiteral("b"));
    EXPECT_EQ(record.asString(QStringLiteral("Shape")), QStringLiteral("Beta"));
}

TEST_F(FieldValues, OutsideRunModeLookupsUseTheStoredText)
{
    // The look-ups depend on the model's mode: with 0, "#Steel" shows the stored "alpha" instead
    // of the list's "Alpha".
    m.model.setMode(0);
    EXPECT_EQ(shown(record, QStringLiteral("#Steel")), QVariant(QStringLiteral("alpha")));
    // The same kind of write that the test above sees refused is now stored as typed.
    source.writeField(field(record, QStringLiteral("#Shape")), QStringLiteral("#Shape"), QStringLiteral("zzz"));
    EXPECT_EQ(record.asString(QStringLiteral("Shape")), QStringLiteral("zzz")) << "no list check outside state 2";
}

TEST(AssignRecords, TablesTakenWholeOrByTheirRecords)
{
    EngineModel m;
    const TBLTable floor = m.addTable(QStringLiteral("Floor"));
    const TBLTable element = m.addTable(QStringLiteral("Element"), {QStringLiteral("FloorID=Floor")});
    const TBLRecord g = EngineModel::add(floor, QStringLiteral("G"));
    const TBLRecord a = EngineModel::add(element, QStringLiteral("a"), {QStringLiteral("FloorID=1")});
    EngineModel::add(element, QStringLiteral("b"), {QStringLiteral("FloorID=1")});
    const TBLRecord c = EngineModel::add(element, QStringLiteral("c"), {QStringLiteral("FloorID=1")});
    TBLDataSource source;
    // Floor's single record is given, so that node stands for the whole table. Element has three
    // records but just two are given, so its node holds those records and b must not turn up.
    assignRecords(&source, QVector<TBLRecord>{g, a, c});
    ASSERT_EQ(source.viewNodes()->count(), 2);
    EXPECT_TRUE(source.viewNodes()->at(0)->viewIsTable());
    EXPECT_FALSE(source.viewNodes()->at(1)->viewIsTable());
    source.setActive(true);
    // The two spaces stand for level 1: a and c hang below G because their FloorID is 1.
    EXPECT_EQ(outline(source), (QStringList{QStringLiteral("G"), QStringLiteral("  a"), QStringLiteral("  c")}));
}
