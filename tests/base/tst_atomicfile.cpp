/*
 * Checks that a file written through a temporary appears under its target name whole or not at
 * all. Each test works in its own temporary folder and compares both the target's content and the
 * folder's full listing, so a forgotten temporary fails the test as surely as wrong bytes do. Most
 * writes go through writeFileAtomically, while two tests drive TBXAtomicFile step by step to look
 * at the state before commit. The tests of dead writers fork real processes and reap them before
 * they look at the folder.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <random>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "TBXAtomicFile.h"

namespace {

QByteArray readAll(const QString& name)
{
    QFile f(name);
    // The marker keeps a file that cannot be opened apart from an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

QStringList entries(const QTemporaryDir& dir)
{
    // Hidden and system entries are included so that a leftover temporary shows whatever its name.
    return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// A process number no process has: a child that has ended and been reaped.
pid_t endedProcess()
{
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    // Until waitpid has reaped the child, its number still belongs to a zombie process.
    return pid;
}

} // namespace

TEST(BaseAtomicFile, ANewFileAndAReplacedOneLeaveOnlyTheTarget)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("t.bin");
    QString error;
    ASSERT_TRUE(writeFileAtomically(target, "first", &error)) << error.toStdString();
    // Sets a mode on the first file so that the check after the second write shows that replacing
    // it keeps the permissions.
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0640), 0);
    ASSERT_TRUE(writeFileAtomically(target, "second", &error)) << error.toStdString();
    EXPECT_EQ(readAll(target), "second");
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(entries(dir), QStringList{"t.bin"});
}

TEST(BaseAtomicFile, AFileDroppedBeforeCommitLeavesTheTargetAsItWas)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("t.bin");
    ASSERT_TRUE(writeFileAtomically(target, "old"));
    {
        // The inner scope destroys the file without a commit, which is the case under test.
        TBXAtomicFile file(target);
        ASSERT_TRUE(file.open());
        ASSERT_TRUE(file.write("half of the new"));
    }
    EXPECT_EQ(readAll(target), "old");
    EXPECT_EQ(entries(dir), QStringList{"t.bin"});
}

// Writers that take only a name write through the temporary's.
TEST(BaseAtomicFile, TheTemporaryOpensUnderItsName)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("t.pdf");
    TBXAtomicFile file(target);
    ASSERT_TRUE(file.open());
    {
        // This second handle must close before commit, because closing it flushes the bytes QFile
        // still buffers.
        QFile byName(file.temporaryName());
        ASSERT_TRUE(byName.open(QIODevice::WriteOnly | QIODevice::Truncate)) << byName.errorString().toStdString();
        byName.write("through the name");
    }
    EXPECT_FALSE(QFile::exists(target));
    ASSERT_TRUE(file.commit()) << file.errorString().toStdString();
    EXPECT_EQ(readAll(target), "through the name");
    EXPECT_EQ(entries(dir), QStringList{"t.pdf"});
}

TEST(BaseAtomicFile, ARefusedTargetIsLeftAloneWithTheReason)
{
    QTemporaryDir dir;
    const QString readOnly = dir.filePath("ro.bin");
    ASSERT_TRUE(writeFileAtomically(readOnly, "kept"));
    // The folder stays writable, so a rename alone could replace the file; the refusal has to come
    // from the target's own mode.
    ASSERT_EQ(::chmod(QFile::encodeName(readOnly).constData(), 0444), 0);
    QString error;
    EXPECT_FALSE(writeFileAtomically(readOnly, "new", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(readAll(readOnly), "kept");
    EXPECT_FALSE(writeFileAtomically(dir.filePath("missing/x.bin"), "new", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(entries(dir), QStringList{"ro.bin"});
}

// A writer killed between the link and the rename leaves its temporary's name; the
// next write of that file removes it, and never a live writer's nor another file's.
TEST(BaseAtomicFile, TheNextWriteRemovesWhatADeadWriterLeft)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("t.bin");
    const pid_t dead = endedProcess();
    // Of the four names only the first has both this target and an ended process. The others
    // belong to a running process, to another target, and to no process number.
    const QStringList planted{QString("t.bin.~%1-abcdef").arg(dead), QString("t.bin.~%1-ghijkl").arg(::getpid()),
                              QString("u.bin.~%1-abcdef").arg(dead), "t.bin.~notapid-abcdef"};
    for (const QString& name : planted)
        ASSERT_TRUE(writeFileAtomically(dir.filePath(name), "x"));
    ASSERT_TRUE(writeFileAtomically(target, "new"));
    // Dropping the first planted name leaves the three that must survive; sorting matches the
    // order of the folder listing.
    QStringList expected = planted.mid(1) << "t.bin";
    expected.sort();
    EXPECT_EQ(entries(dir), expected);
}

// Killed at any moment of a write, over and over: the target is always one of
// the two contents, whole, and the folder holds nothing else.
TEST(BaseAtomicFile, KilledWritersLeaveAWholeFileAndNothingBeside)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("t.bin");
    // The contents differ in length and in every byte, so a cut or mixed file equals neither.
    const QByteArray a(4 << 20, 'a'), b(3 << 20, 'b');
    ASSERT_TRUE(writeFileAtomically(target, a));
    // The fixed seed repeats the delays, up to 20 milliseconds each, though not the point in a
    // write where the kill lands.
    std::mt19937 random(61);
    std::uniform_int_distribution<int> delay(0, 20000);
    int seen[2] = {0, 0};
    for (int round = 0; round < 100; ++round) {
        SCOPED_TRACE(round);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // The child leaves this loop only by being killed, so it does not run on into the rest
            // of the test.
            for (;;) {
                writeFileAtomically(target, b);
                writeFileAtomically(target, a);
            }
        }
        ::usleep(useconds_t(delay(random)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        // After the wait the child can write no more, and the status confirms that a signal ended
        // it.
        ASSERT_TRUE(WIFSIGNALED(status));
        const QByteArray got = readAll(target);
        ASSERT_TRUE(got == a || got == b) << got.size();
        // The comparison serves as the index: 0 counts the first content, 1 the second.
        ++seen[got == b];
        // Only the instant between link and rename can leave a name; the next write clears it.
        QStringList left = entries(dir);
        left.removeOne("t.bin");
        EXPECT_LE(left.size(), 1);
        for (const QString& name : left)
            EXPECT_TRUE(name.startsWith(QString("t.bin.~%1-").arg(pid))) << name.toStdString();
        // This write runs in the parent after the child is reaped, so the number in the leftover
        // name is that of a dead process.
        if (!left.isEmpty())
            ASSERT_TRUE(writeFileAtomically(target, a));
        EXPECT_EQ(entries(dir), QStringList{"t.bin"});
    }
    EXPECT_GT(seen[0] + seen[1], 0);
}
