/*
 * Checks the XPRData wrapper against a hand-made value instead of one from the engine. FakeData
 * keeps its state in plain public fields, so a test puts one on the stack, sets the fields, wraps
 * it and reads the answers through the wrapper. A table of states pins down when a value counts as
 * empty and when as null, and the second test writes through one wrapper and reads the result
 * through another. The fake has to outlive the wrappers around it, since they count references on
 * it and it does not free itself.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "TBLExpressions.h"

namespace {

// An expression value with just the state the wrappers read; typed reads of an
// unassigned or undefined value throw, as the engine's values do.
class FakeData final : public IXPRData, public IXPRListData
{
public:
    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        // The casts matter: the two bases sit at different addresses, so the caller must get the
        // pointer of the face it asked for. The list face is given only while list is set, so a
        // plain value refuses it.
        if (iid == IID_IUnknown || iid == IID_IXPRData)
            *out = static_cast<IXPRData*>(this);
        else if (iid == IID_IXPRListData && list)
            *out = static_cast<IXPRListData*>(this);
        else {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++refs; }
    // Reaching 0 deletes nothing, because the object lives on the test's stack; the count is there
    // to be compared afterwards.
    ULONG Release() override { return --refs; }

    // Goes through the other value's asString, so assigning from an unassigned or undefined value
    // throws and leaves text as it was. The type, the guid and the flags are not copied.
    void assign(IXPRData* other) override { text = other->asString(); }
    void clear() override {}
    bool equals(IXPRData*, bool) override { return false; }
    uint8_t dataType() override { return type; }
    QString asString() override { return checked(text); }
    void setAsString(const QString& value) override { text = value; }
    double asFloat() override { return checked(0.0); }
    void setAsFloat(double) override {}
    // Text that is no number gives 0 from toInt, so an empty text reads as integer 0 and not as an
    // error.
    int32_t asInteger() override { return checked(text.toInt()); }
    void setAsInteger(int32_t value) override { text = QString::number(value); }
    int64_t asInt64() override { return checked(0); }
    void setAsInt64(int64_t) override {}
    uint64_t asUInt64() override { return checked(0u); }
    void setAsUInt64(uint64_t) override {}
    void asGUID(GUID& result) override { result = checked(guid); }
    void setAsGUID(const GUID& value) override { guid = value; }
    // An exact, case-sensitive match with what setAsBoolean(true) stores; "true" or "1" reads as
    // false.
    bool asBoolean() override { return checked(text == QLatin1String("True")); }
    void setAsBoolean(bool value) override { text = value ? QStringLiteral("True") : QStringLiteral("False"); }
    intptr_t asPointer() override { return 0; }
    void setAsPointer(intptr_t) override {}
    IUnknown* asInterface() override { return nullptr; }
    void setAsInterface(IUnknown*) override {}
    QVariant asVariant() override { return checked(QVariant(text)); }
    void setAsVariant(const QVariant&) override {}
    bool isNull() override { return null; }
    void setNull(bool value) override { null = value; }
    bool isUndefined() override { return undefined; }
    void setUndefined(bool value) override { undefined = value; }
    bool isAssigned() override { return assigned; }
    void setAssigned(bool value) override { assigned = value; }
    bool userFlag() override { return false; }
    void setUserFlag(bool) override {}
    bool isInterface() override { return false; }
    bool isList() override { return list; }
    void loadFromIStream(IStream*) override {}
    void saveToIStream(IStream*) override {}

    // Just the number of items is kept. The item readers below return fixed zero or empty results,
    // whatever was added.
    void add(const QVariant&) override { ++items; }
    void sort(bool) override {}
    void appendRange(IXPRListData*, int32_t, int32_t) override {}
    bool contains(const QVariant&) override { return false; }
    int32_t count() override { return items; }
    bool itemIsNull(int32_t) override { return false; }
    bool checkIndex(int32_t index) override { return index >= 0 && index < items; }
    int32_t itemAsInteger(int32_t) override { return 0; }
    int64_t itemAsInt64(int32_t) override { return 0; }
    uint64_t itemAsUInt64(int32_t) override { return 0; }
    void itemAsGUID(int32_t, GUID&) override {}
    double itemAsFloat(int32_t) override { return 0; }
    QString itemAsString(int32_t) override { return QString(); }
    bool itemAsBoolean(int32_t) override { return false; }
    intptr_t itemAsPointer(int32_t) override { return 0; }
    IUnknown* itemAsInterface(int32_t) override { return nullptr; }
    QVariant itemAsVariant(int32_t) override { return QVariant(); }
    bool listFlag() override { return false; }
    void setListFlag(bool) override {}

    template <class T> T checked(T value)
    {
        // The null flag plays no part here: a null value that is assigned and defined still gives
        // its text.
        if (!assigned || undefined)
            throw std::runtime_error("no value");
        return value;
    }

    // Starts at 0, so the count consists of nothing but the references the wrappers take.
    ULONG refs = 0;
    uint8_t type = 12;
    QString text;
    GUID guid = {};
    bool assigned = true;
    bool undefined = false;
    bool null = false;
    bool list = false;
    int items = 0;
};

}

TEST(ExpressionWrappers, EmptyAndNullValues)
{
    struct Case {
        const char* what;
        uint8_t type;
        const char* text;
        bool assigned;
        bool undefined;
        bool null;
        bool list;
        int items;
        bool empty;
    };
    // The rows also fix which state wins. An undefined value is empty although its text is "x", a
    // null one is not empty although its text is "", and empty text with type 10 is not empty
    // while with 12 or 32 it is. For a list the item count decides, not the text.
    const Case cases[] = {
        {"text", 12, "x", true, false, false, false, 0, false},
        {"empty text", 12, "", true, false, false, false, 0, true},
        {"empty text field", 32, "", true, false, false, false, 0, true},
        {"integer zero", 10, "", true, false, false, false, 0, false},
        {"not assigned", 10, "", false, false, false, false, 0, true},
        {"undefined", 12, "x", true, true, false, false, 0, true},
        {"null", 12, "", true, false, true, false, 0, false},
        {"list without items", 22, "", true, false, false, true, 0, true},
        {"list with an item", 22, "", true, false, false, true, 1, false},
    };
    for (const Case& c : cases) {
        FakeData fake;
        fake.type = c.type;
        fake.text = QString::fromLatin1(c.text);
        fake.assigned = c.assigned;
        fake.undefined = c.undefined;
        fake.null = c.null;
        fake.list = c.list;
        fake.items = c.items;
        {
            // The inner block ends the wrapper's life before the count is looked at. It must come
            // back to 0, so any reference taken while answering, also through QueryInterface, has
            // to be given back.
            const XPRData value(static_cast<IXPRData*>(&fake));
            EXPECT_EQ(value.isEmpty(), c.empty) << c.what;
            EXPECT_EQ(value.isNull(), c.null) << c.what;
        }
        EXPECT_EQ(fake.refs, 0u) << c.what;
    }

    // No value at all counts as null, so a result the engine did not give reads as null.
    EXPECT_TRUE(XPRData().isNull());
}

TEST(ExpressionWrappers, TypedAccessAndAssignment)
{
    FakeData a;
    FakeData b;
    const XPRData first(static_cast<IXPRData*>(&a));
    const XPRData second(static_cast<IXPRData*>(&b));
    // The number is stored as the text "42", which assign then copies from a to b.
    first.setAsInteger(42);
    second.assign(first);
    EXPECT_EQ(second.asString(), QStringLiteral("42"));
    second.setAsBoolean(true);
    EXPECT_TRUE(second.asBoolean());
    // Sets the flag alone; the text in b is still "True", so isNull has to ask the flag and not
    // the text.
    second.setNull(true);
    EXPECT_TRUE(second.isNull());

    // Type 19 keeps its 16 bytes whole.
    a.guid = {0x01020304, 0x0506, 0x0708, {9, 10, 11, 12, 13, 14, 15, 16}};
    // The sixteen bytes all differ, from 1 to 16, so a lost, swapped or narrowed part would make
    // the comparison fail.
    const GUID read = first.asDateTime();
    EXPECT_TRUE(isEqualGUID(read, a.guid));
}
