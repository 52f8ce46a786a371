#include "MainFormFixture.h"

#include <QApplication>
#include <QItemSelectionModel>

#include "GElementInfo.h"
#include "STKTCCommandLog.h"
#include "STKTCElementListWidget.h"
#include "STKTCInputTableWidget.h"
#include "STKTCMainForm.h"
#include "STKTCProject.h"
#include "STKTCStateListener.h"
#include "STKTInputColumns.h"
#include "TBLEngineRoot.h"
#include "TBLEngineUtils.h"
#include "TBLField.h"
#include "TBLModel.h"
#include "TBLRecord.h"
#include "TBLTable.h"
#include "TBLRowNode.h"
#include "TBLTableView.h"
#include "TBLView.h"
#include "TBXException.h"
#include "TablePageElements.h"

namespace {

// Fails the next broadcast of the code, as an engine error inside a listener would.
class FailingListener : public STKTCStateListener
{
public:
    int code = -1;
    void onStateChanged(int state, QVariant, QVariant) override
    {
        if (state != code)
            return;
        code = -1;
        raiseTBLError(QStringLiteral("Record is locked"), -1);
    }
};

// Two elements of the shown floor and type in the real window, each with a
// plain row, a welded section with two split plates and another plain row, and
// an element of another floor that no delete here may touch.
class DeleteRows : public MainFormTest
{
protected:
    void SetUp() override
    {
        MainFormTest::SetUp();
        STKTCMainForm& w = mainForm();
        w.resize(1280, 800);
        w.show();
        project = w.getProject();
        project->newProj();
        ASSERT_TRUE(project->isLoaded());
        list = w.findChild<STKTCElementListWidget*>();
        input = w.findChild<STKTCInputTableWidget*>();
        ASSERT_NE(list, nullptr);
        ASSERT_NE(input, nullptr);
        const GElementInfo info = list->elementInfo();
        floor = info.floorId;
        ASSERT_GT(info.typeId, 0);
        for (int e = 0; e < 2; ++e)
            shown << addElement(floor, info.typeId, QStringLiteral("GZ-%1").arg(e + 1));
        other = addElement(floor + 100, info.typeId, QStringLiteral("GZ-9"));
        project->setModified();
        // The new elements reach the tree and the table as a floor choice does.
        w.notifyStateListeners(StateFloorSelected, floor, floor);
        QApplication::processEvents();
        const TBLRecord last = details("ElementID == " + QString::number(shown.last())).last();
        ASSERT_TRUE(input->grid()->indexOfRecord(last, InputColumn::ElementName).isValid());
        before = snapshot();
        prompt.warnings.clear();
    }

    TBLTable table(const char* name) const
    {
        return project->getProjectModel().findTable(QString::fromLatin1(name), QStringLiteral("DB"));
    }
    QList<TBLRecord> details(const QString& filter) const
    {
        const TBLView view = table("Detail").createView(filter);
        QList<TBLRecord> out;
        for (int i = 0; i < view.recordCount(); ++i)
            out << view.record(i);
        return out;
    }
    int addElement(int floorId, int type, const QString& name)
    {
        const int id = ::addElement(*project, floorId, name, {}, type, QString());
        addRowGroup(id, QString(), 1000, 1);
        return id;
    }
    // A plain row, a welded section with two split plates and another plain row,
    // each named by its size and the suffix.
    void addRowGroup(int elementId, const QString& suffix, double length, int count)
    {
        const TBLTable rows = table("Detail");
        const auto add = [&](const QString& size, int parent) {
            const TBLRecord d = rows.newRecord();
            d.setAsInteger("ElementID", elementId);
            d.setAsInteger("pID", parent);
            d.setAsString("Name", size + suffix);
            d.setAsString("Size", size);
            d.setAsFloat("Length", length);
            d.setAsInteger("Count", count);
            rows.append(d);
            return d.id();
        };
        add(QStringLiteral("10*200"), 0);
        const int welded = add(QStringLiteral("H400*200*8*12"), 0);
        add(QStringLiteral("-8*376"), welded);
        add(QStringLiteral("-12*200"), welded);
        add(QStringLiteral("L100*10"), 0);
    }
    // Every element and detail row with the fields a delete and its undo must keep.
    QStringList snapshot() const
    {
        QStringList out;
        for (const char* name : {"Element", "Detail"}) {
            const TBLTable t = table(name);
            for (int i = 0; i < t.recordCount(); ++i) {
                const TBLRecord r = t.record(i);
                out << QStringLiteral("%1 %2 %3 %4 %5")
                           .arg(QLatin1String(name))
                           .arg(r.id())
                           .arg(r.asString("Name"))
                           .arg(QLatin1String(name) == QLatin1String("Detail") ? r.asString("ElementID") : r.asString("FloorID"))
                           .arg(QLatin1String(name) == QLatin1String("Detail") ? r.asString("pID") : QString());
            }
        }
        return out;
    }
    // Selects the grid rows of the records, and only them, and deletes them as
    // the menu's "删除行" does.
    void deleteRows(const QList<TBLRecord>& records)
    {
        TBLTableView* grid = input->grid();
        QItemSelection selection;
        for (const TBLRecord& r : records) {
            const QModelIndex at = grid->indexOfRecord(r, InputColumn::ElementName);
            ASSERT_TRUE(at.isValid()) << r.asString("Name").toStdString();
            selection.select(at, at);
        }
        grid->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        input->deleteRows();
        QApplication::processEvents();
    }
    // The grid shows exactly the element rows and the detail rows of the shown elements.
    void expectGridShowsTheDatabase()
    {
        TBLTableView* grid = input->grid();
        for (int id : shown) {
            EXPECT_TRUE(grid->indexOfRecord(table("Element").recordByID(id), InputColumn::ElementName).isValid()) << id;
            for (const TBLRecord& d : details("ElementID == " + QString::number(id)))
                EXPECT_TRUE(grid->indexOfRecord(d, InputColumn::ElementName).isValid())
                    << d.asString("Name").toStdString();
        }
    }
    // After a delete that left `after`: one undo brings back the rows, one redo
    // takes them again, and the grid follows both.
    void expectOneStepEachWay(const QStringList& after)
    {
        project->undo();
        EXPECT_EQ(snapshot(), before);
        expectGridShowsTheDatabase();
        project->redo();
        EXPECT_EQ(snapshot(), after);
        expectGridShowsTheDatabase();
        EXPECT_TRUE(prompt.warnings.isEmpty()) << prompt.warnings.join('\n').toStdString();
    }
    STKTCCommandLog* log() const { return STKTCCommandLog::instance(project->getProjectModel(), false); }
    // Every field of every element and detail row of the model, in table order.
    static QStringList contentOf(const TBLModel& model)
    {
        QStringList out;
        for (const char* name : {"Element", "Detail"}) {
            const TBLTable t = model.findTable(QString::fromLatin1(name), QStringLiteral("DB"));
            for (int i = 0; i < t.recordCount(); ++i) {
                const TBLRecord r = t.record(i);
                QStringList fields;
                for (int f = 0; f < r.fieldCount(); ++f)
                    fields << r.field(f).asString();
                out << QLatin1String(name) + QLatin1Char(' ') + fields.join(QLatin1Char('|'));
            }
        }
        return out;
    }
    // What the project saved to a file holds, read back by the engine.
    QStringList savedContent(const QString& name) const
    {
        const QString file = docs(name);
        TBLModelStorage(project->getProjectModel()).saveToFile(file, 1, 1);
        const TBLModel loaded = tbl::getEngine().createModel(1);
        TBLModelStorage(loaded).loadFromFile(file, 0, 0);
        return contentOf(loaded);
    }
    // The records of the grid's rows, in the order shown.
    QList<int> gridRecordIds() const
    {
        QList<int> ids;
        TBLTableView* grid = input->grid();
        for (int r = 0; r < grid->model()->rowCount(); ++r) {
            const TBLCustomRowNode* node = grid->recordAt(r);
            ids << (node ? node->record().id() : 0);
        }
        return ids;
    }

    STKTCProject* project = nullptr;
    STKTCElementListWidget* list = nullptr;
    STKTCInputTableWidget* input = nullptr;
    int floor = 0;
    QList<int> shown;
    int other = 0;
    QStringList before;
};

}

// Some rows of both elements, a welded section among them: those rows and the
// section's plates go, one undo brings them all back, one redo takes them again.
TEST_F(DeleteRows, SomeRowsOfTwoElementsGoAndComeBackInOneStep)
{
    const QList<TBLRecord> first = details("ElementID == " + QString::number(shown.first()));
    const QList<TBLRecord> second = details("ElementID == " + QString::number(shown.last()));
    ASSERT_EQ(first.size(), 5);
    deleteRows({first.at(0), first.at(1), second.at(4)});
    EXPECT_TRUE(prompt.warnings.isEmpty()) << prompt.warnings.join('\n').toStdString();
    EXPECT_FALSE(log()->isInBatch());
    QStringList names;
    for (const TBLRecord& d : details("ElementID == " + QString::number(shown.first())))
        names << d.asString("Name");
    EXPECT_EQ(names, QStringList{"L100*10"});
    EXPECT_EQ(details("ElementID == " + QString::number(shown.last())).size(), 4);
    EXPECT_EQ(details("ElementID == " + QString::number(other)).size(), 5);
    EXPECT_EQ(table("Element").recordCount(), 3);
    expectGridShowsTheDatabase();
    expectOneStepEachWay(snapshot());
}

// Every detail row of the shown elements: the element rows stay and are shown,
// nothing is reported, and the delete is one undo step and one redo step.
TEST_F(DeleteRows, EveryRowOfTheShownElementsGoesInOneStep)
{
    QList<TBLRecord> rows;
    for (int id : shown)
        rows << details("ElementID == " + QString::number(id));
    ASSERT_EQ(rows.size(), 10);
    deleteRows(rows);
    EXPECT_TRUE(prompt.warnings.isEmpty()) << prompt.warnings.join('\n').toStdString();
    EXPECT_FALSE(log()->isInBatch());
    for (int id : shown)
        EXPECT_TRUE(details("ElementID == " + QString::number(id)).isEmpty()) << id;
    EXPECT_EQ(details("ElementID == " + QString::number(other)).size(), 5);
    EXPECT_EQ(table("Element").recordCount(), 3);
    expectGridShowsTheDatabase();
    expectOneStepEachWay(snapshot());
    project->undo();
    EXPECT_EQ(snapshot(), before);
}

// An engine error inside the command (here in the refresh that ends it) is the
// user's message in the program's language, the command log is left closed, and
// one undo takes back what the command had done.
TEST_F(DeleteRows, AFailureInsideTheCommandIsShownAndTheLogClosed)
{
    FailingListener failing;
    failing.code = StateElementTypeSelected;
    mainForm().addStateListener(&failing);
    deleteRows({details("ElementID == " + QString::number(shown.first())).first()});
    mainForm().removeStateListener(&failing);
    ASSERT_EQ(prompt.warnings.size(), 1);
    EXPECT_TRUE(prompt.warnings.first().startsWith(QStringLiteral("操作未能完成："))) << prompt.warnings.first().toStdString();
    EXPECT_TRUE(prompt.warnings.first().contains(QStringLiteral("Record is locked")));
    EXPECT_FALSE(log()->isInBatch());
    EXPECT_EQ(details("ElementID == " + QString::number(shown.first())).size(), 4);
    project->undo();
    EXPECT_EQ(snapshot(), before);
}

// Most rows of an element of many rows, welded sections and split plates among
// them, the current row first of them: the table, the grid, the sums and the
// saved file are what deleting them one by one leaves, and one undo restores
// all of it.
TEST_F(DeleteRows, ALargeElementLosesItsRowsAsOneByOneDeletesWould)
{
    const TBLTable rows = table("Detail");
    const int large = shown.first();
    // 300 groups of a plain row, a welded section with two plates and another plain row.
    for (int group = 0; group < 300; ++group)
        addRowGroup(large, QStringLiteral("-%1").arg(group), 1000 + group, 1 + group % 3);
    project->setModified();
    mainForm().notifyStateListeners(StateFloorSelected, floor, floor);
    QApplication::processEvents();
    before = snapshot();
    const QStringList contentBefore = contentOf(project->getProjectModel());
    const QList<int> gridBefore = gridRecordIds();
    // Every row but each fourth group's, and a lone plate of those groups.
    QList<TBLRecord> doomed;
    const QList<TBLRecord> all = details("ElementID == " + QString::number(large));
    ASSERT_EQ(all.size(), 5 + 1500);
    for (int i = 0; i < all.size(); ++i) {
        const int group = (i - 5) / 5, place = (i - 5) % 5;
        if (i < 5 || group % 4 != 0 || place == 2)
            doomed << all.at(i);
    }
    input->grid()->setCurrentIndex(input->grid()->indexOfRecord(doomed.first(), InputColumn::ElementName));

    deleteRows(doomed);
    ASSERT_TRUE(prompt.warnings.isEmpty()) << prompt.warnings.join('\n').toStdString();
    const QStringList batched = contentOf(project->getProjectModel());
    const QStringList batchedFile = savedContent(QStringLiteral("batched.stkt"));
    const QList<int> batchedGrid = gridRecordIds();
    EXPECT_EQ(batchedFile, batched);
    expectGridShowsTheDatabase();
    const TBLCustomRowNode* current = input->grid()->recordAt(input->grid()->currentIndex().row());
    ASSERT_TRUE(current && !current->record().isNull());
    EXPECT_FALSE(current->record().isDeleted());

    project->undo();
    EXPECT_EQ(contentOf(project->getProjectModel()), contentBefore);
    EXPECT_EQ(savedContent(QStringLiteral("undone.stkt")), contentBefore);
    EXPECT_EQ(gridRecordIds(), gridBefore);

    // The same rows one by one; a plate already gone with its section is skipped.
    for (const TBLRecord& gone : qAsConst(doomed)) {
        const TBLRecord r = rows.recordByID(gone.id());
        if (r.isNull() || r.isDeleted())
            continue;
        deleteRows({r});
    }
    ASSERT_TRUE(prompt.warnings.isEmpty()) << prompt.warnings.join('\n').toStdString();
    EXPECT_EQ(contentOf(project->getProjectModel()), batched);
    EXPECT_EQ(savedContent(QStringLiteral("onebyone.stkt")), batchedFile);
    EXPECT_EQ(gridRecordIds(), batchedGrid);
}
