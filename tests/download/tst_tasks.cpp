/*
 * Runs whole download tasks through the XF_ calls: splitting into parts, resuming, digest checks,
 * pausing, marks and callbacks that change the task list. A TaskRecorder gathers each task's
 * reports; tests wait on it, then compare the file, the statuses and the ranges in nginx's log.
 * The task list and DownloadSettings are shared, so the fixture sets the processor count first and
 * deletes leftover tasks last. Recorders are locals and die before TearDown, so a test whose tasks
 * may still run has to end them itself.
 */
#include "DownloadTestSupport.h"
#include "TaskRecorder.h"
#include "TestServers.h"

#include "DownloadSettings.h"
#include "DownloadTask.h"
#include "MD5Checksum.h"
#include "Util.h"
#include "TestWait.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace {

// Both ends are inclusive, as in an HTTP Range header.
struct Range
{
    qint64 first, last;
    bool operator==(const Range& o) const { return first == o.first && last == o.last; }
};

// The ranges asked for a path, in log order, without the range probe.
std::vector<Range> loggedRanges(NginxFixture* nginx, const QString& path)
{
    std::vector<Range> ranges;
    // Reads the whole log, so requests of earlier tasks for the same path are included. Tests use
    // a path of their own or empty the log first.
    const QStringList lines = QString::fromUtf8(readAll(nginx->accessLog())).split('\n');
    // Requests without a Range header do not match, which leaves out the plain size request.
    const QRegularExpression re(QStringLiteral("^GET (\\S+) \"bytes=(\\d+)-(\\d+)\""));
    for (const QString& line : lines) {
        const QRegularExpressionMatch m = re.match(line);
        if (!m.hasMatch() || m.captured(1) != path)
            continue;
        const Range r{m.captured(2).toLongLong(), m.captured(3).toLongLong()};
        // Bytes 0-1 are what a task asks for to learn whether the server supports ranges; they are
        // not a part.
        if (!(r.first == 0 && r.last == 1))
            ranges.push_back(r);
    }
    return ranges;
}

std::wstring md5Of(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex()).toStdWString();
}

// Expected split of a download without saved state: equal parts, with the remainder in the last
// one. For 12 MiB and n = 5 the length is 12582912 / 5 = 2516582, and the last part runs from
// 10066328 to 12582911, two bytes longer than the others.
std::vector<Range> freshSplit(qint64 size, int n)
{
    std::vector<Range> ranges;
    const qint64 length = size / n;
    for (int k = 0; k < n; ++k)
        ranges.push_back(Range{k * length, k == n - 1 ? size - 1 : k * length + length - 1});
    return ranges;
}

class DownloadTasks : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The number of parts depends on the processor count, so it is fixed here to get the same
        // split on every machine. With 4, the multi-part files in these tests split into five.
        DownloadSettings::instance().processorCount = 4;
        ASSERT_TRUE(m_dir.isValid());
    }
    // Runs while the folder and the settings are still alive, as both are members of the fixture.
    void TearDown() override { XF_DeleteAllTask(); }

    QString target(const QString& name) const { return m_dir.path() + "/" + name; }

    FastSettings m_settings;
    QTemporaryDir m_dir;
};

}

TEST_F(DownloadTasks, PartCount)
{
    // With four processors, one part is used below 10 MiB, five from there up to and including 80
    // MiB, and six above. An explicit count of 3 is followed at 100 MiB but not for a file of 1000
    // bytes.
    const struct
    {
        int64_t size;
        int32_t partCount;
        int expected;
    } cases[] = {
        {10485759, 0, 1}, {10485760, 0, 5}, {83886080, 0, 5}, {83886081, 0, 6},
        {104857600, 0, 6}, {104857600, 3, 3}, {1000, 3, 1},
    };
    for (const auto& c : cases) {
        CDownloadTask task;
        DOWNLOAD_PARAM param;
        // The bad URL ends CreateTask without any network traffic, yet the task has taken over
        // partCount, so GetPartCount can be tested alone.
        param.url = L"not a url";
        param.partCount = c.partCount;
        EXPECT_EQ(task.CreateTask(param).status, DOWNLOAD_BAD_URL);
        EXPECT_EQ(task.GetPartCount(c.size), c.expected) << c.size;
        // The choice is kept for later calls.
        DownloadSettings::instance().processorCount = 8;
        EXPECT_EQ(task.GetPartCount(c.size), c.expected) << c.size;
        // The setting is shared, so the next case, with a fresh task, needs the original value
        // back.
        DownloadSettings::instance().processorCount = 4;
    }
}

TEST_F(DownloadTasks, CreationFailures)
{
    TaskRecorder recorder;
    EXPECT_EQ(XF_CreateTask(recorder.param(L"not a url", wide(target("a")))).status, DOWNLOAD_BAD_URL);
    // Nothing could be fetched from this address either, so getting DOWNLOAD_NO_FOLDER shows that
    // the folder is checked before connecting.
    EXPECT_EQ(XF_CreateTask(recorder.param(L"http://127.0.0.1:1/a", wide(target("none/a")))).status,
              DOWNLOAD_NO_FOLDER);
    EXPECT_EQ(XF_CreateTask(recorder.param(L"http://127.0.0.1:1/a", wide(target("a")))).status,
              DOWNLOAD_NO_CONNECTION);
    ScriptedHttpServer missing("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n");
    const DOWNLOAD_SOFTWARE_INFO info = XF_CreateTask(recorder.param(missing.url("/a"), wide(target("a"))));
    EXPECT_EQ(info.status, DOWNLOAD_NO_FILE);
    EXPECT_EQ(info.taskId, 0);
    EXPECT_FALSE(QFile::exists(target("a.tmp")));
    // A temporary file that is a link is not written through.
    ScriptedHttpServer present("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\n");
    ASSERT_TRUE(writeBytes(target("victim"), "keep"));
    // The link sits exactly where the task would create its temporary file, the target name plus
    // ".tmp".
    ASSERT_TRUE(QFile::link(target("victim"), target("l.bin.tmp")));
    EXPECT_EQ(XF_CreateTask(recorder.param(present.url("/l.bin"), wide(target("l.bin")))).status, DOWNLOAD_NO_FILE);
    EXPECT_EQ(readAll(target("victim")), QByteArray("keep"));
    // Gives a stray callback time to arrive: a creation that fails is told by its return value
    // alone, never by a report.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(recorder.reports().empty());
}

TEST_F(DownloadTasks, MultiPartWithMD5)
{
    REQUIRE_NGINX(nginx);
    const qint64 size = 24 << 20;
    const QByteArray bytes = pattern(size, 1);
    ASSERT_TRUE(nginx->writeFile("files/parts24.bin", bytes));
    TaskRecorder recorder;
    DOWNLOAD_PARAM param = recorder.param(wide(nginx->url("/files/parts24.bin")), wide(target("parts24.bin")));
    // md5Of yields lower case, so this also requires the digest comparison to ignore letter case.
    param.md5 = QString::fromStdWString(md5Of(bytes)).toUpper().toStdWString();
    const DOWNLOAD_SOFTWARE_INFO created = XF_CreateTask(param);
    ASSERT_EQ(created.status, DOWNLOAD_CREATED);
    EXPECT_EQ(created.fileSize, size);
    // While the download runs, the path is the temporary one; the final name appears only in the
    // last report.
    EXPECT_EQ(created.path, wide(target("parts24.bin.tmp")));
    ASSERT_TRUE(recorder.waitFinal());
    // 9 announces the digest check, 11 a match and 8 the finished download. A mismatch gives 10 in
    // place of 11, as the next test shows.
    EXPECT_EQ(recorder.finalStatuses(), (std::vector<int32_t>{9, 11, 8}));
    EXPECT_EQ(recorder.reports().back().path, wide(target("parts24.bin")));
    EXPECT_EQ(readAll(target("parts24.bin")), bytes);
    EXPECT_FALSE(QFile::exists(target("parts24.bin.tmp")));
    EXPECT_FALSE(QFile::exists(target("parts24.bin.tmp.cfg")));
    std::vector<Range> ranges = loggedRanges(nginx, "/files/parts24.bin");
    // The parts are fetched at the same time, so their order in the log is not fixed.
    std::sort(ranges.begin(), ranges.end(), [](const Range& a, const Range& b) { return a.first < b.first; });
    EXPECT_EQ(ranges, freshSplit(size, 5));
}

TEST_F(DownloadTasks, StatusSequences)
{
    REQUIRE_NGINX(nginx);
    const QByteArray bytes = pattern(300000, 2);
    ASSERT_TRUE(nginx->writeFile("files/seq.bin", bytes));
    const struct
    {
        std::wstring md5;
        std::vector<int32_t> statuses;
    } cases[] = {
        {L"", {8}},
        {md5Of(bytes), {9, 11, 8}},
        {L"00000000000000000000000000000000", {9, 10, 10}},
    };
    int n = 0;
    for (const auto& c : cases) {
        TaskRecorder recorder;
        // Each case gets its own target, so no file or state from the one before can be picked up.
        const QString name = QStringLiteral("seq%1.bin").arg(n++);
        DOWNLOAD_PARAM param = recorder.param(wide(nginx->url("/files/seq.bin")), wide(target(name)));
        param.md5 = c.md5;
        ASSERT_EQ(XF_CreateTask(param).status, DOWNLOAD_CREATED);
        ASSERT_TRUE(recorder.waitFinal());
        EXPECT_EQ(recorder.finalStatuses(), c.statuses);
        // The file keeps its final name even when its digest differs.
        EXPECT_EQ(readAll(target(name)), bytes);
        EXPECT_EQ(recorder.reports().back().path, wide(target(name)));
        // Looks at all reports, not just the final ones, so an interruption (6) along the way
        // would be noticed.
        for (const auto& r : recorder.reports())
            EXPECT_TRUE(r.status == 0 || r.status == 7 || r.status == 8 || r.status == 9 || r.status == 10 || r.status == 11);
    }
}

TEST_F(DownloadTasks, ResumeFetchesOnlyMissingRanges)
{
    REQUIRE_NGINX(nginx);
    const qint64 size = 24 << 20;
    const QByteArray bytes = pattern(size, 3);
    // The slow location leaves time to pause in the middle; the same bytes under "files" let the
    // second task finish quickly.
    ASSERT_TRUE(nginx->writeFile("slow/resume.bin", bytes));
    ASSERT_TRUE(nginx->writeFile("files/resume.bin", bytes));
    TaskRecorder first;
    const DOWNLOAD_SOFTWARE_INFO created = XF_CreateTask(first.param(wide(nginx->url("/slow/resume.bin")), wide(target("resume.bin"))));
    ASSERT_EQ(created.status, DOWNLOAD_CREATED);
    ASSERT_TRUE(first.waitPercent(30));
    ASSERT_TRUE(XF_PauseTask(created.taskId));
    // Checked right after the pause, so the state file must be written by the time XF_PauseTask
    // returns.
    ASSERT_TRUE(QFile::exists(target("resume.bin.tmp.cfg")));
    // The temporary file already has its full size, so its length says nothing about progress;
    // only the state file does.
    ASSERT_EQ(QFileInfo(target("resume.bin.tmp")).size(), size);

    // The same file from a fast place: the state file says what is missing.
    TaskRecorder second;
    // Same target but another URL: the saved state belongs to the target path. The different URL
    // path also keeps the second task's ranges apart in the log.
    ASSERT_EQ(XF_CreateTask(second.param(wide(nginx->url("/files/resume.bin")), wide(target("resume.bin")))).status,
              DOWNLOAD_CREATED);
    ASSERT_TRUE(second.waitFinal());
    EXPECT_EQ(second.finalStatuses(), std::vector<int32_t>{8});
    EXPECT_EQ(readAll(target("resume.bin")), bytes);
    const std::vector<Range> again = loggedRanges(nginx, "/files/resume.bin");
    const std::vector<Range> split = freshSplit(size, 5);
    qint64 asked = 0;
    for (const Range& r : again) {
        asked += r.last - r.first + 1;
        // Every range continues where the first task stopped, and ends where its part ends.
        EXPECT_TRUE(std::any_of(split.begin(), split.end(),
                                [&](const Range& s) { return r.first > s.first && r.first <= s.last && r.last == s.last; }))
            << r.first << "-" << r.last;
    }
    // About 70 percent is left after stopping at 30. The limit of 75 leaves some slack, and
    // starting over would ask for 100.
    EXPECT_LT(asked, size * 75 / 100);
}

TEST_F(DownloadTasks, BadStateFilesAreSplitAfresh)
{
    REQUIRE_NGINX(nginx);
    const qint64 size = 12 << 20;
    const QByteArray bytes = pattern(size, 4);
    ASSERT_TRUE(nginx->writeFile("files/state.bin", bytes));
    // A record is 24 bytes: start, length and bytes done, each a 64-bit little-endian number.
    auto record = [](qint64 start, qint64 length, qint64 done) {
        QByteArray r;
        for (qint64 v : {start, length, done})
            for (int i = 0; i < 8; ++i)
                r += char((quint64(v) >> (8 * i)) & 0xFF);
        return r;
    };
    // The header is 68 bytes long with the record count in its first four, little-endian; the rest
    // stays zero. A sound file with two records thus has 68 + 48 = 116 bytes, while the cut one
    // has 102.
    auto header = [](int count) {
        QByteArray h(68, '\0');
        for (int i = 0; i < 4; ++i)
            h[i] = char((count >> (8 * i)) & 0xFF);
        return h;
    };
    const struct
    {
        const char* name;
        QByteArray state;
    } cases[] = {
        // The last record is cut short.
        {"cut.bin", header(2) + record(0, size / 2, 100) + record(size / 2, size - size / 2, 0).left(10)},
        // Records of another size.
        {"other.bin", header(2) + record(0, 500, 500) + record(500, 500, 0)},
        // Overlapping records.
        {"overlap.bin", header(2) + record(0, size / 2 + 10, 0) + record(size / 2, size - size / 2, 0)},
        // Ranges whose sums overflow, or that run past the file.
        {"overflow.bin", header(2) + record(0, INT64_MAX, 0) + record(INT64_MAX, INT64_MAX, 0)},
        {"beyond.bin", header(2) + record(0, size / 2, 0) + record(size / 2, size, size)},
    };
    for (const auto& c : cases) {
        const QString path = target(c.name);
        // The temporary file has the right size but wrong bytes, so a range skipped on the word of
        // the bad state would leave 'x' in the result.
        ASSERT_TRUE(writeBytes(path + ".tmp", QByteArray(int(size), 'x')));
        ASSERT_TRUE(writeBytes(path + ".tmp.cfg", c.state));
        // All cases fetch the same path, and loggedRanges would otherwise count the earlier ones
        // again.
        QFile::resize(nginx->accessLog(), 0);
        TaskRecorder recorder;
        ASSERT_EQ(XF_CreateTask(recorder.param(wide(nginx->url("/files/state.bin")), wide(path))).status, DOWNLOAD_CREATED);
        ASSERT_TRUE(recorder.waitFinal());
        EXPECT_EQ(recorder.finalStatuses(), std::vector<int32_t>{8}) << c.name;
        EXPECT_EQ(readAll(path), bytes) << c.name;
        std::vector<Range> ranges = loggedRanges(nginx, "/files/state.bin");
        std::sort(ranges.begin(), ranges.end(), [](const Range& a, const Range& b) { return a.first < b.first; });
        EXPECT_EQ(ranges, freshSplit(size, 5)) << c.name;
    }
}

TEST_F(DownloadTasks, FailuresReportInterrupted)
{
    REQUIRE_NGINX(nginx);
    ASSERT_TRUE(nginx->writeFile("files/rename.bin", pattern(5000, 5)));
    // The final name is taken by a folder that cannot be removed: the ".tmp" stays.
    ASSERT_TRUE(QDir().mkpath(target("rename.bin/inside")));
    TaskRecorder renamed;
    DOWNLOAD_PARAM param = renamed.param(wide(nginx->url("/files/rename.bin")), wide(target("rename.bin")));
    // A digest that cannot match: had the check run, 9 and 10 would be reported. The single 6
    // shows that a failed rename ends the task before it.
    param.md5 = L"ffffffffffffffffffffffffffffffff";
    ASSERT_EQ(XF_CreateTask(param).status, DOWNLOAD_CREATED);
    ASSERT_TRUE(renamed.waitFinal());
    EXPECT_EQ(renamed.finalStatuses(), std::vector<int32_t>{6});
    EXPECT_EQ(renamed.reports().back().path, wide(target("rename.bin.tmp")));
    EXPECT_EQ(readAll(target("rename.bin.tmp")), pattern(5000, 5));

    // Ranged requests that always break off give up after the attempt limit.
    DownloadSettings::instance().retryLimit = 3;
    // Keeps the waits between attempts short, so running out of them takes little time.
    DownloadSettings::instance().retryWaitMs = 10;
    // The probe is answered properly, so the task goes on with ranged requests, and the plain
    // request supplies the size. The request for 0-999 matches neither branch and gets no answer
    // at all.
    ScriptedHttpServer broken([](const std::string& request, TestConnection& c) {
        if (request.find("Range: bytes=0-1\r\n") != std::string::npos)
            c.send("HTTP/1.1 206 Partial\r\nContent-Range: bytes 0-1/1000\r\nContent-Length: 2\r\n\r\nab");
        else if (request.find("Range:") == std::string::npos)
            c.send("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n");
    });
    TaskRecorder limited;
    ASSERT_EQ(XF_CreateTask(limited.param(broken.url("/b.bin"), wide(target("b.bin")))).status, DOWNLOAD_CREATED);
    ASSERT_TRUE(limited.waitFinal());
    EXPECT_EQ(limited.finalStatuses(), std::vector<int32_t>{6});
    int attempts = 0;
    // 1000 bytes make a single part, so each attempt asks for exactly this range; the comparison
    // adds 1 for each such request.
    for (const std::string& r : broken.requests())
        attempts += r.find("Range: bytes=0-999\r\n") != std::string::npos;
    EXPECT_EQ(attempts, 3);
}

TEST_F(DownloadTasks, UnknownSizeProgress)
{
    REQUIRE_NGINX(nginx);
    const QByteArray bytes = pattern(1500000, 6);
    ASSERT_TRUE(nginx->writeFile("slowchunked/unknown.bin", bytes));
    TaskRecorder recorder;
    const DOWNLOAD_SOFTWARE_INFO created =
        XF_CreateTask(recorder.param(wide(nginx->url("/slowchunked/unknown.bin")), wide(target("unknown.bin"))));
    ASSERT_EQ(created.status, DOWNLOAD_CREATED);
    // The chunked answer has no length, so the task is created with an unknown size.
    EXPECT_EQ(created.fileSize, -1);
    ASSERT_TRUE(recorder.waitFinal());
    const auto reports = recorder.reports();
    // Enough reports are needed for the check below to mean something; a single one could not show
    // progress.
    ASSERT_GE(reports.size(), 5u);
    int previous = 0;
    // Without a size the percentage can only be an estimate: it may not fall, and it stays at 98
    // or below until the finish sets it to 100.
    for (const auto& r : reports) {
        EXPECT_GE(r.percent, previous);
        previous = r.percent;
        if (r.status != DOWNLOAD_FINISHED) {
            EXPECT_LE(r.percent, 98);
        }
    }
    EXPECT_EQ(reports.back().status, DOWNLOAD_FINISHED);
    EXPECT_EQ(reports.back().percent, 100);
    EXPECT_EQ(readAll(target("unknown.bin")), bytes);
}

TEST_F(DownloadTasks, IdsPauseAndMarks)
{
    REQUIRE_NGINX(nginx);
    // 16 s each at the location's rate: both still run when paused and deleted,
    // after three starts of the probe program (slow in a sanitized build).
    ASSERT_TRUE(nginx->writeFile("slow/marked.bin", pattern(32 << 20, 7)));
    ASSERT_TRUE(nginx->writeFile("slow/marked2.bin", pattern(32 << 20, 7)));
    const std::wstring url = wide(nginx->url("/slow/marked.bin"));
    // Asks a separate program, whose exit code 0 means that the URL is marked. The mark must
    // therefore be visible to other processes, not just in this task list.
    auto markedElsewhere = [](const std::wstring& u) {
        return QProcess::execute(MARK_PROBE, {QString::fromStdWString(u)}) == 0;
    };
    TaskRecorder a, b;
    const DOWNLOAD_SOFTWARE_INFO first = XF_CreateTask(a.param(url, wide(target("m1.bin"))));
    const DOWNLOAD_SOFTWARE_INFO second = XF_CreateTask(b.param(wide(nginx->url("/slow/marked2.bin")), wide(target("m2.bin"))));
    ASSERT_EQ(first.status, DOWNLOAD_CREATED);
    ASSERT_EQ(second.status, DOWNLOAD_CREATED);
    EXPECT_EQ(second.taskId, first.taskId + 1);
    EXPECT_TRUE(XF_IsDownloading(url));
    EXPECT_TRUE(markedElsewhere(url));
    // Letter case makes another mark.
    std::wstring upper = url;
    upper.replace(upper.find(L"marked"), 6, L"MARKED");
    EXPECT_FALSE(markedElsewhere(upper));

    EXPECT_TRUE(XF_PauseTask(first.taskId));
    // A paused task has left the list, so its id is unknown the second time; the same holds for
    // deleting twice below.
    EXPECT_FALSE(XF_PauseTask(first.taskId));
    EXPECT_FALSE(XF_IsDownloading(url));
    EXPECT_FALSE(markedElsewhere(url));
    EXPECT_TRUE(XF_DeleteTask(second.taskId));
    EXPECT_FALSE(XF_DeleteTask(second.taskId));
    // Succeeds although both tasks are already gone.
    EXPECT_TRUE(XF_DeleteAllTask());

    // After the final report the mark is gone too.
    ASSERT_TRUE(nginx->writeFile("files/marked-small.bin", pattern(1000, 8)));
    TaskRecorder done;
    const std::wstring small = wide(nginx->url("/files/marked-small.bin"));
    ASSERT_EQ(XF_CreateTask(done.param(small, wide(target("small.bin")))).status, DOWNLOAD_CREATED);
    ASSERT_TRUE(done.waitFinal());
    // There is no wait after the final report, so the mark has to be released by the time that
    // report is seen.
    EXPECT_FALSE(XF_IsDownloading(small));
    EXPECT_FALSE(markedElsewhere(small));
}

// A pause ends a slow exchange at once: the body's drip, or a range probe the
// server never answers (the probe is cancelled, no part is started).
TEST_F(DownloadTasks, SlowExchangesArePausedPromptly)
{
    struct Case
    {
        const char* name;
        bool probeHangs;
    };
    const Case cases[] = {{"body drips", false}, {"range probe waits", true}};
    for (const Case& t : cases) {
        // Ends the server's loops. It is declared before the server, whose handler refers to it,
        // and so outlives it.
        std::atomic<bool> stop{false};
        ScriptedHttpServer drip([&](const std::string& request, TestConnection& c) {
            if (request.find("Range: bytes=0-1\r\n") != std::string::npos) {
                // Holds back the probe's answer until the test sets stop, looking again every 20
                // ms.
                while (t.probeHangs && !stop)
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                c.send("HTTP/1.1 206 Partial\r\nContent-Range: bytes 0-1/100000\r\nContent-Length: 2\r\n\r\nab");
                return;
            }
            if (request.find("Range:") == std::string::npos) {
                c.send("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n");
                return;
            }
            // Drips at most 300 of the 100000 bytes, one every 100 ms, so the download cannot
            // finish by itself.
            c.send("HTTP/1.1 206 Partial\r\nContent-Range: bytes 0-99999/100000\r\nContent-Length: 100000\r\n\r\n");
            for (int i = 0; i < 300 && !stop; ++i) {
                // A failed send means the client has hung up, which ends the drip early.
                if (!c.send("x"))
                    break;
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        });
        TaskRecorder recorder;
        const QString file = target(QString::fromLatin1(t.name).replace(' ', '-') + ".bin");
        const DOWNLOAD_SOFTWARE_INFO created = XF_CreateTask(recorder.param(drip.url("/d.bin"), wide(file)));
        ASSERT_EQ(created.status, DOWNLOAD_CREATED) << t.name;
        // Only the dripping body makes progress that can be waited for; behind a waiting probe no
        // part runs yet.
        if (!t.probeHangs)
            ASSERT_TRUE(recorder.waitPercent(0)) << t.name;
        // The server has the exchange the pause must cut short: the probe, or the body's drip.
        ASSERT_TRUE(testwait::pollFor(t.probeHangs ? "the range probe" : "the ranged request", [&] {
            for (const std::string& r : drip.requests())
                if (t.probeHangs ? r.find("Range: bytes=0-1\r\n") != std::string::npos
                                 : r.find("Range: bytes=0-99999") != std::string::npos)
                    return true;
            return false;
        })) << t.name;
        const auto begin = std::chrono::steady_clock::now();
        EXPECT_TRUE(XF_PauseTask(created.taskId)) << t.name;
        // Far below the 30 s the drip lasts (the probe waits for ever), far above
        // what a busy machine adds to a prompt end.
        EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(10)) << t.name;
        // Lets a handler that is still looping return; the waiting probe would otherwise hold its
        // loop for ever.
        stop = true;
        EXPECT_TRUE(QFile::exists(file + ".tmp")) << t.name;
        // The state file is expected only where a part was running; behind the probe nothing had
        // been split yet.
        if (!t.probeHangs) {
            EXPECT_TRUE(QFile::exists(file + ".tmp.cfg")) << t.name;
            continue;
        }
        // Once stop is set the server does answer the probe, and even then no request for the body
        // may follow.
        for (const std::string& r : drip.requests())
            EXPECT_EQ(r.find("Range: bytes=0-99999"), std::string::npos) << t.name << ": " << r;
    }
}

TEST_F(DownloadTasks, TinyFiles)
{
    // A temporary folder of its own: the tests beside it write theirs into the shared one.
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QByteArray sharedTemp = qgetenv("TMPDIR");
    qputenv("TMPDIR", temp.path().toLocal8Bit());
    // Puts TMPDIR back on every way out, including a failed ASSERT. Being declared after temp, it
    // is destroyed first, so the variable stops pointing to the folder before that is removed.
    struct Restore
    {
        QByteArray value;
        ~Restore() { value.isEmpty() ? qunsetenv("TMPDIR") : qputenv("TMPDIR", value); }
    } restore{sharedTemp};
    ASSERT_EQ(QDir::tempPath(), temp.path());
    // Hidden entries are listed too, so a leftover whose name starts with a dot is also found.
    auto tempFiles = [] { return QDir(QDir::tempPath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden); };
    const QStringList before = tempFiles();
    ASSERT_TRUE(before.isEmpty());
    ScriptedHttpServer missing("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n");
    EXPECT_FALSE(XF_DownloadTinyFile(missing.url("/t"), wide(target("t1"))));
    // Promises 100 bytes and closes early. Neither the target nor a file in the temporary folder
    // may remain.
    ScriptedHttpServer early("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nonly fifty bytes of a hundred.....................");
    EXPECT_FALSE(XF_DownloadTinyFile(early.url("/t"), wide(target("t2"))));
    EXPECT_FALSE(QFile::exists(target("t1")));
    EXPECT_FALSE(QFile::exists(target("t2")));
    EXPECT_EQ(tempFiles(), before);

    ScriptedHttpServer whole("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello");
    // The old file is longer than the new body, so overwriting in place would leave its tail
    // behind "hello".
    ASSERT_TRUE(writeBytes(target("t3"), "an older and longer file"));
    EXPECT_TRUE(XF_DownloadTinyFile(whole.url("/t"), wide(target("t3"))));
    EXPECT_EQ(readAll(target("t3")), QByteArray("hello"));
    // Without a length the orderly close ends the body.
    ScriptedHttpServer toClose("HTTP/1.1 200 OK\r\n\r\nto the close");
    EXPECT_TRUE(XF_DownloadTinyFile(toClose.url("/t"), wide(target("t4"))));
    EXPECT_EQ(readAll(target("t4")), QByteArray("to the close"));
    // The server's answer is good, so the missing target folder alone causes this failure, and the
    // temporary folder must still end up empty.
    EXPECT_FALSE(XF_DownloadTinyFile(whole.url("/t"), wide(target("none/t5"))));
    EXPECT_EQ(tempFiles(), before);
}

namespace {

// A callback that works the task list from inside a pass.
struct Reentrant
{
    TaskRecorder recorder;
    // Filled in before the tasks start, as the callback creates a task from it.
    DOWNLOAD_PARAM added;
    int32_t victim = 0;
    int32_t addedId = -1;
    // Running reports come repeatedly; this limits the pause and the creation to the first one.
    bool acted = false;
};
// The callback gets only the task's info, so it reaches the test's state through this pointer,
// which must be set before the task is created.
Reentrant* reentrant = nullptr;

void reentrantCallback(DOWNLOAD_SOFTWARE_INFO* info)
{
    // The report is recorded first, so the recorder sees every one, including that on which the
    // callback acts.
    TaskRecorder::callback(info);
    if (reentrant->acted || info->status != DOWNLOAD_RUNNING)
        return;
    reentrant->acted = true;
    // Both this call and the creation below enter the task list while it is delivering a report,
    // so they must not wait for that delivery to end.
    EXPECT_TRUE(XF_PauseTask(reentrant->victim));
    reentrant->addedId = XF_CreateTask(reentrant->added).taskId;
}

}

TEST_F(DownloadTasks, CallbacksMayCallBack)
{
    REQUIRE_NGINX(nginx);
    ASSERT_TRUE(nginx->writeFile("slow/reentrant.bin", pattern(3 << 20, 10)));
    ASSERT_TRUE(nginx->writeFile("files/added.bin", pattern(2000, 11)));
    Reentrant state;
    reentrant = &state;
    TaskRecorder victim, added;
    state.added = added.param(wide(nginx->url("/files/added.bin")), wide(target("added.bin")));
    // The victim is listed after the acting task, so the pass meets it removed.
    DOWNLOAD_PARAM acting = state.recorder.param(wide(nginx->url("/slow/reentrant.bin")), wide(target("acting.bin")));
    // Replaces the callback that the recorder put in; reentrantCallback passes each report on to
    // it.
    acting.callback = reentrantCallback;
    const int32_t actingId = XF_CreateTask(acting).taskId;
    state.victim = XF_CreateTask(victim.param(wide(nginx->url("/slow/reentrant.bin")), wide(target("victim.bin")))).taskId;
    ASSERT_GT(actingId, 0);
    ASSERT_GT(state.victim, 0);
    ASSERT_TRUE(state.recorder.waitFinal());
    ASSERT_TRUE(added.waitFinal());
    EXPECT_GT(state.addedId, state.victim);
    EXPECT_EQ(added.finalStatuses(), std::vector<int32_t>{8});
    EXPECT_EQ(readAll(target("added.bin")), pattern(2000, 11));
    // Nothing is reported for a task removed by a pause, so this wait is meant to run out after
    // 300 ms.
    EXPECT_FALSE(victim.waitFinal(300));
    // The callback has already paused the victim, so its id is no longer known.
    EXPECT_FALSE(XF_PauseTask(state.victim));
    // state is a local, so the pointer is cleared before it dangles.
    reentrant = nullptr;
}

TEST_F(DownloadTasks, ManyTasksTakeOnePartEach)
{
    REQUIRE_NGINX(nginx);
    ASSERT_TRUE(nginx->writeFile("slow/busy.bin", pattern(4 << 20, 12)));
    // 12 MiB would normally be split into five parts, which makes the single range at the end
    // meaningful.
    const qint64 size = 12 << 20;
    ASSERT_TRUE(nginx->writeFile("files/sixth.bin", pattern(size, 13)));
    // Held by pointer, so the recorders keep their addresses when the vector grows while tasks
    // report to them.
    std::vector<std::unique_ptr<TaskRecorder>> busy;
    // The busy tasks still run at the end: they go before the recorders they report to.
    struct DeleteTasks {
        // Has to stay declared after busy: locals are destroyed in reverse order, so the tasks go
        // first.
        ~DeleteTasks() { XF_DeleteAllTask(); }
    } deleteTasks;
    for (int i = 0; i < 5; ++i) {
        busy.emplace_back(new TaskRecorder);
        const QString name = QStringLiteral("busy%1.bin").arg(i);
        ASSERT_EQ(XF_CreateTask(busy.back()->param(wide(nginx->url("/slow/busy.bin")), wide(target(name)))).status,
                  DOWNLOAD_CREATED);
    }
    // More than four tasks are listed: the sixth, large enough for parts, is fetched whole.
    TaskRecorder sixth;
    ASSERT_EQ(XF_CreateTask(sixth.param(wide(nginx->url("/files/sixth.bin")), wide(target("sixth.bin")))).status,
              DOWNLOAD_CREATED);
    ASSERT_TRUE(sixth.waitFinal());
    EXPECT_EQ(sixth.finalStatuses(), std::vector<int32_t>{8});
    // Fetched whole, the file is still asked for with a Range header, here 0 to 12582911.
    EXPECT_EQ(loggedRanges(nginx, "/files/sixth.bin"), (std::vector<Range>{{0, size - 1}}));
    EXPECT_EQ(readAll(target("sixth.bin")), pattern(size, 13));
}
