#include <gtest/gtest.h>

#include "xprtestutil.h"

extern "C" IXPRData* xprPeerMakeInteger(int32_t value);
extern "C" void xprPeerThrow();
extern "C" bool xprPeerIsInteger(IXPRData* data);

// The peer library has its own hidden copy of the value layer: values made on
// one side are still the same classes on the other.
TEST(XPRBoundary, ValuesCastAcrossLibraries)
{
    IXPRData* d = xprPeerMakeInteger(42);
    ASSERT_NE(d, nullptr);
    EXPECT_NE(dynamic_cast<CXPRCustomData*>(d), nullptr);
    EXPECT_NE(dynamic_cast<CXPRIntegerData*>(d), nullptr);
    EXPECT_EQ(dynamic_cast<CXPRFloatData*>(d), nullptr);
    Ref<CXPRCustomData> mine(newValue(xpr::TypeInteger));
    mine->assign(d); // takes the other as one of its own family
    EXPECT_EQ(mine->asInteger(), 42);
    EXPECT_TRUE(xprPeerIsInteger(mine.get()));
    d->Release();
}

TEST(XPRBoundary, ExceptionsCatchAcrossLibraries)
{
    try {
        xprPeerThrow();
        FAIL() << "nothing thrown";
    } catch (const TBXException& e) {
        EXPECT_EQ(e.message(), "peer failure");
        EXPECT_EQ(e.code(), 7);
        EXPECT_NE(dynamic_cast<const XPRException*>(&e), nullptr);
    }
}
