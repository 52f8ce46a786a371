#ifndef PLATFORM_PASSGATE_PASSGATEHTTP_H
#define PLATFORM_PASSGATE_PASSGATEHTTP_H

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QUrl>

namespace passgate {

struct HttpResult {
    int status = 0;  // 0: no answer
    QByteArray body;
};

// One request on a worker thread of its own, waited for (at most 10 s) without
// running the caller's events. Plain http goes to loopback only.
HttpResult httpCall(const QByteArray& method, const QUrl& url, const QByteArray& body,
                    const QList<QPair<QByteArray, QByteArray>>& headers);

}

#endif
