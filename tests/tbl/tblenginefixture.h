#ifndef TESTS_TBL_TBLENGINEFIXTURE_H
#define TESTS_TBL_TBLENGINEFIXTURE_H

#include <QCoreApplication>
#include <QFileInfo>
#include <QString>
#include <functional>

#include "TBXException.h"

#include "win/WinModule.h"

// The engine library as the build leaves it in the program folder (build/bin);
// the tests themselves run from build/tests.
inline QString builtEngineLibrary()
{
    return QFileInfo(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/")
                     + win::libraryFileName(QStringLiteral("TBLEngine")))
        .absoluteFilePath();
}

// The message of the exception call raises; "(no exception)" when it raises none.
inline QString exceptionMessage(const std::function<void()>& call)
{
    try {
        call();
    } catch (const TBXException& e) {
        return e.message();
    }
    return QStringLiteral("(no exception)");
}

#endif
