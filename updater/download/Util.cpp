/*
 * Converts text between wide, GBK and UTF-8 form through Qt, percent-encodes and decodes URL text,
 * and derives the file names of a download. URLEncode and URLDecode work on UTF-8 bytes, URLEscape
 * and URLNoEscape on GBK bytes, so the two pairs do not mix for text beyond ASCII. The encoders
 * and decoders pass through the converters and so share their rule that text ends at its first
 * zero character.
 */
#include "Util.h"

#include "HexDigit.h"

#include <win/WinPath.h>

#include <QString>
#include <QTextCodec>

namespace {

QTextCodec* ansiCodec()
{
    // Looked up once and kept; the codec belongs to Qt and must not be deleted.
    static QTextCodec* codec = QTextCodec::codecForName("GBK");
    return codec;
}

// Conversions read their input up to its first zero character.
std::string untilZero(const std::string& text)
{
    return std::string(text.c_str());
}

std::wstring untilZero(const std::wstring& text)
{
    return std::wstring(text.c_str());
}

bool isAsciiAlnum(unsigned char c)
{
    // Spelled out because isalnum depends on the locale and could let bytes above 127 through
    // unencoded.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}


// Keeps ASCII letters, digits and the characters in safe, and writes each other byte as "%" and
// two characters from digits. With lowercase digits, byte 0xE4 gives "%e4": 0xE4 >> 4 is 14, "e",
// and 0xE4 & 15 is 4.
std::string percentEncode(const std::string& bytes, const char* safe, const char* digits)
{
    std::string out;
    out.reserve(bytes.size() * 3);
    // The unsigned type keeps c >> 4 within 0 to 15; a negative char would index before the
    // digits.
    for (unsigned char c : bytes) {
        if (isAsciiAlnum(c) || (c && std::char_traits<char>::find(safe, std::char_traits<char>::length(safe), char(c)))) {
            out += char(c);
        } else {
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 15];
        }
    }
    return out;
}

// Widens byte by byte, which is right for ASCII only. The output of percentEncode qualifies as
// long as its safe characters are ASCII.
std::wstring asciiToWide(const std::string& text)
{
    return std::wstring(text.begin(), text.end());
}

}

std::wstring CUtil::ANSIToUnicode(const std::string& text)
{
    const std::string in = untilZero(text);
    return ansiCodec()->toUnicode(in.data(), int(in.size())).toStdWString();
}

std::string CUtil::UnicodeToANSI(const std::wstring& text)
{
    return ansiCodec()->fromUnicode(QString::fromStdWString(untilZero(text))).toStdString();
}

std::wstring CUtil::UTF8ToUnicode(const std::string& text)
{
    return QString::fromUtf8(untilZero(text).c_str()).toStdWString();
}

std::string CUtil::UnicodeToUTF8(const std::wstring& text)
{
    return QString::fromStdWString(untilZero(text)).toUtf8().toStdString();
}

std::string CUtil::UTF8ToANSI(const std::string& text)
{
    return UnicodeToANSI(UTF8ToUnicode(text));
}

std::string CUtil::ANSIToUTF8(const std::string& text)
{
    return UnicodeToUTF8(ANSIToUnicode(text));
}

std::string CUtil::TToANSI(const std::wstring& text)
{
    return UnicodeToANSI(text);
}

std::wstring CUtil::ANSIToT(const std::string& text)
{
    return ANSIToUnicode(text);
}

std::string CUtil::TToUTF8(const std::wstring& text)
{
    return UnicodeToUTF8(text);
}

std::wstring CUtil::UTF8ToT(const std::string& text)
{
    return UTF8ToUnicode(text);
}

std::wstring CUtil::TToUnicode(const std::wstring& text)
{
    // Wide text already is the T form, so it comes back whole, without the cut at a zero
    // character.
    return text;
}

std::wstring CUtil::UnicodeToT(const std::wstring& text)
{
    return text;
}

// "?", "&" and "=" are not in the safe set, so "a?b" becomes "a%3fb".
std::wstring CUtil::URLEncode(const std::wstring& text)
{
    // "%" is safe so that a text already encoded passes unchanged.
    return asciiToWide(percentEncode(UnicodeToUTF8(text), "!'()*-./:_~%", "0123456789abcdef"));
}

std::wstring CUtil::URLDecode(const std::wstring& text)
{
    const std::string in = UnicodeToUTF8(text);
    std::string out;
    out.reserve(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        if (in[i] != '%') {
            out += in[i];
            continue;
        }
        // The bounds checks turn a "%" too near the end into -1, the same as a character that is
        // no hex digit.
        const int high = i + 1 < in.size() ? hexDigitValue(in[i + 1]) : -1;
        const int low = i + 2 < in.size() ? hexDigitValue(in[i + 2]) : -1;
        // One malformed escape empties the whole result, whereas URLNoEscape keeps the "%" and
        // goes on.
        if (high < 0 || low < 0)
            return std::wstring();
        // For "%41" the digits 4 and 1 give 65, the letter "A".
        out += char(high * 16 + low);
        i += 2;
    }
    // Converted only after all bytes are joined, since one UTF-8 character may be spread over
    // several escapes.
    return UTF8ToUnicode(out);
}

// Unlike in URLEncode, "%" is not safe here, so text already encoded is encoded again: "%20"
// becomes "%2520".
std::wstring CUtil::URLEscape(const std::wstring& text)
{
    return ANSIToUnicode(percentEncode(UnicodeToANSI(text), "().!~*'-_", "0123456789ABCDEF"));
}

std::wstring CUtil::URLNoEscape(const std::wstring& text)
{
    const std::string in = UnicodeToANSI(text);
    std::string out;
    out.reserve(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        const int high = (in[i] == '%' && i + 1 < in.size()) ? hexDigitValue(in[i + 1]) : -1;
        // low is looked up only when high is valid, so the test of low below covers both digits.
        const int low = (high >= 0 && i + 2 < in.size()) ? hexDigitValue(in[i + 2]) : -1;
        if (low < 0) {
            // A "%" without two hex digits stays as it is.
            out += in[i];
            continue;
        }
        out += char(high * 16 + low);
        i += 2;
    }
    return ANSIToUnicode(out);
}

// Takes all that follows the last slash, a query included: "a/b.exe?x=1" gives "b.exe?x=1". The
// result is empty when there is no slash or the URL ends in one.
std::wstring CUtil::GetFileNameFromUrl(const std::wstring& url)
{
    const size_t slash = url.rfind(L'/');
    if (slash == std::wstring::npos)
        return std::wstring();
    return url.substr(slash + 1);
}

std::wstring CUtil::GetDirectory(const std::wstring& path)
{
    std::wstring dir = path;
    if (!dir.empty())
        win::PathRemoveFileSpecW(dir);
    return dir;
}

std::wstring CUtil::GetTempPathFromUrl(const std::wstring& url, const std::wstring& folder)
{
    const std::wstring name = GetFileNameFromUrl(url);
    // Only a plain file name may join the folder.
    if (name.empty() || name == L"." || name == L".." || name.find_first_of(std::wstring(L"/\\\0", 3)) != std::wstring::npos)
        return std::wstring();
    std::wstring path = folder;
    win::PathAppendW(path, name);
    return path + L".tmp";
}

std::wstring CUtil::GetTempPathW(const std::wstring& path)
{
    return path + L".tmp";
}

std::wstring CUtil::GetRealPathFromTempPath(const std::wstring& path)
{
    static const std::wstring suffix = L".tmp";
    // Undoes GetTempPathW. The match is case-sensitive, and a path without the suffix comes back
    // unchanged.
    if (path.size() >= suffix.size() && path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0)
        return path.substr(0, path.size() - suffix.size());
    return path;
}

std::wstring CUtil::GetCfgPath(const std::wstring& path)
{
    return path + L".cfg";
}

// The class has no data members, so there is nothing to copy.
CUtil& CUtil::operator=(const CUtil&)
{
    return *this;
}
