/*
 * Tests single parameters and the list that holds them: lookup by name, XML, default values given
 * as expressions, and changes of type. Names are compared without regard to case. Adding a name
 * twice is refused, but loading accepts repeats. Several tests look at what is left after a
 * refused call, since the list or the stored text must still be usable then.
 */
#include <gtest/gtest.h>

#include <QDomDocument>
#include <stdexcept>

#include "LVTConsts.h"
#include "LVTModelTestUtils.h"
#include "LVTParameters.h"

namespace {

QDomElement parseElement(QDomDocument& doc, const char* xml)
{
    // An ASSERT cannot be used here, as it may only leave a function that returns void.
    EXPECT_TRUE(doc.setContent(QByteArray(xml)));
    return doc.documentElement();
}

}

TEST(LVTParameters, NamesAndIndexes)
{
    CLVTParameters list;
    list.addParameter(QStringLiteral("date"), 6);
    EXPECT_EQ(lvtMessageOf([&] { list.addParameter(QStringLiteral("Date"), 4); }),
              QStringLiteral("不允许添加已经存在的参数名称: Date"));
    EXPECT_EQ(list.count(), 1);
    // An index outside the list gets the same message as a system parameter when removing, whereas
    // item throws std::out_of_range.
    EXPECT_EQ(lvtMessageOf([&] { list.removeAt(1); }), QStringLiteral("不允许删除系统参数"));
    EXPECT_EQ(lvtMessageOf([&] { list.removeAt(-1); }), QStringLiteral("不允许删除系统参数"));
    EXPECT_THROW(list.item(1), std::out_of_range);
    EXPECT_EQ(list.findParameter(QStringLiteral("none")), nullptr);

    // Equal names from a file are kept; the later one is found.
    QDomDocument doc;
    // Loading replaces the list, so date is gone and the count is 2, not 3. The child called Other
    // is read like the first one.
    list.loadFromXML(parseElement(doc, "<Parameters><Parameter Name=\"P\" DataType=\"2\" Value=\"1\"/>"
                                       "<Other Name=\"p\" DataType=\"2\" Value=\"2\"/></Parameters>"));
    EXPECT_EQ(list.count(), 2);
    EXPECT_EQ(list.indexOf(QStringLiteral("P")), 1);
    EXPECT_EQ(list.findParameter(QStringLiteral("P"))->asInteger(), 2);
    list.removeAt(0);
    EXPECT_EQ(list.item(0)->asInteger(), 2);
}

TEST(LVTParameters, ReadingAndWriting)
{
    QDomDocument doc;
    CLVTParameter p(QString(), 1);
    // The type given at construction does not survive: with no DataType it becomes 0. The length x
    // is not a number and gives 0, and without a Value the parameter counts as unassigned.
    p.loadFromXML(parseElement(doc, "<Parameter Name=\"N\" DataLength=\"x\"/>"));
    EXPECT_EQ(p.getDataType(), 0);
    EXPECT_EQ(p.designDataType(), 0);
    EXPECT_EQ(p.getDataLength(), 0);
    EXPECT_FALSE(p.isAssigned());

    CLVTParameter list(QStringLiteral("L"), 9);
    list.setAsString(QStringLiteral("a"));
    QDomElement e = doc.createElement(QStringLiteral("Parameter"));
    list.saveToXML(e);
    // For type 9 no Value is written, even though one has been set.
    EXPECT_FALSE(e.hasAttribute(QStringLiteral("Value")));

    CLVTParameters empty;
    const QString text = empty.toXMLString();
    EXPECT_EQ(text.trimmed(), QStringLiteral("<Parameter/>"));
    empty.addParameter(QStringLiteral("X"), 2);
    // The text of an empty list is still valid XML, and reading it empties a list that had an
    // entry.
    empty.fromXMLString(text);
    EXPECT_EQ(empty.count(), 0);
}

TEST(LVTParameters, BadXmlTextKeepsTheList)
{
    CLVTParameters list;
    list.addParameter(QStringLiteral("A"), 2)->setAsInteger(3);
    // The text is parsed before the list is touched, so a failure keeps the old entries. An empty
    // text raises no error and changes nothing either.
    EXPECT_EQ(lvtMessageOf([&] { list.fromXMLString(QStringLiteral("not <xml")); }), QStringLiteral("XML 格式非法"));
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(list.item(0)->asInteger(), 3);
    list.fromXMLString(QString());
    EXPECT_EQ(list.count(), 1);
}

TEST(LVTParameters, DefaultValuesAreEvaluated)
{
    CLVTParameters list;
    ILVTParameter* i = list.addParameter(QStringLiteral("I"), 2);
    // The expression is evaluated at once and its result becomes the value, 2, while the default
    // itself reads back as the text 1+1.
    i->setDefaultValue(QStringLiteral("1+1"));
    EXPECT_EQ(i->getDefaultValue(), QStringLiteral("1+1"));
    EXPECT_TRUE(i->isAssigned());
    EXPECT_EQ(i->asInteger(), 2);

    ILVTParameter* s = list.addParameter(QStringLiteral("S"), 4);
    s->setDefaultValue(QStringLiteral("'ab' + 'c'"));
    EXPECT_EQ(s->asString(), QStringLiteral("abc"));
    s->setAsString(QStringLiteral("kept"));
    // Clearing the default leaves the current value alone.
    s->setDefaultValue(QString());
    EXPECT_EQ(s->asString(), QStringLiteral("kept"));

    // A list type stores the text only.
    ILVTParameter* l = list.addParameter(QStringLiteral("L"), 7);
    l->setDefaultValue(QStringLiteral("1+1"));
    EXPECT_FALSE(l->isAssigned());

    ILVTParameter* bad = list.addParameter(QStringLiteral("B"), 2);
    EXPECT_THROW(bad->setDefaultValue(QStringLiteral("1+")), LVTException);
    // The text is kept even though evaluating it threw, so a caller that catches the error still
    // finds the new default.
    EXPECT_EQ(bad->getDefaultValue(), QStringLiteral("1+"));
    EXPECT_THROW(bad->setDefaultValue(QStringLiteral("Unknown + 1")), LVTException);
}

TEST(LVTParameters, TypeChangeDropsTheOldContent)
{
    CLVTParameter p(QStringLiteral("P"), 4);
    p.setAsString(QStringLiteral("abc"));
    // Changing the type does not convert: abc becomes 0 without an error, and on the way back the
    // 5 becomes an empty string, not the text 5.
    p.setDataType(2);
    EXPECT_EQ(p.asInteger(), 0);
    EXPECT_EQ(p.asString(), QStringLiteral("0"));
    p.setAsInteger(5);
    p.setDataType(4);
    EXPECT_EQ(p.asString(), QString());
}
