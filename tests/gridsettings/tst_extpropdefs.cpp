/*
 * Exercises a list of code/value definitions through its text form, the splitting of one item,
 * lookup with and without an index, the binary block, and reordering. Each test reaches the list
 * through Defs, which holds one reference for the length of a scope. Items come from insert(),
 * setText() or a binary block and are read back through the list, and the last test also keeps an
 * item alive on a reference of its own.
 */
#include <gtest/gtest.h>

#include "CTBXExtPropDefs.h"
#include "GridSettingTestSupport.h"
#include "TBXException.h"

namespace {

struct Defs
{
    Defs() { list->addRef(); }
    ~Defs() { list->release(); }
    CTBXExtPropDefs* operator->() const { return list; }
    CTBXExtPropDefs* list = new CTBXExtPropDefs;
};

}

TEST(ExtPropDefs, TextFormRoundTrips)
{
    Defs d;
    d->setText(QStringLiteral("A=1|B=2"));
    ASSERT_EQ(d->count(), 2);
    // The written form puts " | " before the first item too. Reading it back has to skip that
    // empty leading piece, or e would count three items.
    EXPECT_EQ(d->getText(), QStringLiteral(" | A=1 | B=2"));
    Defs e;
    e->setText(d->getText());
    ASSERT_EQ(e->count(), 2);
    EXPECT_EQ(e->item(1)->getText(), QStringLiteral("B=2"));
}

TEST(ExtPropDefs, ItemTextSplitsAtExactlyOneEquals)
{
    struct Case { const char* text; const char* code; const char* value; };
    // One def serves all the cases in turn, so "a=b=c" also shows that a text without exactly one
    // "=" wipes the value "rest" left by the case before. Spaces survive setText(), whereas
    // setCode() trims them.
    const Case cases[] = {
        {"=rest", "", "rest"}, {"a=b=c", "", ""}, {"noequals", "", ""}, {" k = v ", " k ", " v "},
    };
    Defs d;
    CTBXExtPropDef* def = d->insert(-1);
    for (const Case& c : cases) {
        def->setText(QString::fromUtf8(c.text));
        EXPECT_EQ(def->getCode(), QString::fromUtf8(c.code)) << c.text;
        EXPECT_EQ(def->getValue(), QString::fromUtf8(c.value)) << c.text;
    }
    def->setCode(QStringLiteral("  trimmed "));
    EXPECT_EQ(def->getCode(), QStringLiteral("trimmed"));
}

TEST(ExtPropDefs, LookupIgnoresCaseUntilIndexed)
{
    Defs d;
    d->insert(-1)->setCode(QStringLiteral("Alpha"));
    d->insert(-1)->setCode(QStringLiteral("Beta"));
    d->insert(-1)->setCode(QStringLiteral("Gamma"));
    EXPECT_EQ(d->indexOf(QStringLiteral("BETA")), 1);
    d->buildCodeIndex();
    EXPECT_EQ(d->indexOf(QStringLiteral("BETA")), -1);
    EXPECT_EQ(d->indexOf(QStringLiteral("Beta")), 1);
    d->remove(0);
    // Gamma was at 2 when the index was built; removing item 0 must not leave that old position in
    // the answer.
    EXPECT_EQ(d->indexOf(QStringLiteral("Gamma")), 1);
    d->buildCodeIndex();
    d->item(1)->setText(QStringLiteral("Delta=4"));
    EXPECT_EQ(d->indexOf(QStringLiteral("Delta")), 1);
    EXPECT_EQ(d->indexOf(QStringLiteral("Gamma")), -1);
    d->remove(7);
    EXPECT_EQ(d->count(), 2);
    EXPECT_EQ(d->itemByCode(QStringLiteral("none")), nullptr);
}

TEST(ExtPropDefs, IndexRefusesEmptyAndRepeatedCodes)
{
    Defs d;
    d->insert(-1)->setCode(QStringLiteral("x"));
    d->insert(-1)->setCode(QStringLiteral("X"));
    // "x" and "X" count as two codes here, because the indexed lookup is case-sensitive.
    EXPECT_NO_THROW(d->buildCodeIndex());
    d->insert(-1)->setCode(QStringLiteral("x"));
    try {
        d->buildCodeIndex();
        FAIL() << "repeated code accepted";
    } catch (const TBXException& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("[x]")));
        EXPECT_EQ(e.code(), -1);
    }
    d->clear();
    d->insert(-1);
    EXPECT_THROW(d->buildCodeIndex(), TBXException);
}

TEST(ExtPropDefs, BinaryBlock)
{
    Defs d;
    EXPECT_EQ(binaryOf(*d.list), QByteArray(4, '\0'));
    d->insert(-1)->setCode(QStringLiteral("c"));
    d->item(0)->setValue(QStringLiteral("v"));
    const QByteArray block = binaryOf(*d.list);
    // Count first, as four bytes with the low byte first, then each item: the code behind a
    // one-byte length (01 63) and the value behind a four-byte length (01000000 76).
    EXPECT_EQ(block, QByteArray::fromHex("01000000" "0163" "0100000076"));

    // A code with spaces around it comes back trimmed.
    Defs e;
    readBinary(*e.list, QByteArray::fromHex("01000000" "03206320" "00000000"));
    EXPECT_EQ(e->item(0)->getCode(), QStringLiteral("c"));
}

TEST(ExtPropDefs, MoveAndObjectListOwnership)
{
    Defs d;
    for (const char* code : {"a", "b", "c"})
        d->insert(-1)->setCode(QLatin1String(code));
    d->move(0, 2);
    EXPECT_EQ(d->getText(), QStringLiteral(" | b= | c= | a="));

    // A reference taken by a user keeps an item alive after the list drops it.
    CTBXExtPropDef* kept = d->item(0);
    kept->addRef();
    d->clear();
    EXPECT_EQ(kept->getCode(), QStringLiteral("b"));
    // clear() gave up the list's reference, so this was the last one and kept may not be used
    // afterwards.
    EXPECT_EQ(kept->release(), 0u);
}
