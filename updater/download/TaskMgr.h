#ifndef UPDATER_DOWNLOAD_TASKMGR_H
#define UPDATER_DOWNLOAD_TASKMGR_H

#include "Download.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class CDownloadTask;

// The process's download tasks, and the thread that reports them to their callbacks.
class CTaskMgr
{
public:
    static CTaskMgr& GetInstance();

    DOWNLOAD_SOFTWARE_INFO CreateTask(const DOWNLOAD_PARAM& param);
    bool PauseTask(int32_t taskId);
    bool DeleteTask(int32_t taskId);
    bool DeleteAllTask();
    bool DownloadTextFile(const std::wstring& url, std::string& text);
    bool DownloadTinyFile(const std::wstring& url, const std::wstring& path);
    win::SYSTEMTIME GetFileLastModifyTime(const std::wstring& url);
    int GetTaskCount();

    // One pass over the tasks: report each, finish or drop those that ended.
    void Notify(int intervalMs);

private:
    CTaskMgr();
    ~CTaskMgr();

    struct TaskEntry
    {
        int32_t taskId = 0;
        std::unique_ptr<CDownloadTask> task;  // null once the task has ended within a pass
        DownloadCallback callback = nullptr;
    };

    TaskEntry* findEntry(int32_t taskId);
    std::unique_ptr<CDownloadTask> takeTask(int32_t taskId);
    void NotifyThread();
    void CloseThread();

    std::vector<TaskEntry> m_tasks;
    std::recursive_mutex m_taskLock;
    std::recursive_mutex m_listLock;
    int32_t m_lastTaskId = 0;
    std::thread m_notifyThread;
    std::mutex m_stopMutex;
    std::condition_variable m_stopWake;
    bool m_stopping = false;
    bool m_notifyEnded = false;
};

#endif
