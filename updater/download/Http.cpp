/*
 * Carries out a single HTTP request by hand over an IPv4 socket and picks the head of the answer
 * apart. The expected order is ParseUrl, Connect, one of the request senders, ReadStatus, then
 * BodyStart and ReceiveMore until the body ends. ReadStatus fills m_head, which the header getters
 * search, and m_current, from which the start of the body is taken. Waits for bytes obey
 * m_deadline, and Abort may come from a second thread because m_socketLock guards closing and
 * shutting down the descriptor. Free functions resolve host names and parse HTTP dates.
 */
#include "Http.h"

#include "DownloadSettings.h"
#include "Proxy/Proxy.h"
#include "TraceLog.h"
#include "Util.h"

#include <win/WinUrl.h>

#include <algorithm>
#include <array>
#include <arpa/inet.h>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <string_view>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Receive asks for one byte less than this, which leaves room for the zero it puts behind the
// data.
const size_t kReceiveBuffer = 40960;
const size_t kMaxHead = 64 * 1024;
const char* const kBlank = "\r\n\r\n";

std::string lower(std::string text)
{
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string trim(const std::string& text)
{
    size_t b = 0, e = text.size();
    while (b < e && (text[b] == ' ' || text[b] == '\t'))
        ++b;
    while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t'))
        --e;
    return text.substr(b, e - b);
}

// %g drops trailing zeros: 1500 gives "1.5 s" and 20000 gives "20 s".
std::string seconds(int ms)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g s", ms / 1000.0);
    return text;
}

// Accepts digits alone, without sign or blanks. The limit of 18 digits keeps the sum below the
// int64_t maximum of about 9.2e18, so the loop needs no overflow check. On false, value may hold
// the digits read so far.
bool parseDecimal(const std::string& text, int64_t& value)
{
    if (text.empty() || text.size() > 18)
        return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

}

// Only the pointer is kept, so the flag has to outlive this object.
CHttp::CHttp(const std::atomic<bool>* cancelled)
    : m_cancelled(cancelled)
{
    Reset();
}

CHttp::~CHttp()
{
    CloseSocket();
}

// Clears what one exchange left behind and reads the receive time-out afresh from the settings.
// The abort flag, the deadline and the connect time-out are kept. m_current is emptied too, since
// it points into the buffers that are refilled here.
void CHttp::Reset()
{
    CloseSocket();
    m_buffer.assign(kReceiveBuffer, 0);
    m_receiveTimeout = DownloadSettings::instance().receiveTimeoutMs;
    m_path.clear();
    m_host.clear();
    m_port = 80;
    m_head.clear();
    m_response.clear();
    m_response.reserve(4096);
    m_current = Block();
    m_failure.clear();
}

bool CHttp::isCancelled() const
{
    return m_aborted || (m_cancelled && *m_cancelled);
}

// Takes plain http addresses with a path and refuses every other scheme. Host, path and port
// change only on success.
bool CHttp::ParseUrl(const std::wstring& url)
{
    win::URL_COMPONENTSW parts;
    if (!win::InternetCrackUrlW(url, parts) || parts.nScheme != win::INTERNET_SCHEME_HTTP || parts.urlPath.empty())
        return false;
    m_host = CUtil::TToANSI(parts.hostName);
    m_path = CUtil::TToANSI(parts.urlPath);
    m_port = int(parts.nPort);
    return true;
}

// The descriptor is set up while it is still local and stored in m_socket under the lock at the
// end, so Abort sees either no socket or a configured one. If an option cannot be set, the
// descriptor is closed here, as nobody else knows it yet.
bool CHttp::OpenSocket()
{
    CloseSocket();
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    if (fd < 0)
        return false;
    int sendBuffer = 32768, receiveBuffer = 81920;
    timeval timeout;
    // Splits milliseconds into seconds and microseconds: 1500 becomes 1 s and 500000 µs.
    timeout.tv_sec = m_receiveTimeout / 1000;
    timeout.tv_usec = (m_receiveTimeout % 1000) * 1000;
    if (::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &sendBuffer, sizeof sendBuffer) != 0
        || ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer) != 0
        || ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout) != 0) {
        ::close(fd);
        return false;
    }
    std::lock_guard<std::mutex> lock(m_socketLock);
    m_socket = fd;
    return true;
}

bool CHttp::Connect()
{
    return OpenSocket() && ConnectHost(m_host, m_port);
}

bool CHttp::ConnectHost(const std::string& host, int port)
{
    if (host.empty())
        return false;
    // With proxy type 1 or 2 the host is handed on as a name and not resolved here; any other type
    // connects directly.
    const ProxyData proxy = ReadProxySettings();
    if (proxy.type == 1 || proxy.type == 2)
        return ConnectThroughProxy(proxy, *this, host, port);
    return ConnectAddress(ResolveHost(host), port);
}

// Expects the address in network order, as ResolveHost returns it, and a socket from OpenSocket.
// INADDR_NONE is refused, which is how a failed name lookup ends the connect.
bool CHttp::ConnectAddress(uint32_t address, int port)
{
    if (m_socket < 0 || address == INADDR_NONE || port <= 0 || port > 65535)
        return false;
    sockaddr_in to;
    std::memset(&to, 0, sizeof to);
    to.sin_family = AF_INET;
    to.sin_port = htons(uint16_t(port));
    to.sin_addr.s_addr = address;
    // The socket is non-blocking only during the connect. The old flags are put back afterwards,
    // because the sends and receives rely on a blocking socket.
    const int flags = ::fcntl(m_socket, F_GETFL);
    ::fcntl(m_socket, F_SETFL, flags | O_NONBLOCK);
    bool connected = ::connect(m_socket, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0;
    if (!connected && errno == EINPROGRESS) {
        // Wait in short slices so that a cancel ends the wait.
        const uint32_t begin = win::GetTickCount();
        uint32_t limit =
            uint32_t(m_connectTimeout >= 0 ? m_connectTimeout : DownloadSettings::instance().connectTimeoutMs.load());
        // The deadline can only shorten the limit. One that has already passed gives 0, so the
        // loop below does not run and the connect fails.
        if (m_deadline != Clock::time_point::max()) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(m_deadline - Clock::now()).count();
            limit = std::min<uint32_t>(limit, uint32_t(std::max<long long>(left, 0)));
        }
        // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10
        // it is 32 ms.
        while (!isCancelled() && win::GetTickCount() - begin < limit) {
            pollfd p = {m_socket, POLLOUT, 0};
            const int n = ::poll(&p, 1, 50);
            if (n < 0 && errno != EINTR)
                break;
            if (n > 0) {
                // A failed connect wakes the poll as well as a successful one; SO_ERROR tells them
                // apart, with 0 for connected.
                int error = 0;
                socklen_t size = sizeof error;
                ::getsockopt(m_socket, SOL_SOCKET, SO_ERROR, &error, &size);
                connected = error == 0;
                break;
            }
        }
    }
    ::fcntl(m_socket, F_SETFL, flags);
    return connected && !isCancelled();
}

bool CHttp::SendRequest(const char* method)
{
    char request[8192];
    const int n = std::snprintf(request, sizeof request,
                                "%s %s HTTP/1.1\r\nHost: %s:%u\r\n"
                                "User-Agent: Mozilla/5.0 (Windows NT 5.1; rv:19.0) Gecko/20100101 Firefox/19.0\r\n"
                                "Accept: */*\r\nAccept-Language: */*\r\nAccept-Encoding: */*\r\nConnection: close\r\n\r\n",
                                method, m_path.c_str(), m_host.c_str(), unsigned(m_port));
    // snprintf returns the length it would have needed, so a value at or above the buffer size
    // means a request cut short, which must not be sent.
    if (n <= 0 || size_t(n) >= sizeof request)
        return false;
    return Send(request, n);
}

bool CHttp::SendHeadRequest()
{
    return SendRequest("HEAD");
}

bool CHttp::SendGetRequest()
{
    return SendRequest("GET");
}

// Asks for the bytes start to end, both included. Unlike SendRequest it asks the server to keep
// the connection open, so the reader must know from the length or the chunks where the body ends.
bool CHttp::Get(int64_t start, int64_t end)
{
    char request[8192];
    int n = std::snprintf(request, sizeof request,
                          "GET %s HTTP/1.1\r\nHost: %s:%u\r\n"
                          "Accept: text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8\r\n"
                          "Accept-Language: zh-cn,zh;q=0.8,en-us;q=0.5,en;q=0.3\r\n"
                          "User-Agent: Mozilla/5.0 (Windows NT 5.1; rv:17.0) Gecko/20100101 Firefox/17.0\r\n"
                          "Accept-Encoding: deflate\r\n",
                          m_path.c_str(), m_host.c_str(), unsigned(m_port));
    if (n <= 0 || size_t(n) >= sizeof request)
        return false;
    if (start >= 0) {
        // 5 and 9 give "bytes=5-9", 5 and -1 give the open "bytes=5-". The pair 0 and 0 stands for
        // the whole file and sends no Range field, as does a negative start.
        if (start <= end && !(start == 0 && end == 0))
            n += std::snprintf(request + n, sizeof request - n, "Range: bytes=%lld-%lld\r\n", (long long)start,
                               (long long)end);
        else if (end < 0)
            n += std::snprintf(request + n, sizeof request - n, "Range: bytes=%lld-\r\n", (long long)start);
    }
    n += std::snprintf(request + n, sizeof request - n, "Connection: keep-alive\r\n\r\n");
    if (size_t(n) >= sizeof request)
        return false;
    if (!Send(request, n)) {
        DL_TRACE("%s发送数据失败，数据=%s\r\n", "CHttp::Get", request);
        return false;
    }
    return true;
}

// True only when all bytes were handed to the socket; send may take fewer at a time, so the loop
// goes on from the first unsent byte. MSG_NOSIGNAL turns a connection closed by the peer into an
// error return instead of SIGPIPE, which would end the process.
bool CHttp::Send(const char* bytes, int64_t count)
{
    if (m_socket < 0 || !bytes || count <= 0)
        return false;
    int64_t sent = 0;
    while (sent < count) {
        const ssize_t n = ::send(m_socket, bytes + sent, size_t(count - sent), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        sent += n;
    }
    return true;
}

const char* const CHttp::kDeadlinePassed = "the server did not answer within the deadline";

bool CHttp::waitReadable()
{
    if (m_deadline == Clock::time_point::max())
        return true;  // the socket's own receive time-out is the only limit
    for (;;) {
        // Rounded up, so that the last fraction of a millisecond is still waited for and does not
        // count as passed.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(m_deadline - Clock::now()).count();
        // Tells which limit ends the wait: with 5000 ms left and a time-out of 20000 the deadline
        // does, and only then is a failure named. A plain receive time-out returns false with
        // m_failure unchanged.
        const bool bounded = left <= m_receiveTimeout;
        const int n = left <= 0 ? 0 : ::poll(std::array<pollfd, 1>{{{m_socket, POLLIN, 0}}}.data(), 1,
                                             int(bounded ? left : m_receiveTimeout));
        if (n > 0)
            return true;
        if (n < 0 && errno == EINTR && !isCancelled())
            continue;
        // An earlier reason is kept, so the first cause is the one reported.
        if (n == 0 && bounded && m_failure.empty())
            m_failure = kDeadlinePassed;
        return false;
    }
}

// The block points into m_buffer and is valid until the next Receive or Reset. A time-out, an
// error and a cancel all give null data, while an orderly close gives length 0 with data set;
// callers tell a finished body from a broken one by this.
CHttp::Block CHttp::Receive()
{
    Block block;
    if (m_socket < 0 || !waitReadable())
        return block;
    for (;;) {
        const ssize_t n = ::recv(m_socket, m_buffer.data(), kReceiveBuffer - 1, 0);
        if (n < 0 && errno == EINTR && !isCancelled())
            continue;
        if (n < 0 || isCancelled())
            return block;
        m_buffer[size_t(n)] = 0;
        block.data = m_buffer.data();
        block.length = n;
        return block;
    }
}

// Collects blocks until the blank line and returns the three-digit status. 406 also stands for
// every case without a usable head: no socket, no data, a head too long or a malformed first line.
int CHttp::ReadStatus()
{
    if (m_socket < 0)
        return 406;
    m_response.clear();
    // Puts the previous deadline back on every return, so that the body is not bound by the limit
    // for the head.
    const HeadDeadline head(*this);
    m_failure.clear();
    size_t blank = std::string::npos;
    for (;;) {
        const Block block = Receive();
        if (!block.data || block.length == 0)
            break;
        // The blank line may be split between two blocks. With 100 bytes held the search starts at
        // 97, so "\r\n\r" at the end of one block and "\n" at the start of the next are still
        // found.
        const size_t searchFrom = m_response.size() >= 3 ? m_response.size() - 3 : 0;
        m_response.insert(m_response.end(), block.data, block.data + block.length);
        const std::string_view bytes(m_response.data(), m_response.size());
        blank = bytes.find(kBlank, searchFrom);
        if (blank != std::string::npos)
            break;
        // A head that long is no answer to our request.
        if (m_response.size() > kMaxHead)
            return 406;
    }
    head.nameFailure();
    if (m_socket < 0 || m_response.empty() || blank == std::string::npos || blank + 4 > kMaxHead)
        return 406;
    m_head.assign(m_response.data(), blank + 4);
    // Covers the whole of m_response, including body bytes that came along with the head;
    // BodyStart cuts them out. The pointer holds until m_response changes.
    m_current.data = m_response.data();
    m_current.length = int64_t(m_response.size());
    if (m_response.size() <= 15)
        return 406;
    const size_t space = m_head.find(' ');
    if (space == std::string::npos)
        return 406;
    // Takes the three characters after the first space: "HTTP/1.1 206 Partial" gives 206. atoi
    // makes 0 of anything that does not start with a number.
    return std::atoi(m_head.substr(space + 1, 3).c_str());
}

// Call it after ReadStatus and before ReceiveMore, which replaces m_current with a later block. If
// the answer so far stops at the blank line, data is set and length is 0; that means no body bytes
// yet, not a closed connection.
CHttp::Block CHttp::BodyStart() const
{
    Block block;
    if (!m_current.data)
        return block;
    const std::string_view bytes(m_current.data, size_t(m_current.length));
    const size_t blank = bytes.find(kBlank);
    if (blank == std::string::npos)
        return block;
    block.data = m_current.data + blank + 4;
    block.length = m_current.length - int64_t(blank + 4);
    return block;
}

CHttp::Block CHttp::ReceiveMore()
{
    m_current = Receive();
    return m_current;
}

// The name must include its colon, and its blank where the caller expects one, as the value starts
// right behind it. The search begins after a line break, so the status line is never taken for a
// field.
bool CHttp::findField(const char* name, std::string* value, size_t from, size_t* next) const
{
    // Field names are matched at line starts, with case.
    const size_t nameLength = std::strlen(name);
    size_t pos = m_head.find("\r\n", from);
    while (pos != std::string::npos) {
        const size_t lineStart = pos + 2;
        if (m_head.compare(lineStart, nameLength, name) == 0) {
            const size_t valueStart = lineStart + nameLength;
            size_t end = m_head.find("\r\n", valueStart);
            if (end == std::string::npos)
                end = m_head.size();
            if (value)
                *value = m_head.substr(valueStart, end - valueStart);
            // Points at the line break that ends this field, so a search from there starts with
            // the following line and finds a repeated field.
            if (next)
                *next = end;
            return true;
        }
        pos = m_head.find("\r\n", lineStart);
    }
    return false;
}

bool CHttp::HasContentLength() const
{
    return findField("Content-Length: ", nullptr);
}

// Since 0 is returned for an absent, an unusable and a real zero length alike, callers need
// HasContentLength and problem to tell them apart. The value must be plain digits and at most
// maxFileSize.
int64_t CHttp::GetContentLength(std::string* problem) const
{
    std::string text;
    size_t next = 0;
    if (!findField("Content-Length: ", &text, 0, &next))
        return 0;
    int64_t length = 0;
    if (!parseDecimal(trim(text), length)) {
        if (problem)
            *problem = "Content-Length is not a plain decimal number: " + text.substr(0, 31);
        return 0;
    }
    std::string again;
    // Repeated fields are compared as numbers: "10" twice passes, while "10" and "12" leave the
    // end of the body unclear and are refused.
    while (findField("Content-Length: ", &again, next, &next)) {
        int64_t other = 0;
        if (!parseDecimal(trim(again), other) || other != length) {
            if (problem)
                *problem = "Content-Length is given more than once with different values";
            return 0;
        }
    }
    if (length > DownloadSettings::instance().maxFileSize) {
        if (problem)
            *problem = "Content-Length exceeds the maximum file size: " + std::to_string(length);
        return 0;
    }
    return length;
}

bool CHttp::HasContentRange() const
{
    return findField("Content-Range:", nullptr);
}

bool CHttp::GetContentRange(int64_t& first, int64_t& last, int64_t& total) const
{
    std::string text;
    if (!findField("Content-Range:", &text))
        return false;
    text = trim(text);
    if (text.compare(0, 6, "bytes ") != 0)
        return false;
    const size_t dash = text.find('-', 6);
    const size_t slash = text.find('/', 6);
    if (dash == std::string::npos || slash == std::string::npos || dash > slash)
        return false;
    return parseDecimal(trim(text.substr(6, dash - 6)), first) && parseDecimal(text.substr(dash + 1, slash - dash - 1), last)
        && parseDecimal(text.substr(slash + 1), total);
}

bool CHttp::IsChunked() const
{
    std::string value;
    return findField("Transfer-Encoding: ", &value) && lower(value).find("chunked") != std::string::npos;
}

bool CHttp::IsUtf8Response() const
{
    std::string value;
    const bool present = findField("Content-Type:", &value);
    if (!present) {
        DL_TRACE_DETAIL("IsUtf8ResponseContent:%s false\r\n", m_path.c_str());
        return false;
    }
    const bool utf8 = lower(value).find("charset=utf-8") != std::string::npos;
    DL_TRACE_DETAIL("isUtf8Response:%s\r\n", m_path.c_str());
    DL_TRACE_DETAIL("Content-Type:%s\r\n", m_path.c_str());
    DL_TRACE_DETAIL("Has-Content-Type:%s\r\n", m_path.c_str());
    DL_TRACE_DETAIL("%s %s\r\n", m_path.c_str(), value.c_str());
    DL_TRACE_DETAIL("%s %s %s\r\n", m_path.c_str(), value.c_str(), utf8 ? "true" : "false");
    return utf8;
}

// Empty means that no head was read; a head without the field gives the fixed word instead.
std::wstring CHttp::GetLocation() const
{
    if (m_head.empty())
        return std::wstring();
    std::string value;
    if (!findField("Location: ", &value))
        return L"invalid_location";
    return CUtil::ANSIToT(value);
}

win::SYSTEMTIME CHttp::GetLastModified() const
{
    std::string value;
    if (!findField("Last-Modified: ", &value))
        return win::SYSTEMTIME();
    return ParseHttpDate(value);
}

// The lock shared with Abort keeps a shutdown from reaching a descriptor number that was closed
// here and meanwhile given to another file. Setting -1 makes a second call do nothing.
void CHttp::CloseSocket()
{
    std::lock_guard<std::mutex> lock(m_socketLock);
    if (m_socket >= 0)
        ::close(m_socket);
    m_socket = -1;
}

void CHttp::Abort()
{
    // Set before the shutdown, so that a receive woken by it already sees the cancel. Nothing
    // clears the flag again, so an aborted object cannot receive any more.
    m_aborted = true;
    std::lock_guard<std::mutex> lock(m_socketLock);
    // A shutdown wakes a blocked receive but leaves the descriptor open; closing it stays with
    // CloseSocket.
    if (m_socket >= 0)
        ::shutdown(m_socket, SHUT_RDWR);
}

// Reads straight into the caller's buffer, past m_buffer. A peer that closes before count bytes
// came is a failure, though the bytes received until then are lost to the next call.
bool CHttp::ReceiveExact(void* buffer, size_t count)
{
    size_t got = 0;
    while (got < count && m_socket >= 0) {
        if (!waitReadable())
            return false;
        const ssize_t n = ::recv(m_socket, static_cast<char*>(buffer) + got, count - got, 0);
        if (n < 0 && errno == EINTR && !isCancelled())
            continue;
        if (n <= 0 || isCancelled())
            return false;
        got += size_t(n);
    }
    return got == count;
}

// Puts the head's limit in force only if it ends before the outer deadline; otherwise the outer
// one stays. m_own is computed from m_ms and so must be declared after it.
CHttp::HeadDeadline::HeadDeadline(CHttp& http)
    : m_http(http)
    , m_outer(http.m_deadline)
    , m_ms(DownloadSettings::instance().headDeadlineMs)
    , m_own(Clock::now() + std::chrono::milliseconds(m_ms))
{
    if (m_own < m_outer)
        m_http.m_deadline = m_own;
}

CHttp::HeadDeadline::~HeadDeadline()
{
    m_http.m_deadline = m_outer;
}

void CHttp::HeadDeadline::nameFailure() const
{
    // Renames the failure only while the head's own limit is in force, so an outer deadline that
    // passed first keeps its own text.
    if (!m_http.m_failure.empty() && m_http.m_deadline == m_own)
        m_http.m_failure = "the head of the answer did not arrive within " + seconds(m_ms);
}

// A head of exactly limit bytes still passes, because the blank line is looked for after each byte
// is added.
bool CHttp::ReceiveHead(std::string& head, size_t limit)
{
    const HeadDeadline deadline(*this);
    // Byte by byte, so that nothing after the blank line is taken from the exchange behind it.
    head.clear();
    char c;
    while (head.size() < limit) {
        if (!ReceiveExact(&c, 1))
            return false;
        head += c;
        if (head.size() >= 4 && head.compare(head.size() - 4, 4, kBlank) == 0)
            return true;
    }
    return false;
}

uint32_t ResolveHost(const std::string& host)
{
    addrinfo hints;
    std::memset(&hints, 0, sizeof hints);
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    addrinfo* result = nullptr;
    uint32_t address = INADDR_NONE;
    if (::getaddrinfo(host.c_str(), nullptr, &hints, &result) == 0 && result) {
        address = reinterpret_cast<sockaddr_in*>(result->ai_addr)->sin_addr.s_addr;
        ::freeaddrinfo(result);
    } else {
        // Reached when the lookup fails; a text that is no dotted address either gives
        // INADDR_NONE, which ConnectAddress refuses.
        address = ::inet_addr(host.c_str());
    }
    return address;
}

namespace {

// Skips leading blanks, so a day padded as " 6" gives 6. The rest of the cut must be digits; a
// position behind the end gives 0.
int dateNumber(const std::string& text, size_t pos, size_t count)
{
    if (pos >= text.size())
        return 0;
    const std::string cut = text.substr(pos, count);
    size_t i = 0;
    while (i < cut.size() && std::isspace(static_cast<unsigned char>(cut[i])))
        ++i;
    int value = 0;
    for (; i < cut.size(); ++i)
        value = value * 10 + (cut[i] - '0');
    return value;
}

// Compares three letters without regard to case and returns 1 to 12, or 13 when no month matches.
int dateMonth(const std::string& text, size_t pos)
{
    static const char* const months[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                         "jul", "aug", "sep", "oct", "nov", "dec"};
    const std::string name = lower(pos < text.size() ? text.substr(pos, 3) : std::string());
    for (int i = 0; i < 12; ++i) {
        if (name == months[i])
            return i + 1;
    }
    return 13;
}

}

win::SYSTEMTIME ParseHttpDate(const std::string& text)
{
    win::SYSTEMTIME time;
    if (text.size() < 3)
        return time;
    int day, month, year, hour, minute, second;
    // The fourth character tells the three forms apart: "Sun Nov" has a blank there, "Sun, " a
    // comma, and a weekday written out, such as "Sunday, ", another letter. The first two have
    // fixed columns; in the third they are counted from the comma, as the weekday's length varies.
    const char mark = text.size() > 3 ? text[3] : 0;
    if (mark == ' ') {
        day = dateNumber(text, 8, 2);
        month = dateMonth(text, 4);
        year = dateNumber(text, 20, 4);
        hour = dateNumber(text, 11, 2);
        minute = dateNumber(text, 14, 2);
        second = dateNumber(text, 17, 2);
    } else if (mark == ',') {
        day = dateNumber(text, 5, 2);
        month = dateMonth(text, 8);
        year = dateNumber(text, 12, 4);
        hour = dateNumber(text, 17, 2);
        minute = dateNumber(text, 20, 2);
        second = dateNumber(text, 23, 2);
    } else {
        const size_t p = text.find(", ");
        if (p == std::string::npos)
            return time;
        day = dateNumber(text, p + 2, 2);
        month = dateMonth(text, p + 5);
        year = dateNumber(text, p + 9, 2);
        // Two-digit years below 51 belong to this century: 50 becomes 2050 and 51 becomes 1951.
        year += year < 51 ? 2000 : 1900;
        hour = dateNumber(text, p + 12, 2);
        minute = dateNumber(text, p + 15, 2);
        second = dateNumber(text, p + 18, 2);
    }
    // A text that ends before its four-digit year gives 0 here and counts as no date.
    if (year == 0)
        return time;
    time.wYear = uint16_t(year);
    time.wMonth = uint16_t(month);
    time.wDay = uint16_t(day);
    time.wHour = uint16_t(hour);
    time.wMinute = uint16_t(minute);
    time.wSecond = uint16_t(second);
    return time;
}
