#ifndef TBL_TBLMODEL_H
#define TBL_TBLMODEL_H

#include <QString>

#include "TBLCommand.h"
#include "TBLObjectPtr.h"

class TBLDatabase;
class TBLTable;
class XPREngine;

// The model's mode: 0 design, 1 content copy, 2 run.
using TBLMode = int;

// A model: the databases of one file.
class TBLModel : public TBLObjectPtr<ITBLModel>
{
public:
    using TBLObjectPtr::TBLObjectPtr;

    TBLDatabase createDatabase(QString name, QString caption = QString()) const;
    void addDatabase(TBLDatabase database) const;
    TBLDatabase databaseByName(QString name) const;
    int databaseCount() const;
    TBLDatabase database(int index) const;
    TBLTable findTable(QString tableName, QString databaseName) const;
    TBLTable tableByDatabase(QString databaseName, QString tableName) const;
    // The pending command of the latest changes (a new one begins); empty when nothing changed.
    TBLCommandLog commandLog() const;
    TBLCommand takeCommand() const { return commandLog(); }
    TBLCommand createCommand(int commandId) const;
    // Grows with every recorded change (run mode, project models): the same
    // count at two moments means nothing recorded changed in between.
    qint64 changeCount() const;
    void beginUpdate() const;
    void endUpdate() const;
    // The expression engine of the model's root; parsers made by it know no table.
    XPREngine contextObject() const;
    XPREngine unknownObject64() const;
    TBLMode mode() const;
    void setMode(const TBLMode& mode) const;
    QString name() const;
};

#endif
