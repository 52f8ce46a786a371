#ifndef TESTS_TBL_TBLENGINEFIXTURE_H
#define TESTS_TBL_TBLENGINEFIXTURE_H

#include <QCoreApplication>
#include <QFileInfo>
#include <QString>

#include "win/WinModule.h"

// The engine library as the build leaves it in the program folder (build/bin);
// the tests themselves run from build/tests.
inline QString builtEngineLibrary()
{
    return QFileInfo(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/")
                     + win::libraryFileName(QStringLiteral("TBLEngine")))
        .absoluteFilePath();
}

#endif
