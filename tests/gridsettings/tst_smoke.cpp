/*
 * Builds a setting with its sub-objects, then releases its only reference.
 */
#include <gtest/gtest.h>

#include "TBXGridSetting.h"

TEST(GridSettingSmoke, Constructs)
{
    auto* s = new TBXGridSetting;
    s->createSubObjects();
    s->addRef();
    EXPECT_EQ(s->release(), 0);
}
