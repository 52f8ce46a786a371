/*
 * Checks the registry that maps a one-byte type code to a factory class, and the chain behind it,
 * in which the class makes a factory and the factory makes values. The tests walk through all the
 * codes, compare conversion levels with a table, follow references and try to register a code
 * twice.
 */
#include <gtest/gtest.h>

#include <set>

#include "xprtestutil.h"

using namespace xpr;

TEST(XPRFactories, RegistryHoldsOneClassPerValueType)
{
    // Comparing whole sets catches a dropped code as well as an added one; the gaps, such as 3 to
    // 9, must have no class.
    const std::set<int> expected{0, 1, 2, 10, 11, 12, 13, 14, 15, 17, 18, 19, 20, 21, 22, 23, 24, 25, 27, 29, 70, 71};
    std::set<int> found;
    for (int code = 0; code < 256; ++code) {
        IXPRDataFactoryClass* c = dataFactoryClass(uint8_t(code));
        if (!c)
            continue;
        found.insert(code);
        EXPECT_EQ(c->typeCode(), code);
        EXPECT_EQ(c->registryKey(), code);
        Ref<CXPRCustomDataFactory> f(c->createFactory());
        EXPECT_EQ(f->typeCode(), code);
        // TypeNone has a factory but no value to go with it: createData answers null there, as a
        // later test checks.
        if (code == TypeNone)
            continue;
        Ref<CXPRCustomData> d(f->newData());
        EXPECT_EQ(d->dataType(), code);
        EXPECT_TRUE(d->isNull());
    }
    EXPECT_EQ(found, expected);
}

TEST(XPRFactories, MatchTypeTable)
{
    // Level 0 means no match, 1 a direct match and 2 a match by conversion. The order of the two
    // types matters: an integer list accepts a float list with 2, but a float list answers 0 to an
    // integer list.
    struct Case {
        uint8_t factory;
        uint8_t from;
        int expected;
    } cases[] = {
        {TypeFloat, TypeDateTime, 2},       {TypeDateTime, TypeDateTime, 1},   {TypeDateTime, TypeFloat, 2},
        {TypeInt64, TypeInteger, 0},        {TypeUInt64, TypeInteger, 2},      {TypeInteger, TypeInt64, 2},
        {TypeInteger, TypeUInt64, 0},       {TypeInteger, TypeString, 0},      {TypeString, TypeInteger, 0},
        {TypeNull, 255, 1},                 {TypeNone, 255, 1},                {TypeNone, TypeString, 1},
        {TypeNullList, TypeInt64List, 1},   {TypeNullList, TypeGUIDList, 0},   {TypeIntegerList, TypeFloatList, 2},
        {TypeInt64List, TypeIntegerList, 2}, {TypeFloatList, TypeIntegerList, 0}, {TypeGUID, TypeString, 0},
        {TypeBoolean, TypeBoolean, 1},      {TypeBlob, TypeString, 0},         {TypeInterfaceList, TypeInterface, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.factory) + " <- " + std::to_string(c.from));
        Ref<CXPRCustomDataFactory> f(dataFactoryClass(c.factory)->createFactory());
        EXPECT_EQ(f->matchType(c.from), c.expected);
    }
}

TEST(XPRFactories, CreateDataHandsOutOneReference)
{
    Ref<CXPRCustomDataFactory> f(dataFactoryClass(TypeInteger)->createFactory());
    IXPRData* d = f->createData();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->isNull());
    EXPECT_EQ(d->dataType(), TypeInteger);
    EXPECT_EQ(d->Release(), 0u); // the last reference frees it

    Ref<CXPRCustomDataFactory> unknown(dataFactoryClass(TypeNone)->createFactory());
    EXPECT_EQ(unknown->createData(), nullptr);

    void* p = nullptr;
    ASSERT_EQ(f->QueryInterface(IID_IXPRDataFactory, &p), S_OK);
    // The cast comes before the comparison because an interface part can have another address than
    // the whole object.
    EXPECT_EQ(p, static_cast<IXPRDataFactory*>(f.get()));
    static_cast<IXPRDataFactory*>(p)->Release();
}

TEST(XPRFactories, ATakenCodeIsRefused)
{
    IXPRDataFactoryClass* before = dataFactoryClass(TypeString);
    // This object is local, so a registry that kept a pointer to it would be left with a dangling
    // entry after the test.
    CXPRStringDataFactoryClass duplicate;
    EXPECT_EQ(errorOf([&] { registerFactoryClass(&duplicate); }), "Number of floating points is out of bounds");
    EXPECT_EQ(dataFactoryClass(TypeString), before);
    registerDataFactoryClasses(); // again: nothing changes
    EXPECT_EQ(dataFactoryClass(TypeString), before);
}
