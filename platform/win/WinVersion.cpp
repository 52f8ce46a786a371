/*
 * Decides by canonical path whether a file is the one programFilePath() names, so a symbolic link
 * to it also gets the compiled-in version.
 */
#include "WinVersion.h"

#include <QFileInfo>

#include "WinModule.h"

#ifndef STKT_VERSION
#define STKT_VERSION ""
#endif

namespace win {

QString programFileVersion()
{
    return QStringLiteral(STKT_VERSION);
}

}

QString getFileVersion(const QString& filePath)
{
    const QFileInfo asked(filePath);
    const QFileInfo self(win::programFilePath());
    if (filePath.isEmpty() || !asked.exists() || asked.canonicalFilePath() != self.canonicalFilePath())
        return QString();
    return win::programFileVersion();
}
