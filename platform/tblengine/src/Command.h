#ifndef TBLENGINE_COMMAND_H
#define TBLENGINE_COMMAND_H

#include <QVariant>
#include <QVector>

#include "tblengine/TBLInterfaces.h"

namespace tblengine {

class Model;
class Table;
class Record;
class CommandStore;

// Change recording of project models. A model of kind project in run mode
// collects every content change into its pending command; the write paths of
// tables and records report here and the calls cost one check otherwise.
namespace changes {

void fieldWritten(Table* t, Record* r, int index, const QVariant& before, const QVariant& after);
void recordInserted(Table* t, Record* r, int position);
void recordDeleted(Table* t, Record* r, int position);
void recordMoved(Table* t, int from, int to, int id);
void tableReordered(Table* t, const QVector<Record*>& before, const QVector<Record*>& after);
void tableCleared(Table* t, const QVector<Record*>& records);

// The pending command with one reference for the caller, or null when it holds
// nothing; the next changes go into a new one.
ITBLCommand* takePending(Model* m);
// Forgets what is pending (the content it describes has been replaced).
void discardPending(Model* m);
// The changes recorded so far: those taken or forgotten and those pending.
qint64 countOf(Model* m);
// An empty command of that identifier, ready to load.
ITBLCommand* createCommand(Model* m, int32_t commandId);
void destroyStore(CommandStore* store);

// Stops recording for its lifetime: changes made by the engine itself that are
// no user change (a single-record table's own record, a command being applied).
class Pause
{
public:
    explicit Pause(Model* m);
    ~Pause();
    Pause(const Pause&) = delete;
    Pause& operator=(const Pause&) = delete;
private:
    Model* m_model;
};

} // namespace changes

} // namespace tblengine

#endif
