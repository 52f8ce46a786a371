/*
 * Runs the updater's worker against a local nginx that serves an update description and a zip, and
 * checks the codes it sends to its window, its return value and the files it leaves. A recording
 * window supplies the user's answer and a recording starter takes the place of launching, so
 * nothing is really installed. One test joins the worker to the real dialog instead. The
 * UpdaterFiles tests need no server: they check the choice of file names, the unpacking and the
 * launching by themselves.
 */
#include "UpdaterTestSupport.h"

#include "GWorkThread.h"
#include "GMessageBox.h"
#include "RenovaDlg.h"
#include "TestWait.h"
#include "CommandLine.h"
#include "GZip.h"
#include "Installer.h"
#include "PackageFiles.h"
#include "RenovaUtil.h"
#include "WindowMessages.h"

#include "DownloadSettings.h"
#include "NginxFixture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>

#include <minizip/zip.h>

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

namespace {

// Gives each test its own server root and save folder, with a valid package already in place. The
// update description is left to the test, which calls serveConfig before it runs a worker.
class UpdaterWork : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // These settings are one instance for the whole process, so TearDown has to reset them.
        // With no wait before the first attempt the tests don't sit idle.
        DownloadSettings::instance().notifyIntervalMs = 100;
        DownloadSettings::instance().firstAttemptWaitMs = 0;
        if (!m_nginx.start())
            GTEST_SKIP() << "nginx is not available (install nginx-light or nginx): " << m_nginx.error().toStdString();
        QDir().mkpath(m_nginx.root() + "/files");
        // The same bytes go into the zip and into the installer's digest in serveConfig, so the
        // two agree unless a test passes another digest.
        m_setup = "#!/bin/sh\necho installed > \"$(dirname \"$0\")/marker\"\n";
        ASSERT_TRUE(writeZip(m_nginx.root() + "/files/update.zip", {{"setup.exe", m_setup}, {"docs/readme.txt", "hello"}}));
        m_zipMd5 = md5(readAll(m_nginx.root() + "/files/update.zip"));
        m_nginx.writeFile("autoUpdate/index.html", "ok");
        m_settings.appId = 5;
        m_settings.areaId = 28;
        m_settings.version = L"1.0.0.18";
        m_settings.serverUrl = m_nginx.url("/autoUpdate").toStdWString();
        m_settings.saveDir = m_dir.path().toStdWString();
        m_settings.hide = false;
    }
    // This also runs when SetUp skipped the test for want of nginx, so the shared settings are put
    // back in that case too.
    void TearDown() override { DownloadSettings::instance().reset(); }

    // Writes the server's answer for the area and version in m_settings. The version is the one on
    // offer, zipMd5 belongs to the archive and fileMd5 to the setup.exe inside it; wrong digests
    // are passed to see where the worker stops.
    void serveConfig(const QByteArray& version, const QByteArray& zipMd5, const QByteArray& fileMd5)
    {
        m_nginx.writeFile("autoUpdate/28/1-0-0-18",
                          "<?xml version=\"1.0\"?>\n<AutoUpdate>\n<ProductVersion>" + version + "</ProductVersion>\n"
                          "<ProductMainFile>STKT</ProductMainFile>\n<URI>" + m_nginx.url("/files/").toUtf8() + "</URI>\n"
                          "<PackFile><Version>" + version + "</Version><WebName>update.zip</WebName><LocalName>setup.exe</LocalName>"
                          "<filemd5>" + fileMd5 + "</filemd5><zipmd5>" + zipMd5 + "</zipmd5></PackFile>\n</AutoUpdate>\n");
    }

    NginxFixture m_nginx;
    QTemporaryDir m_dir;
    renova::UpdateSettings m_settings;
    QByteArray m_setup;
    QByteArray m_zipMd5;
};

}

TEST_F(UpdaterWork, DownloadsVerifiesUnpacksAndInstalls)
{
    // The archive digest is sent in capitals on purpose: digests have to match whatever their
    // case.
    serveConfig("1.0.0.19", m_zipMd5.toUpper(), md5(m_setup));
    RecordingWindow window;
    Starts starts;
    renova::GWorkThread work(window, m_settings, starts.starter());
    // The value tells how far the run got, not whether it succeeded: 4 also comes back below after
    // a wrong digest, a refusal by the user or a failed start. The outcome is in the messages.
    EXPECT_EQ(work.run(), 4);
    const QString folder = m_dir.path() + "/1.0.0.19";
    EXPECT_EQ(window.codes(), (std::vector<int>{1034, 1026, 2030, 1025, 2026, 1026, -1, 1028, 1029}));
    EXPECT_EQ(md5(readAll(folder + "/update.zip")), m_zipMd5);
    EXPECT_EQ(readAll(folder + "/setup.exe"), m_setup);
    EXPECT_EQ(readAll(folder + "/docs/readme.txt"), QByteArray("hello"));
    // The server sent a bare line feed after this tag, so the saved copy has had its line ends
    // changed to CR LF.
    EXPECT_TRUE(readAll(folder + "/config.xml").contains("</ProductVersion>\r\n"));
    ASSERT_EQ(starts.programs.size(), 1u);
    EXPECT_EQ(starts.programs[0], (folder + "/setup.exe").toStdWString());

    // The package on disk is used again without a download.
    RecordingWindow again;
    Starts second;
    renova::GWorkThread rerun(again, m_settings, second.starter());
    EXPECT_EQ(rerun.run(), 4);
    // The same sequence as before without 1026 and 2030 after the first code: with a matching
    // archive on disk there is no download to report.
    EXPECT_EQ(again.codes(), (std::vector<int>{1034, 1025, 2026, 1026, -1, 1028, 1029}));
    EXPECT_EQ(second.programs.size(), 1u);
}

TEST_F(UpdaterWork, NothingUnverifiedRuns)
{
    // A wrong archive digest: the engine reports the mismatch, nothing is unpacked.
    serveConfig("1.0.0.19", "00000000000000000000000000000000", md5(m_setup));
    RecordingWindow window;
    Starts starts;
    renova::GWorkThread work(window, m_settings, starts.starter());
    EXPECT_EQ(work.run(), 4);
    const auto messages = window.messages();
    ASSERT_GE(messages.size(), 2u);
    // rfind with position 0 tests for a beginning, so whatever follows the number in the text is
    // left open. The error text comes first, and the failure message that closes the run follows
    // it.
    EXPECT_EQ(messages[messages.size() - 2].text.rfind(L"Renova has encounterd an error : 10", 0), 0u);
    EXPECT_EQ(messages.back().code, 1026);
    EXPECT_EQ(messages.back().wParam, 1);
    EXPECT_EQ(messages.back().lParam, 0);
    EXPECT_FALSE(QFile::exists(m_dir.path() + "/1.0.0.19/setup.exe"));
    // Nor is it kept for a later run to step around as "update(1).zip".
    EXPECT_FALSE(QFile::exists(m_dir.path() + "/1.0.0.19/update.zip"));
    EXPECT_TRUE(starts.programs.empty());

    // A right archive whose installer differs from its digest starts nothing.
    QDir(m_dir.path() + "/1.0.0.19").removeRecursively();
    serveConfig("1.0.0.19", m_zipMd5, "11111111111111111111111111111111");
    RecordingWindow second;
    // The starter is shared with the first run, so the empty list at the end speaks for both.
    renova::GWorkThread verify(second, m_settings, starts.starter());
    EXPECT_EQ(verify.run(), 4);
    EXPECT_EQ(second.messages().back().lParam, 116);
    // The installer's digest can be checked only once it is unpacked, so the file is there; what
    // the mismatch prevents is the start, reported as 116.
    EXPECT_TRUE(QFile::exists(m_dir.path() + "/1.0.0.19/setup.exe"));
    EXPECT_TRUE(starts.programs.empty());
}

TEST_F(UpdaterWork, EndsWithoutDeadEnds)
{
    // The version on offer equals the installed one, so the run stops at 3 with a single message
    // and asks nothing.
    serveConfig("1.0.0.18", m_zipMd5, md5(m_setup));
    RecordingWindow same;
    renova::GWorkThread noUpdate(same, m_settings);
    EXPECT_EQ(noUpdate.run(), 3);
    EXPECT_EQ(same.codes(), std::vector<int>{1029});

    serveConfig("1.0.0.19", m_zipMd5, md5(m_setup));
    RecordingWindow declined;
    declined.answer = renova::IDNO;
    Starts starts;
    renova::GWorkThread no(declined, m_settings, starts.starter());
    EXPECT_EQ(no.run(), 4);
    EXPECT_EQ(declined.codes().back(), 1027);
    // Enter answers 1, which is no Yes either.
    RecordingWindow entered;
    entered.answer = renova::IDOK;
    renova::GWorkThread ok(entered, m_settings, starts.starter());
    EXPECT_EQ(ok.run(), 4);
    EXPECT_EQ(entered.codes().back(), 1027);
    EXPECT_TRUE(starts.programs.empty());

    // The starter now reports failure. The window's answer is left at its default, with which the
    // first test installed, so the run gets as far as the start and ends with 117.
    starts.ok = false;
    RecordingWindow failing;
    renova::GWorkThread broken(failing, m_settings, starts.starter());
    EXPECT_EQ(broken.run(), 4);
    EXPECT_EQ(failing.messages().back().code, 1026);
    EXPECT_EQ(failing.messages().back().lParam, 117);

    // Nothing is expected to listen on port 1, so fetching the description fails: 1 is returned
    // and 115 reported.
    m_settings.serverUrl = L"http://127.0.0.1:1/autoUpdate";
    RecordingWindow unreachable;
    renova::GWorkThread fetch(unreachable, m_settings);
    EXPECT_EQ(fetch.run(), 1);
    EXPECT_EQ(unreachable.messages().back().lParam, 115);

    // The working address goes back first, so the folder outside the permitted places is the one
    // thing wrong in this run.
    m_settings.serverUrl = m_nginx.url("/autoUpdate").toStdWString();
    m_settings.saveDir = L"/etc/renova-test";
    RecordingWindow refused;
    renova::GWorkThread outside(refused, m_settings);
    EXPECT_EQ(outside.run(), 2);
    EXPECT_EQ(refused.messages().back().lParam, 114);
}

// Shown with -show, the window says why it ends when the server's answer is no
// update description, though it never came up: the real window and its box.
TEST_F(UpdaterWork, AnAnswerThatIsNoUpdateSaysSoWhenShown)
{
    struct Case {
        bool hide;
        QByteArray answer;
    };
    const Case cases[] = {{false, "<html><body>维护中</body></html>"}, {false, "not xml at all"}, {true, "<html/>"}};
    for (const Case& c : cases) {
        m_nginx.writeFile("autoUpdate/28/1-0-0-18", c.answer);
        // The dialog goes by the global settings and the worker by the ones it is handed, so both
        // must carry the same value.
        renova::settings().hide = c.hide;
        m_settings.hide = c.hide;
        int ends = 0;
        duilib::WindowBase::setLoopEnder([&](int) { ++ends; });
        QStringList shown;
        renova::setMessageBoxRunner([&](renova::GMessageBox& box) {
            auto* label = qobject_cast<QLabel*>(box.findControl("textcontent"));
            shown << (label ? label->text() : QString());
            return int(renova::IDOK);
        });
        std::unique_ptr<renova::RenovaDlg> dialog(renova::createUpdateDialog(false));
        ASSERT_TRUE(dialog);
        renova::GWorkThread work(*dialog, m_settings);
        work.start();
        // The worker runs on its own thread here, so the test has to wait for the window's end
        // before it looks at the result.
        EXPECT_TRUE(testwait::waitFor("the window's end", [&] { return ends > 0; })) << c.answer.constData();
        work.stop();
        // The hidden case must end as well, but without a box.
        EXPECT_EQ(shown, c.hide ? QStringList() : QStringList{QString::fromUtf8("更新服务器的应答无法读取，请稍后重试！")}) << c.answer.constData();
        EXPECT_FALSE(dialog->isVisible());
        // Both hooks refer to variables of this round of the loop, and this fixture's TearDown
        // doesn't clear them, so they go before the variables do.
        renova::setMessageBoxRunner(nullptr);
        duilib::WindowBase::setLoopEnder(nullptr);
    }
    renova::settings().hide = false;
}

TEST(UpdaterFiles, CompareFilesTakesTheNextFreeName)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/update.zip";
    auto write = [](const QString& p, const QByteArray& b) {
        QFile f(p);
        return f.open(QIODevice::WriteOnly) && f.write(b) == b.size();
    };
    ASSERT_TRUE(write(path, "wrong"));
    // The name is passed in and out: on a match it becomes the file that matched, otherwise the
    // first free name. It has to be set back before each call.
    std::wstring candidate = path.toStdWString();
    EXPECT_FALSE(renova::compareFiles(candidate, QString(md5("right")).toStdWString()));
    EXPECT_EQ(candidate, (dir.path() + "/update(1).zip").toStdWString());
    ASSERT_TRUE(write(dir.path() + "/update(1).zip", "also wrong"));
    candidate = path.toStdWString();
    // Both update.zip and update(1).zip exist with other contents, so the search goes past them to
    // the free update(2).zip.
    EXPECT_FALSE(renova::compareFiles(candidate, QString(md5("right")).toStdWString()));
    EXPECT_EQ(candidate, (dir.path() + "/update(2).zip").toStdWString());
    ASSERT_TRUE(write(dir.path() + "/update(2).zip", "right"));
    candidate = path.toStdWString();
    // Files with the wrong content don't end the search: the third name matches, and the digest in
    // capitals is accepted.
    EXPECT_TRUE(renova::compareFiles(candidate, QString(md5("right")).toUpper().toStdWString()));
    EXPECT_EQ(candidate, (dir.path() + "/update(2).zip").toStdWString());
    // Without an extension "(1)" goes at the end of the name, never into a folder name.
    candidate = (dir.path() + "/2.0/setup").toStdWString();
    // The folder's name has the only dot near the end of the path. Taking that for the start of an
    // extension would give "2(1).0/setup".
    QDir(dir.path()).mkpath("2.0");
    ASSERT_TRUE(write(dir.path() + "/2.0/setup", "x"));
    EXPECT_FALSE(renova::compareFiles(candidate, L"00"));
    EXPECT_EQ(candidate, (dir.path() + "/2.0/setup(1)").toStdWString());
}

TEST(UpdaterFiles, UnpackTable)
{
    QTemporaryDir dir;
    // ok is the expected result of unzipFile. Entries that would land outside the folder are left
    // out without failing the rest, so "../out.txt" is absent while in.txt is written and the call
    // still succeeds. With backslashes read as separators, the third name would come out as
    // "../out2.txt".
    const struct
    {
        const char* name;
        std::vector<std::pair<std::string, QByteArray>> entries;
        bool ok;
        std::vector<const char*> present;
        std::vector<const char*> absent;
    } cases[] = {
        {"no folder entries", {{"a/b/c.txt", "c"}, {"d.txt", "d"}}, true, {"a/b/c.txt", "d.txt"}, {}},
        {"climbing out", {{"../out.txt", "x"}, {"in.txt", "i"}}, true, {"in.txt"}, {"../out.txt"}},
        {"backslashes", {{"a\\..\\..\\out2.txt", "x"}}, true, {}, {"../out2.txt"}},
        {"absolute", {{"/tmp/renova-absolute.txt", "x"}}, true, {}, {"/tmp/renova-absolute.txt"}},
    };
    int n = 0;
    for (const auto& c : cases) {
        // The extra level "inner" keeps a climbing entry within the temporary folder: "../out.txt"
        // in the second case would land in case1, where the test can look for it.
        const QString folder = dir.path() + QString("/case%1/inner").arg(n++);
        QDir().mkpath(folder);
        ASSERT_TRUE(writeZip(folder + "/p.zip", c.entries)) << c.name;
        renova::GZip zip((folder + "/p.zip").toStdWString());
        ASSERT_TRUE(zip.isOpen());
        EXPECT_EQ(zip.unzipFile(), c.ok) << c.name;
        for (const char* p : c.present)
            EXPECT_TRUE(QFile::exists(folder + "/" + p)) << c.name << " " << p;
        for (const char* p : c.absent)
            EXPECT_FALSE(QFile::exists(p[0] == '/' ? QString(p) : folder + "/" + p)) << c.name << " " << p;
    }

    // A link in the target is never written through.
    const QString linked = dir.path() + "/linked";
    QDir().mkpath(linked);
    QDir().mkpath(dir.path() + "/elsewhere");
    ASSERT_TRUE(QFile::link(dir.path() + "/elsewhere", linked + "/sub"));
    ASSERT_TRUE(writeZip(linked + "/p.zip", {{"sub/evil.txt", "x"}}));
    renova::GZip throughLink((linked + "/p.zip").toStdWString());
    // Unlike a climbing name, a link in the way makes the whole call fail.
    EXPECT_FALSE(throughLink.unzipFile());
    EXPECT_FALSE(QFile::exists(dir.path() + "/elsewhere/evil.txt"));

    // A damaged entry fails the unpack.
    const QString damaged = dir.path() + "/damaged";
    QDir().mkpath(damaged);
    ASSERT_TRUE(writeZip(damaged + "/p.zip", {{"big.txt", QByteArray(20000, 'z') + "tail"}}));
    QByteArray bytes = readAll(damaged + "/p.zip");
    // The first match is the name in the entry's local header. 20 bytes on from its start is 13
    // past the end of the seven-letter name, so the changed bytes don't touch the name, and the
    // directory at the end of the archive stays as it was.
    const int at = bytes.indexOf("big.txt") + 20;
    for (int i = at; i < at + 10; ++i)
        bytes[i] = char(bytes[i] ^ 0x5a);
    QFile file(damaged + "/p.zip");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    renova::GZip broken((damaged + "/p.zip").toStdWString());
    // The damage may show on opening or on unpacking; either counts as a refusal.
    EXPECT_FALSE(broken.isOpen() && broken.unzipFile());
}

TEST(UpdaterFiles, InstallerDispatch)
{
    Starts starts;
    // The extension is compared without regard to case. An .exe is started as a program and a .bat
    // is opened as a file, while the .msi is refused and reaches neither list.
    EXPECT_TRUE(renova::runInstaller(L"/d/2.0/SETUP.EXE", starts.starter()));
    EXPECT_FALSE(renova::runInstaller(L"/d/2.0/setup.msi", starts.starter()));
    EXPECT_TRUE(renova::runInstaller(L"/d/2.0/setup.bat", starts.starter()));
    EXPECT_EQ(starts.programs, std::vector<std::wstring>{L"/d/2.0/SETUP.EXE"});
    EXPECT_EQ(starts.files, std::vector<std::wstring>{L"/d/2.0/setup.bat"});
    // Failed starts are still recorded, so the one program from above and two attempts for this
    // path make three.
    starts.ok = false;
    EXPECT_FALSE(renova::runInstaller(L"/d/my dir/setup.exe", starts.starter()));
    EXPECT_EQ(starts.programs.size(), 3u);  // the plain start and its fallback
}
