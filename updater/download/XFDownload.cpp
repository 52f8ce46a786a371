/*
 * Offers the downloader as plain functions. Most forward straight to the single CTaskMgr; the
 * question whether a URL is being downloaded goes to the URL marks instead, so it also covers
 * other processes of the user.
 */
#include "Download.h"

#include "LastFailure.h"
#include "TaskMgr.h"
#include "UrlMutexMap.h"

DOWNLOAD_SOFTWARE_INFO XF_CreateTask(const DOWNLOAD_PARAM& param)
{
    // Cleared before the work starts, so that a failure text read afterwards does not stem from an
    // earlier call.
    SetLastFailure(std::string());
    return CTaskMgr::GetInstance().CreateTask(param);
}

bool XF_PauseTask(int32_t taskId)
{
    return CTaskMgr::GetInstance().PauseTask(taskId);
}

bool XF_DeleteTask(int32_t taskId)
{
    return CTaskMgr::GetInstance().DeleteTask(taskId);
}

bool XF_DeleteAllTask()
{
    return CTaskMgr::GetInstance().DeleteAllTask();
}

bool XF_DownloadTextFile(const std::wstring& url, std::string& text)
{
    SetLastFailure(std::string());
    return CTaskMgr::GetInstance().DownloadTextFile(url, text);
}

bool XF_DownloadTinyFile(const std::wstring& url, const std::wstring& path)
{
    return CTaskMgr::GetInstance().DownloadTinyFile(url, path);
}

win::SYSTEMTIME XF_GetFileLastModifyTime(const std::wstring& url)
{
    return CTaskMgr::GetInstance().GetFileLastModifyTime(url);
}

bool XF_IsDownloading(std::wstring url)
{
    // The result is unused; the call makes sure the manager exists before the marks are asked.
    CTaskMgr::GetInstance();
    return CUrlMutexMap::GetInstance().IsLocked(url);
}

std::string XF_GetLastFailure()
{
    return LastFailure();
}
