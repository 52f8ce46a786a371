// One project in two windows, and a file changed on disk under an open project:
// nothing another window or program saved is written over without a word.
#include "ProjectFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include "SmallFileSystem.h"
#include "STKTCProject.h"
#include "TBLEngineRoot.h"
#include "TBLEngineUtils.h"
#include "TBLModel.h"
#include "TBLRecord.h"
#include "TBLTable.h"
#include "TestWait.h"

// After the engine's headers, as in the recovery tests.
#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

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

// Another program's save: from's project with one floor more, written to to.
void saveWithFloor(const QString& from, const QString& to, const QString& floor)
{
    const TBLModel m = tbl::getEngine().createModel(1);
    TBLModelStorage(m).loadFromFile(from, 0, 0);
    const TBLTable floors = m.findTable("Floor", "DB");
    const TBLRecord r = floors.newRecord();
    r.setAsString("Name", floor);
    floors.append(r);
    TBLModelStorage(m).saveToFile(to, 1, 1);
}

void addFloor(STKTCProject& project, const QString& name)
{
    const TBLTable floors = project.getProjectModel().findTable("Floor", "DB");
    const TBLRecord r = floors.newRecord();
    r.setAsString("Name", name);
    floors.append(r);
    project.setModified();
}

// Its pages, the part of an open after the file is read, are built once beforePages has run.
class HookedForm : public STKTCRecordingMainForm
{
public:
    std::function<void()> beforePages;
    void initPages() override
    {
        if (beforePages)
            beforePages();
        STKTCRecordingMainForm::initPages();
    }
};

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
    saveWithFloor(file, file, "别人的");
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

namespace {

struct DuringOpen {
    const char* name;
    // The open writes the file back: its version is stamped anew.
    bool rewritten;
    // Another program saves the file once the open has read it.
    bool writer;
};

class ChangeDuringOpen : public Sharing, public ::testing::WithParamInterface<DuringOpen>
{
};

}

// The rows in the window are the file as the open read it: another program's save
// after that read, while the open still runs, is a change like any later one. The
// open does not write over it, and neither does a save without a word.
TEST_P(ChangeDuringOpen, ASaveAfterTheReadCountsAsAChange)
{
    const QString file = docs("STKT/prj/jobA.stkt");
    buildTbl(projectJson(GetParam().rewritten ? programVersion() + ".1" : programVersion()), file);
    // Another program's save, made ready beforehand and put in place as a save does.
    const QString theirs = docs("STKT/theirs.stkt");
    saveWithFloor(file, theirs, "别人的");
    auto* form = new HookedForm;
    mainForm.reset(form);

    const int watch = ::inotify_init1(IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, QFile::encodeName(file).constData(), IN_CLOSE_NOWRITE), 0);
    std::atomic<bool> replaced{false};
    std::thread writer;
    if (GetParam().writer) {
        writer = std::thread([&] {
            // The engine has read the file's bytes once it closes it.
            pollfd p{watch, POLLIN, 0};
            if (::poll(&p, 1, testwait::deadlineMs()) == 1)
                replaced = ::rename(QFile::encodeName(theirs).constData(), QFile::encodeName(file).constData()) == 0;
        });
        form->beforePages = [&] { EXPECT_TRUE(testwait::pollFor("the other program's save", [&] { return bool(replaced); })); };
    }
    const bool opened = project().open(file);
    if (writer.joinable())
        writer.join();
    ::close(watch);
    ASSERT_TRUE(opened) << prompt.warnings.join('\n').toStdString();
    EXPECT_TRUE(prompt.warnings.isEmpty()) << prompt.warnings.join('\n').toStdString();
    EXPECT_EQ(floorsInFile(file).contains("别人的"), GetParam().writer) << "the open wrote over the other's save";

    addFloor(project(), "本窗口");
    prompt.choiceAnswers << 1;  // 取消
    const bool saved = project().save();
    if (!GetParam().writer) {
        EXPECT_TRUE(saved);
        EXPECT_TRUE(prompt.choices.isEmpty()) << "the file is as the open read or wrote it";
        EXPECT_TRUE(floorsInFile(file).contains("本窗口"));
        return;
    }
    EXPECT_FALSE(saved);
    ASSERT_EQ(prompt.choices.size(), 1);
    EXPECT_TRUE(prompt.choices.first().contains("已被改动")) << prompt.choices.first().toStdString();
    EXPECT_TRUE(floorsInFile(file).contains("别人的"));
    EXPECT_FALSE(floorsInFile(file).contains("本窗口"));
    EXPECT_TRUE(project().isModified());
}

INSTANTIATE_TEST_SUITE_P(Moments, ChangeDuringOpen,
                         ::testing::Values(DuringOpen{"SavedMeanwhile", false, true},
                                           DuringOpen{"SavedMeanwhileThoughTheOpenWouldWriteIt", true, true},
                                           DuringOpen{"Untouched", false, false},
                                           DuringOpen{"UntouchedWrittenByTheOpen", true, false}),
                         [](const ::testing::TestParamInfo<DuringOpen>& info) { return std::string(info.param.name); });

namespace {

struct OpenFolder {
    const char* name;
    // What the user's open marks folder is made; false when this machine cannot.
    std::function<bool(const QString& folder, std::unique_ptr<SmallFileSystem>& disk)> spoil;
    const char* reason;
};

class UnusableOpenFolder : public Sharing, public ::testing::WithParamInterface<OpenFolder>
{
};

}

// Nobody can mark the project open: each window opening it is told once that
// nobody can say whether another has it, and then works as it would have.
TEST_P(UnusableOpenFolder, EachOpenSaysSoOnceAndGoesOn)
{
    const QString file = projectFile("jobA.stkt");
    project();
    std::unique_ptr<SmallFileSystem> disk;
    if (!GetParam().spoil(docs("STKT/open"), disk))
        GTEST_SKIP() << (disk ? disk->error().toStdString() : std::string("cannot spoil the folder"));
    const QString told = QStringLiteral("无法确认工程“jobA.stkt”是否已在另一个窗口中打开");

    ASSERT_TRUE(project().open(file));
    ASSERT_EQ(prompt.warnings.size(), 1) << prompt.warnings.join('\n').toStdString();
    EXPECT_TRUE(prompt.warnings.first().startsWith(told)) << prompt.warnings.first().toStdString();
    EXPECT_TRUE(prompt.warnings.first().contains(GetParam().reason)) << prompt.warnings.first().toStdString();
    EXPECT_FALSE(project().isReadOnly());

    STKTCRecordingMainForm secondForm;
    {
        STKTCProject second(&secondForm);
        secondForm.setProject(&second);
        prompt.warnings.clear();
        ASSERT_TRUE(second.open(file));
        EXPECT_TRUE(prompt.choices.isEmpty()) << "no window could say it has the project";
        ASSERT_EQ(prompt.warnings.size(), 1) << prompt.warnings.join('\n').toStdString();
        EXPECT_TRUE(prompt.warnings.first().startsWith(told));
        EXPECT_FALSE(second.isReadOnly());
        addFloor(second, "窗口二");
        EXPECT_TRUE(second.save());
        EXPECT_EQ(prompt.warnings.size(), 1) << "a save says nothing more of it";
        EXPECT_TRUE(floorsInFile(file).contains("窗口二"));
        secondForm.closePages();
        secondForm.setProject(nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Folders, UnusableOpenFolder,
    ::testing::Values(OpenFolder{"APlainFileInItsPlace",
                                 [](const QString& folder, std::unique_ptr<SmallFileSystem>&) {
                                     QDir(folder).removeRecursively();
                                     QFile f(folder);
                                     return f.open(QIODevice::WriteOnly) && f.write("x") == 1;
                                 },
                                 "路径中有一部分不是文件夹"},
                      OpenFolder{"AReadOnlyDisk",
                                 [](const QString& folder, std::unique_ptr<SmallFileSystem>& disk) {
                                     QDir().mkpath(folder);
                                     disk.reset(new SmallFileSystem(folder, 64));
                                     return disk->isMounted() && disk->makeReadOnly();
                                 },
                                 "只读"}),
    [](const ::testing::TestParamInfo<OpenFolder>& info) { return std::string(info.param.name); });

namespace {

enum class Shown { ReadOnlyFile, FileOnAReadOnlyDisk, HeldByAnotherWindow, ChangedOnDisk };

struct Refused {
    const char* name;
    Shown shown;
    const char* told;
};

class RefusedSave : public Sharing, public ::testing::WithParamInterface<Refused>
{
protected:
    // Opens jobA.stkt as the case shows it; false when this machine cannot.
    bool openAsShown(std::unique_ptr<SmallFileSystem>& disk)
    {
        const QString file = projectFile("jobA.stkt");
        switch (GetParam().shown) {
        case Shown::ReadOnlyFile:
            return ::chmod(QFile::encodeName(file).constData(), 0444) == 0 && project().open(file);
        case Shown::FileOnAReadOnlyDisk: {
            const QString folder = docs("STKT/ro");
            QDir().mkpath(folder);
            disk.reset(new SmallFileSystem(folder, 256));
            const QString there = folder + "/jobA.stkt";
            return disk->isMounted() && QFile::copy(file, there) && QFile::remove(file) && disk->makeReadOnly()
                   && project().open(there);
        }
        case Shown::HeldByAnotherWindow:
            otherWindow(file);
            prompt.choiceAnswers << 0;  // 只读打开
            return project().open(file);
        case Shown::ChangedOnDisk: {
            if (!project().open(file))
                return false;
            saveWithFloor(file, file, "别人的");
            return true;
        }
        }
        return false;
    }
};

}

// Ctrl+S on a project the window may not write offers 另存为 or 取消 and tries no
// write; 另存为 proposes a free name beside the file (in the project folder when
// its own is read-only), never the refused file.
TEST_P(RefusedSave, SaveOffersSaveAsWithAnotherName)
{
    std::unique_ptr<SmallFileSystem> disk;
    if (!openAsShown(disk))
        GTEST_SKIP() << (disk ? disk->error().toStdString() : std::string("cannot make the case"));
    ASSERT_TRUE(project().isLoaded());
    EXPECT_EQ(project().isReadOnly(), GetParam().shown != Shown::ChangedOnDisk);
    const QString file = project().filePath();
    const QByteArray bytes = readBytes(file);
    const int asked = prompt.choices.size();
    addFloor(project(), "本窗口");

    prompt.choiceAnswers << 0;  // 另存为, then the dialog cancelled
    EXPECT_FALSE(project().save());
    EXPECT_TRUE(prompt.warnings.isEmpty()) << prompt.warnings.join('\n').toStdString();
    ASSERT_EQ(prompt.choices.size(), asked + 1);
    EXPECT_TRUE(prompt.choices.last().contains(GetParam().told)) << prompt.choices.last().toStdString();
    const QString proposed = docs("STKT/prj/jobA-副本.stkt");
    ASSERT_FALSE(prompt.dialogStarts.isEmpty());
    EXPECT_EQ(prompt.dialogStarts.last(), proposed);
    EXPECT_EQ(readBytes(file), bytes);
    EXPECT_TRUE(project().isModified());

    // 另存为 of its own proposes the same, and writes what it is given.
    prompt.saveNames << proposed;
    ASSERT_TRUE(project().saveAs());
    EXPECT_EQ(prompt.dialogStarts.last(), proposed);
    EXPECT_EQ(project().filePath(), proposed);
    EXPECT_FALSE(project().isReadOnly());
    EXPECT_TRUE(floorsInFile(proposed).contains("本窗口"));
    EXPECT_EQ(readBytes(file), bytes);
}

INSTANTIATE_TEST_SUITE_P(Projects, RefusedSave,
                         ::testing::Values(Refused{"AReadOnlyFile", Shown::ReadOnlyFile, "是只读的"},
                                           Refused{"AFileOnAReadOnlyDisk", Shown::FileOnAReadOnlyDisk, "是只读的"},
                                           Refused{"HeldByAnotherWindow", Shown::HeldByAnotherWindow,
                                                   "已在另一个窗口中打开"},
                                           Refused{"ChangedOnDisk", Shown::ChangedOnDisk, "已被改动"}),
                         [](const ::testing::TestParamInfo<Refused>& info) { return std::string(info.param.name); });
