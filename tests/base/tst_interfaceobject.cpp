/*
 * Checks counting, deletion and QueryInterface for two base classes: one deletes its object on the
 * last release, the other keeps no count. Deletion is observed through a flag held by the test,
 * because a deleted object can no longer be asked.
 */
#include <gtest/gtest.h>

#include "GInterfaceObject.h"

namespace {

constexpr IID IID_Unrelated = {0x12345678, 0x1234, 0x5678, {1, 2, 3, 4, 5, 6, 7, 8}};
constexpr ULONG allBits = ULONG(-1);

// The destructor writes through the pointer, so the flag has to outlive the object.
class Counted : public GInterfaceObject
{
public:
    explicit Counted(bool* destroyed) : m_destroyed(destroyed) {}
    ~Counted() override { *m_destroyed = true; }

private:
    bool* m_destroyed;
};

class Uncounted : public GNoRefInterfaceObject
{
};

}

TEST(InterfaceObject, LastReleaseDeletes)
{
    bool destroyed = false;
    auto* object = new Counted(&destroyed);
    EXPECT_EQ(object->AddRef(), 1u);
    // AddRef answers 1 again although two references are now held, as the two releases below show;
    // its result is not the count.
    EXPECT_EQ(object->AddRef(), 1u);
    EXPECT_EQ(object->Release(), 1u);
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(object->Release(), 0u);
    EXPECT_TRUE(destroyed);
}

TEST(InterfaceObject, QueryAddsAReferenceForUnknownOnly)
{
    bool destroyed = false;
    auto* object = new Counted(&destroyed);
    object->AddRef();

    // A non-null start value proves that the failed query itself cleared the pointer.
    void* out = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(object->QueryInterface(IID_Unrelated, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);

    ASSERT_EQ(object->QueryInterface(IID_IUnknown, &out), S_OK);
    EXPECT_EQ(out, static_cast<IUnknown*>(object));
    // The query's reference keeps the object alive past the creator's release.
    EXPECT_EQ(object->Release(), 1u);
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(static_cast<IUnknown*>(out)->Release(), 0u);
    EXPECT_TRUE(destroyed);
}

TEST(InterfaceObject, NoRefObjectIsNeverCounted)
{
    // The object lives on the stack, so a Release that deleted it would corrupt the test.
    Uncounted object;
    void* out = nullptr;
    ASSERT_EQ(object.QueryInterface(IID_IUnknown, &out), S_OK);
    EXPECT_EQ(out, static_cast<IUnknown*>(&object));
    EXPECT_EQ(object.AddRef(), allBits);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(object.Release(), allBits);

    out = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(object.QueryInterface(IID_Unrelated, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
}
