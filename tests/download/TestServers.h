#ifndef TESTS_DOWNLOAD_TESTSERVERS_H
#define TESTS_DOWNLOAD_TESTSERVERS_H

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// One accepted connection of a test server.
class TestConnection
{
public:
    explicit TestConnection(int fd) : m_fd(fd) {}
    int fd() const { return m_fd; }
    // Reads through the first blank line; answers what came.
    std::string readHead();
    bool readExact(void* buffer, size_t count);
    bool send(const std::string& bytes);
    // Ends the connection with a reset instead of an orderly close.
    void reset();
    bool isReset() const { return m_reset; }

private:
    int m_fd;
    bool m_reset = false;
};

// A TCP server on 127.0.0.1 that runs a handler per connection on a thread of its own.
class TestServer
{
public:
    using Handler = std::function<void(TestConnection&)>;
    explicit TestServer(Handler handler);
    ~TestServer();

    int port() const { return m_port; }
    int connections() const { return m_connections; }
    // Texts the handlers recorded, in order.
    std::vector<std::string> records() const;
    void record(const std::string& text);

private:
    void acceptLoop();

    Handler m_handler;
    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_connections{0};
    std::thread m_acceptThread;
    std::mutex m_lock;
    std::vector<std::thread> m_workers;
    std::vector<std::string> m_records;
    std::vector<int> m_open;
};

// Connects to 127.0.0.1 or a name; -1 on failure.
int connectTo(const std::string& host, int port);
// Copies bytes both ways until either side closes.
void pumpBoth(int a, int b);

// An HTTP CONNECT proxy that records each request head and tunnels to the target.
class ConnectProxy
{
public:
    explicit ConnectProxy(const std::string& answer = "HTTP/1.1 200 Connection established\r\n\r\n");
    int port() const { return m_server.port(); }
    std::vector<std::string> requests() const { return m_server.records(); }

private:
    std::string m_answer;
    TestServer m_server;
};

// A SOCKS5 proxy: method choice, user/password answer and what it was sent are scripted and recorded.
class SocksProxy
{
public:
    SocksProxy(unsigned char method, std::string authReply = std::string("\x01\x00", 2));
    int port() const { return m_server.port(); }
    // "greeting:<hex>", "auth:<user>:<password>", "connect:<atyp>:<host>:<port>"
    std::vector<std::string> records() const { return m_server.records(); }

private:
    unsigned char m_method;
    std::string m_authReply;
    TestServer m_server;
};

#endif

// An HTTP peer that records each request head and answers as its script says.
class ScriptedHttpServer
{
public:
    using Reply = std::function<void(const std::string& request, TestConnection& connection)>;
    explicit ScriptedHttpServer(Reply reply);
    // A whole answer sent at once.
    explicit ScriptedHttpServer(const std::string& answer);
    int port() const { return m_server.port(); }
    std::wstring url(const std::string& path) const;
    std::vector<std::string> requests() const { return m_server.records(); }
    int connections() const { return m_server.connections(); }

private:
    Reply m_reply;
    TestServer m_server;
};
