/*
 * Loads the databases shipped with the program and the user's working copies of them. Both loaders
 * create an empty model, hand it to loadInto and take an empty reason text as success. A bad
 * shipped file ends in an exception, a bad working copy in a rename and a new copy. The shipped
 * file is loaded before the rename, so its exception leaves the disk untouched.
 */
#include "STKTCOwnFiles.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "TBLDatabase.h"
#include "TBLEngineUtils.h"
#include "TBLTable.h"
#include "TBXFileUtils.h"

namespace {

// Why a file that reads is not of its kind; empty when it is, or when no kind is asked.
QString otherKind(const TBLModel& model, const STKTCOwnFiles::Kind& kind)
{
    if (kind.tables.isEmpty())
        return QString();
    const TBLDatabase db = model.databaseByName(QStringLiteral("DB"));
    if (db.isNull())
        return QStringLiteral("no database DB");
    // A database without a single table passes; only one that holds tables, none of them listed,
    // is refused.
    if (db.tables().count() == 0)
        return QString();
    // One match is enough: under sysInfoKind a file holding just StructType is accepted.
    for (const QString& name : kind.tables) {
        if (!db.tableByName(name).isNull())
            return QString();
    }
    return QStringLiteral("none of the tables ") + kind.tables.join(QStringLiteral(", "));
}

// A file that exists but cannot be read, or is of another kind; the reason, empty when
// it loaded.
QString loadInto(const TBLModel& model, const QString& path, int flag2, const STKTCOwnFiles::Kind& kind)
{
    try {
        TBLModelStorage(model).loadFromFile(path, 0, flag2);
    } catch (const TBXException& e) {
        // An empty message needs a substitute, since an empty reason would mean the file loaded.
        return e.message().isEmpty() ? QStringLiteral("unreadable") : e.message();
    }
    return otherKind(model, kind);
}

}

STKTCDamagedProgramFile::STKTCDamagedProgramFile(const QString& path)
    : TBXException(QStringLiteral("程序文件 %1 已损坏，无法读取，程序无法启动。\n请重新安装本软件。")
                       .arg(QDir::toNativeSeparators(path)),
                   -1),
      m_path(path)
{
}

namespace STKTCOwnFiles {

Kind sysInfoKind()
{
    return {{QStringLiteral("ElementTypeDict"), QStringLiteral("StructType"), QStringLiteral("SectionTypeDict"),
             QStringLiteral("SectionInfoDict")},
            0};
}

Kind projectTemplateKind()
{
    return {{QStringLiteral("Version"), QStringLiteral("Floor"), QStringLiteral("Element"), QStringLiteral("Detail")}, 1};
}

TBLModel loadProgramFile(const QString& path, int flag2, const Kind& kind)
{
    const TBLModel model = tbl::getEngine().createModel(kind.modelKind);
    const QString reason = loadInto(model, path, flag2, kind);
    if (!reason.isEmpty()) {
        qWarning().noquote() << "the program's own file" << path << "cannot be read:" << reason;
        throw STKTCDamagedProgramFile(path);
    }
    return model;
}

TBLModel loadWorkingCopy(const QString& path, const QString& shipped, QStringList& setAside, const Kind& kind)
{
    TBLModel model = tbl::getEngine().createModel(kind.modelKind);
    // Noted separately, because a missing file may also come back with an empty reason.
    const bool existed = QFileInfo::exists(path);
    const QString reason = loadInto(model, path, 0, kind);
    if (existed && reason.isEmpty())
        return model;
    const TBLModel fresh = loadProgramFile(shipped, 0, kind);
    if (existed) {
        const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
        QString aside = path + QStringLiteral(".damaged-") + stamp;
        // A second file set aside within the same second gets "-2" after the stamp, the next "-3".
        for (int n = 2; QFileInfo::exists(aside); ++n)
            aside = path + QStringLiteral(".damaged-%1-%2").arg(stamp).arg(n);
        // On failure the damaged file keeps its name and is not listed in setAside; the caller
        // works on the shipped contents.
        if (!QFile::rename(path, aside)) {
            qWarning().noquote() << "damaged file" << path << "cannot be set aside:" << reason;
            return fresh;
        }
        qWarning().noquote() << "damaged file" << path << "set aside as" << aside << "-" << reason;
        setAside << aside;
    }
    if (!QFileInfo::exists(shipped) || !copyFile(shipped, path, true))
        return fresh;
    // A new model, so nothing from the failed load can remain in it.
    model = tbl::getEngine().createModel(kind.modelKind);
    return loadInto(model, path, 0, kind).isEmpty() ? model : fresh;
}

QString setAsideText(const QStringList& setAside)
{
    // The heading appears even for an empty list, so callers test the list first.
    return QStringLiteral("以下文件已损坏，无法读取，已改名保留，并换用程序自带的空白文件：\n%1").arg(setAside.join(u'\n'));
}

}
