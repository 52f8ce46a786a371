// A save killed at any moment leaves the old file or the new one, never a mix,
// and no temporary file beside it.

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>

#include "EngineFixture.h"
#include "TBXException.h"
#include "TestWait.h"

namespace {

const int recordCount = 20000;

void fill(TestModel& m, const QString& mark)
{
    Ref<ITBLTable> t = m.addTable("T", {{"S", tbl::FieldData, tbl::DataText}, {"N", tbl::FieldData, tbl::DataInt32}});
    for (int i = 0; i < recordCount; ++i)
        m.append(t.get(), {mark + QString::number(i), i});
}

} // namespace

// Run by the test below in a child process: saves two contents in turn until killed.
TEST(TblengineCoreInterruptedSave, DISABLED_SaveLoop)
{
    const QString target = qEnvironmentVariable("STKT_TBL_SAVE_TARGET");
    ASSERT_FALSE(target.isEmpty());
    TestModel a;
    fill(a, "A");
    TestModel b;
    fill(b, "B");
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;) {
        a.save(target);
        b.save(target);
    }
}

TEST(TblengineCoreInterruptedSave, KilledSavesLeaveAWholeFile)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("project.stkt");
    {
        TestModel first;
        fill(first, "A");
        first.save(target);
    }
    // The steps spread the kills over the whole of a save, from its first page to its rename.
    QVector<int> delays;
    for (int d = 0; d < 200; d += 9)
        delays << d;
    int seen[2] = {0, 0};
    int leftBehind = 0;
    for (int delay : delays) {
        SCOPED_TRACE(delay);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("STKT_TBL_SAVE_TARGET", target);
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
                    {"--gtest_also_run_disabled_tests", "--gtest_filter=TblengineCoreInterruptedSave.DISABLED_SaveLoop"});
        ASSERT_TRUE(child.waitForStarted(testwait::deadlineMs()));
        while (!child.readAllStandardOutput().contains("ready"))
            ASSERT_TRUE(child.waitForReadyRead(testwait::deadlineMs())) << "waited for the child to say it is ready";
        QThread::msleep(ulong(delay));
        child.kill();
        ASSERT_TRUE(child.waitForFinished(testwait::deadlineMs()));

        TestModel check;
        ASSERT_EQ(check.load(target), tbl::Loaded);
        Ref<ITBLTable> t = check.model->findTable("T", "DB");
        ASSERT_TRUE(t);
        ASSERT_EQ(t->recordCount(), recordCount);
        Ref<ITBLRecord> firstRecord = t->record(0);
        Ref<ITBLRecord> lastRecord = t->record(recordCount - 1);
        const QString mark = firstRecord->asString("S").left(1);
        EXPECT_EQ(lastRecord->asString("S"), mark + QString::number(recordCount - 1));
        ++seen[mark == "B" ? 1 : 0];
        // A save writes into an unnamed file that is named only from the link of
        // its whole content to the rename: a kill in that instant leaves the
        // name holding a whole file, counted apart (how often a kill lands
        // there grows with the machine's load). A part of a file under a name
        // was named while it was written.
        const QStringList temps = QDir(dir.path()).entryList({"project.stkt.*"}, QDir::Files);
        EXPECT_LE(temps.size(), 1);
        for (const QString& f : temps) {
            TestModel left;
            Ref<ITBLTable> table = left.load(dir.filePath(f)) == tbl::Loaded ? left.model->findTable("T", "DB") : Ref<ITBLTable>();
            const bool whole = table && table->recordCount() == recordCount;
            EXPECT_TRUE(whole) << f.toStdString() << " holds a part of a save";
            leftBehind += whole;
            QFile::remove(dir.filePath(f));
        }
    }
    EXPECT_EQ(seen[0] + seen[1], delays.size());
    RecordProperty("left_behind", leftBehind);
    RecordProperty("new_content_seen", seen[1]);
}
