#include "WidgetFixture.h"

#include <QRandomGenerator>
#include <QScopeGuard>

#include "STKTCBatchScope.h"
#include "STKTCAppFolders.h"
#include "STKTCElementListWidget.h"
#include "STKTCStateListener.h"
#include "TabrixHeaderView.h"
#include "TBLDataSourceModel.h"
#include "TBLDataSourceObserver.h"
#include "TBLRowNode.h"
#include "TBLViewNode.h"

namespace {

// A row as the comparison sees it: depth, kind, view node and record.
QString describe(const TBLCustomRowNode* row)
{
    const TBLRecord record = row->record();
    const QString kind = row->isHeaderRow() ? QStringLiteral("H") : row->isTotalRow() ? QStringLiteral("T") : QString();
    const int view = row->viewNode() ? row->viewNode()->index() : -1;
    return QStringLiteral("%1 %2%3:%4").arg(row->level()).arg(kind).arg(view).arg(record.isNull() ? 0 : record.id());
}

// The rows in pre-order; a row whose position is not its place among its
// siblings shows as such.
QStringList treeOf(const TBLDataSource& source)
{
    QVector<TBLCustomRowNode*> rows;
    source.allRows(rows);
    QStringList lines;
    for (const TBLCustomRowNode* row : qAsConst(rows)) {
        QString line = describe(row);
        if (row->parent()->child(row->position()) != row)
            line += QStringLiteral(" (misplaced)");
        lines << line;
    }
    return lines;
}

// The same tree built from nothing: a second source of the same setting over the same views.
QStringList rebuiltTreeOf(TBLDataSource& live)
{
    auto* fresh = new TBLGridDataSource();
    fresh->retain();
    fresh->loadGridSetting(STKTCAppFolders::programFolder() + QStringLiteral("Detail.tbf"));
    fresh->gridSetting()->setTotalRowAtFooter(false);
    QVector<TBLView> views;
    for (const TBLViewNode* node : live.viewNodes()->nodes())
        views << node->view();
    fresh->assignViews(views);
    fresh->setActive(true);
    const QStringList tree = treeOf(*fresh);
    fresh->setActive(false);
    fresh->releaseRef();
    return tree;
}

// The live tree is the one built anew, and the grid shows its rows.
void expectTreeAsRebuiltAndShown(TBLDataSource& source, TBLTableView* grid)
{
    const QStringList tree = treeOf(source);
    ASSERT_EQ(tree, rebuiltTreeOf(source));
    QStringList shown;
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        shown << describe(grid->recordAt(row));
    ASSERT_EQ(shown, tree);
}

// Counts the rows the source placed one by one and the rebuilds it reported.
struct PlacementCounter : TBLDataSourceViewObserver
{
    void onCurrentChanged(TBLCustomRowNode*, int) override {}
    void onRowsInserted(TBLCustomRowNode*, int) override { ++placed; }
    void onRowsRemoved(TBLCustomRowNode*, int) override { ++removed; }
    void onRowRangeInserted(TBLCustomRowNode* parent, int first, int last) override
    {
        ++runs;
        TBLDataSourceViewObserver::onRowRangeInserted(parent, first, last);
    }
    void onRowRangeRemoved(TBLCustomRowNode* parent, int first, int last) override
    {
        ++runs;
        TBLDataSourceViewObserver::onRowRangeRemoved(parent, first, last);
    }
    void onRowsMoved(TBLCustomRowNode*, int, int) override {}
    void onDataChanged(TBLCustomRowNode*, int, int) override {}
    void onReset() override { ++resets; }
    void onRowsChanged(QVector<TBLCustomRowNode*>, int) override {}
    void onUpdateRowNode(TBLCustomRowNode*, int) override {}
    int placed = 0;
    int removed = 0;
    int runs = 0;
    int resets = 0;
};

} // namespace

// Inserted rows are placed into the shown tree where a rebuild would put them:
// a random run of single and batched inserts (rows and split plates, in three
// elements), deletes and undos, the tree and the grid's rows compared with a
// tree built anew after every step.
TEST_F(WidgetTest, InsertedRowsStandWhereARebuildPutsThem)
{
    const TBLTable details = table("Detail");
    QList<int> elementIds{element.id()};
    for (int i = 0; i < 2; ++i)
        elementIds << newElement(1, QStringLiteral("GZ-%1").arg(i + 2), 1).id();
    for (int i = 0; i < 12; ++i) {
        const TBLRecord row = addDetail();
        row.setAsInteger("ElementID", elementIds.at(i % 3));
    }
    project->setModified();
    mainForm->notifyStateListeners(5, 1, 1);
    auto* source = dynamic_cast<TBLGridDataSource*>(grid()->dataSourceModel()->dataSource());
    ASSERT_TRUE(source);
    ASSERT_TRUE(source->viewNodes()->count() == 2 && source->viewNodes()->at(1)->viewIsTable())
        << "the grid shows whole tables";
    PlacementCounter counter;
    source->addObserver(&counter);
    const auto unobserve = qScopeGuard([&] { source->removeObserver(&counter); });

    QRandomGenerator random(20261218);
    const auto newRow = [&] {
        const TBLRecord row = details.newRecord();
        const TBLRecord near = details.record(random.bounded(details.recordCount()));
        row.setAsInteger("ElementID", near.asInteger("ElementID"));
        // A split plate under a row of the element, or a row of its own.
        const bool plate = near.asInteger("pID") <= 0 && random.bounded(3) == 0;
        row.setAsInteger("pID", plate ? near.id() : 0);
        row.setAsString("Name", QStringLiteral("R%1").arg(row.id()));
        details.insertRecord(random.bounded(details.recordCount() + 1), row);
    };
    for (int step = 0; step < 80; ++step) {
        const int kind = random.bounded(10);
        QString what;
        if (kind < 4) {
            what = QStringLiteral("insert");
            newRow();
        } else if (kind < 6) {
            const int count = 2 + random.bounded(40);
            what = QStringLiteral("batch of %1").arg(count);
            source->holdDataChanges();
            for (int i = 0; i < count; ++i)
                newRow();
            source->releaseDataChanges();
        } else if (kind < 8 && details.recordCount() > 4) {
            what = QStringLiteral("delete");
            details.deleteRecord(details.record(random.bounded(details.recordCount())));
        } else {
            what = QStringLiteral("undo");
            project->undo();
        }
        project->setModified();
        // What a rebuild left pending, done as the next update does it.
        source->beginUpdate();
        source->endUpdate();
        QApplication::processEvents();
        SCOPED_TRACE(QStringLiteral("step %1: %2").arg(step).arg(what).toStdString());
        ASSERT_NO_FATAL_FAILURE(expectTreeAsRebuiltAndShown(*source, grid()));
    }
    EXPECT_GT(counter.placed, 20) << "single rows were placed one by one";
    EXPECT_GT(counter.removed, 10) << "deleted rows were taken out";
    EXPECT_GT(counter.runs, 10) << "batches and undos were told in runs";
}

// The commands of the table on rows, and their undo and redo, change the shown
// tree where they change it: after each, the tree and the grid's rows are what
// a rebuild gives, and nothing was rebuilt.
TEST_F(WidgetTest, CommandsOnRowsChangeTheTreeWhereTheyChangeIt)
{
    // The element list carries out the deletes, as in the main window.
    STKTCElementListWidget list(mainForm.get());
    mainForm->notifyStateListeners(0, 1, 1);
    const TBLTable details = table("Detail");
    const TBLRecord second = newElement(1, "GZ-2", 1);
    const TBLRecord third = newElement(1, "GZ-3", 2);
    for (const TBLRecord& e : {element, second, third}) {
        for (int i = e == element ? 1 : 0; i < 6; ++i) {
            const TBLRecord row = addDetail();
            row.setAsInteger("ElementID", e.id());
            row.setAsString("Name", QStringLiteral("%1-%2").arg(e.asString("Name")).arg(i));
        }
    }
    // A split plate below a row of the first element.
    const TBLRecord plate = addDetail();
    plate.setAsInteger("pID", first.id());
    project->setModified();
    mainForm->notifyStateListeners(5, 1, 1);
    auto* source = dynamic_cast<TBLGridDataSource*>(grid()->dataSourceModel()->dataSource());
    ASSERT_TRUE(source);
    PlacementCounter counter;
    source->addObserver(&counter);
    const auto unobserve = qScopeGuard([&] { source->removeObserver(&counter); });
    const auto rowsOf = [&](const TBLRecord& e) {
        QList<TBLRecord> rows;
        const TBLView view = details.createView(QStringLiteral("ElementID = %1").arg(e.id()));
        for (int i = 0; i < view.recordCount(); ++i)
            rows << view.record(i);
        return rows;
    };
    const auto paste = [&](const QList<TBLRecord>& copied, const TBLRecord& target) {
        selectRows(copied);
        widget->clickCopy();
        selectRows({target});
        widget->clickPaste();
    };
    const struct {
        const char* name;
        std::function<void()> run;
    } commands[] = {
        {"a paste after the first row", [&] { paste(rowsOf(second).mid(0, 3), rowsOf(element).first()); }},
        {"a paste in the middle", [&] { paste(rowsOf(third).mid(1, 2), rowsOf(second).at(2)); }},
        {"a paste after the last row", [&] { paste(rowsOf(element).mid(2, 4), rowsOf(third).last()); }},
        {"a delete across two elements",
         [&] {
             selectRows(rowsOf(element).mid(4, 2) + rowsOf(second).mid(0, 2));
             widget->deleteRows();
         }},
        {"a delete of every row of the last element",
         [&] {
             selectRows(rowsOf(third));
             widget->deleteRows();
         }},
        {"a delete of an element with its rows",
         [&] {
             // As the table's delete tells the element list once the user confirmed.
             const STKTCBatchScope batch(STKTCCommandLog::instance(project->getProjectModel(), false));
             const STKTCInputTableRows::HeldCellReports held(widget->rows(), true);
             mainForm->notifyStateListeners(StateElementDetailsDeleted, 1, second.id());
         }},
        {"a delete of the first row", [&] {
             selectRows({rowsOf(element).first()});
             widget->deleteRows();
         }},
    };
    const auto check = [&](const QString& stage) {
        QApplication::processEvents();
        SCOPED_TRACE(stage.toStdString());
        expectTreeAsRebuiltAndShown(*source, grid());
        // Each row at its setting's height, element rows and detail rows apart, as after a rebuild.
        for (int row = 0; row < grid()->model()->rowCount(); ++row) {
            const TBLCustomRowNode* node = grid()->recordAt(row);
            ASSERT_EQ(grid()->verticalHeader()->sectionSize(row), source->rowHeight(node->parent(), node->position(), 0))
                << qPrintable(describe(node));
        }
        ASSERT_TRUE(source->currentRow());
        EXPECT_EQ(source->currentRow()->record(), source->currentRecord());
    };
    for (const auto& command : commands) {
        const int before = details.recordCount();
        command.run();
        ASSERT_NE(details.recordCount(), before) << command.name;
        ASSERT_NO_FATAL_FAILURE(check(QStringLiteral("%1").arg(command.name)));
        project->undo();
        ASSERT_EQ(details.recordCount(), before) << command.name;
        ASSERT_NO_FATAL_FAILURE(check(QStringLiteral("%1 undone").arg(command.name)));
        project->redo();
        ASSERT_NO_FATAL_FAILURE(check(QStringLiteral("%1 redone").arg(command.name)));
        project->undo();
        ASSERT_NO_FATAL_FAILURE(check(QStringLiteral("%1 undone again").arg(command.name)));
    }
    EXPECT_EQ(counter.resets, 0) << "no command rebuilt the tree";
    EXPECT_GE(counter.runs, 4 * int(std::size(commands)));
}
