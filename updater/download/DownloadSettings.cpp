/*
 * Provides the single settings object of the process, built on first use, and puts its fields back
 * to defaults, such as 16 GiB for maxFileSize.
 */
#include "DownloadSettings.h"

#include <win/WinTime.h>

DownloadSettings& DownloadSettings::instance()
{
    static DownloadSettings settings;
    return settings;
}

void DownloadSettings::reset()
{
    receiveTimeoutMs = 20000;
    connectTimeoutMs = 20000;
    notifyIntervalMs = 1000;
    firstAttemptWaitMs = 1000;
    retryWaitMs = 1000;
    retryLimit = 10000;
    processorCount = 0;
    maxFileSize = int64_t(16) << 30;
    textDeadlineMs = 30000;
    headDeadlineMs = 30000;
    minBodyRate = 1024;
    rateWindowMs = 60000;
    keepFreeBytes = 16 << 20;
}
