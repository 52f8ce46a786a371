/*
 * Forwards calls on a database and its table list to the engine's interfaces. Pointers that come
 * back are adopted, so the new wrapper takes over the reference that came with them; wrappers
 * given as arguments only lend their pointer through interfacePtr().
 */
#include "TBLDatabase.h"

#include "TBLTable.h"

TBLTable TBLDatabase::tableByName(QString tableName) const
{
    return tblAdopt<TBLTable>(d()->tableByName(tableName));
}

TBLTables TBLDatabase::tables() const
{
    return tblAdopt<TBLTables>(d()->tables());
}

QString TBLDatabase::name() const
{
    return d()->name();
}

QString TBLDatabase::logText() const
{
    return d()->caption();
}

void TBLDatabase::assign(TBLDatabase source) const
{
    d()->assign(source.interfacePtr());
}

TBLTable TBLTables::createTable(int kind) const
{
    return tblAdopt<TBLTable>(d()->createTable(kind));
}

void TBLTables::add(TBLTable table) const
{
    d()->add(table.interfacePtr());
}

TBLTable TBLTables::tableByName(QString name) const
{
    return tblAdopt<TBLTable>(d()->tableByName(name));
}

int TBLTables::count() const
{
    return d()->count();
}

TBLTable TBLTables::table(int index) const
{
    return tblAdopt<TBLTable>(d()->table(index));
}

// Goes through table(), so both names treat an index the same way.
TBLTable TBLTables::at(int index) const
{
    return table(index);
}

void TBLTables::remove(int index) const
{
    d()->remove(index);
}
