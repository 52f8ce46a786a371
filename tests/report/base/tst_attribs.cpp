/*
 * Checks how attribute values convert between booleans, numbers and text, and how a set of
 * attributes is filled from text and XML. The first test drives a table in which one typed write
 * goes into a fresh attribute and is read back in three forms. The second builds sets from
 * separated text, by find-or-add and from a DOM element, then looks items up by position, name and
 * interface.
 */
#include <gtest/gtest.h>

#include <QDomDocument>

#include <functional>
#include <memory>

#include "LVTAttribs.h"
#include "LVTException.h"

namespace {

// Missing stands for the plain base class, whose rows show that it drops each write and reads back
// as false, 0 and a single space.
enum Kind { Missing, Bool, Int, Str };

std::unique_ptr<CLVTAttrib> make(Kind k)
{
    switch (k) {
    case Bool:
        return std::make_unique<CLVTBoolAttrib>();
    case Int:
        return std::make_unique<CLVTIntAttrib>();
    case Str:
        return std::make_unique<CLVTStrAttrib>();
    default:
        return std::make_unique<CLVTAttrib>();
    }
}

// What each class reads back after one typed write: asBoolean, asFloat, asString.
struct Row {
    const char* write;
    std::function<void(CLVTAttrib*)> set;
    Kind kind;
    bool b;
    double f;
    const char* s;
};

} // namespace

TEST(Attribs, ConversionTable)
{
    const auto setB = [](bool v) { return [v](CLVTAttrib* a) { a->setAsBoolean(v); }; };
    const auto setF = [](double v) { return [v](CLVTAttrib* a) { a->setAsFloat(v); }; };
    const auto setI = [](int v) { return [v](CLVTAttrib* a) { a->setAsInteger(v); }; };
    const auto setS = [](const char* v) { return [v](CLVTAttrib* a) { a->setAsString(v); }; };
    // The rows fix the uneven cases. Integers round down, so 2.7 gives 2 and -2.5 gives -3. A
    // boolean treats 1e-13 as zero but -0.5 as true. Text is true when it reads "True", so "42"
    // and "true" stay false there.
    const Row rows[] = {
        {"bool", setB(true), Missing, false, 0.0, " "},
        {"float", setF(2.5), Missing, false, 0.0, " "},
        {"bool", setB(true), Bool, true, 1.0, "True"},
        {"tiny float", setF(0.0000000000001), Bool, false, 0.0, "False"},
        {"float", setF(-0.5), Bool, true, 1.0, "True"},
        {"int", setI(-4), Bool, true, 1.0, "True"},
        {"text true", setS("true"), Bool, false, 0.0, "False"},
        {"text True", setS("True"), Bool, true, 1.0, "True"},
        {"bool", setB(true), Int, true, 1.0, "1"},
        {"float 2.7", setF(2.7), Int, true, 2.0, "2"},
        {"float -2.5", setF(-2.5), Int, true, -3.0, "-3"},
        {"int", setI(0), Int, false, 0.0, "0"},
        {"text", setS("12x"), Int, false, 0.0, "0"},
        {"text", setS("-7"), Int, true, -7.0, "-7"},
        {"bool", setB(false), Str, false, 0.0, "False"},
        {"float", setF(0.1 + 0.2), Str, false, 0.3, "0.3"},
        {"int", setI(42), Str, false, 42.0, "42"},
        {"text true", setS("true"), Str, false, 0.0, "true"},
        {"text True", setS("True"), Str, true, 0.0, "True"},
    };
    for (const Row& r : rows) {
        auto a = make(r.kind);
        r.set(a.get());
        EXPECT_EQ(a->asBoolean(), r.b) << r.kind << " " << r.write;
        EXPECT_DOUBLE_EQ(a->asFloat(), r.f) << r.kind << " " << r.write;
        EXPECT_EQ(a->asString(), r.s) << r.kind << " " << r.write;
    }

    CLVTStrAttrib text;
    text.setAsString(" 12 ");
    EXPECT_EQ(text.asInteger(), 12);
    // Blanks around a number are accepted above, but a fraction raises an error instead of being
    // cut to 1.
    text.setAsString("1.5");
    try {
        text.asInteger();
        FAIL() << "no error";
    } catch (const LVTException& e) {
        EXPECT_EQ(e.message(), "不能转换成整数的字符串");
        EXPECT_EQ(e.code(), -1);
    }
    CLVTIntAttrib big;
    big.setAsFloat(1e300);
    // A value far beyond the int range is held at the maximum instead of wrapping.
    EXPECT_EQ(big.asInteger(), std::numeric_limits<int>::max());
}

TEST(Attribs, SetsFromTextAndXml)
{
    CLVTAttribs set;
    // The empty part between the two semicolons still takes a place as an unnamed item, and a part
    // without "=" serves as both name and value.
    set.loadFromText("a = 1;;b");
    ASSERT_EQ(set.count(), 3);
    EXPECT_EQ(set.item(0)->name(), "a");
    EXPECT_EQ(set.item(0)->asString(), "1");
    EXPECT_EQ(set.item(1)->name(), "");
    EXPECT_EQ(set.item(2)->name(), "b");
    EXPECT_EQ(set.item(2)->asString(), "b");
    EXPECT_THROW(set.item(3), std::out_of_range);

    set.loadFromText("provider=excelwriter; path={C:\\a.xls}\r\nx=y=z;");
    ASSERT_EQ(set.count(), 4);
    // A value starts after the first "=", so x=y=z yields y=z. Names are case-sensitive, and a
    // failed lookup returns an object that reads like the base class, not null.
    EXPECT_EQ(set.itemByName("provider")->asString(), "excelwriter");
    EXPECT_EQ(set.itemByName("path")->asString(), "{C:\\a.xls}");
    EXPECT_EQ(set.itemByName("x")->asString(), "y=z");
    EXPECT_EQ(set.itemByName("Provider")->asString(), " ");
    EXPECT_EQ(set.itemByName("missing")->name(), "");

    // Find-or-add keeps the first class: text lands in an integer attribute.
    CLVTAttribs typed;
    typed.addIntAttrib("Count", 5);
    typed.addStrAttrib(" Count ", " 9 ");
    EXPECT_EQ(typed.count(), 1);
    EXPECT_EQ(typed.asInteger(0), 9);
    EXPECT_NE(dynamic_cast<CLVTIntAttrib*>(typed.attrib(0)), nullptr);
    typed.setIntValue(0, 11);
    EXPECT_EQ(typed.itemByName("Count")->asInteger(), 11);
    // With one element, -1 and 1 are the nearest indexes on either side of the range.
    for (int bad : {-1, 1}) {
        try {
            typed.asBoolean(bad);
            FAIL() << bad;
        } catch (const LVTException& e) {
            EXPECT_EQ(e.message(), "获取元素信息时发生访问越界！");
        }
    }

    // XML: unnamed attributes are left out; values come back as text through
    // the classes already there.
    QDomDocument doc;
    QDomElement e = doc.createElement("Attrib");
    CLVTAttribs out;
    out.loadFromText("PrePageIndex=3;;Flag=True");
    out.addBoolAttrib("Printed", true);
    out.saveToXML(e);
    // Four items are in the set, but the one from ";;" has no name, which leaves three XML
    // attributes.
    EXPECT_EQ(e.attributes().count(), 3);
    CLVTAttribs in;
    in.addBoolAttrib("Printed", false);
    in.loadFromXML(e);
    EXPECT_EQ(in.count(), 3);
    EXPECT_EQ(in.itemByName("PrePageIndex")->asInteger(), 3);
    EXPECT_TRUE(in.itemByName("Flag")->asBoolean());
    EXPECT_TRUE(in.itemByName("Printed")->asBoolean());

    void* face = nullptr;
    EXPECT_EQ(in.QueryInterface(IID_IXMLPersistent, &face), S_OK);
    EXPECT_EQ(face, static_cast<IXMLPersistent*>(&in));
    EXPECT_EQ(in.QueryInterface(IID_ILVTAttribs, &face), S_OK);
    EXPECT_EQ(in.QueryInterface(IID_ILVTAttrib, &face), E_NOINTERFACE);
}
