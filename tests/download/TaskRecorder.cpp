/*
 * Turns engine callbacks into a list that a test can wait on. param() puts the recorder's address
 * in userData, callback() finds it there again, appends a report under the lock and wakes the
 * waiters, which re-check the list. The recorder therefore has to outlive the callbacks of its
 * task.
 */
#include "TaskRecorder.h"

#include <chrono>

void TaskRecorder::callback(DOWNLOAD_SOFTWARE_INFO* info)
{
    TaskRecorder* self = static_cast<TaskRecorder*>(info->userData);
    std::lock_guard<std::mutex> lock(self->m_lock);
    self->m_reports.push_back(Report{info->taskId, info->status, info->percent, info->path, XF_GetLastFailure()});
    // Under the lock: a test may destroy the recorder as soon as it sees the report.
    self->m_changed.notify_all();
}

DOWNLOAD_PARAM TaskRecorder::param(const std::wstring& url, const std::wstring& savePath, bool multiPart)
{
    DOWNLOAD_PARAM p;
    p.url = url;
    p.savePath = savePath;
    p.multiPart = multiPart ? 1 : 0;
    p.userData = this;
    p.callback = &TaskRecorder::callback;
    return p;
}

bool TaskRecorder::isFinal(const Report& r)
{
    return r.status == DOWNLOAD_INTERRUPTED || r.status == DOWNLOAD_MD5_MISMATCH
        || (r.status == DOWNLOAD_FINISHED && r.percent == 100);
}

bool TaskRecorder::waitFinal(int ms)
{
    std::unique_lock<std::mutex> lock(m_lock);
    return m_changed.wait_for(lock, std::chrono::milliseconds(ms), [this] {
        // An MD5 mismatch reports 10 twice: the second one is the final one.
        int mismatches = 0;
        // The whole list is scanned, so a final report that came before the wait began, or has
        // been followed by others, still counts.
        for (const Report& r : m_reports) {
            if (r.status == DOWNLOAD_MD5_MISMATCH && ++mismatches == 2)
                return true;
            if (r.status == DOWNLOAD_INTERRUPTED || (r.status == DOWNLOAD_FINISHED && r.percent == 100))
                return true;
        }
        return false;
    });
}

bool TaskRecorder::waitPercent(int percent, int ms)
{
    std::unique_lock<std::mutex> lock(m_lock);
    return m_changed.wait_for(lock, std::chrono::milliseconds(ms), [&] {
        // Only the newest report is looked at, and a final one ends the wait too: a task
        // interrupted at 40 while 50 is awaited gives true.
        return !m_reports.empty() && (m_reports.back().percent >= percent || isFinal(m_reports.back()));
    });
}

std::vector<TaskRecorder::Report> TaskRecorder::reports()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_reports;
}

std::vector<int32_t> TaskRecorder::finalStatuses()
{
    std::lock_guard<std::mutex> lock(m_lock);
    std::vector<int32_t> statuses;
    for (const Report& r : m_reports) {
        // Progress restarts the list: running, finished at 50, 9, 11, finished at 100 leaves 9,
        // 11, 8.
        if (r.status == DOWNLOAD_PREPARING || r.status == DOWNLOAD_RUNNING
            || (r.status == DOWNLOAD_FINISHED && r.percent < 100))
            statuses.clear();
        else
            statuses.push_back(r.status);
    }
    return statuses;
}
