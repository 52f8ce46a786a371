#include "DownloadTestSupport.h"
#include "TaskRecorder.h"
#include "TestServers.h"

#include "DownloadSettings.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Sends text one byte at a time, a pause between bytes, until the peer goes or stop is set.
void drip(TestConnection& c, const std::string& text, const std::atomic<bool>& stop, int pauseMs = 100)
{
    for (size_t i = 0; i < text.size() && !stop; ++i) {
        if (!c.send(text.substr(i, 1)))
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
    }
}

// Short deadlines, so that a drip shows within a second or two.
struct ShortDeadlines : FastSettings
{
    ShortDeadlines()
    {
        DownloadSettings& s = DownloadSettings::instance();
        s.textDeadlineMs = 1500;
        s.headDeadlineMs = 800;
        s.rateWindowMs = 1000;
        s.minBodyRate = 1024;
    }
};

// A drip in the head or in the body, and what the engine says about it.
struct DripCase
{
    const char* name;
    bool dripHead;
    const char* failure;
};

const std::string kLongHead = "HTTP/1.1 200 OK\r\nX-Padding: " + std::string(400, 'p') + "\r\n\r\n";

// A drip lasts 40 s or more; an end within the deadlines takes a second or
// two, and a busy machine adds to that, never this much.
const auto kWellBeforeTheDrip = std::chrono::seconds(15);

}

TEST(DownloadDeadlines, TextFetchesEndInTime)
{
    ShortDeadlines settings;
    std::atomic<bool> stop{false};
    const DripCase cases[] = {
        {"head drips", true, "head of the answer did not arrive within 0.8 s"},
        {"body drips", false, "did not arrive within 1.5 s"},
    };
    for (const auto& c : cases) {
        ScriptedHttpServer server([&](const std::string&, TestConnection& connection) {
            if (c.dripHead) {
                drip(connection, kLongHead, stop);
                return;
            }
            connection.send("HTTP/1.1 200 OK\r\nContent-Length: 400\r\n\r\n");
            drip(connection, std::string(400, 'b'), stop);
        });
        const auto begin = Clock::now();
        std::string text;
        EXPECT_FALSE(XF_DownloadTextFile(server.url("/config.xml"), text)) << c.name;
        EXPECT_LT(Clock::now() - begin, kWellBeforeTheDrip) << c.name;
        EXPECT_NE(XF_GetLastFailure().find(c.failure), std::string::npos) << c.name << ": " << XF_GetLastFailure();
        EXPECT_TRUE(text.empty()) << c.name;
    }
    stop = true;
    // An answer in time leaves no failure behind.
    ScriptedHttpServer fine("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
    std::string text;
    EXPECT_TRUE(XF_DownloadTextFile(fine.url("/config.xml"), text));
    EXPECT_EQ(text, "ok");
    EXPECT_EQ(XF_GetLastFailure(), "");
}

TEST(DownloadDeadlines, DrippingTasksEndInterrupted)
{
    ShortDeadlines settings;
    QTemporaryDir dir;
    std::atomic<bool> stop{false};
    const int64_t size = 100000;
    const DripCase cases[] = {
        {"ranged head drips", true, "head of the answer did not arrive"},
        {"ranged body drips", false, "below the floor of 1024 bytes a second"},
    };
    for (const auto& c : cases) {
        // Size and range probes answer at once; only the download itself drips.
        ScriptedHttpServer server([&](const std::string& request, TestConnection& connection) {
            if (request.find("Range: bytes=0-1\r\n") != std::string::npos) {
                connection.send("HTTP/1.1 206 Partial\r\nContent-Range: bytes 0-1/100000\r\nContent-Length: 2\r\n\r\nab");
            } else if (request.find("Range:") == std::string::npos) {
                connection.send("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n");
            } else if (c.dripHead) {
                drip(connection, "HTTP/1.1 206 Partial\r\nContent-Range: bytes 0-99999/100000\r\nX-Padding: " + std::string(400, 'p') + "\r\n\r\n", stop);
            } else {
                connection.send("HTTP/1.1 206 Partial\r\nContent-Range: bytes 0-99999/100000\r\nContent-Length: 100000\r\n\r\n");
                drip(connection, std::string(size, 'x'), stop, 20);
            }
        });
        TaskRecorder recorder;
        const QString path = dir.path() + "/" + c.name + ".bin";
        const auto begin = Clock::now();
        ASSERT_EQ(XF_CreateTask(recorder.param(server.url("/p.bin"), wide(path))).status, DOWNLOAD_CREATED) << c.name;
        ASSERT_TRUE(recorder.waitFinal()) << c.name;
        EXPECT_LT(Clock::now() - begin, kWellBeforeTheDrip) << c.name;
        const std::vector<TaskRecorder::Report> reports = recorder.reports();
        EXPECT_EQ(reports.back().status, DOWNLOAD_INTERRUPTED) << c.name;
        EXPECT_NE(reports.back().failure.find(c.failure), std::string::npos) << c.name << ": " << reports.back().failure;
        // The one ranged attempt was not repeated: a slow server is not worth hammering.
        int attempts = 0;
        for (const std::string& r : server.requests())
            attempts += r.find("Range: bytes=0-99999") != std::string::npos;
        EXPECT_EQ(attempts, 1) << c.name;
    }
    stop = true;
    XF_DeleteAllTask();
}
