/*
 * Answers HTTP requests on a loopback port from a second thread and keeps each parsed request for
 * the test to look at. start() launches serve(), which listens, publishes the port and runs an
 * event loop until a timer sees the stop flag. The server class cuts requests out of each socket's
 * byte stream and passes them to answerFor(), which records the request and then tries the
 * handler, the routes and last a 404. The port, the routes, the handler and the request list are
 * shared between the threads under m_mutex.
 */
#include "HttpFixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

// The listening side, living on the fixture's thread.
class HttpFixtureServer : public QTcpServer
{
public:
    explicit HttpFixtureServer(HttpFixture* fixture) : m_fixture(fixture)
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal may stand for several waiting sockets, so the queue is
            // emptied each time.
            while (QTcpSocket* socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
                connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                    // The buffer is dropped with its socket, so a later socket at the same address
                    // cannot inherit old bytes. The socket is still emitting its signal here,
                    // hence deleteLater().
                    m_buffers.remove(socket);
                    socket->deleteLater();
                });
            }
        });
    }

private:
    void readFrom(QTcpSocket* socket)
    {
        QByteArray& buffer = m_buffers[socket];
        buffer += socket->readAll();
        // A read may bring part of a request or several at once. Whole requests are taken off the
        // front one by one; an unfinished one stays buffered until the next readyRead and is then
        // parsed again from its start.
        for (;;) {
            const int headEnd = buffer.indexOf("\r\n\r\n");
            if (headEnd < 0)
                return;
            const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
            HttpFixture::Request request;
            const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
            request.method = first.value(0);
            request.target = first.value(1);
            for (int i = 1; i < lines.size(); ++i) {
                const int colon = lines[i].indexOf(':');
                if (colon > 0)
                    request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
            }
            // Without the header the value is empty and toInt() gives 0, so the request counts as
            // having no body.
            const int length = request.headers.value("content-length").toInt();
            // The 4 is the length of the blank line's "\r\n\r\n". With a head of 50 bytes and a
            // content length of 10, nothing is answered before 64 bytes are there.
            if (buffer.size() < headEnd + 4 + length)
                return;
            request.body = buffer.mid(headEnd + 4, length);
            buffer.remove(0, headEnd + 4 + length);
            const HttpFixture::Reply reply = m_fixture->answerFor(request);
            socket->write("HTTP/1.1 " + QByteArray::number(reply.status) + (reply.status == 200 ? " OK" : " Error")
                          + "\r\nContent-Type: " + reply.contentType + "\r\nContent-Length: "
                          + QByteArray::number(reply.body.size()) + "\r\nConnection: keep-alive\r\n\r\n" + reply.body);
        }
    }

    HttpFixture* m_fixture;
    QHash<QTcpSocket*, QByteArray> m_buffers;
};

HttpFixture::HttpFixture() = default;

HttpFixture::~HttpFixture()
{
    stop();
}

bool HttpFixture::start()
{
    // m_started stays true after a failed listen too: a repeated call gives the same answer, and
    // stop() still has a thread to join.
    if (m_started)
        return m_port != 0;
    m_started = true;
    m_stopping = false;
    m_ready = false;
    m_thread = std::thread([this] { serve(); });
    std::unique_lock<std::mutex> lock(m_mutex);
    // m_ready is also set when listening failed, so this wait ends either way. Testing it covers a
    // notify that came before the wait began.
    m_listening.wait(lock, [this] { return m_ready; });
    return m_port != 0;
}

void HttpFixture::serve()
{
    QEventLoop loop;
    HttpFixtureServer server(this);
    // Port 0 lets the system choose a free port, so fixtures running side by side do not collide.
    const bool ok = server.listen(QHostAddress::LocalHost, 0);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_port = ok ? server.serverPort() : 0;
        m_ready = true;
    }
    m_listening.notify_all();
    if (!ok)
        return;
    // The stop is polled: a call queued from the test's thread would be a
    // hand-over the thread sanitizer cannot see.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (m_stopping)
            loop.quit();
    });
    poll.start(10);
    loop.exec();
}

void HttpFixture::stop()
{
    if (!m_started)
        return;
    m_stopping = true;
    // The join comes back once the poll has seen the flag and serve() has returned; the flag must
    // be set before it.
    m_thread.join();
    m_started = false;
}

quint16 HttpFixture::port() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_port;
}

QString HttpFixture::hostAndPort() const
{
    return QStringLiteral("127.0.0.1:%1").arg(port());
}

QString HttpFixture::url(const QString& path) const
{
    return QStringLiteral("http://") + hostAndPort() + path;
}

void HttpFixture::route(const QByteArray& method, const QByteArray& path, const Reply& reply)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_routes.insert(method + ' ' + path, reply);
}

void HttpFixture::setHandler(std::function<bool(const Request&, Reply*)> handler)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_handler = std::move(handler);
}

QList<HttpFixture::Request> HttpFixture::requests() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

QList<HttpFixture::Request> HttpFixture::requestsTo(const QByteArray& targetStart) const
{
    // Works on the copy that requests() makes, so the mutex is not held while the targets are
    // compared.
    QList<Request> found;
    for (const Request& r : requests())
        if (r.target.startsWith(targetStart))
            found << r;
    return found;
}

bool HttpFixture::waitForRequest(const QByteArray& targetStart, int msecs)
{
    QElapsedTimer timer;
    timer.start();
    // The caller's events are handled between looks at the list. The list is read once more after
    // the loop, so a request that came just as the time ran out still counts.
    while (requestsTo(targetStart).isEmpty() && timer.elapsed() < msecs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return !requestsTo(targetStart).isEmpty();
}

HttpFixture::Reply HttpFixture::answerFor(const Request& request)
{
    std::function<bool(const Request&, Reply*)> handler;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_requests << request;
        // The handler is copied and then called without the lock: m_mutex is not recursive, and a
        // handler that calls requests() or route() would otherwise block itself. The request is
        // already recorded by then.
        handler = m_handler;
    }
    Reply reply;
    // When the handler returns false, whatever it put into the reply is dropped and the routes
    // decide.
    if (handler && handler(request, &reply))
        return reply;
    std::lock_guard<std::mutex> lock(m_mutex);
    // The full target goes first, then the path alone: "GET /a?x=1" looks for a route of that name
    // before it falls back to "GET /a".
    const QByteArray path = request.target.split('?').value(0);
    if (m_routes.contains(request.method + ' ' + request.target))
        return m_routes.value(request.method + ' ' + request.target);
    if (m_routes.contains(request.method + ' ' + path))
        return m_routes.value(request.method + ' ' + path);
    return Reply{404, "text/plain", "not found"};
}
