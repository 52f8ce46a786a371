#ifndef UPDATER_DOWNLOAD_DOWNLOAD_H
#define UPDATER_DOWNLOAD_DOWNLOAD_H

#include "DownloadExport.h"

#include <win/WinTime.h>

#include <cstdint>
#include <string>

struct DOWNLOAD_SOFTWARE_INFO;
typedef void (*DownloadCallback)(DOWNLOAD_SOFTWARE_INFO* info);

// A task to create. The caller owns it; the task keeps a copy.
struct DOWNLOAD_PARAM
{
    std::wstring url;
    std::wstring savePath;
    unsigned char multiPart = 0;
    int32_t partCount = 0;  // 0: the engine chooses
    void* userData = nullptr;
    std::wstring md5;       // expected digest, any letter case; empty: no check
    DownloadCallback callback = nullptr;
};

// A task's report; a callback's pointer is valid during the call only.
struct DOWNLOAD_SOFTWARE_INFO
{
    int32_t taskId = 0;
    std::wstring url;
    std::wstring path;
    int64_t fileSize = 0;
    int32_t speed = 0;    // KiB per second over the last interval
    int32_t percent = 0;
    void* userData = nullptr;
    int32_t status = 0;
};

enum DownloadStatus : int32_t {
    DOWNLOAD_PREPARING = 0,
    DOWNLOAD_CREATED = 1,
    DOWNLOAD_BAD_URL = 2,
    DOWNLOAD_NO_FOLDER = 3,
    DOWNLOAD_NO_CONNECTION = 4,
    DOWNLOAD_NO_FILE = 5,
    DOWNLOAD_INTERRUPTED = 6,
    DOWNLOAD_RUNNING = 7,
    DOWNLOAD_FINISHED = 8,
    DOWNLOAD_CHECKING = 9,
    DOWNLOAD_MD5_MISMATCH = 10,
    DOWNLOAD_MD5_MATCH = 11,
};

DOWNLOAD_EXPORT DOWNLOAD_SOFTWARE_INFO XF_CreateTask(const DOWNLOAD_PARAM& param);
DOWNLOAD_EXPORT bool XF_PauseTask(int32_t taskId);
DOWNLOAD_EXPORT bool XF_DeleteTask(int32_t taskId);
DOWNLOAD_EXPORT bool XF_DeleteAllTask();
DOWNLOAD_EXPORT bool XF_DownloadTextFile(const std::wstring& url, std::string& text);
DOWNLOAD_EXPORT bool XF_DownloadTinyFile(const std::wstring& url, const std::wstring& path);
DOWNLOAD_EXPORT win::SYSTEMTIME XF_GetFileLastModifyTime(const std::wstring& url);
DOWNLOAD_EXPORT bool XF_IsDownloading(std::wstring url);
// Why the last call on this thread failed, or inside a callback why the task ended; empty
// when there is nothing to add to the status (ANSI text).
DOWNLOAD_EXPORT std::string XF_GetLastFailure();

#endif
