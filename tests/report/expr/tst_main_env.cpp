#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>

#include "win/WinModule.h"

namespace {

// The parsers load the table engine that the build puts into bin/.
struct UseBuiltEngine : ::testing::Environment
{
    void SetUp() override
    {
        const QString bin = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/");
        qputenv("TBLEngine", QFileInfo(bin + win::libraryFileName(QStringLiteral("TBLEngine"))).absoluteFilePath().toLocal8Bit());
    }
};

const auto* const useBuiltEngine = ::testing::AddGlobalTestEnvironment(new UseBuiltEngine);

}
