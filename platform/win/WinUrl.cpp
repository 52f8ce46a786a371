/*
 * Splits a URL from left to right into the fields of URL_COMPONENTSW: scheme, then the authority
 * with its user, host and port, then the path with query and fragment. Nothing is percent-decoded,
 * and a failed split may leave the pieces found so far in parts.
 */
#include "WinUrl.h"

#include <cwctype>

namespace win {

namespace {

INTERNET_SCHEME schemeOf(const std::wstring& scheme)
{
    std::wstring lower;
    // Only the copy is lowered; parts.scheme keeps the case of the URL.
    for (wchar_t c : scheme)
        lower += wchar_t(std::towlower(c));
    if (lower == L"http")
        return INTERNET_SCHEME_HTTP;
    if (lower == L"https")
        return INTERNET_SCHEME_HTTPS;
    if (lower == L"ftp")
        return INTERNET_SCHEME_FTP;
    if (lower == L"file")
        return INTERNET_SCHEME_FILE;
    return INTERNET_SCHEME_UNKNOWN;
}

unsigned defaultPort(INTERNET_SCHEME scheme)
{
    switch (scheme) {
    case INTERNET_SCHEME_HTTP: return 80;
    case INTERNET_SCHEME_HTTPS: return 443;
    case INTERNET_SCHEME_FTP: return 21;
    default: return 0;
    }
}

}

bool InternetCrackUrlW(const std::wstring& url, URL_COMPONENTSW& parts)
{
    parts = URL_COMPONENTSW();
    const size_t marker = url.find(L"://");
    if (marker == std::wstring::npos || marker == 0)
        return false;
    parts.scheme = url.substr(0, marker);
    parts.nScheme = schemeOf(parts.scheme);

    const size_t authorityStart = marker + 3;
    // The authority ends at the first of these, so an '@' or ':' in the path or query isn't taken
    // for a user or port.
    size_t authorityEnd = url.find_first_of(L"/?#", authorityStart);
    if (authorityEnd == std::wstring::npos)
        authorityEnd = url.size();
    std::wstring authority = url.substr(authorityStart, authorityEnd - authorityStart);

    // The last '@' counts: "a@b@host" gives user "a@b" and host "host".
    const size_t at = authority.rfind(L'@');
    if (at != std::wstring::npos) {
        const std::wstring userInfo = authority.substr(0, at);
        const size_t colon = userInfo.find(L':');
        parts.userName = userInfo.substr(0, colon);
        if (colon != std::wstring::npos)
            parts.password = userInfo.substr(colon + 1);
        authority.erase(0, at + 1);
    }

    std::wstring portText;
    if (!authority.empty() && authority[0] == L'[') {
        const size_t close = authority.find(L']');
        if (close == std::wstring::npos)
            return false;
        // Brackets let a host contain colons: "[::1]:8080" gives host "::1" and port text "8080".
        parts.hostName = authority.substr(1, close - 1);
        if (close + 1 < authority.size()) {
            if (authority[close + 1] != L':')
                return false;
            portText = authority.substr(close + 2);
        }
    } else {
        const size_t colon = authority.rfind(L':');
        parts.hostName = authority.substr(0, colon);
        if (colon != std::wstring::npos)
            portText = authority.substr(colon + 1);
    }
    if (parts.hostName.empty())
        return false;

    parts.nPort = defaultPort(parts.nScheme);
    // An empty port text, as in "host:", keeps the scheme's default, which is 0 for file and
    // unknown schemes.
    if (!portText.empty()) {
        unsigned long port = 0;
        for (wchar_t c : portText) {
            if (c < L'0' || c > L'9')
                return false;
            port = port * 10 + unsigned(c - L'0');
            // Tested at each digit, so a long run of digits fails before port can overflow.
            if (port > 65535)
                return false;
        }
        parts.nPort = unsigned(port);
    }

    parts.urlPath = url.substr(authorityEnd);
    const size_t extra = parts.urlPath.find_first_of(L"?#");
    if (extra != std::wstring::npos)
        parts.extraInfo = parts.urlPath.substr(extra);
    return true;
}

}
