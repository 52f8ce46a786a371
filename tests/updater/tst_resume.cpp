/*
 * Runs whole updates against a local nginx and checks what is left when they fail. The fixture
 * shortens the download timings, and serve puts a package and its description on a server and
 * points the settings there. GWorkThread then fetches the description and loads the package into
 * the test's folder. The tests judge by the recorded window messages, the files and nginx's access
 * log, and they skip when nginx cannot start.
 */
#include "UpdaterTestSupport.h"

#include "CommandLine.h"

#include "DownloadSettings.h"
#include "NginxFixture.h"

#include <QDir>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "TestWait.h"

namespace {

// Polls until the condition holds or the suite's deadline is up.
bool waitFor(const std::function<bool()>& condition)
{
    return testwait::pollUntil(condition);
}

// Works on a copy of the messages, so it can be polled while the thread is still sending.
bool hasMessage(RecordingWindow& window, int code, const std::function<bool(const RecordingWindow::Message&)>& match)
{
    for (const RecordingWindow::Message& m : window.messages())
        if (m.code == code && match(m))
            return true;
    return false;
}

// An update of a plain installer, its description served beside it.
class UpdaterResume : public ::testing::Test
{
protected:
    // These settings are one object for the whole process, so TearDown must reset them or they
    // would reach the next test. Short waits and three retries let an update give up soon after
    // its server stops.
    void SetUp() override
    {
        DownloadSettings& s = DownloadSettings::instance();
        s.notifyIntervalMs = 100;
        s.firstAttemptWaitMs = 0;
        s.retryWaitMs = 50;
        s.retryLimit = 3;
        s.receiveTimeoutMs = 3000;
        s.connectTimeoutMs = 3000;
        m_settings.appId = 5;
        m_settings.areaId = 28;
        m_settings.version = L"1.0.0.18";
        m_settings.saveDir = m_dir.path().toStdWString();
    }
    void TearDown() override { DownloadSettings::instance().reset(); }

    // Starts a server that offers setup.exe from folder; false when nginx cannot run here.
    bool serve(NginxFixture& nginx, const QByteArray& setup, const QString& folder)
    {
        if (!nginx.start())
            return false;
        nginx.writeFile("autoUpdate/index.html", "ok");
        nginx.writeFile(folder + "/setup.exe", setup);
        nginx.writeFile("autoUpdate/28/1-0-0-18",
                        "<AutoUpdate><ProductVersion>1.0.0.19</ProductVersion><ProductMainFile>STKT</ProductMainFile>"
                        "<URI>" + nginx.url("/" + folder + "/").toUtf8() + "</URI><PackFile><Version>1.0.0.19</Version>"
                        "<WebName>setup.exe</WebName><filemd5>" + md5(setup) + "</filemd5></PackFile></AutoUpdate>");
        m_settings.serverUrl = nginx.url("/autoUpdate").toStdWString();
        return true;
    }

    // The folder is named after the offered version, not the installed one.
    QString package() const { return m_dir.path() + "/1.0.0.19/setup.exe"; }

    // Both runs of the resume test share this folder, which is how the second finds what the first
    // left.
    QTemporaryDir m_dir;
    renova::UpdateSettings m_settings;
};

}

TEST_F(UpdaterResume, AnUpdateKilledAtSixtyPercentGoesOnWhereItStopped)
{
    QByteArray setup(40 << 20, Qt::Uninitialized);
    // The fixed seed gives the same bytes on each run. The call fills 32-bit words, hence the size
    // divided by 4.
    QRandomGenerator(7).fillRange(reinterpret_cast<quint32*>(setup.data()), setup.size() / 4);
    NginxFixture first;
    if (!serve(first, setup, "slow"))
        GTEST_SKIP() << "nginx is not available: " << first.error().toStdString();
    RecordingWindow window;
    Starts starts;
    {
        // The block ends this thread object before the second run works in the same folder.
        renova::GWorkThread work(window, m_settings, starts.starter());
        work.start();
        ASSERT_TRUE(waitFor([&] { return hasMessage(window, 1025, [](auto& m) { return m.wParam >= 60; }); }));
        first.stop();
        // Status texts are recorded as 1026 too, but with wParam 0; the 1 picks out the message
        // that ends the run.
        ASSERT_TRUE(waitFor([&] { return hasMessage(window, 1026, [](auto& m) { return m.wParam == 1; }); }))
            << ::testing::PrintToString(window.codes());
    }
    // One box that says what happened, and a window that ends without a second one.
    const auto messages = window.messages();
    int boxes = 0;
    for (const auto& m : messages)
        boxes += m.code == -1;
    EXPECT_EQ(boxes, 1);
    // The box is the last message but one, and the closing message follows it.
    EXPECT_EQ(messages[messages.size() - 2].text.rfind(L"Renova has encounterd an error : 6", 0), 0u);
    EXPECT_EQ(messages.back().lParam, 0);
    EXPECT_TRUE(starts.programs.empty());
    // This file must survive the broken run, because the next one goes on from it; it is gone once
    // the package is complete.
    ASSERT_TRUE(QFile::exists(package() + ".tmp.cfg"));

    // The server is back (at another address): only the missing ranges are asked for.
    NginxFixture second;
    ASSERT_TRUE(serve(second, setup, "files"));
    RecordingWindow again;
    renova::GWorkThread rerun(again, m_settings, starts.starter());
    // Called directly instead of through start(), run() returns when the update is over, so
    // nothing has to be polled.
    EXPECT_EQ(rerun.run(), 4);
    EXPECT_EQ(again.codes().back(), 1029);
    EXPECT_EQ(md5(readAll(package())), md5(setup));
    ASSERT_EQ(starts.programs.size(), 1u);
    EXPECT_EQ(starts.programs[0], package().toStdWString());
    EXPECT_FALSE(QFile::exists(package() + ".tmp.cfg"));
    const QRegularExpression get(QStringLiteral("^GET /files/setup.exe \"([^\"]*)\""));
    qint64 asked = 0;
    int ranged = 0;
    for (const QString& line : QString::fromUtf8(readAll(second.accessLog())).split('\n')) {
        const QRegularExpressionMatch m = get.match(line);
        if (!m.hasMatch() || m.captured(1) == "-" || m.captured(1) == "bytes=0-1")
            continue;  // the size and range probes
        // Cutting off bytes= leaves 100-199 of bytes=100-199, which is 199 - 100 + 1 = 100 bytes.
        // A start on a multiple of a quarter of the file, 10,485,760 bytes, would mean a part was
        // loaded again from its beginning.
        const QStringList ends = m.captured(1).mid(6).split('-');
        ASSERT_EQ(ends.size(), 2) << line.toStdString();
        // No part starts over at its beginning.
        EXPECT_NE(ends[0].toLongLong() % (setup.size() / 4), 0) << line.toStdString();
        asked += ends[1].toLongLong() - ends[0].toLongLong() + 1;
        ++ranged;
    }
    EXPECT_GE(ranged, 1);
    // At least 60 percent had arrived, so about 40 remain; the limit of half leaves room for data
    // that was not yet noted.
    EXPECT_LT(asked, setup.size() / 2);
}

TEST_F(UpdaterResume, ARefusedAnswerIsNotCalledMissing)
{
    NginxFixture nginx;
    if (!serve(nginx, "#!/bin/sh\nexit 0\n", "files"))
        GTEST_SKIP() << "nginx is not available: " << nginx.error().toStdString();
    // A package that is "moved" (301): the server answered, and its answer was refused.
    QByteArray description = readAll(nginx.root() + "/autoUpdate/28/1-0-0-18");
    // The address now points at the server's root and the name becomes moved, so the description
    // itself still reads well and just the package request is refused.
    description.replace("<URI>" + nginx.url("/files/").toUtf8(), "<URI>" + nginx.url("/").toUtf8());
    description.replace("setup.exe", "moved");
    nginx.writeFile("autoUpdate/28/1-0-0-18", description);
    RecordingWindow refused;
    renova::GWorkThread moved(refused, m_settings);
    // Both failures end with 9. They differ in wParam of message 2032: 1 for a refused answer, 0
    // for a missing file.
    EXPECT_EQ(moved.run(), 9);
    EXPECT_TRUE(hasMessage(refused, 2032, [](auto& m) { return m.wParam == 1; }));
    // A file that is not there is still a missing file.
    description.replace("moved", "gone.exe");
    nginx.writeFile("autoUpdate/28/1-0-0-18", description);
    RecordingWindow missing;
    renova::GWorkThread gone(missing, m_settings);
    EXPECT_EQ(gone.run(), 9);
    EXPECT_TRUE(hasMessage(missing, 2032, [](auto& m) { return m.wParam == 0; }));
}
