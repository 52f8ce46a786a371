#ifndef WIDGETS_FIXTURE_H
#define WIDGETS_FIXTURE_H

#include "TBXWidgetResources.h"

#include <gtest/gtest.h>

// Widget tests run with the kit's resources registered, as in the report engine.
class WidgetKitTest : public ::testing::Test
{
protected:
    void SetUp() override { tbx::initWidgetResources(); }
};

#endif
