/*
 * Provides in-process peers for the download engine: a loopback TCP server and, built on it, a
 * CONNECT proxy, a SOCKS5 proxy and a scripted HTTP server. An accept thread hands each connection
 * to a worker thread, which runs the handler on a blocking socket and closes it when the handler
 * returns. Handlers note what they received through record(), and tests can read it back while the
 * server is still running; one mutex guards these texts and the list of open sockets.
 */
#include "TestServers.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cstdio>
#include <cerrno>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

std::string TestConnection::readHead()
{
    std::string head;
    char c;
    // Reading byte by byte leaves whatever follows the blank line in the socket, for the tunnel or
    // a later read. A closed peer or the size cap also ends the loop, so the head may be
    // incomplete.
    while (head.size() < 200000) {
        const ssize_t n = ::recv(m_fd, &c, 1, 0);
        if (n <= 0)
            break;
        head += c;
        if (head.size() >= 4 && head.compare(head.size() - 4, 4, "\r\n\r\n") == 0)
            break;
    }
    return head;
}

bool TestConnection::readExact(void* buffer, size_t count)
{
    size_t got = 0;
    while (got < count) {
        const ssize_t n = ::recv(m_fd, static_cast<char*>(buffer) + got, count - got, 0);
        if (n <= 0)
            return false;
        got += size_t(n);
    }
    return true;
}

bool TestConnection::send(const std::string& bytes)
{
    size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(m_fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += size_t(n);
    }
    return true;
}

void TestConnection::reset()
{
    // Lingering for zero seconds makes the later close() drop unsent data and send a reset. The
    // socket stays open until the handler returns.
    linger l = {1, 0};
    ::setsockopt(m_fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
    m_reset = true;
}

TestServer::TestServer(Handler handler)
    : m_handler(std::move(handler))
{
    m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int one = 1;
    ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr;
    std::memset(&addr, 0, sizeof addr);
    addr.sin_family = AF_INET;
    // The port is left at 0, so the system picks a free one, which getsockname() reads back below.
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(m_listen, 64);
    socklen_t size = sizeof addr;
    ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &size);
    m_port = ntohs(addr.sin_port);
    m_acceptThread = std::thread([this] { acceptLoop(); });
}

TestServer::~TestServer()
{
    m_stop = true;
    // The accept thread goes first, so no worker is added after this. Shutting the sockets down
    // then wakes workers blocked in recv(), and the lock is released before the joins because a
    // finishing worker needs it to leave the list.
    m_acceptThread.join();
    {
        std::lock_guard<std::mutex> lock(m_lock);
        for (int fd : m_open)
            ::shutdown(fd, SHUT_RDWR);
    }
    for (std::thread& worker : m_workers)
        worker.join();
    ::close(m_listen);
}

void TestServer::acceptLoop()
{
    while (!m_stop) {
        pollfd p = {m_listen, POLLIN, 0};
        // The 50 ms limit lets the loop notice m_stop when nobody connects.
        if (::poll(&p, 1, 50) <= 0)
            continue;
        const int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        ++m_connections;
        std::lock_guard<std::mutex> lock(m_lock);
        m_open.push_back(fd);
        m_workers.emplace_back([this, fd] {
            TestConnection connection(fd);
            m_handler(connection);
            {
                // Taken off the list before the close: the system may reuse the number at once,
                // and the destructor could then shut down a foreign socket.
                std::lock_guard<std::mutex> lock(m_lock);
                m_open.erase(std::find(m_open.begin(), m_open.end(), fd));
            }
            // A shutdown here would send an orderly end ahead of the reset.
            if (!connection.isReset())
                ::shutdown(fd, SHUT_WR);
            ::close(fd);
        });
    }
}

std::vector<std::string> TestServer::records() const
{
    std::lock_guard<std::mutex> lock(const_cast<std::mutex&>(m_lock));
    return m_records;
}

void TestServer::record(const std::string& text)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_records.push_back(text);
}

int connectTo(const std::string& host, int port)
{
    addrinfo hints;
    std::memset(&hints, 0, sizeof hints);
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* result = nullptr;
    if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &result) != 0 || !result)
        return -1;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const bool ok = ::connect(fd, result->ai_addr, result->ai_addrlen) == 0;
    ::freeaddrinfo(result);
    if (!ok) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void pumpBoth(int a, int b)
{
    auto copy = [](int from, int to) {
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::recv(from, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            if (::send(to, buffer, size_t(n), MSG_NOSIGNAL) != n)
                break;
        }
        ::shutdown(to, SHUT_WR);
    };
    // The two directions need a thread each since recv() blocks. When one side ends, its copy
    // passes the end on with SHUT_WR, and the other direction may still finish.
    std::thread back([&] { copy(b, a); });
    copy(a, b);
    back.join();
}

ConnectProxy::ConnectProxy(const std::string& answer)
    : m_answer(answer)
    , m_server([this](TestConnection& c) {
        const std::string head = c.readHead();
        m_server.record(head);
        c.send(m_answer);
        // A scripted refusal ends here. The 200 goes out before the target is tried, so an
        // unreachable target shows up as a closed tunnel.
        if (m_answer.compare(0, 12, "HTTP/1.1 200") != 0)
            return;
        // "CONNECT host:port HTTP/1.1"
        const size_t begin = head.find(' ') + 1;
        // For "CONNECT localhost:8080 HTTP/1.1" begin is 8 and end 22; the colon at 9 within the
        // target splits off port 8080.
        const size_t end = head.find(' ', begin);
        const std::string target = head.substr(begin, end - begin);
        const size_t colon = target.rfind(':');
        const int fd = connectTo(target.substr(0, colon), std::atoi(target.c_str() + colon + 1));
        if (fd < 0)
            return;
        pumpBoth(c.fd(), fd);
        ::close(fd);
    })
{
}

namespace {

std::string hex(const std::string& bytes)
{
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

}

SocksProxy::SocksProxy(unsigned char method, std::string authReply)
    : m_method(method)
    , m_authReply(std::move(authReply))
    , m_server([this](TestConnection& c) {
        unsigned char head[2];
        if (!c.readExact(head, 2))
            return;
        // The second greeting byte counts the methods that follow. A client offering just method 0
        // sends 05 01 00, recorded as "greeting:050100".
        std::string methods(head[1], '\0');
        c.readExact(&methods[0], methods.size());
        m_server.record("greeting:" + hex(std::string(reinterpret_cast<char*>(head), 2) + methods));
        c.send(std::string("\x05", 1) + char(m_method));
        if (m_method == 0xFF)
            return;
        // Method 2 is the user and password exchange: a version byte, then each text behind its
        // own length byte. A scripted reply other than 01 00 ends the connection.
        if (m_method == 0x02) {
            unsigned char version, length;
            c.readExact(&version, 1);
            c.readExact(&length, 1);
            std::string user(length, '\0');
            c.readExact(&user[0], length);
            c.readExact(&length, 1);
            std::string password(length, '\0');
            c.readExact(&password[0], length);
            m_server.record("auth:" + user + ":" + password);
            c.send(m_authReply);
            if (m_authReply != std::string("\x01\x00", 2))
                return;
        }
        unsigned char request[4];
        if (!c.readExact(request, 4))
            return;
        std::string host;
        // Type 1 carries four raw address bytes; otherwise a length byte and a name are read.
        if (request[3] == 0x01) {
            unsigned char address[4];
            c.readExact(address, 4);
            char text[32];
            std::snprintf(text, sizeof text, "%u.%u.%u.%u", address[0], address[1], address[2], address[3]);
            host = text;
        } else {
            unsigned char length;
            c.readExact(&length, 1);
            host.assign(length, '\0');
            c.readExact(&host[0], length);
        }
        unsigned char portBytes[2];
        c.readExact(portBytes, 2);
        // High byte first: 0x1F and 0x90 give 31 * 256 + 144 = 8080.
        const int port = portBytes[0] << 8 | portBytes[1];
        m_server.record("connect:" + std::to_string(request[3]) + ":" + host + ":" + std::to_string(port));
        const int fd = connectTo(host, port);
        if (fd < 0) {
            c.send(std::string("\x05\x05\x00\x01\0\0\0\0\0\0", 10));
            return;
        }
        // A full reply with a domain-name address, to prove the client reads all of it.
        c.send(std::string("\x05\x00\x00\x03\x09localhost\x1f\x90", 4 + 1 + 9 + 2));
        pumpBoth(c.fd(), fd);
        ::close(fd);
    })
{
}

ScriptedHttpServer::ScriptedHttpServer(Reply reply)
    : m_reply(std::move(reply))
    , m_server([this](TestConnection& c) {
        const std::string request = c.readHead();
        m_server.record(request);
        m_reply(request, c);
    })
{
}

ScriptedHttpServer::ScriptedHttpServer(const std::string& answer)
    : ScriptedHttpServer([answer](const std::string&, TestConnection& c) { c.send(answer); })
{
}

std::wstring ScriptedHttpServer::url(const std::string& path) const
{
    const std::string text = "http://127.0.0.1:" + std::to_string(port()) + path;
    // Widens char by char, which holds for ASCII text only.
    return std::wstring(text.begin(), text.end());
}
