/*
 * Runs whole sessions on the main form: a project is opened or created, gets elements, is saved,
 * closed and reopened, and the stored records are compared with what the widgets show. The helpers
 * in the unnamed namespace query the project's tables on each call, so expectations rest on the
 * project's data and not on copies kept by the test. Modal windows are dealt with by ModalHandler
 * callbacks set up before the step that may open one, and file names and answers are queued in
 * prompt before the call that may ask. After a reopening the project pointer is fetched from the
 * form again.
 */
#include "MainFormFixture.h"

#include <QAction>
#include <QApplication>
#include <QAbstractButton>
#include <QComboBox>
#include <QListWidget>
#include <QMessageBox>
#include <QTreeView>

#include "GElementInfo.h"
#include "GridTyping.h"
#include "STKTCElementListWidget.h"
#include "STKTCFloorElementCopy.h"
#include "STKTCInputTableWidget.h"
#include "STKTCMainForm.h"
#include "STKTCProject.h"
#include "STKTCStructTypeSelectDialog.h"
#include "STKTInputColumns.h"
#include "TBLModel.h"
#include "TBLRecord.h"
#include "TBLTable.h"
#include "TBLView.h"
#include "TablePageElements.h"

namespace {

using TablePageEndToEnd = MainFormTest;

// The table is looked up anew for each call, so the helper also works on a project that has just
// been reopened. Names have to be Latin-1.
TBLTable tableOf(STKTCProject* project, const char* name)
{
    return project->getProjectModel().findTable(QString::fromLatin1(name), QStringLiteral("DB"));
}

QList<TBLRecord> records(STKTCProject* project, const char* name, const QString& filter)
{
    // The view lives only for this call. The records are copied into a list in view order, which
    // is empty when nothing matches.
    const TBLView view = tableOf(project, name).createView(filter);
    QList<TBLRecord> list;
    for (int i = 0; i < view.recordCount(); ++i)
        list << view.record(i);
    return list;
}

// Size, Length and Count of an element's detail rows that have a size, in order.
QStringList typedRows(STKTCProject* project, int floorId, const QString& name)
{
    const QList<TBLRecord> elements =
        records(project, "Element", QStringLiteral("(FloorID == %1)and(Name == '%2')").arg(floorId).arg(name));
    // Anything but exactly one match comes back as text, such as "elements: 0". A comparison with
    // the expected rows then fails with the count in its message, and first() below is not called
    // on an empty list.
    if (elements.size() != 1)
        return {QStringLiteral("elements: %1").arg(elements.size())};
    QStringList out;
    // Rows without a size are the ones the test has not typed in. A row with size 10*200, length
    // 1000 and count 2 becomes "10*200 1000 2".
    for (const TBLRecord& r : records(project, "Detail", QStringLiteral("ElementID == %1").arg(elements.first().id())))
        if (!r.asString("Size").isEmpty())
            out << QStringLiteral("%1 %2 %3").arg(r.asString("Size")).arg(r.asFloat("Length")).arg(r.asInteger("Count"));
    return out;
}

}

// A floor chosen, an element made and typed, copied to a second floor, saved and
// opened again: both floors hold it with its rows, and the reopened project closes
// without a question.
TEST_F(TablePageEndToEnd, AnElementTypedCopiedSavedAndReopenedIsOnBothFloors)
{
    const QString file = makeProjectFile(QStringLiteral("endtoend.stkt"));
    STKTCMainForm& w = mainForm();
    w.resize(1280, 800);
    w.show();
    w.openProjectFile(file);
    STKTCProject* project = w.getProject();
    ASSERT_TRUE(project->isLoaded());

    auto* combo = w.findChild<QComboBox*>(QStringLiteral("STKTCTableFrameFloorComboBox"));
    ASSERT_NE(combo, nullptr);
    ASSERT_GE(combo->count(), 3);  // two floors and the add item
    // A floor other than the one shown at opening, and a second one to copy to.
    const int chosen = combo->currentIndex() == 0 ? 1 : 0, target = 1 - chosen;
    // If item 0 is shown, item 1 is chosen and item 0 is the target; otherwise it is the other way
    // round. The index has to differ from the current one, because a combo box sends no change
    // signal when the same index is set again.
    combo->setCurrentIndex(chosen);
    // Gets from a combo item to a record id by the floor's name. A name without a floor gives -1,
    // which the checks for ids above 0 catch.
    const auto floorId = [&](int item) {
        const QList<TBLRecord> r = records(project, "Floor", QStringLiteral("Name == '%1'").arg(combo->itemText(item)));
        return r.isEmpty() ? -1 : r.first().id();
    };
    const int floor = floorId(chosen), other = floorId(target);
    ASSERT_GT(floor, 0);
    ASSERT_GT(other, 0);
    ASSERT_NE(floor, other);

    auto* list = w.findChild<STKTCElementListWidget*>();
    ASSERT_NE(list, nullptr);
    QAction* newAction = nullptr;
    // The action is recognised by its label alone, so a changed label ends the test at the null
    // check.
    for (QAction* a : list->findChildren<QAction*>())
        if (a->text() == QStringLiteral("新建"))
            newAction = a;
    ASSERT_NE(newAction, nullptr);
    // Has to exist before the action is triggered, since a modal dialog can keep trigger() from
    // returning until it is closed. Modal widgets that are not a QDialog are left alone.
    ModalHandler accept([](QWidget* modal) {
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->accept();
    });
    newAction->trigger();
    // Lets queued updates run before the list is asked which element it is on.
    QApplication::processEvents();
    const int elementId = list->elementInfo().elementId;
    ASSERT_GT(elementId, 0);
    TBLRecord element;
    // Searches the elements of all floors by id, so an element made on the wrong floor fails the
    // FloorID check instead of seeming not to exist.
    for (const TBLRecord& r : records(project, "Element", QString()))
        if (r.id() == elementId)
            element = r;
    ASSERT_EQ(element.id(), elementId);
    EXPECT_EQ(element.asInteger("FloorID"), floor);
    const QString name = element.asString("Name");

    auto* input = w.findChild<STKTCInputTableWidget*>();
    ASSERT_NE(input, nullptr);
    QList<TBLRecord> rows = records(project, "Detail", QStringLiteral("ElementID == %1").arg(elementId));
    // The new element has to bring rows of its own; the loop below fills the first two.
    ASSERT_GE(rows.size(), 2);
    const char* typed[][3] = {{"10*200", "1000", "2"}, {"L100*10", "2000", "3"}};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        // Columns 6, 7 and 8 take size, length and count, in the order of the typed array.
        for (int c = 0; c < 3; ++c)
            ASSERT_TRUE(typeInGrid(input->grid(), rows.at(i), 6 + c, QString::fromLatin1(typed[i][c])));
    }
    const QStringList expected = typedRows(project, floor, name);
    // Pins the rows to literal values first, so the later comparisons with expected cannot succeed
    // on two equally empty lists.
    ASSERT_EQ(expected, QStringList({"10*200 1000 2", "L100*10 2000 3"}));

    // Copies without the dialog. The check looks for the same name on the other floor, so the copy
    // has to keep its name there even though PolicyNewName is passed.
    copyElementsToFloors(project, {elementId}, {other}, PolicyNewName, {});
    EXPECT_EQ(typedRows(project, other, name), expected);

    // Queues the path the project was opened from, so a save that asks for a name still writes the
    // file reopened below.
    prompt.saveNames << file;
    ASSERT_TRUE(project->save());
    EXPECT_FALSE(project->isModified());
    ASSERT_TRUE(project->close());

    w.openProjectFile(file);
    project = w.getProject();
    ASSERT_TRUE(project->isLoaded());
    // The floor ids were read before saving, so this also requires that they survive the round
    // trip.
    EXPECT_EQ(typedRows(project, floor, name), expected);
    EXPECT_EQ(typedRows(project, other, name), expected);
    // Drops the questions of the earlier steps; what is in the list after close() was asked by
    // closing.
    prompt.questions.clear();
    EXPECT_FALSE(project->isModified());
    EXPECT_TRUE(project->close());
    EXPECT_TRUE(prompt.questions.isEmpty()) << prompt.questions.join('\n').toStdString();
}

// A new project with a structure type and elements of a type outside it, saved,
// closed and opened again: the tree offers the same types as before and every type
// that holds elements, and the element the list is on shows its rows in the table.
TEST_F(TablePageEndToEnd, AReopenedProjectKeepsEveryElementReachableAndShowsItsRows)
{
    STKTCMainForm& w = mainForm();
    w.resize(1280, 800);
    w.show();
    STKTCProject* project = w.getProject();
    project->newProj();
    ASSERT_TRUE(project->isLoaded());
    // Answers a message box with the first of its buttons and closes other modal windows, so that
    // none holds up the test.
    ModalHandler tip([](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal))
            box->buttons().value(0)->click();
        else
            modal->close();
    });
    {
        // The dialog is shown and not executed, so the calls below run straight on. Calling
        // itemClicked emits the signal of a click on the first type, and isSelectStructType() then
        // takes the choice over.
        STKTCStructTypeSelectDialog dialog(&w, &w);
        dialog.show();
        dialog.listWidget()->itemClicked(dialog.listWidget()->item(0));
        dialog.isSelectStructType();
    }
    auto* list = w.findChild<STKTCElementListWidget*>();
    ASSERT_NE(list, nullptr);
    // Reads the types from the second level of the group tree. The list is captured by reference,
    // so after the reopening the same lambda reads the list widget found then. Without the view it
    // gives an empty list.
    const auto shownTypes = [&] {
        QStringList names;
        auto* groups = list->findChild<QTreeView*>(QStringLiteral("elementGroupView"));
        const QAbstractItemModel* m = groups ? groups->model() : nullptr;
        for (int g = 0; m && g < m->rowCount(); ++g)
            for (int t = 0; t < m->rowCount(m->index(g, 0)); ++t)
                names << m->index(t, 0, m->index(g, 0)).data().toString();
        return names;
    };
    const QStringList chosen = shownTypes();
    const TBLTable types = project->getSysInfoModel().findTable(QStringLiteral("ElementTypeDict"), QStringLiteral("DB"));
    TBLRecord outside;
    // Stops at the first dictionary type the tree does not offer. Without such a type the test
    // could not tell whether a hidden type becomes reachable.
    for (int i = 0; i < types.recordCount() && outside.isNull(); ++i)
        if (!chosen.contains(types.record(i).asString("Description")))
            outside = types.record(i);
    ASSERT_FALSE(outside.isNull()) << "the structure type hides no element type";
    ASSERT_FALSE(chosen.isEmpty());

    // Elements of a shown type and of the hidden one, each with a row.
    TBLRecord inside;
    for (int i = 0; i < types.recordCount() && inside.isNull(); ++i)
        if (types.record(i).asString("Description") == chosen.first())
            inside = types.record(i);
    addElement(*project, 1, QStringLiteral("GZ-1"), {0}, inside.asInteger("TypeID"), chosen.first());
    addElement(*project, 1, QStringLiteral("LT-1"), {0}, outside.asInteger("TypeID"), outside.asString("Description"));
    // The elements come from a helper and not from the form, so the project is marked as changed
    // explicitly before it is saved.
    project->setModified();
    const QString file = docs(QStringLiteral("STKT/prj/reopen.stkt"));
    prompt.saveNames << file;
    ASSERT_TRUE(project->save());
    ASSERT_TRUE(project->close());

    w.openProjectFile(file);
    project = w.getProject();
    ASSERT_TRUE(project->isLoaded());
    list = w.findChild<STKTCElementListWidget*>();
    ASSERT_NE(list, nullptr);
    const QStringList reopened = shownTypes();
    // Checks for inclusion and not equality, because the type of LT-1 has to join the earlier
    // ones. The size check further down rules out a tree that simply lists the whole dictionary.
    for (const QString& name : chosen)
        EXPECT_TRUE(reopened.contains(name)) << name.toStdString();
    EXPECT_TRUE(reopened.contains(outside.asString("Description"))) << reopened.join(u' ').toStdString();
    EXPECT_LT(reopened.size(), types.recordCount());

    // The element the list is on shows its rows, without a click.
    const int current = list->elementInfo().elementId;
    ASSERT_GT(current, 0);
    auto* input = w.findChild<STKTCInputTableWidget*>();
    ASSERT_NE(input, nullptr);
    const QList<TBLRecord> rows = records(project, "Detail", QStringLiteral("ElementID == %1").arg(current));
    ASSERT_FALSE(rows.isEmpty());
    // A valid index means that the grid has a row for this very record.
    for (const TBLRecord& r : rows)
        EXPECT_TRUE(input->grid()->indexOfRecord(r, InputColumn::Size).isValid()) << r.asString("Name").toStdString();

    // A second element of the type: the list and the table go to it and stay there.
    QAction* newAction = nullptr;
    for (QAction* a : list->findChildren<QAction*>())
        if (a->text() == QStringLiteral("新建"))
            newAction = a;
    ASSERT_NE(newAction, nullptr);
    {
        // The block ends this handler once the element is made, so it no longer accepts dialogs
        // when the project is closed.
        ModalHandler accept([](QWidget* modal) {
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->accept();
        });
        newAction->trigger();
        QApplication::processEvents();
    }
    const int made = list->elementInfo().elementId;
    EXPECT_NE(made, current);
    const QList<TBLRecord> madeRecord = records(project, "Element", QStringLiteral("ElementID == %1").arg(made));
    ASSERT_EQ(madeRecord.size(), 1);
    auto* tree = list->findChild<QTreeView*>(QStringLiteral("STKTCElementListElementView"));
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->currentIndex().data().toString(), madeRecord.first().asString("Name"));
    // Only rows are compared, as the current cell may be in another column than the element name.
    EXPECT_EQ(input->grid()->currentIndex().row(),
              input->grid()->indexOfRecord(madeRecord.first(), InputColumn::ElementName).row());
    // The new element has not been saved, so the answer No is queued for closing to go through
    // without writing it.
    prompt.answers << STKTCPrompt::No;
    EXPECT_TRUE(project->close());
}
