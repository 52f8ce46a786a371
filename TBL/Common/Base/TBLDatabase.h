#ifndef TBL_TBLDATABASE_H
#define TBL_TBLDATABASE_H

#include <QString>

#include "TBLObjectPtr.h"

class TBLTable;
class TBLTables;

// One database of a model: a named, ordered list of tables.
class TBLDatabase : public TBLObjectPtr<ITBLDatabase>
{
public:
    using TBLObjectPtr::TBLObjectPtr;

    TBLTable tableByName(QString tableName) const;
    TBLTables tables() const;
    QString name() const;
    // The second text given to createDatabase.
    QString logText() const;
    QString caption() const { return logText(); }
    QString unknownText23() const { return logText(); }
    // Takes a deep copy of the source's tables; the name stays.
    void assign(TBLDatabase source) const;
};

// A database's table list.
class TBLTables : public TBLObjectPtr<ITBLTables>
{
public:
    using TBLObjectPtr::TBLObjectPtr;

    // A new table holding only the key field, not yet listed.
    TBLTable createTable(int kind) const;
    void add(TBLTable table) const;
    TBLTable tableByName(QString name) const;
    int count() const;
    TBLTable table(int index) const;
    TBLTable at(int index) const;
    void remove(int index) const;
};

#endif
