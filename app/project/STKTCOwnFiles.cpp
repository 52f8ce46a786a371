#include "STKTCOwnFiles.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "TBLEngineUtils.h"
#include "TBXFileUtils.h"

namespace {

QString text(const char* source)
{
    return QCoreApplication::translate("file", source);
}

// A file that exists but cannot be read; the engine's reason, empty when it loaded.
QString loadInto(const TBLModel& model, const QString& path, int flag2)
{
    try {
        TBLModelStorage(model).loadFromFile(path, 0, flag2);
        return QString();
    } catch (const TBXException& e) {
        return e.message().isEmpty() ? QStringLiteral("unreadable") : e.message();
    }
}

}

STKTCDamagedProgramFile::STKTCDamagedProgramFile(const QString& path)
    : TBXException(text("程序文件 %1 已损坏，无法读取，程序无法启动。\n请重新安装本软件。")
                       .arg(QDir::toNativeSeparators(path)),
                   -1),
      m_path(path)
{
}

namespace STKTCOwnFiles {

TBLModel loadProgramFile(const QString& path, int flag2)
{
    const TBLModel model = tbl::getEngine().createModel(0);
    const QString reason = loadInto(model, path, flag2);
    if (!reason.isEmpty()) {
        qWarning().noquote() << "the program's own file" << path << "cannot be read:" << reason;
        throw STKTCDamagedProgramFile(path);
    }
    return model;
}

TBLModel loadWorkingCopy(const QString& path, const QString& shipped, QStringList& setAside)
{
    TBLModel model = tbl::getEngine().createModel(0);
    const bool existed = QFileInfo::exists(path);
    const QString reason = loadInto(model, path, 0);
    if (existed && reason.isEmpty())
        return model;
    const TBLModel fresh = loadProgramFile(shipped);
    if (existed) {
        const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
        QString aside = path + QStringLiteral(".damaged-") + stamp;
        for (int n = 2; QFileInfo::exists(aside); ++n)
            aside = path + QStringLiteral(".damaged-%1-%2").arg(stamp).arg(n);
        if (!QFile::rename(path, aside)) {
            qWarning().noquote() << "damaged file" << path << "cannot be set aside:" << reason;
            return fresh;
        }
        qWarning().noquote() << "damaged file" << path << "set aside as" << aside << "-" << reason;
        setAside << aside;
    }
    if (!QFileInfo::exists(shipped) || !copyFile(shipped, path, true))
        return fresh;
    model = tbl::getEngine().createModel(0);
    return loadInto(model, path, 0).isEmpty() ? model : fresh;
}

QString setAsideText(const QStringList& setAside)
{
    return text("以下文件已损坏，无法读取，已改名保留，并换用程序自带的空白文件：\n%1").arg(setAside.join(u'\n'));
}

}
