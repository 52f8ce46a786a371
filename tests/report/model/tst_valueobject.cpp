/*
 * Exercises CLVTValueObject, which holds one value and asks a provider for the type that value
 * should have. Each test builds a Value for a type number, writes through one setter and reads
 * through several getters. This fixes which conversions are allowed, which raise and with what
 * message, and what unassigned, null and empty values read as. Later tests change the provider's
 * type under a stored value and check who owns raw data and stream bytes.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDate>
#include <QDateTime>

#include "GIStreamImpl.h"
#include "LVTConsts.h"
#include "LVTModelTestUtils.h"
#include "LVTValueObject.h"
#include "XPRConvert.h"

namespace {

// Keeps the provider next to the value that points to it. The provider is declared first, so it is
// constructed before the value and destroyed after it.
struct Value {
    explicit Value(int32_t type) : provider(type), value(&provider) {}
    TestTypeProvider provider;
    CLVTValueObject value;
};

// Gives the floating-point form of a date that setAsDateTime takes. Left-out hours and minutes
// mean midnight, which the object prints without a time.
double days(int y, int m, int d, int h = 0, int min = 0)
{
    return xpr::dateTimeToFloat(QDateTime(QDate(y, m, d), QTime(h, min)));
}

}

TEST(LVTValueObject, ReadsAndConversionsByType)
{
    Value i(2);
    // A value that was never written still reads as the zero of its type.
    EXPECT_FALSE(i.value.isAssigned());
    EXPECT_EQ(i.value.asString(), QStringLiteral("0"));
    i.value.setAsString(QStringLiteral("42"));
    EXPECT_EQ(i.value.asInteger(), 42);
    EXPECT_EQ(i.value.asFloat(), 42.0);
    EXPECT_EQ(i.value.asString(), QStringLiteral("42"));
    EXPECT_EQ(i.value.asVariant(), QVariant(42));
    // Reading and writing a boolean on an integer are both refused, but with different messages.
    EXPECT_EQ(lvtMessageOf([&] { i.value.asBoolean(); }), lvt::txtOperationNotAllowed());
    EXPECT_EQ(lvtMessageOf([&] { i.value.setAsBoolean(true); }), lvt::txtDataTypeMismatch());
    // Fractions go down to the next lower integer: 2.5 gives 2 and -2.5 gives -3. Cutting off the
    // fraction would give -2 instead.
    i.value.setAsFloat(2.5);
    EXPECT_EQ(i.value.asInteger(), 2);
    i.value.setAsFloat(-2.5);
    EXPECT_EQ(i.value.asInteger(), -3);
    EXPECT_THROW(i.value.setAsString(QStringLiteral("4x")), TBXException);
    // The text that failed to parse must leave the earlier -3 in place.
    EXPECT_EQ(i.value.asInteger(), -3);

    Value f(3);
    f.value.setAsInteger(3);
    EXPECT_EQ(f.value.asString(), QStringLiteral("3"));
    f.value.setAsString(QStringLiteral("0.1"));
    EXPECT_EQ(f.value.asFloat(), 0.1);
    // The conversion works one way only: an integer can be read as a float, but a float refuses to
    // be read as an integer.
    EXPECT_EQ(lvtMessageOf([&] { f.value.asInteger(); }), lvt::txtOperationNotAllowed());
    EXPECT_EQ(lvtMessageOf([&] { f.value.setAsDateTime(1.0); }), lvt::txtOperationNotAllowed());

    Value s(4);
    // A float stored as text is written with 15 digits.
    s.value.setAsFloat(1.0 / 3);
    EXPECT_EQ(s.value.asString(), QStringLiteral("0.333333333333333"));
    // A text value keeps the date as text and parses it again on reading, giving the same number
    // of days.
    s.value.setAsDateTime(days(2024, 5, 6));
    EXPECT_EQ(s.value.asString(), QStringLiteral("2024-05-06"));
    EXPECT_EQ(s.value.asDateTime(), days(2024, 5, 6));

    Value n(115);
    EXPECT_EQ(n.value.asInteger(), 0);
    EXPECT_EQ(n.value.asString(), QString());
    EXPECT_EQ(n.value.asVariant(), QVariant(0));
}

TEST(LVTValueObject, DateTimesKeepTimeOnlyWhenThereIsOne)
{
    Value d(6);
    EXPECT_EQ(d.value.asString(), QStringLiteral("1899-12-30"));
    d.value.setAsDateTime(days(2023, 1, 2, 10, 30));
    EXPECT_EQ(d.value.asString(), QStringLiteral("2023-01-02 10:30:00"));
    // DOUBLE_EQ allows a few units in the last place, as the time of day is a binary fraction.
    EXPECT_DOUBLE_EQ(d.value.asDateTime(), days(2023, 1, 2, 10, 30));
    d.value.setAsDateTime(days(2023, 1, 2));
    EXPECT_EQ(d.value.asString(), QStringLiteral("2023-01-02"));
    // A month or day of one digit is accepted on input and padded to two on output.
    d.value.setAsString(QStringLiteral("2023-3-4 05:06:07"));
    EXPECT_EQ(d.value.asString(), QStringLiteral("2023-03-04 05:06:07"));
}

TEST(LVTValueObject, BooleanTexts)
{
    Value b(5);
    b.value.setAsString(QStringLiteral(" true "));
    EXPECT_TRUE(b.value.asBoolean());
    EXPECT_EQ(b.value.asString(), QStringLiteral("True"));
    b.value.setAsString(QStringLiteral("0"));
    EXPECT_FALSE(b.value.asBoolean());
    // Set to true first, so that the last check can tell a kept value from the false left by "0".
    b.value.setAsBoolean(true);
    EXPECT_EQ(lvtMessageOf([&] { b.value.setAsString(QStringLiteral("yes")); }), lvt::txtInvalidBoolean());
    EXPECT_TRUE(b.value.asBoolean());
}

TEST(LVTValueObject, NullAndEmptyText)
{
    Value i(2);
    i.value.setAsInteger(7);
    i.value.setNull(true);
    // Null and unassigned are separate states: a value set to null counts as assigned, reads as
    // empty text and still gives 0 as a number.
    EXPECT_TRUE(i.value.isAssigned());
    EXPECT_EQ(i.value.asString(), QString());
    EXPECT_EQ(i.value.asInteger(), 0);
    EXPECT_EQ(i.value.asVariant(), QVariant(0));
    i.value.setAsVariant(QVariant());
    EXPECT_TRUE(i.value.isNull());
    EXPECT_EQ(i.value.rawData(), nullptr);

    // An empty text leaves an assigned, non-null zero of every type.
    struct Case {
        int32_t type;
        const char* text;
    };
    const Case cases[] = {{2, "0"}, {3, "0"}, {6, "1899-12-30"}, {4, ""}, {5, "False"}, {12, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Value v(c.type);
        // Starting from null makes the empty text responsible for clearing the null flag, which
        // the checks below then require.
        v.value.setNull(true);
        v.value.setAsString(QString());
        EXPECT_TRUE(v.value.isAssigned());
        EXPECT_FALSE(v.value.isNull());
        EXPECT_EQ(v.value.asString(), QString::fromUtf8(c.text));
    }
}

TEST(LVTValueObject, StorageOfAnotherTypeReadsAsNone)
{
    Value v(4);
    v.value.setAsString(QStringLiteral("abc"));
    // Only the provider changes; the stored text "abc" stays where it is. The getters must compare
    // the stored kind with the current type and answer with a zero, not read a string as an
    // integer.
    v.provider.type = 2;
    EXPECT_EQ(v.value.asInteger(), 0);
    EXPECT_EQ(v.value.asString(), QStringLiteral("0"));
    EXPECT_EQ(v.value.rawData(), nullptr);
    // Writing after the switch replaces the storage with one of the current type, so the next
    // mismatch is an integer read as type 12.
    v.value.setAsInteger(5);
    v.provider.type = 12;
    EXPECT_EQ(v.value.asString(), QString());
    v.provider.type = 3;
    v.value.setAsFloat(1.5);
    v.provider.type = 4;
    // clear runs while the stored 1.5 and the current type 4 disagree, so it has to release what
    // is really stored.
    v.value.clear();
    EXPECT_EQ(v.value.asString(), QString());
}

TEST(LVTValueObject, RawDataIsCopiedNeverAdopted)
{
    Value s(4);
    QString text = QStringLiteral("copied");
    // The pointer must refer to the form that matches the type: a QString for type 4, an int32_t
    // for type 2.
    s.value.setRawData(&text);
    text = QStringLiteral("changed");
    EXPECT_EQ(s.value.asString(), QStringLiteral("copied"));
    EXPECT_NE(s.value.rawData(), static_cast<void*>(&text));

    Value i(2);
    int32_t n = 9;
    i.value.setRawData(&n);
    n = 1;
    EXPECT_EQ(i.value.asInteger(), 9);

    Value b(12);
    b.value.setAsString(QStringLiteral("xyz"));
    Value c(12);
    // The second value receives a pointer into the first one's storage. Overwriting the first
    // afterwards shows whether the bytes were really copied.
    c.value.setRawData(b.value.rawData());
    b.value.setAsString(QStringLiteral("q"));
    EXPECT_EQ(c.value.asString(), QStringLiteral("xyz"));
}

TEST(LVTValueObject, ByteBlocksThroughStreams)
{
    Value b(12);
    b.value.setAsString(QStringLiteral("abc"));
    EXPECT_EQ(b.value.asString(), QStringLiteral("abc"));
    EXPECT_EQ(b.value.asVariant().toByteArray(), QByteArray("abc"));

    QBuffer out;
    out.open(QIODevice::ReadWrite);
    auto* stream = new GIStreamImpl(&out);
    stream->AddRef();
    b.value.saveToStream(stream);
    stream->Release();
    EXPECT_EQ(out.data(), QByteArray("abc"));

    // GBK, not the locale, gives the bytes of a text.
    Value g(12);
    // This character takes two bytes in GBK and three in UTF-8, so the result tells the encodings
    // apart.
    g.value.setAsString(QStringLiteral("钢"));
    QBuffer gbk;
    gbk.open(QIODevice::ReadWrite);
    g.value.writeBlob(&gbk);
    EXPECT_EQ(gbk.data(), QByteArray("\xB8\xD6"));

    QBuffer in;
    // The explicit length keeps the zero byte; without it the array would end after "x".
    in.setData(QByteArray("x\0yz", 4));
    in.open(QIODevice::ReadWrite);
    auto* source = new GIStreamImpl(&in);
    source->AddRef();
    Value l(12);
    l.value.setNull(true);
    l.value.loadFromStream(source);
    EXPECT_FALSE(l.value.isNull());
    // The variant stops at the first zero byte, while writeBlob below returns all four bytes.
    EXPECT_EQ(l.value.asVariant().toByteArray(), QByteArray("x"));
    QBuffer copy;
    copy.open(QIODevice::ReadWrite);
    l.value.writeBlob(&copy);
    EXPECT_EQ(copy.data(), QByteArray("x\0yz", 4));

    // Streams are refused for a text value, with one message for loading and another for saving.
    Value s(4);
    EXPECT_EQ(lvtMessageOf([&] { s.value.loadFromStream(source); }), lvt::txtDataTypeMismatch());
    EXPECT_EQ(lvtMessageOf([&] { s.value.saveToStream(source); }), lvt::txtOperationNotAllowed());
    source->Release();
}
