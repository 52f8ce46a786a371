// The table page's choice of floor, type and element, shared by the element
// list and the input table as the page wires them: each real change is told
// once, shows its rows once and sums them once; the same choice again does
// nothing of it.
#include "InputFixture.h"

#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTreeView>

#include <algorithm>
#include <functional>

#include "STKTCElementListWidget.h"
#include "STKTCInputTableWidget.h"
#include "STKTCStateListener.h"
#include "STKTCTableChoice.h"
#include "TBLRowNode.h"
#include "TBLTableView.h"
#include "TBLView.h"

namespace {

// Runs the two real panes on one main form without the page around them. Tests act on them either
// through a tree's clicked signal or through the main form's state listeners, then read the shared
// choice, the grid and the main form's call log.
class Choice : public InputTest
{
protected:
    void SetUp() override
    {
        InputTest::SetUp();
        list.reset(new STKTCElementListWidget(mainForm.get()));
        table.reset(new STKTCInputTableWidget(mainForm.get()));
        // The table page's wiring of its two panes.
        QObject::connect(list.get(), SIGNAL(refreshTable()), table.get(), SLOT(refreshTableView()));
        // These string-based connections are resolved at run time: a renamed signal or slot still
        // compiles and only leaves the panes unlinked, which would show up as wrong counts in the
        // steps below.
        QObject::connect(list.get(), SIGNAL(setTableIndex(int)), table.get(), SLOT(setCurrentElementIndex(int)));
        QObject::connect(table.get(), SIGNAL(reloadTreeNames()), list.get(), SLOT(updateTreeName()));
        QObject::connect(table.get(), SIGNAL(setTreeNamesIndex(int)), list.get(), SLOT(setElementTreeIndex(int)));
        // Both trees are found by object name, so renaming one in the widget gives null here. A
        // failed assertion in SetUp keeps the test body from running.
        typeTree = list->findChild<QTreeView*>(QStringLiteral("elementGroupView"));
        elementTree = list->findChild<QTreeView*>(QStringLiteral("STKTCElementListElementView"));
        ASSERT_NE(typeTree, nullptr);
        ASSERT_NE(elementTree, nullptr);
    }
    void TearDown() override
    {
        // The panes hold the main form they were built with, so they go before the base fixture is
        // torn down. Left to the members' destructors, they would go only after it.
        table.reset();
        list.reset();
        InputTest::TearDown();
    }

    // The type nodes of the tree, in its order.
    QList<QModelIndex> typeNodes() const
    {
        QList<QModelIndex> nodes;
        const QAbstractItemModel* m = typeTree->model();
        // The tree has two levels: groups on top, types beneath them. Only the second level is
        // collected, group by group.
        for (int g = 0; g < m->rowCount(); ++g)
            for (int t = 0; t < m->rowCount(m->index(g, 0)); ++t)
                nodes << m->index(t, 0, m->index(g, 0));
        return nodes;
    }
    // Goes back from the node's shown text to the dictionary row with that description; -1 when
    // there is none, which the test rules out by asserting ids above 0.
    int typeIdOf(const QModelIndex& node) const
    {
        const TBLView v = sysTable(QStringLiteral("ElementTypeDict"))
                              .createView(QStringLiteral("Description == '%1'").arg(node.data().toString()));
        return v.recordCount() > 0 ? v.record(0).asInteger(QStringLiteral("TypeID")) : -1;
    }
    // Adds an element with one detail row. The pID of 0 marks that row as standing on its own, not
    // split from another.
    TBLRecord addElementOf(int floorId, int type, const QString& name)
    {
        // The member named table hides the base fixture's function of the same name, hence the
        // qualified call.
        const TBLTable elements = InputTest::table(QStringLiteral("Element"));
        const TBLRecord e = elements.newRecord();
        e.setAsInteger(QStringLiteral("FloorID"), floorId);
        e.setAsInteger(QStringLiteral("ElementType"), type);
        e.setAsString(QStringLiteral("Name"), name);
        e.setAsInteger(QStringLiteral("Count"), 1);
        elements.append(e);
        const TBLTable details = InputTest::table(QStringLiteral("Detail"));
        const TBLRecord d = details.newRecordWithValue(QStringLiteral("ElementID"), e.id());
        d.setAsInteger(QStringLiteral("pID"), 0);
        details.append(d);
        return e;
    }
    // Gives an empty record unless exactly one element has the name, so a duplicate counts as not
    // found.
    TBLRecord elementNamed(const QString& name) const
    {
        const TBLView v = InputTest::table(QStringLiteral("Element")).createView(QStringLiteral("Name == '%1'").arg(name));
        return v.recordCount() == 1 ? v.record(0) : TBLRecord();
    }
    // Emits the signal directly, with no mouse event, so the view's own current index and
    // selection do not move.
    void click(QTreeView* tree, const QModelIndex& index) { emit tree->clicked(index); }
    // Counts the runs of the sums by the status text each leaves in the call log; the log has to
    // be emptied before the action being measured.
    int sumsRuns() const
    {
        return int(std::count_if(mainForm->calls.cbegin(), mainForm->calls.cend(), [](const QString& call) {
            return call.startsWith(QStringLiteral("setStatusText 提示信息："));
        }));
    }

    std::unique_ptr<STKTCElementListWidget> list;
    std::unique_ptr<STKTCInputTableWidget> table;
    // Owned by the list pane, so these pointers are dead once it is reset.
    QTreeView* typeTree = nullptr;
    QTreeView* elementTree = nullptr;
};

}

TEST_F(Choice, EachRealChangeIsToldOnceShownOnceAndSummedOnce)
{
    const QList<QModelIndex> types = typeNodes();
    ASSERT_GE(types.size(), 2);
    const int first = typeIdOf(types.at(0)), second = typeIdOf(types.at(1));
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    // Two floors, two types and two names make eight elements. Every floor and type pair thus has
    // a second element for the step that picks another one.
    for (int floor : {1, 2})
        for (int type : {first, second})
            for (const char* name : {"A", "B"})
                addElementOf(floor, type, QStringLiteral("%1-%2-%3").arg(floor).arg(type).arg(QLatin1String(name)));
    // The rows of an element of the last choice, weighed anew behind the sums.
    const TBLView weighed = InputTest::table(QStringLiteral("Detail"))
                                .createView(QStringLiteral("ElementID == %1").arg(elementNamed(QStringLiteral("1-%1-A").arg(first)).id()));
    ASSERT_EQ(weighed.recordCount(), 1);
    // Sets the starting choice before the spies exist, so it is not counted.
    click(typeTree, types.at(0));
    const std::shared_ptr<STKTCTableChoice> choice = STKTCTableChoice::of(mainForm.get());
    ASSERT_EQ(choice->elementType(), first);

    QSignalSpy changes(choice.get(), &STKTCTableChoice::changed);
    QSignalSpy resets(table->grid()->model(), &QAbstractItemModel::modelReset);
    const auto floor = [&](int id) { mainForm->notifyStateListeners(StateFloorSelected, id, id); };
    // The three counts belong to the step alone; floorId and type are the choice that must stand
    // after it.
    struct Step
    {
        const char* what;
        std::function<void()> act;
        int changes;
        int refilters;
        int sums;
        int floorId;
        int type;
    };
    // The order matters, as each step starts from the choice the one before left: "the same type
    // again" changes nothing only because the second type was just clicked.
    const Step steps[] = {
        {"another type", [&] { click(typeTree, types.at(1)); }, 1, 1, 1, 1, second},
        {"the same type again", [&] { click(typeTree, types.at(1)); }, 0, 0, 0, 1, second},
        {"another floor, its first element with it", [&] { floor(2); }, 1, 1, 1, 2, second},
        {"the same floor again", [&] { floor(2); }, 0, 0, 0, 2, second},
        {"another element", [&] { click(elementTree, elementTree->model()->index(1, 0, elementTree->model()->index(0, 0))); },
         1, 0, 0, 2, second},
        {"the same element again",
         [&] { click(elementTree, elementTree->model()->index(1, 0, elementTree->model()->index(0, 0))); }, 0, 0, 0, 2,
         second},
        {"a floor and a type told at once",
         [&] { mainForm->notifyStateListeners(StateElementTypeSelected, 1, first); }, 1, 1, 1, 1, first},
        {"the same floor and type told again",
         [&] { mainForm->notifyStateListeners(StateElementTypeSelected, 1, first); }, 0, 0, 0, 1, first},
        {"the same choice told after its rows changed",
         [&] {
             // Written straight to the record, past the grid. The choice is unchanged, so no
             // change is told and nothing refilters, yet the sums must run once, where the
             // identical call one step earlier ran none.
             weighed.record(0).setAsFloat(QStringLiteral("SumWeight"), 12.5);
             mainForm->notifyStateListeners(StateElementTypeSelected, 1, first);
         },
         0, 0, 1, 1, first},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        changes.clear();
        resets.clear();
        mainForm->calls.clear();
        // The checks follow without the event loop running, so everything counted must happen
        // within the call itself.
        step.act();
        EXPECT_EQ(changes.size(), step.changes);
        // A refilter closes the grid's rows and opens them again.
        EXPECT_EQ(resets.size(), 2 * step.refilters);
        EXPECT_EQ(sumsRuns(), step.sums);
        EXPECT_EQ(choice->floorId(), step.floorId);
        EXPECT_EQ(choice->elementType(), step.type);
        // The grid shows the chosen elements' rows and nothing else.
        QStringList shown, wanted;
        // The grid mixes element and detail rows. An element's record has ElementID as its first
        // field, while a detail's has it further back, so the first field's name tells them apart.
        for (int r = 0; r < table->grid()->model()->rowCount(); ++r)
            if (const TBLCustomRowNode* node = table->grid()->recordAt(r))
                if (node->record().fieldCount() > 0 && node->record().field(0).fieldName() == QLatin1String("ElementID"))
                    shown << node->record().asString(QStringLiteral("Name"));
        const TBLView elements = InputTest::table(QStringLiteral("Element"))
                                     .createView(QStringLiteral("(FloorID = %1) and (ElementType = %2)")
                                                     .arg(step.floorId)
                                                     .arg(step.type));
        for (int i = 0; i < elements.recordCount(); ++i)
            wanted << elements.record(i).asString(QStringLiteral("Name"));
        // Keeps the comparison below from passing on two empty lists; that comparison also covers
        // the order of the rows.
        EXPECT_GE(wanted.size(), 2);
        EXPECT_EQ(shown, wanted);
    }
    // The element has a single detail row, so its sum is exactly the 12.5 written in the last
    // step.
    EXPECT_DOUBLE_EQ(elementNamed(QStringLiteral("1-%1-A").arg(first)).asFloat(QStringLiteral("SumWeight")), 12.5);
}

// The same value set twice tells once; a change of two parts at once is one change.
TEST_F(Choice, SettersTellOnlyWhatChanges)
{
    const std::shared_ptr<STKTCTableChoice> choice = STKTCTableChoice::of(mainForm.get());
    ASSERT_EQ(STKTCTableChoice::of(mainForm.get()), choice) << "one choice per main window";
    // A known start, set before the spy is attached so that it is not counted.
    choice->set(1, 1, -1);
    QSignalSpy changes(choice.get(), &STKTCTableChoice::changed);
    using Parts = STKTCTableChoice::Parts;
    // Cases build on each other: from floor 1, type 1, the second moves to floor 2, so set(2, 1)
    // repeats what is there. The last goes from 3, 2, 7 to 3, 1, 8 and must name type and element
    // but not the floor.
    const struct
    {
        std::function<bool()> set;
        bool changed;
        Parts parts;
    } cases[] = {
        {[&] { return choice->setFloor(1); }, false, {}},
        {[&] { return choice->setFloor(2); }, true, STKTCTableChoice::Floor},
        {[&] { return choice->set(2, 1); }, false, {}},
        {[&] { return choice->set(3, 2); }, true, STKTCTableChoice::Floor | STKTCTableChoice::Type},
        {[&] { return choice->setElement(7); }, true, STKTCTableChoice::Element},
        {[&] { return choice->set(3, 2, 7); }, false, {}},
        {[&] { return choice->set(3, 1, 8); }, true, STKTCTableChoice::Type | STKTCTableChoice::Element},
    };
    int i = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(i++);
        changes.clear();
        EXPECT_EQ(c.set(), c.changed);
        // Fatal on a mismatch, because the check below reads the first recorded signal, which must
        // exist.
        ASSERT_EQ(changes.size(), c.changed ? 1 : 0);
        if (c.changed)
            EXPECT_EQ(changes.first().first().value<Parts>(), c.parts);
    }
}
