// Record-bound expression values and the data reader.
#include "CLVTDataReader.h"
#include "CLVTDataWithRecord.h"
#include "CLVTGroup.h"
#include "CLVTRecordData.h"
#include "CLVTRecordListData.h"
#include "LVTValueObject.h"
#include "XPRDataFactory.h"
#include "XPRException.h"
#include "lvtdatatestutil.h"

namespace {

// Row i holds the letter 'a' + i, so row 1 is "b". The list test depends on this when it builds
// group keys that match the record texts.
const char* namesJson = R"({"tables": [{"name": "Names", "columns": [{"name": "N", "type": 4}],
  "rows": [["a"], ["b"], ["c"]]}]})";

// Hands the object back with one reference already counted, the same state the reader tests reach
// by calling addRef right after new.
template <class T>
T* made()
{
    T* d = new T;
    d->AddRef();
    return d;
}

// SetUp runs before each test body, so the helpers below always find table and ds loaded.
class LvtRecordValues : public LvtStoreTest
{
protected:
    void SetUp() override { load(namesJson); }

    // No reference is taken here; the tests pass the new object straight on to bind or append.
    CLVTDataWithRecord* current(int row)
    {
        return new CLVTDataWithRecord(table, ds->row(row), QStringLiteral("N"));
    }
    // The group gets a key but no records, so whatever text a group list shows for it comes from
    // the key alone.
    CLVTGroup* group(const QString& key)
    {
        CLVTGroup* g = new CLVTGroup(table, 4);
        g->valueObject()->setAsString(key);
        return g;
    }
};

}

// Reads on an unbound value fall back to empty text, 0, false or an invalid variant, while a write
// throws. After clear the object has no record again, as before bind.
TEST_F(LvtRecordValues, BoundAndUnboundValues)
{
    Held<CLVTStringRecordData> unbound(made<CLVTStringRecordData>());
    EXPECT_EQ(unbound->dataType(), 102);
    EXPECT_EQ(unbound->dataWithRecord(), nullptr);
    EXPECT_TRUE(unbound->asString().isEmpty());
    EXPECT_EQ(unbound->asInteger(), 0);
    EXPECT_EQ(unbound->asFloat(), 0.0);
    EXPECT_FALSE(unbound->asBoolean());
    EXPECT_FALSE(unbound->asVariant().isValid());
    EXPECT_THROW(unbound->setAsString(QStringLiteral("x")), XPRException);

    Held<CLVTStringRecordData> bound(made<CLVTStringRecordData>());
    CLVTDataWithRecord* b = current(1);
    bound->bind(b);
    bound->setNull(false);
    EXPECT_EQ(bound->asString(), QStringLiteral("b"));
    IRecordReader* back = nullptr;
    // Both QueryInterface and dataWithRecord on the interface are paired with a Release. Leaving
    // one out would keep the object alive after its holder lets go.
    ASSERT_EQ(bound->QueryInterface(IID_IRecordReader, reinterpret_cast<void**>(&back)), S_OK);
    ILVTDataWithRecord* d = back->dataWithRecord();
    EXPECT_EQ(d, static_cast<ILVTDataWithRecord*>(b));
    d->Release();
    back->Release();
    bound->clear();
    EXPECT_EQ(bound->dataWithRecord(), nullptr);
}

// Compares a list of record objects with a list of groups built over the same three letters: what
// they share (code 107, contains) and where they differ (separator, variants).
TEST_F(LvtRecordValues, RecordAndGroupLists)
{
    Held<CLVTStringRecordListData> records(made<CLVTStringRecordListData>());
    Held<CLVTStringGroupsData> groups(made<CLVTStringGroupsData>());
    // An empty list answers contains and asString without an error.
    EXPECT_FALSE(records->contains(QStringLiteral("a")));
    EXPECT_TRUE(records->asString().isEmpty());
    for (int i = 0; i < 3; ++i) {
        CLVTDataWithRecord* r = current(i);
        records->append(r);
        CLVTGroup* g = group(QString(QChar('a' + i)));
        groups->append(g);
    }
    EXPECT_EQ(records->dataType(), 107);
    EXPECT_EQ(groups->dataType(), 107);
    // The separators differ: the record list joins with a bare comma, the group list with a comma
    // and a space.
    EXPECT_EQ(records->asString(), QStringLiteral("a,b,c"));
    EXPECT_EQ(groups->asString(), QStringLiteral("a, b, c"));
    EXPECT_TRUE(records->contains(QStringLiteral("b")));
    EXPECT_TRUE(groups->contains(QStringLiteral("c")));
    EXPECT_FALSE(records->contains(QStringLiteral("d")));
    // Adding plain text to a record list is silently ignored, so the count stays at 3.
    records->add(QStringLiteral("d"));
    EXPECT_EQ(records->count(), 3);
    EXPECT_EQ(records->itemAsVariant(2), QVariant(QStringLiteral("c")));
    // Index 0 is valid here, yet a group has no variant form and the call throws XPRException. The
    // two lines below are real index errors, with 3 just past the last entry, and raise
    // std::out_of_range instead.
    EXPECT_THROW(groups->itemAsVariant(0), XPRException);
    EXPECT_THROW(records->itemAsString(3), std::out_of_range);
    EXPECT_THROW(groups->itemIsNull(-1), std::out_of_range);

    // Record and group lists are told apart by class, not by code.
    IXPRData* asData = groups.get();
    EXPECT_EQ(dynamic_cast<CLVTRecordListData*>(asData), nullptr);
    EXPECT_NE(dynamic_cast<CLVTGroupListData*>(asData), nullptr);

    Held<CLVTStringRecordListData> copy(made<CLVTStringRecordListData>());
    copy->assign(records.get());
    EXPECT_EQ(copy->asString(), QStringLiteral("a,b,c"));
    // Equal pointers show that assign shares the entry objects instead of cloning them.
    EXPECT_EQ(copy->entryAt(1), records->entryAt(1));
    Held<CLVTStringGroupsData> groupCopy(made<CLVTStringGroupsData>());
    groupCopy->assign(groups.get());
    EXPECT_EQ(groupCopy->asString(), QStringLiteral("a, b, c"));
    // The entries outlive the list they came from.
    records.reset();
    EXPECT_EQ(copy->itemAsString(0), QStringLiteral("a"));
}

// A reader without data still answers isEmpty, dataType and count, and the other calls tried on it
// fail with one common message.
TEST(LvtReader, WithoutData)
{
    Held<CLVTDataReader> reader(new CLVTDataReader);
    reader->addRef();
    const QString nil = QStringLiteral("DataReader.Data = nil");
    EXPECT_TRUE(reader->isEmpty());
    EXPECT_EQ(reader->dataType(), 1);
    EXPECT_EQ(reader->count(), 0);
    // isNull fails although isEmpty answers true: having no data object is not the same as holding
    // a null value.
    EXPECT_EQ(lvtMessage([&] { reader->isNull(); }), nil);
    EXPECT_EQ(lvtMessage([&] { reader->asString(); }), nil);
    EXPECT_EQ(lvtMessage([&] { reader->data(); }), nil);
    EXPECT_EQ(lvtMessage([&] { reader->itemAsInteger(0); }), nil);

    IXPRData* asData = nullptr;
    ASSERT_EQ(reader->QueryInterface(IID_IXPRData, reinterpret_cast<void**>(&asData)), S_OK);
    EXPECT_TRUE(asData->isUndefined());
    // The same question has two answers: the class's own dataType gave 1 above, but through
    // IXPRData it throws.
    EXPECT_EQ(lvtMessage([&] { asData->dataType(); }), nil);
    EXPECT_EQ(lvtMessage([&] { asData->asInt64(); }), nil);
    EXPECT_EQ(lvtMessage([&] { asData->setAsInteger(1); }), nil);
    IXPRListData* asList = nullptr;
    ASSERT_EQ(reader->QueryInterface(IID_IXPRListData, reinterpret_cast<void**>(&asList)), S_OK);
    EXPECT_EQ(asList->count(), 0);
    EXPECT_EQ(lvtMessage([&] { asList->itemAsString(0); }), nil);
    asList->Release();
    asData->Release();
}

TEST(LvtReader, OverValues)
{
    Held<CXPRIntegerListData> list(made<CXPRIntegerListData>());
    for (int i : {4, 5, 6})
        list->add(i);
    Held<CXPRStringData> text(made<CXPRStringData>());
    text->setAsString(QStringLiteral("x"));

    Held<CLVTDataReader> reader(new CLVTDataReader(list.get()));
    reader->addRef();
    EXPECT_EQ(reader->count(), 3);
    EXPECT_EQ(reader->itemAsInteger(2), 6);
    // The code comes from the data behind the reader: 7 for the integer list, 4 once the string
    // has replaced it.
    EXPECT_EQ(reader->dataType(), 7);
    EXPECT_EQ(reader->listData(), static_cast<IXPRListData*>(list.get()));

    // A single value is not a list, so count drops from 3 to 0 even though the reader is not
    // empty.
    reader->setData(text.get());
    EXPECT_EQ(reader->dataType(), 4);
    EXPECT_EQ(reader->count(), 0);
    EXPECT_EQ(reader->asString(), QStringLiteral("x"));
    EXPECT_EQ(reader->data(), static_cast<IXPRData*>(text.get()));
    EXPECT_THROW(reader->itemAsString(0), XPRException);
    // The index error of an empty list, whichever face is asked.
    const auto indexError = [](auto f) {
        // An empty result means f did not throw. Any exception other than XPRException escapes and
        // fails the test.
        try {
            f();
        } catch (const XPRException& e) {
            return e.message();
        }
        return QString();
    };
    EXPECT_EQ(indexError([&] { reader->itemAsBoolean(5); }), QStringLiteral("Index [5] out of bound"));
    IXPRListData* asList = nullptr;
    ASSERT_EQ(reader->QueryInterface(IID_IXPRListData, reinterpret_cast<void**>(&asList)), S_OK);
    EXPECT_THROW(asList->itemAsInteger(0), XPRException);
    EXPECT_EQ(indexError([&] { asList->itemIsNull(2); }), QStringLiteral("Index [2] out of bound"));
    // The reader's text is "x", but contains looks at list items and a single value has none.
    EXPECT_FALSE(asList->contains(QStringLiteral("x")));
    asList->Release();

    // The reader keeps no copy of the state: changes made to text after setData show through.
    // Undefined reads as empty but not null, and setNull(true) turns both answers round.
    text->setUndefined(true);
    EXPECT_TRUE(reader->isEmpty());
    EXPECT_FALSE(reader->isNull());
    text->setNull(true);
    EXPECT_FALSE(reader->isEmpty());
    EXPECT_TRUE(reader->isNull());
}
