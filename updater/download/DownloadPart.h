#ifndef UPDATER_DOWNLOAD_DOWNLOADPART_H
#define UPDATER_DOWNLOAD_DOWNLOADPART_H

#include <cstdint>
#include <string>

// One unit of work of a part thread. rangeStart and rangeEnd both 0 mean the whole file
// without a Range header.
struct DownloadPart
{
    std::wstring url;   // percent-encoded
    std::wstring path;  // the temporary file
    int64_t fileSize = 0;
    int64_t rangeStart = 0;
    int64_t rangeEnd = 0;  // inclusive
    uint32_t updateThreadId = 0;
    int claimed = 0;

    bool isWholeFile() const { return rangeStart == 0 && rangeEnd == 0; }
};

// Thread messages of a task's update thread.
enum : uint32_t {
    DOWNLOAD_MSG_PROGRESS = 0x0400 + 256,  // wParam: the part's rangeStart, lParam: bytes written
    DOWNLOAD_MSG_EXIT = 0x0400 + 512,
};

#endif
