#ifndef PLATFORM_WIN_WINURL_H
#define PLATFORM_WIN_WINURL_H

#include <string>

namespace win {

enum INTERNET_SCHEME {
    INTERNET_SCHEME_UNKNOWN = -1,
    INTERNET_SCHEME_FTP = 1,
    INTERNET_SCHEME_HTTP = 3,
    INTERNET_SCHEME_HTTPS = 4,
    INTERNET_SCHEME_FILE = 5,
};

// The pieces of a URL. urlPath runs from the path's first character to the URL's end,
// query and fragment included; extraInfo is the query and fragment alone.
struct URL_COMPONENTSW
{
    std::wstring scheme;
    INTERNET_SCHEME nScheme = INTERNET_SCHEME_UNKNOWN;
    std::wstring hostName;
    unsigned nPort = 0;
    std::wstring userName;
    std::wstring password;
    std::wstring urlPath;
    std::wstring extraInfo;
};

// Splits "scheme://[user[:password]@]host[:port][/path][?query][#fragment]".
// Fails for a text without "://", an empty host or a port that is not a number up to 65535.
bool InternetCrackUrlW(const std::wstring& url, URL_COMPONENTSW& parts);

}

#endif
