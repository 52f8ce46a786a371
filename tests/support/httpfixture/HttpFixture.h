#ifndef TESTS_HTTPFIXTURE_H
#define TESTS_HTTPFIXTURE_H

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "TestWait.h"

class QTcpServer;
class QTcpSocket;

// An HTTP/1.1 server on 127.0.0.1 that answers canned routes and records every
// request. It runs on a thread of its own, so callers that block while they wait
// for an answer still get one. Unknown paths answer 404. The server is made,
// run and freed on that thread, and everything the two threads share goes
// through the standard library's locks, which the thread sanitizer sees
// (Qt's queued calls hand over under locks of Qt's that it cannot see).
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
    // Asked first, on the server's thread; answers when it returns true.
    void setHandler(std::function<bool(const Request&, Reply*)> handler);
    QList<Request> requests() const;
    // Requests whose target starts with the text.
    QList<Request> requestsTo(const QByteArray& targetStart) const;
    // Spins the caller's event loop until such a request arrived (or the time is up).
    bool waitForRequest(const QByteArray& targetStart, int msecs = testwait::deadlineMs());

private:
    friend class HttpFixtureServer;
    Reply answerFor(const Request& request);

    void serve();

    mutable std::mutex m_mutex;
    std::condition_variable m_listening;
    std::thread m_thread;
    std::atomic<bool> m_stopping{false};
    bool m_started = false;
    bool m_ready = false;
    quint16 m_port = 0;
    QHash<QByteArray, Reply> m_routes;
    QList<Request> m_requests;
    std::function<bool(const Request&, Reply*)> m_handler;
};

#endif
