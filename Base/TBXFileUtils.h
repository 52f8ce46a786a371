#ifndef BASE_TBXFILEUTILS_H
#define BASE_TBXFILEUTILS_H

#include <QChar>
#include <QString>

// The native separator comes first; the string helpers below accept both kinds,
// so names written with either separator split the same way.
constexpr QChar pathDelimiter = QChar(u'/');
constexpr QChar altPathDelimiter = QChar(u'\\');
constexpr QChar driveDelimiter = QChar(u':');

QString getModuleFileName();
QString moduleFileName();
QString exeDir();
QString exePath();
bool isLibrary();

bool fileExists(const QString& name);
bool directoryExists(const QString& name);
bool forceDirectories(const QString& name);
bool copyFile(const QString& source, const QString& target, bool failIfExists);
QString expandFileName(const QString& name);

// Why a file operation failed, from its errno, in the words the user reads (Chinese);
// empty for a code without such words.
QString fileErrorReason(int code);

QString extractFileExt(const QString& name);
QString extractFilePath(const QString& name);
QString extractFileDir(const QString& name);
QString excludeTrailingPathDelimiter(const QString& name);

#endif
