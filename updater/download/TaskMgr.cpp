/*
 * Owns the download tasks and reports on them to their callbacks. CreateTask adds a task to the
 * list; a background thread runs Notify at the configured interval, which asks each listed task
 * for its state, winds up those that ended and calls back. m_taskLock serialises creating,
 * stopping and notify passes, while m_listLock guards only the list and is taken after m_taskLock
 * when both are needed. Both are recursive, so a callback inside a pass can call in again on the
 * same thread.
 */
#include "TaskMgr.h"

#include "DownloadSettings.h"
#include "DownloadTask.h"
#include "HttpTransfer.h"
#include "LastFailure.h"
#include "TraceLog.h"
#include "UrlMutexMap.h"
#include "Util.h"

#include <win/WinThreadMessages.h>

#include <algorithm>

namespace {

std::string ansi(const std::wstring& text)
{
    return CUtil::TToANSI(text);
}

// Frees the task's URL for other tasks before stopping it.
void stopTask(CDownloadTask& task)
{
    CUrlMutexMap& marks = CUrlMutexMap::GetInstance();
    if (marks.IsLocked(task.url()))
        marks.Unlock(task.url());
    task.Stop();
}

}

CTaskMgr& CTaskMgr::GetInstance()
{
    static CTaskMgr instance;
    return instance;
}

CTaskMgr::CTaskMgr()
{
    // Built first, so that they outlive the tasks that use them at process exit.
    CTraceLog::GetInstance();
    CUrlMutexMap::GetInstance();
    DownloadSettings::instance();
    // Started last, because the thread reads DownloadSettings right away.
    m_notifyThread = std::thread([this] { NotifyThread(); });
}

// DeleteAllTask waits on m_taskLock for a running pass to end. Passes between it and CloseThread
// find an empty list.
CTaskMgr::~CTaskMgr()
{
    DeleteAllTask();
    CloseThread();
}

// An entry whose task was moved out counts as absent. The caller holds m_listLock, since the
// pointer leads into the list.
CTaskMgr::TaskEntry* CTaskMgr::findEntry(int32_t taskId)
{
    for (TaskEntry& entry : m_tasks) {
        if (entry.taskId == taskId && entry.task)
            return &entry;
    }
    return nullptr;
}

DOWNLOAD_SOFTWARE_INFO CTaskMgr::CreateTask(const DOWNLOAD_PARAM& param)
{
    std::lock_guard<std::recursive_mutex> taskLock(m_taskLock);
    std::unique_ptr<CDownloadTask> task(new CDownloadTask);
    DOWNLOAD_SOFTWARE_INFO report = task->CreateTask(param);
    if (report.status != DOWNLOAD_CREATED) {
        // The failed task is destroyed and the report wiped, so the caller gets nothing but the
        // status.
        task.reset();
        DL_TRACE("CreateTask() failed, url = %s, directory = %s\r\n", ansi(param.url).c_str(),
                 ansi(param.savePath).c_str());
        const int32_t status = report.status;
        report = DOWNLOAD_SOFTWARE_INFO();
        report.status = status;
        return report;
    }
    // Only successful creations use up an id.
    report.taskId = ++m_lastTaskId;
    std::lock_guard<std::recursive_mutex> listLock(m_listLock);
    TaskEntry entry;
    entry.taskId = report.taskId;
    entry.task = std::move(task);
    entry.callback = param.callback;
    m_tasks.push_back(std::move(entry));
    // Marks the URL as in use; stopTask or Notify frees it when the task ends.
    CUrlMutexMap& marks = CUrlMutexMap::GetInstance();
    if (!marks.IsLocked(param.url))
        marks.Lock(param.url);
    return report;
}

// Hands ownership to the caller and drops the entry. Null means that the id is unknown or its task
// has already ended.
std::unique_ptr<CDownloadTask> CTaskMgr::takeTask(int32_t taskId)
{
    std::lock_guard<std::recursive_mutex> listLock(m_listLock);
    auto it = std::find_if(m_tasks.begin(), m_tasks.end(),
                           [&](const TaskEntry& e) { return e.taskId == taskId && e.task; });
    if (it == m_tasks.end())
        return nullptr;
    std::unique_ptr<CDownloadTask> task = std::move(it->task);
    m_tasks.erase(it);
    return task;
}

// Pausing ends the task object: it is stopped and then destroyed on return, and its id is not
// found again.
bool CTaskMgr::PauseTask(int32_t taskId)
{
    std::lock_guard<std::recursive_mutex> taskLock(m_taskLock);
    // The task leaves the list before it stops: its dispatcher may still be counting the list.
    std::unique_ptr<CDownloadTask> task = takeTask(taskId);
    if (!task) {
        DL_TRACE("PauseTask() TaskId = %d error, TaskIndex = %d\r\n", taskId, m_lastTaskId);
        return false;
    }
    stopTask(*task);
    return true;
}

bool CTaskMgr::DeleteTask(int32_t taskId)
{
    return PauseTask(taskId);
}

bool CTaskMgr::DeleteAllTask()
{
    std::lock_guard<std::recursive_mutex> taskLock(m_taskLock);
    std::vector<std::unique_ptr<CDownloadTask>> tasks;
    {
        std::lock_guard<std::recursive_mutex> listLock(m_listLock);
        for (TaskEntry& entry : m_tasks) {
            if (entry.task)
                tasks.push_back(std::move(entry.task));
        }
        m_tasks.clear();
    }
    // Stopped after m_listLock is released, for the same reason as in PauseTask.
    for (auto& task : tasks)
        stopTask(*task);
    return true;
}

int CTaskMgr::GetTaskCount()
{
    std::lock_guard<std::recursive_mutex> listLock(m_listLock);
    return int(m_tasks.size());
}

void CTaskMgr::Notify(int intervalMs)
{
    std::lock_guard<std::recursive_mutex> taskLock(m_taskLock);
    // The pass walks a snapshot: a callback may add or remove tasks through the XF_ functions.
    std::vector<int32_t> ids;
    {
        std::lock_guard<std::recursive_mutex> listLock(m_listLock);
        for (const TaskEntry& entry : m_tasks)
            ids.push_back(entry.taskId);
    }
    bool destroyed = false;
    CUrlMutexMap& marks = CUrlMutexMap::GetInstance();
    for (int32_t id : ids) {
        CDownloadTask* task = nullptr;
        DownloadCallback callback = nullptr;
        {
            std::lock_guard<std::recursive_mutex> listLock(m_listLock);
            TaskEntry* entry = findEntry(id);
            // A callback earlier in this pass may have removed the task after the snapshot was
            // taken.
            if (!entry)
                continue;
            task = entry->task.get();
            callback = entry->callback;
        }
        DOWNLOAD_SOFTWARE_INFO report = task->GetInfo(intervalMs);
        report.taskId = id;
        std::unique_ptr<CDownloadTask> ended;
        if (report.percent == 100 && report.status == DOWNLOAD_FINISHED) {
            // Out of the list's reach first: the check's callbacks may call back in.
            {
                std::lock_guard<std::recursive_mutex> listLock(m_listLock);
                // The entry is still there, as m_taskLock keeps other threads from removing it. It
                // stays in the list without a task until the end of the pass, and findEntry skips
                // it.
                ended = std::move(findEntry(id)->task);
            }
            ended->Stop();
            std::wstring path;
            // Reaching 100 percent is not yet success: a failed Finish is reported as interrupted,
            // and a failed MD5 check as a mismatch.
            if (!ended->Finish(path)) {
                report.path = path;
                report.status = DOWNLOAD_INTERRUPTED;
                DL_TRACE("%s,url = %s, path = %s 下载中断\r\n", "CTaskMgr::Notify", ansi(report.url).c_str(),
                         ansi(report.path).c_str());
            } else {
                report.path = path;
                report.status = ended->MD5Check(report, callback) ? DOWNLOAD_FINISHED : DOWNLOAD_MD5_MISMATCH;
                DL_TRACE("%s,url = %s, path = %s 下载完成\r\n", "CTaskMgr::Notify", ansi(report.url).c_str(),
                         ansi(report.path).c_str());
            }
        } else if (report.status == DOWNLOAD_INTERRUPTED) {
            DL_TRACE("%s,url = %s, path = %s 下载中断\r\n", "CTaskMgr::Notify", ansi(report.url).c_str(),
                     ansi(report.path).c_str());
            {
                std::lock_guard<std::recursive_mutex> listLock(m_listLock);
                ended = std::move(findEntry(id)->task);
            }
            ended->Stop();
        }
        // Any status other than preparing, created or running is final. The URL is freed before
        // the callback runs, so the callback can start the same URL again.
        if (report.status != DOWNLOAD_PREPARING && report.status != DOWNLOAD_CREATED
            && report.status != DOWNLOAD_RUNNING && marks.IsLocked(report.url))
            marks.Unlock(report.url);
        // Set before the callback, which may read it through LastFailure, and before the reset
        // below destroys the task that holds the text. For a task still going it is emptied, so no
        // reason from another task lingers.
        SetLastFailure(ended ? ended->failure() : std::string());
        if (ended) {
            ended.reset();
            destroyed = true;
        }
        if (callback)
            callback(&report);
    }
    if (destroyed) {
        std::lock_guard<std::recursive_mutex> listLock(m_listLock);
        m_tasks.erase(std::remove_if(m_tasks.begin(), m_tasks.end(), [](const TaskEntry& e) { return !e.task; }),
                      m_tasks.end());
    }
}

void CTaskMgr::NotifyThread()
{
    DL_TRACE("thread_name = %s, thread_id = %d\r\n", "CTaskMgr::NotifyThread", int(win::GetCurrentThreadId()));
    for (;;) {
        // Read again each round, so a changed interval applies from the next wait.
        const int interval = DownloadSettings::instance().notifyIntervalMs;
        {
            std::unique_lock<std::mutex> lock(m_stopMutex);
            // True only when stopping was asked for; a plain timeout gives false and leads to the
            // next pass. The lock is released before Notify, so CloseThread can raise the flag
            // during a pass.
            if (m_stopWake.wait_for(lock, std::chrono::milliseconds(interval), [this] { return m_stopping; }))
                break;
        }
        Notify(interval);
    }
    std::lock_guard<std::mutex> lock(m_stopMutex);
    m_notifyEnded = true;
    m_stopWake.notify_all();
}

// After five seconds without an answer only a trace line is written; the thread is not killed, and
// join then waits as long as the current pass takes. It must not be called from the notify thread,
// which would be joining itself.
void CTaskMgr::CloseThread()
{
    std::unique_lock<std::mutex> lock(m_stopMutex);
    m_stopping = true;
    m_stopWake.notify_all();
    if (!m_stopWake.wait_for(lock, std::chrono::milliseconds(5000), [this] { return m_notifyEnded; }))
        DL_TRACE("***TerminateThread-->CTaskMgr::CloseThread.\n");
    // The thread needs m_stopMutex to leave its loop and set m_notifyEnded, so joining with the
    // lock held would deadlock.
    lock.unlock();
    if (m_notifyThread.joinable())
        m_notifyThread.join();
}

// Runs on the caller's thread with a transfer of its own, outside the task list and its locks. On
// success the last failure text is left as it was, so it means something only after a false
// result.
bool CTaskMgr::DownloadTextFile(const std::wstring& url, std::string& text)
{
    CHttpTransfer transfer;
    const bool ok = transfer.DownloadText(url, text);
    if (!ok)
        SetLastFailure(transfer.failure());
    return ok;
}

bool CTaskMgr::DownloadTinyFile(const std::wstring& url, const std::wstring& path)
{
    return CDownloadTask::DownloadTinyFile(url, path);
}

win::SYSTEMTIME CTaskMgr::GetFileLastModifyTime(const std::wstring& url)
{
    return GetRemoteLastModifyTime(url);
}
