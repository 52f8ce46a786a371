/*
 * Opens a data source over floors and their elements, changes the engine's records, and compares
 * what the observers were told, and in which order, with expected lists. A change takes one of two
 * paths: the tree is patched in place and the observers hear of an inserted, removed or moved row,
 * or the source turns dirty and a rebuild tells them of a reset. An open update holds the calls
 * back until its outermost end. RecordingObserver turns calls into short strings, so that whole
 * sequences compare at once, and outline(source) shows the tree beside them.
 */
#include "GridDataFixture.h"

using namespace griddata_test;

namespace {

// Writes down what a data source tells its observers.
class RecordingObserver : public TBLDataSourceViewObserver
{
public:
    // The call is logged before the hook runs, so an observer that removes itself in the hook
    // still shows the call that made it leave.
    void onCurrentChanged(TBLCustomRowNode* node, int col) override
    {
        calls << QStringLiteral("current %1 %2").arg(nameOf(node)).arg(col);
        if (onCurrentDo)
            onCurrentDo();
    }
    void onRowsInserted(TBLCustomRowNode* parent, int position) override
    {
        calls << QStringLiteral("inserted %1 %2").arg(parentName(parent)).arg(position);
    }
    void onRowsRemoved(TBLCustomRowNode* parent, int position) override
    {
        calls << QStringLiteral("removed %1 %2").arg(parentName(parent)).arg(position);
    }
    void onRowsMoved(TBLCustomRowNode* parent, int from, int to) override
    {
        calls << QStringLiteral("moved %1 %2 %3").arg(parentName(parent)).arg(from).arg(to);
    }
    // Logged without row or column: an unexpected report breaks an exact comparison of the calls,
    // whichever cell it names.
    void onDataChanged(TBLCustomRowNode*, int, int) override { calls << QStringLiteral("data"); }
    void onReset() override
    {
        calls << QStringLiteral("reset");
        if (onResetDo)
            onResetDo();
    }
    // These two calls leave no trace, so a list of expected calls says nothing about them.
    void onRowsChanged(QVector<TBLCustomRowNode*>, int) override {}
    void onUpdateRowNode(TBLCustomRowNode*, int) override {}

    // Only a real root is written as "root". A null parent goes on to nameOf, so the two stay
    // apart in the log.
    static QString parentName(const TBLCustomRowNode* parent)
    {
        return parent && parent->isRoot() ? QStringLiteral("root") : nameOf(parent);
    }

    QStringList calls;
    // Both hooks are empty unless a test sets them, and calling an empty std::function throws,
    // hence the check before each call.
    std::function<void()> onResetDo;
    std::function<void()> onCurrentDo;
};

// Floor F1..F3 with elements; F2 holds E1 and E2.
class Notifications : public ::testing::Test
{
protected:
    // Ids follow the order of adding, so FloorID=2 means F2. The observer is added after the
    // source is opened: the reset of the opening is not logged, and each test starts with an empty
    // list.
    void SetUp() override
    {
        floor = m.addTable(QStringLiteral("Floor"));
        element = m.addTable(QStringLiteral("Element"), {QStringLiteral("FloorID=Floor")});
        for (const char* name : {"F1", "F2", "F3"})
            EngineModel::add(floor, QLatin1String(name));
        EngineModel::add(element, QStringLiteral("E1"), {QStringLiteral("FloorID=2")});
        EngineModel::add(element, QStringLiteral("E2"), {QStringLiteral("FloorID=2")});
        // The order of the views gives their index: Floor is 0 and Element is 1, as rowsOfTable
        // expects them below.
        source.assignViews({TBLView(floor), TBLView(element)});
        source.setActive(true);
        source.addObserver(&log);
    }

    // The record gets its name while it is still outside the table, so the first call about its
    // row can already show the name.
    TBLRecord newFloor(const QString& name) const
    {
        const TBLRecord record = floor.newRecord();
        record.setAsString(QStringLiteral("Name"), name);
        return record;
    }

    // Two more observers: when the hook runs, the first removes itself and the second.
    void addLeavingPair(RecordingObserver& leaving, std::function<void()>& hook, RecordingObserver& removed)
    {
        // The order of adding matters: leaving has to be told before removed, so that its hook can
        // take removed out of a broadcast that is still running.
        source.addObserver(&leaving);
        source.addObserver(&removed);
        // The hook refers to both observers and to the fixture, so all of them must be alive
        // whenever it runs.
        hook = [this, &leaving, &removed] {
            source.removeObserver(&leaving);
            source.removeObserver(&removed);
        };
    }

    // Members are destroyed in reverse order, so the source goes before the tables and the model
    // that it shows.
    EngineModel m;
    TBLTable floor, element;
    TBLDataSource source;
    RecordingObserver log;
};

} // namespace

TEST_F(Notifications, InPlaceInsertMakesTheNewRowCurrentThenInsertsIt)
{
    // Outside an update a top-level insert is told at once, with the new current row before the
    // insertion.
    floor.insertRecord(0, newFloor(QStringLiteral("F0")));
    EXPECT_EQ(log.calls, (QStringList{QStringLiteral("current F0 0"), QStringLiteral("inserted root 0")}));
    EXPECT_EQ(outline(source).mid(0, 3), (QStringList{QStringLiteral("F0"), QStringLiteral("F1"), QStringLiteral("F2")}));
    // The rows behind the new one must be renumbered: F1 goes from position 0 to 1, and F3 from 2
    // to 3.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(source.childNode(nullptr, i)->position(), i);

    log.calls.clear();
    floor.append(newFloor(QStringLiteral("F4")));
    EXPECT_EQ(log.calls, (QStringList{QStringLiteral("current F4 0"), QStringLiteral("inserted root 4")}));
    EXPECT_FALSE(source.isDirty());
}

// Inside an update the row stands at once and is told at its end, as a run.
TEST_F(Notifications, DetailInsertIsToldAtTheEndOfTheUpdate)
{
    m.model.beginUpdate();
    // The calls at the end of the update differ from those of a lone top-level insert: the whole
    // run of insertions comes first, at positions 0 and 1 below F3, then a single current call for
    // the last row, E4.
    EngineModel::add(element, QStringLiteral("E3"), {QStringLiteral("FloorID=3")});
    EngineModel::add(element, QStringLiteral("E4"), {QStringLiteral("FloorID=3")});
    EXPECT_TRUE(log.calls.isEmpty());
    EXPECT_FALSE(source.isDirty());
    // F1, F2, E1 and E2 are entries 0 to 3 of the outline, so mid(4) starts at F3.
    EXPECT_EQ(outline(source).mid(4), (QStringList{QStringLiteral("F3"), QStringLiteral("  E3"), QStringLiteral("  E4")}));
    m.model.endUpdate();
    EXPECT_EQ(log.calls, (QStringList{QStringLiteral("inserted F3 0"), QStringLiteral("inserted F3 1"),
                                      QStringLiteral("current E4 0")}));
}

// A rebuild pending when the source is opened again is done by the opening,
// not once more at the end of the update.
TEST_F(Notifications, ReopeningDoesThePendingRebuild)
{
    m.model.beginUpdate();
    // Record 0 is E1, which goes from F2 to F3. Inside the update the key write only marks the
    // source dirty.
    element.record(0).setAsInteger(QStringLiteral("FloorID"), 3);
    ASSERT_TRUE(source.isDirty());
    source.setActive(false);
    source.setActive(true);
    EXPECT_FALSE(source.isDirty());
    m.model.endUpdate();
    // A third reset would mean that the end of the update rebuilt the tree again.
    EXPECT_EQ(log.calls.count(QStringLiteral("reset")), 2) << "the closing and the opening";
    EXPECT_EQ(outline(source).last(), QStringLiteral("  E1"));
}

TEST_F(Notifications, InsertWhileDirtyAddsNoRow)
{
    m.model.beginUpdate();
    element.record(0).setAsInteger(QStringLiteral("FloorID"), 1);
    ASSERT_TRUE(source.isDirty()) << "a foreign-key write rebuilds";
    // The outline is still the old tree here, with E1 below F2. F4 is left to the rebuild, which
    // brings in both changes with one reset.
    const int rows = outline(source).count();
    floor.append(newFloor(QStringLiteral("F4")));
    EXPECT_EQ(outline(source).count(), rows);
    m.model.endUpdate();
    EXPECT_EQ(log.calls.count(QStringLiteral("reset")), 1);
    EXPECT_EQ(outline(source), (QStringList{QStringLiteral("F1"), QStringLiteral("  E1"), QStringLiteral("F2"),
                                            QStringLiteral("  E2"), QStringLiteral("F3"), QStringLiteral("F4")}));
}

// Only a write to a key that decides where rows hang rebuilds the tree; a
// field of another table at that key's position does not.
TEST_F(Notifications, OnlyAWriteToAPlacingKeyRebuilds)
{
    EngineModel::addField(floor, "Note", tbl::FieldData, tbl::DataText);
    // An empty update carries out a rebuild that the new field may have left pending, so the cases
    // start from a source that is not dirty.
    source.beginUpdate();
    source.endUpdate();
    // Without equal positions the third case would prove nothing: it has to write a field that
    // could be taken for FloorID by its index alone.
    ASSERT_EQ(floor.tableSchema().fieldSchemas().indexOf(QStringLiteral("Note")),
              element.tableSchema().fieldSchemas().indexOf(QStringLiteral("FloorID")));
    const struct {
        const char* what;
        TBLTable table;
        const char* field;
        const char* value;
        bool rebuilds;
    } cases[] = {
        {"the foreign key", element, "FloorID", "1", true},
        {"a plain field of the detail", element, "Name", "E9", false},
        {"the master's field at the key's position", floor, "Note", "n", false},
    };
    // The cases build on each other: the first moves record 0 of Element below F1 and the second
    // renames it to E9, which gives the outline at the end.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        log.calls.clear();
        // No update is open, so a rebuild is over when the write returns: its reset is logged and
        // the source is no longer dirty.
        c.table.record(0).setAsString(QLatin1String(c.field), QLatin1String(c.value));
        EXPECT_EQ(log.calls.contains(QStringLiteral("reset")), c.rebuilds);
        EXPECT_FALSE(source.isDirty());
    }
    EXPECT_EQ(outline(source), (QStringList{QStringLiteral("F1"), QStringLiteral("  E9"), QStringLiteral("F2"),
                                            QStringLiteral("  E2"), QStringLiteral("F3")}));
}

TEST_F(Notifications, DeletingTheCurrentRecordMovesToTheNextThenThePrevious)
{
    // E2 is made current. In pre-order the tree reads F1, F2, E1, E2, F3, so F3 follows it.
    source.setCurrentRow(source.rowOfRecord(element.record(1)));
    log.calls.clear();
    element.deleteRecord(element.record(1));
    EXPECT_EQ(log.calls, (QStringList{QStringLiteral("removed F2 1"), QStringLiteral("current F3 0")}))
        << "the next record row in pre-order";

    log.calls.clear();
    // F3 was the last row, so the current row goes back to E1, the row just before it in
    // pre-order, although that is one level deeper.
    floor.deleteRecord(floor.record(2));
    EXPECT_EQ(log.calls, (QStringList{QStringLiteral("removed root 2"), QStringLiteral("current E1 0")}))
        << "at the end: the previous one";

    // This leaves F1 as the only row, so the next delete finds no row to move to.
    element.deleteRecord(element.record(0));
    floor.deleteRecord(floor.record(1));
    log.calls.clear();
    floor.deleteRecord(floor.record(0));
    // With the only row gone, the observers hear of no current row both before and after the
    // removal, while the deletes above told the removal first.
    EXPECT_EQ(log.calls, (QStringList{QStringLiteral("current (none) 0"), QStringLiteral("removed root 0"),
                                      QStringLiteral("current (none) 0")}));
    EXPECT_EQ(source.currentRow(), nullptr);
    EXPECT_TRUE(source.currentRecord().isNull());
}

TEST_F(Notifications, NestedBracketsRebuildOnce)
{
    m.model.beginUpdate();
    m.model.beginUpdate();
    // F1 goes, and the key write sends E1 from F2 to F3. The inner endUpdate tells neither; the
    // outer one covers both with a single reset.
    floor.deleteRecord(floor.record(0));
    element.record(0).setAsInteger(QStringLiteral("FloorID"), 3);
    m.model.endUpdate();
    EXPECT_TRUE(log.calls.isEmpty());
    m.model.endUpdate();
    EXPECT_EQ(log.calls.count(QStringLiteral("reset")), 1);
    EXPECT_EQ(outline(source), (QStringList{QStringLiteral("F2"), QStringLiteral("  E2"), QStringLiteral("F3"),
                                            QStringLiteral("  E1")}));
    EXPECT_EQ(source.updateCount(), 0);
}

TEST_F(Notifications, MovesAmongSiblingsArePatched)
{
    // The second argument is the place where the record ends up: F1 goes from 0 to 2, and F2
    // brings its elements along.
    floor.moveRecord(0, 2);
    EXPECT_EQ(log.calls, QStringList{QStringLiteral("moved root 0 2")});
    EXPECT_EQ(outline(source), (QStringList{QStringLiteral("F2"), QStringLiteral("  E1"), QStringLiteral("  E2"),
                                            QStringLiteral("F3"), QStringLiteral("F1")}));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(source.childNode(nullptr, i)->position(), i);
    log.calls.clear();
    // Element holds only E1 and E2, both below F2, so here the positions in the table are also
    // those among the siblings.
    element.moveRecord(1, 0);
    EXPECT_EQ(log.calls, QStringList{QStringLiteral("moved F2 1 0")});
}

TEST_F(Notifications, AnObserverRemovingItselfDuringResetIsNotCalledAgain)
{
    RecordingObserver leaving;
    RecordingObserver removedByOther;
    addLeavingPair(leaving, leaving.onResetDo, removedByOther);
    // A foreign-key write rebuilds.
    element.record(0).setAsInteger(QStringLiteral("FloorID"), 3);
    EXPECT_EQ(leaving.calls, QStringList{QStringLiteral("reset")});
    EXPECT_TRUE(removedByOther.calls.isEmpty()) << "removed during the broadcast before its turn";
    // The current call after the reset is a broadcast of its own. The log hears it, but leaving,
    // already removed, does not.
    EXPECT_EQ(log.calls, (QStringList{QStringLiteral("reset"), QStringLiteral("current F1 0")}));
}

TEST_F(Notifications, ClosedSourceHearsNothing)
{
    source.setActive(false);
    // Drops the reset that the closing itself sent.
    log.calls.clear();
    floor.append(newFloor(QStringLiteral("F4")));
    floor.deleteRecord(floor.record(0));
    EXPECT_TRUE(log.calls.isEmpty());
    EXPECT_FALSE(source.rootNode()->hasChildren());
}

TEST_F(Notifications, CurrentNodeChangesOnlyWhenRowOrColumnDiffers)
{
    TBLCustomRowNode* f1 = source.childNode(nullptr, 0);
    // Neither call with column -1 is told; the step to column 0 on the same row is.
    source.setCurrentNode(f1, -1);
    source.setCurrentNode(f1, -1);
    source.setCurrentNode(f1, 0);
    EXPECT_EQ(log.calls, QStringList{QStringLiteral("current F1 0")});
    // View 0 has three rows, yet rowsOfTable gives just the current one, and nothing for view 1,
    // where no row is current.
    EXPECT_EQ(source.rowsOfTable(0), QVector<TBLCustomRowNode*>{f1});
    EXPECT_TRUE(source.rowsOfTable(1).isEmpty());
}

// Told alone, and beside observers that leave while a move is told.
TEST_F(Notifications, ObserversRemovedWhileTheCurrentRowMovesHearNoMore)
{
    TBLCustomRowNode* f1 = source.childNode(nullptr, 0);
    TBLCustomRowNode* f2 = source.childNode(nullptr, 1);
    source.setCurrentNode(f1, 0);
    EXPECT_EQ(log.calls, QStringList{QStringLiteral("current F1 0")});

    RecordingObserver leaving;
    RecordingObserver removedByOther;
    addLeavingPair(leaving, leaving.onCurrentDo, removedByOther);
    source.setCurrentNode(f2, 0);
    EXPECT_EQ(leaving.calls, QStringList{QStringLiteral("current F2 0")});
    EXPECT_TRUE(removedByOther.calls.isEmpty()) << "removed during the move before its turn";

    // Only the log hears this second move; leaving keeps the one call that it had when its hook
    // ran.
    source.setCurrentNode(f1, 0);
    EXPECT_EQ(log.calls, (QStringList{QStringLiteral("current F1 0"), QStringLiteral("current F2 0"),
                                      QStringLiteral("current F1 0")}));
    EXPECT_EQ(leaving.calls.size(), 1);
    EXPECT_EQ(source.currentRow(), f1);
}

TEST(RowStates, CreatedRowsAskTheHandlersOnlyWhileOpening)
{
    EngineModel m;
    const TBLTable floor = m.addTable(QStringLiteral("Floor"));
    EngineModel::add(floor, QStringLiteral("F1"));
    EngineModel::add(floor, QStringLiteral("F2"));
    // One object serves all three event lists, so states counts saving and restoring together: two
    // rows, each saved and restored, make 4. rowState leaves both flags alone, and the rows stay
    // collapsed through the refresh all the same.
    struct Collapse : TBLRowCreatedEvent, TBLRowStateEvent {
        void rowCreated(TBLCustomRowNode*, bool& expanded, bool& handled) override
        {
            expanded = false;
            handled = true;
            ++created;
        }
        void rowState(const TBLRecord&, bool&, bool&) override { ++states; }
        int created = 0;
        int states = 0;
    } handler;
    TBLDataSource source;
    // The handlers must be in place before setActive, because the rows are created, and rowCreated
    // is asked, during the opening.
    source.rowCreatedEvents.push_back(&handler);
    source.saveRowStateEvents.push_back(&handler);
    source.restoreRowStateEvents.push_back(&handler);
    source.assignViews({TBLView(floor)});
    source.setActive(true);
    EXPECT_EQ(handler.created, 2);
    EXPECT_FALSE(source.childNode(nullptr, 0)->expanded());
    source.refresh();
    EXPECT_EQ(handler.created, 2) << "a refresh is no opening";
    EXPECT_EQ(handler.states, 4) << "saved and restored once per row";
    EXPECT_FALSE(source.childNode(nullptr, 1)->expanded()) << "collapsed rows stay collapsed";
}

TEST_F(Notifications, AMovePastAnotherParentRebuildsAtTheNextEndOfUpdate)
{
    // The table now reads E0, E1, E2, with E0 below F1 and the others below F2.
    const TBLRecord e0 = element.newRecord();
    e0.setAsString(QStringLiteral("Name"), QStringLiteral("E0"));
    e0.setAsInteger(QStringLiteral("FloorID"), 1);
    element.insertRecord(0, e0);
    m.model.beginUpdate();
    m.model.endUpdate();
    log.calls.clear();

    // E1 moves ahead of E0, which hangs below another floor. Unlike a key write outside an update,
    // this leaves the source dirty until the next update ends. The outline then comes out as
    // before, since E1 still precedes E2.
    element.moveRecord(1, 0);
    EXPECT_TRUE(source.isDirty()) << "the neighbour hangs under another floor";
    EXPECT_TRUE(log.calls.isEmpty());
    m.model.beginUpdate();
    m.model.endUpdate();
    EXPECT_EQ(log.calls.first(), QStringLiteral("reset"));
    EXPECT_EQ(outline(source), (QStringList{QStringLiteral("F1"), QStringLiteral("  E0"), QStringLiteral("F2"),
                                            QStringLiteral("  E1"), QStringLiteral("  E2"), QStringLiteral("F3")}));
}

// A detail placed at once below its master, outside any update: the observers
// hear of the row first, so that the current row they are then told of is one
// they hold.
TEST_F(Notifications, ADetailPlacedBelowItsMasterIsInsertedThenMadeCurrent)
{
    // E1 and E2 hold positions 0 and 1 below F2, so the new row goes in at 2.
    EngineModel::add(element, QStringLiteral("E3"), {QStringLiteral("FloorID=2")});
    EXPECT_EQ(log.calls, (QStringList{QStringLiteral("inserted F2 2"), QStringLiteral("current E3 0")}));
    EXPECT_FALSE(source.isDirty());
}
