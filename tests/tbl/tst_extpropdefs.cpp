/*
 * Tests a list of coded properties that one object offers through two faces: the engine's
 * ITBLExtPropDefs and the settings side's CTBXExtPropDefs. The tests change the list through one
 * face, or through the TBLExtPropDefs wrapper, and read it back through the other, so both must
 * work on the same items. Tables cover index limits, the text form and the code length. The last
 * test follows the shared reference count to the deletion of the object. Items got from the engine
 * face are released by the caller, while those got from the settings face are used without a
 * release.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include "CTBLExtPropDefs.h"
#include "TBLExtPropDefs.h"
#include "TBXException.h"

namespace {

// Tells the test when the object is gone.
class WatchedDefs : public CTBLExtPropDefs
{
public:
    // The flag is written by the destructor, so the bool has to outlive the object.
    explicit WatchedDefs(bool* deleted) : m_deleted(deleted) {}
    ~WatchedDefs() override { *m_deleted = true; }

private:
    bool* m_deleted;
};

// One list, held through the engine face for the length of a test.
struct Defs
{
    // A new list starts with no counted reference. This one keeps it alive, and the Release in the
    // destructor, made through the engine face, ends it. A copy of Defs would release the same
    // list a second time, so it is passed by reference.
    Defs() { list->AddRef(); }
    ~Defs() { face()->Release(); }
    ITBLExtPropDefs* face() const { return list; }
    CTBXExtPropDefs* settings() const { return list; }
    QStringList codes() const
    {
        QStringList result;
        // The qualified name picks the settings side's count and bypasses virtual dispatch.
        for (int i = 0; i < list->CTBXExtPropDefs::count(); ++i)
            result << settings()->item(i)->getCode();
        return result;
    }
    CTBLExtPropDefs* list = new CTBLExtPropDefs;
};

TBLExtPropDefs wrap(const Defs& d)
{
    return TBLExtPropDefs(d.face());
}

}

TEST(TBLExtPropDefObjects, BothFacesSeeOneList)
{
    Defs d;
    const TBLExtPropDefs defs = wrap(d);
    defs.add().setCode(QStringLiteral("Unit"));
    EXPECT_EQ(d.settings()->indexOf(QStringLiteral("Unit")), 0);

    // An index of -1 appends, so Scale lands at 1 behind Unit.
    d.settings()->insert(-1)->setCode(QStringLiteral("Scale"));
    const TBLExtPropDef scale = defs.itemByCode(QStringLiteral("Scale"));
    ASSERT_FALSE(scale.isNull());
    scale.setValue(QStringLiteral("2"));
    EXPECT_EQ(d.settings()->itemByCode(QStringLiteral("Scale"))->getValue(), QStringLiteral("2"));
    EXPECT_EQ(defs.findByCode(QStringLiteral("Scale")), scale);
    EXPECT_EQ(defs.indexOf(QStringLiteral("Scale")), 1);
    EXPECT_EQ(defs.indexOf(QStringLiteral("None")), -1);
    EXPECT_TRUE(defs.itemByCode(QStringLiteral("None")).isNull());

    // Items made while reading a text answer the engine face too.
    d.settings()->setText(QStringLiteral("A=1 | B=2"));
    // The count is 2 and not 4: setting a text replaces Unit and Scale instead of adding to them.
    ASSERT_EQ(defs.count(), 2);
    EXPECT_EQ(defs.item(1).text(), QStringLiteral("B=2"));

    // The list and its items hold separate data values, hence 7 on the list and 3 on its first
    // item.
    defs.setData(7);
    EXPECT_EQ(d.settings()->getData(), 7);
    defs.item(0).setData(3);
    EXPECT_EQ(d.settings()->item(0)->getData(), 3);
    defs.clear();
    EXPECT_EQ(d.settings()->count(), 0);
}

TEST(TBLExtPropDefObjects, IndexCases)
{
    struct Case {
        const char* op;
        int a;
        int b;
        const char* codes;
    };
    // Each case starts from A, B, C.
    const Case cases[] = {
        {"insert", 0, 0, "X,A,B,C"},  {"insert", 2, 0, "A,B,X,C"},   {"insert", 3, 0, "A,B,C,X"},
        {"insert", 9, 0, "A,B,C,X"},  {"insert", -1, 0, "A,B,C,X"},  {"insert", -5, 0, "A,B,C,X"},
        {"remove", 1, 0, "A,C"},      {"remove", 3, 0, "A,B,C"},     {"remove", -1, 0, "A,B,C"},
        {"move", 0, 2, "B,C,A"},      {"move", 2, 0, "C,A,B"},       {"move", 1, 1, "A,B,C"},
        {"move", 0, 3, "A,B,C"},      {"move", -1, 0, "A,B,C"},      {"removeByCode", 0, 0, "A,C"},
    };
    for (const Case& c : cases) {
        Defs d;
        d.face()->setText(QStringLiteral("A=1|B=2|C=3"));
        const QString op = QString::fromLatin1(c.op);
        if (op == QLatin1String("insert")) {
            ITBLExtPropDef* def = d.face()->insert(c.a);
            ASSERT_NE(def, nullptr);
            def->setCode(QStringLiteral("X"));
            // The insert handed out a counted reference, which the test has to give back; the list
            // keeps the item.
            def->Release();
        } else if (op == QLatin1String("remove")) {
            d.face()->remove(c.a);
        } else if (op == QLatin1String("move")) {
            d.face()->move(c.a, c.b);
        } else {
            // The lower-case "b" removes B, so codes are matched without regard to case.
            d.face()->removeByCode(QStringLiteral("b"));
        }
        EXPECT_EQ(d.codes().join(QLatin1Char(',')), QString::fromLatin1(c.codes)) << c.op << " " << c.a << " " << c.b;
    }

    Defs d;
    d.face()->setText(QStringLiteral("A=1"));
    EXPECT_EQ(d.face()->item(-1), nullptr);
    EXPECT_EQ(d.face()->item(1), nullptr);
}

TEST(TBLExtPropDefObjects, TextForms)
{
    struct Case {
        const char* text;
        const char* codes;
        const char* joined;
    };
    // Blank parts are skipped and the outer spaces of a part are cut, but a space inside stays, as
    // in "B= 2". A part without "=" or with two of them still makes an item, with no code and the
    // text "=". The joined text puts " | " before each item, the first included, so it is not the
    // same as the text read.
    const Case cases[] = {
        {"", "", ""},
        {"Unit=kg", "Unit", " | Unit=kg"},
        {" A=1 |  | B= 2 ", "A,B", " | A=1 | B= 2"},
        {"A=1|broken|C=a=b", "A,,", " | A=1 | = | ="},
    };
    for (const Case& c : cases) {
        Defs d;
        d.face()->setText(QString::fromUtf8(c.text));
        QStringList codes;
        for (int i = 0; i < d.face()->count(); ++i)
            codes << d.settings()->item(i)->getCode();
        EXPECT_EQ(d.face()->text(), QString::fromUtf8(c.joined)) << c.text;
        EXPECT_EQ(d.settings()->getText(), d.face()->text());
        EXPECT_EQ(codes.join(QLatin1Char(',')), QString::fromUtf8(c.codes)) << c.text;
    }
}

TEST(TBLExtPropDefObjects, CodeLengthIsCheckedOnBothFaces)
{
    Defs d;
    CTBXExtPropDef* settingsItem = d.settings()->insert(-1);
    ITBLExtPropDef* engineItem = d.face()->item(0);
    ASSERT_NE(engineItem, nullptr);

    struct Case {
        QString code;
        bool accepted;
    };
    // The length counts after trimming: the second code has 258 characters with its spaces and 255
    // without them, so it passes. The accepted codes use different letters, so that a write that
    // did nothing would show.
    const Case cases[] = {
        {QString(255, QLatin1Char('c')), true},
        {QStringLiteral("  ") + QString(255, QLatin1Char('d')) + QStringLiteral(" "), true},
        {QString(256, QLatin1Char('e')), false},
        {QString(256, QChar(0x6750)), false},
    };
    for (int face = 0; face < 2; ++face) {
        for (const Case& c : cases) {
            // Taken before the try, because a refused code must leave the old one in place.
            const QString before = settingsItem->getCode();
            try {
                if (face == 0)
                    engineItem->setCode(c.code);
                else
                    settingsItem->setCode(c.code);
                // Reached when setCode did not throw, so a code that should have been refused
                // fails here.
                EXPECT_TRUE(c.accepted) << c.code.size();
                EXPECT_EQ(engineItem->code(), c.code.trimmed());
            } catch (const TBLException& e) {
                EXPECT_FALSE(c.accepted) << c.code.size();
                EXPECT_EQ(e.code(), 27);
                EXPECT_EQ(settingsItem->getCode(), before);
            }
        }
    }
    engineItem->Release();
}

TEST(TBLExtPropDefObjects, OneCountWhicheverFace)
{
    bool deleted = false;
    auto* list = new WatchedDefs(&deleted);
    ITBLExtPropDefs* face = list;
    CTBXExtPropDefs* settings = list;

    face->AddRef();
    settings->addRef();
    void* asked = nullptr;
    // Asking the settings face for the engine interface must give the very pointer that the cast
    // gives, and it counts one more reference.
    ASSERT_EQ(settings->QueryInterface(IID_ITBLExtPropDefs, &asked), S_OK);
    EXPECT_EQ(asked, static_cast<void*>(face));
    void* unknownA = nullptr;
    void* unknownB = nullptr;
    ASSERT_EQ(face->QueryInterface(IID_IUnknown, &unknownA), S_OK);
    ASSERT_EQ(settings->QueryInterface(IID_IUnknown, &unknownB), S_OK);
    // COM identity: one object answers IUnknown with the same pointer, whichever face is asked.
    EXPECT_EQ(unknownA, unknownB);
    // Starts as a non-null pointer, so the check below proves that the failed query set it to
    // null.
    void* none = reinterpret_cast<void*>(1);
    EXPECT_EQ(face->QueryInterface(IID_ITBLExtPropDef, &none), E_NOINTERFACE);
    EXPECT_EQ(none, nullptr);

    // Five references taken through the two faces; four given back through the other ones.
    static_cast<IUnknown*>(unknownA)->Release();
    face->Release();
    settings->release();
    static_cast<ITBLExtPropDefs*>(asked)->Release();
    EXPECT_FALSE(deleted);
    // The list can still be used here, because the reference behind unknownB is left.
    ITBLExtPropDef* item = face->add();
    ITBLExtPropDef* first = list->item(0); // a counted reference, like add's
    void* itemFace = nullptr;
    ASSERT_EQ(first->QueryInterface(IID_ITBLExtPropDef, &itemFace), S_OK);
    EXPECT_EQ(itemFace, static_cast<void*>(item));
    static_cast<ITBLExtPropDef*>(itemFace)->Release();
    first->Release();
    item->Release();
    // The fifth and last reference, given back after those on the item, deletes the list and sets
    // the flag.
    static_cast<IUnknown*>(unknownB)->Release();
    EXPECT_TRUE(deleted);
}
