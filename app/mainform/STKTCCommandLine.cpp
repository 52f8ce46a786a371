#include "STKTCCommandLine.h"

#include <QFile>

QString projectPathArgument(const char* argument)
{
    QString path = QFile::decodeName(argument);
    if (path.endsWith(QLatin1String("STK")))
        path = path.left(path.size() - 3) + QStringLiteral("stkt");
    return path;
}
