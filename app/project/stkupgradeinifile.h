#ifndef APP_STKUPGRADEINIFILE_H
#define APP_STKUPGRADEINIFILE_H

#include <QList>
#include <QString>
#include <QStringList>

#include "TBLDatabase.h"
#include "TBLFieldSchema.h"
#include "TBLModel.h"
#include "TBLTable.h"

// What an older project lacks against the project template: the template's
// databases and tables it does not have, and each template field it lacks or
// defines differently ("database table field"). Walks the template only.
class STKUpgradeIniFile
{
public:
    STKUpgradeIniFile();
    virtual ~STKUpgradeIniFile();

    void open(TBLModel& oldModel, TBLModel& templateModel);

    void first() { m_cursor = 0; }
    bool hasCurrent() const { return m_cursor >= 0 && m_cursor < m_entries.size(); }
    QString current() const { return m_entries.at(m_cursor); }
    void next() { ++m_cursor; }
    const QStringList& entries() const { return m_entries; }

    const QList<TBLDatabase>& missingDatabases() const { return m_missingDatabases; }
    const QList<TBLTable>& missingTables() const { return m_missingTables; }

    bool isSameFieldSchema(TBLFieldSchema& templateField, TBLFieldSchema& oldField);
    bool isSameExtPropDefs(TBLFieldSchema& templateField, TBLFieldSchema& oldField);
    bool isSameExpressions(TBLFieldSchema& templateField, TBLFieldSchema& oldField);
    bool isSameType3Text(TBLFieldSchema& templateField, TBLFieldSchema& oldField);
    bool isSameType6Text(TBLFieldSchema& templateField, TBLFieldSchema& oldField);
    void addFieldEntry(TBLFieldSchema& templateField);

private:
    QStringList m_entries;
    int m_cursor = 0;
    QList<TBLDatabase> m_missingDatabases;
    QList<TBLTable> m_missingTables;
};

#endif
