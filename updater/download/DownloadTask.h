#ifndef UPDATER_DOWNLOAD_DOWNLOADTASK_H
#define UPDATER_DOWNLOAD_DOWNLOADTASK_H

#include "Download.h"
#include "DownloadPart.h"
#include "FileHandle.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

class CHttpTransfer;

// The progress of one range, in memory and in the state file.
struct RangeRecord
{
    int64_t start = 0;   // first byte still to fetch in the current attempt
    int64_t length = 0;  // bytes from start to the range's end
    int64_t done = 0;    // bytes written since start in the current attempt
};

// One file fetched in one or several ranged parts on threads of its own, resumable
// through its state file, renamed and checked at the end.
class CDownloadTask
{
public:
    CDownloadTask();
    ~CDownloadTask();
    CDownloadTask(const CDownloadTask&) = delete;
    CDownloadTask& operator=(const CDownloadTask&) = delete;

    DOWNLOAD_SOFTWARE_INFO CreateTask(const DOWNLOAD_PARAM& param);
    DOWNLOAD_SOFTWARE_INFO GetInfo(int intervalMs);
    // Waits for every thread of the task and saves its state; a second call does nothing.
    void Stop();
    // Deletes the state file and gives the file its final name; false, with the
    // temporary path, when the move failed.
    bool Finish(std::wstring& path);
    bool MD5Check(DOWNLOAD_SOFTWARE_INFO& report, DownloadCallback callback);
    const std::wstring& url() const { return m_param.url; }
    // Why a part gave up on a slow server; empty otherwise.
    std::string failure();

    static bool DownloadTinyFile(const std::wstring& url, const std::wstring& path);

    // The number of parts for a file of the given size.
    int GetPartCount(int64_t fileSize);

    // Whether loaded ranges describe a file of size: in order, without overlaps, ending at size.
    static bool TilesSize(const std::vector<RangeRecord>& ranges, int64_t size);

    static const int32_t STILL_ACTIVE = 259;

private:
    struct Worker
    {
        std::thread thread;
        std::atomic<int> exitCode{STILL_ACTIVE};
    };
    struct PartEntry
    {
        std::unique_ptr<CHttpTransfer> transfer;
        DownloadPart part;
    };

    bool CheckConnection();
    void DispatchThread();
    void SingleDownload();
    void MultiDownload();
    bool LoadState();
    void SaveState();
    void CreateDownloadThread();
    bool RetryLoop();
    PartEntry* ClaimPart();
    void UpdateTaskDataThread();
    int GetThreadStatus();
    void WaitDispatch();
    void StopParts();
    void StopUpdateThread();
    bool RenameTempFile(std::wstring& path);

    void addPart(const DownloadPart& part);
    bool pause(int ms);
    bool stopping();
    void start(Worker& worker, std::function<int()> body);
    void join(const std::vector<Worker*>& workers, int ms, const char* line);

    DownloadPart m_head;
    Worker m_dispatcher;
    Worker m_updater;
    std::atomic<uint32_t> m_updateThreadId{0};
    int32_t m_rangeCount = 0;
    CFileHandle m_stateFile;
    int64_t m_lastDone = 0;
    std::vector<RangeRecord> m_ranges;
    std::recursive_mutex m_rangeLock;
    std::vector<std::unique_ptr<PartEntry>> m_parts;
    std::vector<std::unique_ptr<Worker>> m_partThreads;
    std::recursive_mutex m_partLock;
    DOWNLOAD_PARAM m_param;
    DOWNLOAD_SOFTWARE_INFO m_report;
    uint32_t m_lastSaveTick = 0;

    std::mutex m_workerMutex;
    std::condition_variable m_workerDone;
    std::mutex m_stopMutex;
    std::condition_variable m_stopWake;
    bool m_stopping = false;
    bool m_stopped = false;
    std::atomic<bool> m_threadsStarted{false};
    std::mutex m_probeLock;
    CHttpTransfer* m_probe = nullptr;
    std::mt19937 m_random;
    std::mutex m_failureLock;
    std::string m_failure;
};

#endif
