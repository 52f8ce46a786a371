// One project in two windows, and a file changed on disk under an open project:
// nothing another window or program saved is written over without a word.
#include "ProjectFixture.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <memory>

#include "STKTCProject.h"
#include "TBLEngineRoot.h"
#include "TBLEngineUtils.h"
#include "TBLModel.h"
#include "TBLRecord.h"
#include "TBLTable.h"
#include "TestWait.h"

// After the engine's headers, as in the recovery tests.
#include <fcntl.h>
#include <sys/stat.h>

namespace {

QStringList floorsInFile(const QString& file)
{
    const TBLModel m = tbl::getEngine().createModel(1);
    TBLModelStorage(m).loadFromFile(file, 0, 0);
    QStringList out;
    const TBLTable t = m.findTable("Floor", "DB");
    for (int i = 0; !t.isNull() && i < t.recordCount(); ++i)
        out << t.record(i).asString("Name");
    return out;
}

void addFloor(STKTCProject& project, const QString& name)
{
    const TBLTable floors = project.getProjectModel().findTable("Floor", "DB");
    const TBLRecord r = floors.newRecord();
    r.setAsString("Name", name);
    floors.append(r);
    project.setModified();
}

class Sharing : public ProjectTest
{
protected:
    QString projectFile(const QString& name)
    {
        const QString file = docs("STKT/prj/") + name;
        buildTbl(projectJson(programVersion()), file);
        return file;
    }
    // Another window of the program with file open.
    QProcess* otherWindow(const QString& file) { return startSaver("autosave", file); }
};

}

// The second window is told, may look read-only, and cannot save into the file;
// once the first is gone (killed, its lock left behind) the file opens as usual.
TEST_F(Sharing, AProjectOpenInAnotherWindowOpensReadOnlyAndIsNeverSavedInto)
{
    const QString file = projectFile("jobA.stkt");
    QProcess* other = otherWindow(file);
    const QByteArray bytes = readBytes(file);

    prompt.choiceAnswers << 1;  // 取消
    EXPECT_FALSE(project().open(file));
    ASSERT_EQ(prompt.choices.size(), 1);
    EXPECT_TRUE(prompt.choices.first().contains("已在另一个窗口中打开")) << prompt.choices.first().toStdString();
    EXPECT_FALSE(project().isLoaded());

    prompt.choiceAnswers << 0;  // 只读打开
    ASSERT_TRUE(project().open(file));
    EXPECT_TRUE(project().isReadOnly());
    addFloor(project(), "窗口二");
    prompt.choiceAnswers << 1;  // 取消 the save
    EXPECT_FALSE(project().save());
    ASSERT_EQ(prompt.choices.size(), 3);
    EXPECT_TRUE(prompt.choices.last().contains("另存为")) << prompt.choices.last().toStdString();
    EXPECT_TRUE(project().isModified());
    // Into another file, which is this window's own from then on.
    const QString copy = docs("STKT/prj/jobA-2.stkt");
    prompt.choiceAnswers << 0;
    prompt.saveNames << copy;
    ASSERT_TRUE(project().save());
    EXPECT_EQ(project().filePath(), copy);
    EXPECT_FALSE(project().isReadOnly());
    EXPECT_TRUE(floorsInFile(copy).contains("窗口二"));
    EXPECT_EQ(readBytes(file), bytes);

    // A save as onto the file the other window holds is refused the same way.
    prompt.choices.clear();
    prompt.choiceAnswers << 1;
    prompt.saveNames << file;
    EXPECT_FALSE(project().saveAs());
    ASSERT_EQ(prompt.choices.size(), 1);
    EXPECT_TRUE(prompt.choices.first().contains("已在另一个窗口中打开"));
    EXPECT_EQ(readBytes(file), bytes);

    other->kill();
    ASSERT_TRUE(other->waitForFinished(testwait::deadlineMs()));
    prompt.choices.clear();
    ASSERT_TRUE(project().open(file)) << prompt.choices.join('\n').toStdString();
    EXPECT_TRUE(prompt.choices.isEmpty()) << "a dead window holds nothing";
    EXPECT_FALSE(project().isReadOnly());
}

// Two project objects of one process are two windows too; the same window opening
// its own file again is asked nothing, and a window that let go frees the file.
TEST_F(Sharing, TwoProjectsOfOneProcessAreTwoWindows)
{
    const QString file = projectFile("jobA.stkt");
    ASSERT_TRUE(project().open(file));
    ASSERT_TRUE(project().open(file));
    EXPECT_TRUE(prompt.choices.isEmpty()) << prompt.choices.join('\n').toStdString();
    EXPECT_FALSE(project().isReadOnly());

    STKTCRecordingMainForm secondForm;
    {
        STKTCProject second(&secondForm);
        secondForm.setProject(&second);
        prompt.choiceAnswers << 0;
        ASSERT_TRUE(second.open(file));
        EXPECT_EQ(prompt.choices.size(), 1);
        EXPECT_TRUE(second.isReadOnly());
        secondForm.closePages();
        secondForm.setProject(nullptr);
    }
    // The first closes: the file is free for the next.
    mainForm->closePages();
    resetProject();
    STKTCProject third(&secondForm);
    secondForm.setProject(&third);
    prompt.choices.clear();
    ASSERT_TRUE(third.open(file));
    EXPECT_TRUE(prompt.choices.isEmpty());
    EXPECT_FALSE(third.isReadOnly());
    secondForm.closePages();
    secondForm.setProject(nullptr);
}

// Written by somebody else after this window opened it: saving says so and offers
// another name; the file keeps the other's work unless the user saves elsewhere.
// After this window's own save the next save asks nothing.
TEST_F(Sharing, AFileChangedOnDiskIsNotSavedOverWithoutAWord)
{
    const QString file = projectFile("jobA.stkt");
    ASSERT_TRUE(project().open(file));
    addFloor(project(), "本窗口");
    ASSERT_TRUE(project().save());
    EXPECT_TRUE(prompt.choices.isEmpty());
    addFloor(project(), "本窗口二");
    ASSERT_TRUE(project().save());
    EXPECT_TRUE(prompt.choices.isEmpty()) << "its own save is no change by somebody else";

    // Another program writes the file.
    const TBLModel theirs = tbl::getEngine().createModel(1);
    TBLModelStorage(theirs).loadFromFile(file, 0, 0);
    const TBLTable floors = theirs.findTable("Floor", "DB");
    const TBLRecord r = floors.newRecord();
    r.setAsString("Name", "别人的");
    floors.append(r);
    TBLModelStorage(theirs).saveToFile(file, 1, 1);
    const QByteArray bytes = readBytes(file);

    addFloor(project(), "本窗口三");
    prompt.choiceAnswers << 1;
    EXPECT_FALSE(project().save());
    ASSERT_EQ(prompt.choices.size(), 1);
    EXPECT_TRUE(prompt.choices.first().contains("已被改动")) << prompt.choices.first().toStdString();
    EXPECT_TRUE(project().isModified());
    EXPECT_EQ(readBytes(file), bytes);

    const QString copy = docs("STKT/prj/mine.stkt");
    prompt.choiceAnswers << 0;
    prompt.saveNames << copy;
    ASSERT_TRUE(project().save());
    EXPECT_EQ(readBytes(file), bytes);
    EXPECT_TRUE(floorsInFile(copy).contains("本窗口三"));
    EXPECT_TRUE(floorsInFile(file).contains("别人的"));
    EXPECT_FALSE(project().isModified());
}

// Rewritten in place with its size and modification time kept, as a copy that keeps
// times does: still a change somebody else made.
TEST_F(Sharing, ARewriteThatKeepsSizeAndTimeIsStillSeen)
{
    const QString file = projectFile("jobA.stkt");
    ASSERT_TRUE(project().open(file));
    struct stat before;
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &before), 0);
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        const QByteArray bytes = f.readAll();
        ASSERT_TRUE(f.seek(0));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(file).constData(), times, 0), 0);
    struct stat after;
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &after), 0);
    ASSERT_TRUE(after.st_ino == before.st_ino && after.st_size == before.st_size
                && after.st_mtim.tv_sec == before.st_mtim.tv_sec && after.st_mtim.tv_nsec == before.st_mtim.tv_nsec);
    addFloor(project(), "本窗口");
    prompt.choiceAnswers << 1;
    EXPECT_FALSE(project().save());
    EXPECT_EQ(prompt.choices.size(), 1);
    EXPECT_FALSE(floorsInFile(file).contains("本窗口"));
}
