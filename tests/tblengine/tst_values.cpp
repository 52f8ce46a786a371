// Field values: conversions on write and read, nulls, ranges, the key field.

#include <QDateTime>
#include <QUuid>
#include <ctime>

#include "EngineFixture.h"
#include "TBXException.h"
#include "tblengine/TBLExceptions.h"

namespace {

// Writes values into table records and reads them back, to pin how the engine converts, rejects
// and clears them. Each test builds its own TestModel, adds a table whose columns fix the data
// types, and takes records from it. A record can be written and read before it is appended;
// appending puts it in the table and brings the checks on identifiers and record count. The
// table-driven test runs WriteCase rows through one write and one read, while the others follow a
// single record or table through a sequence in which later steps depend on earlier ones.
struct WriteCase {
    int dataType;
    QString text;
    QString readBack; // "!" marks an expected failure; "<null>" a null field
};

} // namespace

TEST(TblengineCoreValues, TextWritesConvertStrictlyByDataType)
{
    // Limits are probed at their edges: -128 fits DataInt8 and -129 fails, 2147483648 is one past
    // the top of DataInt32. Blanks around a number are dropped but kept in text, and empty text is
    // a value for DataText yet null for DataInt32.
    const WriteCase cases[] = {
        {tbl::DataText, "", ""},
        {tbl::DataText, "  spaced ", "  spaced "},
        {tbl::DataInt32, " 42 ", "42"},
        {tbl::DataInt32, "", "<null>"},
        {tbl::DataInt32, "4.5", "!"},
        {tbl::DataInt32, "2147483648", "!"},
        {tbl::DataInt8, "-129", "!"},
        {tbl::DataInt8, "-128", "-128"},
        {tbl::DataUInt8, "256", "!"},
        {tbl::DataUInt16, "65535", "65535"},
        {tbl::DataInt16, "-32768", "-32768"},
        {tbl::DataBoolean, "true", "True"},
        {tbl::DataBoolean, "0", "False"},
        {tbl::DataBoolean, "yes", "!"},
        {tbl::DataDouble, "1e3", "1000"},
        {tbl::DataDouble, "0.1", "0.1"},
        {tbl::DataDouble, "abc", "!"},
        {tbl::DataDateTime, "2014-3-5", "2014-03-05"},
        {tbl::DataDateTime, "2014-3-5 8:30", "2014-03-05 08:30:00"},
        {tbl::DataDateTime, "2014-03-05T08:30:15", "2014-03-05 08:30:15"},
        {tbl::DataDateTime, "5.3.2014", "!"},
        {tbl::DataDateTime, "2014-2-30", "!"},
        {tbl::DataDateTime, "2014-3-5 25:00", "!"},
        {tbl::DataDateTime, "1899-12-30 00:00:01", "1899-12-30 00:00:01"},
        {tbl::DataDateTime, "1800-01-01", "1800-01-01"},
        {tbl::DataInt64, "9223372036854775807", "9223372036854775807"},
        {tbl::DataUInt64, "18446744073709551615", "18446744073709551615"},
        {tbl::DataUInt64, "-1", "!"},
        {tbl::DataGUID, "{6CD8E574-8DB6-1ED1-2083-0870BD0A6787}", "{6cd8e574-8db6-1ed1-2083-0870bd0a6787}"},
        {tbl::DataGUID, "nonsense", "!"},
        {tbl::DataMemo, "多行\n文本", "多行\n文本"},
    };
    for (const WriteCase& c : cases) {
        // All cases share the same assertions, so the trace tells which type and text failed.
        SCOPED_TRACE(QString("type %1 text [%2]").arg(c.dataType).arg(c.text).toStdString());
        TestModel m;
        Ref<ITBLTable> t = m.addTable("T", {{"F", tbl::FieldData, c.dataType}});
        Ref<ITBLRecord> r = t->newRecord();
        if (c.readBack == "!") {
            EXPECT_THROW(r->setAsString("F", c.text), TBLFieldException);
            // A refused write must not leave a partly converted value; the field of the new record
            // stays null.
            EXPECT_TRUE(r->isNull("F"));
            continue;
        }
        r->setAsString("F", c.text);
        if (c.readBack == "<null>") {
            EXPECT_TRUE(r->isNull("F"));
            EXPECT_FALSE(r->asVariant("F").isValid());
        } else {
            EXPECT_FALSE(r->isNull("F"));
            EXPECT_EQ(r->asString("F"), c.readBack);
        }
    }
}

TEST(TblengineCoreValues, TypedReadsAndVariantsFollowTheStorageKind)
{
    TestModel m;
    Ref<ITBLTable> t = m.addTable("T", {{"I", tbl::FieldData, tbl::DataInt32},
                                        {"D", tbl::FieldData, tbl::DataDouble},
                                        {"S", tbl::FieldData, tbl::DataText},
                                        {"W", tbl::FieldData, tbl::DataDateTime},
                                        {"B", tbl::FieldData, tbl::DataBytes}});
    Ref<ITBLRecord> r = t->newRecord();
    r->setAsFloat("I", 2.5);
    EXPECT_EQ(r->asInteger("I"), 3); // half away from zero
    r->setAsFloat("I", -2.5);
    EXPECT_EQ(r->asInteger("I"), -3);
    // The column's type decides the variant, not the setter: the value written as a float comes
    // back as an int.
    EXPECT_EQ(r->asVariant("I").userType(), int(QMetaType::Int));
    r->setAsInteger("D", 7);
    EXPECT_EQ(r->asVariant("D").userType(), int(QMetaType::Double));
    EXPECT_EQ(r->asString("D"), "7");
    r->setAsString("S", " 12 ");
    EXPECT_EQ(r->asInteger("S"), 12);
    EXPECT_DOUBLE_EQ(r->asFloat("S"), 12.0);
    r->setAsString("S", "x");
    // Reads are lenient where writes are strict: text that is no number reads as 0 and false
    // instead of throwing.
    EXPECT_EQ(r->asInteger("S"), 0);
    EXPECT_FALSE(r->asBoolean("S"));
    const QDateTime when(QDate(2020, 2, 29), QTime(12, 0));
    r->setAsVariant("W", when);
    EXPECT_EQ(r->asVariant("W").toDateTime(), when);
    // The number counts days from 1899-12-30: 2020-02-29 is day 43890, and noon adds 0.5.
    EXPECT_DOUBLE_EQ(r->asDateTime("W"), 43890.5);
    r->setAsVariant("B", QByteArray("ab\0cd", 5));
    // Reading bytes as a string stops at the first zero byte, while the variant keeps all five.
    EXPECT_EQ(r->asString("B"), "ab");
    EXPECT_EQ(r->asVariant("B").toByteArray().size(), 5);
    // An invalid variant clears the field; typed reads of the null then give an empty string and
    // 0.
    r->setAsVariant("I", QVariant());
    EXPECT_TRUE(r->isNull("I"));
    EXPECT_EQ(r->asString("I"), "");
    EXPECT_EQ(r->asInteger("I"), 0);
    EXPECT_THROW(r->setAsVariant("I", QVariant(QDateTime::currentDateTime())), TBLFieldException);
    // 2^40 is beyond the 32-bit range, so the write throws rather than truncating.
    EXPECT_THROW(r->setAsInt64("I", qint64(1) << 40), TBLFieldException);
}

TEST(TblengineCoreValues, IdentifiersComeFromAGrowingCounter)
{
    TestModel m;
    Ref<ITBLTable> t = m.addTable("T", {{"N", tbl::FieldData, tbl::DataInt32}});
    // Asking for the next identifier doesn't use it up: the record made next still gets 1.
    EXPECT_EQ(t->nextID().toInt(), 1);
    Ref<ITBLRecord> a = t->newRecord();
    EXPECT_EQ(a->id(), 1);
    EXPECT_EQ(a->index(), -1);
    EXPECT_EQ(t->nextID().toInt(), 2);
    Ref<ITBLRecord> b = t->newRecordWithValue("ID", t->nextID());
    EXPECT_EQ(b->id(), 2);
    t->append(a.get());
    t->append(b.get());
    EXPECT_EQ(a->index(), 0);
    // The key is fixed once a record is in the table; the detached record further down may still
    // change its own.
    EXPECT_THROW(a->setAsInteger("ID", 9), TBLFieldException);
    EXPECT_THROW(t->append(a.get()), TBLException);
    t->deleteRecord(a.get());
    EXPECT_TRUE(a->isDeleted());
    EXPECT_EQ(a->index(), -1);
    EXPECT_THROW(t->append(a.get()), TBLException);
    Ref<ITBLRecord> c = t->newRecord();
    EXPECT_EQ(c->id(), 3); // deleted ids are not reused
    Ref<ITBLRecord> dup = t->newRecord();
    // The clash with b, which holds 2, shows only on append, not when the key is written.
    dup->setAsInteger("ID", 2);
    EXPECT_THROW(t->append(dup.get()), TBLException);
    Ref<ITBLRecord> byId = t->recordByID(2);
    EXPECT_EQ(byId.get(), b.get());
    EXPECT_FALSE(t->recordByID(1));
    // A record whose table went away answers with an error, not a crash.
    Ref<ITBLRecord> keep = t->record(0);
    // Drops the test's own reference first, so that this handle doesn't keep the table alive after
    // its removal.
    t = Ref<ITBLTable>();
    Ref<ITBLTables> tables = m.db->tables();
    tables->remove(0);
    EXPECT_THROW(keep->asString("N"), TBLException);
}

TEST(TblengineCoreValues, SingleRecordTablesHoldExactlyOne)
{
    TestModel m;
    Ref<ITBLTable> t = m.addTable("Version", {{"V", tbl::FieldData, tbl::DataInt32}}, tbl::TableSingleRecord);
    // The table is created with its one record already in place, so a second append is refused
    // until that one is deleted.
    ASSERT_EQ(t->recordCount(), 1);
    Ref<ITBLRecord> extra = t->newRecord();
    EXPECT_THROW(t->append(extra.get()), TBLException);
    Ref<ITBLRecord> only = t->record(0);
    t->deleteRecord(only.get());
    t->append(extra.get());
    EXPECT_EQ(t->recordCount(), 1);
}

TEST(TblengineCoreValues, CalculatedFieldsRefuseWrites)
{
    TestModel m;
    Ref<ITBLTable> t = m.addTable("T", {{"C", tbl::FieldCalculated, tbl::DataDouble}});
    Ref<ITBLRecord> r = m.append(t.get(), {QVariant()});
    EXPECT_THROW(r->setAsFloat("C", 1), TBLFieldException);
    // Index 1 is C, the only declared field, since the key field comes first.
    Ref<ITBLField> f = r->field(1);
    EXPECT_TRUE(f->isReadonly());
    EXPECT_TRUE(f->dataIsNull());
}

TEST(TblengineCoreValues, WallClockTimesInADaylightSavingGapStayValid)
{
    // TZ belongs to the whole process, so the old value is kept, with unset (null) told apart from
    // empty.
    const QByteArray saved = qgetenv("TZ");
    qputenv("TZ", "Europe/Berlin");
    tzset();
    TestModel m;
    Ref<ITBLTable> t = m.addTable("T", {{"W", tbl::FieldData, tbl::DataDateTime}});
    Ref<ITBLRecord> r = t->newRecord();
    r->setAsString("W", "2021-03-28 02:30:00");
    const QVariant v = r->asVariant("W");
    // Clocks in Berlin jump from 02:00 to 03:00 that night, so 02:30 doesn't exist as local time.
    // This must be evaluated while the zone is in force.
    const bool inGap = !QDateTime(QDate(2021, 3, 28), QTime(2, 30)).isValid();
    if (saved.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", saved);
    // The zone is restored before the skip and the assertions, as either may leave the test early
    // and would carry Berlin time into later tests.
    tzset();
    if (!inGap)
        GTEST_SKIP() << "no time zone data for Europe/Berlin";
    ASSERT_TRUE(v.toDateTime().isValid());
    EXPECT_EQ(v.toDateTime().time(), QTime(2, 30));
    EXPECT_EQ(r->asString("W"), "2021-03-28 02:30:00");
}
