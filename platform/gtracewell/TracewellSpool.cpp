/*
 * Appends lines to a spool file and hands out identifiers, for threads and processes working at
 * the same time. Each operation that touches the files takes the object's mutex, opens the lock
 * file if needed, holds flock on it, and only then works on the spool or the counter. The spool's
 * descriptor is kept between calls but compared with the file name before each append, because
 * takeSpool, perhaps in another process, may have renamed the file.
 */
#include "TracewellSpool.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

// O_CLOEXEC keeps the descriptor out of programs the process starts; the mode, owner only, counts
// just when the file is created.
int openFile(const QString& path, int flags)
{
    return ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC, 0600);
}

// Appends the lines in one write, or nothing: a short write (a full disk) is cut back, so
// that no reader ever sees half a line. Lines that may not take the reserve leave it free.
// Called under the spool lock.
bool appendWhole(int fd, const std::string& text, bool fromReserve)
{
    // The size to cut back to. It stays right only while the spool lock keeps others from
    // appending.
    struct stat before;
    if (::fstat(fd, &before) != 0)
        return false;
    // With 10000 bytes free, a text of 2000 is refused, as 2000 + 8192 is more. If fstatvfs fails,
    // the check is passed over and the write itself decides.
    struct statvfs disk;
    if (!fromReserve && ::fstatvfs(fd, &disk) == 0
        && qint64(disk.f_bavail) * qint64(disk.f_frsize) < qint64(text.size()) + TracewellSpool::reserveBytes) {
        errno = ENOSPC;
        return false;
    }
    ssize_t written;
    // A write interrupted with -1 has written nothing, so repeating it cannot double the text.
    do {
        written = ::write(fd, text.data(), text.size());
    } while (written < 0 && errno == EINTR);
    if (written == ssize_t(text.size()))
        return true;
    // If 40 of 100 bytes went into a file of 500, it is cut from 540 back to 500.
    if (written > 0)
        while (::ftruncate(fd, before.st_size) != 0 && errno == EINTR) {
        }
    return false;
}

// Holds the spool lock of one folder for a scope.
class FileLock
{
public:
    // Waits until the lock is granted. An error other than an interruption sets m_fd to -1, so
    // held() answers false and the destructor unlocks nothing. The descriptor is borrowed and is
    // not closed here.
    explicit FileLock(int fd) : m_fd(fd)
    {
        while (m_fd >= 0 && ::flock(m_fd, LOCK_EX) != 0) {
            if (errno != EINTR) {
                m_fd = -1;
                break;
            }
        }
    }
    ~FileLock()
    {
        if (m_fd >= 0)
            ::flock(m_fd, LOCK_UN);
    }
    bool held() const { return m_fd >= 0; }

private:
    int m_fd;
};

}

// Both descriptors are opened at first use and kept until destruction, so making a TracewellSpool
// creates no folder or file.
class TracewellSpool::Private
{
public:
    explicit Private(const QString& folder) : folder(folder) {}
    ~Private()
    {
        closeFd(spoolFd);
        closeFd(lockFd);
    }

    // Sets the caller's variable to -1, so closing twice does no harm.
    static void closeFd(int& fd)
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }

    QString path(const char* name) const { return folder + QLatin1Char('/') + QLatin1String(name); }

    bool openLock()
    {
        if (lockFd >= 0)
            return true;
        if (!QDir().mkpath(folder))
            return false;
        ::chmod(QFile::encodeName(folder).constData(), 0700);
        lockFd = openFile(path("spool.lock"), O_RDWR | O_CREAT);
        return lockFd >= 0;
    }

    // Under the lock: the spool as it is named now, reopened after a shipper renamed it.
    bool openSpool()
    {
        struct stat named;
        struct stat open;
        const QByteArray spoolName = QFile::encodeName(path("spool.jsonl"));
        // The device is compared as well, since inode numbers are unique only within one file
        // system. A missing name fails stat and leads to a new file below.
        if (spoolFd >= 0 && ::stat(spoolName.constData(), &named) == 0 && ::fstat(spoolFd, &open) == 0
            && named.st_ino == open.st_ino && named.st_dev == open.st_dev)
            return true;
        closeFd(spoolFd);
        spoolFd = openFile(path("spool.jsonl"), O_WRONLY | O_APPEND | O_CREAT);
        return spoolFd >= 0;
    }

    // The counter file holds the last identifier as decimal text: "41" gives 42, and a new, empty
    // file gives 1. Needs the spool lock, or two callers could read the same number.
    bool nextId(long* id)
    {
        const int fd = openFile(path("counter"), O_RDWR | O_CREAT);
        if (fd < 0)
            return false;
        // One byte is kept back from the read, so strtol finds a terminating zero.
        char buffer[32] = {};
        const ssize_t read = ::pread(fd, buffer, sizeof buffer - 1, 0);
        const long last = read > 0 ? std::strtol(buffer, nullptr, 10) : 0;
        const std::string next = std::to_string(last + 1);
        const bool ok = read >= 0 && ::ftruncate(fd, 0) == 0
            && ::pwrite(fd, next.data(), next.size(), 0) == ssize_t(next.size());
        ::close(fd);
        if (ok)
            *id = last + 1;
        return ok;
    }

    // Takes a copy to add the line feed, so that both go out in one write. The caller holds the
    // lock.
    bool appendLocked(std::string line, bool fromReserve)
    {
        line += '\n';
        return openSpool() && appendWhole(spoolFd, line, fromReserve);
    }

    QString folder;
    std::mutex lock; // flock does not part threads sharing one descriptor
    int lockFd = -1;
    int spoolFd = -1;
};

TracewellSpool::TracewellSpool() : TracewellSpool(defaultFolder())
{
}

TracewellSpool::TracewellSpool(const QString& folder) : d(new Private(folder))
{
}

// Defined here, where Private is complete, as unique_ptr needs the full type to delete it.
TracewellSpool::~TracewellSpool() = default;

QString TracewellSpool::defaultFolder()
{
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    // A relative path counts as unset.
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QLatin1String("/.local/share");
    return base + QLatin1String("/GTracewell");
}

QString TracewellSpool::folder() const
{
    return d->folder;
}

QString TracewellSpool::spoolPath() const
{
    return d->path("spool.jsonl");
}

bool TracewellSpool::append(const std::string& line, bool fromReserve)
{
    std::lock_guard<std::mutex> guard(d->lock);
    if (!d->openLock())
        return false;
    // Declared after the mutex guard, so flock is released before the next thread can enter.
    FileLock held(d->lockFd);
    return held.held() && d->appendLocked(line, fromReserve);
}

bool TracewellSpool::appendLines(const std::vector<std::string>& lines)
{
    // Nothing to write is a success and does not touch the folder.
    if (lines.empty())
        return true;
    std::string text;
    size_t size = 0;
    for (const std::string& line : lines)
        size += line.size() + 1;
    text.reserve(size);
    for (const std::string& line : lines) {
        text += line;
        text += '\n';
    }
    std::lock_guard<std::mutex> guard(d->lock);
    if (!d->openLock())
        return false;
    FileLock held(d->lockFd);
    // The text already ends in a line feed; appendLocked would add an empty line.
    return held.held() && d->openSpool() && appendWhole(d->spoolFd, text, false);
}

bool TracewellSpool::appendWithNewId(const std::function<std::string(long)>& makeLine, long* id)
{
    std::lock_guard<std::mutex> guard(d->lock);
    if (!d->openLock())
        return false;
    FileLock held(d->lockFd);
    long next = 0;
    // The counter moves on before the line is written, so a failed append skips a number and does
    // not give it out twice.
    if (!held.held() || !d->nextId(&next) || !d->appendLocked(makeLine(next), true))
        return false;
    *id = next;
    return true;
}

// A file already at the target is replaced, and a target on another file system fails. spoolFd
// still points to the renamed file until openSpool() compares it again.
bool TracewellSpool::takeSpool(const QString& target)
{
    std::lock_guard<std::mutex> guard(d->lock);
    if (!d->openLock())
        return false;
    FileLock held(d->lockFd);
    return held.held()
        && ::rename(QFile::encodeName(spoolPath()).constData(), QFile::encodeName(target).constData()) == 0;
}

void appendJsonString(std::string& out, const std::string& text)
{
    out += '"';
    for (const char c : text) {
        // Where char is signed, UTF-8 bytes from 0x80 up would be negative and be taken for
        // control characters.
        const unsigned char u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (u < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", u);
            out += escaped;
        } else {
            out += c;
        }
    }
    out += '"';
}
