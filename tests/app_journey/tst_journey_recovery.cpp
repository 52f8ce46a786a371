// A window killed after its automatic save: the work comes back into the project
// it belongs to, and is there next week when the project is opened from the list.
#include "JourneyTest.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTableWidget>

#include "JourneyDriver.h"
#include "STKTCAppFolders.h"
#include "STKTCDefaultPage.h"
#include "STKTCMainForm.h"
#include "STKTCProject.h"
#include "TBLTableView.h"
#include "TestWait.h"

using namespace journey;

namespace {

const char documentsVariable[] = "STKT_JOURNEY_RECOVERY_DOCUMENTS";

// True once a record of this run names an automatic save.
bool autoSaveRecorded(const QString& documents)
{
    for (const QFileInfo& record : QDir(documents + QStringLiteral("/STKT")).entryInfoList({QStringLiteral("session*.ini")}))
        if (!QSettings(record.filePath(), QSettings::IniFormat).value(QStringLiteral("autoSave")).toString().isEmpty())
            return true;
    return false;
}

}

class Recovery : public JourneyTest
{
};

// The killed window: the estimator's project saved once, a new element since, the
// automatic save every second; it says where the element is and waits to be killed.
TEST_F(Recovery, DISABLED_TheWindowThatIsKilled)
{
    QSettings().setValue(QStringLiteral("autoSaveSeconds"), 1);
    QStringList made;
    ASSERT_NO_FATAL_FAILURE(saveNewProjectWithElement(documentsVariable, QStringLiteral("jobR.stkt"), made));
    ASSERT_TRUE(project()->isModified());
    const QString shared = QString::fromLocal8Bit(qgetenv(documentsVariable));
    ASSERT_TRUE(waitFor(QStringLiteral("the automatic save"), [&] { return autoSaveRecorded(shared); }));
    tellAndWait("saved", made);
}

TEST_F(Recovery, KilledAfterItsAutomaticSaveTheWorkComesBackIntoTheProject)
{
    const QString file = documents(QStringLiteral("STKT/prj/jobR.stkt"));
    OtherWindow killed;
    ASSERT_NO_FATAL_FAILURE(
        startOtherWindow(killed, documentsVariable, QStringLiteral("Recovery.DISABLED_TheWindowThatIsKilled"), "saved"));
    killed.process.kill();
    ASSERT_TRUE(killed.process.waitForFinished(testwait::deadlineMs()));
    const QString floor = killed.floor, type = killed.type, name = killed.element;

    DialogScript offer;
    QString offered;
    offer.then([&](QWidget* box) {
        offered = describe(box);
        pressButton(QStringLiteral("打开"))(box);
    });
    window();
    ASSERT_TRUE(offer.waitDone());
    EXPECT_TRUE(offered.contains(QStringLiteral("jobR.stkt"))) << offered.toStdString();
    ASSERT_TRUE(project()->isLoaded());
    EXPECT_EQ(project()->filePath(), file);
    EXPECT_TRUE(project()->isModified());
    const auto elementShown = [&] {
        return chooseInCombo(floorBox(), floor) && clickTreeText(typeTree(), type) && elementNames().contains(name);
    };
    EXPECT_TRUE(elementShown()) << elementNames().join(u' ').toStdString();
    screenshot("recovery_taken_into_the_project");

    // Ctrl+S writes the project's own file, asking nothing.
    pressKey(grid(), Qt::Key_S, Qt::ControlModifier);
    settle();
    EXPECT_FALSE(project()->isModified());
    closeWindow();

    // Next week: the project from the start page's list, the element in it.
    auto* start = window().findChild<STKTCDefaultPage*>();
    ASSERT_NE(start, nullptr);
    QTableWidget* recent = start->recentTable();
    ASSERT_GE(recent->rowCount(), 1);
    ASSERT_NE(recent->item(0, 0), nullptr);
    EXPECT_TRUE(recent->item(0, 0)->text().contains(QStringLiteral("jobR"))) << recent->item(0, 0)->text().toStdString();
    EXPECT_EQ(recent->item(1, 0) ? recent->item(1, 0)->text() : QString(), QString()) << "one row for the project";
    clickIndex(recent, recent->model()->index(0, 0));
    clickIndex(recent, recent->model()->index(0, 0), true);
    ASSERT_TRUE(waitFor(QStringLiteral("the project opened from the list"), [&] { return project()->isLoaded(); }));
    EXPECT_EQ(project()->filePath(), file);
    EXPECT_TRUE(elementShown()) << elementNames().join(u' ').toStdString();
    screenshot("recovery_reopened_from_the_list");
}
