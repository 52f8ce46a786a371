/*
 * Builds small tables, opens data sources over them and compares the tree of rows with an expected
 * outline, in which the indent is the level and [H] and [T] stand for header and total rows.
 * assignViews first places each view below an earlier one that it refers to, or at the top;
 * setActive then builds the rows from the keys. Whole-table and filtered views group their records
 * in different ways, so both kinds are tried. The random tests at the end change the tables step
 * by step and hold the patched tree against one opened afresh.
 */
#include "GridDataFixture.h"

#include <QRandomGenerator>

#include <memory>

#include "TBLKeyIndex.h"

using namespace griddata_test;

namespace {

// Floor -> Element -> (Detail, Note); Element 4 has no floor.
class MasterDetailTree : public ::testing::Test
{
protected:
    // Ids count from 1 in the order of adding, so ElementID=1 is Column and ElementID=3 is Truss.
    // The expected outlines depend on this order.
    void SetUp() override
    {
        floor = m.addTable(QStringLiteral("Floor"));
        element = m.addTable(QStringLiteral("Element"), {QStringLiteral("FloorID=Floor")});
        detail = m.addTable(QStringLiteral("Detail"), {QStringLiteral("ElementID=Element")});
        note = m.addTable(QStringLiteral("Note"), {QStringLiteral("ElementID=Element")});
        // A key type without a record-list hash: the filtered build groups through a sorted copy.
        note.tableSchema().fieldByName(QStringLiteral("ElementID")).setDataType(tbl::DataInt16);

        EngineModel::add(floor, QStringLiteral("G"));
        EngineModel::add(floor, QStringLiteral("R"));
        EngineModel::add(element, QStringLiteral("Column"), {QStringLiteral("FloorID=1")});
        EngineModel::add(element, QStringLiteral("Beam"), {QStringLiteral("FloorID=1")});
        EngineModel::add(element, QStringLiteral("Truss"), {QStringLiteral("FloorID=2")});
        // An empty value leaves the foreign key null, so this element has no master row to hang
        // under.
        EngineModel::add(element, QStringLiteral("Loose"), {QStringLiteral("FloorID=")});
        EngineModel::add(detail, QStringLiteral("d1"), {QStringLiteral("ElementID=1")});
        EngineModel::add(detail, QStringLiteral("d2"), {QStringLiteral("ElementID=1")});
        EngineModel::add(detail, QStringLiteral("d3"), {QStringLiteral("ElementID=3")});
        EngineModel::add(note, QStringLiteral("n1"), {QStringLiteral("ElementID=2")});
    }

    EngineModel m;
    TBLTable floor, element, detail, note;
};

} // namespace

TEST_F(MasterDetailTree, DetailsHangUnderTheirMasterRows)
{
    OutlineSource source;
    // The ids start at 1, so both filters let every record through. They are there to make the
    // views filtered ones, which are built in another way than whole tables.
    source.assignViews({TBLView(floor), TBLView(element), detail.createView(QStringLiteral("DetailID > 0")),
                        note.createView(QStringLiteral("NoteID > 0"))});
    const TBLViewNodeList& nodes = *source.viewNodes();
    ASSERT_EQ(nodes.count(), 4);
    // Floor alone stands at the top, since each later view refers to an earlier one.
    EXPECT_EQ(nodes.topNodes().count(), 1);
    EXPECT_EQ(nodes.at(2)->parent(), nodes.at(1));
    EXPECT_EQ(nodes.at(3)->parent(), nodes.at(1)) << "both details of Element, Detail first";
    EXPECT_EQ(nodes.at(2)->nextSibling(), nodes.at(3));

    source.setActive(true);
    EXPECT_TRUE(source.isActive());
    for (int i = 0; i < nodes.count(); ++i)
        EXPECT_EQ(nodes.at(i)->index(), i);
    EXPECT_EQ(nodes.at(1)->foreignKeyName(), QStringLiteral("FloorID"));
    EXPECT_EQ(nodes.at(1)->masterKeyName(), QStringLiteral("FloorID"));
    // The top node has no master, so there is no key field to give and the index is -1.
    EXPECT_EQ(nodes.at(0)->parentKeyField(), -1);

    // Whole-table details get header and total rows even when empty; filtered ones only with records.
    const QStringList expected = {
        QStringLiteral("[H]"),
        QStringLiteral("G"),
        QStringLiteral("  [H]"),
        QStringLiteral("  Column"),
        QStringLiteral("    [H]"),
        QStringLiteral("    d1"),
        QStringLiteral("    d2"),
        QStringLiteral("    [T]"),
        QStringLiteral("  Beam"),
        QStringLiteral("    [H]"),
        QStringLiteral("    n1"),
        QStringLiteral("    [T]"),
        QStringLiteral("  [T]"),
        QStringLiteral("R"),
        QStringLiteral("  [H]"),
        QStringLiteral("  Truss"),
        QStringLiteral("    [H]"),
        QStringLiteral("    d3"),
        QStringLiteral("    [T]"),
        QStringLiteral("  [T]"),
        QStringLiteral("[T]"),
    };
    EXPECT_EQ(outline(source), expected);
    EXPECT_EQ(source.rowOfRecord(element.record(3)), nullptr) << "a null foreign key hangs nowhere";

    // Navigation over the same tree.
    TBLCustomRowNode* column = source.rowOfRecord(element.record(0));
    ASSERT_TRUE(column);
    EXPECT_EQ(column->level(), 1);
    // Counted from 1 down the outline: [H], G, [H], Column.
    EXPECT_EQ(column->rowNumber(), 4);
    // The header row, d1, d2 and the total row; header and total rows count as descendants like
    // the others.
    EXPECT_EQ(column->descendantCount(), 4);
    // The first step lands on the header row of the details, the second on d1.
    EXPECT_EQ(nameOf(column->nextNode()->nextNode()), QStringLiteral("d1"));
    // The row before Beam is the total row below Column, which carries no record.
    EXPECT_EQ(nameOf(source.rowOfRecord(element.record(1))->prevNode()), QStringLiteral("(no record)"));
    // A null parent stands for the root, whose four children are [H], G, R and [T]. Position 4 is
    // therefore already out of range for childNode, which answers null there and for -1.
    EXPECT_EQ(source.childCount(nullptr, -1, 0), 4);
    EXPECT_EQ(source.childCount(nullptr, 1, 0), 4);
    EXPECT_EQ(source.childCount(nullptr, 1, 1), 0);
    EXPECT_EQ(source.childNode(nullptr, 4), nullptr);
    EXPECT_EQ(source.childNode(nullptr, -1), nullptr);
}

TEST_F(MasterDetailTree, FilteredDetailsAndUnrelatedViews)
{
    const TBLTable other = m.addTable(QStringLiteral("Other"));
    EngineModel::add(other, QStringLiteral("o1"));
    OutlineSource source;
    // The filter leaves only R, so Column and Beam, which belong to G, have no master row and do
    // not show; Truss does. Other refers to neither table and follows with its own header and
    // total rows.
    source.assignViews({floor.createView(QStringLiteral("FloorID = 2")), element.createView(QStringLiteral("ElementID > 0")),
                        TBLView(other)});
    ASSERT_EQ(source.viewNodes()->topNodes().count(), 2) << "a view referring to no earlier one stands at the top";
    source.setActive(true);
    EXPECT_EQ(outline(source), (QStringList{QStringLiteral("[H]"), QStringLiteral("R"), QStringLiteral("  [H]"),
                                            QStringLiteral("  Truss"), QStringLiteral("  [T]"), QStringLiteral("[T]"),
                                            QStringLiteral("[H]"), QStringLiteral("o1"), QStringLiteral("[T]")}));
}

TEST_F(MasterDetailTree, ARecordShownTwiceIsFoundPerView)
{
    TBLDataSource source;
    const TBLView first(floor);
    const TBLView second = floor.createView(QString());
    source.assignViews({first, second});
    source.setActive(true);
    const TBLRecord ground = floor.record(0);
    ASSERT_EQ(source.rowsOfRecord(ground).count(), 2);
    EXPECT_EQ(source.rowOfRecordInView(ground, first)->viewNode()->view(), first);
    EXPECT_EQ(source.rowOfRecordInView(ground, second)->viewNode()->view(), second);
    // With a record shown in two views, rowOfRecord gives the row made last, while the list of
    // rowsOfRecord starts with the one made first. Code that needs the row of a certain view has
    // to ask rowOfRecordInView.
    EXPECT_EQ(source.rowOfRecord(ground), source.rowOfRecordInView(ground, second)) << "the row inserted last";
    EXPECT_EQ(source.rowsOfRecord(ground).first(), source.rowOfRecordInView(ground, first));
    // A view that the source does not hold gives null, not a row from another view.
    EXPECT_EQ(source.rowOfRecordInView(ground, TBLView(element)), nullptr);
}

TEST_F(MasterDetailTree, RecordHashesGroupByKeyValue)
{
    const TBLView elements = element.createView(QStringLiteral("ElementID > 0"));
    // A null list counts as no names, so a lookup that finds nothing compares equal to an empty
    // expectation.
    auto names = [](const TBLRecordList& list) {
        QStringList result;
        for (int i = 0; !list.isNull() && i < list.count(); ++i)
            result << list.record(i).asString(QStringLiteral("Name"));
        return result;
    };
    struct Case {
        const char* keyName;
        QVariant key;
        QStringList expected;
    };
    // A null key is a group of its own and finds the records without a value, here Loose.
    // "Floor.Name" takes the key through the reference: R is the name of floor 2, which leads to
    // Truss. Text keys respect case, so "beam" finds nothing.
    const Case cases[] = {
        {"FloorID", 1, {QStringLiteral("Column"), QStringLiteral("Beam")}},
        {"FloorID", QVariant(), {QStringLiteral("Loose")}},
        {"FloorID", 77, {}},
        {"Floor.Name", QStringLiteral("R"), {QStringLiteral("Truss")}},
        {"Floor.Name", QVariant(), {QStringLiteral("Loose")}},
        {"Name", QStringLiteral("Beam"), {QStringLiteral("Beam")}},
        {"Name", QStringLiteral("beam"), {}},
    };
    for (const Case& c : cases) {
        const TBLViewNodeRecordHash hash(elements, QLatin1String(c.keyName));
        EXPECT_EQ(names(hash.lookup(c.key)), c.expected) << c.keyName << " " << c.key.toString().toStdString();
    }
    // A memo key has no hash kind: the lookup goes through the sorted copy.
    element.tableSchema().fieldByName(QStringLiteral("Name")).setDataType(tbl::DataMemo);
    const TBLViewNodeRecordHash memo(elements, QStringLiteral("Name"));
    EXPECT_FALSE(memo.hasHash());
    EXPECT_TRUE(memo.hasSortedCopy());
    EXPECT_EQ(names(memo.lookup(QStringLiteral("Truss"))), QStringList{QStringLiteral("Truss")});
    // SetUp made this key an Int16, a type without a hash, so the sorted copy serves here too. It
    // finds the record although the key is passed as a plain int.
    const TBLViewNodeRecordHash small(note.createView(QString()), QStringLiteral("ElementID"));
    EXPECT_TRUE(small.hasSortedCopy());
    EXPECT_EQ(names(small.lookup(2)), QStringList{QStringLiteral("n1")});
}

namespace {

// Node(NodeID, Name, ParentID -> Node): A > B > C, A > D, E, and Orphan whose parent does not exist.
class TreeTable : public ::testing::Test
{
protected:
    // The ids are A 1, B 2, C 3, D 4, Orphan 5 and E 6. No record has id 99, and E has no parent
    // at all.
    void SetUp() override
    {
        node = m.addTable(QStringLiteral("Node"), {QStringLiteral("ParentID=Node")});
        EngineModel::add(node, QStringLiteral("A"));
        EngineModel::add(node, QStringLiteral("B"), {QStringLiteral("ParentID=1")});
        EngineModel::add(node, QStringLiteral("C"), {QStringLiteral("ParentID=2")});
        EngineModel::add(node, QStringLiteral("D"), {QStringLiteral("ParentID=1")});
        EngineModel::add(node, QStringLiteral("Orphan"), {QStringLiteral("ParentID=99")});
        EngineModel::add(node, QStringLiteral("E"));
    }

    // Group g1 (A to D) and g2 (Orphan, E) as masters of the nodes.
    TBLTable addGroups()
    {
        // Must run before the views are assigned, since the reference it adds is what places the
        // nodes below the groups.
        const TBLTable group = m.addTable(QStringLiteral("Group"));
        EngineModel::add(group, QStringLiteral("g1"));
        EngineModel::add(group, QStringLiteral("g2"));
        const TBLFieldSchema groupKey = node.tableSchema().fieldSchemas().add(tbl::FieldReference);
        groupKey.setFieldName(QStringLiteral("GroupID"));
        // Names Group as the table that the new key refers to; the field's own name does not have
        // to match for that.
        TBLTypedFieldSchema12(groupKey).setDerivedText(QStringLiteral("Group"));
        // The first four records, A to D, get group 1 and the rest group 2, so each child shares
        // the group of its parent.
        for (int i = 0; i < node.recordCount(); ++i)
            node.record(i).setAsInteger(QStringLiteral("GroupID"), i < 4 ? 1 : 2);
        return group;
    }

    EngineModel m;
    TBLTable node;
};

} // namespace

TEST_F(TreeTable, WholeTableNestsByParentKeyAndHidesOrphans)
{
    OutlineSource source;
    source.assignViews({TBLView(node)});
    source.setActive(true);
    EXPECT_EQ(source.viewNodes()->at(0)->parentKeyName(), QStringLiteral("ParentID"));
    // Orphan is missing: in a whole-table view without a master, a record whose parent does not
    // exist is not shown. The nested rows get no header or total of their own; one pair encloses
    // the whole tree.
    EXPECT_EQ(outline(source), (QStringList{QStringLiteral("[H]"), QStringLiteral("A"), QStringLiteral("  B"),
                                            QStringLiteral("    C"), QStringLiteral("  D"), QStringLiteral("E"),
                                            QStringLiteral("[T]")}));
}

TEST_F(TreeTable, FilteredViewShowsRecordsWithoutParentInTheViewAtTheTop)
{
    OutlineSource source;
    // Leaves out B. C, whose parent was B, and Orphan both lose their parent in this view and move
    // to the top, where they stand in table order: A, C, Orphan, E. D stays below A.
    source.assignViews({node.createView(QStringLiteral("NodeID != 2"))});
    source.setActive(true);
    EXPECT_EQ(outline(source), (QStringList{QStringLiteral("[H]"), QStringLiteral("A"), QStringLiteral("  D"),
                                            QStringLiteral("C"), QStringLiteral("Orphan"), QStringLiteral("E"),
                                            QStringLiteral("[T]")}));
}

TEST_F(TreeTable, TreeBelowAMasterInBothKindsOfView)
{
    const TBLTable group = addGroups();

    // Both kinds of view must give the same tree. Orphan shows below g2 even for the whole table,
    // which hides it when there is no master.
    for (const TBLView& view : {TBLView(node), node.createView(QStringLiteral("NodeID > 0"))}) {
        OutlineSource source;
        source.assignViews({TBLView(group), view});
        source.setActive(true);
        EXPECT_EQ(outline(source), (QStringList{QStringLiteral("[H]"), QStringLiteral("g1"), QStringLiteral("  [H]"),
                                                QStringLiteral("  A"), QStringLiteral("    B"), QStringLiteral("      C"),
                                                QStringLiteral("    D"), QStringLiteral("  [T]"), QStringLiteral("g2"),
                                                QStringLiteral("  [H]"), QStringLiteral("  Orphan"), QStringLiteral("  E"),
                                                QStringLiteral("  [T]"), QStringLiteral("[T]")}));
    }
}

TEST(SingleRecordTables, MasterOfKindOneShowsEveryDetailRecord)
{
    EngineModel m;
    const TBLTable setting = m.addTable(QStringLiteral("Setting"), {}, tbl::TableSingleRecord);
    // A single-record table has its record from the start, so it is written here without being
    // added.
    setting.record(0).setAsString(QStringLiteral("Name"), QStringLiteral("S"));
    const TBLTable item = m.addTable(QStringLiteral("Item"), {QStringLiteral("SettingID=Setting")});
    EngineModel::add(item, QStringLiteral("i1"), {QStringLiteral("SettingID=1")});
    EngineModel::add(item, QStringLiteral("i2"));
    OutlineSource source;
    source.assignViews({TBLView(setting), item.createView(QStringLiteral("ItemID > 0"))});
    source.setActive(true);
    // i2 has no reference to S and still hangs below it: with a single-record master the foreign
    // key does not select.
    EXPECT_EQ(outline(source), (QStringList{QStringLiteral("[H]"), QStringLiteral("S"), QStringLiteral("  [H]"),
                                            QStringLiteral("  i1"), QStringLiteral("  i2"), QStringLiteral("  [T]"),
                                            QStringLiteral("[T]")}));
}

TEST(SingleRecordTables, DetailOfKindOneOverAFilteredView)
{
    EngineModel m;
    const TBLTable floor = m.addTable(QStringLiteral("Floor"));
    EngineModel::add(floor, QStringLiteral("G"));
    EngineModel::add(floor, QStringLiteral("R"));
    const TBLTable info = m.addTable(QStringLiteral("Info"), {QStringLiteral("FloorID=Floor")}, tbl::TableSingleRecord);
    info.record(0).setAsString(QStringLiteral("Name"), QStringLiteral("info"));
    // As a detail, by contrast, the single record does follow its key: it stands below R only. G
    // gets no header or total row, since the detail view is filtered and has no record there.
    info.record(0).setAsInteger(QStringLiteral("FloorID"), 2);
    OutlineSource source;
    source.assignViews({TBLView(floor), info.createView(QStringLiteral("InfoID > 0"))});
    source.setActive(true);
    EXPECT_EQ(outline(source), (QStringList{QStringLiteral("[H]"), QStringLiteral("G"), QStringLiteral("R"),
                                            QStringLiteral("  [H]"), QStringLiteral("  info"), QStringLiteral("  [T]"),
                                            QStringLiteral("[T]")}));
}

TEST(DataSourceBasics, NoViewsOpensEmptyAndActivatesOnce)
{
    // Counts the resets and ignores every other call, so the test sees how often the source is
    // really opened or closed.
    struct Resets : TBLDataSourceViewObserver {
        void onCurrentChanged(TBLCustomRowNode*, int) override {}
        void onRowsInserted(TBLCustomRowNode*, int) override {}
        void onRowsRemoved(TBLCustomRowNode*, int) override {}
        void onRowsMoved(TBLCustomRowNode*, int, int) override {}
        void onDataChanged(TBLCustomRowNode*, int, int) override {}
        void onReset() override { ++count; }
        void onRowsChanged(QVector<TBLCustomRowNode*>, int) override {}
        void onUpdateRowNode(TBLCustomRowNode*, int) override {}
        int count = 0;
    } resets;
    TBLDataSource source;
    source.addObserver(&resets);
    source.setActive(true);
    // The second activation changes nothing and sends no reset, so the count stays at 1.
    source.setActive(true);
    EXPECT_TRUE(source.isActive());
    EXPECT_EQ(resets.count, 1);
    EXPECT_FALSE(source.rootNode()->hasChildren());
    EXPECT_EQ(source.rowHeaderData(nullptr, 0, 0), QVariant(1));
    EXPECT_EQ(source.colWidth(0), 160);
    EXPECT_EQ(source.titleAlignment(0, 0), 132);
    // These two calls do not count and do not delete: the source lives on the stack and is still
    // used after release(). Ownership goes through retain() and releaseRef() instead.
    EXPECT_EQ(source.AddRef(), ULONG(-1));
    EXPECT_EQ(source.release(), ULONG(-1));
    ITBLViewObserver* observer = nullptr;
    ASSERT_EQ(source.QueryInterface(IID_ITBLViewObserver, reinterpret_cast<void**>(&observer)), S_OK);
    // The cast is needed for the comparison: the interface may lie at another address within the
    // object than the source itself.
    EXPECT_EQ(observer, static_cast<ITBLViewObserver*>(&source));
    source.setActive(false);
    EXPECT_EQ(resets.count, 2);
}

TEST(DataSourceBasics, RetainAndReleaseDeleteAtZero)
{
    // Static, because a member function of a local class cannot use an automatic variable of the
    // function around it.
    static int deleted = 0;
    struct Counted : TBLDataSource {
        ~Counted() override { ++deleted; }
    };
    auto* source = new Counted;
    // The count starts at 0, so the first retain() takes ownership and answers 1. The releaseRef()
    // that brings it back to 0 deletes the object, after which the pointer must not be used.
    EXPECT_EQ(source->retain(), 1);
    EXPECT_EQ(source->retain(), 2);
    EXPECT_EQ(source->releaseRef(), 1);
    EXPECT_EQ(deleted, 0);
    source->releaseRef();
    EXPECT_EQ(deleted, 1);
}

TEST_F(TreeTable, RefreshKeepsCollapsedRowsAndHeights)
{
    TBLDataSource source;
    source.assignViews({TBLView(node)});
    source.setActive(true);
    const TBLRecord a = node.record(0);
    // The rows are looked up by record again after the refresh, because the state belongs to the
    // record's place in the new tree and an old row pointer may no longer be valid.
    source.rowOfRecord(a)->setExpanded(false);
    source.rowOfRecord(node.record(1))->setHeight(40);
    source.refresh();
    EXPECT_FALSE(source.rowOfRecord(a)->expanded());
    EXPECT_TRUE(source.rowOfRecord(node.record(1))->expanded());
    EXPECT_EQ(source.rowOfRecord(node.record(1))->height(), 40);
    // A row that was never given a height reports -1, and the refresh must not turn that into a
    // number.
    EXPECT_EQ(source.rowOfRecord(node.record(3))->height(), -1);
}

// Records inserted under a master, with parents, without and with parents
// not shown, stand where a rebuild puts them, however many came before.
TEST_F(TreeTable, InsertsBelowAMasterStandWhereARebuildPutsThem)
{
    const TBLTable group = addGroups();
    OutlineSource source;
    source.assignViews({TBLView(group), TBLView(node)});
    source.setActive(true);
    int rebuilds = 0;
    // The fixed seed repeats the same steps in every run, so a failing step, named by the trace,
    // can be reached again.
    QRandomGenerator random(1812);
    for (int step = 0; step < 150; ++step) {
        SCOPED_TRACE(step);
        // About four steps in five insert. Deletes need at least three records, so the table never
        // runs empty and the picks by recordCount() keep a valid range.
        if (random.bounded(5) > 0 || node.recordCount() < 3) {
            const TBLRecord record = node.newRecord();
            record.setAsString(QStringLiteral("Name"), QStringLiteral("N%1").arg(step));
            record.setAsInteger(QStringLiteral("GroupID"), 1 + random.bounded(2));
            // 0 gives no parent, 1 and 2 an existing record, and 3 the id 999, which 150 steps
            // from six records cannot reach. The parent may belong to the other group, so it can
            // be absent below the record's own master.
            const int parent = random.bounded(4);
            if (parent > 0)
                record.setAsInteger(QStringLiteral("ParentID"),
                                    parent == 3 ? 999 : node.record(random.bounded(node.recordCount())).id());
            // The bound is one more than the count, so the record can also go in behind the last
            // one.
            node.insertRecord(random.bounded(node.recordCount() + 1), record);
        } else {
            node.deleteRecord(node.record(random.bounded(node.recordCount())));
        }
        // Has to be read before the update below, whose end does the pending rebuild and clears
        // the flag.
        rebuilds += source.isDirty() ? 1 : 0;
        source.beginUpdate();
        source.endUpdate();
        // A source opened now builds its tree from the tables alone and serves as the measure for
        // the patched one.
        OutlineSource fresh;
        fresh.assignViews({TBLView(group), TBLView(node)});
        fresh.setActive(true);
        ASSERT_EQ(outline(source), outline(fresh));
        QVector<TBLCustomRowNode*> rows;
        source.allRows(rows);
        // The outline does not show stored positions, so they are checked apart: each row must be
        // found in its parent at the position it claims.
        for (const TBLCustomRowNode* row : qAsConst(rows))
            ASSERT_EQ(row->parent()->child(row->position()), row) << qPrintable(nameOf(row));
    }
    EXPECT_LT(rebuilds, 100) << "most inserts are placed where they come";
}

// Batches of inserts and deletes, under held cell reports and inside the
// engine's update as the commands make them, change the tree in place: after
// each, the tree is the one a rebuild builds, with the views in table order
// and sorted, without and with header and total rows (beside which a removal
// rebuilds).
TEST(RowRuns, BatchesLeaveTheTreeARebuildBuilds)
{
    for (const bool sorted : {false, true}) {
        for (const bool expandRows : {false, true}) {
            SCOPED_TRACE(QStringLiteral("sorted %1, header and total rows %2").arg(sorted).arg(expandRows).toStdString());
            EngineModel m;
            const TBLTable group = m.addTable(QStringLiteral("Group"));
            const TBLTable item = m.addTable(QStringLiteral("Item"), {QStringLiteral("GroupID=Group")});
            // Four groups of five items give 20 items to begin with.
            for (int g = 0; g < 4; ++g) {
                const TBLRecord master = EngineModel::add(group, QStringLiteral("G%1").arg(g));
                for (int i = 0; i < 5; ++i)
                    EngineModel::add(item, QStringLiteral("G%1.%2").arg(g).arg(i), {QStringLiteral("GroupID=%1").arg(master.id())});
            }
            // The tested source and each fresh one share these two views, so both see the same
            // records in the same order.
            const TBLView groups = group.createView(QString());
            const TBLView items = sorted ? item.createView(QString()) : TBLView(item);
            if (sorted) {
                groups.sort(QStringLiteral("Name Desc"));
                items.sort(QStringLiteral("Name"));
            }
            const auto open = [&](TBLDataSource& source) {
                source.assignViews({groups, items});
                source.setActive(true);
            };
            // OutlineSource is the kind that adds header and total rows; the plain source shows
            // records only.
            std::unique_ptr<TBLDataSource> source(expandRows ? new OutlineSource : new TBLDataSource);
            open(*source);
            // Seeded anew for each of the four combinations, so each one can be repeated by
            // itself.
            QRandomGenerator random(20261225);
            int made = 0;
            int rebuilds = 0;
            // Makes an item with a name not used before and a random group, but leaves the
            // inserting to the caller. It needs at least one group to pick from.
            const auto newItem = [&] {
                const TBLRecord record = item.newRecord();
                record.setAsString(QStringLiteral("Name"), QStringLiteral("N%1").arg(++made));
                record.setAsInteger(QStringLiteral("GroupID"), group.record(random.bounded(group.recordCount())).id());
                return record;
            };
            for (int step = 0; step < 60; ++step) {
                const int kind = random.bounded(5);
                QString what;
                // With fewer than six items a step always pastes, which keeps enough records for
                // the deletes below.
                if (kind == 0 || item.recordCount() < 6) {
                    // A paste: copies made apart go in together at one place.
                    QList<TBLRecord> copies;
                    // The group is drawn once, for the first copy, and the others take it over, so
                    // the pasted rows form one run below one master.
                    const TBLRecord first = newItem();
                    for (int i = 0, n = 1 + random.bounded(6); i < n; ++i) {
                        copies << (i == 0 ? first : item.newRecord());
                        copies.last().setAsString(QStringLiteral("Name"), QStringLiteral("N%1").arg(++made));
                        copies.last().setAsInteger(QStringLiteral("GroupID"), first.asInteger(QStringLiteral("GroupID")));
                    }
                    what = QStringLiteral("paste of %1").arg(copies.size());
                    // Holds back the reports of changed cells while the records go in; this is a
                    // bracket of the source, not an update of the engine.
                    source->holdDataChanges();
                    item.insertRecords(random.bounded(item.recordCount() + 1), copies);
                    source->releaseDataChanges();
                } else if (kind == 1) {
                    // A delete of a run of rows in table order, across groups.
                    QList<TBLRecord> doomed;
                    // With at least six items the run stays inside the table: for 6 items, from is
                    // at most 2 and n at most 4, so the last index is 5.
                    const int from = random.bounded(item.recordCount() - 3);
                    for (int i = from, n = 1 + random.bounded(4); i < from + n; ++i)
                        doomed << item.record(i);
                    what = QStringLiteral("delete of %1").arg(doomed.size());
                    source->holdDataChanges();
                    item.deleteRecords(doomed);
                    // Runs only with more than two groups, so newItem always finds one. When there
                    // are fewer, the step falls through to the single delete at the end.
                    source->releaseDataChanges();
                } else if (kind == 2 && group.recordCount() > 2) {
                    // A group with its rows, in one update of the engine.
                    const TBLRecord master = group.record(random.bounded(group.recordCount()));
                    // The rows are collected before anything is deleted, since each delete would
                    // shift the indexes of this loop.
                    QList<TBLRecord> rows;
                    for (int i = 0; i < item.recordCount(); ++i)
                        if (item.record(i).asInteger(QStringLiteral("GroupID")) == master.id())
                            rows << item.record(i);
                    what = QStringLiteral("a group with %1 rows").arg(rows.size());
                    m.model.beginUpdate();
                    // The items go before their group, and both within one update, so the source
                    // has to settle a master and its details together.
                    if (!rows.isEmpty())
                        item.deleteRecords(rows);
                    group.deleteRecord(master);
                    m.model.endUpdate();
                } else if (kind == 3) {
                    what = QStringLiteral("a new group and a row in it");
                    m.model.beginUpdate();
                    // The numbers from 100 on keep the new names apart from G0 to G3.
                    const TBLRecord master = EngineModel::add(group, QStringLiteral("G%1").arg(100 + step));
                    const TBLRecord row = newItem();
                    // Replaces the random group from newItem, so the row hangs below a master that
                    // was itself added within the same update.
                    row.setAsInteger(QStringLiteral("GroupID"), master.id());
                    item.insertRecord(random.bounded(item.recordCount() + 1), row);
                    m.model.endUpdate();
                } else {
                    what = QStringLiteral("a single delete");
                    item.deleteRecord(item.record(random.bounded(item.recordCount())));
                }
                SCOPED_TRACE(QStringLiteral("step %1: %2").arg(step).arg(what).toStdString());
                // Counted before the update below, which would clear the flag.
                rebuilds += source->isDirty() ? 1 : 0;
                // A rebuild left pending outside an update, done as the next update does it.
                source->beginUpdate();
                source->endUpdate();
                std::unique_ptr<TBLDataSource> fresh(expandRows ? new OutlineSource : new TBLDataSource);
                open(*fresh);
                ASSERT_EQ(outline(*source), outline(*fresh));
                QVector<TBLCustomRowNode*> rows;
                source->allRows(rows);
                for (const TBLCustomRowNode* row : qAsConst(rows)) {
                    ASSERT_EQ(row->parent()->child(row->position()), row) << qPrintable(nameOf(row));
                    // Header and total rows carry no record and are skipped. For the others the
                    // index by record must still know this very row. The cast only lets contains()
                    // compare the pointers; nothing is written through it.
                    if (!row->record().isNull())
                        ASSERT_TRUE(source->rowsOfRecord(row->record()).contains(const_cast<TBLCustomRowNode*>(row)));
                }
                for (int i = 0; i < item.recordCount(); ++i) {
                    // An item may have no row, but a row that is found must not still stand for a
                    // record that a batch deleted.
                    const TBLCustomRowNode* row = source->rowOfRecord(item.record(i));
                    ASSERT_TRUE(!row || !row->holdsDeletedRecord());
                }
                // Whatever a batch removed, a current row must remain, and its record must agree
                // with the one the source reports on its own.
                ASSERT_TRUE(source->currentRow());
                ASSERT_EQ(source->currentRow()->record(), source->currentRecord());
            }
            // Only the unsorted views without header and total rows must get by without a single
            // rebuild. The other three combinations may rebuild, as long as the tree comes out the
            // same.
            if (!sorted && !expandRows)
                EXPECT_EQ(rebuilds, 0) << "every batch changed the tree in place";
        }
    }
}
