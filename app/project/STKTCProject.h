#ifndef APP_STKTCPROJECT_H
#define APP_STKTCPROJECT_H

#include <QObject>
#include <QString>

#include <memory>

#include "TBLCommand.h"
#include "TBLFileCommandLog.h"
#include "TBLModel.h"

class QTimerEvent;
class QWidget;
class STKTCMainFormIntf;
class STKTCProjectPrivate;

// The version number of a dotted version text: f1 * 1000000 + f2 * 1000 + f3 + f4.
int versionToNumber(const QString& text);
// Compares the first four fields in order (a field that is no number counts 0):
// negative when a is older, 0 when equal, positive when a is newer. Unlike the
// numbers, 1.0.488.0 is newer than 1.0.0.488.
int compareVersions(const QString& a, const QString& b);

// The one project object of the program: the open project, the user database, the
// system dictionary and the report database, the working folders below Documents,
// the file commands and undo and redo.
//
// Every file it writes goes through the engine's atomic save or an atomic copy, so
// a crash leaves each file as it was or as it is meant to be.
class STKTCProject : public QObject
{
    Q_OBJECT

public:
    // mainWindow must implement STKTCMainFormIntf; it is kept, not owned.
    explicit STKTCProject(QWidget* mainWindow);
    ~STKTCProject() override;

    TBLModel getProjectModel() const;
    TBLModel getUserInfoModel() const;
    TBLModel getSysInfoModel() const;
    // The same models without a copy, for look-ups repeated on every row; valid
    // while the project lives, and they follow the project it opens.
    const TBLModel& projectModel() const;
    const TBLModel& sysInfoModel() const;
    TBLModel getReportModel() const;
    QString getReportFilePath() const;
    void saveReportModel(TBLModel model);
    QString getDatabaseName() const { return QString(); }
    // Separators, "..", control and invalid file-name characters become '_'.
    void setBaseName(const QString& name);
    QString baseName() const;
    int closeChoice() const;

    // Recording of edits: the modified flag, the command log and syncUndoRedoAction.
    void setModified(const QString& = QString(), const QString& = QString());
    void logCommand(const TBLCommand& command);
    void undo();
    void redo();

    bool isLoaded() const;
    bool isNewProject() const;
    bool isModified() const;
    // Opened from a file the user may not write: nothing writes it back.
    bool isReadOnly() const;
    int fileBacked() const;
    QString filePath() const;
    QString loadedPath() const;
    QString openPath() const;
    QString documentsFolder() const;
    // Documents/STKT/ProjData1.tbl, the state of the last save.
    QString snapshotPath() const;

    // What the 30-minute timer runs: a dated copy named after the base name.
    void autoSave();

    // The user database (recent projects, column settings) written now, as a
    // whole: a crash later loses none of it.
    void saveUserModel();
    // Takes path out of the recent projects and writes the user database.
    void removeRecentProject(const QString& path);
    // What the last run left unsaved when it did not end normally: its newest
    // automatic save and its never-saved new project, newest first.
    QStringList unsavedWorkOfLastRun() const;
    // Offers each of those in turn, to open or to discard; true when one opened.
    // Asked inside an open, a save or their questions, it is asked once they end;
    // while it is asked, no open or new project starts. wanted: the project file
    // the start was asked to open, whose own work is the one proposed; Return
    // opens no other, nor work older than its project file.
    bool offerUnsavedWork(const QString& wanted = QString());

    void load(const QString& path);
    QString newWorkingFileName() const;
    void announceProjectName(const QString& path, int type);
    void removeCommandLogFile();

    // Version of the file at the open path; "1.0.0.0" without a Version record.
    QString readProjectVersion();
    bool checkVersion();
    bool upgradeProject(TBLModel templateModel);

    static QString safeFileNamePart(const QString& name);

public slots:
    void newProj();
    void open();
    bool open(QString strFilename);
    bool save();
    bool saveAs(bool isSaveAs);
    bool saveAs();
    bool close();

signals:
    void syncUndoRedoAction(TBLFileCommandLog* pLog);
    void projectNameChanged(QString strName, QString strPath, int nType);

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    void autoSaveWhenIdle();

    Q_DISABLE_COPY(STKTCProject)
    friend class STKTCProjectPrivate;
    std::unique_ptr<STKTCProjectPrivate> d;
};

Q_DECLARE_METATYPE(TBLFileCommandLog*)

#endif
