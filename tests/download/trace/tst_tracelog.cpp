/*
 * Checks the trace lines written to standard error and to a log file, and the errors traced when a
 * pause is refused. A global test environment sets the trace level in the private registry before
 * the first test runs. One test drives a log object with a fixed clock, so whole lines can be
 * compared; the others go through the task functions and search the captured output.
 */
#include "DownloadTestSupport.h"

#include "Download.h"
#include "TraceLog.h"

#include <win/WinRegistry.h>

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Tracing is on in this binary from its start: "TraceLevel" 0 before any case reads it.
class TracingOn : public ::testing::Environment
{
public:
    void SetUp() override
    {
        ensurePrivateRegistry();
        setRegistryDword(false, L"Software\\Corvane\\KWS\\Debug", L"TraceLevel", 0);
    }
};

::testing::Environment* const tracingOn = ::testing::AddGlobalTestEnvironment(new TracingOn);

// The fields all differ, so swapped ones would show: the file name becomes 20260102030405 and the
// line prefix 03:04:05:006.
win::SYSTEMTIME fixedTime()
{
    win::SYSTEMTIME t;
    t.wYear = 2026;
    t.wMonth = 1;
    t.wDay = 2;
    t.wHour = 3;
    t.wMinute = 4;
    t.wSecond = 5;
    t.wMilliseconds = 6;
    return t;
}

}

TEST(DownloadTrace, LinesAndLogFile)
{
    QTemporaryDir program;
    ASSERT_TRUE(QDir(program.path()).mkdir("log"));
    CTraceLog log(wide(program.path()), fixedTime);
    EXPECT_EQ(log.level(), 0);
    const QString file = program.path() + "/log/20260102030405.log";
    EXPECT_EQ(QString::fromStdString(log.logPath()), file);
    // Both lines are expected twice, on standard error and in the file; a null source name is
    // printed as NULL.
    const std::string written = captureStandardError([&] {
        log.Begin(0, "Source.cpp", 42).Printf("hello %d\r\n", 5);
        log.Begin(3, nullptr, 7).Printf("%s\r\n", "detail");
    });
    const std::string lines = "03:04:05:006 0 Source.cpp( 42 ) hello 5\r\n03:04:05:006 3 NULL( 7 ) detail\r\n";
    EXPECT_EQ(written, lines);
    EXPECT_EQ(readAll(file).toStdString(), lines);

    // Without a "log" folder the lines go to the debugger output only.
    QTemporaryDir bare;
    CTraceLog quiet(wide(bare.path()), fixedTime);
    EXPECT_EQ(quiet.logPath(), "");
    EXPECT_EQ(captureStandardError([&] { quiet.Begin(0, "x.cpp", 1).Printf("only here\r\n"); }),
              "03:04:05:006 0 x.cpp( 1 ) only here\r\n");
    EXPECT_TRUE(QDir(bare.path()).entryList(QDir::Files).isEmpty());
}

TEST(DownloadTrace, IdsAndPausingTwice)
{
    REQUIRE_NGINX(nginx);
    FastSettings settings;
    ASSERT_TRUE(nginx->writeFile("slow/ids.bin", QByteArray(4 << 20, 'i')));
    QTemporaryDir dir;
    DOWNLOAD_PARAM param;
    param.url = wide(nginx->url("/slow/ids.bin"));
    param.savePath = wide(dir.path() + "/one.bin");
    // Ids are compared as exact numbers, which counts on no task having been created earlier in
    // this process.
    EXPECT_EQ(XF_CreateTask(param).taskId, 1);
    param.savePath = wide(dir.path() + "/two.bin");
    EXPECT_EQ(XF_CreateTask(param).taskId, 2);
    EXPECT_TRUE(XF_PauseTask(1));
    // Task 1 is already paused, so the second call has to fail and trace it.
    const std::string written = captureStandardError([] { EXPECT_FALSE(XF_PauseTask(1)); });
    EXPECT_NE(written.find(") PauseTask() TaskId = 1 error, TaskIndex = 2\r\n"), std::string::npos) << written;
    EXPECT_TRUE(XF_DeleteAllTask());
}

TEST(DownloadTrace, PausingAnUnknownTask)
{
    // The notify thread may write its first line meanwhile: the line is looked for among others.
    const std::string written = captureStandardError([] { EXPECT_FALSE(XF_PauseTask(7)); });
    // The multiline option lets ^ and $ match at each line; the \r stands before the line feed and
    // has to be matched itself.
    const QRegularExpression line(
        "^\\d\\d:\\d\\d:\\d\\d:\\d\\d\\d 0 TaskMgr\\.cpp\\( \\d+ \\) PauseTask\\(\\) TaskId = 7 error, TaskIndex = \\d+\\r$",
        QRegularExpression::MultilineOption);
    EXPECT_TRUE(line.match(QString::fromStdString(written)).hasMatch()) << written;
}
