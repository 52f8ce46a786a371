// Started by a double click on a project file after crashes of two projects: the
// list proposes that file's own work, Return opens nothing older than the file,
// and the open's box fills and goes only once the table is drawn.
#include "JourneyTest.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProgressDialog>
#include <QSettings>
#include <QTest>
#include <QTreeWidget>

#include "JourneyCrashCopies.h"
#include "JourneyDriver.h"
#include "STKTCInputTableWidget.h"
#include "STKTCMainForm.h"
#include "TBLTableView.h"
#include "STKTCProject.h"
#include "TBLEngineRoot.h"
#include "TBLEngineUtils.h"
#include "TBLRecord.h"
#include "TBLTable.h"
#include "TestWait.h"

using namespace journey;

namespace {

// A window killed after the automatic save of a floor it never saved into file;
// the save's time set to secondsAgo, and the work left for later when deferred.
void leaveCrashCopy(const QString& home, const QString& file, int secondsAgo, bool deferred)
{
    const QString stkt = home + QStringLiteral("/Documents/STKT/");
    const QStringList before = QDir(stkt).entryList({QStringLiteral("session*.ini")});
    ASSERT_NO_FATAL_FAILURE(crashcopies::killAfterItsAutomaticSave(home, file));
    for (const QString& name : QDir(stkt).entryList({QStringLiteral("session*.ini")})) {
        if (before.contains(name))
            continue;
        QSettings record(stkt + name, QSettings::IniFormat);
        QFile save(record.value(QStringLiteral("autoSave")).toString());
        ASSERT_TRUE(save.open(QIODevice::ReadWrite));
        ASSERT_TRUE(save.setFileTime(QDateTime::currentDateTime().addSecs(-secondsAgo), QFileDevice::FileModificationTime));
        if (deferred)
            record.setValue(QStringLiteral("deferred"), true);
    }
}

void age(const QString& file, int secondsAgo)
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-secondsAgo), QFileDevice::FileModificationTime));
}

// The open's box as it goes: its bar then, and whether the table had been drawn.
class BoxWatch : public QObject
{
public:
    BoxWatch() { qApp->installEventFilter(this); }
    ~BoxWatch() override { qApp->removeEventFilter(this); }

    bool shown = false;
    bool gone = false;
    int hides = 0;
    int valueWhenGone = -1;
    int maximum = -1;
    bool tableDrawnBefore = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* box = qobject_cast<QProgressDialog*>(watched);
        if (box && box->labelText().contains(QStringLiteral("正在打开工程"))) {
            if (event->type() == QEvent::Show)
                shown = true;
            if (event->type() == QEvent::Hide && shown) {
                gone = true;
                ++hides;
                valueWhenGone = box->value();
                maximum = box->maximum();
            }
        }
        if (event->type() == QEvent::Paint && shown && hides == 0 && watched->isWidgetType()) {
            for (QWidget* w = static_cast<QWidget*>(watched); w; w = w->parentWidget())
                if (dynamic_cast<STKTCInputTableWidget*>(w))
                    tableDrawnBefore = true;
        }
        return false;
    }
};

}

class RecoveryList : public JourneyTest
{
};

// Crash copies of jobW and jobP, jobP's the newest; the window started by jobW.
// Its copy newer than the file: the list proposes it and Return opens it as jobW,
// which Ctrl+S writes. Its copy older than the file: proposed too, but Return
// leaves every copy for later and opens the file as saved, which Ctrl+S keeps.
TEST_F(RecoveryList, StartedByAFileTheListProposesItsOwnWork)
{
    const QString floor = QStringLiteral("第 9 层");
    for (const bool older : {false, true}) {
        SCOPED_TRACE(older ? "its copy older than the file" : "its copy newer than the file");
        const QString w = documents(QStringLiteral("STKT/prj/jobW-%1.stkt").arg(older));
        const QString p = documents(QStringLiteral("STKT/prj/jobP-%1.stkt").arg(older));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(w).path()));
        for (const QString& file : {w, p})
            ASSERT_TRUE(QFile::copy(QStringLiteral(STKT_BUILD_DIR "/bin/ProjData.tbl"), file));
        ASSERT_NO_FATAL_FAILURE(leaveCrashCopy(home.path(), w, older ? 2 * 3600 : 600, older));
        // jobP's run, as its record and save are left (a second killed window would
        // itself find jobW's run left behind).
        const QString pSave = documents(QStringLiteral("STKT/prj/jobP-%1-2026-01-01-10-00.stkt").arg(older));
        ASSERT_TRUE(QFile::copy(w, pSave));
        ASSERT_NO_FATAL_FAILURE(age(pSave, 60));
        QSettings pRecord(documents(QStringLiteral("STKT/session-p%1.ini").arg(older)), QSettings::IniFormat);
        pRecord.setValue(QStringLiteral("autoSave"), pSave);
        pRecord.setValue(QStringLiteral("project"), p);
        pRecord.sync();
        ASSERT_NO_FATAL_FAILURE(age(w, older ? 300 : 3 * 3600));
        ASSERT_NO_FATAL_FAILURE(age(p, 3 * 3600));

        QStringList proposed;
        DialogScript offer;
        offer.then([&](QWidget* dialog) {
            auto* list = dialog->findChild<QTreeWidget*>();
            if (!list) {
                ADD_FAILURE() << "not the list: " << describe(dialog).toStdString();
                return pressEscape()(dialog);
            }
            for (const QTreeWidgetItem* row : list->selectedItems())
                proposed << row->text(0) + u'|' + row->text(3);
            screenshot(older ? "recoverylist_started_by_its_file_older" : "recoverylist_started_by_its_file_newer");
            QTest::keyClick(list, Qt::Key_Return);
        });
        startWith(w);
        ASSERT_TRUE(offer.waitDone());
        settle();
        EXPECT_TRUE(offer.unexpected.isEmpty()) << offer.unexpected.join(u'\n').toStdString();
        ASSERT_EQ(proposed.size(), 1);
        EXPECT_TRUE(proposed.first().startsWith(QFileInfo(w).fileName() + u'|')) << proposed.first().toStdString();
        ASSERT_TRUE(project()->isLoaded());
        EXPECT_EQ(project()->filePath(), w);
        EXPECT_EQ(floorNames().contains(floor), !older) << floorNames().join(u' ').toStdString();
        screenshot(older ? "recoverylist_older_return_opened_the_file" : "recoverylist_newer_return_opened_the_copy");
        pressKey(grid(), Qt::Key_S, Qt::ControlModifier);
        settle();
        EXPECT_EQ(crashcopies::floorsInFile(w).contains(floor), !older);
        closeWindow();

        // Nothing dropped unasked: jobP's copy (and an older jobW copy) come again.
        QStringList next;
        DialogScript again;
        again.then([&](QWidget* box) {
            next << describe(box);
            pressEscape()(box);
        });
        window();
        ASSERT_TRUE(again.waitDone());
        settle();
        EXPECT_EQ(next.size(), 1);
        closeWindow();
        const QString stkt = documents(QStringLiteral("STKT/"));
        for (const QString& record : QDir(stkt).entryList({QStringLiteral("session*")}, QDir::Files))
            QFile::remove(stkt + record);
    }
}

// The open's bar follows its work to the end: full when the box goes, and the box
// goes only once the table has been drawn in the window.
TEST_F(RecoveryList, TheOpensBoxFillsAndGoesOnceTheTableIsDrawn)
{
    const QString file = documents(QStringLiteral("STKT/prj/boxed.stkt"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
    ASSERT_TRUE(QFile::copy(QStringLiteral(STKT_BUILD_DIR "/bin/ProjData.tbl"), file));
    BoxWatch watch;
    startWith(file);
    ASSERT_TRUE(waitFor(QStringLiteral("the open done"), [&] { return project()->isLoaded() && watch.gone; }));
    EXPECT_TRUE(watch.shown);
    EXPECT_EQ(watch.hides, 1) << "the box stays up to the end";
    EXPECT_EQ(watch.valueWhenGone, watch.maximum);
    EXPECT_GT(watch.maximum, 0);
    EXPECT_TRUE(watch.tableDrawnBefore);
}
