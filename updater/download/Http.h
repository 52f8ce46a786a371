#ifndef UPDATER_DOWNLOAD_HTTP_H
#define UPDATER_DOWNLOAD_HTTP_H

#include <win/WinTime.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

// One HTTP/1.1 exchange over a TCP socket, directly or through the configured proxy.
class CHttp
{
public:
    // A received block; data is null when the receive failed, length 0 when the peer closed.
    struct Block
    {
        const char* data = nullptr;
        int64_t length = 0;
    };

    using Clock = std::chrono::steady_clock;

    // cancelled, when given, ends a waiting connect.
    explicit CHttp(const std::atomic<bool>* cancelled = nullptr);
    ~CHttp();
    CHttp(const CHttp&) = delete;
    CHttp& operator=(const CHttp&) = delete;

    void Reset();
    bool ParseUrl(const std::wstring& url);
    bool Connect();
    bool SendHeadRequest();
    bool SendGetRequest();
    bool Get(int64_t start, int64_t end);
    bool Send(const char* bytes, int64_t count);
    Block Receive();
    int ReadStatus();
    Block BodyStart() const;
    Block ReceiveMore();

    bool HasContentLength() const;
    // 0 when absent; also 0 when unusable, with the reason in problem.
    int64_t GetContentLength(std::string* problem = nullptr) const;
    bool HasContentRange() const;
    // Reads "bytes first-last/total"; false when it is not of that form.
    bool GetContentRange(int64_t& first, int64_t& last, int64_t& total) const;
    bool IsChunked() const;
    bool IsUtf8Response() const;
    std::wstring GetLocation() const;
    win::SYSTEMTIME GetLastModified() const;

    void CloseSocket();
    // From another thread: makes a blocked receive return at once.
    void Abort();

    // For the proxy steps: connect the socket to an IPv4 address, and read exact replies.
    bool ConnectAddress(uint32_t address, int port);
    bool ReceiveExact(void* buffer, size_t count);
    bool ReceiveHead(std::string& head, size_t limit);
    bool OpenSocket();
    // A connect time-out of this exchange alone; -1 takes the engine's setting.
    void setConnectTimeout(int ms) { m_connectTimeout = ms; }

    // Connects and receives end at this moment (Clock::time_point::max(): none); the head
    // of an answer has a deadline of its own besides.
    void setDeadline(Clock::time_point at) { m_deadline = at; }
    // Why the last wait ended early: empty, or what took too long.
    const std::string& failure() const { return m_failure; }
    // The failure of a receive that the deadline ended.
    static const char* const kDeadlinePassed;

    const std::string& host() const { return m_host; }
    int port() const { return m_port; }
    const std::string& path() const { return m_path; }
    const std::string& head() const { return m_head; }

private:
    bool ConnectHost(const std::string& host, int port);
    bool SendRequest(const char* method);
    bool findField(const char* name, std::string* value, size_t from = 0, size_t* next = nullptr) const;
    bool isCancelled() const;
    // Waits for bytes until the receive time-out or the deadline; false when none came.
    bool waitReadable();

    // A head that drips byte by byte would keep every receive alive: while one is read, it
    // has a deadline of its own besides the exchange's.
    class HeadDeadline
    {
    public:
        explicit HeadDeadline(CHttp& http);
        ~HeadDeadline();
        // Says in the failure that it was this deadline that passed.
        void nameFailure() const;

    private:
        CHttp& m_http;
        Clock::time_point m_outer;
        int m_ms;
        Clock::time_point m_own;
    };

    int m_socket = -1;
    std::mutex m_socketLock;
    std::vector<char> m_buffer;
    int m_receiveTimeout = 20000;
    int m_connectTimeout = -1;
    std::string m_path;
    std::string m_host;
    int m_port = 80;
    std::string m_head;
    std::vector<char> m_response;
    Block m_current;
    const std::atomic<bool>* m_cancelled = nullptr;
    std::atomic<bool> m_aborted{false};
    Clock::time_point m_deadline = Clock::time_point::max();
    std::string m_failure;
};

// Resolves a host name to an IPv4 address in network order; inet_addr of the text otherwise.
uint32_t ResolveHost(const std::string& host);

// Last-Modified in the RFC 1123, RFC 850 and asctime forms; all fields 0 when no date is found.
win::SYSTEMTIME ParseHttpDate(const std::string& text);

#endif
