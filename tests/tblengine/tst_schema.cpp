// Schemas and their lists: editing, copying, and the records that follow them.

#include <random>
#include <functional>

#include "EngineFixture.h"
#include "TBXException.h"
#include "tblengine/TBLExceptions.h"

TEST(TblengineCoreSchema, ExtendedPropertyListsKeepTheirTextForms)
{
    TestModel m;
    Ref<ITBLTable> t = m.addTable("T", {{"N", tbl::FieldData, tbl::DataInt32}});
    Ref<ITBLTableSchema> s = t->tableSchema();
    Ref<ITBLExtPropDefs> defs = s->extPropDefs();
    // Blank parts are dropped. A part without exactly one equals sign keeps its place but loses
    // its content, so NoEquals and A=b=c both come back as a bare "=". That leaves four entries.
    defs->setText(" | Unit=kg | Scale=2 ||  | NoEquals | A=b=c");
    ASSERT_EQ(defs->count(), 4);
    EXPECT_EQ(defs->text(), " | Unit=kg | Scale=2 | = | =");
    EXPECT_EQ(defs->indexOf("scale"), 1);
    Ref<ITBLExtPropDef> unit = defs->itemByCode("UNIT");
    ASSERT_TRUE(unit);
    EXPECT_EQ(unit->value(), "kg");
    unit->setCode("  Mass  ");
    EXPECT_EQ(unit->code(), "Mass");
    try {
        // The refused code must leave the old one in place, as the check for "Mass" after the
        // catch shows.
        unit->setCode(QString(256, 'x'));
        ADD_FAILURE() << "a 256-character code was taken";
    } catch (const TBLException& e) {
        EXPECT_EQ(e.code(), 27);
    }
    EXPECT_EQ(unit->code(), "Mass");
    // These are 257 characters, but the blanks are cut off before the length is checked, so 255
    // remain and are accepted.
    unit->setCode(QString(255, 'y') + "  ");
    EXPECT_EQ(unit->code().size(), 255);
    // The target is the place after the move, so the first of four entries ends up last and is
    // still the same object.
    defs->move(0, 3);
    Ref<ITBLExtPropDef> last = defs->item(3);
    EXPECT_EQ(last.get(), unit.get());
    defs->removeByCode("scale");
    EXPECT_EQ(defs->count(), 3);
    // An index past the end is ignored by remove and gives null from item; neither one throws.
    defs->remove(17);
    EXPECT_EQ(defs->count(), 3);
    EXPECT_FALSE(defs->item(3));
    Ref<ITBLExtPropDef> inserted = defs->insert(0);
    EXPECT_EQ(defs->count(), 4);
    defs->clear();
    EXPECT_EQ(defs->count(), 0);
    EXPECT_EQ(defs->text(), "");
    // The reference keeps the entry alive after the list was cleared, so it can still be written
    // and read on its own.
    inserted->setValue("still usable");
    EXPECT_EQ(inserted->value(), "still usable");
}

TEST(TblengineCoreSchema, FieldListEditsKeepTheKeyFirstAndRecordsInStep)
{
    TestModel m;
    Ref<ITBLTable> t = m.addTable("T", {{"A", tbl::FieldData, tbl::DataText}, {"B", tbl::FieldData, tbl::DataInt32}});
    Ref<ITBLRecord> r = m.append(t.get(), {"a", 2});
    Ref<ITBLTableSchema> s = t->tableSchema();
    Ref<ITBLFieldSchemas> fs = s->fieldSchemas();
    EXPECT_EQ(s->keyFieldName(), "ID");
    EXPECT_EQ(s->primaryKeyName().toString(), "ID");
    // The key stays at place 0: it cannot be removed, and no other field can be moved in front of
    // it.
    EXPECT_THROW(fs->removeAt(0), TBLFieldSchemaException);
    EXPECT_THROW(fs->move(2, 0), TBLFieldSchemaException);
    Ref<ITBLFieldSchema> front = fs->insert(0, tbl::FieldData); // lands after the key
    EXPECT_EQ(front->fieldPosition(), 1);
    EXPECT_EQ(front->dataType(), tbl::DataText);
    Ref<ITBLFieldSchema> ref = fs->add(tbl::FieldReference);
    EXPECT_EQ(ref->dataType(), tbl::DataInt32);
    // A table has one key field, so a second one is refused.
    EXPECT_THROW(fs->add(tbl::FieldKey), TBLFieldSchemaException);
    Ref<ITBLFieldSchema> a = fs->fieldSchemaByName("a");
    // Names are compared without regard to case, so "A" clashes with the existing field A.
    EXPECT_THROW(front->setFieldName("A"), TBLFieldSchemaException);
    // The order goes from ID, front, A, B, ref to ID, front, B, A, ref. The record's values move
    // along with their fields, and A is then found at index 3.
    fs->move(2, 3); // A after B
    EXPECT_EQ(r->asString("A"), "a");
    EXPECT_EQ(r->asInteger("B"), 2);
    Ref<ITBLField> fieldA = r->fieldByName("A");
    EXPECT_EQ(fieldA->fieldIndex(), 3);
    Ref<ITBLFieldSchema> b = fs->fieldSchemaByName("B");
    // Changing the type converts the values already stored: the integer 2 is held as a double
    // afterwards.
    b->setDataType(tbl::DataDouble);
    EXPECT_EQ(r->asVariant("B").userType(), int(QMetaType::Double));
    a->setDataType(tbl::DataInt32); // "a" does not convert: null and marked
    EXPECT_TRUE(r->isNull("A"));
    EXPECT_TRUE(fieldA->isInvalid());
    // A missing name gives -1 and an index out of range gives null, so callers have to check for
    // both.
    EXPECT_EQ(fs->indexOf("missing"), -1);
    EXPECT_FALSE(fs->fieldSchema(99));

    // Typed faces answer only for their own field types.
    EXPECT_TRUE(ref.as<ITBLTypedFieldSchema>(IID_ITBLTypedFieldSchema12));
    EXPECT_FALSE(ref.as<ITBLTypedFieldSchema>(IID_ITBLTypedFieldSchema3));
    Ref<ITBLFieldSchema> key = fs->fieldSchema(0);
    EXPECT_FALSE(key.as<ITBLTypedFieldSchema>(IID_ITBLTypedFieldSchema12));
    Ref<ITBLFieldEvaluator> eval = key.as<ITBLFieldEvaluator>(IID_ITBLFieldEvaluator);
    ASSERT_TRUE(eval);
    EXPECT_FALSE(eval->isLookupField());
}

TEST(TblengineCoreSchema, CopyingSchemasTablesAndDatabases)
{
    TestModel m;
    Ref<ITBLTable> src = m.addTable("Src", {{"Name", tbl::FieldData, tbl::DataText}, {"Qty", tbl::FieldData, tbl::DataText}});
    Ref<ITBLRecord> s1 = m.append(src.get(), {"x", "5"});
    m.append(src.get(), {"y", "7"});
    src->setCaption("source");
    Ref<ITBLTable> dst = m.addTable("Dst", {{"Qty", tbl::FieldData, tbl::DataInt32}, {"Other", tbl::FieldData, tbl::DataText}});
    Ref<ITBLRecord> d1 = m.append(dst.get(), {3, "keep?"});

    // Schema copy: values of fields whose name stays survive, converted.
    Ref<ITBLTableSchema> ss = src->tableSchema();
    Ref<ITBLTableSchema> ds = dst->tableSchema();
    // Dst takes over the fields ID, Name and Qty. Its record keeps 3 as the text "3" because Qty
    // exists on both sides, gets a null Name, and loses Other, so reading that throws.
    ds->assign(ss.get());
    EXPECT_EQ(d1->fieldCount(), 3);
    EXPECT_TRUE(d1->isNull("Name"));
    EXPECT_EQ(d1->asString("Qty"), "3");
    EXPECT_THROW(d1->asString("Other"), TBLFieldException);
    Ref<ITBLFieldSchema> f = ss->fieldByName("Qty");
    Ref<ITBLFieldSchema> g = ds->fieldByName("Qty");
    g->setDescription("changed");
    f->assign(g.get());
    EXPECT_EQ(f->description(), "changed");
    EXPECT_EQ(f->fieldPosition(), 2);

    // copyRecords appends, keeping free ids.
    dst->copyRecords(src.get());
    EXPECT_EQ(fieldsOf(dst.get(), "Name"), ",x,y");
    EXPECT_EQ(fieldsOf(dst.get(), "ID"), "1,3,2"); // the taken id 1 becomes 3, 2 stays

    // Table assign: everything but the name, ids and counter included.
    Ref<ITBLTable> copy = m.addTable("Copy", {});
    copy->assign(src.get());
    EXPECT_EQ(copy->name(), "Copy");
    EXPECT_EQ(copy->caption(), "source");
    EXPECT_EQ(fieldsOf(copy.get(), "Name"), "x,y");
    EXPECT_EQ(copy->nextID().toInt(), src->nextID().toInt());
    // Ids are carried over but the record objects are new, so a change to the copy does not touch
    // the source.
    Ref<ITBLRecord> c1 = copy->recordByID(s1->id());
    ASSERT_TRUE(c1);
    EXPECT_NE(c1.get(), s1.get());

    // Record assign takes values by name and skips the key.
    Ref<ITBLRecord> fresh = copy->newRecord();
    // The new record already has an id of its own. Copying the key as well would give two records
    // the same one.
    fresh->assign(s1.get());
    EXPECT_EQ(fresh->asString("Name"), "x");
    EXPECT_NE(fresh->id(), s1->id());

    // Database assign: a deep copy, the name kept.
    Ref<ITBLDatabase> other = m.model->createDatabase("Other", "");
    m.model->addDatabase(other.get());
    other->assign(m.db.get());
    EXPECT_EQ(other->name(), "Other");
    Ref<ITBLTables> ot = other->tables();
    // Src, Dst and Copy, the three tables of the source database at this point.
    EXPECT_EQ(ot->count(), 3);
    Ref<ITBLTable> osrc = m.model->findTable("Src", "Other");
    ASSERT_TRUE(osrc);
    EXPECT_NE(osrc.get(), src.get());
    EXPECT_EQ(fieldsOf(osrc.get(), "Name"), "x,y");
    // Creating a database with a clashing name works; adding it to the model is what gets refused.
    // The same holds for the table named "SRC" below.
    Ref<ITBLDatabase> again = m.model->createDatabase("other", "");
    EXPECT_THROW(m.model->addDatabase(again.get()), TBLException);
    Ref<ITBLTable> dup = ot->createTable(tbl::TableOrdinary);
    dup->setName("SRC");
    EXPECT_THROW(ot->add(dup.get()), TBLException);
}

TEST(TblengineCoreSchema, DisplayTextsOfValueListsAndMasterLookups)
{
    TestModel m;
    Ref<ITBLTable> units = m.addTable("Unit", {{"Name", tbl::FieldData, tbl::DataText}});
    Ref<ITBLRecord> kg = m.append(units.get(), {"kg"});
    Ref<ITBLTable> t = m.addTable("T", {{"UnitID", tbl::FieldData, tbl::DataInt32}, {"Kind", tbl::FieldEnumeration, tbl::DataText}});
    Ref<ITBLTableSchema> s = t->tableSchema();
    Ref<ITBLFieldSchema> unit = s->fieldByName("UnitID");
    // The four texts set up the look-up: the table to search, the text shown for a null, the field
    // whose value is stored and the field whose text is shown.
    unit->setExpressionKind(tbl::ExprMasterLookup);
    unit->setExpressionText(1, "Unit");
    unit->setExpressionText(2, "(none)");
    unit->setExpressionText(3, "ID");
    unit->setExpressionText(4, "Name");
    Ref<ITBLFieldSchema> kind = s->fieldByName("Kind");
    Ref<ITBLExtPropDefs> values = kind->valueList();
    // The text left of the equals sign is shown and the one on the right is stored, so the
    // record's "2" displays as Column.
    values->setText(" | Beam=1 | Column=2");
    Ref<ITBLRecord> r = m.append(t.get(), {QVariant(), "2"});
    Ref<ITBLField> fu = r->fieldByName("UnitID");
    Ref<ITBLField> fk = r->fieldByName("Kind");
    EXPECT_EQ(fu->displayText(), "(none)");
    // Works backwards: finds the unit whose Name is "kg" and stores its ID. A text with no match,
    // such as "lb", is refused.
    fu->setDisplayText("kg");
    EXPECT_EQ(fu->asInteger(), kg->id());
    EXPECT_EQ(fu->displayText(), "kg");
    EXPECT_THROW(fu->setDisplayText("lb"), TBLFieldException);
    EXPECT_EQ(fk->displayText(), "Column");
    Ref<ITBLExtPropDefs> list = fk->valueList();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->count(), 2);
    // Fields with a master look-up have no value list, so the caller gets null here.
    EXPECT_FALSE(fu->valueList());
    Ref<ITBLFieldEvaluator> info = fk->evaluatorInfo();
    EXPECT_TRUE(info->isLookupField());
}

// Records find fields by name on every read and write; the answer must follow
// every edit of the field list, whatever the name was asked before.
TEST(TblengineCoreSchema, NamesFindTheirFieldsAfterEveryEdit)
{
    TestModel m;
    Ref<ITBLTable> t = m.addTable("T", {{"A", tbl::FieldData, tbl::DataText}, {"B", tbl::FieldData, tbl::DataInt32}});
    Ref<ITBLRecord> r = m.append(t.get(), {"a", 2});
    Ref<ITBLTableSchema> s = t->tableSchema();
    Ref<ITBLFieldSchemas> fs = s->fieldSchemas();
    // Asks through the record and not through the field list, since it is the record's way of
    // finding names that is tested. A missing field gives -1.
    auto position = [&](const QString& name) {
        Ref<ITBLField> f = r->fieldByName(name);
        return f ? f->fieldIndex() : -1;
    };
    EXPECT_EQ(position("B"), 2);
    // Both spellings are asked before the move, so an answer remembered for either of them would
    // show up as wrong afterwards.
    EXPECT_EQ(position("b"), 2);
    fs->move(2, 1);
    EXPECT_EQ(position("B"), 1);
    EXPECT_EQ(position("b"), 1);
    EXPECT_EQ(r->asInteger("B"), 2);
    Ref<ITBLFieldSchema> b = fs->fieldSchemaByName("B");
    b->setFieldName("Count");
    EXPECT_EQ(position("COUNT"), 1);
    EXPECT_THROW(r->asInteger("B"), TBXException);
    // Place 0 belongs to the key, so the new field lands at 1 and pushes Count to 2. The name B,
    // which found nothing a moment ago, must now find this field.
    Ref<ITBLFieldSchema> added = fs->insert(0, tbl::FieldData);
    added->setFieldName("B");
    EXPECT_EQ(position("B"), 1);
    EXPECT_EQ(position("Count"), 2);
    // Removes the new B, not the renamed one: Count returns to place 1 with its value 2 intact.
    fs->removeAt(1);
    EXPECT_EQ(position("Count"), 1);
    EXPECT_EQ(r->asInteger("count"), 2);
    EXPECT_EQ(r->asString("A"), "a");
}

// A position found by name is kept while the change stamp stands: every edit of
// a name, a place or a definition must move it, and an edit that changes
// nothing may leave it.
TEST(TblengineCoreSchema, TheChangeStampMovesWithEveryEditOfNamesPlacesAndDefinitions)
{
    // moves says whether the stamp must differ after the edit. The edit gets the table under test,
    // its field list and a second table to copy from.
    struct Case {
        const char* what;
        std::function<void(ITBLTable*, ITBLFieldSchemas*, ITBLTable*)> edit;
        bool moves;
    };
    // Wraps the returned pointer in a reference, so that a row can use the field in one expression
    // and have it released at the end.
    auto field = [](ITBLFieldSchemas* fs, int i) { return Ref<ITBLFieldSchema>(fs->fieldSchema(i)); };
    const Case cases[] = {
        {"a field renamed", [&](ITBLTable*, ITBLFieldSchemas* fs, ITBLTable*) { field(fs, 1)->setFieldName("C"); }, true},
        {"a field renamed in case only",
         [&](ITBLTable*, ITBLFieldSchemas* fs, ITBLTable*) { field(fs, 1)->setFieldName("a"); }, true},
        {"a field given its own name",
         [&](ITBLTable*, ITBLFieldSchemas* fs, ITBLTable*) { field(fs, 1)->setFieldName("A"); }, false},
        {"a field inserted",
         [&](ITBLTable*, ITBLFieldSchemas* fs, ITBLTable*) { Ref<ITBLFieldSchema>(fs->insert(1, tbl::FieldData)); },
         true},
        {"a field removed", [&](ITBLTable*, ITBLFieldSchemas* fs, ITBLTable*) { fs->removeAt(1); }, true},
        {"a field moved", [&](ITBLTable*, ITBLFieldSchemas* fs, ITBLTable*) { fs->move(1, 2); }, true},
        {"a field's data type changed",
         [&](ITBLTable*, ITBLFieldSchemas* fs, ITBLTable*) { field(fs, 2)->setDataType(tbl::DataText); }, true},
        {"a field's formula changed",
         [&](ITBLTable*, ITBLFieldSchemas* fs, ITBLTable*) { field(fs, 2)->setExpressionText(1, "B * 2"); }, true},
        {"a field's formula kind changed",
         [&](ITBLTable*, ITBLFieldSchemas* fs, ITBLTable*) { field(fs, 2)->setExpressionKind(1); }, true},
        {"a field's derived text changed",
         [&](ITBLTable*, ITBLFieldSchemas* fs, ITBLTable*) {
             field(fs, 2).as<ITBLTypedFieldSchema>(IID_ITBLTypedFieldSchema12)->setDerivedText("B + 1");
         },
         true},
        {"another table's definition copied over a field",
         [&](ITBLTable*, ITBLFieldSchemas* fs, ITBLTable* other) {
             Ref<ITBLTableSchema> os = other->tableSchema();
             Ref<ITBLFieldSchema> source = os->fieldByName("B");
             field(fs, 1)->assign(source.get());
         },
         true},
        {"another table's schema copied over",
         [&](ITBLTable* t, ITBLFieldSchemas*, ITBLTable* other) {
             // The other table has the same two names in the opposite order, so a position
             // remembered for A or B would be wrong after this copy.
             Ref<ITBLTableSchema> os = other->tableSchema();
             Ref<ITBLTableSchema>(t->tableSchema())->assign(os.get());
         },
         true},
        {"the table assigned from another", [&](ITBLTable* t, ITBLFieldSchemas*, ITBLTable* other) { t->assign(other); },
         true},
        {"a value written", [&](ITBLTable* t, ITBLFieldSchemas*, ITBLTable*) {
             // Values are not part of the field list, so ordinary writes leave remembered
             // positions usable.
             Ref<ITBLRecord> r(t->record(0));
             r->setAsInteger("B", 5);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestModel m;
        Ref<ITBLTable> t = m.addTable("T", {{"A", tbl::FieldData, tbl::DataText}, {"B", tbl::FieldData, tbl::DataInt32}});
        Ref<ITBLTable> other =
            m.addTable("O", {{"B", tbl::FieldData, tbl::DataInt32}, {"A", tbl::FieldData, tbl::DataText}});
        Ref<ITBLRecord> r = m.append(t.get(), {"a", 2});
        Ref<ITBLFieldSchemas> fs = Ref<ITBLTableSchema>(t->tableSchema())->fieldSchemas();
        const quint64 before = fs->changeStamp();
        c.edit(t.get(), fs.get(), other.get());
        // Compares for difference alone; neither the size nor the direction of the step matters.
        // In the rows marked false the stamp has to stay exactly as it was.
        EXPECT_EQ(fs->changeStamp() != before, c.moves);
    }
}

// A record keeps the field objects it handed out: over a seeded run of field
// inserts, removals and moves each one still names its field (or -1 once the
// field is gone), and asking again gives the same object.
TEST(TblengineCoreSchema, FieldObjectsFollowEveryEditOfTheFieldList)
{
    TestModel m;
    Ref<ITBLTable> t = m.addTable("T", {{"F1", tbl::FieldData, tbl::DataInt32}, {"F2", tbl::FieldData, tbl::DataInt32},
                                        {"F3", tbl::FieldData, tbl::DataInt32}});
    Ref<ITBLRecord> r = m.append(t.get(), {1, 2, 3});
    Ref<ITBLTableSchema> s = t->tableSchema();
    Ref<ITBLFieldSchemas> fs = s->fieldSchemas();
    // Keeps each field object together with the name it had when handed out. F2 is left out, so
    // the list also contains a field that nobody holds.
    QVector<QPair<QString, Ref<ITBLField>>> held;
    for (const char* name : {"F1", "F3"})
        held.append({name, Ref<ITBLField>(r->fieldByName(name))});
    // The fixed seed repeats the same edits on the next run, so a failing step can be looked at
    // again.
    std::mt19937 gen(3);
    int made = 3;
    for (int step = 0; step < 200; ++step) {
        const int n = fs->count();
        switch (gen() % 4) {
        case 0: {
            // The place lies between 1 and n, where n appends at the end. Place 0 is never chosen,
            // because it belongs to the key.
            Ref<ITBLFieldSchema> f = fs->insert(1 + int(gen() % unsigned(n)), tbl::FieldData);
            // Numbers are never used twice, so the name of a removed field cannot come back and
            // must give -1 from then on.
            f->setFieldName(QString("F%1").arg(++made));
            if (gen() % 2)
                held.append({f->fieldName(), Ref<ITBLField>(r->fieldByName(f->fieldName()))});
            break;
        }
        case 1:
            // Keeps the key and at least one more field, so n - 1 stays above zero for the
            // remainders taken here and in the move.
            if (n > 2)
                fs->removeAt(1 + int(gen() % unsigned(n - 1)));
            break;
        default:
            // Two of the four values of the draw lead here. Source and target both lie between 1
            // and n - 1, so the key is never touched, and the two may be equal.
            fs->move(1 + int(gen() % unsigned(n - 1)), 1 + int(gen() % unsigned(n - 1)));
        }
        for (const auto& h : held) {
            // The field list gives the expected place, and -1 once the field is gone; the held
            // object has to agree after every step.
            const int at = fs->indexOf(h.first);
            ASSERT_EQ(h.second->fieldIndex(), at) << step << " " << h.first.toStdString();
            if (at >= 0)
                ASSERT_EQ(Ref<ITBLField>(r->field(at)).get(), h.second.get()) << step;
        }
    }
}
