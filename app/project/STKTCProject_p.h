#ifndef APP_STKTCPROJECT_P_H
#define APP_STKTCPROJECT_P_H

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

#include "STKTCProjectLock.h"
#include "STKTCSession.h"
#include "TBLEngineRoot.h"

class STKTCOpenProgress;
#include "TBLModel.h"

class QWidget;
class STKTCCommandLog;
class STKTCMainFormIntf;
class STKTCProject;
class TBLTable;


// The file an open checks, loaded once for the check, the version and the load.
// A value of the open that probes: it goes with the open, however the open ends,
// and no other open finds it.
class STKTCProbedFile
{
public:
    // state: the file's state on disk before it was read.
    void hold(const QString& path, const TBLModel& model, const QByteArray& state)
    {
        m_path = path;
        m_model = model;
        m_state = state;
    }
    bool holds(const QString& path) const { return !m_model.isNull() && m_path == path; }
    const TBLModel& model() const { return m_model; }
    const QByteArray& state() const { return m_state; }
    // The file is the model again, written from it in this state.
    void setState(const QByteArray& state) { m_state = state; }
    void clear()
    {
        m_path.clear();
        m_model = TBLModel();
        m_state.clear();
    }

private:
    QString m_path;
    TBLModel m_model;
    QByteArray m_state;
};

class STKTCProjectPrivate
{
public:
    explicit STKTCProjectPrivate(STKTCProject* q) : q(q) {}

    static TBLModel newModel(int kind);
    // Raises when the file exists but cannot be read; a missing file leaves the model empty.
    static void loadModel(const TBLModel& model, const QString& path, int flag2 = 0);
    static void writeModel(const TBLModel& model, const QString& path);
    static QString fileNameOf(const QString& path);

    void createFolders();
    QString stktFolder() const { return documents + QStringLiteral("/STKT/"); }
    QString backupPathFor(const QString& path) const;
    // The project as loaded: written back to its file (when asked, and only when
    // the load changed it: an upgrade's stamp, a repair) and then to its backup.
    // True when the file was written back.
    bool writeLoadedProject(bool writeBack);
    bool loadChangedModel() const { return projectModel.isNull() || projectModel.changeCount() != loadedChanges; }
    void addRecentProject(const QString& path);
    // Deletes the rows of path from the recent projects; true when there were any.
    static bool dropRecentRows(const TBLTable& table, const QString& path);
    void stampVersion();
    // Engine changes that are no user edit must not become the first undo step.
    void dropPendingChanges();
    void clearHistory(bool announce);
    void emitSync();
    // The process's command log, asked once: every recalculated row marks the project.
    STKTCCommandLog* commandLog() { return log ? log : findCommandLog(); }
    STKTCCommandLog* findCommandLog();
    void warn(const QString& text);
    // A long load or write of the open or save under way: through the shown
    // progress box (STKTCOpenProgress::during), else here.
    // The bar follows the rows the engine has read or written of rowsOf's file.
    void runLong(const std::function<void()>& work, const TBLModel& rowsOf = TBLModel());
    // Runs a slot's body; engine errors are shown instead of crossing the event loop,
    // as the refusal of the file being opened while one is.
    bool guarded(const std::function<bool()>& body);
    void failed(const QString& engineMessage);
    // Why path cannot be opened, empty when it can; keeps the loaded model for load.
    QString probe(const QString& path, STKTCProbedFile& probed);
    // What the pages need of the project and the file lacks, empty when nothing.
    QString missingPart(const TBLModel& model);
    void refuseOpen(const QString& path, const QString& reason);
    // Refuses the file with its reason, or makes it ready: probed, and an older one
    // brought up to date in probed (upgradeHere) with the version it had in
    // upgradedFrom. Writes nothing.
    bool readyToOpen(const QString& path, STKTCProbedFile& probed, bool upgradeHere, QString* upgradedFrom);
    // The version a project model was written by.
    static QString versionOf(const TBLModel& model);
    // The window that says the file is of a newer program, and offers it.
    static void showNewerProgram();
    bool isBackup(const QString& path) const;
    // The project a backup was made of, without the stamps before its name.
    static QString projectNameOfBackup(const QString& path);
    // Checks the file, closes the current project and loads the file.
    bool openFile(const QString& path, bool withDialog);
    // How a load is made: by default the file is the project, and is written back
    // and backed up once loaded.
    struct LoadMode {
        // The project the file is read for (a recovered automatic save), else the file.
        QString as;
        // Nothing written: the open writes the file back and copies the backup itself,
        // or the project file keeps its state until the user saves.
        bool deferBackup = false;
        // The file as the open read it, taken instead of a second read.
        const STKTCProbedFile* probed = nullptr;
    };
    void load(const QString& path, const LoadMode& mode);
    bool writeProjectFile(const QString& path);

    // The run's record of what it has not saved, for the start after a crash.
    void startSession();
    void endSession();
    void recordSession();
    // The never-saved new project's working copy goes once it is no longer used.
    void dropWorkingCopy();
    // Only files of these two kinds are ever offered, and only working copies deleted.
    bool isOwnWorkingCopy(const QString& path) const;
    bool isOwnAutoSave(const QString& path) const;
    // The offers a run that did not end normally left, settled at once where there is nothing to offer.
    void collectOffers();
    // A new project made from source (the template, a backup, an automatic save).
    bool newFrom(const QString& source, const QString& name);
    enum Recovery { Recovered, Kept, Refused };
    // The content of saved opened as the project file project (empty: as a new project
    // named newName, "工程1" when empty).
    Recovery recover(const QString& saved, const QString& project, const QString& newName = QString());

    struct Offer {
        QString id;
        QString autoSave;
        QString project;
        QString workingCopy;
        // Made by a window that had the project read-only: it opens as a new project.
        bool readOnly = false;
    };
    // While a file operation or the offer is under way nothing else may open a project:
    // it would open inside it, over what it is about to open or to ask.
    bool isBusy() const { return fileWork > 0 || offering; }
    bool refuseBusyOpen(const QString& what) const;
    // Settles one offer by the answer to it: 0 open, 1 discard, any other left for a later start.
    bool settleOffer(const Offer& offer, int answer);

    // Other windows of the program on this machine: a project one of them has open
    // is opened here read-only, if the user wants it; a save never writes over a file
    // another window holds or that changed on disk since this window read or wrote it.
    QString lockFolder() const { return stktFolder() + QStringLiteral("open/"); }
    // Before the current project closes for path: false when the user would rather
    // not open it; hold is the lock to keep once it is open, none when it opens
    // read-only (readOnlyHere) or is the one open here already.
    bool mayOpenShared(const QString& path, std::unique_ptr<STKTCProjectLock>& hold, bool& readOnlyHere);
    // Once path is open: the lock kept and the file's state on disk noted, as it
    // was before the read when the open read path (probed). Says once when the file
    // could not be marked open, as nobody else is then told of it either.
    void holdOpened(const QString& path, std::unique_ptr<STKTCProjectLock> hold, const STKTCProbedFile& probed);
    // Somebody wrote path since it was read for this open.
    static bool changedSinceRead(const QString& path, const STKTCProbedFile& probed);
    enum WriteCheck { WriteIt, WriteElsewhere, WriteNothing };
    // Before a save writes target: whether it may, or the user goes to save as, or
    // saves nothing; hold is the lock of a target not held yet.
    WriteCheck checkWrite(const QString& target, std::unique_ptr<STKTCProjectLock>& hold);
    // Once target is written: it is the project's own file, held here.
    void holdWritten(const QString& target, std::unique_ptr<STKTCProjectLock> hold);
    void letGoOfFile();
    // Where save as starts: the loaded file, unless a save into it was refused
    // or it is shown read-only; then a free name beside it, or in the project
    // folder when its own cannot be written.
    QString saveAsStart() const;
    static QByteArray diskStateOf(const QString& path);

    STKTCProject* q;
    QString filePath;
    TBLModel projectModel;
    TBLModel userModel;
    TBLModel sysModel;
    TBLModel reportModel;
    QWidget* mainWindow = nullptr;
    // The box of the open or save under way; hidden before any message.
    STKTCOpenProgress* progress = nullptr;
    STKTCMainFormIntf* mainIntf = nullptr;
    bool newProject = false;
    bool loaded = false;
    bool readOnly = false;
    bool modified = false;
    QString baseName;
    QString userDbPath;
    QString templatePath;
    QString reportDbPath;
    int timerId = 0;
    // An automatic save that came inside work letting events in, waiting for its end.
    bool autoSaveWaiting = false;
    int closeChoice = 1;
    QString openPath;
    int fileBacked = 0;
    QString loadedPath;
    QString documents;

    // The project file a load reads until it is open: what fails meanwhile refuses it.
    QString opening;
    // The program's project template, read once for the checks of opened files.
    TBLModel templateModel;
    // The model's change count as the file left it.
    qint64 loadedChanges = 0;
    // Why the last upgrade failed.
    QString upgradeError;
    STKTCCommandLog* log = nullptr;
    // The working copy of a new project not saved yet, and the run's last automatic save.
    QString workingCopy;
    QString lastAutoSave;
    // The file this run's automatic save wrote last, worth offering or not.
    QString lastAutoSaveFile;
    std::unique_ptr<STKTCSession> session;
    QList<Offer> offers;
    // The slots' bodies under way (guarded), and the offer being asked and settled.
    int fileWork = 0;
    bool offering = false;
    // The project's file marked open in this window; none while another window has it.
    std::unique_ptr<STKTCProjectLock> projectLock;
    // Open read-only because another window has it open.
    bool heldElsewhere = false;
    // The project's file (its real path) as this window last read or wrote it.
    QString diskPath;
    QByteArray diskState;
    // The real path of the file a save was last refused, until the project has a file it may write.
    QString refusedPath;
};

#endif
