#include "XServer.h"

#include "TestWait.h"

#include <QDateTime>
#include <QDir>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <string>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// The X connection setup with no authorisation, least significant byte first; the
// answer's first byte is 1 when the server takes the client.
bool takesClient(int fd, int ms)
{
    const unsigned char setup[12] = {'l', 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    ms = std::max(ms, 100);   // zero would be no limit at all
    timeval limit = {ms / 1000, (ms % 1000) * 1000};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    if (::send(fd, setup, sizeof setup, MSG_NOSIGNAL) != ssize_t(sizeof setup))
        return false;
    unsigned char answer[8];
    return ::recv(fd, answer, sizeof answer, MSG_WAITALL) == ssize_t(sizeof answer) && answer[0] == 1;
}

enum class Socket { Absent, Ours, Other };

// Who listens on one of the display's two local sockets: a client's library tries
// the abstract one first, then the one in the file system.
Socket listener(int number, bool abstract, qint64 pid, int ms)
{
    const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
    sockaddr_un address;
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path + (abstract ? 1 : 0), path.data(), path.size());
    const socklen_t length = socklen_t(offsetof(sockaddr_un, sun_path) + (abstract ? 1 : 0) + path.size() + (abstract ? 0 : 1));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return Socket::Other;
    Socket who = Socket::Absent;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), length) == 0) {
        ucred peer;
        socklen_t size = sizeof peer;
        const bool ours = ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.pid == pid;
        who = ours && takesClient(fd, ms) ? Socket::Ours : Socket::Other;
    } else if (errno != ENOENT && errno != ECONNREFUSED) {
        who = Socket::Other;
    }
    ::close(fd);
    return who;
}

// Every local way to the display leads to this server, and it takes a client.
bool answersAsItself(int number, qint64 pid, int ms)
{
    const Socket abstract = listener(number, true, pid, ms);
    const Socket file = listener(number, false, pid, ms);
    return abstract != Socket::Other && file != Socket::Other && (abstract == Socket::Ours || file == Socket::Ours);
}

}

XServer::~XServer()
{
    stop();
}

bool XServer::start(const QString& screen)
{
    const qint64 deadline = QDateTime::currentMSecsSinceEpoch() + testwait::deadlineMs();
    m_error.clear();
    // A server that ends at once (its display taken under it) is started again.
    for (int attempt = 1; attempt <= 3; ++attempt) {
        if (startOnce(screen, deadline))
            return true;
        stop();
        if (QDateTime::currentMSecsSinceEpoch() >= deadline)
            break;
    }
    return false;
}

bool XServer::startOnce(const QString& screen, qint64 deadline)
{
    const auto left = [deadline] { return int(std::max<qint64>(0, deadline - QDateTime::currentMSecsSinceEpoch())); };
    m_display.clear();
    // What the server says goes to a file: nobody need read a pipe for it not to block.
    m_log.setFileTemplate(QDir::tempPath() + QStringLiteral("/xserver-XXXXXX.log"));
    if (!m_log.open()) {
        m_error = QStringLiteral("no file for the X server's messages in ") + QDir::tempPath();
        return false;
    }
    m_log.resize(0);
    m_log.seek(0);
    m_process.setStandardErrorFile(m_log.fileName(), QIODevice::Append);
    m_process.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-noreset"),
                                             QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-screen"),
                                             QStringLiteral("0"), screen});
    if (!m_process.waitForStarted(left())) {
        m_error = QStringLiteral("Xvfb does not start: ") + m_process.errorString();
        return false;
    }
    const auto ended = [this] {
        m_error = QStringLiteral("Xvfb ended: ") + QString::fromLocal8Bit(m_log.readAll()).trimmed();
        return false;
    };
    // The server names the display it took once it is ready for clients.
    QByteArray said;
    while (!said.contains('\n')) {
        if (m_process.state() == QProcess::NotRunning)
            return ended();
        if (left() == 0) {
            m_error = QStringLiteral("Xvfb named no display within the deadline");
            return false;
        }
        m_process.waitForReadyRead(100);
        said += m_process.readAllStandardOutput();
    }
    bool ok = false;
    const int number = said.trimmed().toInt(&ok);
    if (!ok) {
        m_error = QStringLiteral("Xvfb named no display: ") + QString::fromLatin1(said);
        return false;
    }
    // (Without an event loop only a wait on the process learns that it ended.)
    const auto gone = [this] { return m_process.state() == QProcess::NotRunning || m_process.waitForFinished(0); };
    const bool answers = testwait::pollUntil([&] { return gone() || answersAsItself(number, m_process.processId(), left()); }, left());
    if (gone())
        return ended();
    if (!answers) {
        m_error = QStringLiteral("Xvfb named display :%1, where it did not answer as itself within the deadline").arg(number);
        return false;
    }
    m_display = u':' + QString::number(number);
    return true;
}

void XServer::stop()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(testwait::deadlineMs())) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
    m_display.clear();
}

bool XServer::isRunning() const
{
    return m_process.state() != QProcess::NotRunning;
}
