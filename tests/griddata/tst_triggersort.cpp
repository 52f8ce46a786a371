/*
 * Checks how a live grid repaints cells through triggers and how it orders its rows. A fixture
 * opens one source over six records plus a total row, then attaches an observer that collects the
 * repainted cells. The trigger tests change a field of one record and compare the collected cells.
 * The sorting tests either sort the open source by column and read back its rows, or feed
 * hand-made entries to the sort routines, with the stable merge sort as the reference result.
 */
#include "LiveGridFixture.h"

#include "TBLCellTriggers.h"
#include "TBLGridCols.h"
#include "TBLGridSetting.h"
#include "TBLGridSort.h"
#include "TBLTableSettings.h"

using namespace griddata_test;

namespace {

// Member order matters: the source is destroyed before the grid it was opened on. The observer
// goes first of all, so TearDown has to unregister it while both still exist.
class TriggerSortTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // An exception from opening becomes a fatal failure carrying its message, and googletest
        // then skips the test body.
        try {
            grid.open(source);
        } catch (const TBXException& e) {
            FAIL() << e.message().toStdString();
        }
        // Registered after opening, so repaints caused by the opening itself are not in the
        // recorded cells.
        source.addObserver(&observer);
    }
    void TearDown() override { source.removeObserver(&observer); }

    // Top-level rows by their "Name", the total row as [T].
    QStringList names() const
    {
        QStringList list;
        for (const TBLCustomRowNode* row : source.rootNode()->children())
            list << (row->isTotalRow() ? QStringLiteral("[T]") : row->record().asString(QStringLiteral("Name")));
        return list;
    }
    // Reads by record id, not by row, so the list changes when a sort leaves its own values in the
    // tags but not when the rows merely move.
    QList<int> tags() const
    {
        QList<int> list;
        for (int id = 1; id <= 6; ++id)
            list << grid.rec(id).tag();
        return list;
    }
    // Takes a model column and skips the fixed ones: with one fixed column, model column 2 is grid
    // column 3.
    TBLGridCol* col(int modelCol) const { return source.gridCols()->at(modelCol + source.fixedCols()); }

    LiveGrid grid;
    TBLGridDataSource source;
    RecordingObserver observer;
};

// Counts the column's field triggers on the named field. Triggers of another kind fail the cast
// and add 0.
int fieldTriggersOn(const TBLGridCol* col, const char* field)
{
    int n = 0;
    for (int i = 0; i < col->triggers->count(); ++i) {
        auto* trigger = dynamic_cast<TBLCellFieldTrigger*>(col->triggers->at(i));
        n += trigger && trigger->fieldSchema().fieldName() == QLatin1String(field);
    }
    return n;
}

} // namespace

TEST_F(TriggerSortTest, AFieldUpdateRepaintsTheColumnsThatNameItInTheRecordsRow)
{
    EXPECT_EQ(fieldTriggersOn(col(1), "Qty"), 1);
    EXPECT_EQ(fieldTriggersOn(col(3), "Qty"), 1) << "Twice reads Qty";
    EXPECT_EQ(fieldTriggersOn(col(0), "Qty"), 0);
    const TBLCustomRowNode* row = source.rowOfRecord(grid.rec(3));
    grid.rec(3).setAsInteger(QStringLiteral("Qty"), 30);
    // The whole list is compared, so an extra repaint, a missing one or another order fails. The
    // cells carry model columns, without the fixed column.
    QVector<RecordingObserver::Cell> expected{{source.rootNode(), row->position(), 1},
                                              {source.rootNode(), row->position(), 3}};
    EXPECT_EQ(observer.cells, expected);

    // A second set-up unregisters the first triggers: still one repaint per column.
    source.initGrid();
    observer.cells.clear();
    grid.rec(3).setAsInteger(QStringLiteral("Qty"), 31);
    EXPECT_EQ(observer.cells.count(), 2);
}

TEST_F(TriggerSortTest, MacroTriggersLiveForTheShownRowsOnly)
{
    TBLCustomRowNode* total = source.rootNode()->children().last();
    ASSERT_TRUE(total->isTotalRow());
    // Grid rows follow the list given here, so index 0 is the first data row and index 1 the
    // total.
    source.setVisibleRows({source.rootNode()->child(0), total});
    ASSERT_EQ(source.gridRows()->count(), 2);
    EXPECT_EQ(source.gridRows()->at(0)->triggers->count(), 0) << "plain fields need no evaluator";
    ASSERT_EQ(source.gridRows()->at(1)->triggers->count(), 1) << "the grid total of Amount";

    // Record 2 is not among the visible rows, yet its Amount feeds the total, so the total's cell
    // must still repaint.
    grid.rec(2).setAsFloat(QStringLiteral("Amount"), 100);
    EXPECT_TRUE(observer.cells.contains({source.rootNode(), total->position(), 2}));

    // Scrolled away: the trigger goes and a change repaints nothing of the total.
    source.setVisibleRows({source.rootNode()->child(0)});
    // The check above left the total's cell in the list; without clearing it the next check would
    // fail on that old entry.
    observer.cells.clear();
    grid.rec(2).setAsFloat(QStringLiteral("Amount"), 200);
    EXPECT_FALSE(observer.cells.contains({source.rootNode(), total->position(), 2}));
}

// The rule counts columns from one with the fixed column included: model column 2 plus one fixed
// column is index 3, hence number 4. The neighbours 1 and 3 catch a shift by one either way.
TEST_F(TriggerSortTest, RuleConditionsSeeTheModelColumn)
{
    // "@ColNo=4" colours Amount, model column 2 behind one fixed column.
    EXPECT_EQ(source.cellBackColor(nullptr, 0, 2), QColor(0, 255, 0));
    EXPECT_NE(source.cellBackColor(nullptr, 0, 1), QColor(0, 255, 0));
    EXPECT_NE(source.cellBackColor(nullptr, 0, 3), QColor(0, 255, 0));
}

TEST_F(TriggerSortTest, SortByColumnIsStableAndGivesTheTagsBack)
{
    const QList<int> before = tags();
    source.sortByColumn(0, true);
    EXPECT_EQ(names(), (QStringList{"a", "b", "b", "c", "d", "e", "[T]"}));
    // Ties on Name fall to "Qty Desc": record 5 (Qty 5) before record 2.
    EXPECT_EQ(source.rowOfRecord(grid.rec(5))->position(), 1);
    EXPECT_EQ(tags(), before);
    // Both start with values the call must overwrite, so a call that writes nothing fails the
    // test.
    int col = 7;
    bool ascending = false;
    source.primarySortColumn(col, ascending);
    EXPECT_EQ(col, 0);
    EXPECT_TRUE(ascending);

    // Only the clicked key turns round. The two b rows now stand at 3 and 4, and record 5 with the
    // larger Qty still comes first.
    source.sortByColumn(0, false);
    EXPECT_EQ(names(), (QStringList{"e", "d", "c", "b", "b", "a", "[T]"}));
    EXPECT_EQ(source.rowOfRecord(grid.rec(5))->position(), 3) << "the further key keeps its own direction";

    // Amount compares as a number of its display text.
    source.sortByColumn(2, false);
    EXPECT_EQ(source.sortKeys().count(), 2);
    EXPECT_EQ(source.rowOfRecord(grid.rec(6))->position(), 0);
    // Position 5 is the last of the six data rows; the total row stays below them.
    EXPECT_EQ(source.rowOfRecord(grid.rec(1))->position(), 5);
}

namespace {

// The entries' tags in their order.
QList<int> order(const QVector<TBLSortEntry>& list)
{
    QList<int> tags;
    for (const TBLSortEntry& e : list)
        tags << e.oldTag;
    return tags;
}

} // namespace

// A second click on a column gives what a stable sort would, without sorting:
// the runs of equal names turn round and keep their order by quantity.
TEST_F(TriggerSortTest, ASecondClickGivesTheStableSortInOnePass)
{
    // Sorting the source fills its sort keys: Name ascending, then Qty descending. The entries
    // below are built and compared with these same settings.
    source.sortByColumn(0, true);
    const QVector<TBLFieldSetting*>& keys = source.sortKeys();
    ASSERT_EQ(keys.count(), 2);
    const char* names[] = {"b", "a", "b", "c", "a", "b", "c"};
    const int qty[] = {1, 2, 3, 1, 2, 3, 1};
    QVector<TBLSortEntry> entries;
    for (int i = 0; i < 7; ++i) {
        TBLSortEntry e;
        e.oldTag = i;
        e.keys.append(GSortCompare::makeKey(keys.at(0)->sortValueKind(), QLatin1String(names[i])));
        e.keys.append(GSortCompare::makeKey(keys.at(1)->sortValueKind(), QString::number(qty[i])));
        entries.append(e);
    }
    // Works on a copy, because the merge sort below needs the entries in their original order.
    // Input that is not yet in sorted runs is refused with false.
    QVector<TBLSortEntry> unsorted = entries;
    EXPECT_FALSE(sortEntriesInOnePass(unsorted, GSortCompare(keys)));
    mergeSortEntries(entries, GSortCompare(keys));
    QVector<TBLSortEntry> again = entries;
    EXPECT_TRUE(sortEntriesInOnePass(again, GSortCompare(keys)));
    EXPECT_EQ(order(again), order(entries));

    // The merge sort left a(1,4) b(2,5,0) c(3,6). Turning Name round gives c, b, a, while inside b
    // the entries with quantity 3 (2 and 5) stay before 0 with quantity 1. Full ties such as 3 and
    // 6 keep their order too.
    keys.at(0)->setSortAscending(0);
    QVector<TBLSortEntry> expected = entries;
    mergeSortEntries(expected, GSortCompare(keys));
    QVector<TBLSortEntry> turned = entries;
    EXPECT_TRUE(sortEntriesInOnePass(turned, GSortCompare(keys)));
    EXPECT_EQ(order(turned), order(expected));
    EXPECT_EQ(order(turned), (QList<int>{3, 6, 2, 5, 0, 1, 4}));
}

// Ranking the texts once must give exactly the full sort's order, ties and
// both directions included, for texts the locale-aware comparison orders.
TEST_F(TriggerSortTest, TheRankedSortGivesTheFullSortsOrder)
{
    source.sortByColumn(0, true);
    const QVector<TBLFieldSetting*>& keys = source.sortKeys();
    ASSERT_EQ(keys.count(), 2);
    const QStringList texts = {QString(), QStringLiteral("b"), QStringLiteral("B"), QStringLiteral("a b"),
                               QStringLiteral("ab"), QStringLiteral("钢梁"), QStringLiteral("钢柱"),
                               QStringLiteral("é"), QStringLiteral("e"), QStringLiteral("10"), QStringLiteral("9")};
    QVector<TBLSortEntry> entries;
    // The factors 7 and 13 share no divisor with 11 texts and 5 quantities, so all 55 pairs occur
    // and repeat every 55 entries. Entries 0 and 55 tie on both keys, which exposes a ranking that
    // is not stable.
    for (int i = 0; i < 300; ++i) {
        TBLSortEntry e;
        e.oldTag = i;
        e.keys.append(GSortCompare::makeKey(keys.at(0)->sortValueKind(), texts.at((i * 7) % texts.size())));
        e.keys.append(GSortCompare::makeKey(keys.at(1)->sortValueKind(), QString::number((i * 13) % 5)));
        entries.append(e);
    }
    for (const int ascending : {1, 0}) {
        keys.at(0)->setSortAscending(ascending);
        QVector<TBLSortEntry> expected = entries;
        mergeSortEntries(expected, GSortCompare(keys));
        QVector<TBLSortEntry> ranked = entries;
        ASSERT_TRUE(GSortCompare(keys).sortByRanks(ranked));
        EXPECT_EQ(order(ranked), order(expected)) << "ascending " << ascending;
    }
    // A number key with a tolerance is not ranked.
    keys.at(1)->setSortValueKind(2);
    // A refusal must also leave the entries in their order, so that a caller can still run the
    // full sort on them.
    QVector<TBLSortEntry> untouched = entries;
    EXPECT_FALSE(GSortCompare(keys).sortByRanks(untouched));
    EXPECT_EQ(order(untouched), order(entries));
}

TEST_F(TriggerSortTest, SortKindsCompareTheirTexts)
{
    struct Case {
        int kind;
        const char* x;
        const char* y;
        int expected;
    };
    // Each kind reads the texts its own way. In kind 2 the last digit of 1.5000000000000001 is
    // below what a double can hold, so the two tie. In kind 4 case is ignored and "yes" does not
    // count as true. Kind 5 puts day 2 before day 10, where plain text would do the reverse. The
    // kind 7 values exceed 32 bits.
    const Case cases[] = {
        {1, "10", "9", 1},
        {1, "1,000", "5", -1},          // does not parse: 0
        {2, "0.1000000001", "0.1", 1},  // single precision would tie these
        {2, "1.5", "1.5000000000000001", 0},
        {3, "b", "a", 1},
        {4, "TRUE", "false", 1},
        {4, "yes", "false", 0},
        {5, "2024-1-2 00:00:00", "2024-1-10 00:00:00", -1},
        {5, "nonsense", "", 0},
        {7, "9000000000", "8999999999", 1},
        {8, "a", "b", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GSortCompare::compareKey(c.kind, QLatin1String(c.x), QLatin1String(c.y)), c.expected)
            << c.kind << " " << c.x << " " << c.y;
}

TEST_F(TriggerSortTest, SortFieldNamesParseAndFail)
{
    // The blank after "Asc" is accepted, while a leading blank, a double blank or an unknown
    // direction word is an error that quotes the entry.
    const auto entries = TBLGridDataSource::parseSortFieldNames(QStringLiteral("Name;Qty Desc;Amount Asc "));
    ASSERT_EQ(entries.count(), 3);
    EXPECT_EQ(entries.at(1).name, QStringLiteral("Qty"));
    EXPECT_TRUE(entries.at(1).descending);
    EXPECT_FALSE(entries.at(2).descending);
    for (const char* bad : {"Name  Desc", " Name", "Name Down"}) {
        try {
            TBLGridDataSource::parseSortFieldNames(QLatin1String(bad));
            ADD_FAILURE() << bad;
        } catch (const TBXException& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Invalid Sequencing Field Name [%1]").arg(QLatin1String(bad)));
        }
    }
}

TEST_F(TriggerSortTest, HandlersStopTheSortAndDefaultSortFollowsTheSetting)
{
    // The handler answers through its reference argument, so one type serves as the stopping
    // handler before the sort and as a plain counter after it.
    struct Stop : TBLSortEvent {
        int calls = 0;
        bool stop = false;
        void sortEvent(int, bool, bool& s) override { ++calls; s = stop; }
    } before, after;
    before.stop = true;
    source.beforeSortEvents.push_back(&before);
    source.afterSortEvents.push_back(&after);
    source.sortByColumn(0, true);
    EXPECT_EQ(names().first(), QStringLiteral("d")) << "stopped";
    // The after-sort event is sent even when the sort was stopped.
    EXPECT_EQ(after.calls, 1);
    // The lists hold pointers to locals of this test, and the stopping handler would also block
    // the sorts that follow.
    source.beforeSortEvents.clear();
    source.afterSortEvents.clear();

    source.applyDefaultSort();
    EXPECT_EQ(names().first(), QStringLiteral("a"));
    // With sorting disallowed, applyDefaultSort leaves the rows alone but sortByColumn still
    // works, so the order by Qty survives the call.
    source.gridSetting()->setAllowSort(false);
    source.sortByColumn(1, false);
    source.applyDefaultSort();
    EXPECT_EQ(names().first(), QStringLiteral("e")) << "Qty descending stays";
}
