/*
 * Checks the free helper functions of TBLUtils: version and name parsing, a length limit, two type
 * mappings and some string helpers. The tests are independent and mostly table-driven, so a new
 * case is usually one more row.
 */
#include <gtest/gtest.h>

#include "TBLUtils.h"
#include "TBXException.h"

namespace {

// %1 takes the offending text, which is sometimes one part and sometimes the whole input.
const QString versionMessage =
    "Invalid version number[%1]. Version number must range from 0 to 255, and shall not "
    "contain Build number";

}

TEST(ParseVersion, Accepted)
{
    // Parts are packed one byte each: 1.2.3 is 1 * 65536 + 2 * 256 + 3 = 66051, and 2.5 is 2 * 256
    // + 5 = 517. An empty part drops what stands before it, so 1..3 gives 3 and 1.2. gives 0.
    struct { const char* text; int expected; } cases[] = {
        {"", 0},
        {"   ", 0},
        {"1.2.3", 66051},
        {"  1 . 2 .  3 ", 66051},
        {"2.5", 517},
        {"7", 7},
        {"1..3", 3},
        {"255.255.255", 0xFFFFFF},
        {"0.0.0", 0},
        {"1.2.", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseVersion(c.text), c.expected) << c.text;
}

TEST(ParseVersion, Refused)
{
    // A part that is no number is named alone. A fourth part or a value outside 0 to 255 names the
    // whole input, spaces included.
    struct { const char* text; const char* named; } cases[] = {
        {"a.1", "a"},
        {"1.x.3", "x"},
        {"1.2.3.4", "1.2.3.4"},
        {"1.256.0", "1.256.0"},
        {" 1.-1 ", " 1.-1 "},
    };
    for (const auto& c : cases) {
        try {
            parseVersion(c.text);
            ADD_FAILURE() << "no exception for " << c.text;
        } catch (const TBLException& e) {
            EXPECT_EQ(e.message(), versionMessage.arg(c.named)) << c.text;
            EXPECT_EQ(e.code(), -1);
        }
    }
}

TEST(SplitQualifiedName, SplitsAtTheLastDot)
{
    // The argument is changed in place: it keeps the trimmed owner while the name is returned.
    QString text = " owner . sub . name ";
    EXPECT_EQ(splitQualifiedName(text), QString("name"));
    EXPECT_EQ(text, QString("owner . sub"));

    // Without a dot nothing is trimmed, and the argument ends up empty.
    QString plain = " plain ";
    EXPECT_EQ(splitQualifiedName(plain), QString(" plain "));
    EXPECT_EQ(plain, QString());
}

TEST(CheckStringLength, LimitIs255Characters)
{
    EXPECT_EQ(checkStringLength(QString()), 0);
    // 255 non-ASCII characters pass, so characters are counted and not encoded bytes.
    EXPECT_EQ(checkStringLength(QString(255, QChar(0x94A2))), 255);
    try {
        checkStringLength(QString(256, 'x'));
        ADD_FAILURE() << "no exception";
    } catch (const TBLException& e) {
        EXPECT_EQ(e.code(), 27);
        EXPECT_EQ(e.message(), QString("Length of character string must be less than or equal to 255"));
    }
}

TEST(TypeMapping, FieldTypeToExpressionType)
{
    struct { int expected; int types[4]; } rows[] = {
        {2, {10, 20, 30, 40}},
        {7, {11, 21, 31, 41}},
        {10, {12, 22, 32, 42}},
        {1, {13, 23, 33, 43}},
        {9, {14, 24, 34, 44}},
        {13, {17, 27, 35, 45}},
        {11, {18, 28, 36, 46}},
        {14, {19, 29, 37, 47}},
        {15, {38, 48, 70, 71}},
        {0, {0, 15, 16, 49}},
    };
    for (const auto& r : rows)
        for (int t : r.types)
            EXPECT_EQ(tblFieldTypeToXPRType(t), r.expected) << t;
    // Only the low byte counts: 266 is 256 + 10, and 0x1200 + 70 is treated as 70.
    EXPECT_EQ(tblFieldTypeToXPRType(266), tblFieldTypeToXPRType(10));
    EXPECT_EQ(tblFieldTypeToXPRType(0x1200 + 70), 15);
}

TEST(TypeMapping, ExpressionTypeToGridKind)
{
    // Indexed by expression type, from 0 to 16.
    const int expected[] = {3, 4, 1, 1, 1, 1, 1, 2, 2, 5, 3, 8, 6, 7, 9, 7, 0};
    for (int type = 0; type <= 16; ++type)
        EXPECT_EQ(xprTypeToGridType(type), expected[type]) << type;
    EXPECT_EQ(xprTypeToGridType(-1), 0);
    // Here the value is not cut to its low byte, otherwise 258 would map like 2 and give 1.
    EXPECT_EQ(xprTypeToGridType(256 + 2), 0);
}

TEST(ClientStrings, Helpers)
{
    EXPECT_EQ(concatChar("ab", 'c'), QString("abc"));
    EXPECT_EQ(concatChar(QString(), QChar(0x94A2)), QString(QChar(0x94A2)));
    EXPECT_TRUE(sameText("Abc", "aBC"));
    EXPECT_FALSE(sameText("Abc", "Abd"));
    // The literal is split because A is a hex digit and would be read as part of the escape.
    EXPECT_EQ(toGbk(QString::fromUtf8("钢A")), QByteArray("\xB8\xD6" "A"));
    // The explicit length keeps the zero byte and what follows it in the comparison.
    EXPECT_EQ(toGbk(QString("a") + QChar(0) + "b"), QByteArray("a\0b", 3));
}
