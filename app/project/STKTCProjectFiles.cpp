#include "STKTCProject.h"

#include <QAction>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryFile>

#include <sys/stat.h>
#include <unistd.h>

#include "STKProjectUpgrader.h"
#include "STKTCAppFolders.h"
#include "STKTCCommandLog.h"
#include "STKTCDataUpdater.h"
#include "STKTCFileErrors.h"
#include "STKTCMainFormIntf.h"
#include "STKTCOpenProgress.h"
#include "STKTCOwnFiles.h"
#include "STKTCProject_p.h"
#include "STKTCPrompt.h"
#include "STKTCReportState.h"
#include "STKTCStateListener.h"
#include "STKTCUsageLog.h"
#include "TBLDatabase.h"
#include "TBLDefList.h"
#include "TBLFieldSchema.h"
#include "TBLTableSchema.h"
#include "TBLTable.h"
#include "TBLRecord.h"
#include "TBLView.h"
#include "TBXException.h"
#include "TBXFileUtils.h"
#include "STKTConsts.h"
#include "win/WinModule.h"
#include "win/WinVersion.h"

namespace {

const QString fileFilter = QStringLiteral("STKTC Files(*.stkt)");
const QString upgradeFailed = QStringLiteral("工程升级失败：文件无法升级到本程序的版本。");

// The engine's data types of text and memo fields, and its field type of a key.
constexpr int textData = 0, memoData = 10, keyField = 0;

bool isTextType(int dataType)
{
    return dataType == textData || dataType == memoData;
}

bool containsStkt(const QString& path)
{
    return path.toUpper().contains(QStringLiteral(".STKT"));
}

// As the engine judges a target: a file without any write bit is read-only even for root,
// and its save writes a new file beside it.
bool isWritableFile(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    struct stat st;
    return ::stat(name.constData(), &st) == 0 && ::access(name.constData(), W_OK) == 0 && (st.st_mode & 0222) != 0
           && ::access(folder.constData(), W_OK) == 0;
}

}

bool STKTCProjectPrivate::dropRecentRows(const TBLTable& table, const QString& path)
{
    // Collect first: the deletions would shift positions under a walk by index.
    QList<TBLRecord> same;
    for (int i = 0; i < table.recordCount(); ++i) {
        const TBLRecord r = table.record(i);
        if (r.asString(QStringLiteral("path")) == path)
            same.append(r);
    }
    for (const TBLRecord& r : same)
        table.deleteRecord(r);
    return !same.isEmpty();
}

QString STKTCProjectPrivate::backupPathFor(const QString& path) const
{
    // Dated: a save at the same minute of another day keeps that day's backup.
    return documents + QStringLiteral("/STKT/backup/") +
           QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-hh-mm")) + u'-' + fileNameOf(path);
}

bool STKTCProjectPrivate::writeLoadedProject(bool writeBack)
{
    // A file the load left as it was is not written again (a 1M-row project takes seconds).
    const bool changed = loadChangedModel();
    if (writeBack && changed)
        runLong([&] { writeModel(projectModel, loadedPath); }, projectModel);
    if (newProject)
        return writeBack && changed;
    // The file holds the same state; copying it is cheaper than a second save.
    const bool fileIsModel = writeBack || !changed;
    const QString backup = backupPathFor(loadedPath);
    bool copied = false;
    if (fileIsModel)
        runLong([&] { copied = copyFile(loadedPath, backup, false); });
    if (!copied)
        runLong([&] { writeModel(projectModel, backup); }, projectModel);
    return writeBack && changed;
}

void STKTCProjectPrivate::addRecentProject(const QString& path)
{
    const TBLTable table = userModel.findTable(QStringLiteral("projectOpenInfo"), QStringLiteral("DB"));
    if (table.isNull())
        return;
    dropRecentRows(table, path);
    const TBLRecord row = table.newRecord();
    row.setAsString(QStringLiteral("path"), path);
    // The short date of a Chinese system, whatever language the machine speaks.
    row.setAsString(QStringLiteral("date"),
                    QLocale(QLocale::Chinese, QLocale::China).toString(QDate::currentDate(), QLocale::ShortFormat));
    table.append(row);
    table.moveRecord(table.recordCount() - 1, 0);
    q->saveUserModel();
}

void STKTCProject::removeRecentProject(const QString& path)
{
    const TBLTable table = d->userModel.findTable(QStringLiteral("projectOpenInfo"), QStringLiteral("DB"));
    if (table.isNull())
        return;
    if (STKTCProjectPrivate::dropRecentRows(table, path))
        saveUserModel();
}

void STKTCProjectPrivate::stampVersion()
{
    const TBLDatabase db = projectModel.databaseByName(QStringLiteral("DB"));
    if (db.isNull())
        return;
    const TBLTable table = db.tableByName(QStringLiteral("Version"));
    if (table.isNull())
        return;
    const TBLView view = table.createView(QString());
    if (view.recordCount() < 1)
        return;
    // The same version written again would count as a change and write the file back.
    const QString version = getFileVersion(win::programFilePath());
    if (view.record(0).asString(QStringLiteral("Version")) != version)
        view.record(0).setAsString(QStringLiteral("Version"), version);
}

void STKTCProjectPrivate::dropPendingChanges()
{
    if (!projectModel.isNull())
        projectModel.commandLog();
}

void STKTCProjectPrivate::clearHistory(bool announce)
{
    STKTCCommandLog* log = STKTCCommandLog::instance(projectModel, false);
    log->clearLog();
    if (announce)
        emitSync();
}

QString STKTCProjectPrivate::probe(const QString& path, STKTCProbedFile& probed)
{
    probed.clear();
    if (QFileInfo(path).isDir())
        return QStringLiteral("这是一个文件夹，不是工程文件。");
    if (!QFileInfo(path).isFile())
        return QStringLiteral("文件不存在，可能已被移动或删除。");
    TBLModel model = newModel(1);
    // Taken before the read: a change made while the rest of the open runs is one.
    const QByteArray state = diskStateOf(path);
    try {
        // A model nobody else sees yet: loaded while the box moves.
        runLong([&] { loadModel(model, path); }, model);
    } catch (const TBXException& e) {
        return STKTCFileErrors::openRefusal(e.message());
    }
    if (model.databaseByName(QStringLiteral("DB")).isNull())
        return QStringLiteral("文件不是本程序的工程文件（其中没有工程数据）。");
    probed.hold(path, model, state);
    return QString();
}

QString STKTCProjectPrivate::missingPart(const TBLModel& model)
{
    if (templateModel.isNull()) {
        templateModel = newModel(1);
        loadModel(templateModel, STKTCAppFolders::programFolder() + QStringLiteral("ProjData.tbl"));
    }
    const TBLDatabase have = model.databaseByName(QStringLiteral("DB"));
    const TBLDatabase want = templateModel.databaseByName(QStringLiteral("DB"));
    if (want.isNull())
        return QString();
    // The tables every page works on, with each field and relation the template gives them.
    for (const QString& name : {QStringLiteral("Floor"), QStringLiteral("Element"), QStringLiteral("Detail")}) {
        const TBLTable wanted = want.tableByName(name);
        if (wanted.isNull())
            continue;
        const TBLTable table = have.tableByName(name);
        if (table.isNull())
            return QStringLiteral("缺少数据表“%1”").arg(name);
        const TBLFieldSchemas fields = table.tableSchema().fieldSchemas();
        const TBLFieldSchemas wantedFields = wanted.tableSchema().fieldSchemas();
        for (int i = 0; i < wantedFields.count(); ++i) {
            const QString field = wantedFields.at(i).fieldName();
            const TBLFieldSchema have = fields.fieldSchemaByName(field);
            if (have.isNull())
                return QStringLiteral("数据表“%1”缺少字段“%2”").arg(name, field);
            // The pages find rows by their numbers: a number kept as text fails every look-up.
            const bool numbers = wantedFields.at(i).fieldType() == keyField || field.endsWith(QLatin1String("ID"));
            const bool text = isTextType(wantedFields.at(i).dataType());
            if (numbers && text != isTextType(have.dataType()))
                return QStringLiteral("数据表“%1”的字段“%2”类型不对：应为%3，文件中为%4")
                    .arg(name, field, text ? QStringLiteral("文本") : QStringLiteral("数字"),
                         text ? QStringLiteral("数字") : QStringLiteral("文本"));
        }
        const TBLDefList relations = table.tableSchema().relations();
        const TBLDefList wantedRelations = wanted.tableSchema().relations();
        for (int i = 0; i < wantedRelations.count(); ++i) {
            const QString relation = wantedRelations.item(i).text(1);
            bool found = false;
            for (int j = 0; j < relations.count() && !found; ++j)
                found = relations.item(j).text(1).compare(relation, Qt::CaseInsensitive) == 0;
            if (!found)
                return QStringLiteral("数据表“%1”缺少关联“%2”").arg(name, relation);
        }
    }
    return QString();
}

void STKTCProjectPrivate::refuseOpen(const QString& path, const QString& reason)
{
    warn(QStringLiteral("无法打开工程“%1”：").arg(path) + u'\n' + reason
         + (loaded ? u'\n' + QStringLiteral("当前工程保持打开。") : QString()));
}

bool STKTCProjectPrivate::readyToOpen(const QString& path, STKTCProbedFile& probed, bool upgradeHere,
                                      QString* upgradedFrom)
{
    QString refusal = probed.holds(path) ? QString() : probe(path, probed);
    if (!refusal.isEmpty()) {
        refuseOpen(path, refusal);
        return false;
    }
    openPath = path;
    upgradeError.clear();
    const QString version = versionOf(probed.model());
    const int order = compareVersions(version, getFileVersion(win::programFilePath()));
    if (order > 0) {
        if (progress)
            progress->hide();
        showNewerProgram();
        return false;
    }
    if (order < 0 && !upgradeHere)
        return true;   // brought up to date in the copy it opens as
    if (order < 0) {
        // In memory only: the file is written once the user has it open.
        TBLModel upgraded = newModel(1);
        try {
            loadModel(upgraded, path);
            TBLModel templateModel = newModel(1);
            loadModel(templateModel, STKTCAppFolders::programFolder() + QStringLiteral("ProjData.tbl"));
            STKProjectUpgrader::upgradeModel(upgraded, templateModel);
        } catch (const TBXException& e) {
            refusal = STKTCFileErrors::withDetail(upgradeFailed, e.message());
        } catch (const std::exception& e) {
            refusal = STKTCFileErrors::withDetail(upgradeFailed, QString::fromLocal8Bit(e.what()));
        }
        probed.hold(path, upgraded, probed.state());
        if (upgradedFrom)
            *upgradedFrom = version;
    }
    if (refusal.isEmpty()) {
        const QString missing = missingPart(probed.model());
        if (!missing.isEmpty())
            refusal = QStringLiteral("文件不完整或已损坏，不能作为工程打开（%1）。").arg(missing);
    }
    if (!refusal.isEmpty()) {
        refuseOpen(path, refusal);
        return false;
    }
    return true;
}

bool STKTCProjectPrivate::isBackup(const QString& path) const
{
    const QString folder = QFileInfo(path).absolutePath();
    const QString backups = documents + QStringLiteral("/STKT/backup");
    return folder == QDir::cleanPath(backups) || folder == QFileInfo(backups).canonicalFilePath()
           || QFileInfo(folder).canonicalFilePath() == QFileInfo(backups).canonicalFilePath();
}

QString STKTCProjectPrivate::projectNameOfBackup(const QString& path)
{
    // "2026-12-24-18-58-jobD.stkt", a backup of a backup, or the older "18-58-jobD.stkt".
    static const QRegularExpression stamp(QStringLiteral("^(\\d{4}-\\d{2}-\\d{2}-)?\\d{2}-\\d{2}-"));
    QString name = fileNameOf(path);
    for (QRegularExpressionMatch m = stamp.match(name); m.hasMatch() && m.capturedLength() < name.size();
         m = stamp.match(name))
        name = name.mid(m.capturedLength());
    if (name.toUpper().endsWith(QStringLiteral(".STKT")))
        name.chop(5);
    return name.isEmpty() ? QStringLiteral("工程1") : name;
}

bool STKTCProjectPrivate::openFile(const QString& path, bool withDialog)
{
    STKTCOpenProgress progress(mainWindow, path);
    const auto shown = qScopeGuard([this, old = this->progress] { this->progress = old; });
    this->progress = &progress;
    STKTCProbedFile probed;
    progress.step(0);
    // A backup is only read: it opens as a new project, saved where the user says.
    const bool backup = isBackup(path);
    // Everything that can refuse the file comes before the current project is closed,
    // so that a file that cannot be opened leaves it open; nothing is written before
    // the user has answered for the current one.
    // The box stays up to the end; each question and message hides it first.
    const QString refusal = probe(path, probed);
    if (!refusal.isEmpty()) {
        refuseOpen(path, refusal);
        return false;
    }
    QString upgradedFrom;
    if (!readyToOpen(path, probed, !backup, &upgradedFrom))
        return false;
    std::unique_ptr<STKTCProjectLock> hold;
    bool readOnlyHere = false;
    if (!backup && !mayOpenShared(path, hold, readOnlyHere))
        return false;
    const QByteArray probedState = diskStateOf(path);
    if (!q->close())
        return false;
    // The close may have saved into this very file (the same project opened again):
    // what opens is the file as it is now, not as it was read before the question.
    if (diskStateOf(path) != probedState) {
        probed.clear();
        upgradedFrom.clear();
        if (!readyToOpen(path, probed, !backup, &upgradedFrom))
            return false;
    }
    const int updates = STKTCDataUpdater::runCount();
    if (backup) {
        progress.step(1);
        if (!newFrom(path, projectNameOfBackup(path)))
            return false;
    } else {
        // Another window's file is not written here, not even brought up to date.
        if (!upgradedFrom.isEmpty() && !readOnlyHere) {
            try {
                STKProjectUpgrader::writeUpgraded(probed.model(), path, upgradedFrom);
            } catch (const TBXException& e) {
                refuseOpen(path, STKTCFileErrors::withDetail(upgradeFailed, e.message()));
                return false;
            }
            // What is opened is the file as written.
            const QString written = probe(path, probed);
            if (!written.isEmpty()) {
                refuseOpen(path, written);
                return false;
            }
        }
        openPath = path;
        progress.step(1);
        newProject = false;
        // A file the user may not write is shown, never written back nor backed up.
        heldElsewhere = readOnlyHere;
        readOnly = !isWritableFile(path) || heldElsewhere;
        LoadMode mode;
        mode.deferBackup = true;
        mode.probed = &probed;
        load(path, mode);
        if (!loaded || filePath != path)
            return false;
        progress.step(2);
        try {
            // Another program's change since the read stays, for the save to tell of.
            if (!readOnly && writeLoadedProject(!changedSinceRead(path, probed)))
                probed.setState(diskStateOf(path));
        } catch (const TBXException& e) {
            // The project stays open; its file just keeps the state it had.
            progress.hide();
            warn(QStringLiteral("工程已打开，但有文件未能写入：") + e.message());
        }
        holdOpened(path, std::move(hold), probed);
    }
    // The table page built for the load has brought the data up to date; a
    // second run would change nothing.
    if (withDialog && STKTCDataUpdater::runCount() == updates) {
        STKTCDataUpdater updater(mainIntf);
    }
    dropPendingChanges();
    progress.finish();
    return true;
}

bool STKTCProjectPrivate::writeProjectFile(const QString& path)
{
    try {
        runLong([&] { writeModel(projectModel, path); }, projectModel);
    } catch (const TBXException& e) {
        warn(QStringLiteral("工程保存失败：") + e.message());
        return false;
    }
    return true;
}

QString STKTCProject::newWorkingFileName() const
{
    // A name the next start recognises as a working copy of this program's.
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/STKT.XXXXXX"));
    if (!file.open())
        return QString();
    const QString name = file.fileName();
    file.close();
    file.remove();
    return name;
}

void STKTCProject::announceProjectName(const QString& path, int type)
{
    const QString name = STKTCProjectPrivate::fileNameOf(path);
    emit projectNameChanged(d->readOnly && !name.isEmpty() ? name + QStringLiteral("（只读）") : name,
                            path, type);
}

void STKTCProject::removeCommandLogFile()
{
    STKTCCommandLog* log = STKTCCommandLog::instance(d->projectModel, true);
    log->logFileName(d->filePath);
    const QString file = log->logFilePath();
    if (QFileInfo::exists(file))
        QFile::remove(file);
}

void STKTCProject::load(const QString& path)
{
    d->load(path, STKTCProjectPrivate::LoadMode());
}

void STKTCProjectPrivate::load(const QString& path, const LoadMode& mode)
{
    bool pagesBuilt = false;
    const auto framed = qScopeGuard([this, was = opening] { opening = was; });
    opening = newProject ? QString() : (mode.as.isEmpty() ? path : mode.as);
    const bool done = guarded([&] {
        if (!QFileInfo::exists(path))
            return true;
        filePath = mode.as.isEmpty() ? path : mode.as;
        if (mode.probed && mode.probed->holds(path)) {
            projectModel = mode.probed->model();
        } else {
            TBLModel model = STKTCProjectPrivate::newModel(1);
            STKTCProjectPrivate::loadModel(model, path);
            projectModel = model;
        }
        if (projectModel.mode() != 2)
            projectModel.setMode(2);
        loadedChanges = projectModel.changeCount();
        loadedPath = filePath;
        fileBacked = 1;
        if (containsStkt(loadedPath))
            q->announceProjectName(loadedPath, 0);
        q->removeCommandLogFile();
        const QString gridError = STKTCCommandLog::instance(projectModel, false)->gridSettingError();
        if (!gridError.isEmpty())
            warn(gridError);
        if (mainIntf) {
            pagesBuilt = true;
            mainIntf->initPages();
            STKTCOpenProgress::tick();
        }
        loaded = true;
        if (mainIntf)
            mainIntf->notifyStateListeners(StateElementTypeSelected, QVariant(1), QVariant(0));
        stampVersion();
        dropPendingChanges();
        if (!mode.deferBackup)
            writeLoadedProject(false);
        return true;
    });
    if (!done && !loaded) {
        // A load that failed half-way leaves no half-open project behind.
        if (pagesBuilt && mainIntf)
            mainIntf->closePages();
        projectModel = TBLModel();
        q->announceProjectName(QString(), 0);
    }
}

bool STKTCProjectPrivate::refuseBusyOpen(const QString& what) const
{
    if (!isBusy())
        return false;
    // Asked from inside a question or an open (a posted call its loop let in):
    // the user is answering for the project that is there now.
    qWarning().noquote() << what << "refused: another file operation or the crash offer is under way";
    return true;
}

void STKTCProject::newProj()
{
    if (d->refuseBusyOpen(QStringLiteral("new project")))
        return;
    d->guarded([&] {
        if (!close())
            return false;
        // The user's copy is checked as it is used: a damaged one is set aside and made
        // again from the program folder's.
        if (QFileInfo::exists(d->templatePath)) {
            QStringList setAside;
            STKTCOwnFiles::loadWorkingCopy(d->templatePath, STKTCAppFolders::programFolder() + QStringLiteral("ProjData.tbl"),
                                           setAside, STKTCOwnFiles::projectTemplateKind());
            if (!setAside.isEmpty())
                d->warn(STKTCOwnFiles::setAsideText(setAside));
        }
        return d->newFrom(d->templatePath, QStringLiteral("工程1"));
    });
}

bool STKTCProjectPrivate::newFrom(const QString& source, const QString& name)
{
    QString working = q->newWorkingFileName();
    if (working.isEmpty()) {
        // Never the snapshot's name: a later save would write over the working copy.
        QTemporaryFile fallback(stktFolder() + QStringLiteral("ProjWork-XXXXXX"));
        if (fallback.open()) {
            working = fallback.fileName();
            fallback.close();
            fallback.remove();
        }
    } else {
        working += QStringLiteral(".tbl");
    }
    if (working.isEmpty() || !copyFile(source, working, true)) {
        warn(QStringLiteral("无法新建工程：") + source);
        return false;
    }
    emit q->projectNameChanged(name, name, 1);
    newProject = true;
    readOnly = false;
    heldElsewhere = false;
    // A template left by an older program is brought up to date like an opened file.
    openPath = working;
    upgradeError.clear();
    if (!q->checkVersion()) {
        newProject = false;
        QFile::remove(working);
        warn(QStringLiteral("无法新建工程：") + upgradeError);
        q->announceProjectName(QString(), 0);
        return false;
    }
    load(working, LoadMode());
    if (!loaded) {
        QFile::remove(working);
        return false;
    }
    workingCopy = working;
    recordSession();
    fileBacked = 0;
    dropPendingChanges();
    return true;
}

STKTCProjectPrivate::Recovery STKTCProjectPrivate::recover(const QString& saved, const QString& project,
                                                            const QString& newName)
{
    const bool asNew = project.isEmpty();
    // An older program's save is brought up to date in memory or in the new project's copy.
    STKTCProbedFile probed;
    if (!readyToOpen(saved, probed, !asNew, nullptr))
        return Refused;
    std::unique_ptr<STKTCProjectLock> hold;
    bool readOnlyHere = false;
    if (!asNew && !mayOpenShared(project, hold, readOnlyHere))
        return Kept;
    if (!q->close())
        return Kept;
    if (asNew) {
        // Its own copy: the automatic save stays as it was.
        if (!newFrom(saved, newName.isEmpty() ? QStringLiteral("工程1") : newName))
            return Refused;
        // Until this run saves or saves automatically, a crash offers the same work again.
        lastAutoSave = isOwnAutoSave(saved) ? saved : workingCopy;
    } else {
        newProject = false;
        heldElsewhere = readOnlyHere;
        readOnly = (QFileInfo::exists(project) && !isWritableFile(project)) || heldElsewhere;
        // Nothing is written: the project file keeps its state until the user saves.
        LoadMode mode;
        mode.as = project;
        mode.deferBackup = true;
        mode.probed = &probed;
        load(saved, mode);
        if (!loaded || filePath != project)
            return Refused;
        holdOpened(project, std::move(hold), probed);
        dropPendingChanges();
        lastAutoSave = saved;
    }
    modified = true;
    recordSession();
    emitSync();
    return Recovered;
}

void STKTCProject::open()
{
    if (d->refuseBusyOpen(QStringLiteral("open")))
        return;
    d->guarded([&] {
        const QString path = STKTCPrompt::instance()->openFileName(
            d->mainWindow, QStringLiteral("打开工程"), d->documents + QStringLiteral("/STKT/prj/"),
            fileFilter);
        if (path.isEmpty())
            return false;
        return d->openFile(path, true);
    });
}

bool STKTCProject::open(QString strFilename)
{
    if (d->refuseBusyOpen(QStringLiteral("open of ") + strFilename))
        return false;
    return d->guarded([&] {
        return d->openFile(strFilename, false);
    });
}
