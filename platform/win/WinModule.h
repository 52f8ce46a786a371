#ifndef PLATFORM_WIN_WINMODULE_H
#define PLATFORM_WIN_WINMODULE_H

#include <QString>

namespace win {

// Full path of the running program (what GetModuleFileNameW gives for the main module).
QString programFilePath();

// The platform's file name of a library: "libX.so" here, "X.dll" on Windows.
QString libraryFileName(const QString& baseName);

// The platform's library suffix, with its dot (".so" here).
QString librarySuffix();

}

#endif
