/*
 * Passes model operations to the engine's model object: its databases and tables, pending
 * commands, update brackets, mode and expression engine. Each call goes through d(), which raises
 * on an empty wrapper, and returned objects are adopted with the reference they carry.
 */
#include "TBLModel.h"

#include "TBLDatabase.h"
#include "TBLExpressions.h"
#include "TBLTable.h"

TBLDatabase TBLModel::createDatabase(QString name, QString caption) const
{
    return tblAdopt<TBLDatabase>(d()->createDatabase(name, caption));
}

void TBLModel::addDatabase(TBLDatabase database) const
{
    d()->addDatabase(database.interfacePtr());
}

TBLDatabase TBLModel::databaseByName(QString name) const
{
    return tblAdopt<TBLDatabase>(d()->databaseByName(name));
}

int TBLModel::databaseCount() const
{
    return d()->databaseCount();
}

TBLDatabase TBLModel::database(int index) const
{
    return tblAdopt<TBLDatabase>(d()->database(index));
}

// Takes the table name first, while tableByDatabase() takes the database name first. Both are
// QString, so swapped arguments compile without a warning.
TBLTable TBLModel::findTable(QString tableName, QString databaseName) const
{
    return tblAdopt<TBLTable>(d()->findTable(tableName, databaseName));
}

TBLTable TBLModel::tableByDatabase(QString databaseName, QString tableName) const
{
    return tblAdopt<TBLTable>(d()->tableByDatabase(databaseName, tableName));
}

// Not a plain getter: it takes the pending command from the model, so keep the result rather than
// calling twice for the same changes.
TBLCommandLog TBLModel::commandLog() const
{
    return tblAdopt<TBLCommandLog>(d()->takeCommand());
}

qint64 TBLModel::changeCount() const
{
    return d()->changeCount();
}

TBLCommand TBLModel::createCommand(int commandId) const
{
    return tblAdopt<TBLCommand>(d()->createCommand(commandId));
}

// The const covers the wrapper only; the engine's model does change. The caller pairs this with
// endUpdate(), also when an exception leaves in between.
void TBLModel::beginUpdate() const
{
    d()->beginUpdate();
}

void TBLModel::endUpdate() const
{
    d()->endUpdate();
}

TBLMode TBLModel::mode() const
{
    return d()->mode();
}

void TBLModel::setMode(const TBLMode& mode) const
{
    d()->setMode(mode);
}

QString TBLModel::name() const
{
    return d()->name();
}

XPREngine TBLModel::contextObject() const
{
    return tblAdopt<XPREngine>(d()->expressionEngine());
}

XPREngine TBLModel::unknownObject64() const
{
    return contextObject();
}
