/*
 * Checks how a table view forms, moves, looks up and lays out cell spans. A test usually fills a
 * TableFixture's model, triggers one refresh on its view, then reads the result from the view's
 * span collection or from rowSpan, visualRect and indexAt. Spans come either from setSpan or from
 * neighbouring cells with equal MergeRole values. The commit tests take the spans left by
 * relayoutAfterCommit first and then run refreshMergedCells as the reference, an order they depend
 * on because the second pass replaces the first result.
 */
#include <gtest/gtest.h>

#include "TableTestSupport.h"

#include <QSet>
#include <QVector>

#include <functional>

namespace {

// Kept outside any object because a Qt message handler is a plain function pointer and has no
// state of its own to write to.
QStringList capturedWarnings;

// Keeps warnings as "file|message" and drops every other message type, since nothing is passed on
// to the handler that was installed before.
void captureWarning(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg)
        capturedWarnings << QString("%1|%2").arg(QString::fromLatin1(context.file), message);
}

// Captures for as long as it lives. The destructor puts the old handler back even when a failed
// ASSERT leaves the test early. Starting a second capture inside the first would empty the list
// they share.
struct WarningCapture
{
    WarningCapture() : previous(qInstallMessageHandler(captureWarning)) { capturedWarnings.clear(); }
    ~WarningCapture() { qInstallMessageHandler(previous); }
    QtMessageHandler previous;
};

TEST(TableViewSpans, SetSpanRefusesBadRequestsWithWarnings)
{
    TableFixture f(10, 10);
    // Installed after the fixture is built, so warnings from setting up the view do not end up in
    // the compared list.
    WarningCapture capture;
    f.view->setSpan(-1, 0, 2, 2);
    f.view->setSpan(1, 1, 1, 1);
    // The one request that is accepted: it covers rows and columns 2 to 3. The next one starts at
    // (3,3), which is already covered, and is refused as an overlap.
    f.view->setSpan(2, 2, 2, 2);
    f.view->setSpan(3, 3, 2, 2);
    // The whole list is compared, so this also proves that the accepted request gave no warning
    // and that the refusals came in call order.
    EXPECT_EQ(capturedWarnings,
              (QStringList{"Qt/Widgets/TBXTableView|TabrixTableView::setSpan: invalid span given: (-1,0,2,2)",
                           "Qt/Widgets/TBXTableView|TabrixTableView::setSpan: single cell span won't be added",
                           "Qt/Widgets/TBXTableView|TabrixTableView::setSpan: span cannot overlap"}));
    // (3,3) is not where the span starts; a covered cell answers with the size of the span over
    // it.
    EXPECT_EQ(f.view->rowSpan(3, 3), 2);
    EXPECT_EQ(f.view->columnSpan(2, 2), 2);

    // A 1 x 1 size at a span's own start removes it.
    f.view->setSpan(2, 2, 1, 1);
    EXPECT_EQ(f.view->rowSpan(3, 3), 1);
    EXPECT_FALSE(f.view->priv()->hasSpans());
}

// The entry values[r][col] goes to row r and column col of a 6 x 4 table, and cells beyond the
// listed ones get no merge value. The expected spans must be listed by top and then left, because
// the test sorts what it finds before comparing.
struct MergeCase
{
    const char *name;
    QVector<QVector<int>> values;
    // Expected spans as top, left, rows, columns.
    QVector<QVector<int>> spans;
};

TEST(TableViewSpans, EqualMergeValuesBecomeSpans)
{
    // In the block case the width comes from the 7s in row 0 and the height from the 7s in column
    // 0, so the 9 at (1,1) is swallowed. In the overlap case (0,1) first takes rows 0 to 1 of
    // column 1; (1,0) then cannot widen over (1,1), although that also holds 5, and only grows
    // down to row 2.
    const MergeCase cases[] = {
        {"three in a column", {{5}, {5}, {5}}, {{0, 0, 3, 1}}},
        {"run cut by a zero", {{5}, {5}, {0}}, {{0, 0, 2, 1}}},
        {"block takes its first row and column", {{7, 7}, {7, 9}}, {{0, 0, 2, 2}}},
        {"zero merges nothing", {{0, 0}, {0, 0}}, {}},
        {"two runs side by side", {{1, 2}, {1, 2}}, {{0, 0, 2, 1}, {0, 1, 2, 1}}},
        {"no overlap with an earlier block", {{0, 5}, {5, 5}, {5, 0}}, {{0, 1, 2, 1}, {1, 0, 2, 1}}},
    };
    for (const MergeCase &c : cases) {
        TableFixture f(6, 4);
        for (int r = 0; r < c.values.size(); ++r)
            for (int col = 0; col < c.values[r].size(); ++col)
                f.model->setData(f.at(r, col), c.values[r][col], TabrixTableView::MergeRole);
        f.view->refreshMergedCells();
        QVector<QVector<int>> found;
        for (TabrixTableSpan *span : f.view->priv()->spans.all())
            found.append({span->top, span->left, span->height(), span->width()});
        // Vectors compare element by element, so this orders by top and then left, and the test
        // does not depend on the order in which the collection lists its spans.
        std::sort(found.begin(), found.end());
        EXPECT_EQ(found, c.spans) << c.name;
    }
}

TEST(TableViewSpans, MergedCellIsOneRectangleAndHidesItsOtherCells)
{
    TableFixture f(10, 6);
    for (int r = 1; r <= 2; ++r)
        f.model->setData(f.at(r, 1), 4, TabrixTableView::MergeRole);
    f.view->refreshLayout();
    const QRect merged = f.view->visualRect(f.at(1, 1));
    EXPECT_EQ(merged.height(), 2 * TableFixture::cellHeight + 1);
    EXPECT_EQ(f.view->visualRect(f.at(2, 1)), merged);
    // The covered cell reports the merged rectangle, so this point lies at the bottom of row 2,
    // yet the hit must resolve to the starting cell in row 1.
    EXPECT_EQ(f.view->indexAt(f.view->visualRect(f.at(2, 1)).bottomLeft()), f.at(1, 1));
    EXPECT_TRUE(f.view->isIndexHidden(f.at(2, 1)));
    EXPECT_FALSE(f.view->isIndexHidden(f.at(1, 1)));
}

// Follows one span of length 3 at index 3. Two inserted at 0 move it to 5 to 7; one inserted at 6
// falls inside and stretches it to 5 to 8. Removing 5 and 6 cuts its head, so the remaining 2
// start at 5 again, and removing those two deletes the span.
TEST(TableViewSpans, SpansFollowInsertedAndRemovedRowsAndColumns)
{
    for (const bool rows : {true, false}) {
        SCOPED_TRACE(rows ? "rows" : "columns");
        TableFixture f(10, 10);
        QStandardItemModel *m = f.model;
        auto insert = [&](int at, int n) { rows ? m->insertRows(at, n) : m->insertColumns(at, n); };
        // Asks at index 1 of the other axis because both spans set below cover 1 to 2 there.
        auto remove = [&](int at, int n) { rows ? m->removeRows(at, n) : m->removeColumns(at, n); };
        // The length along the axis of the span that starts at `at`.
        auto length = [&](int at) { return rows ? f.view->rowSpan(at, 1) : f.view->columnSpan(1, at); };
        if (rows)
            f.view->setSpan(3, 1, 3, 2);
        else
            f.view->setSpan(1, 3, 2, 3);
        insert(0, 2);
        EXPECT_EQ(length(5), 3);
        insert(6, 1);
        EXPECT_EQ(length(5), 4);
        remove(5, 2);
        EXPECT_EQ(length(5), 2);
        remove(5, 2);
        EXPECT_FALSE(f.view->priv()->hasSpans());
    }
}

// Ten thousand spans of 2 rows by 3 columns that never share a row. As 10000 % 7 is 4, the span at
// row 10000 covers columns 4 to 6: column 6 hits it from its second row and column 7 just misses.
// The rectangle over rows 100 to 103 meets the spans starting at 100 and 102.
TEST(TableViewSpans, LookUpOfManySpans)
{
    TabrixSpanCollection spans;
    for (int row = 0; row < 20000; row += 2)
        spans.add(new TabrixTableSpan(row, row % 7, 2, 3));
    EXPECT_EQ(spans.spanAt(10001, (10000 % 7) + 2)->top, 10000);
    EXPECT_EQ(spans.spanAt(10001, (10000 % 7) + 3), nullptr);
    EXPECT_EQ(spans.spansInRect(100, 0, 103, 20).size(), 2);
}

// Sorted, so that two results compare equal whatever order the collection lists them in.
QVector<QVector<int>> spansOf(TestTableView *view)
{
    QVector<QVector<int>> found;
    for (TabrixTableSpan *span : view->priv()->spans.all())
        found.append({span->top, span->left, span->height(), span->width()});
    std::sort(found.begin(), found.end());
    return found;
}

// Counts the merge values a view asks for.
class MergeCountingModel : public QStandardItemModel
{
public:
    using QStandardItemModel::QStandardItemModel;
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == TabrixTableView::MergeRole)
            ++reads;
        return QStandardItemModel::data(index, role);
    }
    // Mutable because data() is const and still has to count.
    mutable int reads = 0;
};

using ViewChange = std::function<void(TableFixture &, QStandardItemModel *)>;

// The steps run one after another on the same table, so each begins with the spans the earlier
// ones left. Cell positions are model rows and columns as they stand after the change.
struct CommitStep
{
    const char *name;
    // Cells set as row, column, merge value; a value of -1 sets the text instead.
    QVector<QVector<int>> cells;
    // Made before the cells are set; none leaves the kept values standing.
    ViewChange change;
};

// The pass after a commit reads again only the rows reported changed and
// merges as a pass that reads every cell, also after rows, columns or the
// window moved under the values it kept.
TEST(TableViewSpans, MergeAfterCommitReadsChangedRowsAndMergesAsAFullPass)
{
    TableFixture f(40, 8);
    // Set here for a view that vouches for its merge values; the test of a view that does not
    // vouch leaves it alone.
    f.view->followTheirRow = true;
    auto *m = new MergeCountingModel(40, 8, f.view);
    // The first column's texts count down from 39, so the later sort really moves rows instead of
    // finding them in order.
    for (int r = 0; r < 40; ++r)
        for (int c = 0; c < 8; ++c)
            m->setItem(r, c, new QStandardItem(QString("%1,%2").arg(39 - r).arg(c)));
    f.view->setModel(m);
    QApplication::processEvents();
    auto merge = [&](int r, int c, int v) { m->setData(m->index(r, c), v, TabrixTableView::MergeRole); };
    for (int r = 2; r <= 4; ++r)
        merge(r, 1, 5);
    for (int r = 8; r <= 9; ++r)
        merge(r, 3, 7);
    merge(6, 2, 3);
    merge(6, 3, 3);
    f.view->refreshMergedCells();
    // The starting spans are rows 2 to 4 of column 1, rows 8 to 9 of column 3, and columns 2 to 3
    // of row 6.
    ASSERT_EQ(spansOf(f.view).size(), 3);

    // The first steps trace like this: (5,1) extends the run in column 1 to rows 2 to 5. Clearing
    // (3,1) leaves row 2 alone and needs a new span over rows 4 to 5, neither of which was
    // changed.
    const CommitStep steps[] = {
        {"a run grows by a changed row", {{5, 1, 5}}, nullptr},
        {"a run splits: its unchanged rest merges alone", {{3, 1, 0}}, nullptr},
        {"a run ends and another starts", {{4, 1, 0}, {10, 3, 7}, {11, 3, 7}}, nullptr},
        {"a merge across columns goes", {{6, 3, 0}}, nullptr},
        {"a text changes, no merge value", {{9, 3, -1}}, nullptr},
        {"a row inserted above", {{1, 4, 2}, {2, 4, 2}},
         [](TableFixture &, QStandardItemModel *model) { model->insertRow(0); }},
        {"rows removed", {{7, 5, 4}},
         [](TableFixture &, QStandardItemModel *model) { model->removeRows(3, 2); }},
        {"rows sorted", {{0, 2, 9}, {1, 2, 9}},
         [](TableFixture &, QStandardItemModel *model) { model->sort(0); }},
        {"a column inserted", {{6, 1, 1}},
         [](TableFixture &, QStandardItemModel *model) { model->insertColumn(2); }},
        {"columns moved on screen", {{12, 4, 0}},
         [](TableFixture &fixture, QStandardItemModel *) { fixture.view->horizontalHeader()->moveSection(1, 4); }},
        {"rows moved on screen", {{10, 1, 5}},
         [](TableFixture &fixture, QStandardItemModel *) { fixture.view->verticalHeader()->moveSection(0, 5); }},
        {"scrolled", {{14, 3, 7}, {15, 3, 7}},
         [](TableFixture &fixture, QStandardItemModel *) { fixture.view->verticalScrollBar()->setValue(6); }},
        {"a merged row hidden", {{16, 3, 7}},
         [](TableFixture &fixture, QStandardItemModel *) { fixture.view->setRowHidden(15, true); }},
    };
    for (const CommitStep &step : steps) {
        SCOPED_TRACE(step.name);
        if (step.change)
            step.change(f, m);
        // A set, because the read limit below counts a row once however many of its cells were
        // set.
        QSet<int> rows;
        for (const QVector<int> &cell : step.cells) {
            const QModelIndex index = m->index(cell[0], cell[1]);
            if (cell[2] < 0)
                m->setData(index, QStringLiteral("typed"));
            else
                m->setData(index, cell[2], TabrixTableView::MergeRole);
            rows.insert(cell[0]);
        }
        // Reset after the edits, so that only reads made by the pass after the commit are counted.
        m->reads = 0;
        f.view->relayoutAfterCommit(m->rowCount());
        // Both results are saved before the full pass, which rebuilds the spans and adds its own
        // reads.
        const QVector<QVector<int>> afterCommit = spansOf(f.view);
        const int commitReads = m->reads;
        f.view->refreshMergedCells();
        EXPECT_EQ(afterCommit, spansOf(f.view));
        // One read per cell of the changed rows at most: a step that sets one row of 8 columns may
        // cost 8 reads, one that sets rows 4, 10 and 11 may cost 24. Steps with a change are
        // exempt, as their kept values may no longer fit.
        if (!step.change) {
            EXPECT_LE(commitReads, rows.size() * m->columnCount());
        }
    }
}

// Merge values of the first column read a master's field: row 0's second cell.
class MasterMergeModel : public QStandardItemModel
{
public:
    using QStandardItemModel::QStandardItemModel;
    QVariant data(const QModelIndex &index, int role) const override
    {
        // Texts that are not numbers convert to 0, which merges nothing. Writing this->index is
        // needed because the parameter hides the method of that name.
        if (role == TabrixTableView::MergeRole && index.column() == 0)
            return QStandardItemModel::data(this->index(0, 1), Qt::DisplayRole).toInt();
        return QStandardItemModel::data(index, role);
    }
};

// A view that does not vouch for its merge values keeps none across a commit:
// a change reported for one row moves the merges of every row that reads it.
TEST(TableViewSpans, MergeAfterCommitOfAViewThatDoesNotVouchReadsEveryRow)
{
    TableFixture f(20, 3);
    auto *m = new MasterMergeModel(20, 3, f.view);
    for (int r = 0; r < 20; ++r)
        for (int c = 0; c < 3; ++c)
            m->setItem(r, c, new QStandardItem(c == 1 && r == 0 ? QStringLiteral("0") : QStringLiteral("x")));
    f.view->setModel(m);
    QApplication::processEvents();
    f.view->refreshMergedCells();
    ASSERT_TRUE(spansOf(f.view).isEmpty());
    // A single edit in row 0 turns the merge value of the whole first column from 0 to 4.
    m->setData(m->index(0, 1), QStringLiteral("4"));
    f.view->relayoutAfterCommit(m->rowCount());
    const QVector<QVector<int>> afterCommit = spansOf(f.view);
    // Without this, two empty results would compare equal and the test would prove nothing.
    ASSERT_FALSE(afterCommit.isEmpty());
    f.view->refreshMergedCells();
    EXPECT_EQ(afterCommit, spansOf(f.view));
}

// Records, at every paint of the viewport, whether the layout it paints is the
// one of the rows in view.
struct PaintWatcher : QObject
{
    // Watches the viewport, because that is the widget a scroll area paints its contents on. The
    // filter runs before the viewport handles the event, so it sees the layout the paint is about
    // to use.
    PaintWatcher(TestTableView *view) : view(view) { view->viewport()->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            ++paints;
            const int first = view->rowAt(0);
            const int last = view->rowAt(view->viewport()->height() - 1);
            const TabrixTableSpan *span = view->priv()->spans.spanAt(120, 0);
            // rowAt gives -1 below the last row, so a negative last means the rows end above the
            // bottom edge.
            const bool inView = first <= 120 && (last < 0 || 120 <= last);
            // A paint is stale if a posted scroll refresh is still waiting, or if row 120 is in
            // view without its span of two rows.
            if (view->priv()->scrollRefreshPosted || (inView && (!span || span->height() != 2)))
                ++stale;
        }
        // Lets the event through; the viewport still has to paint.
        return false;
    }
    TestTableView *view;
    int paints = 0;
    int stale = 0;
};

TEST(TableViewSpans, ScrollsBeforeAPaintAreLaidOutAheadOfIt)
{
    TableFixture f(200, 3);
    for (int r = 120; r <= 121; ++r)
        f.model->setData(f.at(r, 0), 4, TabrixTableView::MergeRole);
    PaintWatcher watcher(f.view);
    // One row after another scrolled into view, as a run of recalculated rows
    // does it, with no event in between.
    for (int r = 0; r <= 125; ++r)
        f.view->setCurrentIndex(f.at(r, 1));
    // No events have run yet, so all the scrolling above falls ahead of the first paint.
    EXPECT_EQ(watcher.paints, 0);
    QApplication::processEvents();
    // Makes the zero count of stale paints meaningful: at least one paint was inspected.
    EXPECT_GT(watcher.paints, 0);
    EXPECT_EQ(watcher.stale, 0);
    ASSERT_NE(f.view->priv()->spans.spanAt(120, 0), nullptr);
    EXPECT_EQ(f.view->rowSpan(120, 0), 2);
    EXPECT_TRUE(f.view->viewport()->rect().contains(f.view->visualRect(f.at(125, 1))));

    // Scrolled back with the events run each time, every paint is laid out too.
    for (int r = 60; r >= 0; r -= 20) {
        f.view->setCurrentIndex(f.at(r, 1));
        QApplication::processEvents();
    }
    EXPECT_EQ(watcher.stale, 0);
    EXPECT_EQ(f.view->verticalScrollBar()->value(), 0);
}

} // namespace
