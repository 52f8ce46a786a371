/*
 * Pins the exact results of the download layer's helpers: percent coding, code pages, temp file
 * names, path and URL parsing, HTTP dates, MD5, file open modes and chunked decoding. Tests with
 * several inputs walk a local table and often print the failing input, so one bad row neither
 * stops nor hides the others. No state passes between tests; those that touch the disk work in a
 * temporary directory that is removed when the test ends.
 */
#include "ChunkedDecoder.h"
#include "FileIO.h"
#include "Http.h"
#include "MD5Checksum.h"
#include "Util.h"

#include <win/WinPath.h>
#include <win/WinUrl.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A row for the four percent-coding tests: the result for in must equal out exactly, down to the
// case of the hex digits.
struct Case
{
    std::wstring in;
    std::wstring out;
};

}

TEST(DownloadUtil, URLEncode)
{
    // Escapes are made from UTF-8 bytes in lower-case hex, so 中 becomes three of them. A percent
    // sign passes through, which keeps an existing %20 from turning into %2520. Slash and colon
    // stay as well, but ?, & and = are escaped, so a query loses its separators.
    const Case cases[] = {
        {L"", L""},
        {L"http://h/a b/中文.zip", L"http://h/a%20b/%e4%b8%ad%e6%96%87.zip"},
        {L"http://h/x%20y", L"http://h/x%20y"},
        {L"a?b&c=d", L"a%3fb%26c%3dd"},
        {L"\n", L"%0a"},
        {L"!'()*-./:_~%", L"!'()*-./:_~%"},
        {L"{\"k\":1}", L"%7b%22k%22:1%7d"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CUtil::URLEncode(c.in), c.out) << CUtil::TToUTF8(c.in);
}

TEST(DownloadUtil, URLDecode)
{
    // Both hex cases are accepted, and a plus sign stays a plus instead of becoming a space. A
    // malformed escape empties the result: 50% does not even yield the readable 50.
    const Case cases[] = {
        {L"%e4%b8%ad%E6%96%87", L"中文"},
        {L"a+b%20c", L"a+b c"},
        {L"50%", L""},
        {L"%zz", L""},
        {L"中文%41", L"中文A"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CUtil::URLDecode(c.in), c.out) << CUtil::TToUTF8(c.in);
    // The round trip holds because this text has no percent sign. URLEncode leaves % alone, so a
    // literal %41 would come back as A.
    const std::wstring text = L"http://h/路径 a/文件?q=值&x=1";
    EXPECT_EQ(CUtil::URLDecode(CUtil::URLEncode(text)), text);
}

TEST(DownloadUtil, URLEscape)
{
    // Unlike URLEncode, this gives upper-case hex, escapes slash and colon, and takes its bytes
    // from GBK, so 中 needs two escapes instead of three.
    const Case cases[] = {
        {L"AZaz09", L"AZaz09"},
        {L"a b/c", L"a%20b%2Fc"},
        {L"().!~*'-_", L"().!~*'-_"},
        {L"中", L"%D6%D0"},  // the GBK bytes
        {L"\x01:", L"%01%3A"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CUtil::URLEscape(c.in), c.out) << CUtil::TToUTF8(c.in);
}

TEST(DownloadUtil, URLNoEscape)
{
    // The lenient counterpart of URLDecode: a cut-off or non-hex escape stays in the text and
    // decoding goes on behind it, so %zz%41 gives %zzA where the strict one gives nothing for %zz.
    // Decoded bytes are read as GBK, two of them making 中.
    const Case cases[] = {
        {L"%41%42", L"AB"},
        {L"%D6%D0", L"中"},
        {L"100%", L"100%"},
        {L"%4", L"%4"},
        {L"%zz%41", L"%zzA"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CUtil::URLNoEscape(c.in), c.out) << CUtil::TToUTF8(c.in);
}

TEST(DownloadUtil, CodePages)
{
    EXPECT_EQ(CUtil::UnicodeToANSI(L"中文"), std::string("\xD6\xD0\xCE\xC4"));
    EXPECT_EQ(CUtil::ANSIToUnicode("\xD6\xD0\xCE\xC4"), L"中文");
    EXPECT_EQ(CUtil::UTF8ToANSI("\xE4\xB8\xAD"), std::string("\xD6\xD0"));
    EXPECT_EQ(CUtil::ANSIToUTF8("\xD6\xD0"), std::string("\xE4\xB8\xAD"));
    // Inputs count up to their first zero character.
    EXPECT_EQ(CUtil::UTF8ToT(std::string("ab\0cd", 5)), L"ab");
}

TEST(DownloadUtil, DownloadFileNames)
{
    // The name is whatever follows the last slash. An address ending in a slash and text that is
    // no address both give an empty string, so the result cannot tell them apart.
    EXPECT_EQ(CUtil::GetFileNameFromUrl(L"http://h/a/b.zip"), L"b.zip");
    EXPECT_EQ(CUtil::GetFileNameFromUrl(L"http://h/a/"), L"");
    EXPECT_EQ(CUtil::GetFileNameFromUrl(L"nourl"), L"");
    EXPECT_EQ(CUtil::GetDirectory(L"/tmp/x/file.zip"), L"/tmp/x");
    EXPECT_EQ(CUtil::GetDirectory(L"C:\\x\\file.zip"), L"C:\\x");
    EXPECT_EQ(CUtil::GetDirectory(L""), L"");
    // Exactly one separator ends up between directory and name, whether or not the directory
    // brought its own.
    EXPECT_EQ(CUtil::GetTempPathFromUrl(L"http://h/b.zip", L"/tmp/x"), L"/tmp/x/b.zip.tmp");
    EXPECT_EQ(CUtil::GetTempPathFromUrl(L"http://h/b.zip", L"/tmp/x/"), L"/tmp/x/b.zip.tmp");
    // An empty path is the refusal for addresses that give no name or one that could leave the
    // target directory: .. means the parent, and the backslashes in the fourth address would act
    // as separators on Windows.
    for (const wchar_t* url : {L"http://h/", L"http://h/.", L"http://h/..", L"http://h/a\\..\\..\\b", L"nourl"})
        EXPECT_EQ(CUtil::GetTempPathFromUrl(url, L"/tmp/x"), L"") << CUtil::TToUTF8(url);
    // The explicit length of 12 keeps the embedded zero and the b behind it; without it the string
    // would end at the acceptable name a.
    EXPECT_EQ(CUtil::GetTempPathFromUrl(std::wstring(L"http://h/a\0b", 12), L"/tmp/x"), L"");
    const std::wstring path = L"/tmp/x/setup.exe";
    EXPECT_EQ(CUtil::GetTempPathW(path), path + L".tmp");
    EXPECT_EQ(CUtil::GetRealPathFromTempPath(CUtil::GetTempPathW(path)), path);
    EXPECT_EQ(CUtil::GetRealPathFromTempPath(L""), L"");
    EXPECT_EQ(CUtil::GetCfgPath(path + L".tmp"), path + L".tmp.cfg");
}

TEST(DownloadUtil, ShellPaths)
{
    // A single letter before the colon is taken as a drive, which is what separates c:\x from
    // svn+ssh:x.
    EXPECT_TRUE(win::PathIsURLW(L"http://h/x"));
    EXPECT_TRUE(win::PathIsURLW(L"svn+ssh:x"));
    EXPECT_FALSE(win::PathIsURLW(L"c:\\x"));
    EXPECT_FALSE(win::PathIsURLW(L"no url"));
    EXPECT_FALSE(win::PathIsURLW(L"ht tp://x"));

    // The function edits its argument in place, hence the copy in the loop. The root stays the
    // root, a bare name becomes empty, and a trailing slash counts as an empty last part, so /a/b/
    // loses just that slash.
    const std::pair<std::wstring, std::wstring> removals[] = {
        {L"/a/b", L"/a"}, {L"/a", L"/"}, {L"/", L"/"}, {L"a", L""}, {L"/a/b/", L"/a/b"}, {L"a\\b", L"a"},
    };
    for (const auto& r : removals) {
        std::wstring p = r.first;
        win::PathRemoveFileSpecW(p);
        EXPECT_EQ(p, r.second) << CUtil::TToUTF8(r.first);
    }
    // A slash is added only where neither side has a separator, two meeting slashes become one,
    // and an empty base gains no leading slash.
    const std::tuple<std::wstring, std::wstring, std::wstring> appends[] = {
        {L"/a", L"b", L"/a/b"}, {L"/a/", L"b", L"/a/b"}, {L"/a\\", L"b", L"/a\\b"}, {L"/a", L"/b", L"/a/b"}, {L"", L"b", L"b"},
    };
    for (const auto& a : appends) {
        std::wstring p = std::get<0>(a);
        win::PathAppendW(p, std::get<1>(a));
        EXPECT_EQ(p, std::get<2>(a));
    }
    QTemporaryDir dir;
    EXPECT_TRUE(win::PathFileExistsW(dir.path().toStdWString()));
    EXPECT_FALSE(win::PathFileExistsW((dir.path() + "/none").toStdWString()));
}

TEST(DownloadUtil, CrackUrl)
{
    win::URL_COMPONENTSW parts;
    ASSERT_TRUE(win::InternetCrackUrlW(L"http://u:p@host:8080/a/b?x=1#f", parts));
    EXPECT_EQ(parts.nScheme, win::INTERNET_SCHEME_HTTP);
    EXPECT_EQ(parts.hostName, L"host");
    EXPECT_EQ(parts.nPort, 8080u);
    EXPECT_EQ(parts.userName, L"u");
    EXPECT_EQ(parts.password, L"p");
    // The query and fragment appear in both urlPath and extraInfo, so joining the two would repeat
    // them.
    EXPECT_EQ(parts.urlPath, L"/a/b?x=1#f");
    EXPECT_EQ(parts.extraInfo, L"?x=1#f");
    // The scheme matches in either case and a missing port comes from the scheme. Reusing parts
    // also shows that 8080 from the previous address does not linger.
    ASSERT_TRUE(win::InternetCrackUrlW(L"HTTP://host/", parts));
    EXPECT_EQ(parts.nPort, 80u);
    EXPECT_EQ(parts.nScheme, win::INTERNET_SCHEME_HTTP);
    ASSERT_TRUE(win::InternetCrackUrlW(L"https://host/x", parts));
    EXPECT_EQ(parts.nScheme, win::INTERNET_SCHEME_HTTPS);
    // Refused in turn: a port above 65535, an empty host, and text without a scheme.
    EXPECT_FALSE(win::InternetCrackUrlW(L"http://host:99999/", parts));
    EXPECT_FALSE(win::InternetCrackUrlW(L"http:///x", parts));
    EXPECT_FALSE(win::InternetCrackUrlW(L"invalid_location", parts));
}

TEST(DownloadUtil, ParseHttpDate)
{
    // One instant in the three date forms HTTP knows; the last pads a one-digit day with a second
    // space. Weekdays count from Sunday as 0.
    for (const char* text : {"Sun, 06 Nov 1994 08:49:37 GMT", "Sunday, 06-Nov-94 08:49:37 GMT", "Sun Nov  6 08:49:37 1994"}) {
        const win::SYSTEMTIME t = ParseHttpDate(text);
        EXPECT_EQ(t.wYear, 1994) << text;
        EXPECT_EQ(t.wMonth, 11) << text;
        EXPECT_EQ(t.wDay, 6) << text;
        EXPECT_EQ(t.wHour, 8) << text;
        EXPECT_EQ(t.wMinute, 49) << text;
        EXPECT_EQ(t.wSecond, 37) << text;
        EXPECT_EQ(t.wDayOfWeek, 0) << text;
        EXPECT_EQ(t.wMilliseconds, 0) << text;
    }
    // An unknown month gives 13, not 0, so a test for zero would miss it.
    EXPECT_EQ(ParseHttpDate("Sun, 06 Xyz 1994 08:49:37 GMT").wMonth, 13);
    // Two-digit years turn over after 50: 50 is read as 2050, 51 as 1951.
    EXPECT_EQ(ParseHttpDate("Monday, 01-Jan-50 00:00:00 GMT").wYear, 2050);
    EXPECT_EQ(ParseHttpDate("Monday, 01-Jan-51 00:00:00 GMT").wYear, 1951);
    EXPECT_EQ(ParseHttpDate("ab").wYear, 0);
    EXPECT_EQ(ParseHttpDate("garbage").wYear, 0);
}

TEST(DownloadUtil, MD5)
{
    // RFC 1321, appendix A.5.
    const std::pair<std::string, std::string> vectors[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    QTemporaryDir dir;
    for (const auto& v : vectors) {
        EXPECT_EQ(CMD5Checksum::GetMD5(v.first.data(), v.first.size()), v.second);
        const QString path = dir.path() + "/f";
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(v.first.data(), qint64(v.first.size()));
        // QFile buffers its writes, so the file has to be closed before it is hashed by path;
        // otherwise the digest could cover only part of the data.
        file.close();
        EXPECT_EQ(CMD5Checksum::GetMD5(path.toStdWString()), v.second);
    }
    // A missing or unreadable file has no digest, never that of empty input.
    EXPECT_EQ(CMD5Checksum::GetMD5((dir.path() + "/missing").toStdWString()), "");
    EXPECT_EQ(CMD5Checksum::GetMD5(dir.path().toStdWString()), "");
}

TEST(DownloadUtil, FileIOModes)
{
    QTemporaryDir dir;
    const std::wstring path = (dir.path() + "/f").toStdWString();
    CFileIO file;
    // The order of calls matters here. No file exists yet, so rb and r+b have nothing to open,
    // while ab is refused without creating one.
    EXPECT_FALSE(file.Open(path, "rb"));
    EXPECT_FALSE(file.Open(path, "r+b"));
    EXPECT_FALSE(file.Open(path, "ab"));
    EXPECT_FALSE(QFile::exists(dir.path() + "/f"));
    // This creates the file that the later rb and r+b need. The same object is reopened each time
    // with no close in between.
    EXPECT_TRUE(file.Open(path, "a+b"));
    EXPECT_TRUE(file.Open(path, "wb"));
    EXPECT_TRUE(file.Open(path, "w+b"));
    EXPECT_TRUE(file.Open(path, "rb"));
    EXPECT_TRUE(file.Open(path, "r+b"));
    // The file exists by now, so the mode without b is what fails. The failed call also leaves the
    // object closed, although the open before it had succeeded.
    EXPECT_FALSE(file.Open(path, "r"));
    EXPECT_FALSE(file.IsOpen());
}

TEST(DownloadUtil, ChunkedDecoder)
{
    // The blocks are fed one by one, as network reads might cut the stream; data is what must have
    // come out by then, even if the state ends as Broken.
    struct ChunkCase
    {
        std::vector<std::string> blocks;
        ChunkedDecoder::State state;
        std::string data;
    };
    // The second row cuts the stream inside a line end and inside a chunk, has an extension that
    // is ignored, and is Done without the final blank line. Data is passed on as it arrives, so
    // abc is delivered before the X breaks the stream. The 16-digit size is refused although its
    // value, 2^60, would fit an int64_t.
    const ChunkCase cases[] = {
        {{"3\r\nabc\r\n0\r\n\r\n"}, ChunkedDecoder::Done, "abc"},
        {{"3\r", "\nab", "c\r\n1;ext=1\r\nd\r\n0\r\n"}, ChunkedDecoder::Done, "abcd"},
        {{"A\r\n0123456789\r\n0\r\n\r\n"}, ChunkedDecoder::Done, "0123456789"},
        {{"zz\r\n"}, ChunkedDecoder::Broken, ""},
        {{"1000000000000000\r\n"}, ChunkedDecoder::Broken, ""},  // 16 hex digits
        {{"3\r\nabcX"}, ChunkedDecoder::Broken, "abc"},
        {{"\r\n"}, ChunkedDecoder::Broken, ""},
        {{"5\r\nab"}, ChunkedDecoder::Data, "ab"},
    };
    for (const ChunkCase& c : cases) {
        std::string data;
        ChunkedDecoder decoder([&](const char* d, int64_t n) {
            // Appending is needed because a chunk split over blocks can arrive in several pieces.
            data.append(d, size_t(n));
            return true;
        });
        for (const std::string& block : c.blocks)
            decoder.feed(block.data(), int64_t(block.size()));
        EXPECT_EQ(decoder.state(), c.state) << c.blocks[0];
        EXPECT_EQ(data, c.data) << c.blocks[0];
    }
}
