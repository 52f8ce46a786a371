#ifndef PLATFORM_WIN_WINVERSION_H
#define PLATFORM_WIN_WINVERSION_H

#include <QString>

// The "FileVersion" text of a file's version information. Only the running
// program carries one here (compiled in); every other file answers empty.
QString getFileVersion(const QString& filePath);

namespace win {
// The version compiled into the program.
QString programFileVersion();
}

#endif
