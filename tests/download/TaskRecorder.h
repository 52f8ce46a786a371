#ifndef TESTS_DOWNLOAD_TASKRECORDER_H
#define TESTS_DOWNLOAD_TASKRECORDER_H

#include "Download.h"

#include <condition_variable>
#include <mutex>
#include <vector>

#include "TestWait.h"

// Collects a task's reports; its address travels as the task's userData.
class TaskRecorder
{
public:
    struct Report
    {
        int32_t taskId;
        int32_t status;
        int32_t percent;
        std::wstring path;
        std::string failure;  // what the engine said about the task's end
    };

    static void callback(DOWNLOAD_SOFTWARE_INFO* info);

    // A task's parameters that report here.
    DOWNLOAD_PARAM param(const std::wstring& url, const std::wstring& savePath, bool multiPart = true);

    // Waits for a final report (6, 10, or 8 at 100 %); false on time-out.
    bool waitFinal(int ms = testwait::deadlineMs());
    // Waits until a report reaches the percent.
    bool waitPercent(int percent, int ms = testwait::deadlineMs());
    std::vector<Report> reports();
    // The statuses after the last 0/7 report, e.g. {9, 11, 8}.
    std::vector<int32_t> finalStatuses();

private:
    static bool isFinal(const Report& r);

    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<Report> m_reports;
};

#endif
