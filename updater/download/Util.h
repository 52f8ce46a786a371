/*
 * Declares static helpers for text conversion, URL encoding and download file names. They keep no
 * state between calls, so no object is needed, and they report bad input through their return
 * value, if at all.
 */
#ifndef UPDATER_DOWNLOAD_UTIL_H
#define UPDATER_DOWNLOAD_UTIL_H

#include "DownloadExport.h"

#include <string>

// Code-page conversions, URL encoders and the file names of a download.
// Wide texts are std::wstring; "ANSI" is GBK.
class DOWNLOAD_EXPORT CUtil
{
public:
    static std::wstring ANSIToUnicode(const std::string& text);
    static std::string UnicodeToANSI(const std::wstring& text);
    static std::wstring UTF8ToUnicode(const std::string& text);
    static std::string UnicodeToUTF8(const std::wstring& text);
    static std::string UTF8ToANSI(const std::string& text);
    static std::string ANSIToUTF8(const std::string& text);
    // The T form is wide text here, so these give the same results as their Unicode counterparts.
    static std::string TToANSI(const std::wstring& text);
    static std::wstring ANSIToT(const std::string& text);
    static std::string TToUTF8(const std::wstring& text);
    static std::wstring UTF8ToT(const std::string& text);
    static std::wstring TToUnicode(const std::wstring& text);
    static std::wstring UnicodeToT(const std::wstring& text);

    static std::wstring URLEncode(const std::wstring& text);
    // An empty result can mean a "%" without two hex digits as well as an empty input.
    static std::wstring URLDecode(const std::wstring& text);
    static std::wstring URLEscape(const std::wstring& text);
    static std::wstring URLNoEscape(const std::wstring& text);

    static std::wstring GetFileNameFromUrl(const std::wstring& url);
    static std::wstring GetDirectory(const std::wstring& path);
    // Empty when the last part of the URL cannot serve as a plain file name, so check the result
    // before opening it.
    static std::wstring GetTempPathFromUrl(const std::wstring& url, const std::wstring& folder);
    static std::wstring GetTempPathW(const std::wstring& path);
    static std::wstring GetRealPathFromTempPath(const std::wstring& path);
    static std::wstring GetCfgPath(const std::wstring& path);

    CUtil& operator=(const CUtil&);
};

#endif
