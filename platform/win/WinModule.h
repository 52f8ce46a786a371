#ifndef PLATFORM_WIN_WINMODULE_H
#define PLATFORM_WIN_WINMODULE_H

#include <QString>

class QLibrary;

namespace win {

// Full path of the running program (what GetModuleFileNameW gives for the main module).
QString programFilePath();

// The platform's file name of a library: "libX.so" here, "X.dll" on Windows.
QString libraryFileName(const QString& baseName);

// The platform's library suffix, with its dot (".so" here).
QString librarySuffix();

// Under the address and thread sanitizers a library that the program loads
// and unloads stays mapped, so that a report naming its frames later (a leak
// at exit, a race's earlier access) can still name them. Elsewhere nothing
// changes.
void keepMappedWhenSanitized(QLibrary& library);

}

#endif
