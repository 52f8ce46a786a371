// A window killed after its automatic save: the work comes back into the project
// it belongs to, and is there next week when the project is opened from the list.
#include "JourneyTest.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTableWidget>

#include "JourneyCrashCopies.h"
#include "JourneyDriver.h"
#include "STKTCAppFolders.h"
#include "STKTCDefaultPage.h"
#include "STKTCMainForm.h"
#include "STKTCProject.h"
#include "TBLEngineRoot.h"
#include "TBLEngineUtils.h"
#include "TBLRecord.h"
#include "TBLTable.h"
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

namespace crashcopies {

void killAfterItsAutomaticSave(const QString& home, const QString& file)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QStringLiteral(AUTOSAVER_PROGRAM),
                {QStringLiteral(STKT_BUILD_DIR "/bin/"), home + QStringLiteral("/Documents"), file, QStringLiteral("autosave")});
    ASSERT_TRUE(child.waitForStarted(testwait::deadlineMs()));
    QByteArray said;
    ASSERT_TRUE(testwait::pollFor("the automatic save", [&] {
        child.waitForReadyRead(200);
        said += child.readAllStandardOutput();
        return said.contains("saved") || child.state() != QProcess::Running;
    }));
    ASSERT_TRUE(said.contains("saved"));
    child.kill();
    ASSERT_TRUE(child.waitForFinished(testwait::deadlineMs()));
}

QStringList floorsInFile(const QString& file)
{
    const TBLModel model = tbl::getEngine().createModel(1);
    TBLModelStorage(model).loadFromFile(file, 0, 0);
    QStringList names;
    const TBLTable floors = model.findTable(QStringLiteral("Floor"), QStringLiteral("DB"));
    for (int i = 0; !floors.isNull() && i < floors.recordCount(); ++i)
        names << floors.record(i).asString(QStringLiteral("Name"));
    return names;
}

}

using crashcopies::floorsInFile;
using crashcopies::killAfterItsAutomaticSave;

namespace {

bool anyProgressShown()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->inherits("QProgressDialog") && w->isVisible())
            return true;
    return false;
}

}

// Started by its project file after a crash, as by a double click: the offer
// comes alone, before the open and without its box, and no second question
// follows; what its answer leaves in the window is what Ctrl+S writes. 打开 and
// 丢弃 settle it; work left for later comes again at the next start, after the
// project was saved, and says it is older than the file.
TEST_F(Recovery, StartedByItsProjectFileTheOfferComesFirstAndAlone)
{
    const QString floor = QStringLiteral("第 9 层");
    const struct {
        const char* answer;
        bool taken;
        bool later;
    } answers[] = {{"打开", true, false}, {"丢弃", false, false}, {"以后再说", false, true}};
    for (const auto& a : answers) {
        const QString answer = QString::fromUtf8(a.answer);
        SCOPED_TRACE(a.answer);
        const QString file = documents(QStringLiteral("STKT/prj/jobA-%1.stkt").arg(answer));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
        ASSERT_TRUE(QFile::copy(QStringLiteral(STKT_BUILD_DIR "/bin/ProjData.tbl"), file));
        ASSERT_NO_FATAL_FAILURE(killAfterItsAutomaticSave(home.path(), file));

        bool progressWithOffer = true;
        QString offered;
        DialogScript offer;
        offer.then([&](QWidget* box) {
            progressWithOffer = anyProgressShown();
            offered = describe(box);
            if (a.later)
                pressEscape()(box);
            else
                pressButton(answer)(box);
        });
        startWith(file);
        ASSERT_TRUE(offer.waitDone());
        settle();
        EXPECT_TRUE(offer.unexpected.isEmpty()) << offer.unexpected.join(u'\n').toStdString();
        EXPECT_FALSE(progressWithOffer);
        EXPECT_TRUE(offered.contains(QFileInfo(file).fileName())) << offered.toStdString();
        ASSERT_TRUE(project()->isLoaded());
        EXPECT_EQ(project()->filePath(), file);
        EXPECT_EQ(project()->isModified(), a.taken);
        EXPECT_EQ(floorNames().contains(floor), a.taken) << floorNames().join(u' ').toStdString();
        screenshot(a.taken ? "recovery_started_by_its_file_taken" : a.later ? "recovery_started_by_its_file_later"
                                                                             : "recovery_started_by_its_file_discarded");
        pressKey(grid(), Qt::Key_S, Qt::ControlModifier);
        settle();
        EXPECT_FALSE(project()->isModified());
        EXPECT_EQ(floorsInFile(file).contains(floor), a.taken);
        closeWindow();

        if (a.later) {
            DialogScript again;
            QString text;
            again.then([&](QWidget* box) {
                text = describe(box);
                pressButton(QStringLiteral("打开"))(box);
            });
            startWith(file);
            ASSERT_TRUE(again.waitDone());
            EXPECT_TRUE(text.contains(QStringLiteral("比工程文件旧"))) << text.toStdString();
            EXPECT_TRUE(floorNames().contains(floor)) << floorNames().join(u' ').toStdString();
            pressKey(grid(), Qt::Key_S, Qt::ControlModifier);
            settle();
            EXPECT_TRUE(floorsInFile(file).contains(floor));
            closeWindow();
        }
        // Settled: the next start offers nothing and opens the file as saved.
        DialogScript none;
        startWith(file);
        settle(200);
        EXPECT_TRUE(none.unexpected.isEmpty()) << none.unexpected.join(u'\n').toStdString();
        EXPECT_FALSE(project()->isModified());
        EXPECT_EQ(floorNames().contains(floor), a.taken || a.later);
        closeWindow();
    }
}
