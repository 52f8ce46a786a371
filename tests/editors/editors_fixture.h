#ifndef EDITORS_FIXTURE_H
#define EDITORS_FIXTURE_H

#include "TBXWidgetResources.h"

#include <QApplication>
#include <QWidget>
#include <gtest/gtest.h>

// Editor tests run with the kit's resources registered, as in the report engine.
class EditorTest : public ::testing::Test
{
protected:
    void SetUp() override { tbx::initWidgetResources(); }
    void TearDown() override
    {
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (widget->isVisible())
                widget->hide();
    }
};

#endif
