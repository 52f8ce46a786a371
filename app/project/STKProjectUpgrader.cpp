/*
 * Brings an older model up to the structure of a template model by adding and redefining
 * databases, tables and fields. upgradeFile() backs up, upgrades and saves a file, upgradeModel()
 * works in memory only, and writeUpgraded() backs up and saves without upgrading. The comparison
 * is opened first and drives the later steps: field differences, then missing databases, then
 * missing tables. Structure is changed in mode 0 and contents are filled in mode 1, so each step
 * switches the mode before it edits.
 */
#include "STKProjectUpgrader.h"

#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>

#include "STKTCProject.h"
#include "TBLDatabase.h"
#include "TBLEngineRoot.h"
#include "TBLFieldSchema.h"
#include "TBLRecord.h"
#include "TBLTable.h"
#include "TBLTableSchema.h"
#include "TBXException.h"
#include "TBXFileUtils.h"
#include "TBXStrUtils.h"
#include "stkupgradeinifile.h"

namespace {

// Replaces the target's entries with the source's, copying texts 1 to the given count. The lists
// are handles passed by value, so the edits reach the schema they came from.
template <class List>
void copyEntries(List target, List source, int texts)
{
    target.clear();
    for (int i = 0; i < source.count(); ++i) {
        const auto from = source.item(i);
        const auto to = target.insert(i);
        for (int n = 1; n <= texts; ++n)
            to.setText(n, from.text(n));
    }
}

}

STKProjectUpgrader::STKProjectUpgrader(TBLModel& oldModel, TBLModel& templateModel, QString filePath,
                                       STKTCProject* project)
    : m_oldModel(oldModel)
    , m_templateModel(templateModel)
    , m_filePath(filePath)
    , m_project(project)
    , m_compare(new STKUpgradeIniFile())
{
}

STKProjectUpgrader::~STKProjectUpgrader() = default;

// Backs up first, because saveToFile() writes to the same path. If anything throws before the
// save, the file on disk is still the old one.
void STKProjectUpgrader::upgradeFile(TBLModel& oldModel, TBLModel& templateModel, QString filePath,
                                     STKTCProject* project)
{
    STKProjectUpgrader upgrader(oldModel, templateModel, filePath, project);
    // Without a backup the file is not changed at all.
    if (!upgrader.backup(filePath))
        throw TBXException(QStringLiteral("无法写入备份文件：") + upgrader.lastBackupName());
    upgrader.upgrade();
    oldModel.setMode(2);
    TBLModelStorage(oldModel).saveToFile(filePath, 1, 1);
}

void STKProjectUpgrader::upgradeModel(TBLModel& oldModel, TBLModel& templateModel)
{
    STKProjectUpgrader upgrader(oldModel, templateModel, QString(), nullptr);
    upgrader.upgrade();
    oldModel.setMode(2);
}

// For a model that is already upgraded: the version is passed in to label the backup, and a failed
// backup throws before the file is written.
void STKProjectUpgrader::writeUpgraded(const TBLModel& model, const QString& filePath, const QString& version)
{
    const QString backup = backupFileName(filePath, version);
    if (!copyFile(filePath, backup, false))
        throw TBXException(QStringLiteral("无法写入备份文件：") + backup);
    TBLModelStorage(model).saveToFile(filePath, 1, 1);
}

QString STKProjectUpgrader::backupFileName(const QString& filePath, const QString& version)
{
    const QString extension = extractFileExt(QFileInfo(filePath).fileName());
    QString base = filePath.left(filePath.size() - extension.size());
    // An earlier backup's suffix goes, so backups of backups do not grow; only the
    // file name is searched, never its folders.
    const int nameStart = base.lastIndexOf(u'/') + 1;
    static const QRegularExpression suffix(QStringLiteral("-\\d{4}-\\d{2}-\\d{2}-\\d{2}-\\d{2}-\\d{2}(.)"));
    const QRegularExpressionMatch m = suffix.match(base, nameStart);
    // A match at the very start of the name is kept, since cutting there would leave no base name.
    if (m.hasMatch() && m.capturedStart() > nameStart)
        base = base.left(m.capturedStart());
    const QDateTime now = QDateTime::currentDateTime();
    const QString date = now.date().toString(QStringLiteral("yyyy-MM-dd"));
    // Colons are replaced because Windows does not allow them in file names.
    const QString time = now.time().toString(QStringLiteral("HH:mm:ss")).replace(u':', u'-');
    return base + u'-' + date + u'-' + time + u'(' + version + QStringLiteral("版") + u')' + extension;
}

bool STKProjectUpgrader::backup(QString filePath)
{
    if (filePath.isEmpty())
        return false;
    const QString version = m_project ? m_project->readProjectVersion() : QStringLiteral("1.0.0.0");
    // Stored before the copy, so that upgradeFile() can name the target in its error message when
    // the copy fails.
    m_backupName = backupFileName(filePath, version);
    return copyFile(filePath, m_backupName, false);
}

// The order matters: databases are added before tables, so that addTables() finds the new ones and
// can skip the tables they brought along.
void STKProjectUpgrader::upgrade()
{
    m_compare->open(m_oldModel, m_templateModel);
    upgradeTables();
    addDatabases();
    addTables();
}

void STKProjectUpgrader::switchMode(int mode)
{
    if (m_oldModel.mode() != mode)
        m_oldModel.setMode(mode);
}

// Works in two passes: first the fields the comparison lists, then the schema-level definitions of
// the tables in "DB" that both models have. Tables known only to the old model are left as they
// are.
void STKProjectUpgrader::upgradeTables()
{
    switchMode(0);
    for (m_compare->first(); m_compare->hasCurrent(); m_compare->next())
        upgradeField(m_compare->current());
    const TBLDatabase oldDb = m_oldModel.databaseByName(QStringLiteral("DB"));
    const TBLDatabase newDb = m_templateModel.databaseByName(QStringLiteral("DB"));
    if (oldDb.isNull() || newDb.isNull())
        return;
    const TBLTables oldTables = oldDb.tables();
    for (int i = 0; i < oldTables.count(); ++i) {
        const TBLTable oldTable = oldTables.table(i);
        const TBLTable newTable = newDb.tableByName(oldTable.name());
        if (newTable.isNull())
            continue;
        const TBLTableSchema oldSchema = oldTable.tableSchema();
        const TBLTableSchema newSchema = newTable.tableSchema();
        oldSchema.setUnknownFlag32(newSchema.unknownFlag31());
        copyDefList(oldSchema.unknownObject42(), newSchema.unknownObject42());
        copyExtPropDef(oldSchema.unknownObject43(), newSchema.unknownObject43());
        copyExtPropDefs(oldSchema.unknownObject44(), newSchema.unknownObject44());
        copyDefEntries3(oldSchema.unknownObject45(), newSchema.unknownObject45());
        copyDefEntries3(oldSchema.unknownObject46(), newSchema.unknownObject46());
        copyDefEntries3(oldSchema.unknownObject47(), newSchema.unknownObject47());
        copyDefEntries3(oldSchema.unknownObject48(), newSchema.unknownObject48());
        copyDefEntries4(oldSchema.unknownObject49(), newSchema.unknownObject49());
    }
}

// Takes an entry of three parts separated by spaces, so "DB Floor Name" means field Name of table
// Floor in database DB. An entry with a part missing, or naming something the template lacks, is
// skipped.
void STKProjectUpgrader::upgradeField(const QString& entry)
{
    const QString dbName = extractDelimited(entry, u' ', 1);
    const QString tableName = extractDelimited(entry, u' ', 2);
    const QString fieldName = extractDelimited(entry, u' ', 3);
    if (dbName.isEmpty() || tableName.isEmpty() || fieldName.isEmpty())
        return;
    const TBLDatabase oldDb = m_oldModel.databaseByName(dbName);
    const TBLDatabase newDb = m_templateModel.databaseByName(dbName);
    if (oldDb.isNull() || newDb.isNull())
        return;
    const TBLTable newTable = newDb.tables().tableByName(tableName);
    if (newTable.isNull())
        return;
    TBLTable oldTable = oldDb.tables().tableByName(tableName);
    // A missing table is created with the template's whole schema, so the field looked up below is
    // normally there already.
    if (oldTable.isNull()) {
        oldTable = oldDb.tables().createTable(newTable.tableKind());
        oldTable.tableSchema().assign(newTable.tableSchema());
        oldTable.setName(newTable.name());
        oldDb.tables().add(oldTable);
    }
    const TBLFieldSchemas oldFields = oldTable.tableSchema().fieldSchemas();
    const TBLFieldSchema newField = newTable.tableSchema().fieldSchemas().fieldSchemaByName(fieldName);
    if (newField.isNull())
        return;
    TBLFieldSchema oldField = oldFields.fieldSchemaByName(fieldName);
    // A field added here has the template's type from the start, so it takes the equal-type path
    // below and is filled by assign().
    if (oldField.isNull())
        oldField = oldFields.add(newField.fieldType());
    if (oldField.fieldType() == newField.fieldType()) {
        oldField.assign(newField);
        return;
    }
    // A field of another type is replaced, not converted. Its index is read before the removal, so
    // that the new field takes the same place in the order.
    const int index = oldFields.indexOf(fieldName);
    oldFields.removeAt(index);
    oldField = oldFields.insert(index, newField.fieldType());
    switch (newField.fieldType()) {
    case 1:
    case 2: TBLTypedFieldSchema12(oldField).assign(TBLTypedFieldSchema12(newField)); break;
    case 3: TBLTypedFieldSchema3(oldField).assign(TBLTypedFieldSchema3(newField)); break;
    case 5: TBLTypedFieldSchema5(oldField).assign(TBLTypedFieldSchema5(newField)); break;
    case 6: TBLTypedFieldSchema6(oldField).assign(TBLTypedFieldSchema6(newField)); break;
    case 7: TBLTypedFieldSchema7(oldField).assign(TBLTypedFieldSchema7(newField)); break;
    default: break;
    }
    // The typed copy brings the type's own parts; the rest of the definition follows.
    oldField.assign(newField);
}

// Creates the missing databases empty in mode 0, then fills them from the template in mode 1,
// finding each again by name.
void STKProjectUpgrader::addDatabases()
{
    switchMode(0);
    for (const TBLDatabase& db : m_compare->missingDatabases())
        m_oldModel.addDatabase(m_oldModel.createDatabase(db.name(), QString()));
    switchMode(1);
    for (const TBLDatabase& db : m_compare->missingDatabases())
        m_oldModel.databaseByName(db.name()).assign(db);
}

// Adds tables in two passes, structure in mode 0 and records in mode 1. Only tables created here
// receive records, so the contents of existing tables are not overwritten.
void STKProjectUpgrader::addTables()
{
    switchMode(0);
    QList<TBLTable> added;
    for (const TBLTable& table : m_compare->missingTables()) {
        const TBLDatabase db = m_oldModel.databaseByName(table.database().name());
        // A database just added brought its tables along; a second copy would raise.
        if (db.isNull() || !db.tableByName(table.name()).isNull())
            continue;
        const TBLTable created = db.tables().createTable(table.tableKind());
        created.tableSchema().assign(table.tableSchema());
        created.setName(table.name());
        db.tables().add(created);
        // Keeps the template's table, the source of the records; the new table is looked up by
        // name after the mode switch.
        added.append(table);
    }
    switchMode(1);
    for (const TBLTable& table : added) {
        const TBLTable target = m_oldModel.tableByDatabase(table.database().name(), table.name());
        // Kind 0 takes all the template's records. Other kinds take only the first record, and
        // only if both sides have one.
        if (table.tableKind() == 0)
            target.copyRecords(table);
        else if (table.recordCount() > 0 && target.recordCount() > 0)
            target.record(0).assign(table.record(0));
    }
}

void STKProjectUpgrader::copyDefList(TBLDefList target, TBLDefList source)
{
    copyEntries(target, source, 6);
}

void STKProjectUpgrader::copyExtPropDef(TBLExtPropDef target, TBLExtPropDef source)
{
    if (target.isNull() || source.isNull())
        return;
    target.setCode(source.code());
    target.setValue(source.value());
    target.setText(source.text());
}

// Replaces the whole list in the source's order, while a null list on either side leaves the
// target untouched.
void STKProjectUpgrader::copyExtPropDefs(TBLExtPropDefs target, TBLExtPropDefs source)
{
    if (target.isNull() || source.isNull())
        return;
    target.clear();
    for (int i = 0; i < source.count(); ++i) {
        const TBLExtPropDef from = source.item(i);
        const TBLExtPropDef to = target.insert(i);
        to.setCode(from.code());
        to.setValue(from.value());
        to.setText(from.text());
    }
}

void STKProjectUpgrader::copyDefEntries3(TBLDefEntryList target, TBLDefEntryList source)
{
    copyEntries(target, source, 3);
}

void STKProjectUpgrader::copyDefEntries4(TBLDefEntryList target, TBLDefEntryList source)
{
    copyEntries(target, source, 4);
}
