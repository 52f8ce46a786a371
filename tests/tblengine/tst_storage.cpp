// Saving and loading: every property and value survives, bad files are refused
// with a clear error and leave the model as it was.

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>
#include <sqlite3.h>
#include <atomic>
#include <chrono>
#include <functional>
#include <iterator>
#include <thread>
#include <vector>
#include <limits>
#include <csignal>
#include <cstdio>
#include <cerrno>
#include <cstring>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "EngineFixture.h"
#include "ModelDump.h"
#include "TBXException.h"
#include "TestWait.h"

// One table per kind of content, every property set to a value of its own.
void buildRichModel(TestModel& m)
{
    Ref<ITBLDatabase> second = m.model->createDatabase("Dict", "字典");
    m.model->addDatabase(second.get());
    // The alias "F" set below is what the FloorID field's reference text "DB.F" names further
    // down. One of the two rows has an empty name, so empty text is covered beside ordinary text.
    Ref<ITBLTable> floors = m.addTable("Floor", {{"Name", tbl::FieldData, tbl::DataText}});
    floors->setAlias("F");
    floors->setCaption("Floors");
    m.append(floors.get(), {"一层"});
    m.append(floors.get(), {""});

    // One data field for each data type, named V0, V1 and so on by the type's number, so a data
    // type added to the engine gets a field here by itself. It still needs a value of its own in
    // the lists of record values further down.
    QVector<std::tuple<QString, int, int>> fields;
    for (int dt = 0; dt < tbl::DataTypeCount; ++dt)
        fields.append({QString("V%1").arg(dt), tbl::FieldData, dt});
    fields.append({"FloorID", tbl::FieldReference, tbl::DataInt32});
    fields.append({"Kind", tbl::FieldEnumeration, tbl::DataText});
    fields.append({"Expr", tbl::FieldExpression, tbl::DataText});
    fields.append({"Calc", tbl::FieldCalculated, tbl::DataDouble});
    fields.append({"Sum", tbl::FieldSummary, tbl::DataDouble});
    fields.append({"Sub", tbl::FieldNestedTable, tbl::DataText});
    Ref<ITBLTable> t = m.addTable("Element", fields);
    t->setCaption("构件");
    Ref<ITBLTableSchema> s = t->tableSchema();
    s->setSystemTable(true);
    Ref<ITBLDefList> rel = s->relations();
    // The item's texts are numbered from 1, not 0, and so are the definition lists' texts and the
    // expression texts below.
    Ref<ITBLDefItem> item = rel->insert(-1);
    for (int n = 1; n <= 6; ++n)
        item->setText(n, QString("rel%1").arg(n));
    Ref<ITBLExtPropDef> df = s->displayFieldDef();
    df->setCode("Name");
    df->setValue("名称");
    Ref<ITBLExtPropDefs> ext = s->extPropDefs();
    Ref<ITBLExtPropDef> e1 = ext->add();
    e1->setCode("Unit");
    e1->setValue("kg = 1|2");
    // The texts carry both list and slot, so a mix-up between lists or between slots shows in the
    // dump: the third text of the check definitions is "L1T3".
    Ref<ITBLDefList> lists[5] = {s->indexDefs(), s->checkDefs(), s->defaultDefs(), s->triggerDefs(), s->lookupDefs()};
    for (int i = 0; i < 5; ++i) {
        Ref<ITBLDefItem> d = lists[i]->insert(0);
        for (int n = 1; n <= d->textCount(); ++n)
            d->setText(n, QString("L%1T%2").arg(i).arg(n));
    }
    Ref<ITBLFieldSchemas> fs = s->fieldSchemas();
    // Position 0 is the record key that the table brings itself, so the loop starts at 1. Mixing
    // the remainders by 2, 3, 4 and 5 gives neighbouring fields different settings: field 15 gets
    // flags 45, the report flag, expression kind 3, required and hidden but not read-only, while
    // field 4 is read-only and not required.
    for (int i = 1; i < fs->count(); ++i) {
        Ref<ITBLFieldSchema> f = fs->fieldSchema(i);
        f->setDisplayName(QString("显示%1").arg(i));
        f->setDescription(QString("desc %1").arg(i));
        f->setFlags(i * 3);
        f->setReportFlag(i % 2);
        f->setExpressionKind(i % 4);
        for (int n = 1; n <= 7; ++n)
            f->setExpressionText(n, QString("x%1.%2").arg(i).arg(n));
        f->setRequired(i % 3 == 0);
        f->setReadOnly(i % 3 == 1);
        f->setHidden(i % 5 == 0);
        f->setDefaultValueText(QString("def%1").arg(i));
        f->setDisplayFormat("0.00");
        f->setValidationExpr(QString("V > %1").arg(i));
        f->setValidationMessage("too small");
        Ref<ITBLExtPropDefs> fe = f->extPropDefs();
        Ref<ITBLExtPropDef> d = fe->add();
        d->setCode(QString("c%1").arg(i));
        d->setValue(QString("v%1").arg(i));
    }
    // Sets the text that belongs to a field's own type, through the interface version for that
    // type. The assertion leaves only this lambda, so a field without the interface is reported
    // and the building goes on.
    auto typed = [&](const char* name, REFIID iid, const QString& text) {
        Ref<ITBLFieldSchema> f = fs->fieldSchemaByName(name);
        Ref<ITBLTypedFieldSchema> face = f.as<ITBLTypedFieldSchema>(iid);
        ASSERT_TRUE(face);
        face->setDerivedText(text);
    };
    typed("FloorID", IID_ITBLTypedFieldSchema12, "DB.F");
    typed("Kind", IID_ITBLTypedFieldSchema3, "1=Beam\n2=Column");
    typed("Calc", IID_ITBLTypedFieldSchema5, "V7 * 2");
    typed("Sum", IID_ITBLTypedFieldSchema6, "sum(Detail.Weight)");
    {
        Ref<ITBLFieldSchema> kind = fs->fieldSchemaByName("Kind");
        Ref<ITBLExtPropDefs> values = kind->valueList();
        Ref<ITBLExtPropDef> v = values->add();
        v->setCode("Beam");
        v->setValue("1");
        Ref<ITBLFieldSchema> sub = fs->fieldSchemaByName("Sub");
        // The nested schema must have its Inner field before the child records below can be given
        // a value by that name. Position 1 puts it behind the nested table's own key.
        Ref<ITBLTableSchema> nested = sub->nestedTableSchema();
        ASSERT_TRUE(nested);
        Ref<ITBLFieldSchema> nf = nested->insertFieldSchema(1, tbl::FieldData);
        nf->setFieldName("Inner");
        nf->setDataType(tbl::DataDouble);
    }

    const QUuid guid("{01b41bc1-8343-5dc3-edb7-b4b2adc0090e}");
    // Values go to the fields by position, after the key. The last six belong to FloorID, Kind,
    // Expr, Calc, Sum and Sub, and the sixteen before them to V0 to V15. A new data type therefore
    // needs its value before those six, or every later value moves to the wrong field.
    QVector<QVariant> edge = {QString(), true, std::numeric_limits<int>::min(), -128, -32768, 255, 65535, -0.0,
                              std::numeric_limits<double>::max(), QDateTime(QDate(2001, 1, 1), QTime(0, 0)),
                              QString("长文本\n第二行"), QByteArray("\0\x01\xff", 3), QVariant(QStringList{"a", "b"}),
                              std::numeric_limits<qlonglong>::max(), guid,
                              std::numeric_limits<qulonglong>::max(), 1, "2", "=1+1", QVariant(), QVariant(), QVariant()};
    Ref<ITBLRecord> r1 = m.append(t.get(), edge);
    r1->setAsString("V0", ""); // empty text is not null
    {
        Ref<ITBLField> sub = r1->fieldByName("Sub");
        Ref<ITBLTable> child = sub->nestedTable();
        ASSERT_TRUE(child);
        // The two child records get the ids 1 and 2 and leave 3 as the next one, which is the text
        // "table[1;1.25/2;-2.5],next=3" that the save test looks for in the dump.
        for (double w : {1.25, -2.5}) {
            Ref<ITBLRecord> c = child->newRecord();
            c->setAsFloat("Inner", w);
            child->append(c.get());
        }
    }
    // A record of nulls only, as long as the list above, so null is tried once for each field type
    // too.
    QVector<QVariant> nulls(edge.size());
    Ref<ITBLRecord> r2 = m.append(t.get(), nulls);
    (void)r2;
    // The other end of the ranges where the first record took one end: the largest int against the
    // smallest, 127 against -128. The date is day zero of the stored day count, so only its time
    // part differs from zero, and the quote in the first text has to pass through SQL unharmed.
    QVector<QVariant> more = {"it's", false, std::numeric_limits<int>::max(), 127, 32767, 0, 0, 1e-300, 0.1,
                              QDateTime(QDate(1899, 12, 30), QTime(23, 59, 59)), QString(), QByteArray(), 5,
                              std::numeric_limits<qlonglong>::min(), QUuid(), qulonglong(0), 2, "1", "", QVariant(),
                              QVariant(), QVariant()};
    m.append(t.get(), more);
    // Moving the id counter ahead leaves a gap after the ids in use, and the next record goes to
    // the front. Table order and id order now differ, so a file that kept only one of them would
    // load back differently.
    t->setNextID(100);
    Ref<ITBLRecord> last = t->newRecord();
    t->insertRecord(0, last.get());

    Ref<ITBLTables> dictTables = second->tables();
    // A table of the single-record kind, made through the second database's own collection. It has
    // to be added explicitly, since creating it and naming it are separate steps from joining the
    // collection.
    Ref<ITBLTable> single = dictTables->createTable(tbl::TableSingleRecord);
    single->setName("Version");
    dictTables->add(single.get());
}

// Saves the rich model, loads it into a second model of the same kind and compares the two, then
// does a second round from the loaded copy to show that nothing drifts from one save to the next.
TEST(TblengineCoreStorage, EveryPropertyAndValueSurvivesSaveAndLoad)
{
    QTemporaryDir dir;
    TestModel a(tbl::ModelProject);
    buildRichModel(a);
    const QString file = dir.filePath("p.stkt");
    a.save(file);
    // Saving names the model after the file without its suffix, so both sides of the comparison
    // below are called "p".
    EXPECT_EQ(a.model->name(), "p");

    TestModel b(tbl::ModelProject);
    ASSERT_EQ(b.load(file), tbl::Loaded);
    const QString before = dumpModel(a.model.get());
    const QString after = dumpModel(b.model.get());
    expectSameModel(a.model.get(), b.model.get());
    // Two dumps that are both nearly empty would also be equal. The line count and the nested
    // table's text prove that the dump really covers the content.
    EXPECT_GT(before.count('\n'), 300);
    EXPECT_TRUE(before.contains("table[1;1.25/2;-2.5],next=3"));

    // Saving the loaded model again gives an equal model.
    const QString again = dir.filePath("again.tbl");
    b.save(again);
    TestModel c;
    ASSERT_EQ(c.load(again), tbl::Loaded);
    // The third model was made without a kind and loaded from a file of another name, so the
    // dump's first line is left out and everything from the second line on must match. The text in
    // "after" was taken before the second save.
    EXPECT_EQ(dumpModel(c.model.get()).section('\n', 1), after.section('\n', 1));
}

TEST(TblengineCoreStorage, LoadReplacesTheContentAndKeepsKindAndMode)
{
    QTemporaryDir dir;
    TestModel a;
    Ref<ITBLTable> t = a.addTable("T", {{"N", tbl::FieldData, tbl::DataInt32}});
    a.append(t.get(), {5});
    a.save(dir.filePath("a.tbl"));
    // Names that mean something in URIs and shells are plain file names here.
    const QString odd = dir.filePath("项目 #1 ?%20&x=y.stkt");
    a.save(odd);
    TestModel c;
    ASSERT_EQ(c.load(odd), tbl::Loaded);
    EXPECT_EQ(c.model->name(), "项目 #1 ?%20&x=y");

    TestModel b(tbl::ModelProject);
    // Mode and kind are set to something before the load so that the checks can tell them kept
    // from them reset. The table "Old" is held by its own reference, which lets the last check use
    // it after the model has dropped it.
    b.model->setMode(tbl::ModeDesign);
    Ref<ITBLTable> old = b.addTable("Old", {});
    ASSERT_EQ(b.load(dir.filePath("a.tbl")), tbl::Loaded);
    EXPECT_EQ(b.model->kind(), tbl::ModelProject);
    EXPECT_EQ(b.model->mode(), tbl::ModeDesign);
    EXPECT_FALSE(b.model->findTable("Old", "DB"));
    // Lower-case names find the table saved as "T" in "DB", so the lookup ignores case in the
    // loaded model as well.
    Ref<ITBLTable> loaded = b.model->findTable("t", "db");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(fieldsOf(loaded.get(), "N"), "5");
    EXPECT_EQ(loaded->state(), tbl::ModeDesign);
    EXPECT_EQ(old->recordCount(), 0); // tables still held stay usable
}

namespace {

// How a load is expected to end. Missing comes back as a result code without an exception; the
// other three are raised as a TBXException and told apart by its message.
enum class Expect { Missing, NotOurs, Newer, Damaged };

// Replaces the whole content of the file. The QFile closes when the function returns, so the bytes
// are on disk before a following execOn opens the same path.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Runs one or more SQL statements on a file, which SQLite creates if it does not exist; the
// foreign database case relies on that. An UPDATE whose WHERE matches no row still counts as
// success here, and would only show later as a load that finds no damage.
void execOn(const QString& path, const char* sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// Returns an empty array when the file cannot be opened, so a comparison with bytes read earlier
// fails if the file has disappeared.
QByteArray readBytes(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

} // namespace

// Each case makes one bad file, tries to load it into a model that already holds a table, and
// checks both how the load ended and that the old table is still there.
TEST(TblengineCoreStorage, BadFilesGiveClearErrorsAndKeepTheOldContent)
{
    QTemporaryDir dir;
    TestModel src;
    Ref<ITBLTable> t = src.addTable("T", {{"S", tbl::FieldData, tbl::DataText}});
    // The texts alone come to 45,800 bytes, from 120 for row 0 to 160 for row 299, so the file
    // spans many pages. Cutting it in half then takes away real content and leaves its header in
    // place.
    for (int i = 0; i < 300; ++i)
        src.append(t.get(), {QString("row %1 ").arg(i).repeated(20)});
    const QString good = dir.filePath("good.tbl");
    src.save(good);
    const QByteArray goodBytes = readBytes(good);

    struct Case {
        const char* name;
        Expect expect;
        // Puts the bad file at the path it is given. The first case does nothing, which is what
        // leaves its file missing.
        std::function<void(const QString&)> make;
    };
    // Damaged files start from the same good bytes, so no damage carries over to the next case.
    // The version cases stand on either side of the current format: 3 is refused as newer, 1 as
    // damaged. Rows count from 0 and ids from 1, so giving row 1 the id 1 repeats the id of row 0.
    const Case cases[] = {
        {"missing", Expect::Missing, [](const QString&) {}},
        {"text file", Expect::NotOurs, [](const QString& p) { writeBytes(p, "just some text\n"); }},
        {"empty file", Expect::NotOurs, [](const QString& p) { writeBytes(p, ""); }},
        {"other program's database", Expect::NotOurs,
         [](const QString& p) { execOn(p, "CREATE TABLE people(name TEXT); INSERT INTO people VALUES('x');"); }},
        {"other format tag", Expect::NotOurs,
         [&](const QString& p) { writeBytes(p, goodBytes); execOn(p, "UPDATE tbl_file SET value='X' WHERE key='format'"); }},
        {"newer version", Expect::Newer,
         [&](const QString& p) { writeBytes(p, goodBytes); execOn(p, "UPDATE tbl_file SET value='3' WHERE key='version'"); }},
        {"older version", Expect::Damaged,
         [&](const QString& p) { writeBytes(p, goodBytes); execOn(p, "UPDATE tbl_file SET value='1' WHERE key='version'"); }},
        {"truncated", Expect::Damaged, [&](const QString& p) { writeBytes(p, goodBytes.left(goodBytes.size() / 2)); }},
        // Pages no read of the rows comes to: only the integrity check sees them.
        {"free-page count wrong", Expect::Damaged,
         [&](const QString& p) {
             QByteArray bytes = goodBytes;
             // This is the lowest byte of the free-page count in SQLite's file header. Raising it
             // by five makes the count disagree with the list of free pages while every table row
             // can still be read.
             bytes[39] = char(bytes.at(39) + 5);
             writeBytes(p, bytes);
         }},
        {"value of a wrong type", Expect::Damaged,
         [&](const QString& p) { writeBytes(p, goodBytes); execOn(p, "UPDATE \"T\" SET \"S\"=x'0100' WHERE \"@Row\"=3"); }},
        {"integer out of range", Expect::Damaged,
         [&](const QString& p) { writeBytes(p, goodBytes); execOn(p, "UPDATE \"T\" SET \"ID\"=4294967296 WHERE \"@Row\"=3"); }},
        {"damaged schema", Expect::Damaged,
         [&](const QString& p) { writeBytes(p, goodBytes); execOn(p, "UPDATE tbl_table SET schema='{'"); }},
        {"duplicate ids", Expect::Damaged,
         [&](const QString& p) { writeBytes(p, goodBytes); execOn(p, "UPDATE \"T\" SET \"ID\"=1 WHERE \"@Row\"=1"); }},
        {"record without key", Expect::Damaged,
         [&](const QString& p) { writeBytes(p, goodBytes); execOn(p, "UPDATE \"T\" SET \"ID\"=NULL WHERE \"@Row\"=1"); }},
        {"rows out of order", Expect::Damaged,
         [&](const QString& p) { writeBytes(p, goodBytes); execOn(p, "UPDATE \"T\" SET \"@Row\"=1000 WHERE \"@Row\"=5"); }},
        {"a column missing", Expect::Damaged,
         [&](const QString& p) { writeBytes(p, goodBytes); execOn(p, "ALTER TABLE \"T\" DROP COLUMN \"S\""); }},
        {"records of a missing table", Expect::Damaged,
         [&](const QString& p) { writeBytes(p, goodBytes); execOn(p, "UPDATE tbl_table SET data_table='Nope'"); }},
        {"a hostile table name", Expect::Damaged,
         [&](const QString& p) { writeBytes(p, goodBytes); execOn(p, "UPDATE tbl_table SET data_table='T\"; DROP TABLE tbl_file; --'"); }},
        {"damaged nested row", Expect::Damaged,
         [&](const QString& p) {
             writeBytes(p, goodBytes);
             // The two literals join into one string of two statements, run in this order: the
             // table's link to its row table is cleared first, then a record with a two-byte blob
             // is put into tbl_record.
             execOn(p, "UPDATE tbl_table SET data_table=NULL;"
                       "INSERT INTO tbl_record VALUES(1, 0, 0, 1, x'0100')");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A path of its own for each case keeps files from meeting: "empty file" becomes
        // case_empty_file.tbl. The path is also part of the expected messages.
        const QString path = dir.filePath(QString("case_%1.tbl").arg(QString(c.name).replace(' ', '_')));
        c.make(path);
        TestModel m;
        // The model gets content before the load, because only then can the end of the loop show
        // that a refused file did not clear or half replace it.
        Ref<ITBLTable> keep = m.addTable("Keep", {{"N", tbl::FieldData, tbl::DataInt32}});
        m.append(keep.get(), {7});
        QString message;
        // Neither start value is a valid outcome. A load that returns where it should raise leaves
        // the message empty, and one that raises where it should return leaves -1, so both fail
        // the check below.
        int result = -1;
        try {
            result = m.load(path);
        } catch (const TBXException& e) {
            message = e.message();
        }
        switch (c.expect) {
        case Expect::Missing: EXPECT_EQ(result, tbl::FileMissing); break;
        case Expect::NotOurs: EXPECT_EQ(message, QString("File [%1] is not a table-engine database").arg(path)); break;
        case Expect::Newer:
            EXPECT_EQ(message, QString("File [%1] was written by a newer table engine (format 3)").arg(path));
            break;
        case Expect::Damaged: EXPECT_TRUE(message.startsWith(QString("File [%1] is damaged: ").arg(path))) << message.toStdString(); break;
        }
        // This holds for all cases alike, the missing file included: the table is still found and
        // its record still reads 7.
        Ref<ITBLTable> still = m.model->findTable("Keep", "DB");
        ASSERT_TRUE(still);
        EXPECT_EQ(fieldsOf(still.get(), "N"), "7");
    }
}

// Takes away write permission on the folder and then all permissions on the file, and expects a
// save and a load to be refused with their own messages.
TEST(TblengineCoreStorage, UnreadableFileAndReadOnlyFolderRaiseAndKeepTheOldFile)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the super-user";
    QTemporaryDir dir;
    TestModel m;
    Ref<ITBLTable> t = m.addTable("T", {{"N", tbl::FieldData, tbl::DataInt32}});
    m.append(t.get(), {1});
    const QString file = dir.filePath("locked/a.tbl");
    QDir().mkpath(dir.filePath("locked"));
    m.save(file);
    const QByteArray old = readBytes(file);
    m.append(t.get(), {2});
    // The file itself stays writable here; only its folder does not accept new entries. A save
    // that puts a new file beside the old one and renames it must therefore fail before it touches
    // the old one.
    QFile::setPermissions(dir.filePath("locked"), QFile::ReadOwner | QFile::ExeOwner);
    try {
        m.save(file);
        ADD_FAILURE() << "save into a read-only folder succeeded";
    } catch (const TBXException& e) {
        EXPECT_TRUE(e.message().startsWith(QString("Cannot write file [%1]: ").arg(file))) << e.message().toStdString();
    }
    // The second record was appended after these bytes were read, so a save that had gone through
    // in part would show here.
    EXPECT_EQ(readBytes(file), old);
    // A count of one means that no temporary file was left beside the old file.
    EXPECT_EQ(QDir(dir.filePath("locked")).entryList(QDir::Files).size(), 1);
    // The folder must be writable again before the test ends, or QTemporaryDir cannot remove what
    // is in it.
    QFile::setPermissions(dir.filePath("locked"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // An empty set of permissions takes reading away from the owner too, so opening fails although
    // the file exists and has good content.
    QFile::setPermissions(file, QFileDevice::Permissions());
    TestModel other;
    try {
        other.load(file);
        ADD_FAILURE() << "load of an unreadable file succeeded";
    } catch (const TBXException& e) {
        EXPECT_TRUE(e.message().startsWith(QString("Cannot read file [%1]: ").arg(file)));
    }
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
}

// A read-only file in a folder the user may write is refused, not replaced by the
// rename: content, inode and time stay (root included).
TEST(TblengineCoreStorage, AReadOnlyFileIsRefusedAndStaysAsItWas)
{
    QTemporaryDir dir;
    TestModel m;
    Ref<ITBLTable> t = m.addTable("T", {{"N", tbl::FieldData, tbl::DataInt32}});
    m.append(t.get(), {1});
    const QString file = dir.filePath("a.tbl");
    m.save(file);
    // Only the file is made read-only. The folder stays writable, so a rename over the file would
    // succeed, and the refusal has to come from a check of the file itself.
    ASSERT_TRUE(QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    struct stat before;
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &before), 0);
    const QByteArray old = readBytes(file);
    m.append(t.get(), {2});
    QString message;
    try {
        m.save(file);
    } catch (const TBXException& e) {
        message = e.message();
    }
    // The full text is compared, with the system's own wording for EACCES, so failing for some
    // other reason does not pass.
    EXPECT_EQ(message, QString("Cannot write file [%1]: %2").arg(file, QString::fromLocal8Bit(std::strerror(EACCES))));
    struct stat after;
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &after), 0);
    // A rename puts another inode under the name even if the bytes are equal, so the same inode
    // number shows that the file was not replaced.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    // The mask drops the file type bits and keeps the permission bits, which must still be
    // read-only for owner, group and others.
    EXPECT_EQ(after.st_mode & 07777, 0444u);
    EXPECT_EQ(readBytes(file), old);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"a.tbl"});
}

// Makes a save run out of room in the middle of writing, then checks that the old file is
// unchanged and that the unfinished one is gone.
TEST(TblengineCoreStorage, AFailedWriteRaisesAndLeavesTheOldFileAndNoTemporary)
{
    QTemporaryDir dir;
    TestModel m;
    Ref<ITBLTable> t = m.addTable("T", {{"S", tbl::FieldData, tbl::DataText}});
    m.append(t.get(), {"old"});
    const QString file = dir.filePath("a.tbl");
    m.save(file);
    const QByteArray old = readBytes(file);
    // These rows add 30,890 bytes of text, far more than the 1024 bytes of room that the limit
    // below leaves above the old file's size, so the save cannot fit.
    for (int i = 0; i < 2000; ++i)
        m.append(t.get(), {QString("new content %1").arg(i)});

    // A file-size limit makes the write fail whoever runs the test.
    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default this signal ends the process when a write passes the limit. With the signal
    // ignored, the write returns an error instead, and the engine can turn that into its
    // exception.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit is lowered. The hard limit stays as it was, so an ordinary user may
    // raise the soft one again afterwards.
    small.rlim_cur = rlim_t(old.size() + 1024);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    QString message;
    try {
        m.save(file);
    } catch (const TBXException& e) {
        message = e.message();
    }
    // The limit binds the whole process, so it and the signal handler are put back before the
    // checks, which may themselves write output to a file.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_TRUE(message.startsWith(QString("Cannot write file [%1]: ").arg(file))) << message.toStdString();
    EXPECT_EQ(readBytes(file), old);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"a.tbl"});
}

// Takes the rich model from a file to JSON, from there to a new file and to JSON again, and
// compares both the descriptions and the models at the two ends.
TEST(TblengineCoreStorage, FixtureBuilderDumpsAndBuildsTheSameModel)
{
    if (QString(TBLBUILD_PROGRAM).isEmpty())
        GTEST_SKIP() << "tblbuild is not built";
    QTemporaryDir dir;
    TestModel a(tbl::ModelProject);
    buildRichModel(a);
    a.save(dir.filePath("rich.stkt"));
    // Runs the builder once and waits for it, since each step reads the file that the one before
    // it wrote. A step that fails is recorded but does not stop the ones after it.
    auto run = [](const QStringList& args) {
        QProcess p;
        // Its error output, a sanitizer's report too, goes to the test's.
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QStringLiteral(TBLBUILD_PROGRAM), args);
        EXPECT_TRUE(p.waitForFinished(testwait::deadlineMs()));
        EXPECT_EQ(p.exitCode(), 0);
    };
    run({"dump", dir.filePath("rich.stkt"), dir.filePath("rich.json")});
    // Its formula slots hold arbitrary texts, which the formula check would refuse.
    run({"build", "--no-check", dir.filePath("rich.json"), dir.filePath("built.tbl")});
    run({"dump", dir.filePath("built.tbl"), dir.filePath("again.json")});
    const QJsonDocument source = QJsonDocument::fromJson(readBytes(dir.filePath("rich.json")));
    const QJsonDocument again = QJsonDocument::fromJson(readBytes(dir.filePath("again.json")));
    ASSERT_TRUE(source.isObject());
    EXPECT_EQ(source.object().value("modelKind").toInt(), tbl::ModelProject);
    // Comparing parsed documents ignores layout and the order of keys.
    EXPECT_EQ(source, again);
    TestModel b(tbl::ModelProject);
    ASSERT_EQ(b.load(dir.filePath("built.tbl")), tbl::Loaded);
    // A property that the dump left out would be absent from both JSON files and they would still
    // be equal. Comparing the built model with the one in memory finds such a loss.
    expectSameModel(a.model.get(), b.model.get());

    // A broken description is refused with a message and no output file.
    QFile bad(dir.filePath("bad.json"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // The description is valid JSON and fails on its content: the record's one value is the text
    // "x", given for the table's one field, ID.
    bad.write(R"({"databases":[{"name":"DB","tables":[{"name":"T","schema":{"fields":[{"name":"ID","fieldType":0,"dataType":2}]},"records":[["x"]]}]}]})");
    // Closing writes out the buffered text, which the builder's process must find in the file.
    bad.close();
    QProcess p;
    p.start(QStringLiteral(TBLBUILD_PROGRAM), {"build", dir.filePath("bad.json"), dir.filePath("bad.tbl")});
    ASSERT_TRUE(p.waitForFinished(testwait::deadlineMs()));
    EXPECT_EQ(p.exitCode(), 1);
    // This run does not forward its error output as the runs above do, because the test has to see
    // that something was said. The text is then passed on so that it still appears in the test's
    // own output.
    const QByteArray said = p.readAllStandardError();
    std::fputs(said.constData(), stderr);
    EXPECT_FALSE(said.isEmpty());
    EXPECT_FALSE(QFile::exists(dir.filePath("bad.tbl")));
}

// A nested table's records are made first and their schema is widened afterwards; the file must
// hold them in the wider form with each value under its right name.
TEST(TblengineCoreStorage, NestedTablesSurviveAChangeOfTheirSchema)
{
    QTemporaryDir dir;
    TestModel m;
    Ref<ITBLTable> t = m.addTable("T", {{"Sub", tbl::FieldNestedTable, tbl::DataText}});
    Ref<ITBLTableSchema> s = t->tableSchema();
    Ref<ITBLFieldSchema> sub = s->fieldByName("Sub");
    Ref<ITBLTableSchema> nested = sub->nestedTableSchema();
    Ref<ITBLFieldSchema> w = nested->insertFieldSchema(1, tbl::FieldData);
    w->setFieldName("W");
    w->setDataType(tbl::DataDouble);
    Ref<ITBLRecord> r = m.append(t.get(), {QVariant()});
    Ref<ITBLField> f = r->field(1);
    EXPECT_TRUE(f->isTableField());
    Ref<ITBLTable> child = f->nestedTable();
    Ref<ITBLRecord> c = child->newRecord();
    c->setAsFloat("W", 2.5);
    child->append(c.get());
    // The field's schema grows after the child table was made.
    Ref<ITBLFieldSchema> name = nested->insertFieldSchema(1, tbl::FieldData);
    name->setFieldName("Name");
    m.save(dir.filePath("n.tbl"));

    TestModel back;
    ASSERT_EQ(back.load(dir.filePath("n.tbl")), tbl::Loaded);
    Ref<ITBLTable> bt = back.model->findTable("T", "DB");
    Ref<ITBLRecord> br = bt->record(0);
    Ref<ITBLField> bf = br->field(1);
    Ref<ITBLTable> bc = bf->nestedTable();
    ASSERT_EQ(bc->recordCount(), 1);
    Ref<ITBLRecord> bcr = bc->record(0);
    // Three fields are the key, Name and W. Name was added after the record was made, so it is
    // null, and W still has its 2.5.
    EXPECT_EQ(bcr->fieldCount(), 3);
    EXPECT_TRUE(bcr->isNull("Name"));
    EXPECT_DOUBLE_EQ(bcr->asFloat("W"), 2.5);
}

// A save that renamed its new file over the link itself would turn the link into a plain file and
// leave the real file with only the first record. The checks look at both: the link is still a
// link, and the real file reads "1,2".
TEST(TblengineCoreStorage, SavingThroughALinkReplacesTheLinkedFile)
{
    QTemporaryDir dir;
    TestModel m;
    Ref<ITBLTable> t = m.addTable("T", {{"N", tbl::FieldData, tbl::DataInt32}});
    m.append(t.get(), {1});
    const QString real = dir.filePath("real.tbl");
    m.save(real);
    ASSERT_TRUE(QFile::link(real, dir.filePath("link.tbl")));
    m.append(t.get(), {2});
    m.save(dir.filePath("link.tbl"));
    EXPECT_TRUE(QFileInfo(dir.filePath("link.tbl")).isSymLink());
    TestModel back;
    ASSERT_EQ(back.load(real), tbl::Loaded);
    Ref<ITBLTable> bt = back.model->findTable("T", "DB");
    EXPECT_EQ(fieldsOf(bt.get(), "N"), "1,2");
}

namespace {

// The rows of a query on a file, each row's columns joined by '|'.
QStringList queryRows(const QString& path, const char* sql)
{
    QStringList rows;
    sqlite3* db = nullptr;
    // The checks here are of the non-fatal kind because the function returns a value. A failed
    // prepare leaves the statement null, which the loop tests before it steps, so the result is
    // then an empty list.
    EXPECT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql, -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    while (st && sqlite3_step(st) == SQLITE_ROW) {
        QStringList cols;
        for (int i = 0; i < sqlite3_column_count(st); ++i)
            cols << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)));
        rows << cols.join('|');
    }
    // The statement has to be finalized before the close, since SQLite refuses to close a
    // connection that still has one.
    sqlite3_finalize(st);
    sqlite3_close(db);
    return rows;
}

} // namespace

// Each table is a SQLite table of its own with a typed column per field, so
// any SQLite tool reads a project's numbers.
TEST(TblengineCoreStorage, TablesAreSqliteTablesWithAColumnPerField)
{
    QTemporaryDir dir;
    TestModel m;
    // With a second database in the model, SQLite table names carry the database's name, as in
    // "DB.Element". The tests with one database find theirs under the plain name "T".
    Ref<ITBLDatabase> second = m.model->createDatabase("Dict", "");
    m.model->addDatabase(second.get());
    // The last two fields have awkward names on purpose: one contains quotes, and the other is the
    // name of the column in which the format keeps the row's position.
    Ref<ITBLTable> e = m.addTable("Element", {{"Name", tbl::FieldData, tbl::DataText},
                                              {"SumWeight", tbl::FieldData, tbl::DataDouble},
                                              {"Made", tbl::FieldData, tbl::DataDateTime},
                                              {"Done", tbl::FieldData, tbl::DataBoolean},
                                              {"Say \"hi\"", tbl::FieldData, tbl::DataInt32},
                                              {"@Row", tbl::FieldData, tbl::DataInt64}});
    m.append(e.get(), {"梁-1", 12.5, QDateTime(QDate(1900, 1, 1), QTime(12, 0)), true, 7, qlonglong(1) << 40});
    m.append(e.get(), {"Col", QVariant(), QVariant(), false, -1, 0});
    Ref<ITBLRecord> top = e->newRecord();
    top->setAsString("Name", "first");
    e->insertRecord(0, top.get());
    // The table has the name of one of the format's own tables. Stored as "DB.tbl_file", it does
    // not collide with it.
    Ref<ITBLTable> named = m.addTable("tbl_file", {{"N", tbl::FieldData, tbl::DataInt32}});
    m.append(named.get(), {5});
    const QString file = dir.filePath("project.stkt");
    m.save(file);

    EXPECT_EQ(queryRows(file, "SELECT Name, SumWeight FROM \"DB.Element\""),
              QStringList({"first|", "梁-1|12.5", "Col|"}));
    // Dates are stored as days counted from 30 December 1899, so noon on 1 January 1900 is 2.5.
    // The field called "@Row" moves to the column "@Row (2)" since the row position holds that
    // name, and 1 shifted by 40 gives 1099511627776.
    EXPECT_EQ(queryRows(file, "SELECT ID, typeof(Made), Made, Done, \"Say \"\"hi\"\"\", \"@Row (2)\" FROM \"DB.Element\" WHERE ID = 1"),
              QStringList({"1|real|2.5|1|7|1099511627776"}));
    EXPECT_EQ(queryRows(file, "SELECT name, data_table FROM tbl_table ORDER BY table_no"),
              QStringList({"Element|DB.Element", "tbl_file|DB.tbl_file"}));
    EXPECT_EQ(queryRows(file, "SELECT N FROM \"DB.tbl_file\""), QStringList({"5"}));

    TestModel back;
    ASSERT_EQ(back.load(file), tbl::Loaded);
    // The dump also covers field names, so "@Row" must come back under its own name and not under
    // that of its column.
    EXPECT_EQ(dumpModel(back.model.get()), dumpModel(m.model.get()));
}

// Texts reach the file as Qt's UTF-8 of them, byte for byte, whatever their
// characters: one to four bytes each, and surrogates without their pair.
TEST(TblengineCoreStorage, TextsAreStoredAsTheirUtf8)
{
    const QString texts[] = {
        QString("plain ascii"), QString::fromUtf8("Größe é"), QString::fromUtf8("钢梁 H型钢"),
        QString::fromUtf8("note \xf0\x9d\x84\x9e clef"), QString("high ") + QChar(0xd834) + "x",
        QString("low ") + QChar(0xdd1e), QString("ends high") + QChar(0xd834),
        QChar(0xdd1e) + QString::fromUtf8("前后") + QChar(0xd834) + QChar(0xdd1e), QString(QChar(0x7f)) + QChar(0x80)
            + QChar(0x7ff) + QChar(0x800) + QChar(0xffff)};
    QTemporaryDir dir;
    TestModel m;
    Ref<ITBLTable> t = m.addTable("T", {{"S", tbl::FieldData, tbl::DataText}});
    for (const QString& text : texts)
        m.append(t.get(), {text});
    const QString file = dir.filePath("texts.tbl");
    m.save(file);

    // The file is read with SQLite directly, because a fault made alike in saving and loading
    // would cancel out in a round through the engine.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT S FROM \"T\" ORDER BY \"@Row\"", -1, &st, nullptr), SQLITE_OK);
    QVector<QByteArray> stored;
    while (sqlite3_step(st) == SQLITE_ROW)
        stored << QByteArray(static_cast<const char*>(sqlite3_column_blob(st, 0)), sqlite3_column_bytes(st, 0));
    sqlite3_finalize(st);
    sqlite3_close(db);
    // The sizes must agree before the loop below uses one index for both lists.
    ASSERT_EQ(stored.size(), int(std::size(texts)));
    for (int i = 0; i < stored.size(); ++i)
        EXPECT_EQ(stored.at(i), texts[i].toUtf8()) << i;

    TestModel back;
    ASSERT_EQ(back.load(file), tbl::Loaded);
    Ref<ITBLTable> bt = back.model->findTable("T", "DB");
    ASSERT_TRUE(bt);
    for (int i = 0; i < bt->recordCount(); ++i) {
        Ref<ITBLRecord> r = bt->record(i);
        // A surrogate without its partner has no UTF-8 form and does not come back as it was. The
        // expected text therefore takes the same way through UTF-8 and back.
        EXPECT_EQ(r->asString("S"), QString::fromUtf8(texts[i].toUtf8())) << i;
    }
}

// A large table comes back in table order, its repeated texts sharing one
// copy, and damage anywhere in it is found, at its end as at its start.
TEST(TblengineCoreStorage, LargeTablesKeepTheirOrderAndTheirDamageIsFound)
{
    QTemporaryDir dir;
    TestModel m;
    Ref<ITBLTable> t = m.addTable("T", {{"N", tbl::FieldData, tbl::DataInt32}, {"S", tbl::FieldData, tbl::DataText}});
    const int n = 120000;
    for (int i = 0; i < n; ++i)
        m.append(t.get(), {n - i, QString::number(i % 7)});
    Ref<ITBLRecord> first = t->newRecord();
    first->setAsInteger("N", -1);
    // The front record has the highest id and the first place, so reading in id order would put it
    // last. It also moves the others down by one: row 1 holds what was appended for i = 0.
    t->insertRecord(0, first.get());
    const QString file = dir.filePath("big.tbl");
    m.save(file);

    TestModel back;
    ASSERT_EQ(back.load(file), tbl::Loaded);
    Ref<ITBLTable> bt = back.model->findTable("T", "DB");
    ASSERT_TRUE(bt);
    ASSERT_EQ(bt->recordCount(), n + 1);
    bool inOrder = true;
    // Comparing every 997th row checks 121 rows, the last of them row 119640. As 997 is not a
    // multiple of 7, the sample also passes through all seven texts.
    for (int i = 0; i <= n && inOrder; i += 997) {
        Ref<ITBLRecord> a = t->record(i);
        Ref<ITBLRecord> b = bt->record(i);
        inOrder = a->id() == b->id() && a->asString("N") == b->asString("N") && a->asString("S") == b->asString("S");
    }
    EXPECT_TRUE(inOrder);
    // Row 1 was appended with i = 0 and row 8 with i = 7, and both give the text "0". The loaded
    // strings must share one buffer, not merely be equal.
    EXPECT_TRUE(Ref<ITBLRecord>(bt->record(1))->asString("S").isSharedWith(Ref<ITBLRecord>(bt->record(8))->asString("S")));

    // The rows run from 0 to 120000. The statements spoil a value's type, leave a gap, repeat an
    // id, move the last row beyond the end by a little or past 32 bits, and put a row before the
    // first.
    for (const char* damage : {"UPDATE \"T\" SET \"S\"=x'00' WHERE \"@Row\"=100000",
                               "DELETE FROM \"T\" WHERE \"@Row\"=70000",
                               "UPDATE \"T\" SET \"ID\"=5 WHERE \"@Row\"=90000",
                               "UPDATE \"T\" SET \"@Row\"=120010 WHERE \"@Row\"=120000",
                               "UPDATE \"T\" SET \"@Row\"=4000000000 WHERE \"@Row\"=120000",
                               "UPDATE \"T\" SET \"@Row\"=-1 WHERE \"@Row\"=0",
                               "INSERT INTO \"T\" VALUES(-1, 999999, 1, 'x')"}) {
        SCOPED_TRACE(damage);
        const QString copy = dir.filePath("damaged.tbl");
        // QFile::copy does not overwrite an existing file, so the copy of the round before has to
        // go first.
        QFile::remove(copy);
        ASSERT_TRUE(QFile::copy(file, copy));
        execOn(copy, damage);
        TestModel d;
        QString message;
        try {
            d.load(copy);
        } catch (const TBXException& e) {
            message = e.message();
        }
        EXPECT_TRUE(message.startsWith(QString("File [%1] is damaged: ").arg(copy))) << message.toStdString();
    }
}

// A load and a save tell the rows they have read or written over the file's
// rows, rising while they run (watched from another thread, as the window
// watches them) and ending at all of them, nested tables' records included
// and an empty table counting none.
TEST(TblengineCoreStorage, LoadAndSaveTellTheRowsDoneOverTheFilesRows)
{
    QTemporaryDir dir;
    TestModel m;
    m.addTable("Empty", {{"N", tbl::FieldData, tbl::DataInt32}});
    Ref<ITBLTable> t = m.addTable("T", {{"N", tbl::FieldData, tbl::DataInt32}, {"Sub", tbl::FieldNestedTable, tbl::DataText}});
    Ref<ITBLTableSchema> nested =
        Ref<ITBLFieldSchema>(Ref<ITBLTableSchema>(t->tableSchema())->fieldByName("Sub"))->nestedTableSchema();
    Ref<ITBLFieldSchema> w = nested->insertFieldSchema(1, tbl::FieldData);
    w->setFieldName("W");
    w->setDataType(tbl::DataDouble);
    const int rows = 60000, owners = 3, children = 5;
    for (int i = 0; i < rows; ++i)
        m.append(t.get(), {i, QVariant()});
    for (int i = 0; i < owners; ++i) {
        // Field 2 is Sub, after the key and N. Only the first three rows get child records, so
        // most nested tables stay empty and must not add to the count.
        Ref<ITBLTable> child = Ref<ITBLField>(Ref<ITBLRecord>(t->record(i))->field(2))->nestedTable();
        for (int k = 0; k < children; ++k) {
            Ref<ITBLRecord> c = child->newRecord();
            c->setAsFloat("W", k);
            child->append(c.get());
        }
    }
    // 60,000 rows and 3 times 5 child records give 60,015, the total that both the save and the
    // load have to report.
    const qint64 all = rows + owners * children;

    // Every value seen by a watcher while work runs, then the last.
    const auto watched = [](ITBLModel* model, const std::function<void()>& work) {
        void* face = nullptr;
        EXPECT_EQ(model->QueryInterface(IID_ITBLStorageProgress, &face), S_OK);
        Ref<ITBLStorageProgress> progress(static_cast<ITBLStorageProgress*>(face));
        std::vector<std::pair<int64_t, int64_t>> seen;
        // The flag is the only thing the two threads here share while the work runs. The list of
        // samples belongs to the watcher until it is joined, and only then does this thread add to
        // it.
        std::atomic<bool> done{false};
        std::thread watcher([&] {
            while (!done) {
                int64_t d = 0, n = 0;
                progress->storageProgress(&d, &n);
                seen.emplace_back(d, n);
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        });
        work();
        done = true;
        watcher.join();
        // The watcher may be asleep when the work ends and miss the final state, so one more
        // sample is taken after the join. The check on the last element relies on it.
        int64_t d = 0, n = 0;
        progress->storageProgress(&d, &n);
        seen.emplace_back(d, n);
        return seen;
    };
    const auto check = [all](const std::vector<std::pair<int64_t, int64_t>>& seen) {
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.back(), std::make_pair(int64_t(all), int64_t(all)));
        for (size_t i = 1; i < seen.size(); ++i) {
            // Within one run done only grows and never passes the total.
            if (seen[i].second == seen[i - 1].second)
                EXPECT_GE(seen[i].first, seen[i - 1].first) << i;
            // Before a run the total need not be positive; the lower bound of 0 then still allows
            // a done count of 0.
            EXPECT_LE(seen[i].first, std::max<int64_t>(seen[i].second, 0)) << i;
        }
    };
    const QString file = dir.filePath("p.tbl");
    check(watched(m.model.get(), [&] { m.save(file); }));

    TestModel back;
    check(watched(back.model.get(), [&] { ASSERT_EQ(back.load(file), tbl::Loaded); }));
    // The table counts only its own 60,000 records; the 15 nested ones are in the progress total
    // but not here.
    EXPECT_EQ(Ref<ITBLTable>(back.model->findTable("T", "DB"))->recordCount(), rows);
}

// A table large enough to be read in parts from a file large enough to be read
// in halves comes back whole and in order; a repeated key in its last part is
// damage, told as such, and the model keeps what it held.
TEST(TblengineCoreStorage, ALargeTableReadInPartsComesBackWholeAndInOrder)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("large.stkt");
    const int records = 60000;
    // The letter repeats every 26 records, and the number at the end makes each value unique:
    // record 27 is 200 times "b" followed by "27". Two records swapped or read twice are therefore
    // noticed.
    const auto bytesOf = [](int i) { return QByteArray(200, char('a' + i % 26)) + QByteArray::number(i); };
    {
        TestModel m(tbl::ModelProject);
        Ref<ITBLTable> t = m.addTable("T", {{"Blob", tbl::FieldData, tbl::DataBytes}});
        for (int i = 0; i < records; ++i)
            m.append(t.get(), {bytesOf(i)});
        m.save(file);
    }
    // The blobs alone take more than 12,000,000 bytes, against a bound of 8,388,608. If the stored
    // form ever became smaller than that, this would fail here instead of quietly testing a small
    // file.
    ASSERT_GT(QFileInfo(file).size(), qint64(8) << 20);

    TestModel b(tbl::ModelProject);
    ASSERT_EQ(b.load(file), tbl::Loaded);
    Ref<ITBLTable> t = b.model->findTable("T", "DB");
    ASSERT_TRUE(t);
    ASSERT_EQ(t->recordCount(), records);
    // Every record is compared, not a sample, because a mistake where two parts meet might touch a
    // single row.
    for (int i = 0; i < records; ++i) {
        Ref<ITBLRecord> r = t->record(i);
        ASSERT_EQ(r->asVariantAt(1).toByteArray(), bytesOf(i)) << "record " << i;
    }

    // Row 59000 lies near the end of the 60,000, while id 1 belongs to row 0, so the repeat is
    // found only when ids from different parts are held against each other.
    execOn(file, "UPDATE \"T\" SET \"ID\"=1 WHERE \"@Row\"=59000");
    try {
        b.load(file);
        ADD_FAILURE() << "the damaged file loaded";
    } catch (const TBXException& e) {
        EXPECT_EQ(e.message(), QString("File [%1] is damaged: duplicate record identifier 1 in table [T]").arg(file));
    }
    // The second load went into the model that already held the table from the first one, so after
    // the refusal all 60,000 records must still be there.
    Ref<ITBLTable> kept = b.model->findTable("T", "DB");
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->recordCount(), records);
}
