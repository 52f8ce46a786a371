// Current-record objects and the value transfers between the engine's holders.
#include "CLVTDataReader.h"
#include "CLVTDataWithRecord.h"
#include "LVTValueObject.h"
#include "GIStreamImpl.h"
#include "GMemoryStream.h"
#include "LVTValueTransfer.h"
#include "XPRDataFactory.h"
#include "lvtdatatestutil.h"

namespace {

// Row 0 has a value in each column and row 1 is null throughout, so a test picks the null case by
// row number. Column P has a type the transfers refuse.
const char* typesJson = R"({"tables": [{"name": "Typed", "columns": [
    {"name": "I", "type": 2}, {"name": "F", "type": 3}, {"name": "S", "type": 4},
    {"name": "B", "type": 5}, {"name": "D", "type": 6}, {"name": "L", "type": 12},
    {"name": "P", "type": 117}],
  "rows": [[42, 2.5, "steel", true, 45000.5, "blob", "pic"], [null, null, null, null, null, null, null]]}]})";

// Ties a column to its type code, a factory for a data object of that type and the value that row
// 0 should yield.
struct TypeCase
{
    const char* column;
    int type;
    IXPRData* (*make)();
    QVariant expected;
};

// Returns the base pointer so that the instances for all classes fit the one function pointer type
// in TypeCase. The reference is taken here for the holder to release.
template <class T>
IXPRData* make()
{
    IXPRData* d = new T;
    d->AddRef();
    return d;
}

const TypeCase typeCases[] = {
    {"I", 2, make<CXPRIntegerData>, 42},
    {"F", 3, make<CXPRFloatData>, 2.5},
    {"S", 4, make<CXPRStringData>, QStringLiteral("steel")},
    {"B", 5, make<CXPRBooleanData>, true},
    {"D", 6, make<CXPRDateTimeData>, 45000.5},
    {"L", 12, make<CXPRBlobData>, QStringLiteral("blob")},
};

// What a holder of the case's type reads back.
template <class Holder>
QVariant readBack(Holder* h, int type)
{
    // Dates are read as floats because their expected value is a plain number, 45000.5. Strings
    // and blobs both fall through to text.
    switch (type) {
    case 2: return h->asInteger();
    case 3: case 6: return h->asFloat();
    case 5: return h->asBoolean();
    default: return h->asString();
    }
}

// A value object of a fixed data type.
class TypedValue : public ILVTFunGetDataType
{
public:
    // m_type is declared before value, so it is already set when value's constructor receives
    // this.
    explicit TypedValue(int type) : m_type(type), value(this) {}
    int getDataType() override { return m_type; }

private:
    int m_type;

public:
    CLVTValueObject value;
};

class LvtValues : public LvtStoreTest
{
protected:
    void SetUp() override { load(typesJson); }
};

}

// Takes each value along several routes: record to current-record object, record to data,
// current-record object to data, record straight to a value object, and data through a reader to a
// value object. Each route must keep both the value and the null state.
TEST_F(LvtValues, EveryTypeThroughEveryTransfer)
{
    for (const TypeCase& c : typeCases) {
        for (int row : {0, 1}) {
            const bool null = row == 1;
            // Names the column and row in any failure message, since the same checks run for
            // twelve combinations.
            SCOPED_TRACE(QStringLiteral("%1 row %2").arg(QLatin1String(c.column)).arg(row).toStdString());
            LVTMemoryFieldSchema* field = ds->column(QLatin1String(c.column));

            Held<CLVTDataWithRecord> current(new CLVTDataWithRecord(table, ds->row(row), QLatin1String(c.column)));
            current->addRef();
            EXPECT_EQ(current->dataType(), c.type);
            EXPECT_EQ(current->valueObject()->isNull(), null);
            if (!null)
                EXPECT_EQ(readBack(current->valueObject(), c.type), c.expected);

            Held<IXPRData> fromRecord(c.make());
            copyRecordFieldToData(ds->row(row), field, fromRecord.get());
            EXPECT_EQ(fromRecord->isNull(), null);
            if (!null)
                EXPECT_EQ(readBack(fromRecord.get(), c.type), c.expected);

            Held<IXPRData> fromCurrent(c.make());
            copyDataWithRecordToData(current.get(), field, fromCurrent.get());
            EXPECT_EQ(fromCurrent->isNull(), null);
            if (!null)
                EXPECT_EQ(readBack(fromCurrent.get(), c.type), c.expected);

            // Two targets keep the routes apart: direct is filled from the record, target from the
            // reader.
            TypedValue target(c.type);
            TypedValue direct(c.type);
            copyRecordFieldToValue(ds->row(row), field, c.type, &direct.value);
            EXPECT_EQ(direct.value.isNull(), null);
            // The reader sits on fromCurrent, so what reaches target has already passed through
            // the current-record object and the data object.
            Held<CLVTDataReader> reader(new CLVTDataReader(fromCurrent.get()));
            reader->addRef();
            // A blob cannot pass from a reader to a value object. With a null source the message
            // is empty, because null is handled before the type matters. The remaining checks on
            // target do not apply, so the loop moves on.
            if (c.type == 12) {
                EXPECT_EQ(lvtMessage([&] { assignValueObject(reader.get(), &target.value); }),
                          null ? QString() : QStringLiteral(u"当前数据类型不允许该操作"));
                continue;
            }
            assignValueObject(reader.get(), &target.value);
            EXPECT_EQ(target.value.isNull(), null);
            if (!null) {
                EXPECT_EQ(readBack(&target.value, c.type), c.expected);
                EXPECT_EQ(readBack(&direct.value, c.type), c.expected);
            }
        }
    }
}

TEST_F(LvtValues, TypesNoTransferHandles)
{
    LVTMemoryFieldSchema* pic = ds->column(QStringLiteral("P"));
    const QString refused = QStringLiteral(u"当前数据类型不允许该操作");
    Held<IXPRData> data(make<CXPRStringData>());
    // Row 0 has a value in P, so the copy gets as far as the type check and is refused.
    EXPECT_EQ(lvtMessage([&] { copyRecordFieldToData(ds->row(0), pic, data.get()); }), refused);
    // The constructor itself throws. C++ then frees the memory, and there is no object left to
    // release.
    EXPECT_EQ(lvtMessage([&] { new CLVTDataWithRecord(table, ds->row(0), QStringLiteral("P")); }), refused);
    // A null cell stops before the type is looked at.
    copyRecordFieldToData(ds->row(1), pic, data.get());
    EXPECT_TRUE(data->isNull());
}

TEST_F(LvtValues, CurrentRecordObjects)
{
    // Bound to S in row 1, which is null, while the other columns stay reachable by passing their
    // field.
    Held<CLVTDataWithRecord> current(new CLVTDataWithRecord(table, ds->row(1), QStringLiteral("S")));
    current->addRef();
    LVTMemoryFieldSchema* i = ds->column(QStringLiteral("I"));
    ds->cell(1, 0) = 7;
    // The bound value is a snapshot; other columns read the record live.
    EXPECT_TRUE(current->valueObject()->isNull());
    EXPECT_EQ(current->asString(i), QStringLiteral("7"));
    EXPECT_FALSE(current->isNull(i));
    EXPECT_EQ(current->record(), static_cast<ILVTRecord*>(ds->row(1)));

    // An unknown column name is no error: the object is created with type 1 and a null value.
    Held<CLVTDataWithRecord> unknown(new CLVTDataWithRecord(table, ds->row(0), QStringLiteral("Nope")));
    unknown->addRef();
    EXPECT_EQ(unknown->dataType(), 1);
    EXPECT_TRUE(unknown->valueObject()->isNull());

    // Stands in where there is no record. It reports the type it was given, and reads of any field
    // tried here give false, empty or null.
    Held<CLVTNullDataWithRecord> none(new CLVTNullDataWithRecord(table, 4));
    none->addRef();
    EXPECT_EQ(none->record(), nullptr);
    EXPECT_EQ(none->dataType(), 4);
    EXPECT_FALSE(none->asBoolean(i));
    EXPECT_FALSE(none->asVariant(i).isValid());
    EXPECT_TRUE(none->asString(i).isEmpty());
    EXPECT_TRUE(none->isNull(i));
    // There is no record to write to, so this call just has to return without failing.
    none->setNull(i, true);
    GMemoryStream buffer(QIODevice::ReadWrite);
    GIStreamImpl* stream = new GIStreamImpl(&buffer);
    stream->AddRef();
    // With no record there is nothing to write, so the buffer must stay at size 0.
    none->writeToIStream(ds->column(QStringLiteral("L")), stream);
    stream->Release();
    EXPECT_EQ(buffer.size(), 0);

    Held<IXPRData> data(make<CXPRStringData>());
    // The earlier text makes the check meaningful: the copy has to overwrite it with null, not
    // merely leave the object untouched.
    data->setAsString(QStringLiteral("left"));
    copyDataWithRecordToData(none.get(), ds->column(QStringLiteral("S")), data.get());
    EXPECT_TRUE(data->isNull());
}

TEST_F(LvtValues, AssignFromANullSource)
{
    Held<IXPRData> source(make<CXPRIntegerData>());
    source->setNull(true);
    Held<CLVTDataReader> reader(new CLVTDataReader(source.get()));
    reader->addRef();
    TypedValue target(2);
    // Starting from 5 shows that a null source clears the target: it becomes null and reads as 0,
    // not as the old number.
    target.value.setAsInteger(5);
    assignValueObject(reader.get(), &target.value);
    EXPECT_TRUE(target.value.isNull());
    EXPECT_EQ(target.value.asInteger(), 0);
}
