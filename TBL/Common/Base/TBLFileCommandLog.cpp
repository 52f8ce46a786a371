#include "TBLFileCommandLog.h"

#include <QFile>

#include "TBXException.h"
#include "TBXFileUtils.h"

TBLFileCommandLog::TBLFileCommandLog(const QString& fileName, const TBLModel& model)
    : m_fileName(fileName)
{
    const QString dir = extractFileDir(fileName);
    if (!dir.isEmpty() && !directoryExists(dir))
        forceDirectories(dir);
    auto file = new QFile(fileName);
    const QIODevice::OpenMode mode = file->exists() ? QIODevice::ReadWrite : QIODevice::ReadWrite | QIODevice::Truncate;
    if (!file->open(mode)) {
        delete file;
        TBLException::raise(tblTr("Cannot Open Command Log File %s"), fileName, -1);
    }
    attach(file, model, true);
}

TBLFileCommandLog::~TBLFileCommandLog()
{
    if (QIODevice* file = device())
        file->close();
}

void TBLFileCommandLog::flush()
{
    if (auto file = qobject_cast<QFile*>(device()))
        file->flush();
}
