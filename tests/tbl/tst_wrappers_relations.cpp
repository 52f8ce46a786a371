/*
 * Exercises the wrappers against a real engine holding two related tables, from typed schemas, key
 * indexes and paths to detail views, observers, sorting and copying. The fixture builds the same
 * model before each test: Ground is referenced by Column and Beam, and Roof by Truss. Tests change
 * these shared records freely, so an expected order or count depends on the steps before it in the
 * same test. Wrappers are often const, which fixes the handle and not the engine object behind it.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include "TBLDatabase.h"
#include "TBLDefList.h"
#include "TBLEngineRoot.h"
#include "TBLEngineUtils.h"
#include "TBLExtPropDefs.h"
#include "TBLField.h"
#include "TBLFieldSchema.h"
#include "TBLKeyIndex.h"
#include "TBLModel.h"
#include "TBLNamedItem.h"
#include "TBLRecord.h"
#include "TBLTable.h"
#include "TBLTableSchema.h"
#include "TBLView.h"
#include "TBXException.h"
#include "tblenginefixture.h"

namespace {

// Records what the engine tells one view; lives on the stack, so it only counts references.
class RecordingObserver final : public ITBLViewObserver
{
public:
    // Both accepted identifiers yield the same pointer, and the added reference shows up in refs,
    // which the tests read directly.
    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        if (iid == IID_IUnknown || iid == IID_ITBLViewObserver) {
            *out = static_cast<ITBLViewObserver*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
    void recordInserted(ITBLView*, int32_t index) override { calls << QStringLiteral("inserted %1").arg(index); }
    void recordDeleted(ITBLView*, int32_t index) override { calls << QStringLiteral("deleted %1").arg(index); }
    void recordMoved(ITBLView*, int32_t from, int32_t to) override { calls << QStringLiteral("moved %1 %2").arg(from).arg(to); }
    void fieldUpdated(ITBLView*, ITBLField* field) override { calls << QStringLiteral("updated ") + field->fieldName(); }
    void reset(ITBLView*) override { calls << QStringLiteral("reset"); }
    void schemaChanged(ITBLView*) override { calls << QStringLiteral("schema"); }
    void beginUpdate() override { calls << QStringLiteral("begin"); }
    void endUpdate() override { calls << QStringLiteral("end"); }

    ULONG refs = 0;
    // Entries are kept in order of arrival, so a test can compare the whole sequence and not just
    // the set of events.
    QStringList calls;
};

// Floor(FloorID, Name, Order) and Element(ElementID, Name, FloorID -> Floor) in "DB".
class RelationWrapperTest : public ::testing::Test
{
protected:
    // Floor is built first because the reference in Element names it and the Element records need
    // the ids of floors already appended.
    void SetUp() override
    {
        root = tbl::getEngine(builtEngineLibrary());
        model = root.createModel(tbl::ModelPlain);
        database = model.createDatabase(QStringLiteral("DB"));
        model.addDatabase(database);
        floor = addTable(QStringLiteral("Floor"), {QStringLiteral("Name"), QStringLiteral("Order")});
        element = addTable(QStringLiteral("Element"), {QStringLiteral("Name")});
        floor.tableSchema().fieldByName(QStringLiteral("Order")).setDataType(tbl::DataInt32);
        // The reference is added after the text fields, which puts it at position 2 of Element:
        // ElementID 0, Name 1, FloorID 2.
        reference = element.tableSchema().fieldSchemas().add(tbl::FieldReference);
        reference.setFieldName(QStringLiteral("FloorID"));
        // For a reference field this text is the name of the table it points to, and it reads back
        // as referencedTableName().
        TBLTypedFieldSchema12(reference).setDerivedText(QStringLiteral("Floor"));

        ground = addRecord(floor, QStringLiteral("Ground"));
        roof = addRecord(floor, QStringLiteral("Roof"));
        column = addRecord(element, QStringLiteral("Column"), ground.id());
        beam = addRecord(element, QStringLiteral("Beam"), ground.id());
        truss = addRecord(element, QStringLiteral("Truss"), roof.id());
    }

    // The table is named and given its fields before it joins the database.
    TBLTable addTable(const QString& name, const QStringList& textFields)
    {
        const TBLTable table = database.tables().createTable(tbl::TableOrdinary);
        table.setName(name);
        const TBLFieldSchemas fields = table.tableSchema().fieldSchemas();
        // A new table already has a field at index 0, which is renamed here to serve as the ID
        // field. Text fields therefore start at index 1, so Name is 1 in both tables.
        fields.at(0).setFieldName(name + QStringLiteral("ID"));
        for (const QString& field : textFields)
            fields.add(tbl::FieldData).setFieldName(field);
        database.tables().add(table);
        return table;
    }

    // A floorId of 0 means no floor: the FloorID field is left unset, which also lets the Floor
    // table, having no such field, use this helper. Values are set before the append, so observers
    // see an insertion and no separate field updates.
    static TBLRecord addRecord(const TBLTable& table, const QString& name, int floorId = 0)
    {
        const TBLRecord record = table.newRecord();
        record.setAsString(QStringLiteral("Name"), name);
        if (floorId)
            record.setAsInteger(QStringLiteral("FloorID"), floorId);
        table.append(record);
        return record;
    }

    // Lists the Name values in view order, so one comparison checks both the content and the
    // order.
    static QStringList names(const TBLView& view)
    {
        QStringList result;
        for (int i = 0; i < view.recordCount(); ++i)
            result << view.record(i).asString(QStringLiteral("Name"));
        return result;
    }

    // These wrappers hold references for the whole test, so records stay reachable through them
    // even after a table drops them.
    TBLEngineRoot root;
    TBLModel model;
    TBLDatabase database;
    TBLTable floor;
    TBLTable element;
    TBLFieldSchema reference;
    TBLRecord ground;
    TBLRecord roof;
    TBLRecord column;
    TBLRecord beam;
    TBLRecord truss;
};

}

TEST_F(RelationWrapperTest, TypedFacesAnswerOnlyForTheirType)
{
    EXPECT_EQ(TBLTypedFieldSchema12(reference).referencedTableName(), QStringLiteral("Floor"));
    // Asking a reference field for the enumeration face gives an empty wrapper and no exception,
    // and so does asking an empty schema.
    EXPECT_TRUE(TBLTypedFieldSchema3(reference).isNull());
    EXPECT_TRUE(TBLTypedFieldSchema5(TBLFieldSchema()).isNull());

    const TBLFieldSchema enumeration = floor.tableSchema().fieldSchemas().add(tbl::FieldEnumeration);
    TBLTypedFieldSchema3 values(enumeration);
    ASSERT_FALSE(values.isNull());
    values.setDerivedText(QStringLiteral("1=Steel\n2=Concrete"));
    EXPECT_EQ(values.derivedText79(), QStringLiteral("1=Steel\n2=Concrete"));
    // The same derived text holds value pairs for an enumeration, so no table name is reported.
    EXPECT_EQ(values.referencedTableName(), QString());
}

TEST_F(RelationWrapperTest, SchemasFindTheirReferences)
{
    const TBLTableSchema elements = element.tableSchema();
    EXPECT_EQ(elements.fieldReferringTo(QStringLiteral("Floor")), reference);
    // The table name may carry its database and is matched without regard to case.
    EXPECT_EQ(elements.fieldReferringTo(QStringLiteral("db.floor")), reference);
    EXPECT_TRUE(elements.fieldReferringTo(QStringLiteral("Element")).isNull());
    EXPECT_EQ(TBLFieldSchema(elements.itemByName(QStringLiteral("floorid"))), reference);
    // This lookup is given the name of the referenced table, where itemByName above takes the
    // field's own name. Both reach the same schema.
    EXPECT_EQ(TBLFieldSchema(elements.itemAt8(QStringLiteral("Floor"))), reference);
    EXPECT_TRUE(elements.itemByName(QStringLiteral("Nothing")).isNull());

    // The search also works from the other end: Floor lists the fields that point at it, while
    // nothing points at Element.
    const TBLFieldSchemaList referring = floor.tableSchema().referencingFields();
    ASSERT_EQ(referring.count(), 1);
    EXPECT_EQ(referring.at(0), reference);
    EXPECT_TRUE(element.tableSchema().referencingFields().count() == 0);
}

TEST_F(RelationWrapperTest, KeyIndexesPathsAndReferencedRecords)
{
    const TBLKeyIndexList indexes = element.keyIndexes();
    // Only the reference field has an index, so Name is not found and gives -1.
    ASSERT_EQ(indexes.count(), 1);
    EXPECT_EQ(indexes.indexOf(QStringLiteral("FloorID")), 0);
    EXPECT_EQ(indexes.indexOf(QStringLiteral("Name")), -1);
    const TBLKeyIndex byFloor = indexes.at(0);
    EXPECT_EQ(byFloor.fieldSchema(), reference);
    // Records come back in table order, Column before Beam. A key that matches nothing gives a
    // list of count 0, not an exception.
    const TBLRecordList onGround = byFloor.recordsWithKey(ground.id());
    ASSERT_EQ(onGround.count(), 2);
    EXPECT_EQ(onGround.record(0), column);
    EXPECT_EQ(onGround.record(1), beam);
    EXPECT_EQ(byFloor.recordsWithKey(12345).count(), 0);
    // The index works in both directions: recordsWithKey finds the elements of a floor, and
    // referencedRecord finds the floor itself from its id.
    EXPECT_EQ(byFloor.referencedRecord(roof.id()), roof);
    EXPECT_TRUE(byFloor.referencedRecord(12345).isNull());

    // The index follows changes.
    truss.setAsInteger(QStringLiteral("FloorID"), ground.id());
    // Truss has moved from Roof to Ground, so the counts go from 2 and 1 to 3 and 0.
    EXPECT_EQ(byFloor.recordsWithKey(ground.id()).count(), 3);
    EXPECT_EQ(byFloor.recordsWithKey(roof.id()).count(), 0);

    const TBLFieldPath path = element.fieldPath(QStringLiteral("Floor.Name"));
    ASSERT_FALSE(path.isNull());
    // "Floor.Name" takes one step through the reference and ends at field 1 of Floor. A path whose
    // first part names no reference gives an empty wrapper.
    EXPECT_EQ(path.stepCount(), 1);
    EXPECT_EQ(path.step(0), reference);
    EXPECT_EQ(path.finalTableSchema(), floor.tableSchema());
    EXPECT_EQ(path.finalFieldIndex(), 1);
    EXPECT_TRUE(element.fieldPath(QStringLiteral("Nothing.Name")).isNull());

    // The position is asked of the schema because referencedRecord() takes a field index, not a
    // name.
    const int referenceIndex = reference.fieldPosition();
    EXPECT_EQ(column.referencedRecord(referenceIndex), ground);
    EXPECT_EQ(column.referenceField(QStringLiteral("Floor.Name")).asString(), QStringLiteral("Ground"));
    // Without a dot the name means the record's own field, so no reference is followed.
    EXPECT_EQ(column.referenceField(QStringLiteral("Name")), column.fieldByName(QStringLiteral("Name")));
    // isNull() of a field tells its value; an empty field wrapper tests false.
    EXPECT_FALSE(column.referenceField(QStringLiteral("Floor.Nothing")));
}

TEST_F(RelationWrapperTest, NamedItemsDescribeFieldsAndPaths)
{
    const TBLNamedItem own = element.namedItem(QStringLiteral("Name"));
    ASSERT_FALSE(own.isNull());
    EXPECT_EQ(own.tableSchema(), element.tableSchema());
    EXPECT_EQ(own.unknownInt4(), 1);
    EXPECT_EQ(own.unknownInt8(), 12); // text
    EXPECT_EQ(own.dependencyCount(), 0);

    const XPRParserItem path = element.fieldIndex(QStringLiteral("Floor.Name"));
    ASSERT_FALSE(path.isNull());
    EXPECT_EQ(path.unknownObject3(), floor.tableSchema());
    EXPECT_EQ(path.fieldIndex(), 1);
    // A path depends on each reference it passes through, here one, whereas the record's own field
    // above depends on nothing.
    ASSERT_EQ(path.dependencyCount(), 1);
    EXPECT_EQ(TBLFieldSchema(path.dependency(0)), reference);

    EXPECT_TRUE(element.unknownObject37(QStringLiteral("Nothing")).isNull());
}

TEST_F(RelationWrapperTest, DetailViewsComeFromRelationsOrReferences)
{
    // No relation has been defined yet, so the name is taken as a table and the reference from
    // Element to Floor selects the rows.
    EXPECT_EQ(names(ground.createDetailView(QStringLiteral("Element"))), (QStringList{"Column", "Beam"}));

    const TBLDefList relations = floor.tableSchema().unknownObject42();
    // The item is filled in after insertion and then read back through the list, so the wrapper
    // and the list must share one object.
    const TBLDefItem detail = relations.insert(0);
    EXPECT_EQ(detail.textCount(), tbl::RelationTextCount);
    detail.setText6(QStringLiteral("Detail"));
    detail.setText8(QStringLiteral("Element"));
    detail.setText10(QStringLiteral("FloorID"));
    // The numbers in the accessor names do not match between setter and getter: text5() reads what
    // setText6() wrote, and text(3) reads what setText10() wrote.
    EXPECT_EQ(relations.item(0).text5(), QStringLiteral("Detail"));
    EXPECT_EQ(relations.item(0).text(3), QStringLiteral("FloorID"));
    // Now the name is that of the relation, which leads to Element by FloorID. Only Truss stands
    // on Roof. A name that is neither relation nor table gives an empty view.
    EXPECT_EQ(names(roof.createDetailView(QStringLiteral("Detail"), QString(), 0)), QStringList{"Truss"});
    EXPECT_TRUE(roof.createDetailView(QStringLiteral("Nothing")).isNull());
}

TEST_F(RelationWrapperTest, ObserversSeeChangesUntilRemoved)
{
    RecordingObserver observer;
    const TBLView view = element.createView(QString());
    const TBLViewObserverList observers = view.observerList();
    EXPECT_FALSE(observers.contains(&observer));
    observers.add(&observer);
    EXPECT_TRUE(observers.contains(&observer));
    // Only add() keeps a reference; the contains() calls leave none behind.
    EXPECT_EQ(observer.refs, 1u);

    addRecord(element, QStringLiteral("Brace"), roof.id());
    column.setAsString(QStringLiteral("Name"), QStringLiteral("Post"));
    element.moveRecord(3, 0);
    element.deleteRecord(beam);
    // Brace is appended at index 3 and then moved to 0, which shifts the others down by one. Beam
    // was at 1 and is now at 2, hence "deleted 2". The view has no sort or filter of its own, so
    // its indexes follow the table.
    EXPECT_EQ(observer.calls,
              (QStringList{"inserted 3", "updated Name", "moved 3 0", "deleted 2"}));

    // The model's bracket reaches every observer once, nested brackets only count.
    observer.calls.clear();
    model.beginUpdate();
    model.beginUpdate();
    model.endUpdate();
    model.endUpdate();
    EXPECT_EQ(observer.calls, (QStringList{"begin", "end"}));

    // Removal gives back the one reference, and clearing the table afterwards must reach the
    // observer no more. This matters because the observer lives on the stack and ends with the
    // test.
    observers.remove(&observer);
    EXPECT_EQ(observer.refs, 0u);
    observer.calls.clear();
    element.clear();
    EXPECT_TRUE(observer.calls.isEmpty());
}

TEST_F(RelationWrapperTest, SortingAndTags)
{
    const TBLView view = element.createView(QString());
    column.setTag(3);
    beam.setTag(1);
    truss.setTag(2);
    EXPECT_EQ(beam.tag(), 1);
    // The tags order the rows as Beam 1, Truss 2, Column 3.
    view.sort(QStringLiteral("@Tag"));
    EXPECT_EQ(names(view), (QStringList{"Beam", "Truss", "Column"}));
    // The table's own order is untouched by a view's sort.
    EXPECT_EQ(names(TBLView(element)), (QStringList{"Column", "Beam", "Truss"}));

    // Sorting the table itself does change its own order, so Column's index goes from 0 to 1.
    element.sortByField(QStringLiteral("Name"));
    EXPECT_EQ(names(TBLView(element)), (QStringList{"Beam", "Column", "Truss"}));
    EXPECT_EQ(column.index(), 1);
}

TEST_F(RelationWrapperTest, TablesAndDatabasesCopy)
{
    const TBLModel other = root.createModel(tbl::ModelPlain);
    const TBLDatabase copy = other.createDatabase(QStringLiteral("DB"));
    other.addDatabase(copy);
    // The receiving database is already part of the other model, and the copied tables are then
    // found there by name.
    copy.assign(database);
    const TBLTable copiedElement = other.findTable(QStringLiteral("Element"), QStringLiteral("DB"));
    ASSERT_FALSE(copiedElement.isNull());
    EXPECT_NE(copiedElement, element);
    EXPECT_EQ(names(TBLView(copiedElement)), (QStringList{"Column", "Beam", "Truss"}));
    // Record ids survive a database copy, so the old id of Truss finds its copy, and its FloorID
    // still holds the id of Roof.
    EXPECT_EQ(copiedElement.recordByID(truss.id()).asInteger(QStringLiteral("FloorID")), roof.id());

    const TBLTable fresh = database.tables().createTable(tbl::TableOrdinary);
    fresh.setName(QStringLiteral("Element2"));
    database.tables().add(fresh);
    // Assigning takes over the fields and records but leaves the table its own name.
    fresh.assign(element);
    EXPECT_EQ(fresh.name(), QStringLiteral("Element2"));
    EXPECT_EQ(fresh.tableSchema().fieldSchemas().count(), element.tableSchema().fieldSchemas().count());
    EXPECT_EQ(fresh.recordCount(), 3);

    fresh.clear();
    // copyRecords() brings rows only; the fields are still there because clear() removed just the
    // records.
    fresh.copyRecords(element);
    EXPECT_EQ(fresh.recordCount(), 3);
    EXPECT_EQ(fresh.record(0).asString(QStringLiteral("Name")), QStringLiteral("Column"));

    const TBLRecord target = fresh.record(2);
    // Assigning a record copies its values but not its id, so the target stays a distinct record
    // of its table.
    target.assign(column);
    EXPECT_EQ(target.asString(QStringLiteral("Name")), QStringLiteral("Column"));
    EXPECT_NE(target.id(), column.id());
}

TEST_F(RelationWrapperTest, ValueListsShowTheirCodes)
{
    const TBLFieldSchema name = element.tableSchema().fieldByName(QStringLiteral("Name"));
    const TBLExtPropDefs list = name.valueList();
    ASSERT_FALSE(list.isNull());
    const TBLExtPropDef entry = list.add();
    // The code is what the user sees and the value is what the field stores: a stored "Column" is
    // displayed as "Steel column".
    entry.setCode(QStringLiteral("Steel column"));
    entry.setValue(QStringLiteral("Column"));

    const TBLField field = column.fieldByName(QStringLiteral("Name"));
    // The list was attached to the schema, yet the field of an existing record shows it at once.
    EXPECT_EQ(field.valueList().count(), 1);
    EXPECT_TRUE(field.evaluatorInfo().isLookupField());
    EXPECT_EQ(TBLFieldSchema(field.evaluatorInfo()), name);
    EXPECT_EQ(field.displayText(), QStringLiteral("Steel column"));
    EXPECT_EQ(field.aliasName(), name.displayName());
    EXPECT_EQ(field.kind(), tbl::FieldData);
}

TEST_F(RelationWrapperTest, CommandsOfAModelWithoutLog)
{
    // A plain model collects no change commands, so nothing is pending after a change.
    column.setAsString(QStringLiteral("Name"), QStringLiteral("Post"));
    EXPECT_TRUE(model.commandLog().isNull());
    EXPECT_TRUE(model.takeCommand().isNull());
    try {
        // An unknown identifier must raise, with the number in the message, and not return an
        // empty command.
        model.createCommand(99);
        ADD_FAILURE() << "an unknown command identifier was taken";
    } catch (const TBLException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Unknown command identifier 99"));
    }
}
