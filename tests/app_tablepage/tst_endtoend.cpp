#include "MainFormFixture.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>

#include "GElementInfo.h"
#include "GridTyping.h"
#include "STKTCElementListWidget.h"
#include "STKTCFloorElementCopy.h"
#include "STKTCInputTableWidget.h"
#include "STKTCMainForm.h"
#include "STKTCProject.h"
#include "TBLModel.h"
#include "TBLRecord.h"
#include "TBLTable.h"
#include "TBLView.h"

namespace {

using TablePageEndToEnd = MainFormTest;

TBLTable tableOf(STKTCProject* project, const char* name)
{
    return project->getProjectModel().findTable(QString::fromLatin1(name), QStringLiteral("DB"));
}

QList<TBLRecord> records(STKTCProject* project, const char* name, const QString& filter)
{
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
    if (elements.size() != 1)
        return {QStringLiteral("elements: %1").arg(elements.size())};
    QStringList out;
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
    combo->setCurrentIndex(chosen);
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
    for (QAction* a : list->findChildren<QAction*>())
        if (a->text() == QStringLiteral("新建"))
            newAction = a;
    ASSERT_NE(newAction, nullptr);
    ModalHandler accept([](QWidget* modal) {
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->accept();
    });
    newAction->trigger();
    QApplication::processEvents();
    const int elementId = list->elementInfo().elementId;
    ASSERT_GT(elementId, 0);
    TBLRecord element;
    for (const TBLRecord& r : records(project, "Element", QString()))
        if (r.id() == elementId)
            element = r;
    ASSERT_EQ(element.id(), elementId);
    EXPECT_EQ(element.asInteger("FloorID"), floor);
    const QString name = element.asString("Name");

    auto* input = w.findChild<STKTCInputTableWidget*>();
    ASSERT_NE(input, nullptr);
    QList<TBLRecord> rows = records(project, "Detail", QStringLiteral("ElementID == %1").arg(elementId));
    ASSERT_GE(rows.size(), 2);
    const char* typed[][3] = {{"10*200", "1000", "2"}, {"L100*10", "2000", "3"}};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        for (int c = 0; c < 3; ++c)
            ASSERT_TRUE(typeInGrid(input->grid(), rows.at(i), 6 + c, QString::fromLatin1(typed[i][c])));
    }
    const QStringList expected = typedRows(project, floor, name);
    ASSERT_EQ(expected, QStringList({"10*200 1000 2", "L100*10 2000 3"}));

    copyElementsToFloors(project, {elementId}, {other}, PolicyNewName, {});
    EXPECT_EQ(typedRows(project, other, name), expected);

    prompt.saveNames << file;
    ASSERT_TRUE(project->save());
    EXPECT_FALSE(project->isModified());
    ASSERT_TRUE(project->close());

    w.openProjectFile(file);
    project = w.getProject();
    ASSERT_TRUE(project->isLoaded());
    EXPECT_EQ(typedRows(project, floor, name), expected);
    EXPECT_EQ(typedRows(project, other, name), expected);
    prompt.questions.clear();
    EXPECT_FALSE(project->isModified());
    EXPECT_TRUE(project->close());
    EXPECT_TRUE(prompt.questions.isEmpty()) << prompt.questions.join('\n').toStdString();
}
