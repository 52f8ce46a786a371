#ifndef LVT_CLVTDBHELP_H
#define LVT_CLVTDBHELP_H

#include <QString>
#include <QVector>

#include "lvtengine/LVTComPtr.h"

class CLVTDataStore;
class CLVTDataWithRecord;
class CLVTGroup;
class CLVTTable;

// The process's lookup of each table's null group and null current-record
// object by table name and data type. Entries keep the name they were
// registered under, so a look-up never reads a table that is gone.
class CLVTDBHelp
{
public:
    static CLVTDBHelp* instance();

    // For every table: drop its entries, then register its null objects again.
    void registerDataStore(CLVTDataStore* store);
    // A null object of each type 2 to 6, unless the name has a type-2 group already.
    void registerNullObjects(CLVTTable* table, const QString& name);
    // No reference added; null when none.
    CLVTGroup* findGroup(const QString& tableName, int dataType) const;
    CLVTDataWithRecord* findDataWithRecord(const QString& tableName, int dataType) const;
    void removeByName(const QString& tableName);

    ~CLVTDBHelp();

private:
    CLVTDBHelp();

    template <typename T>
    struct Entry {
        QString name;
        LVTComPtr<T> object;
    };
    QVector<Entry<CLVTGroup>> m_groups;
    QVector<Entry<CLVTDataWithRecord>> m_dataWithRecords;
};

#endif
