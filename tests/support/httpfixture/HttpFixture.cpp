#include "HttpFixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>

HttpFixture::HttpFixture() : m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = m_server->nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
            connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                m_buffers.remove(socket);
                socket->deleteLater();
            });
        }
    });
}

HttpFixture::~HttpFixture() = default;

bool HttpFixture::start()
{
    return m_server->listen(QHostAddress::LocalHost, 0);
}

void HttpFixture::stop()
{
    m_server->close();
}

quint16 HttpFixture::port() const
{
    return m_server->serverPort();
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
    m_routes.insert(method + ' ' + path, reply);
}

QList<HttpFixture::Request> HttpFixture::requestsTo(const QByteArray& targetStart) const
{
    QList<Request> found;
    for (const Request& r : m_requests)
        if (r.target.startsWith(targetStart))
            found << r;
    return found;
}

bool HttpFixture::waitForRequest(const QByteArray& targetStart, int msecs)
{
    QElapsedTimer timer;
    timer.start();
    while (requestsTo(targetStart).isEmpty() && timer.elapsed() < msecs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return !requestsTo(targetStart).isEmpty();
}

void HttpFixture::readFrom(QTcpSocket* socket)
{
    QByteArray& buffer = m_buffers[socket];
    buffer += socket->readAll();
    for (;;) {
        const int headEnd = buffer.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return;
        const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
        Request request;
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        request.target = first.value(1);
        for (int i = 1; i < lines.size(); ++i) {
            const int colon = lines[i].indexOf(':');
            if (colon > 0)
                request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
        }
        const int length = request.headers.value("content-length").toInt();
        if (buffer.size() < headEnd + 4 + length)
            return;
        request.body = buffer.mid(headEnd + 4, length);
        buffer.remove(0, headEnd + 4 + length);
        m_requests << request;
        answer(socket, request);
    }
}

void HttpFixture::answer(QTcpSocket* socket, const Request& request)
{
    const QByteArray path = request.target.split('?').value(0);
    Reply reply;
    if (m_routes.contains(request.method + ' ' + request.target))
        reply = m_routes.value(request.method + ' ' + request.target);
    else if (m_routes.contains(request.method + ' ' + path))
        reply = m_routes.value(request.method + ' ' + path);
    else
        reply = Reply{404, "text/plain", "not found"};
    QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + (reply.status == 200 ? " OK" : " Error")
                     + "\r\nContent-Type: " + reply.contentType + "\r\nContent-Length: "
                     + QByteArray::number(reply.body.size()) + "\r\nConnection: keep-alive\r\n\r\n" + reply.body;
    socket->write(out);
}
