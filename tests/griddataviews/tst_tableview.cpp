/*
 * Drives a table view bound to a live grid data source and checks that view, model, source and
 * engine tables stay in step. The fixture supplies the four of them ready made; a change enters at
 * one end, such as a record deleted in the table, a node made current in the source or a cell
 * selected in the view, and its effect is read at another. Deleting a record makes the rows anew,
 * so the tests hold on to records, ids or names to recognise a row afterwards. The longest test
 * runs a table of model changes, each on a fixture of its own, and compares the records the view
 * reports with those its selection model holds.
 */
#include "LiveViewFixture.h"

#include <QDir>
#include <QItemSelectionModel>
#include <QPointer>
#include <QSet>
#include <QTest>
#include <functional>
#include <memory>

#include "GCustomCommentFrame.h"
#include "GFooterView.h"
#include "TBLDefaultItemDelegate.h"
#include "TBLGridDataSourceModel.h"
#include "TBLGridSetting.h"
#include "TBLRowNode.h"
#include "TBLTableView.h"
#include "TBXScrollStyle.h"
#include "TabrixMultiHeaderView.h"
#include "TestWait.h"

using namespace griddata_test;

using TableViewTest = LiveViewTest<>;

namespace {

// The detail grid's setting, whose two fixed columns take a multi-level row header.
void openDetailGrid(TBLGridDataSourceModel& model, LiveGrid& grid)
{
    // The model hands out its source under a base type; loading a setting and assigning views need
    // the grid source itself.
    auto* detail = dynamic_cast<TBLGridDataSource*>(model.dataSource());
    // The setting is loaded first, the views it shows are assigned next and activation comes last,
    // so the source starts with both in place.
    detail->loadGridSetting(QStringLiteral(GRIDDATA_TEST_DATA "/Detail.tbf"));
    detail->assignViews({grid.detail.createView(QStringLiteral("Qty > 3"))});
    detail->setActive(true);
}

// A fixture of its own for each case of a table.
struct Fresh : TableViewTest {
    // The test framework calls SetUp() only on fixtures it creates, so one made by hand inside a
    // running test has to call it itself. Being called from a constructor, it would not reach an
    // override in a class derived from this one.
    Fresh() { SetUp(); }
    // TestBody() is pure virtual in the framework's base class; the empty body is what lets a
    // Fresh be created as a plain local object.
    void TestBody() override {}
    using TableViewTest::grid;
    using TableViewTest::model;
    using TableViewTest::source;
    using TableViewTest::view;
};

} // namespace

TEST_F(TableViewTest, TheViewTakesTheGridSettingsOptions)
{
    EXPECT_EQ(view.horizontalHeader()->resizeMode(0), TabrixHeaderView::ResizeMode(0)) << "ColSizing";
    EXPECT_EQ(view.verticalHeader()->resizeMode(0), TabrixHeaderView::ResizeMode(2)) << "no RowSizing";
    EXPECT_FALSE(view.allowCopy());
    EXPECT_FALSE(view.allowPaste());
    // The setting keeps red in the lowest byte, so 0x000000FF must become QColor(255, 0, 0); read
    // in Qt's own RGB order the same number would be blue.
    EXPECT_EQ(view.boundLineColor(), QColor(255, 0, 0)) << "0x000000FF is red";
    EXPECT_EQ(view.fixedColCount(), 2) << "three frozen column settings, one of them hidden";
    EXPECT_EQ(view.columnWidth(0), 100);
    EXPECT_EQ(view.columnWidth(2), 70);
    EXPECT_TRUE(view.isSortingEnabled());
    EXPECT_EQ(model.data(model.index(0, 0)).toString(), QStringLiteral("a")) << "the default sort by Name";
    EXPECT_EQ(view.horizontalHeader()->sortIndicatorSection(), 0);
    EXPECT_TRUE(qobject_cast<TabrixMultiHeaderView*>(view.horizontalHeader()));
    EXPECT_FALSE(qobject_cast<TabrixMultiHeaderView*>(view.verticalHeader())) << "one fixed column";
    auto* delegate = qobject_cast<TBLDefaultItemDelegate*>(view.itemDelegate());
    ASSERT_TRUE(delegate);
    EXPECT_EQ(delegate->model(), &model);
    auto* style = qobject_cast<TBXScrollStyle*>(view.style());
    ASSERT_TRUE(style);
    EXPECT_TRUE(style->drawFlag());
}

TEST_F(TableViewTest, TwoFixedColumnsGetAMultiLevelRowHeader)
{
    TBLGridDataSourceModel other;
    openDetailGrid(other, grid);
    view.setModel(&other);
    EXPECT_TRUE(qobject_cast<TabrixMultiHeaderView*>(view.verticalHeader()));
    // The header made for the two-column setting is remembered, the view goes to the other model
    // and back, and the same pointer must come out: the switch does not build another header each
    // time.
    TabrixHeaderView* header = view.verticalHeader();
    view.setModel(&model);
    view.setModel(&other);
    EXPECT_EQ(view.verticalHeader(), header) << "replaced once";
    EXPECT_TRUE(view.isColumnHidden(4) || model.columnCount() == 4);
}

TEST_F(TableViewTest, AShownGridWithTwoFixedColumnsOutlivesTheEventLoopAndGoesOnce)
{
    TBLGridDataSourceModel other;
    openDetailGrid(other, grid);
    // Held by a smart pointer so that the test can destroy the view at a chosen moment and look at
    // its header afterwards.
    auto shown = std::make_unique<TBLTableView>();
    // A QPointer turns null when its object is destroyed, so the header's end can be checked
    // without touching freed memory.
    QPointer<TabrixHeaderView> first = shown->verticalHeader();
    shown->resize(640, 320);
    shown->setModel(&other);
    shown->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(shown.get(), testwait::deadlineMs()));
    EXPECT_TRUE(first.isNull()) << "the replaced row header goes at once";
    QPointer<TabrixHeaderView> header = shown->verticalHeader();
    ASSERT_TRUE(qobject_cast<TabrixMultiHeaderView*>(header.data()));
    // processEvents() alone does not carry out pending deleteLater() calls, so they are sent
    // explicitly. A new header queued for deletion by mistake would be gone at the next check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    ASSERT_FALSE(header.isNull());
    // One horizontal and one vertical header; a replaced header still parented to the view would
    // make it three.
    EXPECT_EQ(shown->findChildren<TabrixHeaderView*>(QString(), Qt::FindDirectChildrenOnly).size(), 2);
    shown->viewport()->repaint();
    // The view deletes its child headers here. Sending the deferred deletes once more afterwards
    // would bring out a second deletion of the same header.
    shown.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(header.isNull());
}

TEST_F(TableViewTest, ResizedRowsAndUserWidthsSurviveARebuild)
{
    view.setRowHeight(1, 44, true);
    view.afterRowResized(1, 44);
    // The record is kept instead of the row number, because the deletion below makes the rows
    // again and may shift them.
    const TBLRecord second = view.recordAt(1)->record();
    view.setColumnWidth(1, 90);
    view.afterColumnResized(1, 90);
    grid.detail.deleteRecord(grid.rec(6)); // the engine's rebuild and reset
    const QModelIndex at = view.indexOfRecord(second, 0);
    ASSERT_TRUE(at.isValid());
    EXPECT_EQ(view.rowHeight(at.row()), 44);
    EXPECT_EQ(view.columnWidth(1), 90);
    EXPECT_EQ(source->colWidth(1), 90) << "kept in the column setting";
}

TEST_F(TableViewTest, SelectedRecordsFollowTheOrderOfTheSelectedRows)
{
    QItemSelectionModel* selection = view.selectionModel();
    // Three cells of row 4 must give one record. With row 1 selected after it and the total row
    // adding none, the result is two records, row 4's before row 1's, although row 1 stands
    // higher.
    for (int c : {0, 1, 2})
        selection->select(view.model()->index(4, c), QItemSelectionModel::Select);
    selection->select(view.model()->index(1, 0), QItemSelectionModel::Select);
    selection->select(view.model()->index(6, 0), QItemSelectionModel::Select); // the total row
    const TBLRecordList records = view.selectedRecords();
    ASSERT_EQ(records.count(), 2);
    EXPECT_EQ(records.record(0).id(), view.recordAt(4)->record().id());
    EXPECT_EQ(records.record(1).id(), view.recordAt(1)->record().id());
}

TEST_F(TableViewTest, SelectedRecordsAreReadAgainWhenTheSelectionOrTheRowsChange)
{
    QItemSelectionModel* selection = view.selectionModel();
    auto selectOnly = [&](int row) {
        selection->select(view.model()->index(row, 0), QItemSelectionModel::ClearAndSelect);
    };
    auto selectedIds = [&] {
        QList<int> ids;
        for (const TBLRecord& r : view.selectedRecordList())
            ids << r.id();
        return ids;
    };
    selectOnly(2);
    const int first = view.recordAt(2)->record().id();
    ASSERT_EQ(selectedIds(), QList<int>{first});
    // The same question without a change in between, so that an answer kept from the first read is
    // compared too.
    EXPECT_EQ(selectedIds(), QList<int>{first}) << "asked again, unchanged";

    selectOnly(3);
    const int second = view.recordAt(3)->record().id();
    EXPECT_EQ(selectedIds(), QList<int>{second});

    // The selected record deleted: it is selected no more, and the rows made
    // again give their own records.
    grid.detail.deleteRecord(grid.rec(second));
    // Only the deleted id is ruled out: the selection may be empty now or rest on another row, and
    // both are accepted.
    EXPECT_FALSE(selectedIds().contains(second));
    selectOnly(0);
    EXPECT_EQ(selectedIds(), QList<int>{view.recordAt(0)->record().id()});

    // A new model gives a new selection.
    selectOnly(1);
    // Checked first, since an empty list after the model change would prove nothing if it had been
    // empty before.
    ASSERT_FALSE(selectedIds().isEmpty());
    TBLGridDataSourceModel other;
    openDetailGrid(other, grid);
    view.setModel(&other);
    EXPECT_TRUE(selectedIds().isEmpty());
    // The other model is a local and dies before the fixture's view, so the view is given its
    // first model back.
    view.setModel(&model);
}

// Each way the model changes under a selection read before: the records read
// back are those of the rows selected now, as the selection itself gives them,
// for a selection made by hand and for one selectRecord() made (whose records
// it reads ahead).
TEST_F(TableViewTest, SelectedRecordsFollowEveryChangeOfTheModel)
{
    // One case: the text that names it in a failure, and the action, which takes the fixture as an
    // argument because a new one is made for each run.
    struct Change {
        const char* what;
        std::function<void(Fresh&)> apply;
    };
    auto recordOfRow = [](Fresh& t, int row) { return t.view.recordAt(row)->record(); };
    const Change changes[] = {
        {"a record inserted",
         [](Fresh& t) {
             // With the default sort by Name, a record named "a" lands near the top and pushes the
             // selected rows down.
             const TBLRecord r = t.grid.detail.newRecord();
             r.setAsString(QStringLiteral("Name"), QStringLiteral("a"));
             t.grid.detail.append(r);
         }},
        {"the selected record removed", [&](Fresh& t) { t.grid.detail.deleteRecord(recordOfRow(t, 1)); }},
        {"a record above removed", [&](Fresh& t) { t.grid.detail.deleteRecord(recordOfRow(t, 0)); }},
        {"the rows made again", [](Fresh& t) { t.source->refresh(); }},
        {"a record moved",
         [](Fresh& t) {
             // As the data source moves a row: the node first, then its report.
             t.source->rootNode()->moveChild(1, 4);
             t.model.onRowsMoved(t.source->rootNode(), 1, 4);
         }},
        {"a filter applied", [](Fresh& t) { t.source->assignViews({t.grid.detail.createView(QStringLiteral("Qty > 2"))}); }},
        {"sorted by another column", [](Fresh& t) { t.source->sortByColumn(1, false); }},
        {"the sort key of the selected record changed",
         [&](Fresh& t) { recordOfRow(t, 1).setAsString(QStringLiteral("Name"), QStringLiteral("zz")); }},
        {"the rows laid out anew",
         [](Fresh& t) {
             // The selection model stores its rows when the first signal comes and finds them
             // again at the second, so the node has to move between the two.
             emit t.model.layoutAboutToBeChanged();
             t.source->rootNode()->moveChild(0, 3);
             emit t.model.layoutChanged();
         }},
    };
    // What the selection itself gives: the record rows it touches, in its order.
    auto selectedNow = [](Fresh& t) {
        QList<int> ids;
        QSet<int> rows;
        for (const QItemSelectionRange& range : t.view.selectionModel()->selection())
            for (int r = range.top(); r <= range.bottom(); ++r) {
                // A row can occur in several ranges when single cells are selected. Once seen it
                // yields no node, so its record is listed once, at its first place.
                const TBLCustomRowNode* node = rows.contains(r) ? nullptr : t.view.recordAt(r);
                rows.insert(r);
                if (node && node->kind() == 0 && !node->record().isNull())
                    ids << node->record().id();
            }
        return ids;
    };
    auto readBack = [](Fresh& t) {
        QList<int> ids;
        for (const TBLRecord& r : t.view.selectedRecordList())
            ids << r.id();
        return ids;
    };
    // Nine changes, each with both ways of selecting, make eighteen runs.
    for (const bool byRecord : {false, true})
        for (const Change& change : changes) {
            SCOPED_TRACE(std::string(change.what) + (byRecord ? ", selected by record" : ", selected by hand"));
            Fresh t;
            if (byRecord) {
                t.view.selectRecord(recordOfRow(t, 1));
            } else {
                t.view.selectionModel()->select(t.view.model()->index(1, 0),
                                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
                t.view.selectionModel()->select(t.view.model()->index(3, 0),
                                                QItemSelectionModel::Select | QItemSelectionModel::Rows);
            }
            // This read comes before the change on purpose: whatever the view keeps from it would
            // show up as a stale answer in the last comparison.
            ASSERT_EQ(readBack(t), selectedNow(t));
            ASSERT_FALSE(readBack(t).isEmpty());
            change.apply(t);
            EXPECT_EQ(readBack(t), selectedNow(t));
        }
}

TEST_F(TableViewTest, TheCurrentRowFollowsTheDataSourceAndAnOldModelMovesNothing)
{
    // Both directions are tried with different rows: node 3 made current in the source moves the
    // view to row 3, then the view's move to row 2 must reach the source.
    source->setCurrentNode(source->rootNode()->child(3), 1);
    EXPECT_EQ(view.currentIndex().row(), 3);
    view.setCurrentIndex(view.model()->index(2, 0));
    EXPECT_EQ(source->currentRow(), source->rootNode()->child(2));

    TBLGridDataSourceModel other;
    view.setModel(&other);
    // The old model's signal is sent by hand while the view shows the other one; a connection left
    // over would take the view to row 4.
    emit model.currentChanged(model.index(4, 0));
    EXPECT_NE(view.currentIndex().row(), 4) << "the previous model is disconnected";
}

TEST_F(TableViewTest, RenderForReview)
{
    source->setCurrentNode(source->rootNode()->child(1), 1);
    // Saving an image does not create folders, so the path is made first; mkpath() also succeeds
    // when it already exists.
    QDir().mkpath(QStringLiteral(STKT_BUILD_DIR "/screenshots"));
    const QString path = QStringLiteral(STKT_BUILD_DIR "/screenshots/tblTableView.png");
    ASSERT_TRUE(view.grab().save(path));
    EXPECT_EQ(view.footerRowCount(), 1) << "the total row stands in the footer";
    EXPECT_TRUE(view.footerView()->isVisible());
}

TEST_F(TableViewTest, AnOpenCommentIsWrittenBackBeforeARebuildClosesIt)
{
    // Stands in for the program's comment store: it keeps the record's name, the column and the
    // text it is handed, so the test can tell which cell was written back.
    struct Store : TBLQueryCellAttributeEvent {
        QString name;
        int col = -1;
        QString text;
        void queryCellAttribute(TBLCustomRowNode*, int c, const TBLField&, const TBLRecord& record, int,
                                QVariant& value, bool& handled) override
        {
            name = record.asString(QStringLiteral("Name"));
            col = c;
            text = value.toString();
            handled = true;
        }
    } store;
    // The source keeps a bare pointer to this local, which is why the list is cleared at the end,
    // before the object goes out of scope.
    source->setCellCommentEvents.push_back(&store);
    const QModelIndex cell = view.model()->index(2, 1);
    const QString name = view.recordAt(2)->record().asString(QStringLiteral("Name"));
    auto* frame = new GCustomCommentFrame(view.viewport());
    view.setCommentFrame(cell, frame);
    frame->show(true);
    frame->setCommentText(QStringLiteral("check the weld"));
    // repaint() paints at once, where update() would only queue it, so the report is made before
    // the deletion.
    view.viewport()->repaint(); // the view reports its rows, open frames included

    grid.detail.deleteRecord(grid.rec(6)); // the engine's rebuild and reset
    EXPECT_EQ(store.text, QStringLiteral("check the weld"));
    EXPECT_EQ(store.name, name);
    EXPECT_EQ(store.col, 1);
    EXPECT_EQ(view.commentFrameAt(cell), nullptr);
    source->setCellCommentEvents.clear();
}
