#include "STKTCProject.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaMethod>
#include <QPointer>
#include <QScopeGuard>
#include <QSettings>
#include <QTimer>
#include <QTimerEvent>
#include <QWidget>

#include "STKTCAppFolders.h"
#include "STKTCCommandLog.h"
#include "STKTCEventTurns.h"
#include "STKTCFileErrors.h"
#include "STKTCMainFormIntf.h"
#include "STKTCOwnFiles.h"
#include "STKTCOpenProgress.h"
#include "TBLStorageProgress.h"
#include "STKTCProject_p.h"
#include "STKTCPrompt.h"
#include "STKTCReportState.h"
#include "STKTCStateListener.h"
#include "TBLEngineUtils.h"
#include "TBXAtomicFile.h"
#include "TBXException.h"
#include "TBXFileUtils.h"

namespace {

// Every 30 minutes unless the setting "autoSaveSeconds" asks otherwise (1 s to a day).
int autoSaveInterval()
{
    bool ok = false;
    const int seconds = QSettings().value(QStringLiteral("autoSaveSeconds")).toInt(&ok);
    return ok && seconds >= 1 && seconds <= 86400 ? seconds * 1000 : 1800000;
}

}

TBLModel STKTCProjectPrivate::newModel(int kind)
{
    return tbl::getEngine().createModel(kind);
}

void STKTCProjectPrivate::loadModel(const TBLModel& model, const QString& path, int flag2)
{
    TBLModelStorage(model).loadFromFile(path, 0, flag2);
}

void STKTCProjectPrivate::writeModel(const TBLModel& model, const QString& path)
{
    TBLModelStorage(model).saveToFile(path, 1, 1);
}

QString STKTCProjectPrivate::fileNameOf(const QString& path)
{
    return QFileInfo(path).fileName();
}

void STKTCProjectPrivate::createFolders()
{
    QDir().mkpath(documents);
    for (const char* sub : {"/STKT/", "/STKT/report", "/STKT/backup", "/STKT/prj/", "/STKT/log/"})
        QDir().mkpath(documents + QLatin1String(sub));
}

void STKTCProjectPrivate::emitSync()
{
    // A recalculation marks every row, mostly with nobody listening: the log's
    // state is then not even asked for.
    static const QMetaMethod sync = QMetaMethod::fromSignal(&STKTCProject::syncUndoRedoAction);
    if (q->isSignalConnected(sync))
        emit q->syncUndoRedoAction(commandLog()->fileCommandLog());
}

STKTCCommandLog* STKTCProjectPrivate::findCommandLog()
{
    // The log lives as long as the process: the pointer found stays good.
    log = STKTCCommandLog::instance(projectModel, false);
    return log;
}

void STKTCProjectPrivate::warn(const QString& text)
{
    if (progress)
        progress->hide();
    STKTCPrompt::instance()->warning(mainWindow, QStringLiteral("提示"), STKTCFileErrors::userText(text));
}

void STKTCProjectPrivate::runLong(const std::function<void()>& work, const TBLModel& rowsOf)
{
    if (!progress) {
        work();
        return;
    }
    std::function<double()> share;
    if (!rowsOf.isNull())
        share = [rows = TBLStorageProgress(rowsOf)] {
            qint64 done = 0, total = 0;
            rows.rows(&done, &total);
            return total > 0 ? double(done) / double(total) : 0.0;
        };
    progress->during(work, share);
}

bool STKTCProjectPrivate::guarded(const std::function<bool()>& body)
{
    ++fileWork;
    const auto done = qScopeGuard([this] { --fileWork; });
    try {
        return body();
    } catch (const TBXException& e) {
        failed(e.message());
    } catch (const std::exception& e) {
        failed(QString::fromLocal8Bit(e.what()));
    }
    return false;
}

void STKTCProjectPrivate::failed(const QString& engineMessage)
{
    if (opening.isEmpty() || loaded)
        warn(engineMessage);
    else
        refuseOpen(opening, STKTCFileErrors::withDetail(QStringLiteral("文件中的数据不合本程序的要求，工程无法使用。"),
                                                        engineMessage));
}

STKTCProject::STKTCProject(QWidget* mainWindow)
    : d(new STKTCProjectPrivate(this))
{
    qRegisterMetaType<TBLFileCommandLog*>();
    d->mainWindow = mainWindow;
    d->mainIntf = dynamic_cast<STKTCMainFormIntf*>(mainWindow);
    d->documents = STKTCAppFolders::documentsFolder();
    d->createFolders();

    const QString program = STKTCAppFolders::programFolder();
    d->sysModel = STKTCOwnFiles::loadProgramFile(program + QStringLiteral("SysInfo.tbl"), 1, STKTCOwnFiles::sysInfoKind());
    // Every new project is made from it: a damaged one is told now, not at each 新建.
    if (QFileInfo::exists(program + QStringLiteral("ProjData.tbl")))
        STKTCOwnFiles::loadProgramFile(program + QStringLiteral("ProjData.tbl"), 0, STKTCOwnFiles::projectTemplateKind());

    d->userDbPath = d->stktFolder() + QStringLiteral("UserInfo.tbl");
    d->templatePath = d->stktFolder() + QStringLiteral("ProjData.tbl");
    d->reportDbPath = d->stktFolder() + QStringLiteral("report/Report.tbl");
    const QString copies[][2] = {{QStringLiteral("UserInfo.tbl"), d->userDbPath},
                                 {QStringLiteral("ProjData.tbl"), d->templatePath},
                                 {QStringLiteral("report/Report.tbl"), d->reportDbPath}};
    for (const auto& copy : copies)   // what a save killed at its last instant left beside a file goes at start
        TBXAtomicFile::removeLeftovers(copy[1]);
    if (!QFileInfo::exists(d->templatePath))
        copyFile(program + QStringLiteral("ProjData.tbl"), d->templatePath, true);
    QStringList setAside;
    d->userModel = STKTCOwnFiles::loadWorkingCopy(d->userDbPath, program + QStringLiteral("UserInfo.tbl"), setAside);
    d->reportModel =
        STKTCOwnFiles::loadWorkingCopy(d->reportDbPath, program + QStringLiteral("report/Report.tbl"), setAside);
    if (!setAside.isEmpty())
        d->warn(STKTCOwnFiles::setAsideText(setAside));

    d->timerId = startTimer(autoSaveInterval(), Qt::CoarseTimer);
    d->startSession();
    // A history dropped on a full disk after the last edit's sync: the undo controls follow.
    const QPointer<STKTCProject> self(this);
    STKTCCommandLog::instance(TBLModel(), false)->setHistoryDroppedHandler([self] {
        if (self)
            self->d->emitSync();
    });
}

STKTCProject::~STKTCProject()
{
    try {
        STKTCProjectPrivate::writeModel(d->userModel, d->userDbPath);
    } catch (const std::exception&) {
        // Nothing is left to tell at exit; the user's previous file stays whole.
    }
    // The session ends normally here, so no later start offers this working copy.
    if (d->newProject && !d->workingCopy.isEmpty())
        QFile::remove(d->workingCopy);
    d->endSession();
}

TBLModel STKTCProject::getProjectModel() const { return d->projectModel; }
TBLModel STKTCProject::getUserInfoModel() const { return d->userModel; }
TBLModel STKTCProject::getSysInfoModel() const { return d->sysModel; }
const TBLModel& STKTCProject::projectModel() const { return d->projectModel; }
const TBLModel& STKTCProject::sysInfoModel() const { return d->sysModel; }
TBLModel STKTCProject::getReportModel() const { return d->reportModel; }

QString STKTCProject::getReportFilePath() const
{
    return d->documents + QStringLiteral("/STKT/report/Report.tbl");
}

void STKTCProject::saveReportModel(TBLModel model)
{
    STKTCProjectPrivate::writeModel(model, getReportFilePath());
}

QString STKTCProject::safeFileNamePart(const QString& name)
{
    QString out;
    out.reserve(name.size());
    for (const QChar c : name) {
        const bool bad = c.category() == QChar::Other_Control || QStringLiteral("/\\:*?\"<>|").contains(c);
        out += bad ? QChar(u'_') : c;
    }
    while (out.contains(QStringLiteral("..")))
        out.replace(QStringLiteral(".."), QStringLiteral("_"));
    return out.trimmed();
}

void STKTCProject::setBaseName(const QString& name)
{
    d->baseName = safeFileNamePart(name);
}

QString STKTCProject::baseName() const { return d->baseName; }
int STKTCProject::closeChoice() const { return d->closeChoice; }
bool STKTCProject::isLoaded() const { return d->loaded; }
bool STKTCProject::isNewProject() const { return d->newProject; }
bool STKTCProject::isModified() const { return d->modified; }
bool STKTCProject::isReadOnly() const { return d->readOnly; }
int STKTCProject::fileBacked() const { return d->fileBacked; }
QString STKTCProject::filePath() const { return d->filePath; }
QString STKTCProject::loadedPath() const { return d->loadedPath; }
QString STKTCProject::openPath() const { return d->openPath; }
QString STKTCProject::documentsFolder() const { return d->documents; }
QString STKTCProject::snapshotPath() const { return d->stktFolder() + QStringLiteral("ProjData1.tbl"); }

void STKTCProject::setModified(const QString&, const QString&)
{
    d->modified = true;
    noteProjectEdited();
    d->commandLog()->recordCommand(TBLCommand(), false);
    d->emitSync();
}

void STKTCProject::logCommand(const TBLCommand& command)
{
    if (command.isNull())
        return;
    d->modified = true;
    noteProjectEdited();
    d->commandLog()->recordCommand(command, true);
    d->emitSync();
}

void STKTCProject::undo()
{
    // A command that no longer fits the model is reported; the buttons follow the log.
    d->guarded([&] {
        STKTCCommandLog::instance(d->projectModel, false)->undo();
        return true;
    });
    noteProjectEdited();
    d->emitSync();
    if (d->mainIntf)
        d->mainIntf->notifyStateListeners(StateUndone, QVariant(0), QVariant(0));
    // The sums and views written in answer follow from the step: logged, they
    // would become a step the user cannot see.
    STKTCCommandLog::instance(d->projectModel, false)->dropUnlogged();
}

void STKTCProject::redo()
{
    d->guarded([&] {
        STKTCCommandLog::instance(d->projectModel, false)->redo();
        return true;
    });
    noteProjectEdited();
    d->emitSync();
    if (d->mainIntf)
        d->mainIntf->notifyStateListeners(StateRedone, QVariant(0), QVariant(0));
    STKTCCommandLog::instance(d->projectModel, false)->dropUnlogged();
}

void STKTCProject::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != d->timerId)
        return QObject::timerEvent(event);
    autoSaveWhenIdle();
}

void STKTCProject::autoSaveWhenIdle()
{
    // Inside an open, a calculation or an export the model may be between two of
    // its steps, or about to be replaced: saved once that work is over.
    if (STKTCEventTurns::isLettingEventsIn()) {
        if (!d->autoSaveWaiting) {
            d->autoSaveWaiting = true;
            QTimer::singleShot(250, this, [this] {
                d->autoSaveWaiting = false;
                autoSaveWhenIdle();
            });
        }
        return;
    }
    autoSave();
}

void STKTCProject::autoSave()
{
    if (!d->loaded)
        return;
    // A new project has no name yet: its rows go into its working copy, which is
    // what the next start offers after a crash.
    const bool unnamed = d->baseName.isEmpty();
    if (unnamed && (!d->newProject || d->workingCopy.isEmpty()))
        return;
    QString path = d->workingCopy;
    if (!unnamed) {
        const QDateTime now = QDateTime::currentDateTime();
        QString date = now.date().toString(QStringLiteral("yyyy-MM-dd"));
        date.replace(u'/', u'-');
        const QString name = d->baseName + u'-' + date + u'-' + now.time().toString(QStringLiteral("hh-mm"));
        const QString folder = d->documents + QStringLiteral("/STKT/prj/");
        path = folder + name + QStringLiteral(".stkt");
        // Another window's save of the same name and minute is not written over.
        for (int n = 2; QFileInfo::exists(path) && path != d->lastAutoSaveFile; ++n)
            path = folder + name + QStringLiteral("-%1.stkt").arg(n);
    }
    try {
        STKTCProjectPrivate::writeModel(d->projectModel, path);
        d->lastAutoSaveFile = path;
        // Only work not saved yet is worth offering after a crash.
        if (d->modified) {
            d->lastAutoSave = path;
            d->recordSession();
        }
    } catch (const TBXException& e) {
        // A timer has nobody to ask; the next run tries again.
        qWarning().noquote() << "automatic save failed:" << e.message();
    } catch (const std::exception& e) {
        qWarning("automatic save failed: %s", e.what());
    }
}
