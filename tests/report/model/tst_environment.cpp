/*
 * Sets the environment variable TBLEngine to the absolute path of the engine library in the
 * neighbouring bin directory before the first test runs.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>

#include "win/WinModule.h"

namespace {

// Expressions run on the table engine built beside the tests.
class EngineEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // Worked out here and not at registration, because applicationDirPath needs a live
        // QCoreApplication.
        const QString path = QFileInfo(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/")
                                       + win::libraryFileName(QStringLiteral("TBLEngine")))
                                 .absoluteFilePath();
        qputenv("TBLEngine", path.toLocal8Bit());
    }
};

// GoogleTest takes ownership of the object, so nothing here deletes it.
const auto* const engineEnvironment = ::testing::AddGlobalTestEnvironment(new EngineEnvironment);

}
