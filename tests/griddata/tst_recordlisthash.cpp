/*
 * Checks the hashes that lead from a key value to a record list: for which data types of the key
 * field createRecordListHash makes one, and how each hash converts the QVariant keys it is given.
 * A caller must expect null for a type without a hash, such as Int16 or Memo, and owns the hash
 * otherwise.
 */
#include "GridDataFixture.h"

#include "TBLRecordListHash.h"

#include <memory>

using namespace griddata_test;

TEST(RecordListHash, KindFollowsTheKeyFieldsDataType)
{
    EngineModel m;
    const TBLTable table = m.addTable(QStringLiteral("T"));
    const TBLFieldSchemas fields = table.tableSchema().fieldSchemas();
    struct Case {
        int dataType;
        bool made;
    };
    const Case cases[] = {{tbl::DataText, true},   {tbl::DataBoolean, false}, {tbl::DataInt32, true},
                          {tbl::DataInt16, false}, {tbl::DataDouble, false},  {tbl::DataMemo, false},
                          {tbl::DataInt64, true},  {tbl::DataUInt64, true},   {tbl::DataGUID, true}};
    for (const Case& c : cases) {
        const TBLFieldSchema field = fields.add(tbl::FieldData);
        field.setDataType(c.dataType);
        std::unique_ptr<ITBLRecordListHash> hash(createRecordListHash(field));
        EXPECT_EQ(hash != nullptr, c.made) << "data type " << c.dataType;
    }
    // A null field schema still gives a hash, the one with UInt64 keys; the cast would also fail
    // on a null result.
    std::unique_ptr<ITBLRecordListHash> none(createRecordListHash(TBLFieldSchema()));
    EXPECT_TRUE(dynamic_cast<TBLUInt64RecordListHash*>(none.get()));
}

TEST(RecordListHash, KeysConvertToTheHashsOwnType)
{
    const TBLEngineRoot root = testEngine();
    const TBLRecordList first = root.createRecordList();
    const TBLRecordList second = root.createRecordList();

    TBLStringRecordListHash texts;
    texts.insert(QStringLiteral("A"), first);
    EXPECT_TRUE(texts.contains(QStringLiteral("A")));
    EXPECT_FALSE(texts.contains(QStringLiteral("a"))) << "case-sensitive";

    TBLIntRecordListHash ints;
    EXPECT_TRUE(ints.isEmpty());
    EXPECT_TRUE(ints.value(5).isNull());
    // A text that is no number shares the entry of key 0, so the insert under 0 replaces the list
    // and the count stays 1.
    ints.insert(QStringLiteral("abc"), first);
    EXPECT_EQ(ints.value(0), first) << "a key that does not convert is 0";
    ints.insert(0, second);
    EXPECT_EQ(ints.count(), 1);
    EXPECT_EQ(ints.constValue(QVariant()), second);
    EXPECT_EQ(ints.remove(7), 0);
    EXPECT_EQ(ints.remove(0), 1);
    EXPECT_TRUE(ints.empty());

    // valueRef adds a null entry for an absent key.
    TBLRecordList& slot = ints.valueRef(3);
    EXPECT_TRUE(slot.isNull());
    EXPECT_EQ(ints.count(), 1);
    EXPECT_TRUE(ints.contains(3));
    // slot refers into the hash, so the assignment fills the entry of key 3. It must not be used
    // after clear().
    slot = first;
    EXPECT_EQ(ints.value(3), first);
    ints.clear();
    ints.clear();
    EXPECT_EQ(ints.isEmpty(), ints.empty());

    TBLGUIDRecordListHash guids;
    const QUuid id = QUuid::createUuid();
    guids.insert(QVariant::fromValue(id), first);
    EXPECT_EQ(guids.value(QVariant::fromValue(id)), first);
    EXPECT_FALSE(guids.contains(QStringLiteral("not a guid")));
}
