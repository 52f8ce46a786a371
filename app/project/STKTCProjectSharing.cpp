// One project in two windows: the window that has it open first writes it; a
// second is told and may look at it read-only, and no save writes over work that
// another window (or program) put into the file since this one read it.
#include "STKTCProject.h"
#include "STKTCProject_p.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

#include "STKTCOpenProgress.h"
#include "STKTCPrompt.h"

namespace {

QString realPath(const QString& path)
{
    const QFileInfo info(path);
    const QString real = info.canonicalFilePath();
    return real.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : real;
}

}

QByteArray STKTCProjectPrivate::diskStateOf(const QString& path)
{
    // A save that replaces the file gives it a new inode, one that writes in place a
    // new time; the change time no tool can set back, whatever it does to the other.
    // These stand in for a hash of the contents, which would read a large project
    // again on every open and save.
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return QByteArray();
    const auto time = [](const struct timespec& t) {
        return QByteArray::number(qlonglong(t.tv_sec)) + '.' + QByteArray::number(qlonglong(t.tv_nsec));
    };
    return QByteArray::number(qulonglong(st.st_dev)) + ':' + QByteArray::number(qulonglong(st.st_ino)) + ':'
           + QByteArray::number(qlonglong(st.st_size)) + ':' + time(st.st_mtim) + ':' + time(st.st_ctim);
}

bool STKTCProjectPrivate::mayOpenShared(const QString& path, std::unique_ptr<STKTCProjectLock>& hold,
                                        bool& readOnlyHere)
{
    readOnlyHere = false;
    hold.reset(new STKTCProjectLock(lockFolder(), path));
    if (!hold->heldElsewhere())
        return true;
    // Opened again in this window: taken again once the current one has closed.
    if (projectLock && projectLock->projectPath() == hold->projectPath()) {
        hold.reset();
        return true;
    }
    hold.reset();
    if (progress)
        progress->hide();
    const QString text = QStringLiteral("工程“%1”已在另一个窗口中打开：\n%2\n\n"
                                        "可以在这里以只读方式打开它：保存时须另存为其他文件，那个窗口的工作不受影响。")
                             .arg(fileNameOf(path), QDir::toNativeSeparators(path));
    const int answer = STKTCPrompt::instance()->choice(mainWindow, QStringLiteral("工程已打开"), text,
                                                       {QStringLiteral("只读打开"), QStringLiteral("取消")}, 0, 1);
    if (answer != 0)
        return false;
    readOnlyHere = true;
    return true;
}

void STKTCProjectPrivate::holdOpened(const QString& path, std::unique_ptr<STKTCProjectLock> hold,
                                     const STKTCProbedFile& probed)
{
    if (!hold && !heldElsewhere)
        hold.reset(new STKTCProjectLock(lockFolder(), path));
    // The project opens as it would have; only the user knows whether another window has it.
    if (hold && !hold->isHeld() && !hold->heldElsewhere())
        warn(QStringLiteral("无法确认工程“%1”是否已在另一个窗口中打开：打开标记无法写入文件夹 %2（%3）。\n"
                            "工程照常打开；若另一个窗口也打开了它，两边的保存会互相替换。")
                 .arg(fileNameOf(path), QDir::toNativeSeparators(lockFolder()), hold->errorString()));
    projectLock = std::move(hold);
    diskPath = realPath(path);
    // The state the window's rows came from: a change since then is somebody else's.
    diskState = probed.holds(path) ? probed.state() : diskStateOf(path);
    refusedPath.clear();
}

bool STKTCProjectPrivate::changedSinceRead(const QString& path, const STKTCProbedFile& probed)
{
    return probed.holds(path) && diskStateOf(path) != probed.state();
}

STKTCProjectPrivate::WriteCheck STKTCProjectPrivate::checkWrite(const QString& target,
                                                                std::unique_ptr<STKTCProjectLock>& hold)
{
    hold.reset(new STKTCProjectLock(lockFolder(), target));
    const QString real = hold->projectPath();
    const bool own = projectLock && projectLock->projectPath() == real;
    // Read-only stays read-only, even once the other window has let go or the file
    // became writable: the window said so when it opened it.
    const bool readOnlyHere = readOnly && real == diskPath;
    const bool elsewhere = (hold->heldElsewhere() && !own) || (readOnlyHere && heldElsewhere);
    QString text;
    if (elsewhere || readOnlyHere) {
        hold.reset();
        text = elsewhere ? QStringLiteral("工程“%1”已在另一个窗口中打开，这里不能保存到它，否则会替换那个窗口的工作。")
                               .arg(fileNameOf(target))
                         : QStringLiteral("工程文件“%1”是只读的（文件或它所在的文件夹不能写入），这里不能保存到它。")
                               .arg(QDir::toNativeSeparators(target));
    } else {
        if (own)
            hold.reset();
        // Only the file this window read or wrote is judged: any other the user chose
        // to replace; what is no file any more fails the write with its own reason.
        if (real != diskPath || !QFileInfo(target).isFile() || diskStateOf(target) == diskState)
            return WriteIt;
        text = QStringLiteral("工程文件“%1”在本窗口打开或上次保存之后已被改动（也许是另一个窗口或程序保存的）。\n"
                              "保存到它会替换那些改动。")
                   .arg(QDir::toNativeSeparators(target));
    }
    if (progress)
        progress->hide();
    refusedPath = real;
    const int answer = STKTCPrompt::instance()->choice(
        mainWindow, QStringLiteral("保存工程"), text + u'\n' + QStringLiteral("是否另存为其他文件？"),
        {QStringLiteral("另存为"), QStringLiteral("取消")}, 0, 1);
    return answer == 0 ? WriteElsewhere : WriteNothing;
}

void STKTCProjectPrivate::holdWritten(const QString& target, std::unique_ptr<STKTCProjectLock> hold)
{
    if (hold && hold->isHeld()) {
        projectLock = std::move(hold);
        heldElsewhere = false;
    }
    diskPath = realPath(target);
    diskState = diskStateOf(target);
    refusedPath.clear();
}

QString STKTCProjectPrivate::saveAsStart() const
{
    const QString real = realPath(loadedPath);
    if (real != refusedPath && !(readOnly && real == diskPath))
        return loadedPath;
    // Offered again, the refused file would only be refused again.
    const QFileInfo info(loadedPath);
    QString folder = info.absolutePath();
    if (::access(QFile::encodeName(folder).constData(), W_OK) != 0)
        folder = QDir::cleanPath(documents + QStringLiteral("/STKT/prj"));
    QString base = info.fileName();
    if (base.toUpper().endsWith(QStringLiteral(".STKT")))
        base.chop(5);
    const QDir dir(folder);
    QString name;
    for (int n = 1; n < 100; ++n) {
        name = dir.filePath(base + QStringLiteral("-副本") + (n > 1 ? QString::number(n) : QString())
                            + QStringLiteral(".stkt"));
        if (!QFileInfo::exists(name))
            break;
    }
    return name;
}

void STKTCProjectPrivate::letGoOfFile()
{
    projectLock.reset();
    heldElsewhere = false;
    diskPath.clear();
    diskState.clear();
    refusedPath.clear();
}
