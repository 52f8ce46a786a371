// What a run that did not end normally leaves to the next: the mark of the
// run, its newest automatic save and the new project it never saved.
#include "STKTCProject.h"
#include "STKTCProject_p.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <algorithm>

#include "STKTCPrompt.h"
#include "TBXException.h"

void STKTCProjectPrivate::startSession()
{
    const QString lockPath = stktFolder() + QStringLiteral("session.lock");
    const bool leftBehind = QFileInfo::exists(lockPath);
    sessionLock.reset(new QLockFile(lockPath));
    // A lock another running program holds is not ours to read or to clear.
    if (!sessionLock->tryLock(0)) {
        sessionLock.reset();
        return;
    }
    if (leftBehind) {
        const QSettings last(sessionPath(), QSettings::IniFormat);
        for (const char* key : {"autoSave", "workingCopy"}) {
            const QString path = QDir::cleanPath(last.value(QLatin1String(key)).toString());
            if (!path.isEmpty() && QFileInfo::exists(path))
                unsavedOfLastRun << path;
        }
        std::sort(unsavedOfLastRun.begin(), unsavedOfLastRun.end(), [](const QString& a, const QString& b) {
            return QFileInfo(a).lastModified() > QFileInfo(b).lastModified();
        });
    }
    recordSession();
}

void STKTCProjectPrivate::recordSession()
{
    if (!sessionLock)
        return;
    QSettings session(sessionPath(), QSettings::IniFormat);
    session.setValue(QStringLiteral("workingCopy"), loaded && newProject ? workingCopy : QString());
    session.setValue(QStringLiteral("autoSave"), lastAutoSave);
    session.sync();
}

void STKTCProjectPrivate::endSession()
{
    if (!sessionLock)
        return;
    QFile::remove(sessionPath());
    sessionLock.reset();
}

void STKTCProjectPrivate::dropWorkingCopy()
{
    if (!workingCopy.isEmpty() && workingCopy != filePath)
        QFile::remove(workingCopy);
    if (!newProject)
        workingCopy.clear();
    recordSession();
}

QStringList STKTCProject::unsavedWorkOfLastRun() const
{
    return d->unsavedOfLastRun;
}

bool STKTCProject::offerUnsavedWork()
{
    const QStringList offers = d->unsavedOfLastRun;
    d->unsavedOfLastRun.clear();
    for (const QString& path : offers) {
        const bool unsavedNew = path.endsWith(QStringLiteral(".tbl"));
        const QString what = unsavedNew ? STKTCProjectPrivate::fileText("一个从未保存的新工程")
                                        : STKTCProjectPrivate::fileText("最近的自动保存");
        const QString text = STKTCProjectPrivate::fileText("程序上次没有正常退出，留下了%1（%2）：\n%3\n\n打开它，还是丢弃？")
                                 .arg(what, QFileInfo(path).lastModified().toString(QStringLiteral("yyyy-MM-dd hh:mm")),
                                      path);
        const int answer = STKTCPrompt::instance()->choice(
            d->mainWindow, STKTCProjectPrivate::fileText("恢复未保存的工作"), text,
            {STKTCProjectPrivate::fileText("打开"), STKTCProjectPrivate::fileText("丢弃")}, 0);
        if (answer == 0) {
            if (!open(path))
                continue;
            if (unsavedNew) {
                // Still the new project it was: a save asks for its name.
                d->newProject = true;
                d->fileBacked = 0;
                d->workingCopy = path;
                emit projectNameChanged(STKTCProjectPrivate::fileText("工程1"), STKTCProjectPrivate::fileText("工程1"), 1);
                d->recordSession();
            }
            return true;
        }
        // Automatic saves are never deleted; a working copy nobody wants is.
        if (unsavedNew)
            QFile::remove(path);
    }
    return false;
}

void STKTCProject::saveUserModel()
{
    try {
        STKTCProjectPrivate::writeModel(d->userModel, d->userDbPath);
    } catch (const TBXException& e) {
        // The previous file stays whole; the exit writes it again.
        qWarning().noquote() << "user settings not written:" << e.message();
    } catch (const std::exception& e) {
        qWarning("user settings not written: %s", e.what());
    }
}
