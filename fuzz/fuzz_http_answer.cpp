// An HTTP answer from a server, as the download engine reads it over a real socket:
// the status line, the header fields, Content-Length, Content-Range and a chunked body.

#include <arpa/inet.h>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "ChunkedDecoder.h"
#include "DownloadSettings.h"
#include "FuzzSupport.h"
#include "Http.h"

namespace {

// A server on 127.0.0.1 that answers each connection with the current input and closes.
class AnswerServer
{
public:
    // Port 0 in the zeroed address lets the system pick a free port, which getsockname then reads
    // back for port(). Listening starts before the thread does, so a client can connect as soon as
    // the constructor returns.
    AnswerServer()
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(m_listen, 16);
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        // The detached thread keeps using this, so the object must not be destroyed; the harness
        // allocates it once and keeps it for the life of the process.
        std::thread([this] { serve(); }).detach();
    }
    int port() const { return m_port; }
    void setAnswer(const std::string& answer)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_answer = answer;
    }

private:
    void serve()
    {
        for (;;) {
            const int fd = ::accept(m_listen, nullptr, nullptr);
            if (fd < 0)
                continue;
            // The request first, so that the answer never meets a reset.
            std::string request;
            char buffer[4096];
            while (request.find("\r\n\r\n") == std::string::npos) {
                const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
                if (n <= 0)
                    break;
                request.append(buffer, size_t(n));
            }
            std::string answer;
            {
                // Copies the answer under the lock and sends it without, so a slow client does not
                // hold up setAnswer.
                std::lock_guard<std::mutex> lock(m_lock);
                answer = m_answer;
            }
            size_t sent = 0;
            while (sent < answer.size()) {
                // send may take only part of the bytes, hence the offset. MSG_NOSIGNAL turns a
                // client that has already hung up into an error return instead of a SIGPIPE that
                // would end the process.
                const ssize_t n = ::send(fd, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
                if (n <= 0)
                    break;
                sent += size_t(n);
            }
            ::shutdown(fd, SHUT_WR);
            ::close(fd);
        }
    }

    int m_listen = -1;
    int m_port = 0;
    std::mutex m_lock;
    std::string m_answer;
};

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::ensureApplication();
    static AnswerServer* server = [] {
        // Runs once, on the first input, so the 2-second limits are in place before the first
        // CHttp is made.
        DownloadSettings& s = DownloadSettings::instance();
        s.receiveTimeoutMs = 2000;
        s.connectTimeoutMs = 2000;
        s.headDeadlineMs = 2000;
        return new AnswerServer;
    }();
    // Must come before Connect, since the server copies the answer once it has read from the
    // connection.
    server->setAnswer(std::string(reinterpret_cast<const char*>(data), size));
    CHttp http;
    const std::wstring url = L"http://127.0.0.1:" + std::to_wstring(server->port()) + L"/file.bin";
    if (!http.ParseUrl(url) || !http.Connect() || !http.Get(0, 99))
        return 0;
    http.ReadStatus();
    http.HasContentLength();
    std::string problem;
    http.GetContentLength(&problem);
    int64_t first = 0, last = 0, total = 0;
    http.GetContentRange(first, last, total);
    http.IsUtf8Response();
    http.GetLocation();
    http.GetLastModified();
    if (http.IsChunked()) {
        int64_t decoded = 0;
        // Returns false once the running total passes 1 MiB (1048576 bytes); exactly 1 MiB still
        // returns true.
        ChunkedDecoder decoder([&](const char*, int64_t length) {
            decoded += length;
            return decoded <= (1 << 20);
        });
        CHttp::Block block = http.BodyStart();
        // Starts with what BodyStart hands over and goes on with ReceiveMore, until a block is
        // null or empty or the decoder reports Done or Broken.
        while (block.data && block.length > 0) {
            const ChunkedDecoder::State state = decoder.feed(block.data, block.length);
            if (state == ChunkedDecoder::Done || state == ChunkedDecoder::Broken)
                break;
            block = http.ReceiveMore();
        }
    }
    return 0;
}
