/*
 * Checks the small functions beneath the grid-setting reader: looking up child elements and
 * attributes in a QDom tree, writing them back, loading and serialising whole documents, and
 * converting stored numbers and texts to Qt values. Reading tests parse literal XML, writing tests
 * build a tree and look at what it holds. Documents nested too deeply must be stopped on both the
 * file and the text route.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QVariant>

#include "TBXException.h"
#include "TBXGridSettingXMLReader.h"
#include "TBXGridValueUtils.h"
#include "TBXXmlUtils.h"
#include "XmlDepthForms.h"

namespace {

// The parse result is not checked, so a typing error in a test's XML shows up as failed lookups in
// the test, not here.
QDomDocument parse(const char* xml)
{
    QDomDocument d;
    d.setContent(QByteArray(xml));
    return d;
}

}

// Element lookup ignores case and takes the first match, so A:FIXEDCOLS with 3 beats the exact
// a:FixedCols with 4. Text of nested elements is joined in order: x, y and z give "xyz".
// Unreadable numbers become 0, and the default is for missing elements.
TEST(XmlUtils, FindingAndReadingChildren)
{
    const QDomDocument d = parse("<o:G><A:FIXEDCOLS>3</A:FIXEDCOLS><a:FixedCols>4</a:FixedCols>"
                                 "<a:Nested>x<b>y</b>z</a:Nested><a:Bad>zz</a:Bad></o:G>");
    const QDomElement root = d.documentElement();
    EXPECT_EQ(findChildElement(root, QStringLiteral("a:FixedCols")).text(), QStringLiteral("3"));
    EXPECT_EQ(readChildText(root, QStringLiteral("a:Nested"), QString()), QStringLiteral("xyz"));
    EXPECT_EQ(readChildInt(root, QStringLiteral("a:Bad"), -1), 0);
    EXPECT_EQ(readChildInt(root, QStringLiteral("a:Missing"), -1), -1);
}

// Attributes follow other rules than child elements: names are case-sensitive, and an unreadable
// number gives the default, here 9 for "big". A flag uses its default only when absent; present
// but "1" or empty, it is false even with a default of true.
TEST(XmlUtils, ReadingValues)
{
    const QDomDocument d = parse("<e FontSize=\"big\" a=\"true\" b=\"TRUE\" c=\"1\" d=\"\"/>");
    const QDomElement e = d.documentElement();
    EXPECT_EQ(readIntAttribute(e, QStringLiteral("FontSize"), 9), 9);
    EXPECT_TRUE(readBoolAttribute(e, QStringLiteral("a"), false));
    EXPECT_TRUE(readBoolAttribute(e, QStringLiteral("b"), false));
    EXPECT_FALSE(readBoolAttribute(e, QStringLiteral("c"), true));
    EXPECT_FALSE(readBoolAttribute(e, QStringLiteral("d"), true));
    EXPECT_TRUE(readBoolAttribute(e, QStringLiteral("absent"), true));
    EXPECT_EQ(readStrAttribute(e, QStringLiteral("FONTSIZE"), QStringLiteral("def")), QStringLiteral("def"));
}

TEST(XmlUtils, WritingLeavesDefaultsOutAndUpdatesInPlace)
{
    QDomDocument d = createXmlDocument();
    QDomElement e = d.createElement(QStringLiteral("o:G"));
    d.appendChild(e);
    // A default value creates no element. The later writes of 5, 0 and 7 must share one element
    // that ends with the last value, not add siblings.
    writeChildInt(e, QStringLiteral("a:N"), 0, 0);
    EXPECT_TRUE(findChildElement(e, QStringLiteral("a:N")).isNull());
    writeChildInt(e, QStringLiteral("a:N"), 5, 0);
    writeChildInt(e, QStringLiteral("a:N"), 0, 0);
    writeChildText(e, QStringLiteral("a:N"), QStringLiteral("7"), QString());
    EXPECT_EQ(e.elementsByTagName(QStringLiteral("a:N")).size(), 1);
    EXPECT_EQ(readChildText(e, QStringLiteral("a:N"), QString()), QStringLiteral("7"));

    writeStrAttribute(e, QStringLiteral("s"), QString(), QString());
    EXPECT_FALSE(e.hasAttribute(QStringLiteral("s")));
    // An attribute that already exists must be overwritten even by a default value, or "old" would
    // survive. The fallback "none" in the read tells an empty attribute from a missing one.
    e.setAttribute(QStringLiteral("s"), QStringLiteral("old"));
    writeStrAttribute(e, QStringLiteral("s"), QString(), QString());
    EXPECT_EQ(e.attribute(QStringLiteral("s"), QStringLiteral("none")), QString());
    writeBoolAttribute(e, QStringLiteral("b"), true, false);
    writeBoolAttribute(e, QStringLiteral("f"), false, false);
    EXPECT_EQ(e.attribute(QStringLiteral("b")), QStringLiteral("True"));
    EXPECT_FALSE(e.hasAttribute(QStringLiteral("f")));
}

TEST(XmlUtils, Documents)
{
    const QDomDocument fresh = createXmlDocument();
    EXPECT_TRUE(fresh.documentElement().isNull());
    EXPECT_EQ(fresh.toString().trimmed(), QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"));

    QDomDocument d = createXmlDocument();
    QDomElement e = d.createElement(QStringLiteral("o:G"));
    d.appendChild(e);
    // Attributes are added as b, xmlns:a, a but must come out as xmlns:a, a, b, so the bytes do
    // not depend on insertion order.
    e.setAttribute(QStringLiteral("b"), QStringLiteral("2"));
    e.setAttribute(QStringLiteral("xmlns:a"), QStringLiteral("attribute"));
    e.setAttribute(QStringLiteral("a"), QStringLiteral("1"));
    addChildElement(e, QStringLiteral("a:T")).appendChild(d.createTextNode(QStringLiteral("x<y")));
    EXPECT_EQ(xmlDocumentBytes(d, 4), QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                                 "<o:G xmlns:a=\"attribute\" a=\"1\" b=\"2\">\n"
                                                 "    <a:T>x&lt;y</a:T>\n"
                                                 "</o:G>\n"));

    QTemporaryDir dir;
    const QString junk = dir.filePath(QStringLiteral("junk.xml"));
    QFile f(junk);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not xml at all");
    f.close();
    // Failure is reported by a null document plus an error text, not by an exception. The string
    // is reused, so the second check also proves that the message was replaced.
    QString error;
    EXPECT_TRUE(loadXmlDocument(junk, &error).isNull());
    EXPECT_TRUE(error.contains(junk));
    EXPECT_TRUE(loadXmlDocument(dir.filePath(QStringLiteral("missing.xml")), &error).isNull());
    EXPECT_TRUE(error.contains(QStringLiteral("missing.xml")));
}

// QDom recurses once per level: a deep file is refused before it reaches the parser,
// whatever form hides its levels.
TEST(XmlUtils, DeepDocumentsAreRefusedBeforeParsing)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("deep.xml"));
    const QString deeper = QStringLiteral("elements nest deeper than 256 levels");
    auto forms = xmlforms::deepForms("o:G", 25000);
    forms.append({"plain", "<o:G>" + QByteArray("<a>").repeated(25000) + QByteArray("</a>").repeated(25000) + "</o:G>"});
    // Both routes must refuse the same forms for the same reason but report it differently: the
    // file loader returns a null document with an error naming the file, while parseText throws.
    // The failures are non-fatal, so the remaining forms still run and form.name tells which one
    // broke.
    for (const xmlforms::Form& form : forms) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(xmlforms::bytesOf(form));
        f.close();
        QString error;
        EXPECT_TRUE(loadXmlDocument(file, &error).isNull()) << form.name;
        EXPECT_EQ(error, QStringLiteral("The file %1 is not valid XML: %2").arg(file, deeper)) << form.name;
        try {
            TBXGridSettingXMLReader::parseText(QString::fromUtf8(form.text));
            ADD_FAILURE() << "a deep text was parsed: " << form.name;
        } catch (const TBXException& e) {
            EXPECT_EQ(e.message(), QStringLiteral("The grid-setting text is not valid XML: %1").arg(deeper)) << form.name;
        }
    }
}

// Types 12 and 16 have no variant type and give Invalid. A cell is centred vertically even for (0,
// 0), whereas a title can end up with no alignment flags, as (0, 4) does. Empty text counts as
// plain, a leading = marks an expression, and expressionText removes both that sign and the outer
// spaces.
TEST(ValueUtils, Conversions)
{
    EXPECT_EQ(dataTypeToVariantType(12), int(QVariant::Invalid));
    EXPECT_EQ(dataTypeToVariantType(16), int(QVariant::Invalid));
    EXPECT_EQ(dataTypeToVariantType(0), int(QVariant::String));
    EXPECT_EQ(dataTypeToVariantType(8), int(QVariant::Double));
    EXPECT_EQ(dataTypeToVariantType(14), int(QVariant::Uuid));
    EXPECT_EQ(toCellAlignment(0, 0), Qt::Alignment(Qt::AlignVCenter));
    EXPECT_EQ(toCellAlignment(3, 3), Qt::AlignHCenter | Qt::AlignVCenter | Qt::AlignJustify);
    EXPECT_EQ(toTitleAlignment(0, 4), Qt::Alignment());
    EXPECT_EQ(toTitleAlignment(2, 3), Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_TRUE(isPlainText(QString()));
    EXPECT_FALSE(isPlainText(QStringLiteral("=a")));
    EXPECT_EQ(expressionText(QStringLiteral("  =a+b ")), QStringLiteral("a+b"));
}
