/*
 * Fetches files, parts of files and short texts over HTTP, following redirects and checking that
 * the answer matches the request. Public calls go through openFlow, which puts a new CHttp into
 * m_http for each hop and leaves the last one open for the caller to read head and body from.
 * DownloadRange writes the body into an existing file and posts progress, while DownloadText
 * collects it in memory under one deadline. Cancel may come from another thread: m_cancelled stops
 * the loops, and m_lock guards m_http against being swapped during the abort. m_failure carries
 * the reason for a failed call where one is known.
 */
#include "HttpTransfer.h"

#include "ChunkedDecoder.h"
#include "DownloadSettings.h"
#include "FileHandle.h"
#include "Http.h"
#include "TraceLog.h"
#include "Util.h"

#include <win/WinThreadMessages.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>

namespace {

// Bytes between two progress messages of a part: the reports come once a second, so
// a message per received block would only wake the update thread for nothing.
const int64_t kProgressStep = 1 << 20;
// Bytes a growing file may take between two looks at the free space.
const int64_t kSpaceStep = 4 << 20;

}

CHttpTransfer::CHttpTransfer() = default;

CHttpTransfer::~CHttpTransfer()
{
    Cancel();
}

void CHttpTransfer::Cancel()
{
    // Set even without an exchange, so that a flow between two requests stops too.
    m_cancelled = true;
    // Held during the abort, so that replaceHttp cannot destroy the exchange meanwhile.
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_http) {
        m_http->Abort();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void CHttpTransfer::replaceHttp(std::unique_ptr<CHttp> http)
{
    // Declared before the lock and so destroyed after it is released: the old exchange closes its
    // socket without holding up a Cancel.
    std::unique_ptr<CHttp> old;
    std::lock_guard<std::mutex> lock(m_lock);
    old.swap(m_http);
    m_http = std::move(http);
    // Catches a cancel that came after the caller's last check but before the swap, when Cancel
    // could only reach the old exchange.
    if (m_cancelled && m_http)
        m_http->Abort();
}

// Adds up the bytes of a time window and judges them when the first block after its end arrives. A
// peer that sends nothing at all is not noticed here but by the receive time-out.
bool CHttpTransfer::keepsPace(int64_t bytes)
{
    const DownloadSettings& settings = DownloadSettings::instance();
    const auto now = std::chrono::steady_clock::now();
    m_windowBytes += bytes;
    const int windowMs = settings.rateWindowMs;
    if (now - m_windowStart < std::chrono::milliseconds(windowMs))
        return true;
    // The least number of bytes for a window: 1000 bytes a second over 5000 ms make 5000.
    const int64_t floor = int64_t(settings.minBodyRate) * windowMs / 1000;
    if (m_windowBytes < floor) {
        char text[160];
        std::snprintf(text, sizeof text, "the body came at %lld bytes in %g s, below the floor of %d bytes a second",
                      (long long)m_windowBytes, windowMs / 1000.0, settings.minBodyRate.load());
        m_failure = text;
        DL_TRACE("%s, url = %s\r\n", text, http() ? http()->path().c_str() : "");
        return false;
    }
    // A new window starts only after a passed one, so a fast beginning cannot make up for a later
    // stall.
    m_windowStart = now;
    m_windowBytes = 0;
    return true;
}

// Feeds the body to the decoder until it is done or broken, the connection ends, or a cancel or a
// slow body stops it. Nothing is returned; the caller reads the outcome from the decoder's state.
void CHttpTransfer::decodeChunks(CHttp& http, ChunkedDecoder& decoder, bool paced)
{
    CHttp::Block block = http.BodyStart();
    // When the head's last block brought no body bytes, the length is 0 without the peer having
    // closed, and the loop below would stop at once.
    if (block.length == 0)
        block = http.ReceiveMore();
    while (block.data && block.length > 0 && !m_cancelled) {
        if (paced && !keepsPace(block.length))
            break;
        const ChunkedDecoder::State state = decoder.feed(block.data, block.length);
        if (state == ChunkedDecoder::Done || state == ChunkedDecoder::Broken)
            break;
        block = http.ReceiveMore();
    }
}

// Closes the socket but keeps the object, so its head and failure can still be read.
void CHttpTransfer::closeHttp()
{
    if (m_http)
        m_http->CloseSocket();
}

// Runs one request, following 302 answers; answers the final status, 0 when no answer came.
int CHttpTransfer::openFlow(const std::wstring& url, Request request, int64_t start, int64_t end)
{
    m_failure.clear();
    std::wstring target = url;
    for (int hop = 0;; ++hop) {
        if (m_cancelled)
            return 0;
        // Each hop gets a new exchange, so no head or buffer of the redirect is left over. It
        // watches m_cancelled itself, which ends a waiting connect.
        replaceHttp(std::unique_ptr<CHttp>(new CHttp(&m_cancelled)));
        CHttp& http = *m_http;
        // The deadline is a moment, not a duration, so all hops share the same time and a redirect
        // does not start it anew.
        http.setDeadline(m_deadline);
        bool sent = http.ParseUrl(target) && http.Connect();
        if (sent) {
            if (request == Head)
                sent = http.SendHeadRequest();
            else if (request == Whole)
                sent = http.SendGetRequest();
            else
                sent = http.Get(start, end);
        }
        if (!sent)
            return 0;
        const int status = http.ReadStatus();
        if (!http.failure().empty()) {
            m_failure = http.failure();
            DL_TRACE("%s, url = %s\r\n", m_failure.c_str(), CUtil::TToANSI(target).c_str());
        }
        // Only 302 is followed; every other status, other redirects included, goes back to the
        // caller with the exchange still open.
        if (status != 302)
            return status;
        target = http.GetLocation();
        http.CloseSocket();
        // Counts requests: with a limit of 5 the fifth 302 in a row ends the flow with 0.
        if (hop + 1 >= kMaxRedirects) {
            DL_TRACE("redirects stopped after %d hops, url = %s\r\n", kMaxRedirects, CUtil::TToANSI(url).c_str());
            return 0;
        }
    }
}

// Returns the size, -1 when the file is there but the server gives no length, and 0 when there is
// no usable size; m_failure then tells an unusable answer from a missing file. It sends a GET and
// closes the connection without reading the body.
int64_t CHttpTransfer::GetFileSize(const std::wstring& url)
{
    const int status = openFlow(url, Whole, 0, 0);
    int64_t size = 0;
    if (status == 200) {
        if (!m_http->HasContentLength()) {
            size = -1;
        } else {
            std::string problem;
            size = m_http->GetContentLength(&problem);
            if (!problem.empty()) {
                m_failure = problem;
                DL_TRACE("no usable size, url = %s: %s\r\n", CUtil::TToANSI(url).c_str(), problem.c_str());
            }
        }
    } else if (m_failure.empty() && !m_cancelled && status != 0 && status != 404 && status != 410) {
        // The server answered, but not with the file, nor that there is none.
        m_failure = status == 406 && m_http->head().empty() ? std::string("the server's answer is no HTTP answer")
                                                            : "the server answered with status " + std::to_string(status);
    }
    closeHttp();
    return size;
}

win::SYSTEMTIME CHttpTransfer::GetLastModifyTime(const std::wstring& url)
{
    win::SYSTEMTIME time;
    if (openFlow(url, Head, 0, 0) == 200)
        time = m_http->GetLastModified();
    closeHttp();
    return time;
}

// Opens an answer whose body is ready to be read from m_http. The pair 0 and 0 means the whole
// file, so the first byte alone cannot be asked for. A negative knownSize leaves the total
// unchecked.
bool CHttpTransfer::OpenRange(const std::wstring& url, int64_t start, int64_t end, int64_t knownSize)
{
    const bool whole = start == 0 && end == 0;
    if (start > end && !whole)
        return false;
    if (m_cancelled)
        return false;
    const int status = openFlow(url, Range, start, end);
    // No Range field was sent in this case, so a plain 200 is the usual answer; a real range below
    // needs 206.
    if (whole)
        return status == 200 || status == 206;
    if (status != 206) {
        if (status == 200)
            DL_TRACE("a range was answered with the whole file, url = %s\r\n", CUtil::TToANSI(url).c_str());
        return false;
    }
    int64_t first = -1, last = -1, total = -1;
    // The status alone does not prove which bytes follow. For 0 to 1 of a 500-byte file only
    // "bytes 0-1/500" passes; anything else would put wrong bytes at the part's offset.
    if (!m_http->GetContentRange(first, last, total) || first != start || last != end
        || (knownSize >= 0 && total != knownSize)) {
        DL_TRACE("Content-Range does not match bytes %lld-%lld/%lld, url = %s\r\n", (long long)start,
                 (long long)end, (long long)knownSize, CUtil::TToANSI(url).c_str());
        closeHttp();
        return false;
    }
    return true;
}

bool CHttpTransfer::IsRangeSupported(const std::wstring& url, int64_t knownSize)
{
    // Probes with the first two bytes, since 0 to 0 would ask for the whole file.
    const bool supported = OpenRange(url, 0, 1, knownSize) && m_http->HasContentRange();
    closeHttp();
    return supported;
}

// Returns the bytes written, or 0 when a write failed. The count alone does not say that the part
// is finished: a lost connection or a slow body returns what was written with complete still
// false.
int64_t CHttpTransfer::DownloadRange(DownloadPart& part, bool& complete)
{
    complete = false;
    if (!OpenRange(part.url, part.rangeStart, part.rangeEnd, part.isWholeFile() ? -1 : part.fileSize))
        return 0;
    CHttp& http = *m_http;
    const bool whole = part.isWholeFile();
    // Both ends count: 100 to 199 are 100 bytes. A negative value means a whole file of unknown
    // size.
    const int64_t expected = whole ? part.fileSize : part.rangeEnd - part.rangeStart + 1;
    if (expected == 0) {
        http.CloseSocket();
        return 0;
    }
    CFileHandle file;
    // The file must exist already. Sharing it for writing lets other handles fill their own ranges
    // at the same time.
    if (!file.Open(part.path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING)) {
        http.CloseSocket();
        return 0;
    }
    file.Seek(FILE_BEGIN, part.rangeStart);

    // Nothing is written past the range, or past the size limit when the size is unknown.
    const int64_t limit = expected >= 0 ? expected : DownloadSettings::instance().maxFileSize.load();
    const bool growing = whole && part.fileSize < 0;
    // 0 makes the first piece of a growing file look at the free space.
    int64_t roomUntil = 0;
    int64_t written = 0;
    bool writeFailed = false;
    bool dropped = false;
    // Progress goes out every step and, whatever ends the attempt, once more at its end.
    int64_t posted = 0;
    // Sends the running total of this attempt, not the increase, with rangeStart naming the part.
    // Without a thread id, or without new bytes, no message goes out.
    auto post = [&] {
        if (part.updateThreadId && written != posted)
            win::PostThreadMessageW(part.updateThreadId, DOWNLOAD_MSG_PROGRESS, uint64_t(part.rangeStart), written);
        posted = written;
    };
    // The destructor posts on every way out of the function. It is declared after the counters
    // that post refers to, so they still exist when it runs.
    struct FinalPost
    {
        std::function<void()> post;
        ~FinalPost() { post(); }
    } finalPost{post};
    auto write = [&](const char* data, int64_t length) -> bool {
        // With a limit of 100 and 90 written, a block of 25 gives 10 bytes to the file and drops
        // 15.
        int64_t take = std::min(length, limit - written);
        if (take < length && !dropped) {
            dropped = true;
            DL_TRACE("dropped bytes beyond bytes %lld-%lld, url = %s\r\n", (long long)part.rangeStart,
                     (long long)(part.rangeStart + limit - 1), CUtil::TToANSI(part.url).c_str());
        }
        // Surplus bytes count as handled, so that a chunked body can still be decoded up to its
        // last chunk.
        if (take <= 0)
            return true;
        if (growing) {
            // No size was checked against the disk up front: the room is looked at as the body grows.
            if (written + take > roomUntil) {
                const int64_t free = FreeDiskSpace(CUtil::GetDirectory(part.path));
                // A negative answer means the free space is unknown; one step is then allowed
                // instead of failing. Otherwise keepFreeBytes stays untouched on the disk.
                const int64_t room = free < 0 ? kSpaceStep : free - DownloadSettings::instance().keepFreeBytes;
                if (room < take) {
                    m_failure = "the disk has no room for more of the file";
                    DL_TRACE("%s, %lld bytes written, url = %s\r\n", m_failure.c_str(), (long long)written,
                             CUtil::TToANSI(part.url).c_str());
                    writeFailed = true;
                    return false;
                }
                // The next look comes after 4 MiB at most, or earlier when less room is left.
                roomUntil = written + std::min(room, kSpaceStep);
            }
            // The length grows first, then the piece goes where the old end was.
            if (!file.SetLength(part.rangeStart + written + take)) {
                writeFailed = true;
                return false;
            }
            file.Seek(FILE_BEGIN, part.rangeStart + written);
        }
        if (!file.Write(data, take)) {
            writeFailed = true;
            return false;
        }
        written += take;
        if (written - posted >= kProgressStep)
            post();
        return true;
    };

    // The window starts with the body, so the time for connecting and for the head does not count
    // against the rate.
    m_windowStart = std::chrono::steady_clock::now();
    m_windowBytes = 0;
    if (http.IsChunked()) {
        ChunkedDecoder decoder(write);
        decodeChunks(http, decoder, true);
        // The last chunk must have come and, when the size is known, the count must match too; a
        // body that is properly ended but short is not complete.
        complete = decoder.state() == ChunkedDecoder::Done && (expected < 0 || written == expected);
        file.Close();
        http.CloseSocket();
        return writeFailed ? 0 : written;
    }

    CHttp::Block block = http.BodyStart();
    for (;;) {
        if (block.length > 0 && !write(block.data, block.length))
            break;
        // Ends at the expected count without waiting for a close, since Get asked for a connection
        // that stays open.
        if (expected >= 0 && written == expected) {
            complete = true;
            file.Close();
            http.CloseSocket();
            return written;
        }
        if (m_cancelled)
            break;
        block = http.ReceiveMore();
        // A failed receive is not an end of body: the bytes are kept and counted, but complete
        // stays false.
        if (!block.data)
            return written;
        if (!keepsPace(block.length)) {
            file.Close();
            http.CloseSocket();
            return written;
        }
        if (block.length == 0) {
            // Without a length the peer's orderly close ends the body.
            complete = expected < 0;
            return written;
        }
    }
    return writeFailed ? 0 : written;
}

bool CHttpTransfer::DownloadText(const std::wstring& url, std::string& text)
{
    // One deadline for the whole fetch, its connects, redirects, head and body.
    const int deadlineMs = DownloadSettings::instance().textDeadlineMs;
    m_deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(deadlineMs);
    // Takes the deadline away again on every return, so that later calls on this transfer are not
    // bound by it.
    struct Clear
    {
        std::chrono::steady_clock::time_point& deadline;
        ~Clear() { deadline = std::chrono::steady_clock::time_point::max(); }
    } clear{m_deadline};
    const bool ok = fetchText(url, text);
    // Only the general deadline text is replaced by one naming the whole fetch; a head that took
    // too long keeps its own message.
    if (!ok && m_http && m_http->failure() == CHttp::kDeadlinePassed) {
        char reason[96];
        std::snprintf(reason, sizeof reason, "the text did not arrive within %g s", deadlineMs / 1000.0);
        m_failure = reason;
        DL_TRACE("%s, url = %s\r\n", reason, CUtil::TToANSI(url).c_str());
    }
    return ok;
}

// Reads the body by length, by chunks or up to the close, whichever the head calls for. If the
// request itself fails, text is left as it was; after that, any failure empties it, so no partial
// text gets out.
bool CHttpTransfer::fetchText(const std::wstring& url, std::string& text)
{
    if (!OpenRange(url, 0, 0))
        return false;
    text.clear();
    CHttp& http = *m_http;
    bool ok = false;
    CHttp::Block block = http.BodyStart();
    if (http.HasContentLength()) {
        std::string problem;
        const int64_t length = http.GetContentLength(&problem);
        if (length > 0 && length <= kMaxText) {
            text.append(block.data, size_t(block.length));
            while (!m_cancelled && int64_t(text.size()) < length) {
                block = http.ReceiveMore();
                if (!block.data || block.length == 0)
                    break;
                text.append(block.data, size_t(block.length));
            }
            // Exact equality also refuses a body that brought more bytes than announced.
            ok = int64_t(text.size()) == length;
        } else if (!problem.empty()) {
            DL_TRACE("no usable size, url = %s: %s\r\n", CUtil::TToANSI(url).c_str(), problem.c_str());
        }
    } else if (http.IsChunked()) {
        ChunkedDecoder decoder([&](const char* data, int64_t length) {
            // Checked before appending, so the decoded text never grows beyond kMaxText.
            if (int64_t(text.size()) + length > kMaxText)
                return false;
            text.append(data, size_t(length));
            return true;
        });
        decodeChunks(http, decoder);
        ok = decoder.state() == ChunkedDecoder::Done;
    } else {
        // Neither length nor chunks: the body runs to the peer's orderly close.
        text.append(block.data ? block.data : "", size_t(block.length));
        for (;;) {
            if (int64_t(text.size()) > kMaxText || m_cancelled)
                break;
            block = http.ReceiveMore();
            if (!block.data)
                break;
            if (block.length == 0) {
                // Without a length an empty body cannot be told from an answer cut off after its
                // head, so it counts as a failure.
                ok = !text.empty();
                break;
            }
            text.append(block.data, size_t(block.length));
        }
    }
    const bool utf8 = http.IsUtf8Response();
    http.CloseSocket();
    if (!ok) {
        text.clear();
        return false;
    }
    // Text not declared as UTF-8 is returned byte for byte as received.
    if (utf8)
        text = CUtil::UTF8ToANSI(text);
    return true;
}

// Returns the same values as CHttpTransfer::GetFileSize, but the reason behind a 0 is lost with
// the local transfer.
int64_t GetRemoteFileSize(const std::wstring& url)
{
    CHttpTransfer transfer;
    return transfer.GetFileSize(url);
}

win::SYSTEMTIME GetRemoteLastModifyTime(const std::wstring& url)
{
    CHttpTransfer transfer;
    return transfer.GetLastModifyTime(url);
}

bool IsRangeSupported(const std::wstring& url)
{
    CHttpTransfer transfer;
    const bool supported = transfer.IsRangeSupported(url);
    transfer.Cancel();
    return supported;
}
