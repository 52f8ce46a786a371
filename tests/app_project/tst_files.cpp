/*
 * Exercises the life of a project file: creating, opening, saving, closing, automatic saving and
 * restoring from a backup, with refused and failing writes among them. The tests drive the object
 * that project() returns and queue the user's replies in prompt, whose record of questions,
 * warnings and dialog start folders tells afterwards what the user was shown. Results are often
 * read back from disk through loadFile(), which uses a model of its own. Replies must be queued
 * before the call that asks for them, and a setting or message handler changed by a test is put
 * back by it.
 */
#include "ProjectFixture.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressDialog>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QTime>
#include <QTimer>

#include <functional>

#include <sys/stat.h>

#include "STKTCCommandLog.h"
#include "STKTCEventTurns.h"
#include "SmallFileSystem.h"
#include "STKTCProject.h"
#include "STKTCReportState.h"
#include "TBLDatabase.h"
#include "TBLEngineRoot.h"
#include "TBLEngineUtils.h"
#include "TBLModel.h"
#include "TBLRecord.h"
#include "TBLTable.h"
#include "TBLView.h"
#include "TestWait.h"

namespace {

// The values are set before append(), so the row enters the table complete; fields not listed keep
// what newRecord() gave them. A test that needs the project marked as modified calls setModified()
// itself.
TBLRecord addRecord(const TBLModel& model, const QString& table, const QList<QPair<QString, QVariant>>& values)
{
    const TBLTable t = model.findTable(table, "DB");
    const TBLRecord r = t.newRecord();
    for (const auto& v : values)
        r.setAsVariant(v.first, v.second);
    t.append(r);
    return r;
}

// Reads the file into a fresh model with no link to the open project, so a check on it speaks for
// what reached the disk.
TBLModel loadFile(const QString& file)
{
    TBLModel m = tbl::getEngine().createModel(1);
    TBLModelStorage(m).loadFromFile(file, 0, 0);
    return m;
}

// A missing table gives an empty list: isNull() is tested ahead of recordCount() in the loop
// condition. The names come in the order of the rows, which the comparisons rely on.
QStringList namesIn(const TBLModel& m, const QString& table)
{
    QStringList out;
    const TBLTable t = m.findTable(table, "DB");
    for (int i = 0; !t.isNull() && i < t.recordCount(); ++i)
        out << t.record(i).asString("Name");
    return out;
}

QString versionIn(const TBLModel& m)
{
    return m.findTable("Version", "DB").record(0).asString("Version");
}

}

using ProjectFiles = ProjectTest;

TEST_F(ProjectFiles, NewEditSaveCloseAndReopenLeaveEveryFileInPlace)
{
    // Of the signal's arguments the tests read 0, the name shown, 1, which is empty after a close,
    // and 2, which is 1 for a new project.
    QSignalSpy names(&project(), &STKTCProject::projectNameChanged);
    project().newProj();
    ASSERT_TRUE(project().isLoaded());
    EXPECT_TRUE(project().isNewProject());
    EXPECT_EQ(project().fileBacked(), 0);
    EXPECT_TRUE(mainForm->calls.contains("initPages"));
    ASSERT_FALSE(names.isEmpty());
    EXPECT_EQ(names.first().at(0).toString(), QString("工程1"));
    EXPECT_EQ(names.first().at(2).toInt(), 1);
    // The first undo never takes back the page build or the version stamp.
    EXPECT_EQ(STKTCCommandLog::instance(project().getProjectModel(), false)->undo(), -1);

    // The template already holds two floors, so this one is the third, the one that FloorID 3 in
    // the Element row below points to.
    addRecord(project().getProjectModel(), "Floor", {{"Name", "第2层"}, {"Order", 2}});
    project().setModified();
    addRecord(project().getProjectModel(), "Element", {{"FloorID", 3}, {"ElementType", 1}, {"Name", "GZ-1"}});
    addRecord(project().getProjectModel(), "Detail", {{"ElementID", 1}, {"pID", 0}, {"Name", "GZ-1"}});
    project().setModified();
    EXPECT_TRUE(project().isModified());

    // A project name may hold characters that a file name cannot: "/..:" reaches the save dialog
    // as three underscores, giving GZ___工程 as the proposed file.
    project().setBaseName("GZ/..:工程");
    const QString file = docs("STKT/prj/bridge.stkt");
    prompt.saveNames << docs("STKT/prj/bridge");
    ASSERT_TRUE(project().save());
    EXPECT_EQ(prompt.dialogStarts.last(), docs("STKT/prj/GZ___工程"));
    EXPECT_FALSE(project().isModified());
    EXPECT_FALSE(project().isNewProject());
    EXPECT_EQ(project().filePath(), file);
    // Saving also empties the undo history; -1 means that there was nothing to take back.
    EXPECT_EQ(STKTCCommandLog::instance(project().getProjectModel(), false)->undo(), -1);

    ASSERT_TRUE(project().close());
    EXPECT_TRUE(prompt.questions.isEmpty());  // saved and unchanged: nothing to ask
    EXPECT_FALSE(project().isLoaded());
    EXPECT_TRUE(reportsOutdated());
    EXPECT_EQ(names.last().at(1).toString(), QString());

    // The backup's name begins with the minute of the save, so the expected name is built from the
    // clock in the same pattern.
    const QString backup = docs("STKT/backup/") + QDateTime::currentDateTime().toString("yyyy-MM-dd-hh-mm") + "-bridge.stkt";
    for (const QString& f : {file, backup, project().snapshotPath()}) {
        const TBLModel m = loadFile(f);
        EXPECT_EQ(namesIn(m, "Floor"), QStringList({"基础层", "第1层", "第2层"})) << f.toStdString();
        EXPECT_EQ(namesIn(m, "Element"), QStringList({"GZ-1"})) << f.toStdString();
        EXPECT_EQ(versionIn(m), programVersion());
    }

    // A log left behind by a crash is gone when the project is opened again.
    STKTCCommandLog* history = STKTCCommandLog::instance(TBLModel(), false);
    // Naming the project's file makes the log return the path it would use for that project, where
    // the leftover is then planted.
    history->logFileName(file);
    const QString log = history->logFilePath();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(log).path()));
    QFile stale(log);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("stale");
    stale.close();
    ASSERT_TRUE(project().open(file));
    EXPECT_EQ(namesIn(project().getProjectModel(), "Element"), QStringList({"GZ-1"}));
    // A new log may exist by now, so its content is compared rather than its absence demanded.
    EXPECT_NE(readBytes(log), QByteArray("stale"));
    EXPECT_EQ(STKTCCommandLog::instance(project().getProjectModel(), false)->undo(), -1);
    EXPECT_EQ(project().fileBacked(), 1);
    EXPECT_FALSE(project().isNewProject());

    // The live project goes first; the recent list is then checked in UserInfo.tbl itself. One
    // save and one reopening of the same path must have left a single row.
    resetProject();
    const TBLModel user = loadFile(docs("STKT/UserInfo.tbl"));
    const TBLTable recent = user.findTable("projectOpenInfo", "DB");
    ASSERT_EQ(recent.recordCount(), 1);
    EXPECT_EQ(recent.record(0).asString("path"), file);
}

TEST_F(ProjectFiles, SavingTwiceKeepsOneRecentRowAtTheTop)
{
    const QString a = docs("STKT/prj/a.stkt"), b = docs("STKT/prj/b.stkt");
    buildTbl(projectJson(programVersion()), a);
    buildTbl(projectJson(programVersion()), b);
    ASSERT_TRUE(project().open(a));
    ASSERT_TRUE(project().save());
    ASSERT_TRUE(project().open(b));
    ASSERT_TRUE(project().save());
    // a is used, then b, then a again: the row of a moves back above b, and the second save in a
    // row adds nothing, which leaves a, b.
    ASSERT_TRUE(project().open(a));
    ASSERT_TRUE(project().save());
    ASSERT_TRUE(project().save());
    const TBLTable recent = project().getUserInfoModel().findTable("projectOpenInfo", "DB");
    ASSERT_EQ(recent.recordCount(), 2);
    EXPECT_EQ(recent.record(0).asString("path"), a);
    EXPECT_EQ(recent.record(1).asString("path"), b);
    // Numbers in the Chinese order, never a month's English name.
    EXPECT_EQ(recent.record(0).asString("date"), QDate::currentDate().toString("yyyy/M/d"));
}

// The save and close rules, one row per scenario.
struct FileCase {
    // Becomes the test's name through the generator at the end, so it must be unique and consist
    // of letters, digits or underscores.
    const char* name;
    bool newProject;
    bool edit;
    QList<STKTCPrompt::Answer> answers;
    // File names relative to STKT/prj, handed to the save dialog in turn; an empty list stands for
    // a cancelled dialog.
    QStringList saveNames;
    bool closes;
    // Expected closeChoice(): 1 when the project closes saved or unchanged, 2 when it closes with
    // its changes discarded, 3 when it stays open.
    int choice;
    // Follows the choice: the snapshot goes with a discarding No and stays otherwise.
    bool snapshotLeft;
};

class ProjectFileCases : public ProjectTest, public ::testing::WithParamInterface<FileCase>
{
};

TEST_P(ProjectFileCases, CloseAsksAndActsOnTheAnswer)
{
    const FileCase& c = GetParam();
    const QString file = docs("STKT/prj/p.stkt");
    if (c.newProject) {
        project().newProj();
    } else {
        buildTbl(projectJson(programVersion()), file);
        ASSERT_TRUE(project().open(file));
    }
    // No file name is queued at this point, so a new project's save may come back false, which the
    // second operand lets pass; a project from a file has to save.
    ASSERT_TRUE(project().save() || c.newProject);  // a snapshot exists either way
    ASSERT_TRUE(QFileInfo::exists(project().snapshotPath()));
    if (c.edit) {
        addRecord(project().getProjectModel(), "Floor", {{"Name", "x"}});
        project().setModified();
    }
    prompt.answers = c.answers;
    QStringList names;
    for (const QString& n : c.saveNames)
        names << docs("STKT/prj/") + n;
    prompt.saveNames = names;
    EXPECT_EQ(project().close(), c.closes);
    EXPECT_EQ(project().isLoaded(), !c.closes);
    // One question for a project that was never saved or was edited; an unchanged one from a file
    // closes silently. A cancelled file dialog does not count as a second question.
    EXPECT_EQ(prompt.questions.size(), (c.newProject || c.edit) ? 1 : 0);
    EXPECT_EQ(project().closeChoice(), c.choice);
    EXPECT_EQ(QFileInfo::exists(project().snapshotPath()), c.snapshotLeft);
    EXPECT_TRUE(prompt.warnings.isEmpty()) << prompt.warnings.join("; ").toStdString();
}

// Yes alone does not close a new project: without a name for the dialog, close() returns false
// with choice 3 and the snapshot stays. With "n" queued, the same answer saves under that name and
// ends in choice 1.
INSTANTIATE_TEST_SUITE_P(
    Scenarios, ProjectFileCases,
    ::testing::Values(FileCase{"UnchangedClosesWithoutAsking", false, false, {}, {}, true, 1, true},
                      FileCase{"EditedYesSaves", false, true, {STKTCPrompt::Yes}, {}, true, 1, true},
                      FileCase{"EditedNoDiscardsTheSnapshot", false, true, {STKTCPrompt::No}, {}, true, 2, false},
                      FileCase{"EditedCancelStaysOpen", false, true, {STKTCPrompt::Cancel}, {}, false, 3, true},
                      FileCase{"NeverSavedAsksEvenUnchanged", true, false, {STKTCPrompt::No}, {}, true, 2, false},
                      FileCase{"NewYesThenCancelledDialogStaysOpen", true, false, {STKTCPrompt::Yes}, {}, false, 3,
                               true},
                      FileCase{"NewYesThenNamedSaves", true, true, {STKTCPrompt::Yes}, {"n"}, true, 1, true}),
    [](const ::testing::TestParamInfo<FileCase>& info) { return std::string(info.param.name); });

TEST_F(ProjectFiles, AFailedSaveChangesNothingAndKeepsTheProjectOpen)
{
    const QString folder = docs("STKT/prj/ro");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = folder + "/p.stkt";
    buildTbl(projectJson(programVersion()), file);
    ASSERT_TRUE(project().open(file));
    const QByteArray before = readBytes(file);
    addRecord(project().getProjectModel(), "Floor", {{"Name", "x"}});
    project().setModified();
    const int recentBefore = project().getUserInfoModel().findTable("projectOpenInfo", "DB").recordCount();
    QSignalSpy names(&project(), &STKTCProject::projectNameChanged);
    // A read-only folder stops other users; a folder in the file's place stops root too.
    ASSERT_EQ(chmod(folder.toLocal8Bit().constData(), 0555), 0);
    // Root passes over permission bits, so the folder gets them back and the project file becomes
    // a folder with something in it, which no file can replace.
    if (geteuid() == 0) {
        ASSERT_EQ(chmod(folder.toLocal8Bit().constData(), 0755), 0);
        ASSERT_TRUE(QFile::remove(file));
        ASSERT_TRUE(QDir().mkpath(file + "/blocker"));
    }
    EXPECT_FALSE(project().save());
    ASSERT_EQ(prompt.warnings.size(), 1);
    EXPECT_TRUE(prompt.warnings.first().startsWith("工程保存失败：")) << prompt.warnings.first().toStdString();
    EXPECT_TRUE(project().isModified());
    EXPECT_TRUE(names.isEmpty());
    EXPECT_EQ(project().getUserInfoModel().findTable("projectOpenInfo", "DB").recordCount(), recentBefore);
    // The undo history goes with a successful save; after a failed one the user must still be able
    // to step back.
    EXPECT_TRUE(STKTCCommandLog::instance(project().getProjectModel(), false)->canUndo());

    // "是" with a save that fails keeps the project open.
    prompt.answers << STKTCPrompt::Yes;
    EXPECT_FALSE(project().close());
    EXPECT_EQ(project().closeChoice(), 3);
    EXPECT_TRUE(project().isLoaded());
    chmod(folder.toLocal8Bit().constData(), 0755);
    // For root the file itself was replaced above, so there are no old bytes to compare; the
    // blocker must still be there.
    if (geteuid() != 0)
        EXPECT_EQ(readBytes(file), before);
    else
        EXPECT_TRUE(QFileInfo(file + "/blocker").isDir());
}

// A save that wrote the project but not the backup and the snapshot in the full
// program folder says so once: the project is saved, those two copies are not.
TEST_F(ProjectFiles, ASaveWhoseCopiesCannotBeWrittenSaysExactlyThat)
{
    // The project lies outside STKT, so filling the disk mounted there leaves its own save
    // possible.
    const QString folder = documents.path() + "/elsewhere";
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = folder + "/p.stkt";
    buildTbl(projectJson(programVersion()), file);
    ASSERT_TRUE(project().open(file));
    ASSERT_TRUE(prompt.warnings.isEmpty()) << prompt.warnings.join('\n').toStdString();
    // The program's folder on a small disk of its own, full.
    SmallFileSystem disk(docs("STKT"), 256);
    // Mounted after the open, whose own writes under STKT thereby stay off the small disk. Where
    // mounting is not possible, the test is skipped and not failed.
    if (!disk.isMounted())
        GTEST_SKIP() << "no file system of its own can be mounted here: " << disk.error().toStdString();
    // The folder is made while there is still room; otherwise the save could fail on the folder
    // and not on writing the file.
    ASSERT_TRUE(QDir().mkpath(docs("STKT/backup")));
    ASSERT_TRUE(disk.fill());
    addRecord(project().getProjectModel(), "Floor", {{"Name", "saved"}});
    project().setModified();

    EXPECT_TRUE(project().save());
    EXPECT_FALSE(project().isModified());
    EXPECT_TRUE(namesIn(loadFile(file), "Floor").contains("saved"));
    ASSERT_EQ(prompt.warnings.size(), 1) << prompt.warnings.join('\n').toStdString();
    // One warning with three lines: the project's own success first, then the backup, then the
    // snapshot, each failed copy with its reason at the end.
    const QStringList lines = prompt.warnings.first().split('\n');
    ASSERT_EQ(lines.size(), 3) << prompt.warnings.first().toStdString();
    EXPECT_EQ(lines[0], "工程已保存到 " + QDir::toNativeSeparators(file) + "。");
    EXPECT_TRUE(lines[1].startsWith("备份未能写入：无法写入文件 [")) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].startsWith("最近一次保存的快照未能写入：无法写入文件 [")) << lines[2].toStdString();
    for (const QString& line : lines.mid(1))
        EXPECT_TRUE(line.endsWith("磁盘空间不足")) << line.toStdString();
    EXPECT_FALSE(prompt.warnings.first().contains("工程保存失败"));
    // Nothing torn is left where the copies would be.
    EXPECT_EQ(QDir(docs("STKT/backup")).entryList(QDir::Files | QDir::Hidden), QStringList());
    EXPECT_FALSE(QFileInfo::exists(project().snapshotPath()));
}

// An open whose backup cannot be written in the full program folder opens all the
// same and says so in Chinese, not as a failed save.
TEST_F(ProjectFiles, AnOpenOnAFullDiskSaysTheProjectIsOpenAndWhichFileIsMissing)
{
    const QString folder = documents.path() + "/elsewhere";
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = folder + "/p.stkt";
    buildTbl(projectJson(programVersion()), file);
    project();
    SmallFileSystem disk(docs("STKT"), 256);
    if (!disk.isMounted())
        GTEST_SKIP() << "no file system of its own can be mounted here: " << disk.error().toStdString();
    ASSERT_TRUE(QDir().mkpath(docs("STKT/backup")));
    ASSERT_TRUE(QDir().mkpath(docs("STKT/log")));
    ASSERT_TRUE(disk.fill());

    ASSERT_TRUE(project().open(file));
    EXPECT_TRUE(project().isLoaded());
    // Other warnings may appear on a full disk, so the message about unwritten files is picked out
    // and must occur once. None may carry the engine's English wording.
    QStringList files;
    for (const QString& w : qAsConst(prompt.warnings)) {
        EXPECT_FALSE(w.contains("Error") || w.contains("Cannot")) << w.toStdString();
        if (w.startsWith("工程已打开，但有文件未能写入："))
            files << w;
    }
    ASSERT_EQ(files.size(), 1) << prompt.warnings.join('\n').toStdString();
    EXPECT_TRUE(files.first().contains("/STKT/backup/")) << files.first().toStdString();
    EXPECT_TRUE(files.first().endsWith("磁盘空间不足")) << files.first().toStdString();
}

TEST_F(ProjectFiles, OpenRefusesWhatIsNoProjectAndWritesNothing)
{
    project();
    const QString missing = docs("STKT/prj/missing.stkt");
    const QString garbage = docs("STKT/prj/garbage.stkt");
    const QString noDb = docs("STKT/prj/nodb.stkt");
    QFile g(garbage);
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    g.write("not a project");
    g.close();
    // A readable model with the right tables, but under the database name Other: the refusal must
    // come from the missing DB and not from a broken file.
    buildTbl(modelJson(1, {{QStringLiteral("Other"), projectTables(programVersion())}}), noDb);
    const QByteArray garbageBytes = readBytes(garbage), noDbBytes = readBytes(noDb);
    const QStringList backupsBefore = QDir(docs("STKT/backup")).entryList(QDir::Files);
    for (const QString& f : {missing, garbage, noDb}) {
        // Cleared per file so that the count of one holds for each refusal separately.
        prompt.warnings.clear();
        EXPECT_FALSE(project().open(f));
        ASSERT_EQ(prompt.warnings.size(), 1) << f.toStdString();
        EXPECT_TRUE(prompt.warnings.first().startsWith("无法打开工程“" + f + "”：")) << prompt.warnings.first().toStdString();
        EXPECT_FALSE(project().isLoaded());
    }
    EXPECT_FALSE(QFileInfo::exists(missing));
    EXPECT_EQ(readBytes(garbage), garbageBytes);
    EXPECT_EQ(readBytes(noDb), noDbBytes);
    EXPECT_EQ(QDir(docs("STKT/backup")).entryList(QDir::Files), backupsBefore);
}

TEST_F(ProjectFiles, OpeningClearsTheNewProjectFlagAndWritesTheFileBack)
{
    const QString file = docs("STKT/prj/o.stkt");
    buildTbl(projectJson(programVersion()), file);
    // Sets the flag that the open has to clear; the queued No lets the unsaved new project go.
    project().newProj();
    prompt.answers << STKTCPrompt::No;
    ASSERT_TRUE(project().open(file));
    EXPECT_FALSE(project().isNewProject());
    EXPECT_EQ(project().loadedPath(), file);
    // The write-back and its backup of the same minute.
    const QString backup = docs("STKT/backup/") + QDateTime::currentDateTime().toString("yyyy-MM-dd-hh-mm") + "-o.stkt";
    EXPECT_TRUE(QFileInfo::exists(backup));
    EXPECT_EQ(versionIn(loadFile(file)), programVersion());
    // Unchanged after an open: close asks nothing.
    EXPECT_TRUE(project().close());
    // That one question is the one about the new project before the open; the close added none.
    EXPECT_EQ(prompt.questions.size(), 1);
}

// A never-saved new project's working copy goes once nothing can offer it again:
// a close answered 否, a save, an open or a new project in its place, the end of
// the program. Only a run that never ends normally leaves it for the next start.
TEST_F(ProjectFiles, ANewProjectsWorkingCopyGoesWhenNothingCanOfferItAgain)
{
    const QString other = docs("STKT/prj/other.stkt");
    buildTbl(projectJson(programVersion()), other);
    // Each entry ends the new project in one way and queues any reply its step needs. The loop can
    // then treat them alike: create, note the path, end, look.
    const struct {
        const char* how;
        std::function<void()> end;
    } ends[] = {
        {"closed unsaved", [&] {
             prompt.answers << STKTCPrompt::No;
             EXPECT_TRUE(project().close());
         }},
        {"saved", [&] {
             prompt.saveNames << docs("STKT/prj/saved");
             EXPECT_TRUE(project().save());
         }},
        {"another opened", [&] {
             prompt.answers << STKTCPrompt::No;
             EXPECT_TRUE(project().open(other));
         }},
        {"another new one", [&] {
             prompt.answers << STKTCPrompt::No;
             project().newProj();
         }},
        {"the program ended", [&] { resetProject(); }},
    };
    QStringList workingCopies;
    for (const auto& end : ends) {
        SCOPED_TRACE(end.how);
        project().newProj();
        ASSERT_TRUE(project().isNewProject());
        const QString working = project().filePath();
        ASSERT_TRUE(QFileInfo::exists(working)) << working.toStdString();
        workingCopies << working;
        end.end();
        EXPECT_FALSE(QFileInfo::exists(working)) << working.toStdString();
    }
    resetProject();
    for (const QString& working : workingCopies)
        EXPECT_FALSE(QFileInfo::exists(working)) << working.toStdString();
}

// While a project opens, a box names the file and its text is painted, since the
// open holds the event loop; once the project is shown the box is gone.
TEST_F(ProjectFiles, OpeningShowsTheFileInAPaintedBoxThatGoesAfterwards)
{
    const QString file = docs("STKT/prj/boxed.stkt");
    buildTbl(projectJson(programVersion()), file);
    project().newProj();
    prompt.answers << STKTCPrompt::No;

    // Installed on the application, the filter sees the events of its widgets. It notes a label's
    // text when that label is painted inside a progress dialog, so a box that was shown but never
    // drawn leaves the list empty. Returning false lets the event go on.
    struct PaintedLabels : QObject {
        QStringList texts;
        bool eventFilter(QObject* o, QEvent* e) override
        {
            auto* label = qobject_cast<QLabel*>(o);
            if (e->type() == QEvent::Paint && label && qobject_cast<QProgressDialog*>(label->parentWidget()))
                texts << label->text();
            return false;
        }
    } painted;
    qApp->installEventFilter(&painted);
    ASSERT_TRUE(project().open(file));
    qApp->removeEventFilter(&painted);

    ASSERT_FALSE(painted.texts.isEmpty());
    EXPECT_TRUE(painted.texts.first().contains(QStringLiteral("正在打开工程")));
    EXPECT_TRUE(painted.texts.first().contains(QStringLiteral("boxed.stkt")));
    // A closed box can still exist as a hidden widget, so visibility is tested and not existence.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QProgressDialog*>(w))
            EXPECT_FALSE(box->isVisible()) << box->labelText().toStdString();
    }
}

// A project file of mode 444 in a folder the user may write opens read-only: no
// write-back, no backup, a note in the name, and a save that offers another file
// instead of trying the write, and leaves the file as it was.
TEST_F(ProjectFiles, AReadOnlyProjectStaysUntouched)
{
    const QString file = docs("STKT/prj/r.stkt");
    buildTbl(projectJson(programVersion()), file);
    ASSERT_EQ(chmod(file.toLocal8Bit().constData(), 0444), 0);
    struct stat before;
    ASSERT_EQ(stat(file.toLocal8Bit().constData(), &before), 0);
    const QByteArray bytes = readBytes(file);
    project();
    QSignalSpy names(&project(), &STKTCProject::projectNameChanged);
    ASSERT_TRUE(project().open(file));
    EXPECT_TRUE(project().isReadOnly());
    ASSERT_FALSE(names.isEmpty());
    EXPECT_EQ(names.last().at(0).toString(), "r.stkt（只读）");
    EXPECT_TRUE(prompt.warnings.isEmpty()) << prompt.warnings.join('\n').toStdString();
    EXPECT_TRUE(QDir(docs("STKT/backup")).entryList(QDir::Files).filter("r.stkt").isEmpty());

    addRecord(project().getProjectModel(), "Floor", {{"Name", "x"}});
    project().setModified();
    prompt.choiceAnswers << 1;  // 取消
    EXPECT_FALSE(project().save());
    EXPECT_TRUE(prompt.warnings.isEmpty()) << prompt.warnings.join('\n').toStdString();
    // Asked as a choice and not reported as a warning: the save finds out that the file is
    // read-only before it tries to write.
    ASSERT_EQ(prompt.choices.size(), 1);
    EXPECT_TRUE(prompt.choices.first().contains("是只读的")) << prompt.choices.first().toStdString();
    EXPECT_TRUE(project().isModified());
    struct stat after;
    ASSERT_EQ(stat(file.toLocal8Bit().constData(), &after), 0);
    // The inode joins the time and the bytes because a save that writes a new file and renames it
    // over the old one would change it.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_EQ(after.st_mode & 07777, 0444u);
    EXPECT_EQ(readBytes(file), bytes);
    EXPECT_TRUE(QDir(docs("STKT/backup")).entryList(QDir::Files).filter("r.stkt").isEmpty());

    // Save as elsewhere writes a project of its own.
    prompt.saveNames << docs("STKT/prj/copy.stkt");
    // After this the project belongs to copy.stkt, which is writable, so the read-only state ends.
    EXPECT_TRUE(project().saveAs());
    EXPECT_FALSE(project().isReadOnly());
    EXPECT_EQ(readBytes(file), bytes);
}

// Save as accepts c.stkt.old as typed, while a plain save wants .stkt at the very end. Hence the
// second save moves the project to c.stkt.old.stkt, and filePath() follows.
TEST_F(ProjectFiles, SaveAndSaveAsAppendTheExtensionByTheirOwnRules)
{
    const QString file = docs("STKT/prj/a.stkt.old");
    buildTbl(projectJson(programVersion()), file);
    ASSERT_TRUE(project().open(file));
    prompt.saveNames << docs("STKT/prj/c.stkt.old");
    ASSERT_TRUE(project().saveAs());
    EXPECT_EQ(project().filePath(), docs("STKT/prj/c.stkt.old"));
    EXPECT_EQ(prompt.dialogStarts.last(), file);
    ASSERT_TRUE(project().save());
    EXPECT_EQ(project().filePath(), docs("STKT/prj/c.stkt.old.stkt"));
    EXPECT_TRUE(QFileInfo::exists(docs("STKT/prj/c.stkt.old.stkt")));
}

// A new project without a name is saved into its working copy, which the next
// start offers after a crash: the rows typed since must be in it.
TEST_F(ProjectFiles, TheAutomaticSaveWritesANamedProjectBesideItAndAnUnnamedOneIntoItsWorkingCopy)
{
    project().newProj();
    const QString working = project().filePath();
    const QStringList before = QDir(docs("STKT/prj")).entryList(QDir::Files);
    // The row is added without setModified(): the automatic save of an unnamed project must write
    // it into the working copy even so.
    const TBLTable floors = project().getProjectModel().findTable("Floor", "DB");
    const TBLRecord floor = floors.newRecord();
    floor.setAsString("Name", QStringLiteral("第 7 层"));
    floors.append(floor);
    project().autoSave();
    EXPECT_EQ(QDir(docs("STKT/prj")).entryList(QDir::Files), before);
    EXPECT_TRUE(namesIn(loadFile(working), "Floor").contains(QStringLiteral("第 7 层")));

    // With a name, the automatic save writes a dated copy in STKT/prj: north/wing becomes
    // north_wing- followed by the date and more, ending in .stkt.
    project().setBaseName("north/wing");
    project().setModified();
    const QString path = project().filePath();
    project().autoSave();
    const QStringList after = QDir(docs("STKT/prj")).entryList(QDir::Files);
    ASSERT_EQ(after.size(), 1);
    EXPECT_TRUE(after.first().startsWith("north_wing-" + QDate::currentDate().toString("yyyy-MM-dd") + "-"));
    EXPECT_TRUE(after.first().endsWith(".stkt"));
    // The automatic copy is no real save: the project stays modified, new and tied to its former
    // path, so a close will still ask.
    EXPECT_TRUE(project().isModified());
    EXPECT_TRUE(project().isNewProject());
    EXPECT_EQ(project().filePath(), path);
}

// The timer's automatic save that comes inside work letting events in (an open's
// box, a calculation, an export) writes nothing until that work is over.
TEST_F(ProjectFiles, TheAutomaticSaveWaitsForTheEndOfWorkThatLetsEventsIn)
{
    // Set before newProj(), with one second to keep the waits short. The guard removes it even
    // when an assertion ends the test early.
    QSettings().setValue(QStringLiteral("autoSaveSeconds"), 1);
    const auto forget = qScopeGuard([] { QSettings().remove(QStringLiteral("autoSaveSeconds")); });
    project().newProj();
    project().setBaseName("north");
    project().setModified();
    const auto saves = [&] { return QDir(docs("STKT/prj")).entryList({QStringLiteral("north-*.stkt")}, QDir::Files); };

    // Counts the timer events sent to the project object, adding the comparison's result as 0 or
    // 1. It proves that ticks came during the work; without that, an empty folder could just mean
    // that no time had passed.
    struct TimerCount : QObject {
        int count = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            count += event->type() == QEvent::Timer;
            return false;
        }
    } timers;
    project().installEventFilter(&timers);
    {
        // Stands for a running open or export. The automatic save must hold back as long as this
        // object lives, so the inner braces decide when the work ends.
        const STKTCEventTurns::Scope turn("a test's work");
        ASSERT_TRUE(testwait::waitFor("two ticks of the automatic save", [&] { return timers.count >= 2; }));
        EXPECT_TRUE(saves().isEmpty());
    }
    EXPECT_TRUE(testwait::waitFor("the automatic save once the work is over", [&] { return !saves().isEmpty(); }));
    project().removeEventFilter(&timers);
}

namespace {

// A message handler is a plain function and cannot carry data, so the list is reached through this
// pointer; null means that nothing is collected.
QStringList* capturedWarnings = nullptr;

void captureWarning(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtWarningMsg && capturedWarnings)
        capturedWarnings->append(text);
}

}

// A save nobody is asked about (the automatic save, the user database) logs why the
// engine could not write, not only that it failed.
TEST_F(ProjectFiles, AFailedBackgroundSaveLogsTheEnginesReason)
{
    project().newProj();
    project().setBaseName("north");
    project().setModified();
    // Files where the folders go: nothing can be written there.
    ASSERT_TRUE(QDir(docs("STKT/prj")).removeRecursively());
    // STKT/prj becomes a plain file and UserInfo.tbl a folder that is not empty, so both saves
    // fail, root or not, without touching permissions.
    QFile blocker(docs("STKT/prj"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ASSERT_TRUE(QFile::remove(docs("STKT/UserInfo.tbl")));
    ASSERT_TRUE(QDir().mkpath(docs("STKT/UserInfo.tbl/in-the-way")));

    QStringList warnings;
    capturedWarnings = &warnings;
    // The old handler comes back before the checks, and the pointer is cleared so that it does not
    // outlive the local list.
    const QtMessageHandler previous = qInstallMessageHandler(captureWarning);
    project().autoSave();
    project().saveUserModel();
    qInstallMessageHandler(previous);
    capturedWarnings = nullptr;

    for (const char* prefix : {"automatic save failed: ", "user settings not written: "}) {
        const QStringList said = warnings.filter(QLatin1String(prefix));
        ASSERT_EQ(said.size(), 1) << prefix << warnings.join('\n').toStdString();
        // What follows the prefix is the engine's reason: it must not be empty, nor the bare
        // std::exception text that what() gives when the cause was lost.
        const QString reason = said.first().mid(int(strlen(prefix)));
        EXPECT_FALSE(reason.isEmpty());
        EXPECT_FALSE(reason.contains("std::exception")) << said.first().toStdString();
    }
    ASSERT_TRUE(QFile::remove(docs("STKT/prj")));
    ASSERT_TRUE(QDir(docs("STKT/UserInfo.tbl")).removeRecursively());
}

TEST_F(ProjectFiles, ANewProjectNeedsItsTemplateAndBringsAnOldOneUpToDate)
{
    project();
    // Without the template newProj() has nothing to start from: it warns once and leaves neither a
    // loaded project nor the new-project flag.
    ASSERT_TRUE(QFile::remove(docs("STKT/ProjData.tbl")));
    project().newProj();
    EXPECT_FALSE(project().isLoaded());
    EXPECT_FALSE(project().isNewProject());
    ASSERT_EQ(prompt.warnings.size(), 1);
    EXPECT_TRUE(prompt.warnings.first().startsWith("无法新建工程：")) << prompt.warnings.first().toStdString();

    // A template left by an older program.
    buildTbl(projectJson("1.0.0.100"), docs("STKT/ProjData.tbl"));
    project().newProj();
    ASSERT_TRUE(project().isLoaded());
    EXPECT_NE(QFileInfo(project().filePath()).fileName(), QString("ProjData1.tbl"));
    EXPECT_EQ(versionIn(project().getProjectModel()), programVersion());
    // The upgrade left its backup beside the working copy.
    const QFileInfo working(project().filePath());
    // The name is searched by the old version in brackets, with a wildcard for the part between.
    // completeBaseName() drops just the last extension.
    const QStringList backups = working.dir().entryList({working.completeBaseName() + "-*(1.0.0.100版).tbl"}, QDir::Files);
    EXPECT_EQ(backups.size(), 1);
    for (const QString& b : backups)
        QFile::remove(working.dir().filePath(b));
}

TEST_F(ProjectFiles, OpenWithTheDialogStartsInTheProjectFolder)
{
    project();
    const QString file = docs("STKT/prj/d.stkt");
    buildTbl(projectJson(programVersion()), file);
    project().open();  // cancelled: nothing happens
    EXPECT_FALSE(project().isLoaded());
    prompt.openNames << file;
    project().open();
    EXPECT_TRUE(project().isLoaded());
    EXPECT_EQ(prompt.dialogStarts, QStringList({docs("STKT/prj/"), docs("STKT/prj/")}));
    EXPECT_EQ(project().openPath(), file);
    EXPECT_FALSE(project().isModified());
}

TEST_F(ProjectFiles, WithoutItsGridSettingTheProjectStillOpens)
{
    // The missing settings file costs the detail table but not the project: the open succeeds with
    // one warning that names the file.
    ASSERT_TRUE(QFile::remove(programFile("Detail.tbf")));
    const QString file = docs("STKT/prj/g.stkt");
    project();
    buildTbl(projectJson(programVersion()), file);
    EXPECT_TRUE(project().open(file));
    EXPECT_TRUE(project().isLoaded());
    ASSERT_EQ(prompt.warnings.size(), 1);
    EXPECT_EQ(prompt.warnings.first(), QStringLiteral("程序的表格设置文件 %1 不存在，明细表无法显示。\n请重新安装本软件。")
                                           .arg(QDir::toNativeSeparators(programFile("Detail.tbf"))));
}

// A backup opened to restore it is only read: no write-back, no backup of the
// backup; it opens as a new project named after the project it was made of, whose
// first save asks where.
TEST_F(ProjectFiles, ABackupOpensAsANewProjectAndIsNeverWritten)
{
    const QString file = docs("STKT/prj/jobD.stkt");
    buildTbl(projectJson(programVersion()), file);
    ASSERT_TRUE(project().open(file));
    addRecord(project().getProjectModel(), "Floor", {{"Name", "第 5 层"}});
    project().setModified();
    ASSERT_TRUE(project().save());
    ASSERT_TRUE(project().close());
    ASSERT_FALSE(QDir(docs("STKT/backup")).entryList(QDir::Files).isEmpty());
    // As an earlier version named a backup of a backup: the project's name is after both stamps.
    const QString backup = docs("STKT/backup/2026-12-24-19-06-") + QDir(docs("STKT/backup")).entryList(QDir::Files).last();
    // Copied under a second stamp, giving 2026-12-24-19-06-, the real stamp, then jobD.stkt. The
    // name jobD expected later shows that both stamps are stripped.
    ASSERT_TRUE(QFile::copy(docs("STKT/backup/") + QDir(docs("STKT/backup")).entryList(QDir::Files).last(), backup));
    const QStringList backups = QDir(docs("STKT/backup")).entryList(QDir::Files);
    struct stat before;
    ASSERT_EQ(stat(backup.toLocal8Bit().constData(), &before), 0);
    const QByteArray bytes = readBytes(backup);

    QSignalSpy names(&project(), &STKTCProject::projectNameChanged);
    prompt.openNames << backup;
    project().open();
    ASSERT_TRUE(project().isLoaded());
    EXPECT_TRUE(project().isNewProject());
    EXPECT_NE(project().filePath(), backup);
    EXPECT_TRUE(namesIn(project().getProjectModel(), "Floor").contains("第 5 层"));
    ASSERT_FALSE(names.isEmpty());
    EXPECT_EQ(names.first().at(0).toString(), "jobD");
    EXPECT_EQ(names.first().at(2).toInt(), 1);
    EXPECT_EQ(readBytes(backup), bytes);
    struct stat after;
    ASSERT_EQ(stat(backup.toLocal8Bit().constData(), &after), 0);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_EQ(QDir(docs("STKT/backup")).entryList(QDir::Files), backups);

    project().setBaseName("jobD");
    prompt.saveNames << docs("STKT/prj/restored.stkt");
    ASSERT_TRUE(project().save());
    // The proposal lies in STKT/prj and not in the backup folder the file was opened from.
    EXPECT_EQ(prompt.dialogStarts.last(), docs("STKT/prj/jobD"));
    EXPECT_TRUE(namesIn(loadFile(docs("STKT/prj/restored.stkt")), "Floor").contains("第 5 层"));
    EXPECT_EQ(readBytes(backup), bytes);
}


// The open project opened again, by name or through the dialog, while it has
// unsaved work: 是 saves it into its file, and what opens is that file as saved,
// so that the window shows what the next save writes.
TEST_F(ProjectFiles, OpeningTheOpenProjectAgainAfterSavingItShowsWhatWasSaved)
{
    const QString file = docs("STKT/prj/again.stkt");
    buildTbl(projectJson(programVersion()), file);
    for (const bool withDialog : {false, true}) {
        SCOPED_TRACE(withDialog ? "打开工程" : "by name");
        ASSERT_TRUE(project().open(file));
        // Each pass adds a floor of its own name; with the same name the second pass would find
        // the row of the first.
        const QString floor = withDialog ? "第 12 层" : "第 11 层";
        addRecord(project().getProjectModel(), "Floor", {{"Name", floor}, {"Order", 11}});
        project().setModified();
        prompt.questions.clear();
        prompt.answers << STKTCPrompt::Yes;
        if (withDialog) {
            prompt.openNames << file;
            project().open();
        } else {
            ASSERT_TRUE(project().open(file));
        }
        EXPECT_EQ(prompt.questions.size(), 1);
        EXPECT_EQ(project().filePath(), file);
        // The row must be in the reopened model, and the further save must not lose it: had the
        // open shown the file from before the Yes, that save would write the old state back.
        EXPECT_TRUE(namesIn(project().getProjectModel(), "Floor").contains(floor));
        ASSERT_TRUE(project().save());
        EXPECT_TRUE(namesIn(loadFile(file), "Floor").contains(floor));
    }
}
