/*
 * Checks the typed value classes through their public calls: null, undefined and unassigned
 * states, conversions, equality, assignment, streams and reference counts. A test gets its values
 * from newValue, which asks the factory registered for a type code, and holds them in Ref so that
 * they are released at scope end. Expected failures run inside errorOf, which turns a thrown
 * TBXException into its message, so the exact error texts are part of what is tested. The tests
 * share no values and can run in any order.
 */
#include <gtest/gtest.h>

#include <QByteArray>
#include <QUuid>
#include <cmath>
#include <limits>

#include "GBlockMemoryStream.h"
#include "GIStreamImpl.h"
#include "GMemoryStream.h"
#include "XPRConvert.h"
#include "xprtestutil.h"

using namespace xpr;

namespace {

// TypeNull is left out because its values ignore setNull(false) and setUndefined(true), so the
// state checks that loop over this list could not hold for it.
const uint8_t scalarTypes[] = {TypeInteger, TypeFloat, TypeString, TypeBoolean, TypeDateTime,
                               TypeInterface, TypeInt64, TypeBlob, TypeGUID, TypeUInt64};

// The typed read of each scalar type that checks the value's state.
void readTyped(CXPRCustomData* d)
{
    GUID g;
    switch (d->dataType()) {
    case TypeInteger:
        d->asInteger();
        break;
    case TypeFloat:
        d->asFloat();
        break;
    case TypeString:
    case TypeBlob:
    case TypeDateTime:
        d->asString();
        break;
    case TypeBoolean:
        d->asBoolean();
        break;
    case TypeInt64:
        d->asInt64();
        break;
    case TypeUInt64:
        d->asUInt64();
        break;
    case TypeGUID:
        d->asGUID(g);
        break;
    // TypeInterface ends here and reads nothing, which is why the state test skips that type
    // before it expects errors.
    default:
        break;
    }
}

} // namespace

TEST(XPRValues, NewValuesAreNullAndTypedReadsCheckTheState)
{
    for (uint8_t type : scalarTypes) {
        // The cast makes a failure show the type code as a number; a uint8_t would be printed as a
        // character.
        SCOPED_TRACE(int(type));
        Ref<CXPRCustomData> d(newValue(type));
        EXPECT_EQ(d->dataType(), type);
        EXPECT_TRUE(d->isNull());
        EXPECT_TRUE(d->isAssigned());
        EXPECT_FALSE(d->isUndefined());
        EXPECT_FALSE(d->asVariant().isValid());
        // With no typed read for this type, errorOf would answer "<no error>" and the expectations
        // below would fail.
        if (type == TypeInterface)
            continue;

        d->setUndefined(true);
        EXPECT_EQ(errorOf([&] { readTyped(d.get()); }), "Data value invalid");
        EXPECT_EQ(errorOf([&] { d->asVariant(); }), "Data value invalid");

        // The undefined state is cleared first, so the error that follows can come only from the
        // missing assignment.
        d->setUndefined(false);
        d->setAssigned(false);
        EXPECT_EQ(errorOf([&] { readTyped(d.get()); }), "Node is not assigned a value");
        // Making the value null lets the typed read pass again, although nothing has called
        // setAssigned(true).
        d->setNull(true);
        EXPECT_EQ(errorOf([&] { readTyped(d.get()); }), "<no error>");
    }
}

TEST(XPRValues, NullValuesReadAsEmptyAndEqualOnlyWithoutStrictNull)
{
    Ref<CXPRCustomData> a(newValue(TypeInteger));
    Ref<CXPRCustomData> b(newValue(TypeInteger));
    EXPECT_EQ(a->asInteger(), 0);
    // The second argument asks for strict null: two nulls are equal without it and different with
    // it.
    EXPECT_TRUE(a->equals(b.get(), false));
    EXPECT_FALSE(a->equals(b.get(), true));
    // A null integer reads as 0 but is not equal to a stored 0, whichever side makes the
    // comparison.
    b->setAsInteger(0);
    EXPECT_FALSE(a->equals(b.get(), false));
    EXPECT_FALSE(b->equals(a.get(), false));

    Ref<CXPRCustomData> n(newValue(TypeNull));
    // A value of the null type stays null whatever state is set on it, and its reads give empty
    // results instead of errors.
    n->setNull(false);
    n->setUndefined(true);
    EXPECT_TRUE(n->isNull());
    EXPECT_FALSE(n->isUndefined());
    EXPECT_EQ(n->asString(), QString());
    EXPECT_EQ(n->asInt64(), 0);
    EXPECT_EQ(n->asInterface(), nullptr);
    EXPECT_FALSE(n->asVariant().isValid());
    // Null equals null across types as well, here the null type against a null integer.
    EXPECT_TRUE(n->equals(a.get(), false));
}

TEST(XPRValues, IntegerWidthsAtTheirEdges)
{
    Ref<CXPRCustomData> i(newValue(TypeInteger));
    // TypeInteger keeps all 64 bits set through setAsInt64, but asInteger and asUInt64 see only
    // the low 32: 4294967296 + 5 reads as 5 there, while asInt64 and asString give 4294967301.
    i->setAsInt64((int64_t(1) << 32) + 5);
    EXPECT_EQ(i->asInt64(), (int64_t(1) << 32) + 5);
    EXPECT_EQ(i->asInteger(), 5);
    EXPECT_EQ(i->asUInt64(), 5u);
    EXPECT_EQ(i->asString(), "4294967301");
    // A negative number is sign-extended on the way to 64 bits, so -1 becomes 2^64 - 1 and not
    // 2^32 - 1.
    i->setAsInteger(-1);
    EXPECT_EQ(i->asUInt64(), std::numeric_limits<uint64_t>::max());
    EXPECT_EQ(i->asFloat(), -1.0);

    Ref<CXPRCustomData> s(newValue(TypeInt64));
    // The smallest int64 has only its top bit set: the unsigned read gives 2^63, and the low 32
    // bits that asInteger returns are 0.
    s->setAsInt64(std::numeric_limits<int64_t>::min());
    EXPECT_EQ(s->asString(), "-9223372036854775808");
    EXPECT_EQ(s->asUInt64(), uint64_t(1) << 63);
    EXPECT_EQ(s->asInteger(), 0);

    Ref<CXPRCustomData> u(newValue(TypeUInt64));
    // In the unsigned type -2 is stored as 2^64 - 2, and asInteger gets -2 back from the low 32
    // bits. The float check compares rounded doubles, since a double cannot hold that number
    // exactly.
    u->setAsInteger(-2);
    EXPECT_EQ(u->asUInt64(), std::numeric_limits<uint64_t>::max() - 1);
    EXPECT_EQ(u->asInteger(), -2);
    EXPECT_EQ(u->asString(), "18446744073709551614");
    EXPECT_DOUBLE_EQ(u->asFloat(), 18446744073709551614.0);
}

TEST(XPRValues, SetAsStringParsesPerTypeAndLeavesTheValueOnError)
{
    // The rows fix rules that differ by type. Blanks around an integer are dropped, yet " true"
    // reads as False. Booleans go True for texts that begin with t or T, even "Tom", and "1" is
    // False. TypeInteger refuses 9223372036854775807 as text, while TypeInt64 takes it.
    struct Case {
        uint8_t type;
        const char* text;
        const char* expected; // asString afterwards, or the error text
        bool error;
    } cases[] = {
        {TypeInteger, " 12 ", "12", false},
        {TypeInteger, "12a", "Invalid integer [12a]", true},
        {TypeInteger, "9223372036854775807", "Invalid integer [9223372036854775807]", true},
        {TypeInteger, "-2147483648", "-2147483648", false},
        {TypeInt64, "9223372036854775807", "9223372036854775807", false},
        {TypeUInt64, "18446744073709551615", "18446744073709551615", false},
        {TypeUInt64, "-1", "Invalid integer [-1]", true},
        {TypeFloat, "0.1", "0.1", false},
        {TypeFloat, "1e20", "1e+20", false},
        {TypeFloat, "1,5", "Illegal floating number [1,5]", true},
        {TypeBoolean, "true", "True", false},
        {TypeBoolean, "T", "True", false},
        {TypeBoolean, "Tom", "True", false},
        {TypeBoolean, "1", "False", false},
        {TypeBoolean, "yes", "False", false},
        {TypeBoolean, " true", "False", false},
        {TypeDateTime, "2014-3-5 08:30:00", "2014-03-05 08:30:00", false},
        {TypeDateTime, "2014-3-5", "2014-03-05", false},
        {TypeDateTime, "1899-12-29 12:00:00", "1899-12-29 12:00:00", false},
        {TypeDateTime, "31.12.2014", "Invalid date/time constant[31.12.2014]", true},
        {TypeGUID, "{6CD8E574-8DB6-1ED1-2083-0870BD0A6787}", "{6cd8e574-8db6-1ed1-2083-0870bd0a6787}", false},
        {TypeGUID, "no guid", "{00000000-0000-0000-0000-000000000000}", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        Ref<CXPRCustomData> d(newValue(c.type));
        // Starts from a known value that is not null, so an unchanged value can be told from a new
        // one. Dates need their own start text because "7" is not a date.
        d->setAsString(c.type == TypeDateTime ? QStringLiteral("2000-1-1") : QStringLiteral("7"));
        const QString before = d->asString();
        const QString error = errorOf([&] { d->setAsString(QString::fromLatin1(c.text)); });
        // A refused text must leave the old value whole: after "12a" the integer still reads "7"
        // and has not become null.
        if (c.error) {
            EXPECT_EQ(error, QString::fromLatin1(c.expected));
            EXPECT_EQ(d->asString(), before);
            EXPECT_FALSE(d->isNull());
        } else {
            EXPECT_EQ(error, "<no error>");
            EXPECT_EQ(d->asString(), QString::fromLatin1(c.expected));
        }
    }
}

TEST(XPRValues, BlankTextMakesNullAndKeepsThePayload)
{
    Ref<CXPRCustomData> f(newValue(TypeFloat));
    f->setAsFloat(2.5);
    // Blank text sets the null flag without a parse error and without touching the number. The
    // float reads 0.0 while null, and setNull(false) brings the 2.5 back.
    f->setAsString(QStringLiteral("   "));
    EXPECT_TRUE(f->isNull());
    EXPECT_EQ(f->asFloat(), 0.0);
    f->setNull(false);
    EXPECT_EQ(f->asFloat(), 2.5);

    Ref<CXPRCustomData> s(newValue(TypeString));
    s->setAsString(QString());
    EXPECT_TRUE(s->isNull());
    // On a string value the user flag decides what empty text means: null when it is off, an empty
    // string that is not null when it is on.
    s->setUserFlag(true);
    s->setAsString(QString());
    EXPECT_FALSE(s->isNull());
    EXPECT_EQ(s->asString(), QString());
}

TEST(XPRValues, FloatAndDateTimeTexts)
{
    Ref<CXPRCustomData> f(newValue(TypeFloat));
    // Floats are written with 15 significant digits, so a text read back need not give the
    // identical double.
    f->setAsFloat(1.0 / 3.0);
    EXPECT_EQ(f->asString(), "0.333333333333333");

    Ref<CXPRCustomData> d(newValue(TypeDateTime));
    EXPECT_EQ(d->asString(), QString()); // null
    // Day 0 is 1899-12-30 and the fraction is the time of day, so 0.5 is noon. A value without a
    // fraction prints the date alone.
    d->setAsFloat(0.0);
    EXPECT_EQ(d->asString(), "1899-12-30");
    d->setAsFloat(0.5);
    EXPECT_EQ(d->asString(), "1899-12-30 12:00:00");
    d->setAsFloat(1.5);
    EXPECT_EQ(d->asString(), "1899-12-31 12:00:00");
    d->setAsString(QStringLiteral("2014-3-5 08:30:00"));
    // 2014-03-05 is 41703 days after day 0, and 08:30 adds 8.5 of 24 hours.
    EXPECT_DOUBLE_EQ(d->asFloat(), 41703.0 + 8.5 / 24.0);
    // The whole part -1 names the day and .25 its first six hours; plain arithmetic on a time line
    // would give -0.75 instead.
    d->setAsString(QStringLiteral("1899-12-29 06:00:00"));
    EXPECT_DOUBLE_EQ(d->asFloat(), -1.25); // before the epoch the fraction still counts the time of day
    d->clear();
    EXPECT_TRUE(d->isNull());
    EXPECT_EQ(d->asFloat(), 0.0);
}

TEST(XPRValues, EqualityPerType)
{
    // Compares with strict null, so a setAsVariant that left both values null would answer false
    // and not pass as equal.
    auto equal = [](uint8_t type, const QVariant& a, const QVariant& b) {
        Ref<CXPRCustomData> x(newValue(type));
        Ref<CXPRCustomData> y(newValue(type));
        x->setAsVariant(a);
        y->setAsVariant(b);
        return x->equals(y.get(), true);
    };
    // Dates count in days, so one millisecond is 1/86400000. Half of that still counts as equal
    // and two of them do not.
    const double ms = 1.0 / 86400000.0;
    // 0.1 + 0.2 misses 0.3 by about 5.6e-17 as a double, so floats need a tolerance, but one below
    // 1e-9.
    EXPECT_TRUE(equal(TypeFloat, 0.1 + 0.2, 0.3));
    EXPECT_FALSE(equal(TypeFloat, 1.0, 1.0 + 1e-9));
    EXPECT_TRUE(equal(TypeDateTime, 100.0, 100.0 + ms / 2));
    EXPECT_FALSE(equal(TypeDateTime, 100.0, 100.0 + 2 * ms));
    EXPECT_FALSE(equal(TypeString, "a", "A"));
    EXPECT_TRUE(equal(TypeString, "a", "a"));
    // Blobs holding abc and ABC count as equal, whereas strings that differ only in case do not.
    EXPECT_TRUE(equal(TypeBlob, QByteArray("abc"), QByteArray("ABC")));
    EXPECT_TRUE(equal(TypeInteger, qlonglong(5), qlonglong(5)));
    EXPECT_FALSE(equal(TypeBoolean, true, false));
    EXPECT_TRUE(equal(TypeGUID, QUuid::fromString(QStringLiteral("{01B41BC1-8343-5DC3-EDB7-B4B2ADC0090E}")),
                      QUuid::fromString(QStringLiteral("{01b41bc1-8343-5dc3-edb7-b4b2adc0090e}"))));
}

TEST(XPRValues, UnimplementedOperationsNameThemselves)
{
    Ref<CXPRCustomData> u(newValue(TypeUInt64));
    Ref<CXPRCustomData> itf(newValue(TypeInterface));
    Ref<CXPRCustomData> f(newValue(TypeFloat));
    Ref<CXPRCustomData> n(newValue(TypeNull));
    Ref<CXPRCustomData> b(newValue(TypeBlob));
    // These values are still null, so an unsupported conversion throws even where a supported one
    // would read as empty.
    EXPECT_EQ(errorOf([&] { u->asInt64(); }), "Fail to implement method[asInt64]");
    EXPECT_EQ(errorOf([&] { itf->asString(); }), "Fail to implement method[asString]");
    EXPECT_EQ(errorOf([&] { f->setAsPointer(1); }), "Fail to implement method[setAsBoolean]");
    EXPECT_EQ(errorOf([&] { f->asInteger(); }), "Fail to implement method[asInteger]");
    EXPECT_EQ(errorOf([&] { n->assign(f.get()); }), "Fail to implement method[Assign]");
    EXPECT_EQ(errorOf([&] { f->asInterface(); }), "Fail to implement method[asInterface]");
    EXPECT_EQ(errorOf([&] { b->setAsString("x"); }), "Please use LoadFromStream method(Recommended).");
}

TEST(XPRValues, VariantsInAndOut)
{
    Ref<CXPRCustomData> u(newValue(TypeUInt64));
    // The largest uint64 shows that the variant path goes through neither a signed integer nor a
    // double, which would change it.
    u->setAsVariant(QVariant(qulonglong(std::numeric_limits<uint64_t>::max())));
    EXPECT_EQ(u->asUInt64(), std::numeric_limits<uint64_t>::max());
    EXPECT_EQ(u->asVariant(), QVariant(qulonglong(std::numeric_limits<uint64_t>::max())));
    // An invalid variant is the way to set null, and the null type accepts no valid one.
    u->setAsVariant(QVariant());
    EXPECT_TRUE(u->isNull());

    Ref<CXPRCustomData> n(newValue(TypeNull));
    EXPECT_EQ(errorOf([&] { n->setAsVariant(QVariant(1)); }), "Invalid data type");

    Ref<CXPRCustomData> i(newValue(TypeInteger));
    // Text in a variant is converted on the way in, and the value comes back as an Int variant,
    // not as the text.
    i->setAsVariant(QVariant(QStringLiteral("42")));
    EXPECT_EQ(i->asVariant().userType(), QMetaType::Int);
    EXPECT_EQ(i->asVariant().toInt(), 42);

    Ref<CXPRCustomData> g(newValue(TypeGUID));
    const QUuid uuid = QUuid::createUuid();
    g->setAsVariant(QVariant(uuid));
    EXPECT_EQ(g->asVariant().toUuid(), uuid);

    Ref<CXPRCustomData> d(newValue(TypeDateTime));
    d->setAsVariant(QVariant(2.25));
    EXPECT_EQ(d->asVariant(), QVariant(2.25));
    // A date variant becomes a day number: noon adds 0.5, and a QDate alone means midnight.
    d->setAsVariant(QVariant(QDateTime(QDate(2014, 3, 5), QTime(12, 0))));
    EXPECT_DOUBLE_EQ(d->asFloat(), 41703.5);
    d->setAsVariant(QVariant(QDate(2014, 3, 5)));
    EXPECT_DOUBLE_EQ(d->asFloat(), 41703.0);

    Ref<CXPRCustomData> b(newValue(TypeBlob));
    // The explicit length 3 keeps the byte after the zero, which a plain C string would lose.
    b->setAsVariant(QVariant(QByteArray("a\0b", 3)));
    EXPECT_EQ(b->asVariant().toByteArray(), QByteArray("a\0b", 3));
}

TEST(XPRValues, InterfaceValueHoldsOneReference)
{
    // The object lives on the stack outside the inner block, so it outlives the values that
    // release it and its count can be read afterwards.
    CountedUnknown obj;
    {
        Ref<CXPRCustomData> d(newValue(TypeInterface));
        d->setAsInterface(nullptr);
        EXPECT_TRUE(d->isNull());
        d->setAsInterface(&obj);
        // Setting the same pointer again replaces the held reference, so the count stays 1.
        d->setAsInterface(&obj);
        EXPECT_EQ(obj.refs, 1);
        EXPECT_FALSE(d->isNull());
        EXPECT_TRUE(d->isInterface());

        // The variant carries the pointer itself and converts back.
        const QVariant v = d->asVariant();
        Ref<CXPRCustomData> e(newValue(TypeInterface));
        // The count of 2 is one for d and one for e. The variant adds none, so its pointer is good
        // only while something else holds the object.
        e->setAsVariant(v);
        EXPECT_EQ(obj.refs, 2);
        EXPECT_TRUE(e->equals(d.get(), true));
        // The refused variant leaves e's reference in place, otherwise the count of 3 below would
        // not be reached.
        EXPECT_EQ(errorOf([&] { e->setAsVariant(QVariant(5)); }), "Invalid data type");

        Ref<CXPRCustomData> f(newValue(TypeInterface));
        f->assign(d.get());
        EXPECT_EQ(obj.refs, 3);
        f->clear();
        EXPECT_TRUE(f->isNull());
        EXPECT_EQ(obj.refs, 2);
        // asInterface hands out a reference of its own that the caller must release; without the
        // Release below the last count would be 1, not 0.
        IUnknown* p = d->asInterface();
        EXPECT_EQ(p, &obj);
        EXPECT_EQ(obj.refs, 3);
        p->Release();
    }
    EXPECT_EQ(obj.refs, 0);
}

TEST(XPRValues, AssignCopiesFlagsThenPayloadThroughTheOtherTypesRead)
{
    Ref<CXPRCustomData> i64(newValue(TypeInt64));
    i64->setAsInt64((int64_t(1) << 32) + 5);
    Ref<CXPRCustomData> i(newValue(TypeInteger));
    // The integer takes its payload through the 32-bit read, so 2^32 + 5 arrives as 5, although
    // setAsInt64 would have kept it whole.
    i->assign(i64.get());
    EXPECT_EQ(i->asInt64(), 5);

    Ref<CXPRCustomData> f(newValue(TypeFloat));
    f->assign(i.get());
    EXPECT_EQ(f->asFloat(), 5.0);

    Ref<CXPRCustomData> s(newValue(TypeString));
    s->assign(f.get());
    EXPECT_EQ(s->asString(), "5");

    // An undefined source passes its state on and keeps the old payload.
    Ref<CXPRCustomData> u(newValue(TypeInteger));
    u->setUndefined(true);
    i->assign(u.get());
    EXPECT_TRUE(i->isUndefined());
    i->setNull(false);
    EXPECT_EQ(i->asInt64(), 5);

    Ref<CXPRCustomData> n(newValue(TypeNull));
    // The null type is a valid source: its null flag is copied and the float becomes null without
    // an error.
    f->assign(n.get());
    EXPECT_TRUE(f->isNull());
}

TEST(XPRValues, BlobContentAndStreams)
{
    Ref<CXPRCustomData> b(newValue(TypeBlob));
    QByteArray five("ab\0cd", 5);
    GMemoryStream src(&five, false, QIODevice::ReadOnly);
    b->LoadFromStream(&src);
    // The text read stops at the zero byte, after "ab"; asVariant is the read that returns the
    // full content.
    EXPECT_EQ(b->asString(), "ab");
    QByteArray two("xy");
    GMemoryStream src2(&two, false, QIODevice::ReadOnly);
    // A second load replaces the content and does not append to it.
    b->LoadFromStream(&src2);
    EXPECT_EQ(b->asVariant().toByteArray(), QByteArray("xy"));

    Ref<GIStreamImpl> out(new GIStreamImpl);
    b->saveToIStream(out.get());
    LARGE_INTEGER zero;
    zero.QuadPart = 0;
    // Writing leaves the position behind the last byte, so the stream must go back to its start
    // before it is read.
    out->Seek(zero, 0, nullptr);
    Ref<CXPRCustomData> c(newValue(TypeBlob));
    c->loadFromIStream(out.get());
    EXPECT_FALSE(c->isNull());
    EXPECT_EQ(c->asString(), "xy");

    Ref<CXPRCustomData> d(newValue(TypeBlob));
    d->assign(c.get());
    EXPECT_EQ(d->asString(), "xy");
    d->clear();
    EXPECT_TRUE(d->isNull());
    EXPECT_EQ(d->asString(), QString());
}

TEST(XPRValues, AnswersOnlyItsInterfaces)
{
    Ref<CXPRCustomData> d(newValue(TypeInteger));
    void* p = nullptr;
    // A successful query adds a reference, which the Release below gives back; the refused list
    // interface adds none and needs no release.
    EXPECT_EQ(d->QueryInterface(IID_IXPRData, &p), S_OK);
    EXPECT_EQ(p, static_cast<IXPRData*>(d.get()));
    static_cast<IXPRData*>(p)->Release();
    EXPECT_EQ(d->QueryInterface(IID_IXPRListData, &p), E_NOINTERFACE);
    EXPECT_EQ(d->QueryInterface(IID_IUnknown, &p), S_OK);
    static_cast<IUnknown*>(p)->Release();
}
