/*
 * Pins down the requests the HTTP code sends and how it reads heads, redirects, charsets and
 * bodies. One test runs against nginx; the others use scripted servers, which allow malformed or
 * oddly timed answers. The checks go mostly through GetRemoteFileSize, where 0 means no usable
 * answer and -1 a good answer without a length, and through XF_DownloadTextFile, which returns
 * success separately from the text.
 */
#include "DownloadTestSupport.h"
#include "TestServers.h"

#include "Download.h"
#include "Http.h"
#include "HttpTransfer.h"
#include "Util.h"

#include <QDateTime>
#include <QFileInfo>

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

namespace {

// Promises five bytes but carries none: the tests append "hello" or send it later.
const std::string kOkHead = "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\n";

}

TEST(DownloadHttpNginx, RedirectsChunksCharsetAndDates)
{
    REQUIRE_NGINX(nginx);
    // Eleven bytes with the line feed, which is the size expected through the redirects.
    ASSERT_TRUE(nginx->writeFile("files/hop.txt", "hop target\n"));
    ASSERT_TRUE(nginx->writeFile("chunked/body.txt", QByteArray(100000, 'c') + "end"));
    ASSERT_TRUE(nginx->writeFile("utf8/text.txt", "中文 text"));

    // Two 302 hops end at the file.
    EXPECT_EQ(GetRemoteFileSize(wide(nginx->url("/hop1"))), 11);
    std::string text;
    ASSERT_TRUE(XF_DownloadTextFile(wide(nginx->url("/hop1")), text));
    EXPECT_EQ(text, "hop target\n");
    // A loop ends with the flow's failure; 301 is not followed.
    EXPECT_EQ(GetRemoteFileSize(wide(nginx->url("/loop"))), 0);
    EXPECT_FALSE(XF_DownloadTextFile(wide(nginx->url("/loop")), text));
    EXPECT_EQ(GetRemoteFileSize(wide(nginx->url("/moved"))), 0);

    // A chunked body has no size, and its text is decoded.
    EXPECT_EQ(GetRemoteFileSize(wide(nginx->url("/chunked/body.txt"))), -1);
    ASSERT_TRUE(XF_DownloadTextFile(wide(nginx->url("/chunked/body.txt")), text));
    EXPECT_EQ(text, std::string(100000, 'c') + "end");

    // charset=utf-8 turns into the ANSI code page.
    ASSERT_TRUE(XF_DownloadTextFile(wide(nginx->url("/utf8/text.txt")), text));
    // The expected text goes through the same conversion, so the check does not depend on which
    // code page that is.
    EXPECT_EQ(text, CUtil::UnicodeToANSI(L"中文 text"));

    // HTTP dates are in GMT and whole seconds, so the file's time is taken in UTC and its
    // milliseconds are left out.
    const QDateTime modified = QFileInfo(nginx->root() + "/files/hop.txt").lastModified().toUTC();
    const win::SYSTEMTIME t = XF_GetFileLastModifyTime(wide(nginx->url("/files/hop.txt")));
    EXPECT_EQ(t.wYear, modified.date().year());
    EXPECT_EQ(t.wMonth, modified.date().month());
    EXPECT_EQ(t.wDay, modified.date().day());
    EXPECT_EQ(t.wHour, modified.time().hour());
    EXPECT_EQ(t.wMinute, modified.time().minute());
    EXPECT_EQ(t.wSecond, modified.time().second());
    // The SSI filter drops Last-Modified.
    const win::SYSTEMTIME none = XF_GetFileLastModifyTime(wide(nginx->url("/chunked/body.txt")));
    // The fields are unsigned and cannot cancel out, so a zero sum means that all six are zero.
    EXPECT_EQ(none.wYear + none.wMonth + none.wDay + none.wHour + none.wMinute + none.wSecond, 0);
}

TEST(DownloadHttp, RangeRequestBytes)
{
    // A 404 makes every OpenRange fail; the test is only after the request that was recorded.
    ScriptedHttpServer server("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n");
    // Header order and spelling are compared byte for byte. The Range line, when there is one,
    // stands between prefix and suffix.
    const std::string prefix = "GET /f.bin HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(server.port())
        + "\r\nAccept: text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8\r\n"
          "Accept-Language: zh-cn,zh;q=0.8,en-us;q=0.5,en;q=0.3\r\n"
          "User-Agent: Mozilla/5.0 (Windows NT 5.1; rv:17.0) Gecko/20100101 Firefox/17.0\r\n"
          "Accept-Encoding: deflate\r\n";
    const std::string suffix = "Connection: keep-alive\r\n\r\n";
    const struct
    {
        // 0 to 0 means the whole file and sends no Range line, while 5 to 5 is a real range of one
        // byte. The last case exceeds 32 bits, so a truncated offset would show.
        int64_t start, end;
        std::string range;
    } cases[] = {
        {0, 1, "Range: bytes=0-1\r\n"},
        {0, 0, ""},
        {5, 5, "Range: bytes=5-5\r\n"},
        {3000000000LL, 5000000000LL, "Range: bytes=3000000000-5000000000\r\n"},
    };
    for (const auto& c : cases) {
        CHttpTransfer transfer;
        EXPECT_FALSE(transfer.OpenRange(server.url("/f.bin"), c.start, c.end));
        ASSERT_FALSE(server.requests().empty());
        EXPECT_EQ(server.requests().back(), prefix + c.range + suffix);
    }
    // A range that ends before it starts must be refused before connecting, so the connection
    // count stays the same.
    const int before = server.connections();
    CHttpTransfer transfer;
    EXPECT_FALSE(transfer.OpenRange(server.url("/f.bin"), 6, 5));
    EXPECT_EQ(server.connections(), before);

    // The size request: its own template, the port always on the Host line.
    EXPECT_EQ(GetRemoteFileSize(server.url("/f.bin")), 0);
    EXPECT_EQ(server.requests().back(),
              "GET /f.bin HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(server.port())
                  + "\r\nUser-Agent: Mozilla/5.0 (Windows NT 5.1; rv:19.0) Gecko/20100101 Firefox/19.0\r\n"
                    "Accept: */*\r\nAccept-Language: */*\r\nAccept-Encoding: */*\r\nConnection: close\r\n\r\n");
}

TEST(DownloadHttp, ResponseHeads)
{
    // A head in several receives is gathered to its blank line.
    ScriptedHttpServer split([](const std::string&, TestConnection& c) {
        // The cuts fall inside a header name and between the CR and LF of the blank line, so
        // searching each receive on its own would miss both. The last piece also carries the body,
        // which must not be lost with the head.
        for (const char* piece : {"HTTP/1.1 200 OK\r\nCont", "ent-Length: 5\r\n", "\r", "\nhello"}) {
            c.send(piece);
            // Without the pause TCP could deliver several pieces in one receive.
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
        }
    });
    EXPECT_EQ(GetRemoteFileSize(split.url("/x")), 5);
    std::string text;
    EXPECT_TRUE(XF_DownloadTextFile(split.url("/x"), text));
    EXPECT_EQ(text, "hello");

    // The header name is matched with its case: "content-length" is not found and gives -1, not
    // 12. A head cut off before its blank line gives 0 even though its length was readable.
    const struct
    {
        const char* answer;
        int64_t size;
    } sizes[] = {
        {"HTTP/1.1 200 OK\r\nContent-Length: 12\r\n", 0},  // closed before the blank line
        {"HTTP/1.1 301 Moved\r\nLocation: http://127.0.0.1:1/x\r\n\r\n", 0},
        {"HTTP/1.1 302 Found\r\nContent-Length: 0\r\n\r\n", 0},  // no Location: "invalid_location"
        {"HTTP/1.1 200 OK\r\nServer: x\r\n\r\n", -1},
        {"HTTP/1.1 200 OK\r\ncontent-length: 12\r\n\r\n", -1},
        {"HTTP/1.1 200 OK\r\nContent-Length: 12\r\n\r\n", 12},
        {"HTTP/1.1 200 OK\r\nContent-Length: 17179869184\r\n\r\n", 17179869184LL},
    };
    for (const auto& c : sizes) {
        ScriptedHttpServer server(c.answer);
        EXPECT_EQ(GetRemoteFileSize(server.url("/x")), c.size) << c.answer;
    }
    ScriptedHttpServer early("HTTP/1.1 200 OK\r\nContent-Length: 12\r\n");
    CHttp http;
    ASSERT_TRUE(http.ParseUrl(early.url("/x")));
    ASSERT_TRUE(http.Connect());
    ASSERT_TRUE(http.SendGetRequest());
    // 406 is what ReadStatus returns when the connection closes before the head is complete.
    EXPECT_EQ(http.ReadStatus(), 406);
}

TEST(DownloadHttp, ContentTypeCharset)
{
    // The charset parameter and its value match in either case, but the header name must be
    // written "Content-Type". Otherwise the three UTF-8 bytes of the character come back
    // unconverted.
    const struct
    {
        const char* type;
        std::string text;
    } cases[] = {
        {"Content-Type: text/plain; Charset=UTF-8\r\n", CUtil::UnicodeToANSI(L"中")},
        {"Content-Type: text/plain; charset=utf-8\r\n", CUtil::UnicodeToANSI(L"中")},
        {"content-type: text/plain; charset=utf-8\r\n", "\xE4\xB8\xAD"},
        {"Content-Type: text/plain\r\n", "\xE4\xB8\xAD"},
    };
    for (const auto& c : cases) {
        ScriptedHttpServer server(std::string("HTTP/1.1 200 OK\r\n") + c.type + "Content-Length: 3\r\n\r\n\xE4\xB8\xAD");
        std::string text;
        ASSERT_TRUE(XF_DownloadTextFile(server.url("/t"), text)) << c.type;
        EXPECT_EQ(text, c.text) << c.type;
    }
}

TEST(DownloadHttp, TextBodies)
{
    // An empty body is a failure with or without a length. The long chunk size is hexadecimal for
    // 2^60 and must be refused, not allocated. Chunk data without its closing CRLF fails too,
    // although all five bytes came.
    const struct
    {
        std::string answer;
        bool ok;
        std::string text;
    } cases[] = {
        {"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhel", false, ""},  // cut short
        {"HTTP/1.1 200 OK\r\n\r\nto the close", true, "to the close"},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n", true, "hello"},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhelloXX", false, ""},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1000000000000000\r\n", false, ""},
        {"HTTP/1.1 200 OK\r\nContent-Length: 16777217\r\n\r\n", false, ""},  // beyond 16 MiB
        {"HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", false, ""},
        {"HTTP/1.1 200 OK\r\n\r\n", false, ""},
        {"HTTP/1.1 404 Not Found\r\nContent-Length: 3\r\n\r\nno!", false, ""},
    };
    for (const auto& c : cases) {
        ScriptedHttpServer server(c.answer);
        // Old content makes sure that a success replaces the text instead of adding to it; after a
        // failure the text is not checked.
        std::string text = "old";
        EXPECT_EQ(XF_DownloadTextFile(server.url("/t"), text), c.ok) << c.answer;
        if (c.ok) {
            EXPECT_EQ(text, c.text) << c.answer;
        }
    }
    // A head that came alone still has its body read.
    ScriptedHttpServer alone([](const std::string&, TestConnection& c) {
        c.send(kOkHead);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        c.send("hello");
    });
    std::string text;
    EXPECT_TRUE(XF_DownloadTextFile(alone.url("/t"), text));
    EXPECT_EQ(text, "hello");
    // The URL is used as given, without percent-encoding.
    ScriptedHttpServer raw(kOkHead + "hello");
    EXPECT_TRUE(XF_DownloadTextFile(raw.url("/q?json={\"a\":1}"), text));
    // The 24 characters reach just past the URL, with its quotes and braces unescaped, to the
    // start of the protocol name.
    EXPECT_EQ(raw.requests().back().substr(0, 24), "GET /q?json={\"a\":1} HTTP");
}
