// Observer call sequences: what each change tells which view, in which order.

#include <functional>

#include "EngineFixture.h"
#include "TBXException.h"

namespace {

// Records every call as one text; counts references like an engine client does.
// As a field event handler it answers the before event only when asked to, as
// an observer the record that left a view only when made to.
class Recorder final : public ITBLViewObserver,
                       public ITBLAfterUpdateFieldEvent,
                       public ITBLBeforeUpdateFieldEvent,
                       public ITBLRecordLeftViewEvent
{
public:
    // The log is borrowed, not owned. Several recorders write into one list, so the joined text
    // shows the order of calls across recorders and not just within one.
    Recorder(QStringList* log, const QString& name) : m_log(log), m_name(name) {}

    // Each interface is a separate base with its own pointer, so every branch needs its own cast.
    // IUnknown is answered with the observer face, which keeps one fixed identity. The two answers
    // flags are read at the moment of the query, so a flag has to be set before the engine asks.
    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        if (iid == IID_IUnknown || iid == IID_ITBLViewObserver)
            *out = static_cast<ITBLViewObserver*>(this);
        else if (iid == IID_ITBLAfterUpdateFieldEvent)
            *out = static_cast<ITBLAfterUpdateFieldEvent*>(this);
        else if (iid == IID_ITBLBeforeUpdateFieldEvent && answersBefore)
            *out = static_cast<ITBLBeforeUpdateFieldEvent*>(this);
        else if (iid == IID_ITBLRecordLeftViewEvent && answersLeft)
            *out = static_cast<ITBLRecordLeftViewEvent*>(this);
        else {
            *out = nullptr;
            // A refused query leaves a null pointer and takes no reference, so the caller has
            // nothing to release.
            return E_NOINTERFACE;
        }
        // The pointer handed out carries one reference that the caller must give back; the refs
        // checks in the tests count on this balance.
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++refs; }
    // Reaching zero destroys nothing, because recorders live on the stack or in the fixture. The
    // count is there to be checked, not to manage the lifetime.
    ULONG Release() override { return --refs; }

    void recordInserted(ITBLView* v, int32_t i) override { note(v, "inserted", i); }
    // The line is logged before the callback runs, so the call stays in the log even when the
    // callback throws.
    void recordDeleted(ITBLView* v, int32_t i) override
    {
        Ref<ITBLRecord> dummy;
        note(v, "deleted", i);
        if (onDelete)
            onDelete();
    }
    // Takes the place of recordDeleted for a view whose observer answers for
    // ITBLRecordLeftViewEvent. N is read from the record passed in, since index i is the place it
    // had and no longer leads to it. The suffix tells a deleted record from one that merely
    // stopped matching a filter.
    void recordLeftView(ITBLView* v, int32_t i, ITBLRecord* r) override
    {
        *m_log << m_name + ":" + viewName(v) + " left " + QString::number(i) + " N=" + r->asString("N")
                      + (r->isDeleted() ? " deleted" : "");
        if (onDelete)
            onDelete();
    }
    void recordMoved(ITBLView* v, int32_t a, int32_t b) override { note(v, QString("moved %1").arg(a), b); }
    // Logs the value read from the field during the call, so the text also shows that the new
    // value was in place before the observer was told.
    void fieldUpdated(ITBLView* v, ITBLField* f) override
    {
        *m_log << m_name + ":" + viewName(v) + " field " + f->fieldName() + "=" + f->asString();
        if (onField)
            onField();
    }
    void reset(ITBLView* v) override { *m_log << m_name + ":" + viewName(v) + " reset"; }
    void schemaChanged(ITBLView* v) override { *m_log << m_name + ":" + viewName(v) + " schema"; }
    void beginUpdate() override { *m_log << m_name + ":begin"; }
    void endUpdate() override { *m_log << m_name + ":end"; }
    void afterUpdateField(ITBLField* f, bool expr) override
    {
        *m_log << m_name + ":after " + f->fieldName() + (expr ? " expr" : "");
        if (onAfter)
            onAfter();
    }
    // The value passed in is the one about to be written. The callback runs before veto is read,
    // so a callback could still change the answer; with veto set, canChange becomes false and the
    // write is refused.
    void beforeUpdateField(ITBLField* f, const QVariant& value, bool, bool& canChange) override
    {
        *m_log << m_name + ":before " + f->fieldName() + "=" + value.toString();
        if (onBefore)
            onBefore();
        canChange = !veto;
    }
    // The identity a field schema keeps the handler by.
    IUnknown* handler() { return static_cast<ITBLAfterUpdateFieldEvent*>(this); }

    // Tests that watch more than one view replace this, so that the log can tell the views apart;
    // otherwise the view appears as "v".
    std::function<QString(ITBLView*)> viewName = [](ITBLView*) { return QString("v"); };
    std::function<void()> onDelete;
    std::function<void()> onField;
    std::function<void()> onBefore;
    std::function<void()> onAfter;
    bool answersBefore = false;
    bool answersLeft = false;
    bool veto = false;
    // Starts at one for the test that owns the recorder. A value of 1 after unregistering
    // therefore means that the engine kept no reference.
    ULONG refs = 1;

private:
    // Builds the common form of a line: recorder T, the table and index 1 give "T:table inserted
    // 1". A move passes its first index inside the text, giving "moved 1 3".
    void note(ITBLView* v, const QString& what, int i)
    {
        *m_log << m_name + ":" + viewName(v) + " " + what + " " + QString::number(i);
    }
    QStringList* m_log;
    QString m_name;
};

// Gives each test a table with N = 10, 20, 30, an unfiltered view of it, and one recorder on
// either. The log is declared before the recorders because they take its address, and the model
// comes first so that it is destroyed after the table and view references.
struct TblengineCoreObservers : ::testing::Test {
    TestModel m;
    Ref<ITBLTable> t;
    Ref<ITBLView> view;
    QStringList log;
    Recorder onTable{&log, "T"};
    Recorder onView{&log, "V"};

    void SetUp() override
    {
        t = m.addTable("T", {{"N", tbl::FieldData, tbl::DataInt32}});
        // The records go in before any recorder is attached, so the log is still empty when a test
        // starts.
        for (int i = 1; i <= 3; ++i)
            m.append(t.get(), {i * 10});
        view = t->createView(QString(), nullptr);
        // A table is itself a view and announces its changes through the ITBLView face. The
        // comparison uses the same cast, so a notice from the table reads "table" and one from the
        // created view reads "view".
        auto names = [this](ITBLView* v) { return v == static_cast<ITBLView*>(t.get()) ? QString("table") : QString("view"); };
        onTable.viewName = names;
        onView.viewName = names;
        Ref<ITBLViewObserverList> tl = t->observerList();
        tl->add(&onTable);
        Ref<ITBLViewObserverList> vl = view->observerList();
        vl->add(&onView);
    }
    // The recorders are declared last and so destroyed first, while the table and the view still
    // exist. Taking them off the lists here keeps those lists from holding pointers to dead
    // recorders. A test that removes one of the two must add it again before it ends.
    void TearDown() override
    {
        Ref<ITBLViewObserverList> tl = t->observerList();
        tl->remove(&onTable);
        Ref<ITBLViewObserverList> vl = view->observerList();
        vl->remove(&onView);
    }
    // Empties the log as it returns it, so an expectation covers just the calls since the previous
    // take. No calls give an empty text.
    QString take()
    {
        const QString s = log.join(" | ");
        log.clear();
        return s;
    }
};

} // namespace

TEST_F(TblengineCoreObservers, SingleChangesAreSentWithoutABracket)
{
    Ref<ITBLRecord> r = t->newRecord();
    // The new record has no value for N, which shows as the empty entry in "10,,20,30". The
    // table's own observers hear of the insertion before those of its view.
    t->insertRecord(1, r.get());
    EXPECT_EQ(take(), "T:table inserted 1 | V:view inserted 1");
    EXPECT_EQ(fieldsOf(view.get() == nullptr ? t.get() : t.get(), "N"), "10,,20,30");

    // The second index is the place after the move: the empty record goes from 1 to 3 and the
    // order becomes 10, 20, 30, empty. The unsorted view follows with the same indexes.
    t->moveRecord(1, 3);
    EXPECT_EQ(take(), "T:table moved 1 3 | V:view moved 1 3");
    Ref<ITBLRecord> third = view->record(3);
    EXPECT_EQ(third.get(), r.get());

    bool deletedSeen = false;
    // Looks at the state from inside the notice: the record is already marked deleted and the view
    // has already gone from four records to three.
    onView.onDelete = [&] { deletedSeen = r->isDeleted() && view->recordCount() == 3; };
    t->deleteRecord(r.get());
    EXPECT_EQ(take(), "T:table deleted 3 | V:view deleted 3");
    EXPECT_TRUE(deletedSeen);

    Ref<ITBLRecord> first = t->record(0);
    first->setAsInteger("N", 11);
    EXPECT_EQ(take(), "T:table field N=11 | V:view field N=11");
}

// An observer answering for the record that left a view is told it in place of
// the plain notice, at the same place, its values readable; one that does not
// answer hears the plain notice as before, and each face's reference goes with
// the observer.
TEST_F(TblengineCoreObservers, ObserversAnsweringForTheRecordThatLeftAreToldIt)
{
    // This view holds 20 and 30 at places 0 and 1, while the table has them at 1 and 2. That is
    // why the same record is reported with different indexes.
    Ref<ITBLView> big = t->createView("N > 15", nullptr);
    Ref<ITBLViewObserverList> bl = big->observerList();
    // P is registered before Q on the same list, so P's line comes first for the same change, and
    // the two forms of the notice can be compared side by side.
    Recorder plain(&log, "P"), answering(&log, "Q");
    plain.viewName = answering.viewName = onView.viewName;
    answering.answersLeft = true;
    const struct {
        const char* name;
        std::function<void()> change;
        const char* log;
    } cases[] = {
        {"one record deleted", [&] { Ref<ITBLRecord> r = t->record(1); t->deleteRecord(r.get()); },
         "T:table left 1 N=20 deleted | V:view left 1 N=20 deleted | P:view deleted 0 | Q:view left 0 N=20 deleted"},
        {"two deleted at once, each at the place it had then",
         [&] {
             // Deleting 10 first moves 30 from place 2 to place 1, and that is the index reported
             // for it. The filtered view never held 10, so it reports 30 alone, at place 1.
             Ref<ITBLRecord> a = t->record(0), b = t->record(2);
             t->deleteRecords({a.get(), b.get()});
         },
         "T:begin | V:begin | P:begin | Q:begin | T:table left 0 N=10 deleted | T:table left 1 N=30 deleted | "
         "V:view left 0 N=10 deleted | V:view left 1 N=30 deleted | P:view deleted 1 | Q:view left 1 N=30 deleted | "
         "T:end | V:end | P:end | Q:end"},
        {"one written out of a filtered view",
         [&] { Ref<ITBLRecord> r = t->record(2); r->setAsInteger("N", 5); },
         "P:view deleted 1 | Q:view left 1 N=5 | T:table field N=5 | V:view field N=5"},
    };
    // In the last row 30 becomes 5 and no longer passes "N > 15". The filtered view then reports a
    // departure from place 1 instead of a field change, without "deleted", since the record is
    // still in the table. This notice comes ahead of the field notices of the table and the plain
    // view.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts again from 10, 20, 30. The calls this causes are thrown away by the
        // take() just before the change.
        t->clear();
        for (int i = 1; i <= 3; ++i)
            m.append(t.get(), {i * 10});
        Ref<ITBLViewObserverList> tl = t->observerList();
        Ref<ITBLViewObserverList> vl = view->observerList();
        // The recorders are taken off before the flag changes and put back afterwards, so the flag
        // has one value for the whole time they are registered.
        tl->remove(&onTable);
        vl->remove(&onView);
        onTable.answersLeft = onView.answersLeft = true;
        tl->add(&onTable);
        vl->add(&onView);
        bl->add(&plain);
        bl->add(&answering);
        take();
        c.change();
        EXPECT_EQ(take(), c.log);
        bl->remove(&plain);
        bl->remove(&answering);
        // Q was asked for two interfaces, the observer and the record that left. A count of 1
        // shows that both references were given back on removal.
        EXPECT_EQ(answering.refs, 1u);
        tl->remove(&onTable);
        vl->remove(&onView);
        EXPECT_EQ(onTable.refs, 1u);
        EXPECT_EQ(onView.refs, 1u);
        // Puts the fixture's recorders back as SetUp left them, for the next row and for TearDown,
        // which removes them once more.
        onTable.answersLeft = onView.answersLeft = false;
        tl->add(&onTable);
        vl->add(&onView);
    }
}

TEST_F(TblengineCoreObservers, CompoundChangesAreBracketedOncePerObserver)
{
    // The values are in order already, yet a sort still sends a reset. The begin calls reach both
    // observers before the first reset, and the end calls follow the last one.
    t->sortByField("N");
    EXPECT_EQ(take(), "T:begin | V:begin | T:table reset | V:view reset | T:end | V:end");
    t->clear();
    EXPECT_EQ(take(), "T:begin | V:begin | T:table reset | V:view reset | T:end | V:end");
    EXPECT_EQ(view->recordCount(), 0);

    // Nested model brackets: only the outermost pair reaches the observers.
    m.model->beginUpdate();
    // Brackets are counted: the inner endUpdate adds nothing to the log, so the text taken before
    // the outer one has a begin but no end. The append between them opens no bracket of its own.
    m.model->beginUpdate();
    m.append(t.get(), {1});
    m.model->endUpdate();
    EXPECT_EQ(take(), "T:begin | V:begin | T:table inserted 0 | V:view inserted 0");
    m.model->endUpdate();
    EXPECT_EQ(take(), "T:end | V:end");
}

TEST_F(TblengineCoreObservers, ObserversRemovedOrAddedInsideABracketGetNoUnpairedCalls)
{
    Recorder late(&log, "L");
    late.viewName = onView.viewName;
    // The begin calls go out here and not at the first change: V logs its begin although it is
    // removed before anything changes.
    m.model->beginUpdate();
    Ref<ITBLViewObserverList> vl = view->observerList();
    vl->remove(&onView);
    // L joins after the begin was sent. It hears the field change, but gets no end, because it
    // never had a begin; V gets no end because it has left.
    vl->add(&late);
    Ref<ITBLRecord> r = t->record(0);
    r->setAsInteger("N", 5);
    m.model->endUpdate();
    EXPECT_EQ(take(), "T:begin | V:begin | T:table field N=5 | L:view field N=5 | T:end");
    vl->remove(&late);
    // TearDown expects V on the list. L is local to this test and has to be off the list before it
    // goes out of scope.
    vl->add(&onView);
    EXPECT_EQ(late.refs, 1u);
}

TEST_F(TblengineCoreObservers, ObserverRemovedDuringADispatchIsSkipped)
{
    Recorder second(&log, "S");
    Ref<ITBLViewObserverList> tl = t->observerList();
    tl->add(&second);
    // T stands before S on the list and removes it from inside its own call, while the same change
    // is still being sent out. S must then not be called, which is why the log has no S line.
    onTable.onField = [&] { tl->remove(&second); };
    Ref<ITBLRecord> r = t->record(0);
    r->setAsInteger("N", 1);
    EXPECT_EQ(take(), "T:table field N=1 | V:view field N=1");
    EXPECT_EQ(second.refs, 1u);
}

TEST_F(TblengineCoreObservers, AnObserverExceptionReachesTheCallerAndTheBracketCloses)
{
    // The value is stored before the observers are told, so the exception leaves setAsInteger with
    // N already at 99. A caller that catches it must not take the write as undone.
    onTable.onField = [] { throw TBLException("observer failed"); };
    Ref<ITBLRecord> r = t->record(0);
    EXPECT_THROW(r->setAsInteger("N", 99), TBLException);
    EXPECT_EQ(r->asInteger("N"), 99); // the change stays done
    onTable.onField = nullptr;
    take();
    // The same for a deletion: the throw comes out of deleteRecord, but the record is already
    // marked deleted.
    onView.onDelete = [] { throw TBLException("observer failed"); };
    Ref<ITBLRecord> last = t->record(2);
    EXPECT_THROW(t->deleteRecord(last.get()), TBLException);
    EXPECT_TRUE(last->isDeleted());
    onView.onDelete = nullptr;
    take();
    // A bracket left open by one of the failed calls would swallow the begin or end here. One
    // complete pair for either observer shows that the count is back at zero.
    t->clear();
    EXPECT_EQ(take(), "T:begin | V:begin | T:table reset | V:view reset | T:end | V:end");
}

TEST_F(TblengineCoreObservers, FieldEventsFollowTheObservers)
{
    Ref<ITBLTableSchema> s = t->tableSchema();
    Ref<ITBLFieldSchema> f = s->fieldByName("N");
    Ref<ITBLEvents> events = f->events();
    Recorder handler(&log, "H");
    events->addNamedEvent(static_cast<ITBLAfterUpdateFieldEvent*>(&handler), "来自TBLTree", nullptr);
    // The handler object identifies the entry, not the name. Registering it again under another
    // name adds nothing, so the list still counts one and a write logs one "H:after N".
    events->addNamedEvent(static_cast<ITBLAfterUpdateFieldEvent*>(&handler), "again", nullptr);
    Ref<ITBLList> list = events->eventList();
    EXPECT_EQ(list->count(), 1);
    Ref<ITBLRecord> r = t->record(1);
    r->setAsInteger("N", 21);
    EXPECT_EQ(take(), "T:table field N=21 | V:view field N=21 | H:after N");
    // A flag change takes the same path as a write: observers first, then the handler. With flag 1
    // the field reads as null, hence the empty text after "N=".
    r->setFieldFlag("N", 1);
    EXPECT_EQ(take(), "T:table field N= | V:view field N= | H:after N");
    EXPECT_TRUE(r->isNull("N"));
    // Removal goes by the same interface pointer that was registered; no name is needed.
    events->removeEvent(static_cast<ITBLAfterUpdateFieldEvent*>(&handler));
    r->setAsInteger("N", 22);
    EXPECT_EQ(take(), "T:table field N=22 | V:view field N=22");
    EXPECT_EQ(handler.refs, 1u);
}

// One write to N (from 1 to 5) with handlers A, B, C registered in that order
// on N, and D ready to be registered by one of them.
TEST(TblengineCoreFieldEvents, HandlersAreCalledInOrderWhileRegistered)
{
    // Hands a row's arrange function the objects of the current pass. Everything is held by
    // reference or plain pointer, so the callbacks built from it are valid for that pass only.
    struct Handlers {
        ITBLEvents* events;
        ITBLRecord* record;
        Recorder& a;
        Recorder& b;
        Recorder& c;
        Recorder& d;
    };
    // value is what N holds afterwards and registered is how many handlers are left on the list.
    // When B removes A during the after events, A has already been called, so the text stays
    // complete and just the count drops to 2. A nested write of 7 happens after 5 was stored, so 7
    // remains.
    const struct {
        const char* name;
        std::function<void(Handlers&)> arrange;
        const char* log;
        int value;
        int registered;
    } cases[] = {
        {"every handler before, then every handler after", [](Handlers&) {},
         "A:before N=5 | B:before N=5 | C:before N=5 | A:after N | B:after N | C:after N", 5, 3},
        {"a veto stops the dispatch and the write", [](Handlers& h) { h.b.veto = true; },
         "A:before N=5 | B:before N=5", 1, 3},
        {"a handler answering only the after event",
         [](Handlers& h) { h.b.answersBefore = false; },
         "A:before N=5 | C:before N=5 | A:after N | B:after N | C:after N", 5, 3},
        {"a handler unregistering itself is not called again",
         [](Handlers& h) { h.a.onBefore = [&h] { h.events->removeEvent(h.a.handler()); }; },
         "A:before N=5 | B:before N=5 | C:before N=5 | B:after N | C:after N", 5, 2},
        {"a handler unregistering a later one before its turn",
         [](Handlers& h) { h.a.onBefore = [&h] { h.events->removeEvent(h.c.handler()); }; },
         "A:before N=5 | B:before N=5 | A:after N | B:after N", 5, 2},
        {"a handler unregistering an earlier one",
         [](Handlers& h) { h.b.onAfter = [&h] { h.events->removeEvent(h.a.handler()); }; },
         "A:before N=5 | B:before N=5 | C:before N=5 | A:after N | B:after N | C:after N", 5, 2},
        {"a handler registered during the before events gets the after event",
         [](Handlers& h) { h.b.onBefore = [&h] { h.events->addNamedEvent(h.d.handler(), "late", nullptr); }; },
         "A:before N=5 | B:before N=5 | C:before N=5 | A:after N | B:after N | C:after N | D:after N", 5,
         4},
        {"a write from inside a handler is dispatched whole in its place",
         [](Handlers& h) {
             h.a.onAfter = [&h] {
                 h.a.onAfter = nullptr;
                 h.record->setAsInteger("N", 7);
             };
         },
         "A:before N=5 | B:before N=5 | C:before N=5 | A:after N | A:before N=7 | B:before N=7 | C:before N=7 | "
         "A:after N | B:after N | C:after N | B:after N | C:after N",
         7, 3},
    };
    // Every row builds its own model, so handlers and values left by one row cannot reach the
    // next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestModel m;
        Ref<ITBLTable> t = m.addTable("T", {{"N", tbl::FieldData, tbl::DataInt32}});
        Ref<ITBLRecord> r = m.append(t.get(), {1});
        Ref<ITBLTableSchema> s = t->tableSchema();
        Ref<ITBLFieldSchema> f = s->fieldByName("N");
        Ref<ITBLEvents> events = f->events();
        QStringList log;
        Recorder a(&log, "A"), b(&log, "B"), cc(&log, "C"), d(&log, "D");
        Handlers h{events.get(), r.get(), a, b, cc, d};
        for (Recorder* each : {&a, &b, &cc, &d})
            each->answersBefore = true;
        for (Recorder* each : {&a, &b, &cc})
            events->addNamedEvent(each->handler(), "n", nullptr);
        // Runs after registration, yet switching off B's before event here still takes effect. The
        // engine must therefore ask for that interface at the time of the write, not when the
        // handler is added.
        c.arrange(h);
        // A veto comes back to the writer as a TBLException. It is turned into a log entry, so
        // that a refusal is compared along with the calls.
        try {
            r->setAsInteger("N", 5);
        } catch (const TBLException&) {
            log << "refused";
        }
        // N starts at 1, so an expected value of 1 marks the row in which the write was refused,
        // and the entry from the catch block is added to its text.
        const QString expected = QString::fromUtf8(c.log) + (c.value == 1 ? " | refused" : "");
        EXPECT_EQ(log.join(" | "), expected);
        EXPECT_EQ(r->asInteger("N"), c.value);
        Ref<ITBLList> list = events->eventList();
        EXPECT_EQ(list->count(), c.registered);
        // This also removes handlers that a row has already taken off, and D where it was never
        // added, so removing an unregistered handler has to be harmless.
        for (Recorder* each : {&a, &b, &cc, &d})
            events->removeEvent(each->handler());
        for (Recorder* each : {&a, &b, &cc, &d})
            EXPECT_EQ(each->refs, 1u) << "no reference kept past the dispatch";
    }
}

TEST_F(TblengineCoreObservers, SortingAViewResetsOnlyThatView)
{
    Ref<ITBLRecord> r = t->record(0);
    // A tag is not a field value: changing it sends no notice.
    r->setTag(3);
    EXPECT_EQ(take(), "");
    Ref<ITBLRecord> r2 = t->record(2);
    r2->setTag(-1);
    // The tags are 3 for N=10, 0 for the untouched N=20 and -1 for N=30, which gives 30, 20, 10.
    // As the tags differ, the second key never decides. The table keeps its own order and its
    // observer hears nothing.
    view->sort("@Tag; N desc");
    EXPECT_EQ(take(), "V:view reset");
    QStringList order;
    for (int i = 0; i < view->recordCount(); ++i) {
        Ref<ITBLRecord> x = view->record(i);
        order << x->asString("N");
    }
    EXPECT_EQ(order.join(","), "30,20,10");
    EXPECT_EQ(fieldsOf(t.get(), "N"), "10,20,30");
    // What indexOf looks for depends on the last sort. After two keys, 3 is a record id and finds
    // N=30 at place 0; after "@Tag" alone, 3 is a tag and finds N=10 at place 2.
    Ref<ITBLRecordList> asList = view.as<ITBLRecordList>(IID_ITBLRecordList);
    EXPECT_EQ(asList->indexOf(3, 0), 0); // by record id after a sort on two keys
    view->sort("@Tag");
    take();
    EXPECT_EQ(asList->indexOf(3, 0), 2); // binary search on the tag
    EXPECT_EQ(asList->indexOf(0, 0), 1);
    // The second argument is the place to start from. Tag 0 is at place 1, so a search from 2
    // misses it.
    EXPECT_EQ(asList->indexOf(0, 2), -1);
    r2->setTag(50); // the view keeps its order; look-ups still find the tag
    EXPECT_EQ(asList->indexOf(50, 0), 0);
    EXPECT_EQ(asList->indexOf(-1, 0), -1);
    // An unknown field is refused without any notice; the next take() shows just the insertion.
    EXPECT_THROW(view->sort("Missing"), TBLException);
    // A new record of a sorted view comes at its end.
    m.append(t.get(), {5});
    EXPECT_EQ(take(), "T:table inserted 3 | V:view inserted 3");
}

TEST_F(TblengineCoreObservers, SchemaEditsSendSchemaChangedThenReset)
{
    Ref<ITBLTableSchema> s = t->tableSchema();
    // Goes in directly after the key, ahead of N. Both notices share one bracket, with the schema
    // change sent before the reset.
    Ref<ITBLFieldSchema> added = s->insertFieldSchema(1, tbl::FieldData);
    EXPECT_EQ(take(), "T:begin | V:begin | T:table schema | V:view schema | T:table reset | V:view reset | T:end | V:end");
    added->setFieldName("Name");
    Ref<ITBLRecord> r = t->record(0);
    // The key, Name and N. The existing record gets a null for the new field, and N keeps its
    // value although its place moved from 1 to 2.
    EXPECT_EQ(r->fieldCount(), 3);
    EXPECT_TRUE(r->isNull("Name"));
    EXPECT_EQ(r->asInteger("N"), 10);
    Ref<ITBLFieldSchema> n = s->fieldByName("N");
    n->setDataType(tbl::DataText);
    EXPECT_EQ(r->asString("N"), "10");
    take();
    Ref<ITBLFieldSchemas> fs = s->fieldSchemas();
    // Removes Name, so N moves back to place 1. The record held since before the edits follows,
    // with its converted text "10".
    fs->removeAt(1);
    EXPECT_EQ(r->fieldCount(), 2);
    EXPECT_EQ(r->asString("N"), "10");
}

TEST(TblengineCoreViews, DetailViewsFollowTheirKey)
{
    TestModel m;
    Ref<ITBLTable> master = m.addTable("Element", {{"Name", tbl::FieldData, tbl::DataText}});
    Ref<ITBLTable> detail = m.addTable("Detail", {{"ElementID", tbl::FieldReference, tbl::DataInt32},
                                                   {"W", tbl::FieldData, tbl::DataDouble}});
    Ref<ITBLTableSchema> ds = detail->tableSchema();
    Ref<ITBLFieldSchema> ref = ds->fieldByName("ElementID");
    Ref<ITBLTypedFieldSchema> face = ref.as<ITBLTypedFieldSchema>(IID_ITBLTypedFieldSchema12);
    // Makes ElementID refer to the Element table. The detail view, the key index and the paths
    // below all depend on this link.
    face->setDerivedText("Element");
    Ref<ITBLRecord> e1 = m.append(master.get(), {"A"});
    Ref<ITBLRecord> e2 = m.append(master.get(), {"B"});
    m.append(detail.get(), {e1->id(), 1.5});
    m.append(detail.get(), {e2->id(), 2.5});
    Ref<ITBLRecord> d3 = m.append(detail.get(), {e1->id(), 3.5});

    // Selects the Detail records whose ElementID is the id of e1, here 1.5 and 3.5.
    Ref<ITBLView> v = e1->createDetailView("Detail", QString(), 0);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->recordCount(), 2);
    Ref<ITBLView> sub = v->createSubView(QString(), nullptr);
    EXPECT_EQ(sub->recordCount(), 2);
    // Rewriting the key takes the record out of the view and out of the view built on it, with no
    // refresh call.
    d3->setAsInteger("ElementID", e2->id());
    EXPECT_EQ(v->recordCount(), 1);
    EXPECT_EQ(sub->recordCount(), 1);
    m.append(detail.get(), {e1->id(), 4.5});
    EXPECT_EQ(v->recordCount(), 2);
    // The view now holds 1.5 and 4.5, so place 1 is the record just appended.
    Ref<ITBLRecord> last = sub->record(1);
    EXPECT_DOUBLE_EQ(last->asFloat("W"), 4.5);
    // An unknown table name gives a null view, not an exception.
    EXPECT_FALSE(e1->createDetailView("Nothing", QString(), 0));

    // Relations, key indexes, paths and references between the two tables.
    Ref<ITBLTableSchema> ms = master->tableSchema();
    Ref<ITBLFieldSchema> referring = ds->fieldReferringTo("DB.Element");
    EXPECT_EQ(referring.get(), ref.get());
    Ref<ITBLList> referencing = ms->referencingFields();
    EXPECT_EQ(referencing->count(), 1);
    Ref<ITBLKeyIndexList> keys = detail->keyIndexes();
    ASSERT_EQ(keys->count(), 1);
    EXPECT_EQ(keys->indexOf("elementid"), 0);
    Ref<ITBLKeyIndex> key = keys->at(0);
    // The second record and d3, which was moved to e2 above. A null key matches nothing and still
    // returns a list, an empty one.
    Ref<ITBLRecordList> hits = key->recordsWithKey(e2->id());
    EXPECT_EQ(hits->count(), 2);
    Ref<ITBLRecordList> none = key->recordsWithKey(QVariant());
    EXPECT_EQ(none->count(), 0);
    Ref<ITBLRecord> back = key->referencedRecord(e2->id());
    EXPECT_EQ(back.get(), e2.get());
    // This path starts with the table's name, while referenceField starts with the referring
    // field's name. Both follow the same link; Name is at index 1 because the key is at 0.
    Ref<ITBLFieldPath> path = detail->fieldPath("Element.Name");
    ASSERT_TRUE(path);
    EXPECT_EQ(path->stepCount(), 1);
    EXPECT_EQ(path->finalFieldIndex(), 1);
    Ref<ITBLField> name = d3->referenceField("ElementID.Name");
    ASSERT_TRUE(name);
    EXPECT_EQ(name->asString(), "B");
    EXPECT_FALSE(detail->fieldPath("Nothing.Name"));
    Ref<ITBLNamedItem> item = detail->namedItem("Element.Name");
    ASSERT_TRUE(item);
    EXPECT_EQ(item->dataType(), 12);
    EXPECT_EQ(item->dependencyCount(), 1);
}

TEST(TblengineCoreViews, ReleasedViewsLeaveTheirTable)
{
    TestModel m;
    Ref<ITBLTable> t = m.addTable("T", {{"N", tbl::FieldData, tbl::DataInt32}});
    QStringList log;
    Recorder rec(&log, "R");
    {
        Ref<ITBLView> v = t->createView(QString(), nullptr);
        Ref<ITBLViewObserverList> l = v->observerList();
        l->add(&rec);
        m.append(t.get(), {1});
        EXPECT_EQ(log.size(), 1);
        // Leaves the list while the view still exists, so the recorder's count can be checked
        // after the view is gone.
        l->remove(&rec);
    }
    // The table has to work through an insertion with its former view already released.
    m.append(t.get(), {2});
    EXPECT_EQ(log.size(), 1);
    EXPECT_EQ(rec.refs, 1u);
}
