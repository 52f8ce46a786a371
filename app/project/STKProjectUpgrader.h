#ifndef APP_STKPROJECTUPGRADER_H
#define APP_STKPROJECTUPGRADER_H

#include <QString>

#include <memory>

#include "TBLDefList.h"
#include "TBLExtPropDefs.h"
#include "TBLModel.h"

class STKTCProject;
class STKUpgradeIniFile;

// Brings an older project file up to the project template: a dated backup beside
// the file first, then what only the template has is created, differing fields
// are refreshed and the table settings of "DB" are taken from the template; data
// only the old project has stays. The result is written over the file.
class STKProjectUpgrader
{
public:
    // Raises when the backup cannot be written or a step fails; the file is then untouched.
    static void upgradeFile(TBLModel& oldModel, TBLModel& templateModel, QString filePath, STKTCProject* project);
    // The two halves: the model brought up to the template in memory, and later, once
    // the user has the project open, the dated backup of the file holding version
    // beside it and the model written over it.
    static void upgradeModel(TBLModel& oldModel, TBLModel& templateModel);
    static void writeUpgraded(const TBLModel& model, const QString& filePath, const QString& version);
    // The backup's name for filePath holding version, at the current time.
    static QString backupFileName(const QString& filePath, const QString& version);

    STKProjectUpgrader(TBLModel& oldModel, TBLModel& templateModel, QString filePath, STKTCProject* project);
    virtual ~STKProjectUpgrader();
    virtual bool backup(QString filePath);
    QString lastBackupName() const { return m_backupName; }

    void upgrade();
    void switchMode(int mode);
    void upgradeTables();
    void upgradeField(const QString& entry);
    void addDatabases();
    void addTables();

    static void copyDefList(TBLDefList target, TBLDefList source);
    static void copyExtPropDef(TBLExtPropDef target, TBLExtPropDef source);
    static void copyExtPropDefs(TBLExtPropDefs target, TBLExtPropDefs source);
    static void copyDefEntries3(TBLDefEntryList target, TBLDefEntryList source);
    static void copyDefEntries4(TBLDefEntryList target, TBLDefEntryList source);

private:
    TBLModel m_oldModel;
    TBLModel m_templateModel;
    QString m_filePath;
    STKTCProject* m_project;
    std::unique_ptr<STKUpgradeIniFile> m_compare;
    QString m_backupName;
};

#endif
