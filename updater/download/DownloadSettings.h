#ifndef UPDATER_DOWNLOAD_DOWNLOADSETTINGS_H
#define UPDATER_DOWNLOAD_DOWNLOADSETTINGS_H

#include "DownloadExport.h"

#include <atomic>
#include <cstdint>

// The engine's timings and limits, one record for the process. Tests and the benchmark
// shorten them; everything else keeps the defaults.
struct DOWNLOAD_EXPORT DownloadSettings
{
    std::atomic<int> receiveTimeoutMs{20000};
    std::atomic<int> connectTimeoutMs{20000};
    std::atomic<int> notifyIntervalMs{1000};
    std::atomic<int> firstAttemptWaitMs{1000};  // before a part thread's first attempt
    std::atomic<int> retryWaitMs{1000};         // before each further attempt
    std::atomic<int> retryLimit{10000};         // attempts in a row that wrote nothing
    std::atomic<int> processorCount{0};         // 0: ask the system
    std::atomic<int64_t> maxFileSize{int64_t(16) << 30};
    // A slow or hostile server must not hold an update for hours: each receive waits
    // at most receiveTimeoutMs, but a drip of bytes would reset that clock forever.
    std::atomic<int> textDeadlineMs{30000};  // a whole text fetch
    std::atomic<int> headDeadlineMs{30000};  // the head of every answer
    std::atomic<int> minBodyRate{1024};      // bytes a second a body must keep up ...
    std::atomic<int> rateWindowMs{60000};    // ... measured over this span
    std::atomic<int64_t> keepFreeBytes{16 << 20};  // left free when a body of unknown size grows

    static DownloadSettings& instance();
    void reset();
};

#endif
