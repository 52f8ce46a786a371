/*
 * Checks the list values: how text is read into items and written back, how null items behave in
 * sums, searches and sorting, and which errors bad input raises. Many tests fill a list from text
 * and compare its whole text afterwards, which covers count, order and null items in one step. The
 * error tests run a call inside errorOf, compare the message and, where it matters, look at what
 * is left in the list.
 */
#include <gtest/gtest.h>

#include <QUuid>
#include <limits>

#include "XPRConvert.h"
#include "xprtestutil.h"

using namespace xpr;

namespace {

CXPRCustomListData* newList(uint8_t type)
{
    // The cast gives null for a code that is not a list type, so callers must pass list codes.
    return dynamic_cast<CXPRCustomListData*>(newValue(type));
}

// Texts that are expected to fail go through newList instead, so that the list can still be
// examined after the error.
CXPRCustomListData* parsed(uint8_t type, const QString& text)
{
    CXPRCustomListData* l = newList(type);
    l->setAsString(text);
    return l;
}

} // namespace

TEST(XPRLists, IntegerListTextSumsAndNullItems)
{
    Ref<CXPRCustomListData> l(parsed(TypeIntegerList, QStringLiteral("1, 2, NullInteger, 3")));
    ASSERT_EQ(l->count(), 4);
    EXPECT_TRUE(l->itemIsNull(2));
    EXPECT_FALSE(l->itemIsNull(3));
    EXPECT_EQ(l->asString(), "1, 2, NullInteger, 3");
    // The null item adds nothing: 1 + 2 + 3 = 6.
    EXPECT_EQ(l->asInteger(), 6);
    EXPECT_EQ(l->asInt64(), 6);
    EXPECT_EQ(l->asFloat(), 6.0);
    // A null item reads as the empty text or the zero of the type asked for; itemIsNull tells it
    // from a real 0.
    EXPECT_EQ(l->itemAsString(2), QString());
    EXPECT_EQ(l->itemAsInteger(2), 0);
    EXPECT_EQ(l->itemAsVariant(2), QVariant(0));
    EXPECT_FALSE(l->isNull());

    // The 32-bit sum passes its upper limit by one, whereas asInt64 adds in 64 bits and gives
    // 2147483648.
    l->setAsString(QStringLiteral("2147483647, 1"));
    EXPECT_EQ(l->asInteger(), std::numeric_limits<int32_t>::min()); // wraps
    EXPECT_EQ(l->asInt64(), int64_t(2147483648LL));
}

TEST(XPRLists, EveryTypedListTakesEveryNullWord)
{
    struct Case {
        uint8_t type;
        const char* second;
    } cases[] = {
        {TypeIntegerList, "5"},      {TypeInt64List, "5"},    {TypeUInt64List, "5"},
        {TypeFloatList, "5.5"},      {TypeBooleanList, "T"},  {TypeStringList, "'x'"},
        {TypeDateTimeList, "\"2014-3-5\""}, {TypeGUIDList, "{6cd8e574-8db6-1ed1-2083-0870bd0a6787}"},
    };
    // Letter case does not matter, nor does the type in the word: NullGUID gives a null item in an
    // integer list too.
    const char* words[] = {"null", "NULLSTRING", "NullFloat", "nulldatetime", "NullGUID"};
    for (const Case& c : cases) {
        for (const char* w : words) {
            SCOPED_TRACE(std::string(w) + " " + c.second);
            Ref<CXPRCustomListData> l(
                parsed(c.type, QString::fromLatin1(w) + QStringLiteral(", ") + QString::fromLatin1(c.second)));
            ASSERT_EQ(l->count(), 2);
            EXPECT_TRUE(l->itemIsNull(0));
            EXPECT_FALSE(l->itemIsNull(1));
        }
    }
    Ref<CXPRCustomListData> l(newList(TypeIntegerList));
    // Only a whole null word counts. A shortened one is read as an ordinary item and refused.
    EXPECT_EQ(errorOf([&] { l->setAsString(QStringLiteral("Nul, 5")); }), "Invalid integer [Nul]");
}

TEST(XPRLists, BlankTextGivesAnEmptyNullList)
{
    for (const char* text : {"", "   "}) {
        Ref<CXPRCustomListData> l(parsed(TypeFloatList, QString::fromLatin1(text)));
        EXPECT_EQ(l->count(), 0);
        // A list without items is null itself, while a list that merely holds a null item among
        // others is not.
        EXPECT_TRUE(l->isNull());
        EXPECT_EQ(l->asString(), QString());
        EXPECT_EQ(l->asFloat(), 0.0);
    }
}

TEST(XPRLists, QuotedItemsKeepCommasAndDoubledQuotes)
{
    // Commas inside quotes do not split, and a doubled quote stands for one: it''s is stored as
    // it's and doubled again on output. An empty quoted string becomes a null item.
    Ref<CXPRCustomListData> s(parsed(TypeStringList, QStringLiteral("'a,b', 'it''s', ''")));
    ASSERT_EQ(s->count(), 3);
    EXPECT_EQ(s->itemAsString(0), "a,b");
    EXPECT_EQ(s->itemAsString(1), "it's");
    EXPECT_TRUE(s->itemIsNull(2));
    EXPECT_EQ(s->asString(), "'a,b', 'it''s', ''");
    EXPECT_TRUE(s->contains(QVariant(QStringLiteral("A,B"))));
    // The null item is not found here, although a boolean list with a null item does find one.
    EXPECT_FALSE(s->contains(QVariant()));

    Ref<CXPRCustomListData> d(parsed(TypeDateTimeList, QStringLiteral("\"2014-3-5 12:00:00\", \"\", NullDateTime")));
    ASSERT_EQ(d->count(), 3);
    // The number counts days, with the time of day as a fraction, so noon adds 0.5.
    EXPECT_DOUBLE_EQ(d->itemAsFloat(0), 41703.5);
    EXPECT_TRUE(d->itemIsNull(1));
    // The same null item has two spellings: empty quotes when asked for alone, NullDateTime in the
    // text of the list.
    EXPECT_EQ(d->itemAsString(1), "\"\"");
    EXPECT_EQ(d->asString(), "\"2014-03-05 12:00:00\", NullDateTime, NullDateTime");
    EXPECT_EQ(errorOf([&] { d->asFloat(); }), "Fail to implement method[GetAsFloat]");
}

TEST(XPRLists, BadListTextsRaiseAndKeepTheItemsReadBefore)
{
    // Items are stored as they are read, so those before the bad one stay. From "1, 2x, 3" the 1
    // is kept, and the 3 is never reached.
    struct Case {
        uint8_t type;
        const char* text;
        const char* error;
        int code;
        int itemsLeft;
    } cases[] = {
        {TypeStringList, "'a', abc", "Decimal digits must range from 0 to 8", -1, 1},
        {TypeDateTimeList, "2014-3-5", "X: Float", -1, 0},
        {TypeDateTimeList, "\"2014-3-5\", \"soon\"", "Invalid date/time constant[soon]", -1, 1},
        {TypeStringList, "'abc", "Invalid character string constant['ab]", 0, 0},
        {TypeIntegerList, "1, \"2", "Invalid date/time constant[\"]", 3, 1},
        {TypeIntegerList, "1, 2x, 3", "Invalid integer [2x]", -1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Ref<CXPRCustomListData> l(newList(c.type));
        int code = 0;
        EXPECT_EQ(errorOf([&] { l->setAsString(QString::fromLatin1(c.text)); }, &code), QString::fromLatin1(c.error));
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(l->count(), c.itemsLeft);
    }
}

TEST(XPRLists, BooleanInt64AndGUIDLists)
{
    Ref<CXPRCustomListData> b(parsed(TypeBooleanList, QStringLiteral("True, NullBoolean, False")));
    EXPECT_EQ(b->asString(), "True, NullBoolean, False");
    EXPECT_TRUE(b->contains(QVariant(false)));
    EXPECT_TRUE(b->contains(QVariant()));

    Ref<CXPRCustomListData> i(parsed(TypeInt64List, QStringLiteral("9223372036854775807, 9223372036854775807")));
    EXPECT_EQ(i->asString(), "9223372036854775807, 9223372036854775807");
    // A double cannot hold 2^63 - 1. The literal rounds to 2^63 just as the conversion does, so
    // exact equality holds.
    EXPECT_EQ(i->itemAsFloat(0), 9.223372036854775807e18);
    EXPECT_EQ(errorOf([&] { i->itemAsInteger(0); }), "Fail to implement method[%s]");

    const QUuid u = QUuid::createUuid();
    Ref<CXPRCustomListData> g(newList(TypeGUIDList));
    g->add(QVariant());
    g->add(QVariant(u));
    g->add(QVariant());
    GUID out;
    // With nulls on both sides, neither the first nor the last position yields the answer; the
    // item that has a value must be found.
    g->asGUID(out);
    EXPECT_EQ(guidToUuid(out), u);
    EXPECT_EQ(g->asString(), "NullGUID, " + u.toString() + ", NullGUID");
}

TEST(XPRLists, IndexErrorsNameTheIndex)
{
    Ref<CXPRCustomListData> l(parsed(TypeIntegerList, QStringLiteral("1,2,3,4,5")));
    EXPECT_EQ(errorOf([&] { l->itemAsString(5); }), "Index [5] out of bound");
    EXPECT_EQ(errorOf([&] { l->itemAsString(-1); }), "Index [-1] out of bound");
    EXPECT_EQ(errorOf([&] { l->itemIsNull(5); }), "Index [5] out of bound");
    EXPECT_EQ(errorOf([&] { l->checkIndex(9); }), "Index [9] out of bound");
    // A valid index gives false, so the result must not be read as "in range".
    EXPECT_FALSE(l->checkIndex(4));
}

TEST(XPRLists, AppendRangeBounds)
{
    Ref<CXPRCustomListData> src(parsed(TypeIntegerList, QStringLiteral("0,1,2,3,4,5,6")));
    // A negative start is moved to 0 without shortening the count, so -3 with 2 still gives two
    // items. A count of -1 runs to the end, a count that is too large is cut there, and a start
    // equal to the size adds nothing and raises no error.
    struct Case {
        int start;
        int count;
        const char* expected;
    } cases[] = {{-3, 2, "0, 1"}, {1, -1, "1, 2, 3, 4, 5, 6"}, {7, 1, ""}, {5, 10, "5, 6"}, {2, 0, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        Ref<CXPRCustomListData> l(newList(TypeIntegerList));
        l->appendRange(static_cast<IXPRListData*>(src.get()), c.start, c.count);
        EXPECT_EQ(l->asString(), QString::fromLatin1(c.expected));
    }
}

TEST(XPRLists, AssignCopiesItemsInTheTargetsType)
{
    Ref<CXPRCustomListData> ints(parsed(TypeIntegerList, QStringLiteral("1, NullInteger, 3")));
    Ref<CXPRCustomListData> floats(newList(TypeFloatList));
    floats->assign(ints.get());
    EXPECT_EQ(floats->asString(), "1, NullFloat, 3");
    Ref<CXPRCustomListData> strings(newList(TypeStringList));
    strings->assign(ints.get());
    EXPECT_EQ(strings->asString(), "'1', '', '3'");

    // An empty list that is not null leaves the target empty and null.
    Ref<CXPRCustomListData> empty(newList(TypeIntegerList));
    empty->setNull(false);
    ints->assign(empty.get());
    EXPECT_EQ(ints->count(), 0);
    EXPECT_TRUE(ints->isNull());

    // Clearing the target before copying would lose all three items here.
    floats->assign(floats.get());
    EXPECT_EQ(floats->count(), 3);

    Ref<CXPRCustomData> scalar(newValue(TypeInteger));
    EXPECT_EQ(errorOf([&] { floats->assign(scalar.get()); }), "Parameter type to Assign list must be also list");
    // The refusal has to come before the target is touched, so its items survive.
    EXPECT_EQ(floats->count(), 3);
}

TEST(XPRLists, VariantsCarryNullItems)
{
    Ref<CXPRCustomListData> l(newList(TypeIntegerList));
    const QVariantList in{1, QVariant(), 3};
    l->setAsVariant(in);
    EXPECT_EQ(l->asString(), "1, NullInteger, 3");
    EXPECT_EQ(l->asVariant().toList(), in);
    l->setAsVariant(QVariant());
    EXPECT_EQ(l->count(), 0);
    EXPECT_TRUE(l->isNull());
}

TEST(XPRLists, NullAndInterfaceLists)
{
    Ref<CXPRCustomListData> n(newList(TypeNullList));
    EXPECT_EQ(errorOf([&] { n->add(QVariant(1)); }), "Value cannot be added to blank category");
    EXPECT_FALSE(n->contains(QVariant()));
    EXPECT_EQ(n->asString(), QString());

    // Both objects are declared outside the block, so their counts can be read after the lists
    // have gone.
    CountedUnknown a;
    CountedUnknown b;
    {
        Ref<CXPRCustomListData> l(newList(TypeInterfaceList));
        l->add(interfaceToVariant(&a));
        l->add(QVariant());
        l->add(interfaceToVariant(&b));
        // The variant passed to add was a temporary, so the remaining reference is the one held by
        // the list.
        EXPECT_EQ(a.refs, 1);
        EXPECT_TRUE(l->contains(interfaceToVariant(&b)));
        EXPECT_EQ(errorOf([&] { l->add(QVariant(5)); }), "Invalid data type");
        EXPECT_EQ(errorOf([&] { l->asString(); }), "Fail to implement method[asString]");

        Ref<CXPRCustomListData> copy(newList(TypeInterfaceList));
        copy->assign(l.get());
        EXPECT_EQ(copy->count(), 3);
        // Assigning shares the object and takes one more reference; removeAt and clear give such
        // references back.
        EXPECT_EQ(a.refs, 2);
        copy->removeAt(0);
        EXPECT_EQ(a.refs, 1);
        copy->clear();
        EXPECT_EQ(b.refs, 1);
    }
    EXPECT_EQ(a.refs, 0);
    EXPECT_EQ(b.refs, 0);
}

TEST(XPRLists, SortOrdersByValueWithNullsAtTheLowEnd)
{
    Ref<CXPRCustomListData> l(parsed(TypeIntegerList, QStringLiteral("3, NullInteger, 1, 2")));
    l->sort(true);
    EXPECT_EQ(l->asString(), "NullInteger, 1, 2, 3");
    l->sort(false);
    // Null ranks below every number, so descending order moves it to the end.
    EXPECT_EQ(l->asString(), "3, 2, 1, NullInteger");

    Ref<CXPRCustomListData> s(parsed(TypeStringList, QStringLiteral("'b', 'B', 'a'")));
    s->sort(true);
    // Sorting goes by character code, with B (66) before a (97) and b (98), although contains
    // ignores case.
    EXPECT_EQ(s->asString(), "'B', 'a', 'b'");
}

TEST(XPRLists, ListsAnswerTheListInterface)
{
    Ref<CXPRCustomListData> l(newList(TypeStringList));
    void* p = nullptr;
    ASSERT_EQ(l->QueryInterface(IID_IXPRListData, &p), S_OK);
    IXPRListData* list = static_cast<IXPRListData*>(p);
    list->add(QVariant(QStringLiteral("x")));
    EXPECT_EQ(l->count(), 1);
    // Gives back the reference from QueryInterface; the list itself lives on through l.
    list->Release();
    EXPECT_TRUE(l->isList());
}
