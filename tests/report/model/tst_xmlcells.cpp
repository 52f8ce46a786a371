/*
 * Tests the helpers for cell addresses, XML attributes and documents, and exceptions, mostly
 * through tables of inputs with expected results. Cell names are parsed and built in both
 * directions, with column letters counting as digits of base 26 and 0 standing for no letter. The
 * XML tests settle when an attribute is written, what a missing or unreadable one yields and how
 * documents are encoded. The two ways of reading booleans differ: the attribute reader falls back
 * or answers false, whereas parseBoolText raises.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDomDocument>
#include <stdexcept>

#include "LVTCellAddress.h"
#include "LVTConsts.h"
#include "LVTModelTestUtils.h"
#include "LVTXmlUtils.h"

TEST(LVTCellAddress, ParsesAndRefuses)
{
    struct Case {
        const char* text;
        bool ok;
        int row;
        int col;
    };
    // Letters are read in either case: AA is 26 + 1 = 27 and ALL is 676 + 12 * 26 + 12 = 1000.
    // That is the last column allowed, so ALM is refused. A leading 0 stands for column 0 and
    // still needs a row, which is why "03" passes and "0" does not. Rows end at 2147483647, the
    // largest int32_t.
    const Case cases[] = {
        {"A1", true, 1, 1},          {"b12", true, 12, 2},   {"AA3", true, 3, 27},
        {"AA10", true, 10, 27},      {"ab5", true, 5, 28},   {"03", true, 3, 0},
        {"00", true, 0, 0},          {"ALL1", true, 1, 1000}, {"A2147483647", true, 2147483647, 1},
        {"A", false, 0, 0},          {"12", false, 0, 0},    {"1A", false, 0, 0},
        {"A1B", false, 0, 0},        {"A1 ", false, 0, 0},   {" A1", false, 0, 0},
        {"AAAA1", false, 0, 0},      {"ALM1", false, 0, 0},  {"", false, 0, 0},
        {"A2147483648", false, 0, 0}, {"A99999999999", false, 0, 0}, {"0", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // No valid address gives -7, so a parser that reports success without setting row and
        // column is caught.
        int32_t row = -7;
        int32_t col = -7;
        EXPECT_EQ(parseCellAddress(QString::fromLatin1(c.text), row, col), c.ok);
        EXPECT_EQ(isCellAddress(QString::fromLatin1(c.text)), c.ok);
        if (c.ok) {
            EXPECT_EQ(row, c.row);
            EXPECT_EQ(col, c.col);
        }
    }
    LVTCellPos pos;
    // The position is made of row and then column, the reverse of the written order: b12 is row
    // 12, column 2.
    EXPECT_EQ(parseCellPos(pos, QStringLiteral("b12")), LVTCellPos(12, 2));
    // Where parseCellAddress returns false, parseCellPos raises an exception.
    for (const char* bad : {"A", "12"})
        EXPECT_EQ(lvtMessageOf([&] { parseCellPos(pos, QLatin1String(bad)); }), QStringLiteral("非法单元格表达式"));
}

TEST(LVTCellAddress, Names)
{
    // There is no zero digit among the letters: 26 is still Z, 52 is 26 + 26 and so AZ, and 703 is
    // 676 + 26 + 1, the first name with three letters. Column 0 is written as "0", matching what
    // the parser accepts.
    const std::pair<int, const char*> letters[] = {{0, "0"}, {1, "A"}, {26, "Z"}, {27, "AA"}, {52, "AZ"}, {703, "AAA"}};
    for (const auto& l : letters)
        EXPECT_EQ(columnLetters(l.first), QLatin1String(l.second));
    EXPECT_EQ(cellAddress(5, 28), QStringLiteral("AB5"));
    EXPECT_EQ(cellAddress(1, 1), QStringLiteral("A1"));
    EXPECT_EQ(cellAddress(0, 0), QStringLiteral("00"));
    EXPECT_EQ(prependChar(QStringLiteral("Row"), QLatin1Char('@')), QStringLiteral("@Row"));
}

TEST(LVTXmlUtils, AttributesAndElements)
{
    QDomDocument doc = createXmlDocument();
    QDomElement report = addChildElement(doc, QStringLiteral("Report"));
    QDomElement detail = addChildElement(report, QStringLiteral("Detail"));
    // The lookup ignores case: "detail" finds the element created as "Detail".
    EXPECT_EQ(findChildElement(report, QStringLiteral("detail")), detail);
    EXPECT_TRUE(findChildElement(report, QStringLiteral("Other")).isNull());

    // A default value is written only onto an element that already has the attribute.
    writeIntAttribute(detail, QStringLiteral("HorzAlignment"), 0, 0);
    writeBoolAttribute(detail, QStringLiteral("Visible"), true, true);
    writeUIntAttribute(detail, QStringLiteral("Color"), 7, 7);
    EXPECT_FALSE(detail.hasAttributes());
    // With the attribute already present, the default has to be written over it. Skipping the
    // write would leave the old 3 to be read back.
    detail.setAttribute(QStringLiteral("HorzAlignment"), QStringLiteral("3"));
    writeIntAttribute(detail, QStringLiteral("HorzAlignment"), 0, 0);
    EXPECT_EQ(detail.attribute(QStringLiteral("HorzAlignment")), QStringLiteral("0"));
    writeBoolAttribute(detail, QStringLiteral("Visible"), false, true);
    // Written as an unsigned number; as a signed one the same bits would read -16777216.
    writeUIntAttribute(detail, QStringLiteral("Color"), 0xFF000000u, 0);
    writeIntAttribute(detail, QStringLiteral("Neg"), -5, 0);
    // Strings follow another rule: an empty text equal to its default is still written, as the
    // hasAttribute check below shows.
    writeStrAttribute(detail, QStringLiteral("Name"), QString(), QString());
    EXPECT_EQ(detail.attribute(QStringLiteral("Visible")), QStringLiteral("False"));
    EXPECT_EQ(detail.attribute(QStringLiteral("Color")), QStringLiteral("4278190080"));
    EXPECT_EQ(detail.attribute(QStringLiteral("Neg")), QStringLiteral("-5"));
    EXPECT_TRUE(detail.hasAttribute(QStringLiteral("Name")));

    // Only the word "true", in any case, reads as true; "1" and "T" give false, although
    // parseBoolText accepts both.
    const std::pair<const char*, bool> bools[] = {{"TRUE", true}, {"true", true}, {"True", true}, {"1", false}, {"T", false}};
    for (const auto& b : bools) {
        detail.setAttribute(QStringLiteral("B"), QLatin1String(b.first));
        // The default passed in is the opposite of the expected answer, so falling back to it
        // would fail the check.
        EXPECT_EQ(readBoolAttribute(detail, QStringLiteral("B"), !b.second), b.second) << b.first;
    }
    EXPECT_TRUE(readBoolAttribute(detail, QStringLiteral("Missing"), true));
    detail.setAttribute(QStringLiteral("I"), QStringLiteral("x1"));
    // A text that is no number gives the default, just as a missing attribute does.
    EXPECT_EQ(readIntAttribute(detail, QStringLiteral("I"), 9), 9);
    EXPECT_EQ(readIntAttribute(detail, QStringLiteral("Missing"), 4), 4);
    EXPECT_EQ(readStrAttribute(detail, QStringLiteral("Missing"), QStringLiteral("d")), QStringLiteral("d"));

    addChildElement(detail, QStringLiteral("A"));
    // The text node stands between two elements. Removing the child elements must take both and
    // leave this one node.
    detail.appendChild(doc.createTextNode(QStringLiteral("t")));
    addChildElement(detail, QStringLiteral("B"));
    removeChildElements(detail);
    EXPECT_TRUE(detail.firstChildElement().isNull());
    EXPECT_EQ(detail.childNodes().count(), 1);
}

TEST(LVTXmlUtils, DocumentsAreUtf8)
{
    // Made without createXmlDocument, so it has no XML declaration of its own; the one found in
    // the saved bytes is added on saving.
    QDomDocument doc;
    QDomElement root = addChildElement(doc, QStringLiteral("Report"));
    root.setAttribute(QStringLiteral("Name"), QStringLiteral("钢结构"));
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    saveXmlDocument(doc, &out);
    const QByteArray bytes = out.data();
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")) << bytes.constData();
    EXPECT_TRUE(bytes.contains(QStringLiteral("钢结构").toUtf8()));

    QBuffer in;
    in.setData(bytes);
    in.open(QIODevice::ReadOnly);
    EXPECT_EQ(parseXmlDocument(&in).documentElement().attribute(QStringLiteral("Name")), QStringLiteral("钢结构"));
    QBuffer bad;
    // The unclosed x makes the text malformed. The parser answers with a document without a root
    // element instead of raising.
    bad.setData("<Report><x></Report>");
    bad.open(QIODevice::ReadOnly);
    EXPECT_TRUE(parseXmlDocument(&bad).documentElement().isNull());
    EXPECT_TRUE(createXmlDocument().firstChild().isProcessingInstruction());
}

TEST(LVTException, RaisingAndTexts)
{
    try {
        // The marker %s is replaced by the argument, and the code is carried along unchanged.
        // Catching TBXException here and LVTException below shows that the exception can be
        // handled as either.
        raiseLVTException(QStringLiteral("参数%s越界"), QStringLiteral("P1"), -1);
        FAIL();
    } catch (const TBXException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("参数P1越界"));
        EXPECT_EQ(e.code(), -1);
    }
    try {
        // A text without %s has its %1 filled instead.
        raiseLVTException(QStringLiteral("no marker %1 here"), QStringLiteral("X"), 5);
        FAIL();
    } catch (const LVTException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("no marker X here"));
        EXPECT_EQ(e.code(), 5);
    }
    EXPECT_THROW(raiseOutOfRange(), std::out_of_range);
    try {
        checkIndex(3, 3);
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "invalid vector<T> subscript");
    }

    EXPECT_EQ(format(lvt::txtCellLeftMasterCircular(), QStringLiteral("B3"), QStringLiteral("%s")),
              QStringLiteral("Cell B3:左主格循环引用"));
    // Each call fills one marker and leaves the others for the next call, so the arguments must
    // come in the order of the text: extended cell, design cell, message.
    const QString once = format(lvt::txtExtError(), QStringLiteral("E5"), QStringLiteral("%s"));
    const QString twice = format(once, QStringLiteral("B2"), QStringLiteral("%s"));
    EXPECT_EQ(format(twice, QStringLiteral("boom"), QStringLiteral("%s")),
              QStringLiteral("Extend Cell E5, Design Cell B2:扩展错误:boom "));
}

TEST(LVTXmlUtils, BooleanTexts)
{
    // Spaces around the text and its case do not matter, and single letters and digits are
    // accepted too.
    const std::pair<const char*, bool> good[] = {{" true ", true}, {"T", true}, {"1", true}, {"f", false}, {"FALSE", false}, {"0", false}};
    for (const auto& g : good)
        EXPECT_EQ(parseBoolText(QLatin1String(g.first)), g.second) << g.first;
    // An empty text is refused here, although a CLVTValueObject of type 5 turns it into False.
    for (const char* bad : {"yes", "", "2", "tru"})
        EXPECT_EQ(lvtMessageOf([&] { parseBoolText(QLatin1String(bad)); }), QStringLiteral("非法布尔值")) << bad;
}
