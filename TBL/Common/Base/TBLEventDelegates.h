/*
 * Gives each engine event a signal of its own, so that code joined by Qt connections can watch or
 * steer the engine. Changes come in pairs: the before signal carries a bool& that a slot may
 * clear, the after signal has no such answer. The query, filter and compare signals stand alone
 * and hand back a value. Several slots share one answer and run in connection order, so the last
 * write wins: if one slot sets canInsert to false and a later one sets it to true, the emitter
 * reads true. Non-const references cannot be queued, so such slots must run directly.
 */
#ifndef TBL_TBLEVENTDELEGATES_H
#define TBL_TBLEVENTDELEGATES_H

// One QObject per engine event, each with a single signal carrying the event's
// arguments, so that Qt code can take an engine event through a connection.
// Non-const reference arguments are answers: a slot connected directly sets
// them (canInsert = false refuses the insertion), and with no slot connected
// they keep what the emitter put in. Whoever bridges a handler interface to a
// delegate emits the signal from inside the engine's call.

#include <QObject>
#include <QString>
#include <QVariant>

#include "TBLDatabase.h"
#include "TBLExpressions.h"
#include "TBLField.h"
#include "TBLModel.h"
#include "TBLRecord.h"
#include "TBLTable.h"
#include "tblengine/TBLCodes.h"

// The library's text and variant types as the event signatures spell them.
using GString = QString;
using GVariant = QVariant;

// The three outcomes recordCompare can hand back; the underlying type is fixed, so the enum is 32
// bits wide with every compiler.
enum TBLCompareResult : int32_t { TBLCompareLess = -1, TBLCompareEqual = 0, TBLCompareGreater = 1 };

// Arguments of sub-model and apply-update events. This engine raises neither;
// the types are only passed through by reference.
struct TBLSubModelInfo;
// May stay incomplete here because a reference parameter needs no definition; a slot that reads
// its members does.
struct TBLApplyUpdateCommands;

class TBLBeforeModeChangeDelegate : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
signals:
    // newMode comes by value, so a slot can refuse the switch through canChange but cannot
    // redirect it to another mode.
    void beforeModeChange(TBLModel& model, TBLMode newMode, bool& canChange);
};

class TBLAfterModeChangeDelegate : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
signals:
    void afterModeChange(TBLModel& model, TBLMode oldMode);
};

class TBLBeforeGetSubModelDelegate : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
signals:
    void beforeGetSubModel(TBLModel& model, TBLSubModelInfo& subModelInfo, bool& canCreate);
};

class TBLAfterGetSubModelDelegate : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
signals:
    // Two arguments of the same type follow each other: the model first, its sub-model second.
    // Swapped parameters in a slot would still compile.
    void afterGetSubModel(TBLModel& model, TBLModel& subModel, TBLSubModelInfo& subModelInfo);
};

class TBLBeforeApplyUpdateDelegate : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
signals:
    void beforeApplyUpdate(TBLModel& model, TBLApplyUpdateCommands& commands, bool& canApplyUpdate);
};

class TBLAfterApplyUpdateDelegate : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
signals:
    void afterApplyUpdate(TBLModel& model, TBLApplyUpdateCommands& commands);
};

class TBLBeforeInsertDatabaseDelegate : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
signals:
    // A slot connected through SIGNAL and SLOT strings must spell the index as long, because those
    // signatures are compared as text and int would not match.
    void beforeInsertDatabase(long index, TBLDatabase& database, bool& canInsert);
};

class TBLAfterInsertDatabaseDelegate : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
signals:
    // Carries no index, so a slot that needs the place must remember it from beforeInsertDatabase
    // or look it up.
    void afterInsertDatabase(TBLDatabase& database);
};

class TBLBeforeDeleteDatabaseDelegate : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
signals:
    void beforeDeleteDatabase(TBLDatabase& database, bool& canDelete);
};

class TBLAfterDeleteDatabaseDelegate : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
signals:
    // The reference is to the emitter's wrapper. A slot that needs the database after returning
    // should keep a copy of the wrapper, not its address.
    void afterDeleteDatabase(TBLDatabase& database);
};

class TBLBeforeMoveDatabaseDelegate : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
signals:
    // Passes the containing model and two indexes instead of the moved database, so a slot that
    // needs the object has to look it up.
    void beforeMoveDatabase(TBLModel& model, long fromIndex, long toIndex, bool& canMove);
};

class TBLAfterMoveDatabaseDelegate : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
signals:
    void afterMoveDatabase(TBLModel& model, long fromIndex, long toIndex);
};

class TBLBeforeInsertTableDelegate : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
signals:
    void beforeInsertTable(long index, TBLTable& table, bool& canInsert);
};

class TBLAfterInsertTableDelegate : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
signals:
    void afterInsertTable(TBLTable& table);
};

class TBLBeforeDeleteTableDelegate : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
signals:
    void beforeDeleteTable(TBLTable& table, bool& canDelete);
};

class TBLAfterDeleteTableDelegate : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
signals:
    void afterDeleteTable(TBLTable& table);
};

class TBLBeforeMoveTableDelegate : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
signals:
    // The container is the database here, where the database move events pass the model and the
    // record move events pass the table.
    void beforeMoveTable(TBLDatabase& database, long fromIndex, long toIndex, bool& canMove);
};

class TBLAfterMoveTableDelegate : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
signals:
    void afterMoveTable(TBLDatabase& database, long fromIndex, long toIndex);
};

class TBLBeforeInsertRecordDelegate : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
signals:
    void beforeInsertRecord(long index, TBLRecord& record, bool& canInsert);
};

class TBLAfterInsertRecordDelegate : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
signals:
    void afterInsertRecord(TBLRecord& record);
};

class TBLBeforeDeleteRecordDelegate : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
signals:
    void beforeDeleteRecord(TBLRecord& record, bool& canDelete);
};

class TBLAfterDeleteRecordDelegate : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
signals:
    void afterDeleteRecord(TBLRecord& record);
};

class TBLBeforeMoveRecordDelegate : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
signals:
    void beforeMoveRecord(TBLTable& table, long fromIndex, long toIndex, bool& canMove);
};

class TBLAfterMoveRecordDelegate : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
signals:
    void afterMoveRecord(TBLTable& table, long fromIndex, long toIndex);
};

class TBLBeforeUpdateFieldDelegate : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
signals:
    // newValue is a copy, so changing it in a slot does not alter what the emitter holds; only
    // canChange travels back.
    void beforeUpdateField(TBLField& field, GVariant newValue, bool isExprUpdate, bool& canChange);
};

class TBLAfterUpdateFieldDelegate : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
signals:
    // The new value is not among the arguments; a slot has to read it from the field.
    void afterUpdateField(TBLField& field, bool isExprUpdate);
};

class TBLQueryIDValueDelegate : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
signals:
    // Works both ways: the slot sees what the emitter put in and may replace it. In string-based
    // connections the type must be spelled GVariant, as moc records the alias and not QVariant.
    void queryIDValue(TBLRecord& record, GVariant& idValue);
};

class TBLQueryDecimalDelegate : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
signals:
    // Also in and out: a slot that leaves decimal alone confirms the number the emitter put in.
    void queryDecimal(TBLField& field, long& decimal);
};

class TBLFilterRecordDelegate : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
signals:
    // One accept is shared by all connected slots, so a slot that means to narrow the filter
    // should only ever clear it.
    void filterRecord(TBLRecord& record, bool& accept);
};

class TBLEvaluatorRefreshValueDelegate : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
signals:
    // A plain notification: there is no answer argument, only the evaluator concerned.
    void evaluatorRefreshValue(TBLExprEvaluator& evaluator);
};

class TBLRecordCompareDelegate : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
signals:
    // A slot should set result in every branch; otherwise the pair keeps the outcome the emitter
    // started with.
    void recordCompare(TBLRecord& record1, TBLRecord& record2, TBLCompareResult& result);
};

#endif
