/*
 * Exercises the C++ wrapper classes against a real engine, from the model down to single fields.
 * The fixture builds a small in-memory model with one database and one table, Floor, and each test
 * reads or changes it through the wrappers. Many checks compare two wrappers reached by different
 * routes, which must be equal when they stand for the same engine object. Lookups that find
 * nothing give a null wrapper or -1, while bad field names and values raise exceptions.
 */
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDateTime>
#include <QTemporaryDir>
#include <QUuid>
#include <cmath>
#include <functional>
#include <limits>

#include "TBLDatabase.h"
#include "TBLEngineRoot.h"
#include "TBLEngineUtils.h"
#include "TBLEvents.h"
#include "TBLExtPropDefs.h"
#include "TBLField.h"
#include "TBLFieldSchema.h"
#include "TBLModel.h"
#include "TBLRecord.h"
#include "TBLTable.h"
#include "TBLTableSchema.h"
#include "TBLView.h"
#include "TBXException.h"
#include "tblengine/TBLExceptions.h"
#include "tblenginefixture.h"

namespace {

// One row of the table below. The name is converted as Latin-1 in SetUp, so it should stay plain
// ASCII.
struct FieldSpec {
    const char* name;
    int dataType;
};

// Floor(FloorID key, then one field per data type the program stores) in database "DB".
const FieldSpec floorFields[] = {
    {"Name", tbl::DataText},     {"Order", tbl::DataInt32},   {"Weight", tbl::DataDouble},
    {"Built", tbl::DataDateTime}, {"Big", tbl::DataInt64},     {"Huge", tbl::DataUInt64},
    {"Done", tbl::DataBoolean},  {"Uid", tbl::DataGUID},      {"Layout", tbl::DataBytes},
    {"Memo", tbl::DataMemo},     {"Small", tbl::DataInt16},
};

// Copies the parts one by one so that an engine GUID can be compared with a QUuid.
QUuid toUuid(const GUID& g)
{
    return QUuid(g.Data1, g.Data2, g.Data3, g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4],
                 g.Data4[5], g.Data4[6], g.Data4[7]);
}

// Builds the model afresh for each test, so changes to records, schema or mode do not carry over
// to the next one.
class EngineWrapperTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here skips the test body, which could do nothing without a root.
        ASSERT_NO_THROW(root = tbl::getEngine(builtEngineLibrary()));
        model = root.createModel(tbl::ModelProject);
        ASSERT_FALSE(model.isNull());
        database = model.createDatabase(QStringLiteral("DB"), QStringLiteral("Project data"));
        // Creating the database and adding it are separate steps, and the same holds for the table
        // below.
        model.addDatabase(database);
        floor = database.tables().createTable(tbl::TableOrdinary);
        floor.setName(QStringLiteral("Floor"));
        const TBLFieldSchemas fields = floor.tableSchema().fieldSchemas();
        // A new ordinary table already has one field, its key, at position 0. It is only renamed
        // here.
        fields.at(0).setFieldName(QStringLiteral("FloorID"));
        // The data fields follow the key in array order: Name gets position 1, Order 2 and Weight
        // 3. Tests rely on these positions, so new rows belong at the end.
        for (const FieldSpec& spec : floorFields) {
            const TBLFieldSchema field = fields.add(tbl::FieldData);
            field.setFieldName(QString::fromLatin1(spec.name));
            field.setDataType(spec.dataType);
        }
        // The table joins the database only after its fields are complete.
        database.tables().add(floor);
    }

    // Fills the record before appending it. The returned wrapper stands for the record now in the
    // table, so callers can go on using it.
    TBLRecord appendFloor(const QString& name, int order)
    {
        const TBLRecord record = floor.newRecord();
        record.setAsString(QStringLiteral("Name"), name);
        record.setAsInteger(QStringLiteral("Order"), order);
        floor.append(record);
        return record;
    }

    static QString messageOf(const std::function<void()>& call) { return exceptionMessage(call); }

    // Members are destroyed in reverse order of declaration, so floor goes first and root last.
    // Keep the root on top.
    TBLEngineRoot root;
    TBLModel model;
    TBLDatabase database;
    TBLTable floor;
};

}

TEST_F(EngineWrapperTest, LooksUpDatabasesAndTables)
{
    EXPECT_EQ(model.databaseCount(), 1);
    EXPECT_EQ(model.database(0), database);
    // The name is stored as DB, so this lookup ignores case, as does the one for floor below.
    EXPECT_EQ(model.databaseByName(QStringLiteral("db")), database);
    EXPECT_TRUE(model.databaseByName(QStringLiteral("Missing")).isNull());
    EXPECT_EQ(database.name(), QStringLiteral("DB"));
    EXPECT_EQ(database.logText(), QStringLiteral("Project data"));

    EXPECT_EQ(model.findTable(QStringLiteral("Floor"), QStringLiteral("DB")), floor);
    // The arguments are the other way round from findTable: database first, then table.
    EXPECT_EQ(model.tableByDatabase(QStringLiteral("DB"), QStringLiteral("floor")), floor);
    EXPECT_TRUE(model.findTable(QStringLiteral("Nothing"), QStringLiteral("DB")).isNull());
    EXPECT_TRUE(database.tableByName(QStringLiteral("Nothing")).isNull());

    const TBLTables tables = database.tables();
    EXPECT_EQ(tables.count(), 1);
    // at and table are two names for the same access by position.
    EXPECT_EQ(tables.at(0), tables.table(0));
    EXPECT_EQ(tables.tableByName(QStringLiteral("Floor")), floor);
    EXPECT_EQ(floor.database(), database);
    EXPECT_EQ(floor.model(), model);
    EXPECT_EQ(floor.alias(), QStringLiteral("Floor"));
    EXPECT_EQ(floor.tableKind(), tbl::TableOrdinary);

    // A new model runs; the table's state follows the model's mode.
    EXPECT_EQ(model.mode(), tbl::ModeRun);
    EXPECT_EQ(floor.state(), tbl::ModeRun);
    // Only the model is told. The table must report the new mode without a call of its own.
    model.setMode(tbl::ModeDesign);
    EXPECT_EQ(model.mode(), tbl::ModeDesign);
    EXPECT_EQ(floor.stateCode(), tbl::ModeDesign);
}

TEST_F(EngineWrapperTest, RecordsJoinMoveAndLeaveTheTable)
{
    // nextID only looks at the counter. newRecord is what takes the id, so the record gets firstId
    // and the next look shows firstId + 1.
    const int firstId = floor.nextID().toInt();
    const TBLRecord detached = floor.newRecord();
    EXPECT_EQ(detached.id(), firstId);
    EXPECT_EQ(floor.nextID().toInt(), firstId + 1);
    // A new record has its id but is not yet in the table, hence the count of 0 and the index of
    // -1.
    EXPECT_EQ(floor.recordCount(), 0);
    EXPECT_EQ(detached.index(), -1);

    detached.setAsString(QStringLiteral("Name"), QStringLiteral("Ground"));
    floor.append(detached);
    const TBLRecord roof = appendFloor(QStringLiteral("Roof"), 3);
    const TBLRecord middle = floor.newRecordWithValue(QStringLiteral("Name"), QStringLiteral("Middle"));
    // Inserted between the two appended records, giving the order Ground, Middle, Roof.
    floor.insertRecord(1, middle);

    ASSERT_EQ(floor.recordCount(), 3);
    EXPECT_EQ(floor.record(0), detached);
    EXPECT_EQ(floor.record(1), middle);
    EXPECT_EQ(middle.index(), 1);
    EXPECT_EQ(floor.recordByID(roof.id()), roof);
    // Only three ids have been handed out so far, so this one is beyond them.
    EXPECT_TRUE(floor.recordByID(roof.id() + 100).isNull());
    EXPECT_EQ(roof.table(), floor);

    EXPECT_EQ(floor.locateValue(QStringLiteral("Name"), QStringLiteral("Roof")), roof);
    EXPECT_TRUE(floor.locateValue(QStringLiteral("Name"), QStringLiteral("Cellar")).isNull());
    const int name = floor.tableSchema().fieldSchemas().indexOf(QStringLiteral("Name"));
    // The position comes from the schema and not from a constant, and must find the same record as
    // the lookup by name.
    EXPECT_EQ(floor.locateValueAt(name, QStringLiteral("Roof")), roof);
    EXPECT_TRUE(floor.locateValueAt(name, QStringLiteral("Cellar")).isNull());
    // A value the field cannot hold finds nothing; a position past the fields raises.
    const int order = floor.tableSchema().fieldSchemas().indexOf(QStringLiteral("Order"));
    EXPECT_TRUE(floor.locateValueAt(order, QStringLiteral("three")).isNull());
    EXPECT_EQ(floor.locateValueAt(order, 3), floor.locateValue(QStringLiteral("Order"), 3));
    // The table has 12 fields, so 99 is far outside. Any text other than the placeholder proves
    // that an exception came.
    EXPECT_NE(messageOf([&] { floor.locateValueAt(99, 3); }), QStringLiteral("(no exception)"));

    // Takes the last record to the front, so the order becomes Roof, Ground, Middle and Ground
    // moves to index 1.
    floor.moveRecord(2, 0);
    EXPECT_EQ(floor.record(0), roof);
    EXPECT_EQ(detached.index(), 1);

    // A view of everything follows the table; the table is a view of itself.
    const TBLView all = floor.createView(QString());
    EXPECT_EQ(all.recordCount(), 3);
    EXPECT_EQ(all.at(0), roof);
    EXPECT_EQ(all.table(), floor);
    EXPECT_EQ(TBLView(floor).recordCount(), 3);
    EXPECT_TRUE(TBLView(floor).filterText().isEmpty());

    // The wrapper stays usable after the deletion and can still be asked about its state. The open
    // view shrinks along with the table.
    floor.deleteRecord(middle);
    EXPECT_TRUE(middle.isDeleted());
    EXPECT_EQ(floor.recordCount(), 2);
    EXPECT_EQ(all.recordCount(), 2);

    // A list made by the root is separate from the table and keeps the order of adding.
    TBLRecordList list = root.createRecordList();
    list.add(roof);
    list.add(detached);
    EXPECT_EQ(list.count(), 2);
    EXPECT_EQ(list.at(1), detached);
    // indexOf takes a record id and returns a position in the list, not in the table.
    EXPECT_EQ(list.indexOf(detached.id()), 1);
    EXPECT_EQ(list.indexOf(12345), -1);

    // Clearing the table empties the open view too, but does not restart the id counter. roof can
    // still tell its id afterwards.
    floor.clear();
    EXPECT_EQ(floor.recordCount(), 0);
    EXPECT_EQ(all.recordCount(), 0);
    // Ids are never given out twice.
    EXPECT_GT(floor.newRecord().id(), roof.id());
}

TEST_F(EngineWrapperTest, ValuesKeepTheirEdges)
{
    const TBLRecord record = appendFloor(QStringLiteral("x"), 0);
    const QString cjk = QStringLiteral("钢结构 楼层");
    // The length is given because the data contains zero bytes. Without it the array would end
    // after the a.
    const QByteArray bytes("a\0b\0", 4);
    const QUuid uuid(QStringLiteral("{0f8fad5b-d9cb-469f-a165-70867728950e}"));

    record.setAsString(QStringLiteral("Name"), cjk);
    // The extreme values would reveal a detour through a narrower type, or through a double in the
    // 64-bit cases.
    record.setAsInteger(QStringLiteral("Order"), std::numeric_limits<int>::min());
    record.setAsFloat(QStringLiteral("Weight"), -0.0);
    // The half is exact in binary, so storing it should lose nothing.
    record.setAsDateTime(QStringLiteral("Built"), 45000.5);
    record.setAsInt64(QStringLiteral("Big"), std::numeric_limits<qint64>::max());
    record.setAsUInt64(QStringLiteral("Huge"), std::numeric_limits<quint64>::max());
    record.setAsBoolean(QStringLiteral("Done"), true);
    record.setAsVariant(QStringLiteral("Uid"), QVariant::fromValue(uuid));
    record.setAsVariant(QStringLiteral("Layout"), bytes);
    // A null QString is written on purpose, to see whether the field turns null.
    record.setAsString(QStringLiteral("Memo"), QString());

    EXPECT_EQ(record.asString(QStringLiteral("Name")), cjk);
    EXPECT_EQ(record.asInteger(QStringLiteral("Order")), std::numeric_limits<int>::min());
    // -0.0 compares equal to 0.0, so only the sign bit shows whether it survived.
    EXPECT_TRUE(std::signbit(record.asFloat(QStringLiteral("Weight"))));
    EXPECT_DOUBLE_EQ(record.asDateTime(QStringLiteral("Built")), 45000.5);
    EXPECT_EQ(record.asInt64(QStringLiteral("Big")), std::numeric_limits<qint64>::max());
    EXPECT_EQ(record.asUInt64(QStringLiteral("Huge")), std::numeric_limits<quint64>::max());
    EXPECT_TRUE(record.asBoolean(QStringLiteral("Done")));
    EXPECT_EQ(toUuid(record.asGUID(QStringLiteral("Uid"))), uuid);
    // Comparing whole arrays also checks the length, so a lost trailing zero byte would be
    // noticed.
    EXPECT_EQ(record.asVariant(QStringLiteral("Layout")).toByteArray(), bytes);
    // A text field keeps an empty text as a value.
    EXPECT_FALSE(record.isNull(QStringLiteral("Memo")));

    // The same values by position, and through the field objects, which keep their identity.
    const int order = floor.tableSchema().fieldSchemas().indexOf(QStringLiteral("order"));
    EXPECT_EQ(record.asIntegerAt(order), std::numeric_limits<int>::min());
    // An integer field can be read as text, here -2147483648.
    EXPECT_EQ(record.asStringAt(order), QString::number(std::numeric_limits<int>::min()));
    const TBLField big = record.fieldByName(QStringLiteral("Big"));
    // Reaching the field by name and by position must give the same object, not two equal copies.
    EXPECT_EQ(big, record.field(big.fieldSchema().fieldPosition()));
    EXPECT_EQ(big.asInt64(), std::numeric_limits<qint64>::max());
    EXPECT_EQ(big.dataType(), tbl::DataInt64);
    EXPECT_EQ(big.storageKind(), tbl::StorageInt64);
    EXPECT_EQ(big.record(), record);
    // Written through the field and read back through the record, so the field object works on the
    // record's own value.
    big.setAsInt64(std::numeric_limits<qint64>::min());
    EXPECT_EQ(record.asInt64(QStringLiteral("Big")), std::numeric_limits<qint64>::min());

    // Null: empty readers, an invalid variant, and back through a null variant.
    const TBLField weight = record.fieldByName(QStringLiteral("Weight"));
    // An invalid QVariant is how null is written.
    weight.setAsVariant(QVariant());
    EXPECT_TRUE(weight.isNull());
    EXPECT_FALSE(weight.asVariant().isValid());
    EXPECT_EQ(weight.asString(), QString());
    // A null reads as 0.0 here, so only isNull can tell it from a stored zero.
    EXPECT_EQ(weight.asFloat(), 0.0);
    // The clear flag is a second way to null, checked both by name and by position.
    record.setFieldFlag(QStringLiteral("Order"), tbl::FieldFlagClear);
    EXPECT_TRUE(record.isNull(QStringLiteral("Order")));
    EXPECT_TRUE(record.isNullAt(order));
}

TEST_F(EngineWrapperTest, EngineErrorsReachTheCaller)
{
    const TBLRecord record = appendFloor(QStringLiteral("x"), 1);
    // The text names both the field and the table, so it depends on the names given in SetUp.
    EXPECT_EQ(messageOf([&] { record.asString(QStringLiteral("Nope")); }),
              QStringLiteral("Field [Nope] does not exist in table [Floor]"));
    EXPECT_EQ(messageOf([&] { record.setAsString(QStringLiteral("Order"), QStringLiteral("abc")); }),
              QStringLiteral("Invalid value [abc] for field [Order]"));
    // A 16-bit signed integer ends at 32767, so 40000 does not fit.
    EXPECT_EQ(messageOf([&] { record.setAsInteger(QStringLiteral("Small"), 40000); }),
              QStringLiteral("Value out of range for field [Small]"));
    // Checks the exception's type, which the message comparisons above do not show.
    EXPECT_THROW(record.asString(QStringLiteral("Nope")), TBLFieldException);
    // The failed writes left the value alone.
    EXPECT_EQ(record.asInteger(QStringLiteral("Order")), 1);
}

TEST_F(EngineWrapperTest, SavesAndLoadsThroughTheStorageFace)
{
    appendFloor(QStringLiteral("Ground"), 1);
    appendFloor(QStringLiteral("Roof"), 2);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("project.stkt"));

    const TBLModelStorage storage(model);
    ASSERT_FALSE(storage.isNull());
    EXPECT_EQ(storage.saveToFile(file, 1, 1), tbl::Saved);
    // Saving names the model after the file, without folder or extension.
    EXPECT_EQ(model.name(), QStringLiteral("project"));

    // A second, empty model from the same root, so what is found in it later can only come from
    // the file.
    const TBLModel loaded = root.createModel(tbl::ModelProject);
    const TBLModelStorage loadedStorage(loaded);
    // A missing file is reported by the return value and not by an exception. The model stays
    // empty and can be used for the next attempt.
    EXPECT_EQ(loadedStorage.loadFromFile(dir.filePath(QStringLiteral("missing.stkt")), 0, 0), tbl::FileMissing);
    EXPECT_EQ(loaded.databaseCount(), 0);
    EXPECT_EQ(loadedStorage.loadFromFile(file, 0, 0), tbl::Loaded);
    const TBLTable table = loaded.findTable(QStringLiteral("Floor"), QStringLiteral("DB"));
    ASSERT_FALSE(table.isNull());
    ASSERT_EQ(table.recordCount(), 2);
    // Roof was appended second and must still be at index 1 after loading.
    EXPECT_EQ(table.record(1).asString(QStringLiteral("Name")), QStringLiteral("Roof"));
    // The id counter is saved too. If it restarted, new records could repeat the ids of loaded
    // ones.
    EXPECT_EQ(table.nextID(), floor.nextID());
    // Asking a null model for its storage gives a null wrapper instead of failing.
    EXPECT_EQ(TBLModelStorage(TBLModel()).isNull(), true);
}

TEST_F(EngineWrapperTest, SchemasKeepTheirProperties)
{
    const TBLTableSchema schema = floor.tableSchema();
    EXPECT_EQ(schema.name(), QStringLiteral("Floor"));
    EXPECT_EQ(schema.table(), floor);
    EXPECT_EQ(schema.keyFieldName(), QStringLiteral("FloorID"));
    // This getter returns a variant, hence the conversion before comparing.
    EXPECT_EQ(schema.primaryKeyName().toString(), QStringLiteral("FloorID"));

    const TBLFieldSchemas fields = schema.fieldSchemas();
    // The key plus the 11 rows of floorFields, so 12.
    EXPECT_EQ(fields.count(), 1 + int(sizeof floorFields / sizeof floorFields[0]));
    // Weight is the third data field after the key at 0. The upper-case spelling is found as well.
    EXPECT_EQ(fields.indexOf(QStringLiteral("WEIGHT")), 3);
    EXPECT_EQ(fields.indexOf(QStringLiteral("Missing")), -1);
    EXPECT_TRUE(fields.fieldSchemaByName(QStringLiteral("Missing")).isNull());
    EXPECT_EQ(fields.at(0).role(), tbl::FieldKey);
    EXPECT_EQ(schema.fieldByName(QStringLiteral("Name")), fields.fieldSchema(1));

    const TBLFieldSchema name = fields.fieldSchemaByName(QStringLiteral("Name"));
    EXPECT_EQ(name.tableSchema(), schema);
    EXPECT_EQ(name.fieldIndex(), 1);
    EXPECT_EQ(name.fieldKind(), tbl::StorageText);
    name.setDisplayName(QStringLiteral("名称"));
    name.setDescription(QStringLiteral("floor name"));
    // A negative number shows that the sign is kept. It is read back through intProperty.
    name.setFlags(-7);
    name.setReportFlag(true);
    name.setRequired(true);
    name.setExpressionKind(tbl::ExprMasterLookup);
    // The texts are numbered from 1, while the array below starts at 0.
    for (int n = 1; n <= tbl::ExpressionTextCount; ++n)
        name.setExpressionText(n, QStringLiteral("text %1").arg(n));
    EXPECT_EQ(name.displayName(), QStringLiteral("名称"));
    EXPECT_EQ(name.descriptionText(), QStringLiteral("floor name"));
    EXPECT_EQ(name.intProperty(), -7);
    EXPECT_TRUE(name.flagProperty());
    EXPECT_TRUE(name.unknownFlag52());
    EXPECT_EQ(name.expressionKind(), tbl::ExprMasterLookup);
    // The readers are listed in slot order, and the numbers in their names are no guide:
    // expressionText66 reads slot 6. There are seven entries, so ExpressionTextCount must not
    // exceed 7.
    const QString texts[] = {name.expressionText54(), name.expressionText56(), name.expressionText58(),
                             name.expressionText60(), name.expressionText62(), name.expressionText66(),
                             name.expressionText68()};
    for (int n = 1; n <= tbl::ExpressionTextCount; ++n)
        EXPECT_EQ(texts[n - 1], QStringLiteral("text %1").arg(n));
    // These two getters are other names for slots 1 and 5, so they change whenever those texts do.
    EXPECT_EQ(name.masterTableName(), QStringLiteral("text 1"));
    EXPECT_EQ(name.lookupOverrideText(), QStringLiteral("text 5"));

    // A copy compares equal property by property.
    const TBLFieldSchema copy = fields.add(tbl::FieldData);
    // assign copies the field name as well, so for a moment the schema has two fields called Name.
    copy.assign(name);
    EXPECT_EQ(copy.fieldName(), name.fieldName());
    EXPECT_EQ(copy.displayName(), name.displayName());
    EXPECT_EQ(copy.expressionText7(), name.expressionText7());
    // The position is not copied: the new field stays last.
    EXPECT_EQ(copy.fieldPosition(), fields.count() - 1);
    // Removes the duplicate again and checks that the count returns to 12.
    fields.removeAt(copy.fieldPosition());
    EXPECT_EQ(fields.count(), 1 + int(sizeof floorFields / sizeof floorFields[0]));
}

TEST_F(EngineWrapperTest, ExtendedPropertiesAndEventLists)
{
    const TBLFieldSchema name = floor.tableSchema().fieldByName(QStringLiteral("Name"));
    const TBLExtPropDefs defs = name.extPropDefs();
    EXPECT_EQ(defs.count(), 0);
    TBLExtPropDef def = defs.add();
    // Surrounding spaces are dropped from the code, so Unit is what is read back below.
    def.setCode(QStringLiteral("  Unit "));
    def.setValue(QStringLiteral("kg"));
    // setText splits at the equals sign: Scale becomes the code and 2 the value. text joins them
    // again in the same form.
    defs.add().setText(QStringLiteral("Scale=2"));
    EXPECT_EQ(defs.count(), 2);
    EXPECT_EQ(defs.item(0).code(), QStringLiteral("Unit"));
    EXPECT_EQ(defs.item(0).text(), QStringLiteral("Unit=kg"));
    EXPECT_EQ(defs.byCode(QStringLiteral("Scale")).value(), QStringLiteral("2"));
    EXPECT_TRUE(defs.itemByCode(QStringLiteral("None")).isNull());
    // 256 characters is one over the limit. The error code is checked here, so a plain message
    // comparison would not do.
    try {
        def.setCode(QString(256, QLatin1Char('c')));
        ADD_FAILURE() << "a code over 255 characters was taken";
    } catch (const TBLException& e) {
        EXPECT_EQ(e.code(), tbl::ExtPropCodeTooLongError);
    }

    // A handler registered under a name and removed again leaves the list as it was.
    const TBLEvents events = name.events();
    const TBLList handlers = events.eventList();
    // Counts are compared relative to this one, so the test does not depend on the list starting
    // empty.
    const int before = handlers.count();
    TBLRecordList handler = root.createRecordList(); // any engine object serves as a handler here
    events.addNamedEvent(handler.get(), QStringLiteral("来自TBLTree"));
    // Registering the same handler under the same name again must not add an entry, hence before +
    // 1 and not + 2.
    events.addNamedEvent(handler.get(), QStringLiteral("来自TBLTree"));
    EXPECT_EQ(events.eventList().count(), before + 1);
    // Removal goes by the handler's pointer alone, without the name. handler is still alive here,
    // so the pointer is valid.
    events.removeEvent(handler.get());
    EXPECT_EQ(events.eventList().count(), before);
}
