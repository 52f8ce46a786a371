/*
 * Tests the steps that bring an older report document up to a newer version by editing its DOM
 * tree in place. The version text is turned into a number, and the step for 4.0.0 looks for an
 * option element and appends a RimSetting built from its line widths to the root. The tests
 * compare the tree before and after, also for documents the step must not touch.
 */
#include <gtest/gtest.h>

#include <QDomDocument>

#include "LVTDocumentUpgraders.h"
#include "TBXException.h"

namespace {

QDomDocument document(const char* xml)
{
    QDomDocument doc;
    EXPECT_TRUE(doc.setContent(QString::fromUtf8(xml)));
    return doc;
}

QString upgraded(QDomDocument& doc, const QString& version)
{
    // The element is a handle into doc's tree, so what the upgraders add through it appears in
    // doc. An indent of -1 prints no extra whitespace, which lets callers compare texts exactly.
    QDomElement root = doc.documentElement();
    EXPECT_TRUE(runDocumentUpgraders(root, version, QStringLiteral("4.1.0")));
    return doc.toString(-1);
}

}

TEST(DocumentUpgraders, VersionNumbers)
{
    // Each part takes one byte: 4.1.0 is 4 * 65536 + 1 * 256 = 262400, which limits a part to 255.
    // An empty text or one with only two numbers gives 0 instead of an error.
    const struct {
        const char* text;
        int number;
    } good[] = {{"4.0.0", 262144}, {"4.1.0", 262400}, {"", 0}, {"4.0", 0}, {" 1 . 2 . 3 ", 0x010203}, {"0.0.255", 255}};
    for (const auto& g : good)
        EXPECT_EQ(versionTextToNumber(QString::fromUtf8(g.text)), g.number) << g.text;
    // Refused are a fourth part, a part over 255 and a part that is no number.
    for (const char* bad : {"1.4.0.0", "4.256.0", "4.x.0", "a"}) {
        try {
            versionTextToNumber(QString::fromUtf8(bad));
            ADD_FAILURE() << bad;
        } catch (const TBXException& e) {
            EXPECT_EQ(e.message(), QStringLiteral("不合法的版本号: %1").arg(QString::fromUtf8(bad))) << bad;
            EXPECT_EQ(e.code(), -1);
        }
    }
}

TEST(DocumentUpgraders, RimSettingComesFromTheOptions)
{
    // The top width is no number, so Top is left out just like the sides that have no attribute at
    // all.
    QDomDocument doc = document("<Report><Pages/><option BodyLeftLineWidth=\"2\" BodyTopLineWidth=\"x\"/></Report>");
    upgraded(doc, QStringLiteral("4.0.0"));
    const QDomElement rims = doc.documentElement().lastChildElement();
    ASSERT_EQ(rims.tagName(), QStringLiteral("RimSetting"));
    const QDomElement rim = rims.firstChildElement();
    EXPECT_EQ(rim.tagName(), QStringLiteral("TLVTRimOption"));
    EXPECT_EQ(rim.attribute(QStringLiteral("Left")), QStringLiteral("2"));
    for (const char* absent : {"Top", "Right", "Bottom"})
        EXPECT_FALSE(rim.hasAttribute(QLatin1String(absent))) << absent;
    EXPECT_EQ(rim.attribute(QStringLiteral("Enabled")), QStringLiteral("True"));
    EXPECT_EQ(rim.attribute(QStringLiteral("Caption")), QStringLiteral("OuterRim"));
    EXPECT_EQ(rim.attribute(QStringLiteral("RangeLeft")), QStringLiteral("-1"));
    EXPECT_EQ(rim.attribute(QStringLiteral("RangeTop")), QStringLiteral("-1"));
    EXPECT_EQ(rim.attribute(QStringLiteral("RangeRight")), QStringLiteral("2147483647"));
    EXPECT_EQ(rim.attribute(QStringLiteral("RangeBottom")), QStringLiteral("2147483647"));
    // The options stay as they were.
    EXPECT_EQ(doc.documentElement().firstChildElement(QStringLiteral("option")).attributes().count(), 2);

    // The step does not look for a rim it made before.
    upgraded(doc, QStringLiteral("4.0.0"));
    EXPECT_EQ(doc.elementsByTagName(QStringLiteral("RimSetting")).count(), 2);
}

TEST(DocumentUpgraders, OtherDocumentsStayUnchanged)
{
    const char* withOption = "<Report><Detail><Option BodyLeftLineWidth=\"3\"/></Detail></Report>";
    // The step belongs to 4.0.0 itself, not to everything older: 3.9.9 passes through unchanged,
    // and the run still reports success.
    for (const char* version : {"4.1.0", "3.9.9"}) {
        QDomDocument doc = document(withOption);
        const QString before = doc.toString(-1);
        EXPECT_EQ(upgraded(doc, QLatin1String(version)), before) << version;
    }
    // The version matches here, but with no option element there is nothing to build a rim from.
    QDomDocument bare = document("<Report><Pages><Page/></Pages></Report>");
    const QString before = bare.toString(-1);
    EXPECT_EQ(upgraded(bare, QStringLiteral("4.0.0")), before);

    // The option is found depth-first, and the rim goes under the root.
    QDomDocument nested = document(withOption);
    upgraded(nested, QStringLiteral("4.0.0"));
    EXPECT_EQ(nested.documentElement().lastChildElement().tagName(), QStringLiteral("RimSetting"));
    EXPECT_EQ(nested.documentElement().lastChildElement().firstChildElement().attribute(QStringLiteral("Left")),
              QStringLiteral("3"));
}

TEST(DocumentUpgraders, FindElementByTag)
{
    QDomDocument doc = document("<a><b><c id=\"1\"/></b><C id=\"2\"/><d><c id=\"3\"/></d></a>");
    const QDomElement root = doc.documentElement();
    // The search ignores case and tests the starting element itself before its children.
    EXPECT_EQ(findElementByTag(root, QStringLiteral("A")), root);
    // Depth-first order reaches the c inside b before the C beside it, although that one lies
    // nearer to the root.
    EXPECT_EQ(findElementByTag(root, QStringLiteral("c")).attribute(QStringLiteral("id")), QStringLiteral("1"));
    const QDomElement d = root.lastChildElement();
    EXPECT_EQ(findElementByTag(d, QStringLiteral("c")).attribute(QStringLiteral("id")), QStringLiteral("3"));
    // A search from an inner element stays inside it.
    EXPECT_TRUE(findElementByTag(root.firstChildElement(), QStringLiteral("d")).isNull());
    EXPECT_TRUE(findElementByTag(root, QStringLiteral("e")).isNull());
    // A null starting element is allowed and gives a null result.
    EXPECT_TRUE(findElementByTag(QDomElement(), QStringLiteral("e")).isNull());
}
