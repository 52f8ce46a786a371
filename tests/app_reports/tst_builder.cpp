/*
 * Runs ReportDataBuilder on a new project with one element on floor 2 and checks the message, the
 * saved report database and the outdated mark. Constructing the builder performs the whole run, so
 * the tests create a temporary and look at the results afterwards. The mark is set in SetUp, and
 * only the completed run is expected to clear it.
 */
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProgressDialog>
#include <QTimer>

#include "ProjectFixture.h"
#include "ReportDataBuilder.h"
#include "STKTCProject.h"
#include "STKTCReportState.h"
#include "SmallFileSystem.h"
#include "TBLEngineRoot.h"
#include "TBLEngineUtils.h"
#include "TBLRecord.h"
#include "TBLTable.h"

namespace {

// Keeps the information texts as well, so a test can tell a finished run from a cancelled one by
// its message.
class RecordingPrompt : public ScriptedPrompt
{
public:
    QStringList informations;
    void information(QWidget*, const QString&, const QString& text) override { informations << text; }
};

// The whole builder over an opened project and the shipped report database.
class ReportBuilderTest : public ProjectTest
{
protected:
    // The base class goes first, as the project and program folder used here belong to it.
    // QFile::copy does not overwrite, so an existing Report.tbl has to be removed before the copy.
    void SetUp() override
    {
        ProjectTest::SetUp();
        QFile::remove(programFile("report/Report.tbl"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(STKT_BUILD_DIR "/bin/report/Report.tbl"), programFile("report/Report.tbl")));
        STKTCPrompt::setInstance(&recording);
        project().newProj();
        setReportsOutdated(true);
        const TBLTable elements = project().getProjectModel().findTable("Element", "DB");
        TBLRecord e = elements.newRecord();
        e.setAsInteger("FloorID", 2);
        e.setAsString("Name", "GZ1");
        elements.append(e);
    }

    // Loads the database from disk into a fresh model, so it counts what was saved and not what
    // the project holds in memory.
    int savedRows(const QString& table)
    {
        TBLModel model = tbl::getEngine().createModel(0);
        TBLModelStorage(model).loadFromFile(project().getReportFilePath(), 0, 0);
        return model.findTable(table, "DB").recordCount();
    }

    RecordingPrompt recording;
};

} // namespace

TEST_F(ReportBuilderTest, ARunSavesTheTablesAndClearsTheOutdatedMark)
{
    ReportDataBuilder(mainForm.get(), {1, 2});
    EXPECT_EQ(recording.informations, QStringList{"生成新报表成功!"});
    EXPECT_FALSE(reportsOutdated());
    EXPECT_EQ(savedRows("ElementReport"), 1);
}

TEST_F(ReportBuilderTest, ACancelledProgressKeepsTheMarkButNotTheOldTables)
{
    // The timer can fire only while the builder lets events run, and it needs the progress dialog
    // to be open by then; otherwise nothing is cancelled and the message check fails.
    QTimer::singleShot(200, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QProgressDialog*>(w))
                dialog->cancel();
    });
    ReportDataBuilder(mainForm.get(), {2});
    EXPECT_EQ(recording.informations, QStringList{"您取消了生成新报表！"});
    EXPECT_TRUE(reportsOutdated());
    // The same single row as after a finished run, so the mark alone tells that the reports are
    // not current.
    EXPECT_EQ(savedRows("ElementReport"), 1);
}

TEST_F(ReportBuilderTest, NoFloorsTouchesNothing)
{
    const QByteArray before = readBytes(project().getReportFilePath());
    ReportDataBuilder(mainForm.get(), {});
    EXPECT_EQ(readBytes(project().getReportFilePath()), before);
    EXPECT_TRUE(recording.informations.isEmpty());
    EXPECT_TRUE(reportsOutdated());
}

// A full disk: the run says why it failed, the database of the last calculation stays
// whole with nothing left beside it, and the reports stay marked outdated.
TEST_F(ReportBuilderTest, AFullDiskEndsTheRunWithItsReasonAndKeepsTheLastDatabase)
{
    const QString file = project().getReportFilePath();
    const QString folder = QFileInfo(file).path();
    // Read before the mount, which hides the folder's own files.
    const QByteArray before = readBytes(file);
    ASSERT_FALSE(before.isEmpty());
    // A file system of a few hundred KB of its own over the report folder, full.
    SmallFileSystem disk(folder, 320);
    if (!disk.isMounted())
        GTEST_SKIP() << "no file system of its own can be mounted here: " << disk.error().toStdString();
    {
        // Puts the database back on the mounted file system. The block closes the file, so its
        // data is written out before the disk is filled.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(before), before.size());
    }
    ASSERT_TRUE(disk.fill());
    recording.warnings.clear();
    ReportDataBuilder(mainForm.get(), {1, 2});
    EXPECT_TRUE(recording.informations.isEmpty()) << recording.informations.join('\n').toStdString();
    ASSERT_EQ(recording.warnings.size(), 1);
    EXPECT_TRUE(recording.warnings.first().startsWith("生成报表失败：")) << recording.warnings.first().toStdString();
    EXPECT_TRUE(recording.warnings.first().contains("磁盘空间不足")) << recording.warnings.first().toStdString();
    EXPECT_EQ(readBytes(file), before);
    // QDir sorts by name without regard to case, so filler precedes Report.tbl. Hidden files are
    // listed too, so a leftover dot file would show.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), (QStringList{"filler", "Report.tbl"}));
    EXPECT_TRUE(reportsOutdated());
}
