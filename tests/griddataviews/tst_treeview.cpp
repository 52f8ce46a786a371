/*
 * Checks a grid of five linked records as a tree and flat, with the total row in the body or in a
 * footer strip. One fixture builds table, data source and view, and subclasses switch the layout
 * through two virtual methods, so the shared checks run over several layouts. Between the view and
 * the data source model lie further models, and much of the code follows a row through them:
 * collapsing, reading selected records and moving the current cell. Records the view selects by
 * itself are compared with what the selection model holds, before and after changes, because a
 * list read ahead must never outlive the selection it came from.
 */
#include "GridDataFixture.h"

#include <QDir>
#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QTest>
#include <functional>

#include "TBLGridDataSource.h"
#include "TBLGridDataSourceModel.h"
#include "TBLGridSetting.h"
#include "TBLRowNode.h"
#include "TBLTableView.h"
#include "GFooterView.h"
#include "TBLDataSource.h"
#include "TBLDataSourceModel.h"
#include "TabrixFooterModel.h"
#include "TabrixHeaderView.h"
#include "TabrixTreeModel.h"
#include "TBXException.h"

using namespace griddata_test;

namespace {

// Node(NodeID, Name, ParentID -> Node, Qty, Amount): Frame > Column > Base plate, Frame > Beam, Bracing.
class TreeViewTest : public ::testing::Test
{
protected:
    // Called on the finished object, so totalAtFooter() and asTree() reach the overrides of the
    // derived fixtures; from a constructor they would not.
    void SetUp() override
    {
        // The table refers to itself through ParentID, which is what gives the grid its nesting.
        node = m.addTable(QStringLiteral("Node"), {QStringLiteral("ParentID=Node")});
        EngineModel::addField(node, "Qty", tbl::FieldData, tbl::DataInt32);
        EngineModel::addField(node, "Amount", tbl::FieldData, tbl::DataDouble);
        const struct {
            const char* name;
            // Parents are named by id, and ids run from 1 in the order of this list: "ParentID=1"
            // is Frame, "ParentID=2" is Column. A parent must therefore stand before its children,
            // and a new entry in the middle would shift the ids used by the tests.
            const char* parent;
            int qty;
            double amount;
        } rows[] = {{"Frame", "", 1, 120.5}, {"Column", "ParentID=1", 4, 310.25}, {"Base plate", "ParentID=2", 4, 18},
                    {"Beam", "ParentID=1", 2, 245}, {"Bracing", "", 6, 52.75}};
        for (const auto& r : rows) {
            // An empty parent text passes no assignment at all, which leaves the record at the top
            // level.
            const TBLRecord rec = EngineModel::add(node, QLatin1String(r.name),
                                                   r.parent[0] ? QStringList{QLatin1String(r.parent)} : QStringList{});
            rec.setAsInteger(QStringLiteral("Qty"), r.qty);
            rec.setAsFloat(QStringLiteral("Amount"), r.amount);
        }
        source = dynamic_cast<TBLGridDataSource*>(model.dataSource());
        try {
            source->loadGridSetting(QStringLiteral(GRIDDATA_TEST_DATA "/Tree.tbf"));
            // The two switches are set after the file is loaded, so they decide over what it says,
            // and before activation, so the rows are made under them.
            source->gridSetting()->setTotalRowAtFooter(totalAtFooter());
            source->gridSetting()->setFlag(TBXCustomGridSetting::ShowAsTree, asTree());
            source->assignViews({TBLView(node)});
            source->setActive(true);
        } catch (const TBXException& e) {
            // A fatal failure here leaves SetUp() at once, and the framework then skips the test's
            // own body.
            FAIL() << e.message().toStdString();
        }
        view.resize(420, 260);
        view.setModel(&model);
        view.show();
    }

    virtual bool totalAtFooter() const { return false; }
    virtual bool asTree() const { return true; }

    // The names of the selected records after rows and the last (total) row are
    // selected, by whole rows and by single cells.
    QStringList namesSelectedAfter(const QList<int>& rows)
    {
        // Cells are taken from column 0 or 1 by the row's parity: row 2 gives column 0, row 1
        // gives column 1. The names must not depend on which cell of a row is selected.
        QItemSelectionModel* selection = view.selectionModel();
        selection->clearSelection();
        for (int r : rows)
            selection->select(view.model()->index(r, r % 2), QItemSelectionModel::Select);
        // The last row is the total row when it stands in the body; with the footer strip it is
        // Bracing, which then appears in the names.
        selection->select(view.model()->index(view.model()->rowCount() - 1, 0),
                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QStringList names;
        for (const TBLRecord& r : view.selectedRecordList())
            names << r.asString(QStringLiteral("Name"));
        return names;
    }

    EngineModel m;
    TBLTable node;
    TBLGridDataSourceModel model;
    TBLGridDataSource* source = nullptr;
    // Declared last and so destroyed first, while the model and the records it shows still exist.
    TBLTableView view;
};

} // namespace

TEST_F(TreeViewTest, ACollapsedRowStaysCollapsedAfterARebuild)
{
    ASSERT_TRUE(view.isTreeMode());
    // Row 0 is Frame. Collapsing it must both mark its node and hide row 1, Column.
    view.collapse(0);
    EXPECT_FALSE(source->rootNode()->child(0)->expanded());
    EXPECT_TRUE(view.isRowHidden(1));
    // Record 5 is Bracing, outside Frame's branch, so the branch keeps its records while the rows
    // are made anew.
    node.deleteRecord(node.recordByID(5)); // the engine's rebuild and reset
    EXPECT_FALSE(source->rootNode()->child(0)->expanded());
    EXPECT_TRUE(view.isRowHidden(1)) << "Column stays under its collapsed frame";
    // Expanding shows that the row was hidden by the collapsed state alone and can come back.
    view.expand(0);
    EXPECT_FALSE(view.isRowHidden(1));
}

TEST_F(TreeViewTest, SelectedRowsGiveTheirOwnRecordsAtAnyDepth)
{
    ASSERT_TRUE(view.isTreeMode());
    // The rows run Frame 0, Column 1, Base plate 2, Beam 3, Bracing 4, total 5. Row 2 is selected
    // first and is read back first, so the order of selecting counts and not the order on screen.
    EXPECT_EQ(namesSelectedAfter({2, 1}), (QStringList{QStringLiteral("Base plate"), QStringLiteral("Column")}))
        << "the total row gives no record";
    EXPECT_EQ(namesSelectedAfter({3}), QStringList{QStringLiteral("Beam")});
}

TEST_F(TreeViewTest, RenderForReview)
{
    view.collapse(3); // Beam has no rows below: nothing changes
    QDir().mkpath(QStringLiteral(STKT_BUILD_DIR "/screenshots"));
    ASSERT_TRUE(view.grab().save(QStringLiteral(STKT_BUILD_DIR "/screenshots/tblTableView_tree.png")));
}

// With the total row in the footer strip the body holds the tree: every row
// maps to its own source row, however deep.
class FooterTreeViewTest : public TreeViewTest
{
protected:
    bool totalAtFooter() const override { return true; }
};

TEST_F(FooterTreeViewTest, TheBodyKeepsTheTree)
{
    ASSERT_TRUE(view.isTreeMode());
    ASSERT_TRUE(view.isTotalRowAtFooter());
    // Three models are stacked here: the view's tree model, the body model without the total row,
    // and the data source model. The body is taken out to be tested directly.
    const auto* tree = qobject_cast<const TabrixTreeModel*>(view.model());
    ASSERT_TRUE(tree);
    const auto* body = qobject_cast<const TabrixFooterBodyModel*>(tree->sourceModel());
    ASSERT_TRUE(body);
    const QModelIndex frame = body->index(0, 0);
    // Column and Beam; Base plate belongs to Column and is not counted among Frame's children.
    ASSERT_EQ(body->rowCount(frame), 2);
    const QModelIndex column = body->index(0, 0, frame);
    EXPECT_EQ(body->parent(column), frame);
    ASSERT_EQ(body->rowCount(column), 1);
    const QModelIndex plate = body->index(0, 0, column);
    EXPECT_EQ(body->rowCount(plate), 0);
    EXPECT_EQ(body->parent(plate), column);
    // The same path, Frame to Column to Base plate, is walked in the source model with nested
    // index() calls, as a row number means something only under its parent.
    EXPECT_EQ(plate.data(), model.index(0, 0, model.index(0, 0, model.index(0, 0))).data());
    // Beam is Frame's second child, hence row 1 under Frame in both models, here with its second
    // column.
    EXPECT_EQ(body->index(1, 1, frame).data(), model.index(1, 1, model.index(0, 0)).data());
    EXPECT_EQ(body->mapToSource(plate), model.index(0, 0, model.index(0, 0, model.index(0, 0))));
    EXPECT_EQ(view.model()->index(2, 0).data(), plate.data()) << "the third view row is the base plate";
    // Collapsing the top row must hide the grandchild in row 2 as well; on expanding it returns,
    // because Column itself was not collapsed.
    view.collapse(0);
    EXPECT_TRUE(view.isRowHidden(1));
    EXPECT_TRUE(view.isRowHidden(2));
    view.expand(0);
    EXPECT_FALSE(view.isRowHidden(2));
    // Through the tree and the body, the selected rows give their own records;
    // the last body row is Bracing, the total stands in the footer.
    EXPECT_EQ(namesSelectedAfter({2, 0}),
              (QStringList{QStringLiteral("Base plate"), QStringLiteral("Frame"), QStringLiteral("Bracing")}));
    // Bracing comes from the helper, which selects the last body row after the rows it is given.
    EXPECT_EQ(namesSelectedAfter({1}), (QStringList{QStringLiteral("Column"), QStringLiteral("Bracing")}));
}

namespace {

// Writes each range as top,left-bottom,right: the whole of row 3 in a grid of three columns reads
// "3,0-3,2". Ranges keep the selection's order, so the same rows held in another order give
// another text.
QString rangesText(const QItemSelection& selection)
{
    QStringList ranges;
    for (const QItemSelectionRange& r : selection)
        ranges << QStringLiteral("%1,%2-%3,%4").arg(r.top()).arg(r.left()).arg(r.bottom()).arg(r.right());
    return ranges.join(QLatin1Char(' '));
}

QString indexText(const QModelIndex& index)
{
    // An invalid index reads "-1,-1", so the lack of a current cell can be compared like any
    // other.
    return QStringLiteral("%1,%2").arg(index.row()).arg(index.column());
}

// What a row selection leaves: the selection, the current cell, the selection
// model's signals and the selected records read twice.
struct SelectionOutcome
{
    // Positions are kept as text, which stays comparable after the selection has been cleared for
    // the next run.
    QString selection;
    QString current;
    QStringList signalTexts;
    QStringList names;
    // The second read must equal the first, whether the view works the list out or returns one it
    // kept.
    QStringList namesAgain;
    // The data source's current node and column, what its model told of the
    // move, and the footer strip's current cell.
    QString dataCurrent;
    QStringList dataSignalTexts;
    // Stays empty when the grid has no footer strip.
    QString stripCurrent;
};

// Compares all eight fields. A field added to the struct counts only when it is added here too,
// and in the printing below to be seen in a failure.
bool operator==(const SelectionOutcome& a, const SelectionOutcome& b)
{
    return a.selection == b.selection && a.current == b.current && a.signalTexts == b.signalTexts
        && a.names == b.names && a.namesAgain == b.namesAgain && a.dataCurrent == b.dataCurrent
        && a.dataSignalTexts == b.dataSignalTexts && a.stripCurrent == b.stripCurrent;
}

// The test framework prints both sides of a failed comparison with this operator; without it a
// failure would show raw bytes.
std::ostream& operator<<(std::ostream& out, const SelectionOutcome& o)
{
    return out << "selection " << o.selection.toStdString() << ", current " << o.current.toStdString() << ", signals "
               << o.signalTexts.join(QLatin1Char(';')).toStdString() << ", records "
               << o.names.join(QLatin1Char('/')).toStdString() << " then "
               << o.namesAgain.join(QLatin1Char('/')).toStdString() << ", data current "
               << o.dataCurrent.toStdString() << " told " << o.dataSignalTexts.join(QLatin1Char(';')).toStdString()
               << ", strip " << o.stripCurrent.toStdString();
}

QStringList selectedNames(const TBLTableView& view)
{
    QStringList names;
    for (const TBLRecord& r : view.selectedRecordList())
        names << r.asString(QStringLiteral("Name"));
    return names;
}

// Each record's row selected by selectRecord() (whose read-back comes from
// what the view selected) and by selectOnlyRow() (read back from the
// selection model), from the same start, in tree and flat layouts; then the
// selection changed by code, by a click and by a silent reset between reads.
// A data source model's cell with its parent's row, which tells sibling rows apart.
QString dataIndexText(const QModelIndex& index)
{
    // Beam is row 1 under Frame and Bracing row 1 at the top level, so in column 1 they read "1,1
    // under 0" and "1,1 under -1".
    return QStringLiteral("%1 under %2").arg(indexText(index)).arg(index.parent().row());
}

// The data source's current node and column, as the grid's own current cell tells them.
QString dataCurrentText(TBLTableView& view)
{
    const TBLDataSource* source = view.dataSourceModel()->dataSource();
    const TBLCustomRowNode* node = source->currentRow();
    // Gives for example "Base plate at 1". A missing node gives "none", so the state without a
    // current row has its own text.
    return QStringLiteral("%1 at %2")
        .arg(node ? node->record().asString(QStringLiteral("Name")) : QStringLiteral("none"))
        .arg(source->currentCol());
}

void expectTheRecordsSelectionReadBackAsTheSelectionModelsOwn(TBLTableView& view, TBLTable& node)
{
    const bool tree = view.isTreeMode();
    QItemSelectionModel* selection = view.selectionModel();
    TabrixHeaderView* header = view.horizontalHeader();
    auto outcome = [&](const std::function<void()>& select) {
        // Both ways of selecting start from an empty selection with the current cell in the top
        // left corner. NoUpdate moves the current cell without selecting it.
        selection->clearSelection();
        selection->setCurrentIndex(view.model()->index(0, 0), QItemSelectionModel::NoUpdate);
        // The spies are set up after the start state is made, so they record only what the
        // selecting itself sends.
        QSignalSpy changed(selection, &QItemSelectionModel::selectionChanged);
        QSignalSpy moved(selection, &QItemSelectionModel::currentChanged);
        QSignalSpy told(view.dataSourceModel(), &TBLDataSourceModel::currentChanged);
        QSignalSpy after(view.dataSourceModel(), &TBLDataSourceModel::afterCurrentChange);
        select();
        SelectionOutcome o;
        o.selection = rangesText(selection->selection());
        o.current = indexText(view.currentIndex());
        // Selection changes are written first and current-cell moves after them, so the order
        // between the two signals is not compared.
        for (const QList<QVariant>& args : changed)
            o.signalTexts << QStringLiteral("selected %1 deselected %2")
                                 .arg(rangesText(args.at(0).value<QItemSelection>()),
                                      rangesText(args.at(1).value<QItemSelection>()));
        for (const QList<QVariant>& args : moved)
            o.signalTexts << QStringLiteral("current %1 from %2")
                                 .arg(indexText(args.at(0).toModelIndex()), indexText(args.at(1).toModelIndex()));
        for (const QList<QVariant>& args : told)
            o.dataSignalTexts << QStringLiteral("told ") + dataIndexText(args.at(0).toModelIndex());
        for (const QList<QVariant>& args : after)
            o.dataSignalTexts << QStringLiteral("after ") + dataIndexText(args.at(0).toModelIndex());
        o.dataCurrent = dataCurrentText(view);
        if (view.isTotalRowAtFooter())
            o.stripCurrent = indexText(view.footerView()->currentIndex());
        // The names are read after the signals are written down, so nothing the reading does can
        // enter them.
        o.names = selectedNames(view);
        o.namesAgain = selectedNames(view);
        return o;
    };
    // The first visible column is the current cell's: as laid out, moved away and
    // hidden; the grid shown and hidden.
    const struct {
        const char* name;
        // Each layout brings its own undo, run after both the expanded and the collapsed round, so
        // the next layout starts from the columns as first laid out.
        std::function<void()> apply;
        std::function<void()> undo;
    } layouts[] = {
        {"columns as laid out", [] {}, [] {}},
        {"first column moved last", [&] { header->moveSection(0, header->count() - 1); },
         [&] { header->moveSection(header->count() - 1, 0); }},
        {"first column hidden", [&] { header->hideSection(0); }, [&] { header->showSection(0); }},
    };
    for (const auto& layout : layouts) {
        for (const bool shown : {true, false}) {
            SCOPED_TRACE(std::string(layout.name) + (shown ? ", shown" : ", hidden"));
            layout.apply();
            // The comparison is repeated with the view hidden, where selecting a record must lead
            // to the same outcome.
            view.setVisible(shown);
            for (const bool collapsed : {false, true}) {
                SCOPED_TRACE(collapsed ? "Frame collapsed" : "all expanded");
                // With Frame collapsed, Column, Base plate and Beam have hidden rows, and the loop
                // below selects their records all the same.
                if (tree && collapsed)
                    view.collapse(0);
                for (int i = 0; i < node.recordCount(); ++i) {
                    const TBLRecord record = node.record(i);
                    SCOPED_TRACE(record.asString(QStringLiteral("Name")).toStdString());
                    const SelectionOutcome own = outcome([&] { view.selectRecord(record); });
                    // An assertion in this lambda leaves only the lambda. The outcome would still
                    // be taken and would then fail the comparison below.
                    const SelectionOutcome general = outcome([&] {
                        const QModelIndex index = view.indexOfRecord(record, 1);
                        ASSERT_TRUE(index.isValid());
                        view.selectOnlyRow(index.row());
                    });
                    EXPECT_EQ(own, general);
                    // Two empty results would be equal as well, so the record must really have
                    // been read back.
                    EXPECT_FALSE(own.names.isEmpty());
                    if (tree) { // shown flat, a child record stands in its top row
                        // Cuts off the last two words, since names may hold spaces: "Base plate at
                        // 1" splits into four parts, and parts 0 to -3 are "Base plate".
                        EXPECT_EQ(own.dataCurrent.section(QLatin1Char(' '), 0, -3),
                                  record.asString(QStringLiteral("Name")));
                    }
                }
                if (tree && collapsed)
                    view.expand(0);
            }
            layout.undo();
        }
    }
    // The last round left the view hidden, and the key presses and the click below need it on
    // screen.
    view.show();

    // After selectRecord() the current cell moved by the keyboard reaches the
    // data source through the general mapping.
    view.setFocus();
    // Beam in the tree and Frame in the flat grid: either one has another record's row below it
    // for the Down key.
    view.selectRecord(node.recordByID(tree ? 4 : 1));
    QTest::keyClick(&view, Qt::Key_Down);
    QTest::keyClick(&view, Qt::Key_Right);
    const QModelIndex moved = view.currentIndex();
    ASSERT_TRUE(moved.isValid());
    EXPECT_EQ(dataCurrentText(view), QStringLiteral("%1 at %2")
                                         .arg(view.recordAt(moved.row())->record().asString(QStringLiteral("Name")))
                                         .arg(moved.column()));
    {

        // Beam has no rows below; shown flat, Frame's are not shown.
        const TBLRecord beam = node.recordByID(tree ? 4 : 1);
        const QString beamName = beam.asString(QStringLiteral("Name"));
        const TBLRecord bracing = node.recordByID(5);
        // Taken once and used again below; nothing in this block adds, removes or moves rows, so
        // the index stays good.
        const QModelIndex bracingCell = view.indexOfRecord(bracing, 1);
        view.selectRecord(beam);
        // Reading before each change gives the view the chance to keep a list, which the change
        // must then make void.
        ASSERT_EQ(selectedNames(view), QStringList{beamName});
        selection->select(bracingCell, QItemSelectionModel::Select);
        EXPECT_EQ(selectedNames(view), (QStringList{beamName, QStringLiteral("Bracing")}))
            << "a cell added by code";
        view.selectRecord(beam);
        ASSERT_EQ(selectedNames(view), QStringList{beamName});
        // Three pixels inside the cell's corner, so the click lands in the cell and not on its
        // edge.
        const QPoint bracingPoint(view.columnViewportPosition(1) + 3, view.rowViewportPosition(bracingCell.row()) + 3);
        QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, bracingPoint);
        EXPECT_EQ(selectedNames(view), QStringList{QStringLiteral("Bracing")}) << "a click";
        view.selectRecord(beam);
        ASSERT_EQ(selectedNames(view), QStringList{beamName});
        // Unlike clearSelection(), reset() sends no signals, so a view that waited for
        // selectionChanged would still report the old record.
        selection->reset();
        EXPECT_TRUE(selectedNames(view).isEmpty()) << "a reset that tells nobody";
        view.selectRecord(beam);
        ASSERT_EQ(selectedNames(view), QStringList{beamName});
        // Takes out one cell and leaves the others, so the row still counts as selected; the same
        // call with the Rows flag then clears the whole row.
        selection->select(view.indexOfRecord(beam, 1), QItemSelectionModel::Deselect);
        EXPECT_EQ(selectedNames(view), QStringList{beamName})
            << "the row's other cells stay selected";
        selection->select(view.indexOfRecord(beam, 1), QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
        EXPECT_TRUE(selectedNames(view).isEmpty());
    }
}

} // namespace

// The same grid shown flat, with and without the footer strip.
class FlatViewTest : public TreeViewTest
{
protected:
    bool asTree() const override { return false; }
};

// Takes the footer from its base and turns the tree off, which completes the four pairings of tree
// or flat with or without a footer strip.
class FooterFlatViewTest : public FooterTreeViewTest
{
protected:
    bool asTree() const override { return false; }
};

TEST_F(TreeViewTest, ARecordsRowReadsBackAsTheSelectionModelHoldsIt)
{
    // Makes sure the layout is the intended one; if the switch had not worked, the comparison
    // would run on another layout and could pass unnoticed.
    ASSERT_TRUE(view.isTreeMode());
    expectTheRecordsSelectionReadBackAsTheSelectionModelsOwn(view, node);
}

TEST_F(FooterTreeViewTest, ARecordsRowReadsBackAsTheSelectionModelHoldsItThroughTheBody)
{
    ASSERT_TRUE(view.isTreeMode());
    // The footer puts the body model between view and source, so the selected record's row has to
    // be mapped through one more model.
    ASSERT_TRUE(view.isTotalRowAtFooter());
    expectTheRecordsSelectionReadBackAsTheSelectionModelsOwn(view, node);
}

TEST_F(FlatViewTest, ARecordsRowReadsBackAsTheSelectionModelHoldsIt)
{
    ASSERT_FALSE(view.isTreeMode());
    expectTheRecordsSelectionReadBackAsTheSelectionModelsOwn(view, node);
}

TEST_F(FooterFlatViewTest, ARecordsRowReadsBackAsTheSelectionModelHoldsItThroughTheBody)
{
    ASSERT_FALSE(view.isTreeMode());
    ASSERT_TRUE(view.isTotalRowAtFooter());
    expectTheRecordsSelectionReadBackAsTheSelectionModelsOwn(view, node);
}

TEST_F(TreeViewTest, ARowRemovedAfterTheSelectionIsReadBackFromTheSelectionModel)
{
    // Beam is selected and read first, so there is an earlier answer; Bracing is then selected but
    // not read before the rows change.
    view.selectRecord(node.recordByID(4)); // Beam, the fourth row
    ASSERT_EQ(selectedNames(view), QStringList{QStringLiteral("Beam")});
    view.selectRecord(node.recordByID(5)); // Bracing
    // Removing Base plate, row 2, moves Bracing up from row 4 to row 3, so a row number remembered
    // from before would point at the wrong place.
    node.deleteRecord(node.recordByID(3));    // the base plate above: the rows move up
    // The expected names come from the selection model after the removal and are not written out,
    // since it decides what remains selected.
    QStringList general;
    for (const QItemSelectionRange& r : view.selectionModel()->selection())
        for (int row = r.top(); row <= r.bottom(); ++row)
            general << view.recordAt(row)->record().asString(QStringLiteral("Name"));
    EXPECT_EQ(selectedNames(view), general);
}

namespace {

// The selected rows' records as the selection model holds them, row by row.
QStringList namesOfSelectedRows(TBLTableView& view)
{
    QStringList names;
    QList<int> rows;
    for (const QItemSelectionRange& r : view.selectionModel()->selection())
        for (int row = r.top(); row <= r.bottom(); ++row) {
            // A row met again through another range yields no node and is skipped, and rows
            // without a record, such as the total row, add no name.
            const TBLCustomRowNode* n = rows.contains(row) ? nullptr : view.recordAt(row);
            rows << row;
            if (n && !n->record().isNull())
                names << n->record().asString(QStringLiteral("Name"));
        }
    return names;
}

// The records selectRecord() reads ahead give way to whatever changes the
// selection, the rows or the selection model before they are first asked for.
void expectTheRecordsReadAheadToFollowEveryChangeBeforeTheFirstRead(TBLTableView& view, TBLTable& node)
{
    // The cases share one grid and their effects add up, as the added record and the new selection
    // model stay for the cases after them. That makes the order matter.
    const struct {
        const char* name;
        std::function<void()> change;
    } changes[] = {
        {"nothing", [] {}},
        {"another row's cell added by code",
         [&] { view.selectionModel()->select(view.indexOfRecord(node.recordByID(1), 1), QItemSelectionModel::Select); }},
        {"the selection cleared by code", [&] { view.selectionModel()->clearSelection(); }},
        {"the selection model reset, telling nobody", [&] { view.selectionModel()->reset(); }},
        {"a record added", [&] { EngineModel::add(node, QStringLiteral("Strut")); }},
        {"another selection model with the frame's row selected",
         [&] {
             // The view is its parent and deletes it. The row is selected only after the view has
             // taken the new selection model, so the view is already using it at that moment.
             auto* other = new QItemSelectionModel(view.model(), &view);
             view.setSelectionModel(other);
             other->select(view.model()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
         }},
        // The last two remove rows for good.
        {"a row above removed", [&] { node.deleteRecord(node.recordByID(4)); }},
        {"the row's own record removed", [&] { node.deleteRecord(node.recordByID(5)); }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.name);
        // Each case begins by selecting Bracing, which is why removing that record has to stay the
        // last case.
        view.selectRecord(node.recordByID(5)); // Bracing
        c.change();
        // Worked out from the selection model and not through selectedRecordList(), so the view's
        // own list is still unread when the next line asks for it.
        const QStringList expected = namesOfSelectedRows(view);
        EXPECT_EQ(selectedNames(view), expected);
        EXPECT_EQ(selectedNames(view), expected) << "read again";
    }
}

} // namespace

TEST_F(TreeViewTest, TheRecordsReadAheadFollowEveryChangeBeforeTheFirstRead)
{
    expectTheRecordsReadAheadToFollowEveryChangeBeforeTheFirstRead(view, node);
}

TEST_F(FlatViewTest, TheRecordsReadAheadFollowEveryChangeBeforeTheFirstRead)
{
    expectTheRecordsReadAheadToFollowEveryChangeBeforeTheFirstRead(view, node);
}

namespace {

// A move of the current cell that selectRecord() makes reaches every receiver
// of the data source model's current-cell signals but the view itself, however
// receivers came and went before (a second view on the model among them):
// each hears of the view's moves and of the data source's own.
void expectTheCurrentCellSignalsToReachEveryOtherReceiver(TBLTableView& view, TBLTable& node)
{
    TBLDataSourceModel* model = view.dataSourceModel();
    TBLDataSource* source = model->dataSource();
    // Outlives the whole loop, so the cases that disconnect it do so from a living object.
    QObject gone;
    int currentHeard = 0;
    int afterHeard = 0;
    // The connections are tied to the context object and end with it; both counters are shared by
    // whoever listens.
    auto listen = [&](QObject* context) {
        QObject::connect(model, &TBLDataSourceModel::currentChanged, context, [&] { ++currentHeard; });
        QObject::connect(model, &TBLDataSourceModel::afterCurrentChange, context, [&] { ++afterHeard; });
    };
    // Has no model until its own case comes, and from then on stays on the shared model for the
    // case that follows.
    TBLTableView other;
    const struct {
        const char* name;
        std::function<void()> before;
    } histories[] = {
        {"no other receiver before", [] {}},
        {"a receiver disconnected by its connection",
         [&] { QObject::disconnect(QObject::connect(model, &TBLDataSourceModel::currentChanged, &gone, [] {})); }},
        {"a receiver destroyed",
         [&] {
             // Leaves its scope at the end of the case, and Qt drops its connections with it.
             QObject dying;
             listen(&dying);
         }},
        {"every signal of a receiver disconnected at once",
         [&] {
             // The connections are made and then removed together, so nothing of them may count in
             // the rounds below.
             listen(&gone);
             model->disconnect(&gone);
         }},
        {"a receiver never connected disconnected",
         [&] { QObject::disconnect(model, &TBLDataSourceModel::currentChanged, &gone, nullptr); }},
        {"a second view on the model", [&] { other.setModel(model); }},
        {"the view itself disconnected", [&] { model->disconnect(&view); }},
    };
    // Counts the moves that really reached the data source, so the test cannot pass on rounds in
    // which nothing moved.
    int moves = 0;
    for (const auto& h : histories) {
        SCOPED_TRACE(h.name);
        h.before();
        // A new listener for each history, destroyed at the end of the round; an older one still
        // connected would count each signal twice.
        QObject listener;
        listen(&listener);
        for (const int id : {5, 1, 4, 5}) {
            SCOPED_TRACE(id);
            currentHeard = afterHeard = 0;
            const QModelIndex viewBefore = view.currentIndex();
            const QModelIndex otherBefore = other.currentIndex();
            const TBLCustomRowNode* dataBefore = source->currentRow();
            const int columnBefore = source->currentCol();
            view.selectRecord(node.recordByID(id));
            // Whether a move is due is found by comparing node and column before and after. Shown
            // flat, records 1 and 4 both belong to Frame's row, so selecting one after the other
            // need not move anything.
            const bool dataMoved = source->currentRow() != dataBefore || source->currentCol() != columnBefore;
            moves += dataMoved;
            EXPECT_EQ(currentHeard, dataMoved ? 1 : 0);
            // Each view that moves tells its move to the data source model.
            EXPECT_EQ(afterHeard, int(view.currentIndex() != viewBefore) + int(other.currentIndex() != otherBefore));
        }
        currentHeard = 0;
        // The loop ends on Bracing, and record 2 stands in another row in either layout, so this
        // is a real move, made by the data source and not by the view.
        source->setCurrentNode(source->rowOfRecord(node.recordByID(2)), 2);
        EXPECT_EQ(currentHeard, 1) << "the data source's own move";
    }
    EXPECT_GT(moves, 0);
}

} // namespace

TEST_F(TreeViewTest, TheCurrentCellSignalsReachEveryOtherReceiverOfTheViewsMove)
{
    expectTheCurrentCellSignalsToReachEveryOtherReceiver(view, node);
}

TEST_F(FlatViewTest, TheCurrentCellSignalsReachEveryOtherReceiverOfTheViewsMove)
{
    expectTheCurrentCellSignalsToReachEveryOtherReceiver(view, node);
}

TEST_F(FooterTreeViewTest, TheCurrentCellSignalsReachEveryOtherReceiverOfTheViewsMove)
{
    expectTheCurrentCellSignalsToReachEveryOtherReceiver(view, node);
}
