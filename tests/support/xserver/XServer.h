#ifndef TESTS_SUPPORT_XSERVER_XSERVER_H
#define TESTS_SUPPORT_XSERVER_XSERVER_H

#include <QProcess>
#include <QString>
#include <QTemporaryFile>

// An X server (Xvfb) of a test's own. It picks a free display itself, and start()
// returns only once this very server answers there. It never resets: a server that
// resets when its last client leaves drops a client connecting meanwhile ("could not
// connect to display"), as when a program starts again right after it ended.
class XServer
{
public:
    XServer() = default;
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    // One screen of the geometry given ("1280x1024x24"); false with error() when no
    // server answered within the suite's deadline.
    bool start(const QString& screen);
    void stop();
    bool isRunning() const;
    // ":N", for DISPLAY.
    QString display() const { return m_display; }
    QString error() const { return m_error; }
    QProcess& process() { return m_process; }

private:
    bool startOnce(const QString& screen, qint64 deadline);

    QProcess m_process;
    QTemporaryFile m_log;
    QString m_display;
    QString m_error;
};

#endif
