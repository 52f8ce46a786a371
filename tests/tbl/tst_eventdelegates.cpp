/*
 * Checks that delegates, QObjects with one signal each, carry engine events to Qt slots and bring
 * the slots' answers back. DelegateBridge receives the handler calls, wraps the raw pointers in
 * handles and emits the matching signal; answers travel in reference parameters, so they are in
 * the caller's variable once the emit returns. The fixture registers the bridge for the events of
 * one field and as observer of a view, and takes it off again before the bridge dies. The last two
 * tests need no engine: they look at the delegates' meta-objects and at the ways of connecting
 * them.
 */
#include <gtest/gtest.h>

#include <QMetaMethod>
#include <QStringList>

#include "TBLDatabase.h"
#include "TBLEngineRoot.h"
#include "TBLEngineUtils.h"
#include "TBLEventDelegates.h"
#include "TBLEvents.h"
#include "TBLFieldSchema.h"
#include "TBLTableSchema.h"
#include "TBLView.h"
#include "XPREventDelegates.h"
#include "tblengine/TBLExceptions.h"
#include "tblenginefixture.h"

namespace {

// Takes the engine's field and view events and hands them on through delegates,
// the way a Qt client bridges a handler interface. Lives on the stack: it only
// counts references.
class DelegateBridge final : public ITBLBeforeUpdateFieldEvent,
                             public ITBLAfterUpdateFieldEvent,
                             public ITBLViewObserver
{
public:
    // IUnknown is answered through the first base, the same pointer handler() gives, so the object
    // has one identity whichever way it was reached.
    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        if (iid == IID_IUnknown || iid == IID_ITBLBeforeUpdateFieldEvent)
            *out = static_cast<ITBLBeforeUpdateFieldEvent*>(this);
        else if (iid == IID_ITBLAfterUpdateFieldEvent)
            *out = static_cast<ITBLAfterUpdateFieldEvent*>(this);
        else if (iid == IID_ITBLViewObserver)
            *out = static_cast<ITBLViewObserver*>(this);
        else {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    // Counts without deleting. The count starts at 0, so a 0 at the end means that every reference
    // taken was given back.
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
    // Goes through a named base because the class has several interface bases; adding and removing
    // the handler must pass the identical pointer.
    IUnknown* handler() { return static_cast<ITBLBeforeUpdateFieldEvent*>(this); }

    void beforeUpdateField(ITBLField* field, const QVariant& newValue, bool isExprUpdate, bool& canChange) override
    {
        // The signal takes a non-const reference, so the handle needs to be a named local and not
        // a temporary.
        TBLField f(field);
        // canChange is the caller's own variable, passed on by reference. With no slot connected
        // it keeps the value it came with.
        emit beforeUpdate.beforeUpdateField(f, newValue, isExprUpdate, canChange);
    }
    void afterUpdateField(ITBLField* field, bool isExprUpdate) override
    {
        TBLField f(field);
        emit afterUpdate.afterUpdateField(f, isExprUpdate);
    }
    void recordInserted(ITBLView* view, int32_t index) override
    {
        // The event brings just an index, so the record is looked up in the view at the moment of
        // the insertion.
        TBLRecord record = TBLView(view).record(index);
        emit afterInsert.afterInsertRecord(record);
    }
    void recordMoved(ITBLView* view, int32_t from, int32_t to) override
    {
        // The signal reports the table, not the view, so it is fetched from the view first.
        TBLTable table = TBLView(view).table();
        emit afterMove.afterMoveRecord(table, from, to);
    }
    void recordDeleted(ITBLView*, int32_t) override {}
    void fieldUpdated(ITBLView*, ITBLField*) override {}
    void reset(ITBLView*) override {}
    void schemaChanged(ITBLView*) override {}
    void beginUpdate() override {}
    void endUpdate() override {}

    // Starts at 0, not 1, because no reference owns the bridge.
    ULONG refs = 0;
    TBLBeforeUpdateFieldDelegate beforeUpdate;
    TBLAfterUpdateFieldDelegate afterUpdate;
    TBLAfterInsertRecordDelegate afterInsert;
    TBLAfterMoveRecordDelegate afterMove;
};

// Floor(FloorID, Name) in "DB", with the bridge on Name's events and on a view of the table.
class EventDelegateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = tbl::getEngine(builtEngineLibrary());
        model = root.createModel(tbl::ModelPlain);
        const TBLDatabase database = model.createDatabase(QStringLiteral("DB"));
        model.addDatabase(database);
        floor = database.tables().createTable(tbl::TableOrdinary);
        floor.setName(QStringLiteral("Floor"));
        const TBLFieldSchemas fields = floor.tableSchema().fieldSchemas();
        // A new table already has a field at index 0; it is renamed here, and Name is added as the
        // second.
        fields.at(0).setFieldName(QStringLiteral("FloorID"));
        fields.add(tbl::FieldData).setFieldName(QStringLiteral("Name"));
        database.tables().add(floor);
        // The first record is added before the bridge is registered, so it causes no event in the
        // tests.
        ground = floor.newRecord();
        ground.setAsString(QStringLiteral("Name"), QStringLiteral("Ground"));
        floor.append(ground);

        events = floor.tableSchema().fieldByName(QStringLiteral("Name")).events();
        events.addNamedEvent(bridge.handler(), QStringLiteral("delegates"));
        view = floor.createView(QString());
        view.observerList().add(&bridge);
    }

    // The bridge is declared last and so destroyed first; it has to be unregistered here, while it
    // still exists. The null check on the view is for the test that has already removed the
    // observer and emptied the handle.
    void TearDown() override
    {
        if (!view.isNull())
            view.observerList().remove(&bridge);
        if (!events.isNull())
            events.removeEvent(bridge.handler());
        // Fails if a registration was left behind or a reference was taken without being released.
        EXPECT_EQ(bridge.refs, 0u);
    }

    TBLEngineRoot root;
    TBLModel model;
    TBLTable floor;
    TBLRecord ground;
    TBLEvents events;
    TBLView view;
    DelegateBridge bridge;
};

}

TEST_F(EventDelegateTest, AnswersSetBySlotsReachTheEngine)
{
    // One round: whether a slot listens, whether it forbids the change, and the name the record
    // should have afterwards.
    struct Case {
        bool slotConnected;
        bool veto;
        const char* expectedName;
    };
    const Case cases[] = {
        {false, false, "Roof"}, // no slot: the engine's canChange = true stands
        {true, false, "Roof"},
        {true, true, "Ground"},
    };
    for (const Case& c : cases) {
        // Puts the name back before any slot of this round is connected, so this change does not
        // appear in seen.
        ground.setAsString(QStringLiteral("Name"), QStringLiteral("Ground"));
        // Owns the connections of one round. They end with it, so a slot does not outlive the
        // local variables it captures by reference.
        QObject context;
        QStringList seen;
        if (c.slotConnected) {
            QObject::connect(&bridge.beforeUpdate, &TBLBeforeUpdateFieldDelegate::beforeUpdateField, &context,
                             [&](TBLField& field, GVariant newValue, bool isExprUpdate, bool& canChange) {
                                 seen << field.fieldName() + QLatin1Char('=') + newValue.toString()
                                             + (isExprUpdate ? QStringLiteral(" expr") : QString());
                                 // Writes straight into the engine's variable: a direct connection
                                 // runs the slot inside the emit, before the engine reads the
                                 // answer.
                                 canChange = !c.veto;
                             });
        }
        QObject::connect(&bridge.afterUpdate, &TBLAfterUpdateFieldDelegate::afterUpdateField, &context,
                         [&](TBLField& field, bool isExprUpdate) {
                             // Reads the name from the record itself, so "after Roof" shows that
                             // the value was already stored when the event came.
                             seen << QStringLiteral("after ") + field.record().asString(QStringLiteral("Name"))
                                         + (isExprUpdate ? QStringLiteral(" expr") : QString());
                         });

        bool refused = false;
        try {
            // A veto reaches the caller as a TBLFieldException, the name stays "Ground" and no
            // after event follows.
            ground.setAsString(QStringLiteral("Name"), QStringLiteral("Roof"));
        } catch (const TBLFieldException&) {
            refused = true;
        }
        EXPECT_EQ(refused, c.veto);
        EXPECT_EQ(ground.asString(QStringLiteral("Name")), QString::fromLatin1(c.expectedName));
        // No entry has the " expr" ending, so a plain assignment must arrive with isExprUpdate
        // false.
        QStringList expected;
        if (c.slotConnected)
            expected << QStringLiteral("Name=Roof");
        if (!c.veto)
            expected << QStringLiteral("after Roof");
        EXPECT_EQ(seen, expected) << c.slotConnected << c.veto;
    }
}

TEST_F(EventDelegateTest, ViewChangesArriveThroughDelegates)
{
    QStringList seen;
    // There is no context object here, so these connections last as long as the bridge. The
    // observer therefore has to be removed before seen goes out of scope.
    QObject::connect(&bridge.afterInsert, &TBLAfterInsertRecordDelegate::afterInsertRecord,
                     [&](TBLRecord& record) { seen << QStringLiteral("inserted ") + record.asString(QStringLiteral("Name")); });
    QObject::connect(&bridge.afterMove, &TBLAfterMoveRecordDelegate::afterMoveRecord,
                     [&](TBLTable& table, long from, long to) {
                         seen << QStringLiteral("moved %1 %2 %3").arg(table.name()).arg(from).arg(to);
                     });
    const TBLRecord roof = floor.newRecord();
    // Named before it is appended, so the insert slot can already read "Roof".
    roof.setAsString(QStringLiteral("Name"), QStringLiteral("Roof"));
    floor.append(roof);
    // Roof was appended at index 1 and moves in front of Ground, which gives "moved Floor 1 0".
    floor.moveRecord(1, 0);
    EXPECT_EQ(seen, (QStringList{"inserted Roof", "moved Floor 1 0"}));

    // Once the observer is gone nothing is emitted.
    view.observerList().remove(&bridge);
    // An empty handle tells TearDown not to remove the observer a second time.
    view = TBLView();
    seen.clear();
    floor.moveRecord(1, 0);
    EXPECT_TRUE(seen.isEmpty());
}

TEST(EventDelegates, EachHasExactlyTheNamedSignal)
{
    // The signatures are compared as text, so each type must be spelled as in the signal's
    // declaration. String connections depend on the same spelling.
    const struct {
        const QMetaObject* meta;
        const char* signal;
    } cases[] = {
        {&TBLBeforeModeChangeDelegate::staticMetaObject, "beforeModeChange(TBLModel&,TBLMode,bool&)"},
        {&TBLAfterModeChangeDelegate::staticMetaObject, "afterModeChange(TBLModel&,TBLMode)"},
        {&TBLBeforeGetSubModelDelegate::staticMetaObject, "beforeGetSubModel(TBLModel&,TBLSubModelInfo&,bool&)"},
        {&TBLAfterGetSubModelDelegate::staticMetaObject, "afterGetSubModel(TBLModel&,TBLModel&,TBLSubModelInfo&)"},
        {&TBLBeforeApplyUpdateDelegate::staticMetaObject, "beforeApplyUpdate(TBLModel&,TBLApplyUpdateCommands&,bool&)"},
        {&TBLAfterApplyUpdateDelegate::staticMetaObject, "afterApplyUpdate(TBLModel&,TBLApplyUpdateCommands&)"},
        {&TBLBeforeInsertDatabaseDelegate::staticMetaObject, "beforeInsertDatabase(long,TBLDatabase&,bool&)"},
        {&TBLAfterInsertDatabaseDelegate::staticMetaObject, "afterInsertDatabase(TBLDatabase&)"},
        {&TBLBeforeDeleteDatabaseDelegate::staticMetaObject, "beforeDeleteDatabase(TBLDatabase&,bool&)"},
        {&TBLAfterDeleteDatabaseDelegate::staticMetaObject, "afterDeleteDatabase(TBLDatabase&)"},
        {&TBLBeforeMoveDatabaseDelegate::staticMetaObject, "beforeMoveDatabase(TBLModel&,long,long,bool&)"},
        {&TBLAfterMoveDatabaseDelegate::staticMetaObject, "afterMoveDatabase(TBLModel&,long,long)"},
        {&TBLBeforeInsertTableDelegate::staticMetaObject, "beforeInsertTable(long,TBLTable&,bool&)"},
        {&TBLAfterInsertTableDelegate::staticMetaObject, "afterInsertTable(TBLTable&)"},
        {&TBLBeforeDeleteTableDelegate::staticMetaObject, "beforeDeleteTable(TBLTable&,bool&)"},
        {&TBLAfterDeleteTableDelegate::staticMetaObject, "afterDeleteTable(TBLTable&)"},
        {&TBLBeforeMoveTableDelegate::staticMetaObject, "beforeMoveTable(TBLDatabase&,long,long,bool&)"},
        {&TBLAfterMoveTableDelegate::staticMetaObject, "afterMoveTable(TBLDatabase&,long,long)"},
        {&TBLBeforeInsertRecordDelegate::staticMetaObject, "beforeInsertRecord(long,TBLRecord&,bool&)"},
        {&TBLAfterInsertRecordDelegate::staticMetaObject, "afterInsertRecord(TBLRecord&)"},
        {&TBLBeforeDeleteRecordDelegate::staticMetaObject, "beforeDeleteRecord(TBLRecord&,bool&)"},
        {&TBLAfterDeleteRecordDelegate::staticMetaObject, "afterDeleteRecord(TBLRecord&)"},
        {&TBLBeforeMoveRecordDelegate::staticMetaObject, "beforeMoveRecord(TBLTable&,long,long,bool&)"},
        {&TBLAfterMoveRecordDelegate::staticMetaObject, "afterMoveRecord(TBLTable&,long,long)"},
        {&TBLBeforeUpdateFieldDelegate::staticMetaObject, "beforeUpdateField(TBLField&,GVariant,bool,bool&)"},
        {&TBLAfterUpdateFieldDelegate::staticMetaObject, "afterUpdateField(TBLField&,bool)"},
        {&TBLQueryIDValueDelegate::staticMetaObject, "queryIDValue(TBLRecord&,GVariant&)"},
        {&TBLQueryDecimalDelegate::staticMetaObject, "queryDecimal(TBLField&,long&)"},
        {&TBLFilterRecordDelegate::staticMetaObject, "filterRecord(TBLRecord&,bool&)"},
        {&TBLEvaluatorRefreshValueDelegate::staticMetaObject, "evaluatorRefreshValue(TBLExprEvaluator&)"},
        {&TBLRecordCompareDelegate::staticMetaObject, "recordCompare(TBLRecord&,TBLRecord&,TBLCompareResult&)"},
        {&XPRVisitNodeDelegate::staticMetaObject, "visitNode(XPRNode&,void*)"},
        {&XPRTransTokenDelegate::staticMetaObject, "transToken(XPRNode&,GString&,void*)"},
        {&XPRQueryConstValueDelegate::staticMetaObject, "queryConstValue(GString,GString&,void*)"},
        {&XPRQueryVarDataTypeDelegate::staticMetaObject, "queryVarDataType(XPRVarNode&,XPRDataType&,void*)"},
        {&XPRQueryVarValueDelegate::staticMetaObject, "queryVarValue(XPRVarNode&,void*)"},
        {&XPRQueryFunctionDelegate::staticMetaObject, "queryFunction(GString,void*,XPRCustomFunction&)"},
    };
    for (const auto& c : cases) {
        const QMetaObject* meta = c.meta;
        EXPECT_EQ(meta->superClass(), &QObject::staticMetaObject) << meta->className();
        // The offset is the number of inherited methods, so the difference counts those the class
        // adds itself: the signal and nothing else.
        EXPECT_EQ(meta->methodCount() - meta->methodOffset(), 1) << meta->className();
        EXPECT_EQ(meta->propertyCount() - meta->propertyOffset(), 0) << meta->className();
        // Normalizing brings the text into the form Qt stores. A signature that is not found gives
        // -1.
        const int index = meta->indexOfSignal(QMetaObject::normalizedSignature(c.signal).constData());
        // The index includes inherited methods, so the single signal of a delegate sits exactly at
        // the offset.
        EXPECT_EQ(index, meta->methodOffset()) << c.signal;
    }
}

TEST(EventDelegates, AnswersComeBackThroughDirectAndStringConnections)
{
    TBLBeforeInsertRecordDelegate delegate;
    // Serves as context object and call counter. It needs no Q_OBJECT macro because it declares no
    // signals or slots.
    struct Receiver : QObject {
        int calls = 0;
    } receiver;
    bool canInsert = true;
    // A null record will do, since the slot does not use it.
    TBLRecord record;
    emit delegate.beforeInsertRecord(3, record, canInsert);
    EXPECT_TRUE(canInsert); // nothing connected: the emitter's value stays

    QObject::connect(&delegate, &TBLBeforeInsertRecordDelegate::beforeInsertRecord, &receiver,
                     [&](long index, TBLRecord&, bool& answer) {
                         ++receiver.calls;
                         // False for index 3, the one emitted, so the answer differs from the true
                         // it started with.
                         answer = index != 3;
                     });
    emit delegate.beforeInsertRecord(3, record, canInsert);
    EXPECT_FALSE(canInsert);
    EXPECT_EQ(receiver.calls, 1);

    // A signal named by its string form, relayed to the delegate, still gets the answer.
    TBLBeforeInsertRecordDelegate relay;
    // Joins signal to signal: the relay makes the delegate emit, and that runs the lambda. The
    // reference is handed through both steps, so the answer still lands in canInsert.
    EXPECT_TRUE(QObject::connect(&relay, SIGNAL(beforeInsertRecord(long, TBLRecord&, bool&)), &delegate,
                                 SIGNAL(beforeInsertRecord(long, TBLRecord&, bool&))));
    // Set back to true, or the false from the earlier emit would make the check below pass without
    // the relay.
    canInsert = true;
    emit relay.beforeInsertRecord(3, record, canInsert);
    EXPECT_FALSE(canInsert);
    EXPECT_EQ(receiver.calls, 2);
}
