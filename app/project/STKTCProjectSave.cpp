/*
 * Saves the open project to its file or to a newly chosen one, and closes it. A save first asks
 * checkWrite whether the target may be replaced, then writes the project file, and only after that
 * moves the lock, the path and the flags in d over to it. The backup and the snapshot follow;
 * their errors come back as text, so a failure there ends in one warning and leaves the save
 * successful. Closing goes through save when the user wants the work kept, and goes on only if
 * that succeeded.
 */
#include "STKTCProject.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include "STKTCCommandLog.h"
#include "STKTCFileErrors.h"
#include "STKTCMainFormIntf.h"
#include "STKTCOpenProgress.h"
#include "STKTCProject_p.h"
#include "STKTCPrompt.h"
#include "STKTCReportState.h"
#include "STKTCUsageLog.h"
#include "STKTConsts.h"
#include "TBXException.h"
#include "TBXFileUtils.h"

namespace {

const QString fileFilter = QStringLiteral("STKTC Files(*.stkt)");

}

// The state of the last save; a failed copy falls back to a save of its own.
// Answers why it could not be written, empty when it was.
static QString writeSnapshot(STKTCProjectPrivate* d, const QString& savedFile, const QString& snapshot)
{
    // Copying the file just written spares a second pass over the model. With an empty savedFile
    // there is nothing to copy, so copied stays false and the model is written directly.
    try {
        bool copied = false;
        if (!savedFile.isEmpty())
            d->runLong([&] { copied = copyFile(savedFile, snapshot, false); });
        if (!copied)
            d->runLong([&] { STKTCProjectPrivate::writeModel(d->projectModel, snapshot); }, d->projectModel);
    } catch (const TBXException& e) {
        return STKTCFileErrors::userText(e.message());
    }
    return QString();
}

// Works like writeSnapshot, but the target comes from backupPathFor and savedFile must be a
// project file already written. An engine error is returned as text, not thrown, so the caller can
// still finish its save.
static QString writeBackup(STKTCProjectPrivate* d, const QString& savedFile)
{
    const QString backup = d->backupPathFor(savedFile);
    try {
        bool copied = false;
        d->runLong([&] { copied = copyFile(savedFile, backup, false); });
        if (!copied)
            d->runLong([&] { STKTCProjectPrivate::writeModel(d->projectModel, backup); }, d->projectModel);
    } catch (const TBXException& e) {
        return STKTCFileErrors::userText(e.message());
    }
    return QString();
}

// The project file is written: a copy beside it that failed is told as such, once,
// not as a failed save.
static void tellCopiesNotWritten(STKTCProjectPrivate* d, const QString& saved, const QString& backupError,
                                 const QString& snapshotError)
{
    if (backupError.isEmpty() && snapshotError.isEmpty())
        return;
    // An empty saved means no project file was written, as after a cancelled save as, so the text
    // must not claim that one was.
    QString text = saved.isEmpty()
        ? QString()
        : QStringLiteral("工程已保存到 %1。").arg(QDir::toNativeSeparators(saved)) + u'\n';
    if (!backupError.isEmpty())
        text += QStringLiteral("备份未能写入：%1").arg(backupError) + u'\n';
    if (!snapshotError.isEmpty())
        text += QStringLiteral("最近一次保存的快照未能写入：%1").arg(snapshotError) + u'\n';
    d->warn(text.trimmed());
}

bool STKTCProject::save()
{
    return d->guarded([&] {
        if (!d->loaded)
            return false;
        // A new project has no file of its own yet, so the first save goes through saveAs, which
        // clears newProject once the file is written.
        if (d->newProject)
            return saveAs(false);
        // The test ignores case: "plan" becomes "plan.stkt", while "Plan.STKT" stays as it is.
        QString path = d->filePath;
        if (!path.toUpper().endsWith(QStringLiteral(".STKT")))
            path += QStringLiteral(".stkt");
        // checkWrite leaves hold empty when this window already holds the target's lock;
        // holdWritten then keeps the existing one. WriteNothing makes the whole expression false
        // without calling saveAs.
        std::unique_ptr<STKTCProjectLock> hold;
        if (const auto check = d->checkWrite(path, hold); check != STKTCProjectPrivate::WriteIt)
            return check == STKTCProjectPrivate::WriteElsewhere && saveAs(true);
        // A box that moves while the file and its copies are written.
        STKTCOpenProgress progress(d->mainWindow, path, STKTCOpenProgress::Save);
        // Declared after progress and so run before its destructor: d->progress never points to a
        // box that is gone, on the early return too. Restoring the old value keeps an outer
        // operation's box in place.
        const auto shown = qScopeGuard([this, old = d->progress] { d->progress = old; });
        d->progress = &progress;
        progress.step(0);
        // Written first: a failed write changes nothing and announces nothing.
        if (!d->writeProjectFile(path))
            return false;
        // Notes the file's state on disk right after the write. Without it the next checkWrite
        // would take this save for a change made by somebody else.
        d->holdWritten(path, std::move(hold));
        d->readOnly = false;
        d->filePath = path;
        announceProjectName(path, 0);
        progress.step(2);
        const QString backupError = writeBackup(d.get(), path);
        d->clearHistory(true);
        d->addRecentProject(path);
        d->modified = false;
        // The file holds the work now: a crash later has nothing older to offer.
        d->lastAutoSave.clear();
        d->recordSession();
        tellCopiesNotWritten(d.get(), path, backupError, writeSnapshot(d.get(), path, snapshotPath()));
        return true;
    });
}

bool STKTCProject::saveAs()
{
    return saveAs(true);
}

bool STKTCProject::saveAs(bool isSaveAs)
{
    return d->guarded([&] {
        if (!d->loaded)
            return false;
        const QString caption = isSaveAs ? QStringLiteral("另存为")
                                         : QStringLiteral("保存工程");
        QString target;
        // For a file-backed project only save as asks for a name; a plain save goes to loadedPath.
        // Otherwise the user is asked in both cases, starting in the STKT/prj folder with
        // baseName.
        if (d->fileBacked == 1) {
            target = isSaveAs ? STKTCPrompt::instance()->saveFileName(d->mainWindow, caption, d->saveAsStart(), fileFilter)
                              : d->loadedPath;
        } else {
            target = STKTCPrompt::instance()->saveFileName(
                d->mainWindow, caption, d->documents + QStringLiteral("/STKT/prj/") + d->baseName, fileFilter);
        }
        // Without a target the project file is left alone and the result is false, but the current
        // model still goes into the snapshot.
        if (target.isEmpty()) {
            tellCopiesNotWritten(d.get(), QString(), QString(), writeSnapshot(d.get(), QString(), snapshotPath()));
            return false;
        }
        if (!target.toUpper().contains(QStringLiteral(".STKT")))
            target += QStringLiteral(".stkt");
        std::unique_ptr<STKTCProjectLock> hold;
        // The refusal has set refusedPath, so when loadedPath is that file the next round starts
        // from a free name, such as "plan-副本.stkt" for "plan.stkt". The rounds end with a file
        // that may be written or when the user cancels.
        if (const auto check = d->checkWrite(target, hold); check != STKTCProjectPrivate::WriteIt)
            return check == STKTCProjectPrivate::WriteElsewhere && saveAs(true);
        STKTCOpenProgress progress(d->mainWindow, target, STKTCOpenProgress::Save);
        const auto shown = qScopeGuard([this, old = d->progress] { d->progress = old; });
        d->progress = &progress;
        progress.step(0);
        // Returning here leaves filePath, the lock and newProject as they were, so the project
        // stays tied to its former file.
        if (!d->writeProjectFile(target))
            return false;
        d->holdWritten(target, std::move(hold));
        d->readOnly = false;
        d->filePath = target;
        const QString name = STKTCProjectPrivate::fileNameOf(target);
        STKTCUsageLog* usage = d->mainIntf ? d->mainIntf->getUsageLog() : nullptr;
        if (usage && usage->isValid() && !name.isEmpty())
            usageLogAction(actProjectName, name);
        // Only now does target hold the work, so the automatic save and the working copy are given
        // up here and not before the write.
        d->newProject = false;
        d->lastAutoSave.clear();
        d->dropWorkingCopy();
        d->modified = false;
        d->clearHistory(false);
        d->addRecentProject(target);
        d->emitSync();
        announceProjectName(target, 0);
        progress.step(2);
        const QString backupError = writeBackup(d.get(), target);
        tellCopiesNotWritten(d.get(), target, backupError, writeSnapshot(d.get(), target, snapshotPath()));
        return true;
    });
}

bool STKTCProject::close()
{
    return d->guarded([&] {
        // Nothing open counts as closed, unlike in save, where nothing loaded is a failure.
        if (!d->loaded)
            return true;
        // A new project is asked about even when unmodified, since no file of its own holds it
        // yet.
        if (d->modified || d->newProject) {
            // Asked inside an open: its box goes first.
            if (d->progress)
                d->progress->hide();
            const STKTCPrompt::Answer answer = STKTCPrompt::instance()->question(
                nullptr, QStringLiteral("确定"), QStringLiteral("是否保存当前工程？"),
                {QStringLiteral("是"), QStringLiteral("否"),
                 QStringLiteral("取消")});
            if (answer == STKTCPrompt::Yes) {
                // closeChoice keeps the outcome: 1 for save, 2 for discard, 3 for staying open. A
                // save that fails turns the 1 into 3.
                d->closeChoice = 1;
                // A cancelled or failed save keeps the project open: nothing is lost.
                if (!save() || d->newProject) {
                    d->closeChoice = 3;
                    return false;
                }
            } else if (answer == STKTCPrompt::No) {
                d->closeChoice = 2;
                QFile::remove(snapshotPath());
            } else {
                d->closeChoice = 3;
                return false;
            }
            if (d->mainIntf)
                if (QAction* first = d->mainIntf->getPageAction(0))
                    emit first->triggered(false);
        }
        if (d->mainIntf)
            d->mainIntf->closePages();
        // The log is looked up by projectModel, so it has to be released before the model is
        // replaced by an empty one.
        STKTCCommandLog::instance(d->projectModel, false)->release();
        d->projectModel = TBLModel();
        d->loaded = false;
        d->modified = false;
        d->readOnly = false;
        // Drops the lock and the noted disk state together; a later checkWrite then compares
        // nothing with the closed file.
        d->letGoOfFile();
        announceProjectName(QString(), 0);
        setReportsOutdated(true);
        // A new project closed unsaved has no use for its working copy any more.
        if (d->newProject && !d->workingCopy.isEmpty()) {
            QFile::remove(d->workingCopy);
            d->workingCopy.clear();
        }
        // Saved or discarded: nothing of it is offered after a crash.
        d->lastAutoSave.clear();
        d->recordSession();
        return true;
    });
}
