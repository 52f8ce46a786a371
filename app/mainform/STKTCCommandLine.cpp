/*
 * Turns a command-line argument into a project path, settling its extension before its folder.
 */
#include "STKTCCommandLine.h"

#include <QDir>
#include <QFile>

QString projectPathArgument(const char* argument, const QString& startFolder)
{
    QString path = QFile::decodeName(argument);
    // Only three letters go, the dot stays: "a.STK" becomes "a.stkt".
    if (path.endsWith(QLatin1String("STK")))
        path = path.left(path.size() - 3) + QStringLiteral("stkt");
    if (!path.isEmpty() && !startFolder.isEmpty() && QDir::isRelativePath(path))
        path = QDir::cleanPath(QDir(startFolder).absoluteFilePath(path));
    return path;
}
