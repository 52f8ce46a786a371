/*
 * Tests the grid model as Qt sees it: the signals it sends for row and cell changes, its roles and
 * flags, drops, sorting, and its state without a data source. The fixture opens the live grid in
 * the model's own source; the tests then write to records or call the observer methods directly,
 * while signal spies collect what the model reports. Expected row numbers rest on six records,
 * with ids 1 to 6, followed by one total row.
 */
#include "LiveGridFixture.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QDataStream>
#include <QMimeData>
#include <QSet>
#include <QSignalSpy>

#include "TBLDataSourceModel.h"
#include "TBLGridDataSourceModel.h"
#include "TBLGridSetting.h"
#include "TBLRowNode.h"
#include "TBLTableView.h"

using namespace griddata_test;

namespace {

// Failures the model tester reports as warnings in the test's thread.
QStringList testerFailures;

// Qt takes a plain function as message handler, so the findings go to a list at file level.
// Messages without FAIL! are dropped while this is installed.
void collectFailures(QtMsgType, const QMessageLogContext&, const QString& message)
{
    if (message.contains(QLatin1String("FAIL!")))
        testerFailures << message;
}

class ModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        source = dynamic_cast<TBLGridDataSource*>(model.dataSource());
        ASSERT_TRUE(source);
        try {
            grid.open(*source);
        } catch (const TBXException& e) {
            FAIL() << e.message().toStdString();
        }
    }

    // Goes by record id rather than by row number, so it still finds the cell after rows have
    // moved.
    QModelIndex cellOf(int id, int col) const { return model.indexOfNode(source->rowOfRecord(grid.rec(id)), col); }

    LiveGrid grid;
    TBLGridDataSourceModel model;
    TBLGridDataSource* source = nullptr;
};

// Accepts whatever it is asked about, so a refused drop was turned down by a check outside this
// handler. The handles of the latest call stay in seen.
struct AcceptAll : TBLCanDropEvent {
    QVector<qint32> seen;
    void canDrop(const QVector<qint32>& handles, TBLCustomRowNode*, bool& accept, bool& handled) override
    {
        seen = handles;
        accept = true;
        handled = true;
    }
};

} // namespace

TEST_F(ModelTest, TheModelTesterFindsNothingThroughInsertsDeletesMovesSortAndReset)
{
    testerFailures.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collectFailures);
    {
        // The tester checks the model as its signals arrive, so the test just has to cause
        // changes. The inner block destroys it before the previous message handler returns, which
        // keeps its warnings inside collectFailures.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
        const TBLRecord r = grid.detail.newRecord();
        r.setAsString(QStringLiteral("Name"), QStringLiteral("new"));
        grid.detail.append(r);
        grid.detail.insertRecord(1, grid.detail.newRecord());
        // One move down and one up: Qt counts a move's destination before the rows are taken out,
        // so the two directions need different numbers.
        grid.detail.moveRecord(0, 3);
        grid.detail.moveRecord(4, 1);
        grid.detail.deleteRecord(grid.rec(2));
        model.sort(0, Qt::DescendingOrder);
        source->refresh();
    }
    qInstallMessageHandler(previous);
    EXPECT_TRUE(testerFailures.isEmpty()) << testerFailures.join(QLatin1Char('\n')).toStdString();
    // Six records, two added and one deleted: 6 + 2 - 1 = 7.
    EXPECT_EQ(model.rowCount(), 7 + 1) << "seven records and the total row";
}

// Column 1 shows Qty and column 3 computes from it, so one write gives two reports of one cell
// each, and a quantity of 9 makes the computed cell 18.
TEST_F(ModelTest, AFieldUpdateChangesOnlyTheCellsThatNameTheField)
{
    QSignalSpy spy(&model, &QAbstractItemModel::dataChanged);
    grid.rec(3).setAsInteger(QStringLiteral("Qty"), 9);
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.at(0).at(0).value<QModelIndex>(), cellOf(3, 1));
    EXPECT_EQ(spy.at(1).at(0).value<QModelIndex>(), cellOf(3, 3)) << "Twice = Qty*2";
    EXPECT_EQ(model.data(cellOf(3, 3)), QVariant(18));
}

namespace {

// The cells a spy heard of, as (row, column) of each report's corners.
QSet<QPair<int, int>> reportedCells(const QSignalSpy& spy)
{
    // Spreads each report over its rectangle, both corners included. Being a set, the result does
    // not depend on how the model orders, groups or repeats its reports.
    QSet<QPair<int, int>> cells;
    for (const QList<QVariant>& report : spy) {
        const QModelIndex topLeft = report.at(0).value<QModelIndex>();
        const QModelIndex bottomRight = report.at(1).value<QModelIndex>();
        for (int row = topLeft.row(); row <= bottomRight.row(); ++row)
            for (int col = topLeft.column(); col <= bottomRight.column(); ++col)
                cells.insert(qMakePair(row, col));
    }
    return cells;
}

} // namespace

// Holds are counted: two holds need two releases, and the gathered changes are reported with the
// last one. A small number of changes is named cell by cell; beyond a limit a single report covers
// the whole grid.
TEST_F(ModelTest, HeldCellReportsNameTheChangedCellsWhenTheLastHoldEnds)
{
    QSignalSpy cells(&model, &QAbstractItemModel::dataChanged);
    // The spy stores signal arguments as QVariants, which requires the type of the first header
    // argument to be registered.
    qRegisterMetaType<Qt::Orientation>();
    QSignalSpy headers(&model, &QAbstractItemModel::headerDataChanged);
    source->releaseDataChanges(); // an unmatched release does nothing
    source->holdDataChanges();
    source->releaseDataChanges();
    EXPECT_EQ(cells.count(), 0) << "nothing changed while held";

    // Unheld, the same writes name the cells the held ones must name.
    grid.rec(3).setAsInteger(QStringLiteral("Qty"), 8);
    grid.rec(5).setAsFloat(QStringLiteral("Amount"), 6.5);
    const QSet<QPair<int, int>> unheld = reportedCells(cells);
    ASSERT_FALSE(unheld.isEmpty());
    cells.clear();
    headers.clear();

    source->holdDataChanges();
    source->holdDataChanges();
    // The values differ from the unheld writes, 9 after 8 and 7.5 after 6.5, so each write is a
    // real change again.
    grid.rec(3).setAsInteger(QStringLiteral("Qty"), 9);
    grid.rec(5).setAsFloat(QStringLiteral("Amount"), 7.5);
    source->releaseDataChanges();
    EXPECT_EQ(cells.count(), 0) << "one hold is left";
    source->releaseDataChanges();
    EXPECT_EQ(reportedCells(cells), unheld);
    EXPECT_EQ(headers.count(), 0) << "no row header changed";
    EXPECT_EQ(model.data(cellOf(3, 3)), QVariant(18));

    // Past the limit: one change of every row, the row headers with them.
    cells.clear();
    source->holdDataChanges();
    // Alternates between records 2 and 3, with a new quantity each time. Two rows are touched, yet
    // the 300 writes pass the limit and the report spans all rows and columns.
    for (int i = 0; i < 300; ++i)
        grid.rec(2 + i % 2).setAsInteger(QStringLiteral("Qty"), 20 + i);
    source->releaseDataChanges();
    ASSERT_EQ(cells.count(), 1);
    EXPECT_EQ(cells.at(0).at(0).value<QModelIndex>(), model.index(0, 0));
    EXPECT_EQ(cells.at(0).at(1).value<QModelIndex>(), model.index(model.rowCount() - 1, model.columnCount() - 1));
    EXPECT_EQ(headers.count(), 1) << "the fixed column lives in the row header";

    // The view's models see the body rows only; the strip repaints the total row.
    TBLTableView view;
    view.setModel(&model);
    // The spy listens to view.model(), not to the model that was set: the view puts a model of its
    // own in between, with its own row count.
    QSignalSpy shown(view.model(), &QAbstractItemModel::dataChanged);
    source->holdDataChanges();
    for (int i = 0; i < 300; ++i)
        grid.rec(2 + i % 2).setAsInteger(QStringLiteral("Qty"), 4 + i);
    source->releaseDataChanges();
    ASSERT_EQ(shown.count(), 1);
    EXPECT_EQ(shown.at(0).at(0).value<QModelIndex>().row(), 0);
    EXPECT_EQ(shown.at(0).at(1).value<QModelIndex>().row(), view.model()->rowCount() - 1);

    // Released, each change is reported again on its own.
    cells.clear();
    grid.rec(3).setAsInteger(QStringLiteral("Qty"), 10);
    // The quantity and the cell computed from it, the same two as without any hold before.
    EXPECT_EQ(cells.count(), 2);
}

TEST_F(ModelTest, SortReordersStablyAndGivesTheTagsBack)
{
    QList<int> before;
    // The tags are noted by record id, not by row, so they can be compared once the sort has moved
    // the rows.
    for (int id = 1; id <= 6; ++id)
        before << grid.rec(id).tag();
    model.sort(0, Qt::AscendingOrder);
    QStringList names;
    for (int row = 0; row < 6; ++row)
        names << model.data(model.index(row, 0)).toString();
    EXPECT_EQ(names, (QStringList{"a", "b", "b", "c", "d", "e"}));
    // Records 2 and 5 are both named b. The larger quantity goes first, so record 5 takes row 1
    // and record 2 follows in row 2.
    EXPECT_EQ(model.nodeOfIndex(model.index(1, 0))->record().id(), 5) << "the tie falls to Qty descending";
    for (int id = 1; id <= 6; ++id)
        EXPECT_EQ(grid.rec(id).tag(), before.at(id - 1));
}

TEST_F(ModelTest, RolesHeadersAndFlags)
{
    const QModelIndex first = model.index(0, 0);
    EXPECT_EQ(model.data(QModelIndex(), 264), QVariant(1)) << "the footer row count needs no index";
    // Roles from 384 on carry a column number, so an index in column 0 can be asked for the text
    // of column 2; 384 + 4 gives an invalid value.
    EXPECT_EQ(model.data(first, 384 + 2), QVariant(QStringLiteral("0.50")));
    EXPECT_FALSE(model.data(first, 384 + 4).isValid());
    EXPECT_EQ(model.data(model.index(0, 2), Qt::BackgroundRole), QVariant(QColor(0, 255, 0)));
    EXPECT_EQ(model.data(first, 257), QVariant(true));
    EXPECT_EQ(model.data(first, 263), QVariant(QStringLiteral("1")));
    EXPECT_EQ(model.headerData(2, Qt::Horizontal), QVariant(QStringLiteral("Amount")));
    EXPECT_EQ(model.headerData(1, Qt::Vertical), QVariant(QStringLiteral("2")));
    // In Qt's item flags this is selectable 1, editable 2, drag 4, drop 8 and enabled 32, which
    // add up to 47.
    EXPECT_EQ(int(model.flags(first)), 0x2F);
    EXPECT_EQ(int(model.flags(QModelIndex())), 0);
    EXPECT_FALSE(model.setData(first, QStringLiteral("x"), Qt::DisplayRole));
    EXPECT_TRUE(model.setData(first, QStringLiteral("z"), Qt::EditRole));
    EXPECT_EQ(grid.rec(1).asString(QStringLiteral("Name")), QStringLiteral("z"));
    EXPECT_EQ(model.roleNames().value(384 + 1), QByteArray("Qty"));

    TBLDataSourceModel plain;
    EXPECT_EQ(plain.data(QModelIndex(), 264), QVariant(0));
    EXPECT_EQ(plain.rowCount(), 0);
}

TEST_F(ModelTest, DropsResolveOnlyHandlesOfThisProcessAndTree)
{
    AcceptAll accept;
    source->canDropEvents.push_back(&accept);
    // The caller owns what mimeData returns. Three indexes on two rows give three handles in the
    // order passed in, the first two being equal.
    std::unique_ptr<QMimeData> data(model.mimeData({model.index(2, 0), model.index(2, 1), model.index(0, 0)}));
    ASSERT_TRUE(data);
    EXPECT_TRUE(model.canDropMimeData(data.get(), Qt::MoveAction, -1, -1, model.index(1, 0)));
    ASSERT_EQ(accept.seen.count(), 3);
    EXPECT_EQ(accept.seen.at(0), accept.seen.at(1)) << "one row, one handle";
    EXPECT_EQ(TBLDataSourceModel::nodeOfHandle(accept.seen.at(2)), source->rootNode()->child(0));
    // The handler would accept this too, so the refusal is due to the link action.
    EXPECT_FALSE(model.canDropMimeData(data.get(), Qt::LinkAction, -1, -1, QModelIndex()));

    // Builds a payload by hand, a 64-bit process id and one 32-bit handle, so that one part can be
    // wrong at a time: first an unknown handle under the right process id, then a known handle
    // under another.
    auto payload = [](qint64 pid, qint32 handle) {
        QByteArray bytes;
        QDataStream stream(&bytes, QIODevice::WriteOnly);
        stream << pid << handle;
        auto* made = new QMimeData;
        made->setData(QLatin1String(TBLDataSourceModel::mimeType), bytes);
        return made;
    };
    const qint64 pid = QCoreApplication::applicationPid();
    std::unique_ptr<QMimeData> unknown(payload(pid, 987654));
    std::unique_ptr<QMimeData> foreign(payload(pid + 1, accept.seen.at(0)));
    EXPECT_FALSE(model.canDropMimeData(unknown.get(), Qt::CopyAction, -1, -1, QModelIndex()));
    EXPECT_FALSE(model.canDropMimeData(foreign.get(), Qt::CopyAction, -1, -1, QModelIndex()));

    // A reset forgets every handle: the old payload is refused.
    grid.detail.deleteRecord(grid.rec(6));
    EXPECT_FALSE(model.canDropMimeData(data.get(), Qt::CopyAction, -1, -1, QModelIndex()));
    source->canDropEvents.clear();
}

TEST_F(ModelTest, ObserverCallsBecomeModelSignals)
{
    QSignalSpy moves(&model, &QAbstractItemModel::rowsMoved);
    // The observer call names the row's final position, while rowsMoved names the row it is put in
    // front of, counted before the move. Going down from 2 to 5 is therefore reported as 6, and
    // going up from 5 to 2 as 2.
    model.onRowsMoved(source->rootNode(), 2, 5);
    ASSERT_EQ(moves.count(), 1);
    EXPECT_EQ(moves.at(0).at(4).toInt(), 6);
    model.onRowsMoved(source->rootNode(), 5, 2);
    EXPECT_EQ(moves.at(1).at(4).toInt(), 2);
    model.onRowsMoved(source->rootNode(), 3, 3);
    EXPECT_EQ(moves.count(), 2) << "Qt refuses a move onto itself";

    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // Of these two calls the one with role 257 is passed on, as a single report for both rows that
    // lists just this role.
    model.onRowsChanged({source->rootNode()->child(0), source->rootNode()->child(1)}, 2);
    model.onRowsChanged({source->rootNode()->child(0), source->rootNode()->child(1)}, 257);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(2).value<QVector<int>>(), QVector<int>{257});

    QSignalSpy updates(&model, &TBLDataSourceModel::updateRowNode);
    model.onUpdateRowNode(source->rootNode()->child(1), -1);
    ASSERT_EQ(updates.count(), 1);
    EXPECT_EQ(updates.at(0).at(0).value<QModelIndex>().row(), 1);

    // Without a source the model must still answer, as an empty one.
    model.setDataSource(nullptr);
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.columnCount(), 0);
}

TEST_F(ModelTest, AMalformedSortSettingKeepsTheOrderAndNothingLeavesTheModel)
{
    const QString first = model.data(model.index(0, 0)).toString();
    // The direction word is malformed on purpose. Views call sort from Qt's event handling, which
    // does not support exceptions passing through it, so the failure has to end inside the model,
    // with the rows in their old order and the source no longer marked as sorting.
    source->gridSetting()->setSortFieldNames(QStringLiteral("Name Down"));
    EXPECT_NO_THROW(model.sort(2, Qt::DescendingOrder));
    EXPECT_EQ(model.data(model.index(0, 0)).toString(), first);
    EXPECT_FALSE(source->isSorting());
}
