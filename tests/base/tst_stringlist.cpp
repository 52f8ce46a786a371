/*
 * Checks GStringObjectList through its public calls: ordering, duplicates, name lookup, index
 * checks, text and file conversion, and the change hooks. Lists are filled with fill() and read
 * back as a QStringList with strings(), so a whole list is compared at once. Refused operations
 * run inside attempt(), which turns a TBXException into a Thrown value holding its message and
 * code. The tests share no mutable state, and the table-driven ones build a new list per row, so
 * one failing row can't disturb the next.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

#include "GStringObjectList.h"
#include "TBXException.h"

namespace {

QStringList strings(const GStringObjectList& list)
{
    QStringList result;
    for (int i = 0; i < list.count(); ++i)
        result << list.string(i);
    return result;
}

// Goes through add(), so the list's own rules apply: items are appended to an unsorted list,
// placed by order in a sorted one, and a refused duplicate throws out of here.
void fill(GStringObjectList& list, const QStringList& items)
{
    for (const QString& s : items)
        list.add(s);
}

// The defaults describe a call that didn't throw. Code 0 is also what some refusals carry, so the
// flag or the message has to be checked too.
struct Thrown
{
    bool thrown = false;
    QString message;
    int code = 0;
};

// Catches TBXException alone; another exception type passes through and fails the running test.
Thrown attempt(const std::function<void()>& f)
{
    Thrown t;
    try {
        f();
    } catch (const TBXException& e) {
        t = {true, e.message(), e.code()};
    }
    return t;
}

// Counts the change hooks so a test can see they stay paired.
class HookedList : public GStringObjectList
{
public:
    void changing() override { ++changings; }
    void changed() override { ++changeds; }
    int changings = 0;
    int changeds = 0;
};

// Orders by length alone. Lengths aren't negative, so the subtraction can't overflow, and items of
// equal length compare as 0.
class ByLength : public CSortCompareEvent
{
public:
    int compare(const GStringObjectItem& a, const GStringObjectItem& b) override
    {
        return a.string.size() - b.string.size();
    }
};

const QString sortedRefusal = "Operation not allowed on sorted list";

}

TEST(StringObjectList, SortedKeepsOrderAsItGrows)
{
    GStringObjectList list;
    fill(list, {"b", "a", "c"});
    EXPECT_EQ(strings(list), QStringList({"b", "a", "c"}));
    // Switching the mode on sorts the items already there, not just later additions.
    list.setSorted(true);
    EXPECT_EQ(strings(list), QStringList({"a", "b", "c"}));
    // On a sorted list add() returns the place it chose: "bb" goes behind "b" at 1 and before "c",
    // hence 2.
    EXPECT_EQ(list.add("bb"), 2);
    EXPECT_EQ(strings(list), QStringList({"a", "b", "bb", "c"}));

    // Leaving sorted mode keeps the items but frees their order, so the descending sort below can
    // stand.
    list.setSorted(false);
    list.sort(false);
    EXPECT_EQ(strings(list), QStringList({"c", "bb", "b", "a"}));
    ByLength byLength;
    list.customSort(byLength, true);
    // Three items have length 1, so only the place of "bb" is certain. The order among the equal
    // ones is left unchecked.
    EXPECT_EQ(list.string(3), QString("bb"));
}

TEST(StringObjectList, SortIsCorrectOnLargerLists)
{
    GStringObjectList list;
    QStringList expected;
    for (int i = 0; i < 500; ++i) {
        // 613 is prime and doesn't divide 7919, so the 500 values are all different and come in
        // scrambled order: 0, 563, 513 and so on. Padding to four digits makes text order equal
        // numeric order, which lets a plain std::sort supply the expected list.
        const QString s = QString::number((i * 7919) % 613).rightJustified(4, '0');
        list.add(s);
        expected << s;
    }
    std::sort(expected.begin(), expected.end());
    list.sort(true);
    EXPECT_EQ(strings(list), expected);
}

TEST(StringObjectList, Duplicates)
{
    struct Case { int duplicates; bool refused; int count; int findIndex; };
    // Sorted list a, x, x, x, z; then x is added once more.
    const Case cases[] = {
        {0, false, 6, 2},  // found at the middle match
        {1, false, 6, 1},  // found at the first match
        {2, true, 5, 2},
    };
    for (const Case& c : cases) {
        GStringObjectList list;
        list.setSorted(true);
        // Mode 2 refuses duplicates, so the three "x" have to go in under mode 0. The mode under
        // test is set after filling, which also shows that changing it leaves existing duplicates
        // in place.
        list.setDuplicates(c.duplicates == 2 ? 0 : c.duplicates);
        fill(list, {"x", "a", "x", "z", "x"});
        list.setDuplicates(c.duplicates);
        int index = -1;
        EXPECT_TRUE(list.find("x", index));
        EXPECT_EQ(index, c.findIndex) << c.duplicates;

        const Thrown t = attempt([&] { list.add("x"); });
        EXPECT_EQ(t.thrown, c.refused) << c.duplicates;
        if (c.refused) {
            EXPECT_EQ(t.message, QString("String list does not allow duplicates"));
            EXPECT_EQ(t.code, 0);
            // addItem() throws here without taking the item over, so the test still owns it and
            // has to delete it.
            auto* item = new GStringObjectItem{"x", nullptr};
            EXPECT_TRUE(attempt([&] { list.addItem(item); }).thrown);
            delete item;
        }
        EXPECT_EQ(list.count(), c.count) << c.duplicates;
        EXPECT_EQ(strings(list).join(""), QString(c.count == 6 ? "axxxxz" : "axxxz"));
    }
}

TEST(StringObjectList, CaseRules)
{
    GStringObjectList list;
    list.setSorted(true);
    list.add("Abc");
    int index = -1;
    // find() on the sorted list ignores case while indexOf() wants the exact spelling, so "ABC" is
    // found by one and missed by the other.
    EXPECT_TRUE(list.find("ABC", index));
    EXPECT_EQ(index, 0);
    EXPECT_EQ(list.indexOf("ABC"), -1);
    EXPECT_EQ(list.indexOf("Abc"), 0);

    int object = 0;
    list.setObject(0, &object);
    EXPECT_EQ(list.indexOfObject(&object), 0);
    // The single item carries &object, so there is no null object to match.
    EXPECT_EQ(list.indexOfObject(nullptr), -1);
}

// The name is the part before the separator. "plain" has no separator and so no name, while "=x"
// has an empty name that the empty string finds at index 3.
TEST(StringObjectList, IndexOfName)
{
    struct Case { bool caseSensitive; QString name; int expected; };
    const Case cases[] = {
        {false, "key", 2}, {true, "key", -1}, {true, "KEY", 2},
        {false, "plain", -1}, {false, "other", 1}, {false, "", 3},
    };
    for (const Case& c : cases) {
        GStringObjectList list;
        list.setCaseSensitive(c.caseSensitive);
        fill(list, {"plain", "other=1", "KEY=2", "=x"});
        EXPECT_EQ(list.indexOfName(c.name), c.expected) << c.name.toStdString();
    }
    GStringObjectList colons;
    colons.setNameValueSeparator(':');
    fill(colons, {"a=1", "a:2"});
    // With ':' as separator "a=1" has no name at all, so the match is the second item.
    EXPECT_EQ(colons.indexOfName("a"), 1);
}

// Out-of-range places are pulled to the nearest end instead of throwing: 99 becomes the end and -5
// the start. Index 3 equals the count and is a plain append.
TEST(StringObjectList, InsertClampsItsIndex)
{
    struct Case { int index; const char* expected; };
    const Case cases[] = {{99, "abcz"}, {-5, "zabc"}, {1, "azbc"}, {3, "abcz"}};
    for (const Case& c : cases) {
        GStringObjectList list;
        fill(list, {"a", "b", "c"});
        list.insert(c.index, "z");
        EXPECT_EQ(strings(list).join(""), QString(c.expected)) << c.index;
    }
}

TEST(StringObjectList, IndexChecks)
{
    using Op = std::function<void(GStringObjectList&, int)>;
    // The two exchange calls take the bad index in opposite positions, so both parameters are
    // covered.
    const std::pair<const char*, Op> ops[] = {
        {"item", [](GStringObjectList& l, int i) { l.item(i); }},
        {"string", [](GStringObjectList& l, int i) { l.string(i); }},
        {"object", [](GStringObjectList& l, int i) { l.object(i); }},
        {"setObject", [](GStringObjectList& l, int i) { l.setObject(i, nullptr); }},
        {"setString", [](GStringObjectList& l, int i) { l.setString(i, "q"); }},
        {"put", [](GStringObjectList& l, int i) { l.put(i, "q"); }},
        {"remove", [](GStringObjectList& l, int i) { l.remove(i); }},
        {"removeItem", [](GStringObjectList& l, int i) { l.removeItem(i); }},
        {"exchange", [](GStringObjectList& l, int i) { l.exchange(0, i); }},
        {"exchangeItems", [](GStringObjectList& l, int i) { l.exchangeItems(i, 0); }},
    };
    for (const auto& op : ops) {
        // With three items, 3 is the first index past the end and -1 the last one before the
        // start.
        for (const int index : {3, -1}) {
            GStringObjectList list;
            fill(list, {"a", "b", "c"});
            const Thrown t = attempt([&] { op.second(list, index); });
            EXPECT_TRUE(t.thrown) << op.first << " " << index;
            EXPECT_EQ(t.message, QString("List index out of bounds (%1)").arg(index)) << op.first;
            EXPECT_EQ(t.code, -1) << op.first;
            // The check has to come before any change: a failed call leaves the list as it was.
            EXPECT_EQ(strings(list), QStringList({"a", "b", "c"})) << op.first;
        }
    }

    GStringObjectList list;
    fill(list, {"a", "b", "c"});
    list.exchange(0, 2);
    // After the exchange the order is c, b, a, so removing index 1 drops "b".
    list.remove(1);
    EXPECT_EQ(strings(list), QStringList({"c", "a"}));
}

TEST(StringObjectList, SortedListRefusesPlacedChanges)
{
    using Op = std::function<void(GStringObjectList&)>;
    // The indexes used are valid for two items, so the refusal can come only from the sorted mode.
    // The appended items live on the stack of their lambda, which works because the list throws
    // without keeping the pointer.
    const std::pair<const char*, Op> ops[] = {
        {"insert", [](GStringObjectList& l) { l.insert(0, "q"); }},
        {"insertObject", [](GStringObjectList& l) { l.insertObject(0, "q", nullptr); }},
        {"setString", [](GStringObjectList& l) { l.setString(0, "q"); }},
        {"exchange", [](GStringObjectList& l) { l.exchange(0, 1); }},
        {"exchangeItems", [](GStringObjectList& l) { l.exchangeItems(0, 1); }},
        {"appendItemPtr", [](GStringObjectList& l) { GStringObjectItem item; l.appendItemPtr(&item); }},
        {"appendItems", [](GStringObjectList& l) { GStringObjectItem item; l.appendItems({&item}); }},
    };
    for (const auto& op : ops) {
        GStringObjectList list;
        fill(list, {"a", "b"});
        list.setSorted(true);
        const Thrown t = attempt([&] { op.second(list); });
        // A call that didn't throw would leave the message empty, so this comparison also covers
        // the missing exception.
        EXPECT_EQ(t.message, sortedRefusal) << op.first;
        EXPECT_EQ(t.code, 0) << op.first;
        EXPECT_EQ(strings(list), QStringList({"a", "b"})) << op.first;
    }
}

TEST(StringObjectList, SetTextSplitsLines)
{
    struct Case { QString text; QStringList lines; };
    // "\r\n", "\n" and "\r" each end a line, but "\n\r" is two breaks and gives an empty line
    // between. A break at the very end adds no further line, and a zero character ends the whole
    // text. Those last rows pass an explicit length, since a plain literal would be cut at the
    // zero before reaching setText().
    const Case cases[] = {
        {"a\r\nb\n\nc", {"a", "b", "", "c"}},
        {"", {}},
        {"x\r\n", {"x"}},
        {"a\rb", {"a", "b"}},
        {"a\n\rb", {"a", "", "b"}},
        {"\n", {""}},
        {QString::fromLatin1("ab\0cd\ne", 7), {"ab"}},
        {QString::fromLatin1("a\n\0b", 4), {"a"}},
        {QString::fromLatin1("\0a", 2), {}},
    };
    for (const Case& c : cases) {
        GStringObjectList list;
        // The old item must be gone afterwards: setText() replaces, it doesn't append.
        list.add("old");
        list.setText(c.text);
        EXPECT_EQ(strings(list), c.lines) << c.text.toStdString();
    }

    GStringObjectList list;
    list.setText("a\r\nb\n\nc");
    // text() writes a break behind the last line too, and uses the list's own line break whatever
    // the input had.
    EXPECT_EQ(list.text(), QString("a\r\nb\r\n\r\nc\r\n"));
    list.setLineBreak(";");
    EXPECT_EQ(list.text(), QString("a;b;;c;"));
    EXPECT_EQ(GStringObjectList().text(), QString());
}

TEST(StringObjectList, FilesAreGbk)
{
    const QString steel = QString::fromUtf8("\xE9\x92\xA2\xE6\x9D\x90");
    QTemporaryDir dir;
    const QString path = dir.filePath("list.txt");

    GStringObjectList list;
    fill(list, {steel, "Q235"});
    list.saveToFile(path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Two bytes for each Chinese character, then 0d0a, "Q235" as 51323335, and a closing 0d0a.
    EXPECT_EQ(file.readAll().toHex(), QByteArray("b8d6b2c40d0a513233350d0a"));

    GStringObjectList loaded;
    loaded.loadFromFile(path);
    EXPECT_EQ(strings(loaded), QStringList({steel, "Q235"}));

    loaded.loadFromFile(dir.filePath("missing.txt"));
    // A missing file neither throws nor clears: the two items loaded before are still there.
    EXPECT_EQ(loaded.count(), 2);

    // A stream is read from its position on.
    QByteArray bytes = QByteArray::fromHex("ffff") + "one\r\ntwo";
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    // Skips the two ff bytes, which would otherwise end up in the first line.
    buffer.seek(2);
    loaded.loadFromStream(&buffer);
    EXPECT_EQ(strings(loaded), QStringList({"one", "two"}));
}

TEST(StringObjectList, BulkUpdatesStayPairedWhenTheyThrow)
{
    HookedList list;
    list.setSorted(true);
    list.setDuplicates(2);
    list.add("b");

    GStringObjectList source;
    fill(source, {"a", "b", "c"});
    // "a" goes in, "b" is already there and throws, and "c" is not reached. What was added before
    // the exception stays.
    EXPECT_TRUE(attempt([&] { list.addStrings(source); }).thrown);
    EXPECT_EQ(strings(list), QStringList({"a", "b"}));
    EXPECT_EQ(list.changings, list.changeds);

    // The bracket is closed again: the next bulk update opens one of its own.
    const int before = list.changings;
    list.setText("x");
    EXPECT_EQ(list.changings - before, 3); // bracket, clear, add
    EXPECT_EQ(list.changings, list.changeds);
}

TEST(StringObjectList, AddStringsToItself)
{
    GStringObjectList list;
    int object = 0;
    list.addObject("a", &object);
    list.add("b");
    // Source and target are the same list and grow together, so the number of items to copy must
    // be fixed before the first add, or the loop would not end.
    EXPECT_EQ(list.addStrings(list), 4);
    EXPECT_EQ(strings(list), QStringList({"a", "b", "a", "b"}));
    // Index 2 is the copy of "a"; the object pointer travels with the string.
    EXPECT_EQ(list.object(2), &object);
}
