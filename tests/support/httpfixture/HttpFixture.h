#ifndef TESTS_HTTPFIXTURE_H
#define TESTS_HTTPFIXTURE_H

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

class QTcpServer;
class QTcpSocket;

// An HTTP/1.1 server on 127.0.0.1 that answers canned routes and records every
// request. It runs on the caller's event loop; unknown paths answer 404.
class HttpFixture : public QObject
{
    Q_OBJECT

public:
    struct Request {
        QByteArray method;
        QByteArray target;  // path with its query
        QHash<QByteArray, QByteArray> headers;  // names in lower case
        QByteArray body;
    };
    struct Reply {
        int status = 200;
        QByteArray contentType = "text/html; charset=utf-8";
        QByteArray body;
    };

    HttpFixture();
    ~HttpFixture() override;

    bool start();
    void stop();
    quint16 port() const;
    // "127.0.0.1:port".
    QString hostAndPort() const;
    QString url(const QString& path) const;

    // The path matches the request target without its query, or with it when the
    // route names one.
    void route(const QByteArray& method, const QByteArray& path, const Reply& reply);
    QList<Request> requests() const { return m_requests; }
    // Requests whose target starts with the text.
    QList<Request> requestsTo(const QByteArray& targetStart) const;
    // Spins the event loop until a request to the target arrived (or the time is up).
    bool waitForRequest(const QByteArray& targetStart, int msecs = 5000);

private:
    void readFrom(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const Request& request);

    QTcpServer* m_server;
    QHash<QByteArray, Reply> m_routes;
    QHash<QTcpSocket*, QByteArray> m_buffers;
    QList<Request> m_requests;
};

#endif
