#include "DownloadTestSupport.h"

#include "Download.h"
#include "TraceLog.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// This binary has no "Debug" key: nothing is traced anywhere, and the first use makes the key.
TEST(DownloadTraceOff, NoLinesWithoutTheDebugKey)
{
    const std::wstring debug = L"Software\\Corvane\\KWS\\Debug";
    QTemporaryDir program;
    ASSERT_TRUE(QDir(program.path()).mkdir("log"));
    deleteRegistryKey(false, debug);
    CTraceLog log(wide(program.path()), [] { return win::SYSTEMTIME(); });
    EXPECT_EQ(log.level(), -1);
    EXPECT_TRUE(registryKeyExists(false, debug));

    const std::string written = captureStandardError([] {
        EXPECT_FALSE(XF_PauseTask(4711));
        EXPECT_EQ(CTraceLog::GetInstance().level(), -1);
    });
    EXPECT_EQ(written, "");
    EXPECT_TRUE(QDir(program.path() + "/log").entryList(QDir::Files).isEmpty());
}
