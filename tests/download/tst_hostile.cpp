/*
 * Feeds the download code answers that are cut short, contradictory or too large, and checks both
 * the reported result and the bytes that reach the disk. Each scripted server sends a raw
 * response, and the tests enter at three levels: one range through CHttpTransfer, the size request
 * through GetRemoteFileSize, and whole tasks through XF_CreateTask. Limits set on
 * DownloadSettings::instance() are shared state, so they are changed before the call that depends
 * on them.
 */
#include "DownloadTestSupport.h"
#include "TaskRecorder.h"
#include "TestServers.h"

#include "DownloadSettings.h"
#include "HttpTransfer.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/statvfs.h>

namespace {

// The head is left open after Content-Range: rest must bring any further header lines, the blank
// line and the body.
std::string partial(const std::string& range, const std::string& rest)
{
    return "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes " + range + "\r\n" + rest;
}

}

TEST(DownloadHostile, RangesKeepToTheirBytes)
{
    FastSettings settings;
    // A head that does not fit the request writes nothing. Once a head is accepted, the bytes that
    // did arrive are kept and counted, and only the completion flag tells a short range from a
    // full one.
    const struct
    {
        const char* name;
        std::string answer;
        bool reset;
        // Both ends are inclusive. Start and end both 0 ask for the whole file, and a fileSize of
        // -1 means the size is not known beforehand.
        int64_t start, end, fileSize;
        // Counts bytes kept, not received: the chunked case sends 5 + 8 = 13 bytes for 10-19, and
        // only 10 count.
        int64_t written;
        bool complete;
        std::string served;  // the bytes expected at start
    } cases[] = {
        {"truncated body", partial("10-19/100", "Content-Length: 10\r\n\r\nABCDE"), false, 10, 19, 100, 5, false, "ABCDE"},
        {"wrong Content-Range", partial("0-9/100", "Content-Length: 10\r\n\r\nABCDEFGHIJ"), false, 10, 19, 100, 0, false, ""},
        {"another size", partial("10-19/200", "Content-Length: 10\r\n\r\nABCDEFGHIJ"), false, 10, 19, 100, 0, false, ""},
        {"no Content-Range", "HTTP/1.1 206 Partial\r\nContent-Length: 10\r\n\r\nABCDEFGHIJ", false, 10, 19, 100, 0, false, ""},
        {"200 to a range", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n" + std::string(100, 'W'), false, 10, 19, 100, 0, false, ""},
        {"100 KiB head", "HTTP/1.1 206 Partial\r\nX-Big: " + std::string(100 * 1024, 'h') + "\r\n\r\nABCDEFGHIJ", false, 10, 19, 100, 0, false, ""},
        {"more than asked", partial("10-19/100", "Content-Length: 30\r\n\r\nABCDEFGHIJ" + std::string(20, 'X')), false, 10, 19, 100, 10, true, "ABCDEFGHIJ"},
        {"chunked to a range", partial("10-19/100", "Transfer-Encoding: chunked\r\n\r\n5\r\nABCDE\r\n8\r\nFGHIJKLM\r\n0\r\n\r\n"), false, 10, 19, 100, 10, true, "ABCDEFGHIJ"},
        {"reset mid-body", partial("10-19/100", "Content-Length: 10\r\n\r\nABC"), true, 10, 19, 100, 3, false, "ABC"},
        {"whole file, longer", "HTTP/1.1 200 OK\r\nContent-Length: 120\r\n\r\n" + std::string(120, 'Z'), false, 0, 0, 100, 100, true, std::string(100, 'Z')},
        {"whole file to the close", "HTTP/1.1 200 OK\r\n\r\nABCDEFG", false, 0, 0, -1, 7, true, "ABCDEFG"},
        {"whole file, chunks", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nABC\r\n2\r\nDE\r\n0\r\n\r\n", false, 0, 0, -1, 5, true, "ABCDE"},
        {"whole file, broken chunks", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nABC\r\nzz\r\n", false, 0, 0, -1, 3, false, "ABC"},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        ScriptedHttpServer server([&](const std::string&, TestConnection& connection) {
            connection.send(c.answer);
            if (c.reset)
                connection.reset();
        });
        const QString path = dir.path() + "/part.bin";
        // Every case reuses the same path, so the file is refilled first. The 'o' filler makes a
        // write outside the range visible.
        const QByteArray before = c.fileSize > 0 ? QByteArray(int(c.fileSize), 'o') : QByteArray();
        ASSERT_TRUE(writeBytes(path, before));
        DownloadPart part;
        part.url = server.url("/p.bin");
        part.path = wide(path);
        part.fileSize = c.fileSize;
        part.rangeStart = c.start;
        part.rangeEnd = c.end;
        CHttpTransfer transfer;
        // Starts as the opposite of the expected value, so a call that never sets it fails the
        // check.
        bool complete = !c.complete;
        EXPECT_EQ(transfer.DownloadRange(part, complete), c.written) << c.name;
        EXPECT_EQ(complete, c.complete) << c.name;
        // With start 10 and "ABCDE" served, bytes 10 to 14 change and the other 95 must still be
        // 'o'.
        QByteArray expected = before;
        if (c.fileSize < 0)
            expected = QByteArray::fromStdString(c.served);
        else
            expected.replace(int(c.start), int(c.served.size()), QByteArray::fromStdString(c.served));
        EXPECT_EQ(readAll(path), expected) << c.name;
    }
}

TEST(DownloadHostile, UnusableSizes)
{
    FastSettings settings;
    // Size 0 stands for no usable length. The value must be plain digits, apart from blanks around
    // it, and repeated headers pass only when they agree. The 16 GiB limit itself is still
    // accepted.
    const struct
    {
        std::string lengths;
        int64_t size;
    } cases[] = {
        {"Content-Length: 12abc\r\n", 0},
        {"Content-Length: -5\r\n", 0},
        {"Content-Length: +5\r\n", 0},
        {"Content-Length: 0x10\r\n", 0},
        {"Content-Length: 99999999999999999999\r\n", 0},
        {"Content-Length: 17179869185\r\n", 0},  // past 16 GiB
        {"Content-Length: 17179869184\r\n", 17179869184LL},
        {"Content-Length: 5\r\nContent-Length: 6\r\n", 0},
        {"Content-Length: 5\r\nContent-Length: 5\r\n", 5},
        {"Content-Length:  7 \r\n", 7},
    };
    for (const auto& c : cases) {
        ScriptedHttpServer server("HTTP/1.1 200 OK\r\n" + c.lengths + "\r\n");
        EXPECT_EQ(GetRemoteFileSize(server.url("/s")), c.size) << c.lengths;
    }

    QTemporaryDir dir;
    TaskRecorder recorder;
    ScriptedHttpServer duplicated("HTTP/1.1 200 OK\r\nContent-Length: 5\r\nContent-Length: 6\r\n\r\n");
    EXPECT_EQ(XF_CreateTask(recorder.param(duplicated.url("/s"), wide(dir.path() + "/s"))).status, DOWNLOAD_NO_FILE);
    // More than the folder can hold.
    struct statvfs st;
    ASSERT_EQ(statvfs(dir.path().toLocal8Bit().constData(), &st), 0);
    // Widened before multiplying, so the product is computed in 64 bits. The extra 1 GiB keeps the
    // size too large even if some space is freed meanwhile.
    const int64_t tooMuch = int64_t(st.f_bavail) * int64_t(st.f_frsize) + (int64_t(1) << 30);
    // Raises the size limit well above the announced length, so that only the lack of space can
    // refuse the file.
    DownloadSettings::instance().maxFileSize = tooMuch * 2;
    ScriptedHttpServer huge("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(tooMuch) + "\r\n\r\n");
    EXPECT_EQ(XF_CreateTask(recorder.param(huge.url("/s"), wide(dir.path() + "/s"))).status, DOWNLOAD_NO_FILE);
    EXPECT_FALSE(QFile::exists(dir.path() + "/s.tmp"));
}

TEST(DownloadHostile, ABodyOfUnknownSizeStopsWhereTheDiskIsFull)
{
    FastSettings settings;
    QTemporaryDir dir;
    const std::string body(100 * 1024, 'u');
    // No Content-Length: the size is learnt only as the body grows.
    ScriptedHttpServer server([&](const std::string&, TestConnection& c) { c.send("HTTP/1.1 200 OK\r\n\r\n" + body); });
    const struct
    {
        const char* name;
        // No disk can keep 2^62 bytes free, so the first case fails before a byte is stored; 0
        // asks for no reserve.
        int64_t keepFree;
        int32_t status;
        qint64 size;
    } cases[] = {
        {"no room", int64_t(1) << 62, DOWNLOAD_INTERRUPTED, 0},
        {"room", 0, DOWNLOAD_FINISHED, qint64(body.size())},
    };
    for (const auto& c : cases) {
        DownloadSettings::instance().keepFreeBytes = c.keepFree;
        const QString path = dir.path() + "/" + c.name;
        TaskRecorder recorder;
        // Creation succeeds even without room, because no size is known yet; the failure comes
        // with the final report.
        ASSERT_EQ(XF_CreateTask(recorder.param(server.url("/u.bin"), wide(path))).status, DOWNLOAD_CREATED) << c.name;
        ASSERT_TRUE(recorder.waitFinal(10000)) << c.name;
        // The file is looked up under the reported path, since a task that stopped early need not
        // have reached its final name.
        const TaskRecorder::Report last = recorder.reports().back();
        EXPECT_EQ(last.status, c.status) << c.name;
        EXPECT_EQ(QFileInfo(QString::fromStdWString(last.path)).size(), c.size) << c.name;
        if (c.status == DOWNLOAD_INTERRUPTED)
            EXPECT_NE(last.failure.find("no room"), std::string::npos) << last.failure;
    }
    XF_DeleteAllTask();
}
