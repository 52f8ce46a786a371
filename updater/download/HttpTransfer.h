#ifndef UPDATER_DOWNLOAD_HTTPTRANSFER_H
#define UPDATER_DOWNLOAD_HTTPTRANSFER_H

#include "DownloadPart.h"

#include <win/WinTime.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>

class CHttp;
class ChunkedDecoder;

// Whole request flows over CHttp: sizes, times, ranges into files, texts.
// Cancel may come from another thread; everything else runs on the owner's.
class CHttpTransfer
{
public:
    CHttpTransfer();
    ~CHttpTransfer();
    CHttpTransfer(const CHttpTransfer&) = delete;
    CHttpTransfer& operator=(const CHttpTransfer&) = delete;

    void Cancel();
    bool IsCancelled() const { return m_cancelled; }
    // Why the last flow gave up on a slow server (a deadline passed, a body too slow); empty
    // otherwise. Such a flow is not worth repeating at once.
    const std::string& failure() const { return m_failure; }

    // 0 when no size is known to be usable, -1 when the server gave none.
    int64_t GetFileSize(const std::wstring& url);
    win::SYSTEMTIME GetLastModifyTime(const std::wstring& url);
    // A ranged request takes only a 206 for exactly that range (and knownSize, when not -1).
    bool OpenRange(const std::wstring& url, int64_t start, int64_t end, int64_t knownSize = -1);
    bool IsRangeSupported(const std::wstring& url, int64_t knownSize = -1);
    int64_t DownloadRange(DownloadPart& part, bool& complete);
    bool DownloadText(const std::wstring& url, std::string& text);

    // The exchange of the last flow, for its head.
    CHttp* http() const { return m_http.get(); }

    static const int kMaxRedirects = 10;
    static const int64_t kMaxText = 16 << 20;

private:
    enum Request { Head, Whole, Range };
    bool fetchText(const std::wstring& url, std::string& text);
    int openFlow(const std::wstring& url, Request request, int64_t start, int64_t end);
    void replaceHttp(std::unique_ptr<CHttp> http);
    void closeHttp();
    // Feeds the body to decoder until its last chunk, broken syntax, the end of data, a cancel
    // or, with paced set, a body too slow.
    void decodeChunks(CHttp& http, ChunkedDecoder& decoder, bool paced = false);
    // Counts received body bytes; false, with the failure set, once the body falls below the rate floor.
    bool keepsPace(int64_t bytes);

    mutable std::mutex m_lock;
    std::unique_ptr<CHttp> m_http;
    std::atomic<bool> m_cancelled{false};
    std::string m_failure;
    std::chrono::steady_clock::time_point m_deadline = std::chrono::steady_clock::time_point::max();
    std::chrono::steady_clock::time_point m_windowStart;
    int64_t m_windowBytes = 0;
};

int64_t GetRemoteFileSize(const std::wstring& url);
win::SYSTEMTIME GetRemoteLastModifyTime(const std::wstring& url);
bool IsRangeSupported(const std::wstring& url);

#endif
