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
    // Unbuffered: each write reaches the system at once, and the log may keep its
    // header in a view of the file without a read buffer holding an older copy.
    const QIODevice::OpenMode mode = QIODevice::ReadWrite | QIODevice::Unbuffered
        | (file->exists() ? QIODevice::NotOpen : QIODevice::Truncate);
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
