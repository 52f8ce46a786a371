/*
 * Checks that TBLFieldSlot, which finds a field by name once and then works by position, gives
 * what access by name gives. The fixture builds a model in a real engine with a Part table and one
 * record. The tests do the same thing twice, through a slot and through the record with the field
 * name, and compare values, exception messages, events and undo results. In between, the schema is
 * changed or a record of another table is given, so that a place kept by the slot goes stale.
 * Tests that loop over cases call SetUp again to start from fresh data.
 */
#include <gtest/gtest.h>

#include <QVariantList>
#include <functional>

#include "TBLDatabase.h"
#include "TBLEngineRoot.h"
#include "TBLEngineUtils.h"
#include "TBLEvents.h"
#include "TBLField.h"
#include "TBLFieldSchema.h"
#include "TBLFieldSlot.h"
#include "TBLModel.h"
#include "TBLRecord.h"
#include "TBLTable.h"
#include "TBLTableSchema.h"
#include "TBLCommand.h"
#include "tblengine/TBLCodes.h"
#include "tblenginefixture.h"

namespace {

// Part(PartID, Code text, Count int, Mass double) with one record.
class FieldSlotTest : public ::testing::Test
{
public:
    // Also called by the tests themselves, once per case; it replaces all members, so changes to
    // the schema or the record do not reach the next case.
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

    // The data type follows from the position in fieldNames, not from the name: first text, second
    // integer, third double, then again from the start. So Mass is a double in Part, but text in a
    // table whose list begins with Mass. Tests use this to give one name different types.
    TBLTable makeTable(const QString& name, const QStringList& fieldNames)
    {
        const TBLTable table = database.tables().createTable(tbl::TableOrdinary);
        table.setName(name);
        const TBLFieldSchemas fields = table.tableSchema().fieldSchemas();
        // A new table already has a field at 0, which becomes the ID. The named fields follow from
        // 1, so Part has Code at 1, Count at 2 and Mass at 3.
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

// What a read gives, or the message it raises.
QString readOrRaise(const std::function<QString()>& read)
{
    QString text;
    // The fixture helper reports "(no exception)" when nothing was thrown. An exception becomes
    // text with a prefix, so a failing read can be compared like a value and is not taken for one.
    const QString message = exceptionMessage([&] { text = read(); });
    return message == QStringLiteral("(no exception)") ? text : QStringLiteral("raises: ") + message;
}

QString readByName(const TBLRecord& record, const QString& name)
{
    return readOrRaise([&] { return record.asString(name); });
}

// The slot comes by non-const reference and is not copied, so the place it found stays with it for
// the next read.
QString readBySlot(TBLFieldSlot& slot, const TBLRecord& record)
{
    return readOrRaise([&] { return slot.asString(record); });
}

QString readByRow(TBLRecordSlots& row, TBLFieldSlot& slot)
{
    return readOrRaise([&] { return row.asString(slot); });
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

// Hears the update events of a field schema as a client's handler does, and
// refuses one value.
class UpdateLog final : public ITBLBeforeUpdateFieldEvent, public ITBLAfterUpdateFieldEvent
{
public:
    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        // IUnknown is answered with the same pointer that handler() returns, the one used both to
        // add the handler and to remove it.
        if (iid == IID_IUnknown || iid == IID_ITBLBeforeUpdateFieldEvent)
            *out = static_cast<ITBLBeforeUpdateFieldEvent*>(this);
        else if (iid == IID_ITBLAfterUpdateFieldEvent)
            *out = static_cast<ITBLAfterUpdateFieldEvent*>(this);
        else {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    // Lives on the stack: references are only counted.
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
    IUnknown* handler() { return static_cast<ITBLBeforeUpdateFieldEvent*>(this); }

    void beforeUpdateField(ITBLField* field, const QVariant& newValue, bool isExprUpdate, bool& canChange) override
    {
        seen << QStringLiteral("before %1 at %2: %3 %4")
                    .arg(field->fieldName())
                    .arg(field->fieldIndex())
                    .arg(newValue.isNull() ? QStringLiteral("null") : newValue.toString())
                    .arg(isExprUpdate);
        // An invalid variant converts to 0, so it is ruled out first; else a clear would count as
        // refused whenever refused is 0.
        canChange = !(newValue.isValid() && newValue.toDouble() == refused);
    }
    void afterUpdateField(ITBLField* field, bool isExprUpdate) override
    {
        seen << QStringLiteral("after %1: %2 %3").arg(field->fieldName(), field->asString()).arg(isExprUpdate);
    }

    QStringList seen;
    double refused = -1;
    // Starts at 1 for the stack object itself.
    ULONG refs = 1;
};

// The record's values, null marks and status bits, one text per field.
QStringList fieldStates(const TBLRecord& record)
{
    QStringList states;
    for (int i = 0; i < record.fieldCount(); ++i)
        states << QStringLiteral("%1 %2 %3")
                      .arg(record.asVariantAt(i).toString())
                      .arg(record.isNullAt(i))
                      .arg(record.field(i).extStatus());
    return states;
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
    // In some rows the name is gone afterwards, as when Code becomes Mark; the slot then has to
    // raise the same message as the name and not go on reading its old place.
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
             // Mass moves from 3 to 2, so its old place lies past the end of the field list.
             t.fields().removeAt(1);
             return t.record;
         }},
        {"field inserted before", "Count",
         [](FieldSlotTest& t, TBLFieldSlot&) {
             const TBLFieldSchema added = t.fields().insert(1, tbl::FieldData);
             added.setFieldName(QStringLiteral("Extra"));
             added.setDataType(tbl::DataText);
             // Gives the new field a value of its own. Code's old place, 1, now holds "x", so a
             // row that kept the place would read "x" instead of "P1".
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
             // The old field still exists at 1, with its value, but the name now means the one at
             // 3. It is not enough that the kept place is still within range.
             t.fields().at(1).setFieldName(QStringLiteral("Old"));
             t.fields().at(3).setFieldName(QStringLiteral("code"));
             return t.record;
         }},
        {"another table", "Mass",
         [](FieldSlotTest& t, TBLFieldSlot&) {
             const TBLTable other =
                 t.makeTable(QStringLiteral("Other"), {QStringLiteral("Mass"), QStringLiteral("Code")});
             const TBLRecord r = other.newRecord();
             // Mass comes first in Other and is therefore text, at 1 instead of 3; a slot that
             // kept Part's place or type would give something else.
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
             // Two fields now answer to Mass. The write by name goes to the one the name denotes
             // and makes the two differ, so reading the wrong one shows.
             t.record.setAsFloat(QStringLiteral("Mass"), 9.25);
             return t.record;
         }},
        {"a definition repeating its name copied over another, then cleared", "Mass",
         [](FieldSlotTest& t, TBLFieldSlot& slot) {
             t.fields().at(1).assign(t.fields().at(3));
             t.record.setAsFloat(QStringLiteral("Mass"), 9.25);
             // Clearing makes the slot search from scratch, which must lead to the same field as
             // checking the place it had.
             slot.clear();
             return t.record;
         }},
        {"the table's schema copied over", "Count",
         [](FieldSlotTest& t, TBLFieldSlot&) {
             const TBLTable other = t.makeTable(QStringLiteral("Other"),
                                                {QStringLiteral("Count"), QStringLiteral("Code"), QStringLiteral("Mass")});
             // Count moves from 2 to 1 and changes from integer to text, all through one
             // assignment to the schema and without a call on the single fields.
             t.part.tableSchema().assign(other.tableSchema());
             return t.record;
         }},
        {"the table assigned from another", "Mass",
         [](FieldSlotTest& t, TBLFieldSlot&) {
             const TBLTable other = t.makeTable(QStringLiteral("Other"), {QStringLiteral("Mass"), QStringLiteral("Code")});
             const TBLRecord r = other.newRecord();
             r.setAsString(QStringLiteral("Mass"), QStringLiteral("copied"));
             other.append(r);
             t.part.assign(other);
             return t.part.record(0);
         }},
        {"its data type changed", "Mass",
         [](FieldSlotTest& t, TBLFieldSlot&) {
             // The place stays 3 and only the type changes, so comparing positions alone would not
             // notice it.
             t.fields().at(3).setDataType(tbl::DataText);
             t.record.setAsString(QStringLiteral("Mass"), QStringLiteral("heavy"));
             return t.record;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        const QString name = QString::fromLatin1(c.name);
        TBLFieldSlot slot(name);
        // The first read makes the slot find its field before the change; without it the case
        // would test nothing but a first look-up.
        ASSERT_EQ(readBySlot(slot, record), readByName(record, name));
        ASSERT_GE(slot.indexIn(record), 0);
        // A row proved before the change, through this slot and another one.
        TBLFieldSlot code(QStringLiteral("Code"));
        TBLRecordSlots row(record);
        ASSERT_EQ(readByRow(row, slot), readByName(record, name));
        ASSERT_EQ(readByRow(row, code), readByName(record, code.name()));
        const TBLRecord after = c.change(*this, slot);
        // The row was made for the original record, so it is compared only when the change gave
        // that record back. Reading code, slot and code again shows that one slot finding its
        // place anew does not spoil the other's.
        if (after == record) {
            EXPECT_EQ(readByRow(row, code), readByName(after, code.name()));
            EXPECT_EQ(readByRow(row, slot), readByName(after, name));
            EXPECT_EQ(readByRow(row, code), readByName(after, code.name()));
        }
        EXPECT_EQ(readBySlot(slot, after), readByName(after, name));
        // Asked again, it still agrees (the slot found anew or kept its place).
        EXPECT_EQ(readBySlot(slot, after), readByName(after, name));
        // The expected place comes from a fresh search in the schema of the record's own table, -1
        // when the name is gone.
        const int index = after.table().tableSchema().fieldSchemas().indexOf(name);
        EXPECT_EQ(slot.indexIn(after), index);

        const TBLTable table = after.table();
        const QString read = readByName(after, name);
        // When the name can no longer be read there is no value to look for, so "P1" stands in and
        // both look-ups have to end alike, by message or by record.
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
        // For a missing name index is -1 and matches no i, so the loop then demands that no field
        // has changed.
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
    // The same read again: the first one finds the field, this one can use the place found.
    EXPECT_EQ(count.asInteger(record), 7);
    EXPECT_EQ(mass.asFloat(record), 2.5);
    // The type asked for need not be the field's own: the integer 7 reads as 7.0.
    EXPECT_EQ(count.asFloat(record), 7.0);

    mass.setAsFloat(record, 4.75);
    EXPECT_EQ(record.asFloat(QStringLiteral("Mass")), 4.75);

    TBLFieldSlot missing(QStringLiteral("Nothing"));
    EXPECT_EQ(missing.indexIn(record), -1);
    EXPECT_EQ(exceptionMessage([&] { missing.asInteger(record); }),
              exceptionMessage([&] { record.asInteger(QStringLiteral("Nothing")); }));
    EXPECT_EQ(exceptionMessage([&] { missing.setAsFloat(record, 1); }),
              exceptionMessage([&] { record.setAsFloat(QStringLiteral("Nothing"), 1); }));
    // The slot has already found its field in Part, yet a null record must give -1 and not the
    // kept place.
    EXPECT_EQ(count.indexIn(TBLRecord()), -1);
}

// A slot writes and flags by position what the name writes and flags: the same
// events, checks, values and recorded change, undone alike.
TEST_F(FieldSlotTest, WritesByPositionAsByName)
{
    struct Case {
        const char* what;
        // A value to write, or a flag when flag is set.
        double value;
        // Zero means that value is written, and a positive number is passed on as flag bits, so 5
        // is the clearing 1 together with the other flag 4. A negative one picks the conversion
        // case, where the row's value is not used.
        int flag;
    };
    const Case cases[] = {
        {"a value", 4.75, 0},
        {"the value it holds", 2.5, 0},
        {"a value a handler refuses", 13, 0},
        {"a value the text field cannot take", 0, -1},
        {"cleared", 0, 1},
        {"another status flag", 0, 4},
        {"cleared with another flag", 0, 5},
    };
    struct Outcome {
        QString raised;
        QStringList events, after, undone;
        // Stays -1 when the write recorded no command, so both ways must also agree on recording
        // nothing.
        int commandId = -1;
    };
    // Each run builds its own model, so the write by name cannot influence the write by slot it is
    // compared with.
    auto run = [&](const Case& c, bool byName) {
        SetUp();
        UpdateLog log;
        log.refused = 13;
        // Count for the conversion case: an integer field given a number out of its range.
        const QString name = c.flag < 0 ? QStringLiteral("Count") : QStringLiteral("Mass");
        // 1e300 is far beyond a 32-bit integer, so storing it in Count cannot succeed as a plain
        // conversion.
        const double value = c.flag < 0 ? 1e300 : c.value;
        const int flag = c.flag < 0 ? 0 : c.flag;
        // The handler hangs on the one field that is written, under the name "log".
        part.tableSchema().fieldSchemas().fieldSchemaByName(name).events().addNamedEvent(log.handler(), "log");
        // Takes away what SetUp left recorded, so that the command taken after the write belongs
        // to the write.
        model.takeCommand();
        TBLFieldSlot slot(name);
        Outcome o;
        o.raised = exceptionMessage([&] {
            // The counterpart of the slot's clearValue by name is setFieldFlag: both get the same
            // flag bits.
            if (flag)
                byName ? record.setFieldFlag(name, flag) : slot.clearValue(record, flag);
            else
                byName ? record.setAsFloat(name, value) : slot.setAsFloat(record, value);
        });
        // Events and states are copied before the undo, which changes the record again.
        o.events = log.seen;
        o.after = fieldStates(record);
        const TBLCommand command = model.takeCommand();
        if (!command.isNull()) {
            o.commandId = command.commandId();
            command.undo();
        }
        o.undone = fieldStates(record);
        // The log lives on this function's stack and does not free itself, so it has to be taken
        // off the field before it goes out of scope.
        part.tableSchema().fieldSchemas().fieldSchemaByName(name).events().removeEvent(log.handler());
        return o;
    };
    // The handler hears a write at all.
    ASSERT_FALSE(run(cases[0], true).events.isEmpty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome byName = run(c, true);
        const Outcome bySlot = run(c, false);
        EXPECT_EQ(bySlot.raised, byName.raised);
        EXPECT_EQ(bySlot.events, byName.events);
        EXPECT_EQ(bySlot.after, byName.after);
        EXPECT_EQ(bySlot.commandId, byName.commandId);
        EXPECT_EQ(bySlot.undone, byName.undone);
    }
}

// Records outside the slot's table: a detached one of it, one of a table that
// is gone, and one of another table, each read and written as its name does.
TEST_F(FieldSlotTest, RecordsOutsideItsTable)
{
    TBLFieldSlot slot(QStringLiteral("Mass"));
    ASSERT_EQ(slot.asFloat(record), 2.5);

    // Never appended to Part, but made by it, so it has the same fields in the same places.
    const TBLRecord detached = part.newRecord();
    detached.setAsFloat(QStringLiteral("Mass"), 3.5);
    EXPECT_EQ(readBySlot(slot, detached), readByName(detached, QStringLiteral("Mass")));
    slot.setAsFloat(detached, 1.25);
    EXPECT_EQ(detached.asFloat(QStringLiteral("Mass")), 1.25);
    // The write went to the detached record alone; the one the slot read first keeps its 2.5.
    EXPECT_EQ(record.asFloat(QStringLiteral("Mass")), 2.5);

    TBLRecord orphan;
    {
        // The inner block drops the handle on the table as well, so that after the removal only
        // the record is left.
        const TBLTable gone = makeTable(QStringLiteral("Gone"), {QStringLiteral("Code"), QStringLiteral("Mass")});
        orphan = gone.newRecord();
        gone.append(orphan);
        // Gone was added last, so the last index is the one to remove.
        database.tables().remove(database.tables().count() - 1);
    }
    ASSERT_TRUE(orphan.table().isNull());
    EXPECT_EQ(readBySlot(slot, orphan), readByName(orphan, QStringLiteral("Mass")));
    EXPECT_EQ(exceptionMessage([&] { slot.setAsFloat(orphan, 1); }),
              exceptionMessage([&] { orphan.setAsFloat(QStringLiteral("Mass"), 1); }));
    EXPECT_EQ(exceptionMessage([&] { slot.clearValue(orphan, 1); }),
              exceptionMessage([&] { orphan.setFieldFlag(QStringLiteral("Mass"), 1); }));
    // The orphan has no table and so no schema to search, which gives -1 although the slot knows a
    // place from Part.
    EXPECT_EQ(slot.indexIn(orphan), -1);

    // Mass sits at 1 there, at 3 in Part: each record's own place is written.
    const TBLTable other = makeTable(QStringLiteral("Other"), {QStringLiteral("Mass")});
    const TBLRecord elsewhere = other.newRecord();
    other.append(elsewhere);
    // Mass is text in Other, so this write and the read below also go through a conversion.
    slot.setAsFloat(elsewhere, 6.5);
    slot.setAsFloat(record, 7.5);
    EXPECT_EQ(elsewhere.asFloat(QStringLiteral("Mass")), 6.5);
    EXPECT_EQ(record.asFloat(QStringLiteral("Mass")), 7.5);
    EXPECT_EQ(slot.indexIn(elsewhere), 1);
    EXPECT_EQ(slot.indexIn(record), 3);

    // The field schemas of each record's own table, none for the orphan.
    TBLFieldSchemas found;
    // The order makes the slot go from Part to Other and back to Part. Interface pointers are
    // compared, because the result must be the field schemas object of that very table and not one
    // with equal content.
    for (const TBLRecord& r : {record, elsewhere, detached, record}) {
        const TBLFieldSchemas& fields = slot.fieldsOf(r, found);
        EXPECT_EQ(fields.interfacePtr(), r.table().tableSchema().fieldSchemas().interfacePtr());
    }
    // found has been handed in for real tables before, and still the answer for the orphan must be
    // null.
    EXPECT_TRUE(slot.fieldsOf(orphan, found).isNull());
}

// Records read with the table they were taken from: by position while the
// table is the slot's and its schema stands, else as the record's own slot read
// (another table's record, a field moved by an insert, a missing field).
TEST_F(FieldSlotTest, RecordsReadWithTheirTable)
{
    TBLFieldSlot mass(QStringLiteral("Mass"));
    TBLFieldSlot code(QStringLiteral("Code"));
    // Code and Mass sit elsewhere there, Code as a number.
    const TBLTable other =
        makeTable(QStringLiteral("Other"), {QStringLiteral("Extra"), QStringLiteral("Code"), QStringLiteral("Mass")});
    // Against Part, Code moves from 1 to 2 and is an integer instead of text, while Mass is a
    // double at 3 in both tables.
    const TBLRecord elsewhere = other.newRecord();
    elsewhere.setAsFloat(QStringLiteral("Mass"), 1.5);
    elsewhere.setAsInteger(QStringLiteral("Code"), 4);
    other.append(elsewhere);

    // The table handed in is the one the record belongs to; the steps below keep to that pairing.
    const auto byTable = [](TBLFieldSlot& slot, const TBLTable& table, const TBLRecord& r) {
        return readOrRaise([&] { return slot.asString(table, r); });
    };
    struct Step {
        const char* what;
        TBLTable table;
        TBLRecord record;
    };
    // Fetched again by id, so the reads use a handle that came from the table and not the one
    // SetUp made.
    const TBLRecord found = part.recordByID(record.id());
    // The order of the steps counts, since both slots carry what they found from one step to the
    // next: found first, then used again, then given a foreign table, then back.
    const Step steps[] = {{"first read", part, found},
                          {"read again", part, found},
                          {"another table's record", other, elsewhere},
                          {"back on the slot's table", part, found}};
    for (const Step& step : steps) {
        EXPECT_EQ(byTable(mass, step.table, step.record), readByName(step.record, QStringLiteral("Mass"))) << step.what;
        EXPECT_EQ(byTable(code, step.table, step.record), readByName(step.record, QStringLiteral("Code"))) << step.what;
        // In Part this asks for "P1" as an integer, in Other for the 4 stored there; the slot has
        // to give the same number or the same message as the name.
        EXPECT_EQ(readOrRaise([&] { return QString::number(code.asInteger(step.table, step.record)); }),
                  readOrRaise([&] { return QString::number(step.record.asInteger(QStringLiteral("Code"))); }))
            << step.what;
    }

    // A field put in front moves Mass: the stamp no longer stands and the place is found again.
    fields().insert(1, tbl::FieldData).setFieldName(QStringLiteral("Front"));
    EXPECT_EQ(byTable(mass, part, found), readByName(found, QStringLiteral("Mass")));
    // Front takes place 1 and pushes Mass from 3 to 4, which the slot must now report.
    EXPECT_EQ(mass.indexIn(found), fields().indexOf(QStringLiteral("Mass")));

    // A name in no field leaves no place to keep, so the read with the table has to end in the
    // same message as the read by name.
    TBLFieldSlot missing(QStringLiteral("Nothing"));
    EXPECT_EQ(byTable(missing, part, found), readByName(found, QStringLiteral("Nothing")));
}
