// The programs behind races.txt, one shape of race each: g++ -std=c++17 -O1 -g1 -fsanitize=thread with Qt 5, ./races SHAPE.
#include <QCoreApplication>
#include <QGuiApplication>
#include <QApplication>
#include <QHash>
#include <QVector>
#include <QString>
#include <QImage>
#include <QTimer>
#include <QFileDialog>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTcpSocket>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QThread>
#include <atomic>
#include <cstring>
#include <thread>

// The data that the two threads of ourThreads() share without a lock; each run works on one
// member.
struct Store {
    QHash<int, int> table;
    // Parentheses give 64 zeros, braces would give one element of value 64. The indices i % 64
    // rely on this size.
    QVector<int> rows = QVector<int>(64);
    QString text;
};

// Atomic, so the flag adds no race of its own to the one on the Store. It is never set back to
// false: a second ourThreads() in the same process would have a worker that leaves its loop at
// once.
static std::atomic<bool> stop{false};

// Kept out of line, the function stays a frame of its own in the sanitizer's stacks at -O1. It
// grows the table while readTable() looks up keys 0 to 49.
__attribute__((noinline)) void fillTable(Store* s)
{
    for (int i = 0; i < 20000 && !stop; ++i)
        s->table.insert(i, i);
}

__attribute__((noinline)) int readTable(Store* s)
{
    int sum = 0;
    for (int i = 0; i < 20000; ++i)
        sum += s->table.value(i % 50);
    return sum;
}

__attribute__((noinline)) void replaceRows(Store* s)
{
    for (int i = 0; i < 200000 && !stop; ++i)
        s->rows.replace(i % 64, i);
}

// value() is const and does not detach, so it reads the very buffer that replaceRows() writes.
__attribute__((noinline)) int readRows(Store* s)
{
    int sum = 0;
    for (int i = 0; i < 200000; ++i)
        sum += s->rows.value(i % 64);
    return sum;
}

__attribute__((noinline)) void appendText(Store* s)
{
    for (int i = 0; i < 20000 && !stop; ++i)
        s->text.append(QLatin1Char('x'));
}

__attribute__((noinline)) int readText(Store* s)
{
    int sum = 0;
    for (int i = 0; i < 20000; ++i)
        sum += s->text.size();
    return sum;
}

// Here both threads modify the string. There is no check of stop, which is set only after this
// function has returned.
__attribute__((noinline)) int appendTextToo(Store* s)
{
    for (int i = 0; i < 20000; ++i)
        s->text.append(QLatin1Char('y'));
    return s->text.size();
}

// Runs write on a worker and read on the calling thread over one Store. The worker may still be in
// its loop when read returns, so s can be deleted only after join().
template <typename W, typename R>
int ourThreads(W write, R read)
{
    Store* s = new Store;
    std::thread worker([s, write] { write(s); });
    int sum = read(s);
    stop = true;
    worker.join();
    delete s;
    return sum;
}

int main(int argc, char** argv)
{
    const char* shape = argc > 1 ? argv[1] : "";
    // The comparison makes use of the sum, so the reads have a visible result: the exit status is
    // 1 if it happens to be 42, otherwise 0.
    if (!std::strcmp(shape, "qhash"))
        return ourThreads(fillTable, readTable) == 42;
    if (!std::strcmp(shape, "qvector"))
        return ourThreads(replaceRows, readRows) == 42;
    if (!std::strcmp(shape, "qstring"))
        return ourThreads(appendText, readText) == 42;
    if (!std::strcmp(shape, "qstring-both"))
        return ourThreads(appendText, appendTextToo) == 42;
    if (!std::strcmp(shape, "handover")) {
        QCoreApplication app(argc, argv);
        QObject target;
        int* got = new int(0);
        std::thread worker([&] {
            for (int i = 0; i < 50; ++i) {
                QString note = QString::number(i);
                // The target lives in the main thread, so the lambda runs inside app.exec(). Its
                // copy of note shares the buffer allocated by the worker, which the main thread
                // may then be the one to free. The lengths add up to 10 * 1 + 40 * 2 = 90.
                QMetaObject::invokeMethod(&target, [got, note] { *got += note.size(); }, Qt::QueuedConnection);
            }
            // Posted last by the same thread, so the 50 calls are delivered before the loop ends.
            QMetaObject::invokeMethod(&app, &QCoreApplication::quit, Qt::QueuedConnection);
        });
        app.exec();
        worker.join();
        delete got;
        return 0;
    }
    if (!std::strcmp(shape, "image")) {
        QGuiApplication app(argc, argv);
        // The program starts no thread here; any second thread is one that Qt uses inside the
        // scaling or conversion.
        for (int n = 0; n < 20; ++n) {
            QImage image(1600, 1200, QImage::Format_ARGB32);
            image.fill(n);
            QImage smaller = image.scaled(800, 600, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            QImage other = image.convertToFormat(QImage::Format_RGB888);
            if (smaller.isNull() || other.isNull())
                return 1;
        }
        return 0;
    }
    if (!std::strcmp(shape, "filedialog")) {
        QApplication app(argc, argv);
        QFileDialog dialog(nullptr, "x", "/usr/share");
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.show();
        // Seven directory changes from 400 to 2800 ms, all before the quit at 4000 ms. i is copied
        // because the loop is over before the first timer fires.
        for (int i = 1; i < 8; ++i) QTimer::singleShot(400 * i, [&, i] { dialog.setDirectory(i % 2 ? "/usr/lib/x86_64-linux-gnu" : "/usr/share/doc"); });
        QTimer::singleShot(4000, &app, &QCoreApplication::quit);
        return app.exec();
    }
    if (!std::strcmp(shape, "network")) {
        QCoreApplication app(argc, argv);
        QTcpServer server;
        server.listen(QHostAddress::LocalHost);
        QObject::connect(&server, &QTcpServer::newConnection, [&] {
            QTcpSocket* socket = server.nextPendingConnection();
            QObject::connect(socket, &QTcpSocket::readyRead, [socket] {
                socket->readAll();
                socket->write("HTTP/1.1 200 OK\r\nContent-Length: 5\r\nConnection: close\r\n\r\nhello");
                socket->disconnectFromHost();
            });
        });
        QNetworkAccessManager manager;
        int left = 8;
        // The requests run one after another: each finished reply starts the next until left falls
        // from 8 to 0. The lambda calls itself through a reference to next, so next must live
        // until exec() returns.
        std::function<void()> next = [&] {
            QNetworkReply* reply = manager.get(QNetworkRequest(QUrl(QString("http://127.0.0.1:%1/").arg(server.serverPort()))));
            QObject::connect(reply, &QNetworkReply::finished, [&, reply] {
                reply->readAll();
                reply->deleteLater();
                if (--left)
                    next();
                else
                    app.quit();
            });
        };
        next();
        return app.exec();
    }
    if (!std::strcmp(shape, "dbus")) {
        QCoreApplication app(argc, argv);
        for (int i = 0; i < 5; ++i) {
            QDBusMessage m = QDBusMessage::createMethodCall("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                            "org.freedesktop.DBus", "ListNames");
            // Blocks until the reply or an error comes; the result is dropped, so the exit status
            // is 0 even without a session bus.
            QDBusConnection::sessionBus().call(m);
        }
        return 0;
    }
    if (!std::strcmp(shape, "handover-filter")) {
        // An event filter of the application sees the worker's queued call first.
        struct Filter : QObject {
            int seen = 0;
            bool eventFilter(QObject*, QEvent* event) override
            {
                seen += event->type() == QEvent::MetaCall;
                // With true the event would stop here, the queued quit would never run and exec()
                // would not return.
                return false;
            }
        } filter;
        QCoreApplication app(argc, argv);
        app.installEventFilter(&filter);
        std::thread worker([&] {
            for (int i = 0; i < 50; ++i)
                QMetaObject::invokeMethod(&app, "applicationNameChanged", Qt::QueuedConnection);
            QMetaObject::invokeMethod(&app, "quit", Qt::QueuedConnection);
        });
        app.exec();
        worker.join();
        // Exit status 0 means that at least one queued call passed the filter; the worker posts
        // 51, the quit included.
        return filter.seen == 0;
    }
    return 2;
}
