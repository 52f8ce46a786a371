/*
 * Saves a project whose floors have all been given new identifiers, opens it again through the
 * main form and checks that the floor box, the element list and the input grid agree on the floor
 * shown. The test depends on telling a floor's Order from its record identifier: the two differ
 * for the floor of Order 1 here, so code that mixes them up would show the wrong rows.
 */
#include "MainFormFixture.h"

#include <QApplication>
#include <QComboBox>

#include "GElementInfo.h"
#include "STKTCElementListWidget.h"
#include "STKTCInputTableWidget.h"
#include "STKTCMainForm.h"
#include "STKTCProject.h"
#include "STKTInputColumns.h"
#include "TBLModel.h"
#include "TBLRecord.h"
#include "TBLTable.h"
#include "TBLTableView.h"
#include "TBLView.h"
#include "TablePageElements.h"

namespace {

using OpenFloor = MainFormTest;

TBLTable projectTable(STKTCProject* project, const char* name)
{
    return project->getProjectModel().findTable(QString::fromLatin1(name), QStringLiteral("DB"));
}

}

// The floors were removed and made again: no floor has the id 1 any more. The
// project opens on the floor the box shows, its first, with that floor's rows in
// the table, not on an empty floor 1.
TEST_F(OpenFloor, AProjectWithoutFloorOneOpensOnTheFloorTheBoxShows)
{
    STKTCMainForm& w = mainForm();
    w.resize(1280, 800);
    w.show();
    STKTCProject* project = w.getProject();
    project->newProj();
    ASSERT_TRUE(project->isLoaded());
    const int type = w.findChild<STKTCElementListWidget*>()->elementInfo().typeId;
    ASSERT_GT(type, 0);

    const TBLTable floors = projectTable(project, "Floor");
    QList<QPair<QString, int>> kept;
    // Deletes from the front until the table is empty, since the rows behind a deleted one move
    // up. Names and orders are kept so that the same floors can be appended again under new
    // identifiers.
    while (floors.recordCount() > 0) {
        const TBLRecord f = floors.record(0);
        kept << qMakePair(f.asString("Name"), f.asInteger("Order"));
        floors.deleteRecord(f);
    }
    ASSERT_FALSE(kept.isEmpty());
    // Stays at -1 if no such floor turns up, which the checks after the loop then report.
    int first = -1, foundation = -1;
    for (const auto& f : kept) {
        const TBLRecord r = floors.newRecord();
        r.setAsString("Name", f.first);
        r.setAsInteger("Order", f.second);
        floors.append(r);
        if (f.second == 1)
            first = r.id();
        if (f.second == 0)
            foundation = r.id();
    }
    // The premise of the test: no new record may have been given the identifier 1, or the case
    // would not be exercised.
    ASSERT_GT(first, 1);
    ASSERT_GT(foundation, 1);
    ASSERT_TRUE(floors.recordByID(1).isNull());
    // Two top rows with none below them, hence the two Detail rows expected at the end. The second
    // element, on the foundation, serves as the counterexample that must stay out of the grid.
    const int shown = addElement(*project, first, QStringLiteral("GZ-1"), {0, 0}, type, QString());
    const int below = addElement(*project, foundation, QStringLiteral("GZ-0"), {0, 0}, type, QString());
    project->setModified();
    const QString file = docs(QStringLiteral("STKT/prj/floors.stkt"));
    // Queued beforehand as the answer to the file name question that save() asks.
    prompt.saveNames << file;
    ASSERT_TRUE(project->save());
    ASSERT_TRUE(project->close());

    w.openProjectFile(file);
    // Fetched again after opening instead of relying on the pointer from before.
    project = w.getProject();
    ASSERT_TRUE(project->isLoaded());
    QApplication::processEvents();
    auto* box = w.findChild<QComboBox*>(QStringLiteral("STKTCTableFrameFloorComboBox"));
    auto* list = w.findChild<STKTCElementListWidget*>();
    auto* input = w.findChild<STKTCInputTableWidget*>();
    ASSERT_TRUE(box && list && input);
    // The box keeps the Order with its items, while the element list works with the identifier; so
    // 1 here and first below mean the same floor.
    const int boxFloor = box->currentData(Qt::UserRole).toInt();
    EXPECT_EQ(boxFloor, 1) << "the box shows the floor of Order 1";
    EXPECT_EQ(list->elementInfo().floorId, first);
    EXPECT_EQ(list->elementInfo().typeId, type);
    const TBLView rows = projectTable(project, "Detail").createView(QStringLiteral("ElementID = %1").arg(shown));
    ASSERT_EQ(rows.recordCount(), 2);
    // A record counts as shown when the grid can give a valid index for it.
    const auto inGrid = [&](const TBLRecord& r) {
        return input->grid()->indexOfRecord(r, InputColumn::ElementName).isValid();
    };
    EXPECT_TRUE(inGrid(projectTable(project, "Element").recordByID(shown)));
    for (int i = 0; i < rows.recordCount(); ++i)
        EXPECT_TRUE(inGrid(rows.record(i)));
    EXPECT_FALSE(inGrid(projectTable(project, "Element").recordByID(below)));
    EXPECT_TRUE(prompt.warnings.isEmpty()) << prompt.warnings.join(u'\n').toStdString();
}
