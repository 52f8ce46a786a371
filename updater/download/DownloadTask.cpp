/*
 * Fetches one file over HTTP into a temporary file and gives it its final name at the end.
 * CreateTask checks the request, sizes the temporary file and starts a dispatcher thread, which
 * plans the parts and then starts an updater thread and the part threads. Part threads report
 * progress through thread messages, which the updater stores in m_ranges; GetInfo sums these
 * records and SaveState writes them for a later resume. Stop joins the dispatcher, then the parts,
 * then the updater, since the earlier ones start or feed the later ones.
 */
#include "DownloadTask.h"

#include "DownloadSettings.h"
#include "Http.h"
#include "HttpTransfer.h"
#include "LastFailure.h"
#include "MD5Checksum.h"
#include "Proxy/Proxy.h"
#include "TaskMgr.h"
#include "TraceLog.h"
#include "Util.h"

#include <win/WinPath.h>
#include <win/WinThreadMessages.h>
#include <win/WinUrl.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <future>
#include <unistd.h>

namespace {

const int kHeaderReserved = 64;
const int kRecordSize = 24;
const int64_t kTenMiB = 10485760;
const int64_t kEightyMiB = 83886080;

std::string ansi(const std::wstring& text)
{
    return CUtil::TToANSI(text);
}

// A file that is missing or cannot be opened counts as 0 bytes, which suits the free space sum in
// CreateTask.
int64_t existingSize(const std::wstring& path)
{
    CFileHandle file;
    if (!file.Open(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING))
        return 0;
    return file.Seek(FILE_END, 0);
}

unsigned processors()
{
    const int injected = DownloadSettings::instance().processorCount;
    if (injected > 0)
        return unsigned(injected);
    static const unsigned count = win::processorCount();
    return count;
}

// Stores the lowest byte first, whatever the machine's own order: 259 in 4 bytes becomes 3, 1, 0,
// 0.
void writeLittle(char* out, int64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out[i] = char((uint64_t(value) >> (8 * i)) & 0xFF);
}

int64_t readLittle(const char* in, int bytes)
{
    uint64_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value |= uint64_t(static_cast<unsigned char>(in[i])) << (8 * i);
    // Four-byte values keep their sign: FF FF FF FF reads as -1 rather than 4294967295, so
    // LoadState's check for a positive count can reject it.
    if (bytes == 4)
        return int32_t(uint32_t(value));
    return int64_t(value);
}

}

CDownloadTask::CDownloadTask()
    : m_random(std::random_device()())
{
}

// The threads work on this object's members, so they must be joined before any member goes away.
// The state file closes last because Stop still saves into it.
CDownloadTask::~CDownloadTask()
{
    Stop();
    m_stateFile.Close();
}

// Checks from cheap to costly and returns at the first refusal, with the reason in status and no
// thread started. On success the status is DOWNLOAD_CREATED and the work goes on in the
// background, to be followed through GetInfo.
DOWNLOAD_SOFTWARE_INFO CDownloadTask::CreateTask(const DOWNLOAD_PARAM& param)
{
    m_param = param;
    DL_TRACE("CreateTask() URL = %s\r\n", ansi(param.url).c_str());
    DOWNLOAD_SOFTWARE_INFO result;
    if (!win::PathIsURLW(param.url)) {
        result.status = DOWNLOAD_BAD_URL;
        return result;
    }
    const std::wstring folder = CUtil::GetDirectory(param.savePath);
    if (!win::PathFileExistsW(folder)) {
        result.status = DOWNLOAD_NO_FOLDER;
        return result;
    }
    if (!CheckConnection()) {
        result.status = DOWNLOAD_NO_CONNECTION;
        return result;
    }
    m_head.url = CUtil::URLEncode(param.url);
    m_head.path = CUtil::GetTempPathW(param.savePath);
    {
        CHttpTransfer sizer;
        m_head.fileSize = sizer.GetFileSize(m_head.url);
        SetLastFailure(sizer.failure());
    }
    // Zero means there is nothing to fetch. A negative size passes: it stands for an unknown
    // length, which later rules out ranges and turns the percentage into an estimate.
    if (m_head.fileSize == 0) {
        DL_TRACE("无法下载URL = (%s)无效\r\n", ansi(param.url).c_str());
        result.status = DOWNLOAD_NO_FILE;
        return result;
    }
    if (m_head.fileSize > 0) {
        // The temporary file takes its full length now, so the folder must hold it.
        const int64_t available = FreeDiskSpace(folder);
        // Bytes the temporary file already holds from an earlier run are not needed again. With 30
        // MiB free and 80 MiB present, a file of 100 MiB fits, as 110 MiB are at hand. A negative
        // free space means unknown and refuses nothing.
        if (available >= 0 && m_head.fileSize > available + existingSize(m_head.path)) {
            DL_TRACE("无法下载URL = (%s)无效: %lld bytes do not fit into the %lld free bytes of the folder\r\n",
                     ansi(param.url).c_str(), (long long)m_head.fileSize, (long long)available);
            SetLastFailure("the package does not fit into the free space of its folder");
            result.status = DOWNLOAD_NO_FILE;
            return result;
        }
    }
    CFileHandle temp;
    // OPEN_ALWAYS keeps the bytes of an earlier run, which a resume relies on. An unknown size
    // gives length 0, so that file starts empty and grows.
    if (!temp.Open(m_head.path, GENERIC_WRITE, FILE_SHARE_WRITE, OPEN_ALWAYS)
        || !temp.SetLength(std::max<int64_t>(m_head.fileSize, 0))) {
        DL_TRACE("无法下载URL = (%s)无效: the temporary file cannot be made\r\n", ansi(param.url).c_str());
        result.status = DOWNLOAD_NO_FILE;
        return result;
    }
    temp.Close();

    m_report.url = param.url;
    m_report.path = m_head.path;
    m_report.fileSize = m_head.fileSize;
    m_report.speed = 0;
    m_report.percent = 0;
    m_report.userData = param.userData;
    m_report.status = DOWNLOAD_CREATED;
    // Started last, when m_head and m_report are filled in, because the dispatcher reads m_head
    // without a lock.
    start(m_dispatcher, [this] {
        DispatchThread();
        return 0;
    });
    return m_report;
}

bool CDownloadTask::CheckConnection()
{
    const ProxyData proxy = ReadProxySettings();
    // With these proxy types the host is not contacted directly here, and the size request is the
    // first to go out.
    if (proxy.type == 1 || proxy.type == 2)
        return true;
    win::URL_COMPONENTSW parts;
    // Other schemes are refused by the size request that follows.
    if (!win::InternetCrackUrlW(m_param.url, parts) || parts.nScheme != win::INTERNET_SCHEME_HTTP)
        return true;
    CHttp probe;
    return probe.OpenSocket() && probe.ConnectAddress(ResolveHost(ansi(parts.hostName)), int(parts.nPort));
}

void CDownloadTask::DispatchThread()
{
    bool ranged = false;
    if (m_param.multiPart && m_head.fileSize > 0) {
        CHttpTransfer probe;
        {
            // The probe lives on this stack frame and is lent to Stop through m_probe, so that a
            // slow range test can be cancelled from another thread. If a stop has already begun,
            // m_probe stays null and the test is skipped.
            std::lock_guard<std::mutex> lock(m_probeLock);
            if (!stopping())
                m_probe = &probe;
        }
        ranged = m_probe && probe.IsRangeSupported(m_head.url, m_head.fileSize);
        // Cleared while the probe still exists. Stop calls Cancel under the same lock, so it
        // cannot reach a destroyed object.
        std::lock_guard<std::mutex> lock(m_probeLock);
        m_probe = nullptr;
    }
    if (ranged)
        MultiDownload();
    else
        SingleDownload();
    // Also runs when a stop has begun: the new part threads then leave at their first pause, and
    // Stop, which waits for the dispatcher first, finds them all in m_partThreads.
    CreateDownloadThread();
}

// Entries are held by pointer so that their addresses stay the same while the vector grows;
// RetryLoop keeps a PartEntry pointer across a whole transfer.
void CDownloadTask::addPart(const DownloadPart& part)
{
    std::lock_guard<std::recursive_mutex> lock(m_partLock);
    std::unique_ptr<PartEntry> entry(new PartEntry);
    entry->transfer.reset(new CHttpTransfer);
    entry->part = part;
    m_parts.push_back(std::move(entry));
}

// Plans one part for the whole file. The state file is not opened on this path, so SaveState does
// nothing and a later task starts again from the beginning. With an unknown size the record's
// length is negative, and GetInfo then leaves it out of the percentage.
void CDownloadTask::SingleDownload()
{
    DL_TRACE("*** *** single download\r\n");
    DownloadPart part = m_head;
    part.rangeStart = part.rangeEnd = 0;
    part.claimed = 0;
    {
        std::lock_guard<std::recursive_mutex> lock(m_rangeLock);
        m_rangeCount = 1;
        m_ranges.assign(1, RangeRecord{0, m_head.fileSize, 0});
    }
    addPart(part);
}

void CDownloadTask::MultiDownload()
{
    DL_TRACE("*** *** multi download\r\n");
    // The one order of the two locks everywhere: parts, then ranges.
    std::lock_guard<std::recursive_mutex> parts(m_partLock);
    // Held until the plan is complete, since GetInfo may already be polling: neither it nor
    // SaveState can see a half-built list. Both mutexes are recursive, so addPart can lock again.
    std::lock_guard<std::recursive_mutex> lock(m_rangeLock);
    if (LoadState() && !TilesSize(m_ranges, m_head.fileSize)) {
        DL_TRACE("the saved ranges do not cover %lld bytes, split afresh\r\n", (long long)m_head.fileSize);
        m_ranges.clear();
    }
    DownloadPart part = m_head;
    part.claimed = 0;
    if (m_ranges.empty()) {
        const int n = GetPartCount(m_head.fileSize);
        const int64_t length = m_head.fileSize / n;
        m_rangeCount = 0;
        // The last part takes the remainder of the division. For 20971523 bytes in 4 parts, length
        // is 5242880; the last part runs from 15728640 to 20971522 and holds 5242883 bytes.
        // rangeEnd is inclusive, hence the + 1 in the record.
        for (int k = 0; k < n; ++k) {
            part.rangeStart = k * length;
            part.rangeEnd = (k == n - 1) ? m_head.fileSize - 1 : part.rangeStart + length - 1;
            addPart(part);
            ++m_rangeCount;
            m_ranges.push_back(RangeRecord{part.rangeStart, part.rangeEnd - part.rangeStart + 1, 0});
        }
        return;
    }
    // Turns saved progress into new starting points. A record with start 1000, length 500 and done
    // 200 becomes start 1200, length 300, done 0, and its part fetches bytes 1200 to 1499. A
    // finished range gets no part.
    for (RangeRecord& range : m_ranges) {
        // A finished range keeps its end as its start, so the records still cover the file.
        range.start += range.done;
        range.length -= range.done;
        range.done = 0;
        if (range.length <= 0) {
            range.length = 0;
            continue;
        }
        part.rangeStart = range.start;
        part.rangeEnd = range.start + range.length - 1;
        addPart(part);
    }
}

// Gaps between records are accepted, because RetryLoop moves a start forward past the bytes
// already written. For size 1000, the records 200+300 and 500+500 pass, with bytes 0 to 199 taken
// as done. What must hold is that none overlap and the last ends exactly at size.
bool CDownloadTask::TilesSize(const std::vector<RangeRecord>& ranges, int64_t size)
{
    if (ranges.empty() || size <= 0)
        return false;
    int64_t end = 0;
    for (const RangeRecord& range : ranges) {
        // Compared against what is left of the file, so that no sum can overflow.
        if (range.start < end || range.start > size || range.length < 0 || range.length > size - range.start
            || range.done < 0 || range.done > range.length)
            return false;
        end = range.start + range.length;
    }
    return end == size;
}

// Small files, and files fetched while more than four tasks exist, get one part even if the caller
// asked for more. Otherwise a count given by the caller wins. With 8 processors a file of 50 MiB
// gets 9 parts and one of 200 MiB gets 10. The computed count is stored in m_param, so later calls
// reuse it.
int CDownloadTask::GetPartCount(int64_t fileSize)
{
    if (fileSize < kTenMiB || CTaskMgr::GetInstance().GetTaskCount() > 4)
        return 1;
    if (m_param.partCount != 0)
        return m_param.partCount;
    m_param.partCount = int(processors()) + (fileSize <= kEightyMiB ? 1 : 2);
    return m_param.partCount;
}

// Returns false with m_ranges empty when there is no usable state. The file is created if missing
// and stays open even then, because SaveState writes through this same handle.
bool CDownloadTask::LoadState()
{
    m_ranges.clear();
    m_rangeCount = 0;
    if (!m_stateFile.IsOpen()
        && !m_stateFile.Open(CUtil::GetCfgPath(m_head.path), GENERIC_READ | GENERIC_WRITE,
                             FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_ALWAYS))
        return false;
    m_stateFile.Rewind();
    char header[4 + kHeaderReserved] = {};
    if (m_stateFile.Read(header, sizeof header) != int64_t(sizeof header))
        return false;
    const int32_t count = int32_t(readLittle(header, 4));
    // The count comes from disk and decides how much memory is reserved, so it is bounded first: a
    // million records take 24 MB.
    if (count <= 0 || count > 1000000)
        return false;
    // Collected in a local vector, so that a file cut short in the middle of a record leaves
    // m_ranges empty instead of half filled.
    std::vector<RangeRecord> ranges;
    ranges.reserve(size_t(count));
    for (int32_t i = 0; i < count; ++i) {
        char record[kRecordSize];
        if (m_stateFile.Read(record, kRecordSize) != kRecordSize)
            return false;
        ranges.push_back(RangeRecord{readLittle(record, 8), readLittle(record + 8, 8), readLittle(record + 16, 8)});
    }
    m_ranges = std::move(ranges);
    m_rangeCount = count;
    return true;
}

// Writes a 4-byte count, 64 zero bytes and 24 bytes for each range: three ranges make 4 + 64 + 72
// = 140 bytes. The layout must match LoadState. Does nothing unless LoadState has opened the file.
void CDownloadTask::SaveState()
{
    std::lock_guard<std::recursive_mutex> lock(m_rangeLock);
    if (!m_stateFile.IsOpen())
        return;
    std::vector<char> bytes(size_t(4 + kHeaderReserved + kRecordSize * m_ranges.size()), 0);
    writeLittle(bytes.data(), int32_t(m_ranges.size()), 4);
    char* out = bytes.data() + 4 + kHeaderReserved;
    for (const RangeRecord& range : m_ranges) {
        writeLittle(out, range.start, 8);
        writeLittle(out + 8, range.length, 8);
        writeLittle(out + 16, range.done, 8);
        out += kRecordSize;
    }
    m_stateFile.Rewind();
    m_stateFile.Write(bytes.data(), int64_t(bytes.size()));
    // The file is overwritten in place, so records left from a longer earlier state have to be cut
    // off.
    m_stateFile.SetLength(int64_t(bytes.size()));
}

// The worker is captured by reference and must stay at its address until joined; for this reason
// part workers are allocated one by one.
void CDownloadTask::start(Worker& worker, std::function<int()> body)
{
    // Set before the thread exists, so that a reader never takes an old exit code for the result
    // of this run.
    worker.exitCode = STILL_ACTIVE;
    worker.thread = std::thread([this, &worker, body] {
        const int code = body();
        {
            // Changed under the mutex that join waits with; otherwise the code could change
            // between join's check and its sleep, and the wake-up would be lost.
            std::lock_guard<std::mutex> lock(m_workerMutex);
            worker.exitCode = code;
        }
        m_workerDone.notify_all();
    });
}

// Waits up to ms for the workers to finish, notes a timeout if a line was given, then joins
// without limit. Workers that were never started count as finished.
void CDownloadTask::join(const std::vector<Worker*>& workers, int ms, const char* line)
{
    {
        std::unique_lock<std::mutex> lock(m_workerMutex);
        const auto finished = [&] {
            return std::all_of(workers.begin(), workers.end(), [](Worker* w) {
                return !w->thread.joinable() || w->exitCode != STILL_ACTIVE;
            });
        };
        // Threads are never killed: past the limit the wait is only noted, then goes on.
        if (!m_workerDone.wait_for(lock, std::chrono::milliseconds(ms), finished) && line)
            DL_TRACE("%s", line);
    }
    for (Worker* worker : workers) {
        if (worker->thread.joinable())
            worker->thread.join();
    }
}

// Runs on the dispatcher thread. The updater hands its thread id back through the promise, and the
// peek before that makes the system create its message queue.
void CDownloadTask::CreateDownloadThread()
{
    std::promise<uint32_t> queueReady;
    std::future<uint32_t> threadId = queueReady.get_future();
    start(m_updater, [this, &queueReady] {
        win::MSG msg;
        win::PeekMessageW(&msg, win::PM_NOREMOVE);
        queueReady.set_value(win::GetCurrentThreadId());
        UpdateTaskDataThread();
        return 0;
    });
    // Part threads post from their first write, so the queue must exist first.
    m_updateThreadId = threadId.get();
    // Part threads may wake before the loop ends, but ClaimPart needs this lock, so they wait
    // until all of them are listed.
    std::lock_guard<std::recursive_mutex> lock(m_partLock);
    for (size_t i = 0; i < m_parts.size(); ++i) {
        std::unique_ptr<Worker> worker(new Worker);
        // A thread is not tied to a part: there are as many threads as parts, and each claims
        // whichever part is free.
        start(*worker, [this] {
            DL_TRACE("entry thread_name = %s, thread_id = %d\r\n", "CDownloadTask::DownloadThread",
                     int(win::GetCurrentThreadId()));
            const bool ok = RetryLoop();
            DL_TRACE("leave thread_name = %s, thread_id = %d\r\n", "CDownloadTask::DownloadThread",
                     int(win::GetCurrentThreadId()));
            return ok ? 0 : 1;
        });
        m_partThreads.push_back(std::move(worker));
        DL_TRACE("%s _beginthreadex(), error_message = %d\r\n", "CDownloadTask::CreateDownloadThread", errno);
    }
    // Set after the loop, since GetThreadStatus would otherwise judge the task by an incomplete
    // list of threads.
    m_threadsStarted = true;
}

// Sleeps for ms and returns true, or returns false as soon as Stop has been called. The condition
// is also tested before sleeping, so a stop that came earlier is not missed.
bool CDownloadTask::pause(int ms)
{
    std::unique_lock<std::mutex> lock(m_stopMutex);
    return !m_stopWake.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_stopping; });
}

// Stop sets the flag before it looks for a probe to cancel: a probe set after
// that sees the flag.
bool CDownloadTask::stopping()
{
    std::lock_guard<std::mutex> lock(m_stopMutex);
    return m_stopping;
}

// Hands out the first free part and marks it taken under the lock, so two threads cannot fetch the
// same one; null when none is free. The pointer stays valid until StopParts clears the list, after
// the part threads are joined.
CDownloadTask::PartEntry* CDownloadTask::ClaimPart()
{
    std::lock_guard<std::recursive_mutex> lock(m_partLock);
    for (auto& entry : m_parts) {
        if (entry->part.claimed == 0) {
            entry->part.claimed = 1;
            entry->part.updateThreadId = m_updateThreadId;
            return entry.get();
        }
    }
    return nullptr;
}

// Fetches a claimed part and, if it breaks off, puts the rest back for another attempt. The result
// becomes the exit code: true gives 0, false gives 1, which GetThreadStatus reports as an
// interruption. A cancelled transfer returns true and so does not count as a failure.
bool CDownloadTask::RetryLoop()
{
    DownloadSettings& settings = DownloadSettings::instance();
    int failures = 0;
    int wait = settings.firstAttemptWaitMs;
    for (;;) {
        if (!pause(wait))
            return false;
        wait = settings.retryWaitMs;
        PartEntry* entry = ClaimPart();
        if (!entry)
            return false;
        CHttpTransfer* transfer = entry->transfer.get();
        DownloadPart part = entry->part;
        bool complete = false;
        const int64_t written = transfer->DownloadRange(part, complete);
        if (transfer->IsCancelled())
            return true;
        if (!transfer->failure().empty()) {
            // A server this slow would hold the task for hours: the part ends, its progress kept.
            std::lock_guard<std::mutex> lock(m_failureLock);
            if (m_failure.empty())
                m_failure = transfer->failure();
            return false;
        }
        // A whole-file part is not tried again: there is no range to continue from.
        if (part.isWholeFile())
            return complete;
        if (written >= part.rangeEnd - part.rangeStart + 1)
            return true;
        {
            std::lock_guard<std::recursive_mutex> parts(m_partLock);
            std::lock_guard<std::recursive_mutex> ranges(m_rangeLock);
            // If a part of bytes 1000 to 1999 breaks off after 400, its record becomes start 1400,
            // length 600, done 0. Part and record must move together, because progress messages
            // find their record by its start.
            const int64_t newStart = part.rangeStart + written;
            for (RangeRecord& range : m_ranges) {
                if (range.start == part.rangeStart) {
                    range.start = newStart;
                    range.length = part.rangeEnd - newStart + 1;
                    range.done = 0;
                    break;
                }
            }
            auto it = std::find_if(m_parts.begin(), m_parts.end(),
                                   [&](const std::unique_ptr<PartEntry>& e) { return e.get() == entry; });
            if (it == m_parts.end())
                return false;
            (*it)->transfer.reset(new CHttpTransfer);
            (*it)->part.rangeStart = newStart;
            (*it)->part.claimed = 0;
        }
        // An attempt that wrote something starts the count afresh. With retryLimit 3, three empty
        // attempts in a row give failures 1, 2 and 3, and the third ends the thread.
        const int num = written > 0 ? 0 : failures;
        DL_TRACE("****** downloading, retry num = %d\r\n", num);
        if (num == settings.retryLimit - 1)
            DL_TRACE("****** 已到最大尝试次数，返回“暂停中” downloading, retry num = %d\r\n", num);
        failures = num + 1;
        if (failures >= settings.retryLimit)
            return false;
    }
}

// Stores progress until the exit message arrives. A progress message carries a range's start in
// wParam and the bytes written since then in lParam. If RetryLoop has already moved that start,
// nothing matches and the message is dropped; its bytes are already counted in the new start.
void CDownloadTask::UpdateTaskDataThread()
{
    win::MSG msg;
    while (win::GetMessageW(&msg) > 0) {
        if (msg.message == DOWNLOAD_MSG_PROGRESS) {
            std::lock_guard<std::recursive_mutex> lock(m_rangeLock);
            for (RangeRecord& range : m_ranges) {
                if (range.start == int64_t(msg.wParam)) {
                    range.done = msg.lParam;
                    break;
                }
            }
        } else if (msg.message == DOWNLOAD_MSG_EXIT) {
            DL_TRACE("UpdateTaskDataThread() recv exit message\r\n");
            return;
        } else {
            DL_TRACE("****** UpdateTaskDataThread() exception msg.message = %u\r\n", msg.message);
        }
    }
}

DOWNLOAD_SOFTWARE_INFO CDownloadTask::GetInfo(int intervalMs)
{
    const uint32_t now = win::GetTickCount();
    // Saves on the first call and then about every ten seconds while polled. The unsigned
    // difference stays right when the tick counter wraps, and since 0 means not saved yet, a tick
    // of 0 is stored as 1.
    if (m_lastSaveTick == 0 || now - m_lastSaveTick > 10000) {
        m_lastSaveTick = now ? now : 1;
        SaveState();
    }
    int64_t done = 0, length = 0;
    {
        std::lock_guard<std::recursive_mutex> lock(m_rangeLock);
        if (m_ranges.empty()) {
            m_report.status = DOWNLOAD_PREPARING;
            return m_report;
        }
        for (const RangeRecord& range : m_ranges) {
            done += range.done;
            length += range.length;
        }
    }
    if (m_report.fileSize <= 0) {
        // No size: creep towards 98 without ever going back.
        const double u = std::uniform_real_distribution<double>(0.0, 1.0)(m_random);
        // From 50 percent, a draw of 0.5 gives 74; the estimate cannot pass 98.
        m_report.percent = int(u * (98 - m_report.percent) + m_report.percent);
    } else {
        // Bytes outside the remaining lengths are already on disk. With a size of 10000, lengths
        // adding up to 4000 and 1000 done, 10000 + 1000 - 4000 gives 70 percent.
        m_report.percent = int(double(m_report.fileSize + done - length) * 100.0 / double(m_report.fileSize));
    }
    // In KiB per second: 512000 bytes in 500 ms give 1000. A retry sets a range's done back to 0,
    // so the difference can be negative and is then shown as 0.
    const double speed = double(done - m_lastDone) * 1000.0 / (double(std::max(intervalMs, 1)) * 1024.0);
    m_report.speed = speed < 0 ? 0 : int32_t(speed);
    m_lastDone = done;
    m_report.status = GetThreadStatus();
    if (m_report.fileSize == -1 && m_report.status == DOWNLOAD_FINISHED)
        m_report.percent = 100;
    return m_report;
}

// One running thread keeps the task running even if another has failed; an interruption shows once
// all threads have ended.
int CDownloadTask::GetThreadStatus()
{
    if (!m_threadsStarted)
        return DOWNLOAD_PREPARING;
    std::lock_guard<std::recursive_mutex> lock(m_partLock);
    bool failed = false;
    for (const auto& worker : m_partThreads) {
        const int code = worker->exitCode;
        if (code == STILL_ACTIVE)
            return DOWNLOAD_RUNNING;
        failed = failed || code == 1;
    }
    if (failed) {
        DL_TRACE("下载%s中断\r\n", ansi(m_param.url).c_str());
        return DOWNLOAD_INTERRUPTED;
    }
    return m_parts.empty() ? DOWNLOAD_PREPARING : DOWNLOAD_FINISHED;
}

void CDownloadTask::Stop()
{
    if (m_stopped)
        return;
    // Set at once, so that the destructor's call after an explicit Stop returns immediately.
    m_stopped = true;
    {
        std::lock_guard<std::mutex> lock(m_stopMutex);
        m_stopping = true;
    }
    m_stopWake.notify_all();
    {
        std::lock_guard<std::mutex> lock(m_probeLock);
        if (m_probe)
            m_probe->Cancel();
    }
    WaitDispatch();
    // StopParts reads m_partThreads without a lock, which works because the dispatcher that fills
    // it has ended. The updater goes after the parts, so their last progress is stored before the
    // final save.
    StopParts();
    StopUpdateThread();
    SaveState();
}

void CDownloadTask::WaitDispatch()
{
    join({&m_dispatcher}, 5000, "***TerminateThread-->CDownloadTask::WaitDispatch.\n");
}

void CDownloadTask::StopParts()
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_partLock);
        // RetryLoop replaces transfers under this lock, so Cancel reaches the current one.
        for (auto& entry : m_parts)
            entry->transfer->Cancel();
    }
    std::vector<Worker*> workers;
    for (auto& worker : m_partThreads)
        workers.push_back(worker.get());
    // Joined without m_partLock: a part thread may need it to put back or claim a part, and
    // holding it here would block both sides for good.
    join(workers, 10000, nullptr);
    std::lock_guard<std::recursive_mutex> lock(m_partLock);
    // With no parts left GetThreadStatus can no longer answer DOWNLOAD_FINISHED, so a caller has
    // to read the final status before Stop.
    m_parts.clear();
}

void CDownloadTask::StopUpdateThread()
{
    // The updater was never started if CreateTask refused the request.
    if (!m_updater.thread.joinable())
        return;
    win::PostThreadMessageW(m_updateThreadId, DOWNLOAD_MSG_EXIT, 0, 0);
    join({&m_updater}, 5000, "***TerminateThread-->CDownloadTask::StopUpdateThread.\n");
}

bool CDownloadTask::Finish(std::wstring& path)
{
    // Closed first, so that a later SaveState finds no open file and writes nothing.
    m_stateFile.Close();
    const std::wstring cfg = CUtil::GetCfgPath(m_head.path);
    if (win::PathFileExistsW(cfg))
        ::unlink(win::nativePath(cfg).c_str());
    return RenameTempFile(path);
}

bool CDownloadTask::RenameTempFile(std::wstring& path)
{
    const std::wstring real = CUtil::GetRealPathFromTempPath(m_head.path);
    const std::string target = win::nativePath(real);
    if (win::PathFileExistsW(real))
        ::unlink(target.c_str());
    if (std::rename(win::nativePath(m_head.path).c_str(), target.c_str()) != 0) {
        DL_TRACE("%s, the file cannot take its name %s (%s), it stays %s\r\n", "CDownloadTask::RenameTempFile",
                 ansi(real).c_str(), std::strerror(errno), ansi(m_head.path).c_str());
        path = m_head.path;
        return false;
    }
    path = real;
    return true;
}

// Reads the file under savePath, so it has to run after Finish has moved it there. Without an
// expected sum it returns true and calls nobody back; otherwise the callback gets
// DOWNLOAD_CHECKING and then the outcome. The comparison is exact, hence the lower-casing of the
// expected sum.
bool CDownloadTask::MD5Check(DOWNLOAD_SOFTWARE_INFO& report, DownloadCallback callback)
{
    if (m_param.md5.empty())
        return true;
    report.status = DOWNLOAD_CHECKING;
    if (callback)
        callback(&report);
    const std::string actual = CMD5Checksum::GetMD5(m_param.savePath);
    std::string expected = ansi(m_param.md5);
    std::transform(expected.begin(), expected.end(), expected.begin(), [](char c) { return char(std::tolower(c)); });
    if (actual.empty() || actual != expected) {
        report.status = DOWNLOAD_MD5_MISMATCH;
        DL_TRACE("%s,文件MD5 = %s, path = %s MD5校验失败\r\n", "CDownloadTask::MD5Check",
                 actual.empty() ? "(unreadable)" : actual.c_str(), ansi(m_param.savePath).c_str());
        if (callback)
            callback(&report);
        return false;
    }
    report.status = DOWNLOAD_MD5_MATCH;
    DL_TRACE("%s,文件MD5 = %s, path = %s MD5校验成功\r\n", "CDownloadTask::MD5Check", actual.c_str(),
             ansi(m_param.savePath).c_str());
    if (callback)
        callback(&report);
    return true;
}

std::string CDownloadTask::failure()
{
    std::lock_guard<std::mutex> lock(m_failureLock);
    return m_failure;
}

// Fetches a file on the calling thread in a single attempt, with no resume and no progress. The
// data goes to a temporary file first, and path is opened only after a complete transfer, so a
// failed one leaves an existing file there untouched.
bool CDownloadTask::DownloadTinyFile(const std::wstring& url, const std::wstring& path)
{
    DL_TRACE("%s,url = %s\r\n", "CDownloadTask::DownloadTinyFile", ansi(url).c_str());
    const std::wstring encoded = CUtil::URLEncode(url);
    std::wstring temp;
    if (win::GetTempFileNameW(win::GetTempPathW(), L"G+", 0, temp) == 0)
        return false;
    const std::string tempName = win::nativePath(temp);
    {
        CFileHandle file;
        if (!file.Open(temp, GENERIC_WRITE, FILE_SHARE_WRITE, OPEN_ALWAYS)) {
            ::unlink(tempName.c_str());
            return false;
        }
        file.SetLength(0);
    }
    DownloadPart part;
    part.url = encoded;
    part.path = temp;
    part.fileSize = GetRemoteFileSize(encoded);
    CHttpTransfer transfer;
    bool complete = false;
    transfer.DownloadRange(part, complete);
    // Only a whole transfer counts; a part of a file is no file.
    if (!complete) {
        ::unlink(tempName.c_str());
        return false;
    }
    bool copied = false;
    {
        CFileHandle in, out;
        if (in.Open(temp, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING)
            && out.Open(path, GENERIC_WRITE, FILE_SHARE_READ, CREATE_ALWAYS)) {
            copied = true;
            std::vector<char> buffer(65536);
            for (;;) {
                const int64_t n = in.Read(buffer.data(), int64_t(buffer.size()));
                if (n <= 0)
                    break;
                if (!out.Write(buffer.data(), n)) {
                    copied = false;
                    break;
                }
            }
        }
    }
    ::unlink(tempName.c_str());
    return copied;
}
