/*
 * Replaces a file's content through a temporary in the same folder. open checks the target, clears
 * the leftovers of dead writers and creates the temporary; write fills it; commit syncs it, lets
 * place put it under the target's name and then syncs the folder. The first failure is kept in
 * error and makes a later commit refuse, so a caller may test just the last step. cancel, also run
 * by the destructor, drops what has not been committed. The two writeFileAtomically functions run
 * the whole sequence, one from bytes in memory, the other from a callback that writes through a
 * QFile on the same descriptor.
 */
#include "TBXAtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Every name a writer gives its temporary: "<target>.~<pid>-<six characters>".
// The process number tells a leftover of a dead writer from a live one's.
QByteArray temporaryPrefix(const QByteArray& target, pid_t pid)
{
    // For target "/a/b.txt" and process 412 this gives "/a/b.txt.~412-". removeLeftovers parses
    // the same shape, so the two must change together.
    return target + ".~" + QByteArray::number(qint64(pid)) + '-';
}

QByteArray freshName(const QByteArray& target, unsigned attempt)
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    // The attempt number goes into the upper half of the seed, so a retry after a name clash
    // starts from another value even within one clock tick.
    unsigned long long x = (unsigned long long)::getpid() * 2654435761u ^ (unsigned long long)(uintptr_t)&attempt
        ^ ((unsigned long long)attempt << 32) ^ (unsigned long long)::time(nullptr)
        ^ (unsigned long long)::clock();
    QByteArray name = temporaryPrefix(target, ::getpid());
    for (int i = 0; i < 6; ++i) {
        // The low bits of a multiply-and-add generator repeat quickly, so the letter is taken from
        // bit 33 upwards; sizeof letters - 1 leaves out the closing zero.
        x = x * 6364136223846793005ull + 1442695040888963407ull;
        name += letters[(x >> 33) % (sizeof letters - 1)];
    }
    return name;
}

// Termination a process can catch waits while the temporary has a name, so that
// only a kill that cannot be deferred ever finds it there.
class TerminationDeferred
{
public:
    TerminationDeferred()
    {
        sigset_t set;
        sigemptyset(&set);
        for (int s : {SIGTERM, SIGINT, SIGHUP, SIGQUIT})
            sigaddset(&set, s);
        // A blocked signal stays pending and arrives once the destructor restores the old mask.
        // The mask belongs to the calling thread, so the object must be created and destroyed on
        // the same one.
        pthread_sigmask(SIG_BLOCK, &set, &m_old);
    }
    ~TerminationDeferred() { pthread_sigmask(SIG_SETMASK, &m_old, nullptr); }
    TerminationDeferred(const TerminationDeferred&) = delete;
    TerminationDeferred& operator=(const TerminationDeferred&) = delete;

private:
    sigset_t m_old;
};

// Syncing a file covers its content but not its entry in the folder, hence this second step after
// the rename. A failure is ignored because the new file is already in place.
void syncFolder(const QByteArray& dir)
{
    const int dfd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

} // namespace

class TBXAtomicFilePrivate
{
public:
    // Keeps the first error and ignores later ones, so a follow-up EBADF never hides the real
    // cause. An err of 0 becomes EIO, because error 0 means no failure. The false result lets
    // callers return the call directly.
    bool fail(int err)
    {
        if (!error)
            error = err ? err : EIO;
        return false;
    }
    bool place();
    bool linkAndRename();

    QString fileName;
    QByteArray target;
    // Folder of the resolved target: the temporary must be made here, since neither a link nor a
    // rename can cross file systems.
    QByteArray dir;
    int fd = -1;
    bool unnamed = false;
    QByteArray path;   // the temporary's name while it has one
    int error = 0;
};

TBXAtomicFile::TBXAtomicFile(const QString& fileName) : d(new TBXAtomicFilePrivate)
{
    d->fileName = fileName;
}

TBXAtomicFile::~TBXAtomicFile()
{
    cancel();
}

bool TBXAtomicFile::open()
{
    // Calling open again on an open file changes nothing; after a failure it stays refused.
    if (d->fd >= 0 || d->error)
        return d->fd >= 0;
    // A link is followed, so the file it points to gets the new content.
    QFileInfo info(d->fileName);
    if (info.isSymLink() && info.exists())
        info = QFileInfo(info.canonicalFilePath());
    d->target = QFile::encodeName(info.absoluteFilePath());
    d->dir = QFile::encodeName(info.absolutePath());
    // A file the user may not write is left alone: the rename would replace it
    // all the same. A file without any write bit counts as read-only even for root.
    struct stat existing;
    const bool exists = ::stat(d->target.constData(), &existing) == 0;
    if (exists && (S_ISDIR(existing.st_mode) || ::access(d->target.constData(), W_OK) != 0
                   || (existing.st_mode & 0222) == 0))
        return d->fail(S_ISDIR(existing.st_mode) ? EISDIR : EACCES);
    removeLeftovers(QFile::decodeName(d->target));
    // Where the file system has no unnamed files, a named temporary is written instead.
    d->fd = ::open(d->dir.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    // The unnamed file is opened without O_EXCL, because that flag would forbid linkat to give it
    // a name later.
    d->unnamed = d->fd >= 0;
    if (!d->unnamed) {
        QByteArray tmpl = temporaryPrefix(d->target, ::getpid()) + "XXXXXX";
        // mkostemp overwrites the six X characters inside tmpl, which then holds the real name.
        d->fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
        if (d->fd < 0)
            return d->fail(errno);
        d->path = tmpl;
    }
    mode_t mode;
    if (exists) {
        mode = existing.st_mode & 07777;
    } else {
        // The mask can be read only by setting it, so it is put back at once. With mask 022 a new
        // file gets 0666 & ~022 = 0644.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    if (::fchmod(d->fd, mode) != 0) {
        const int err = errno;
        cancel();
        return d->fail(err);
    }
    return true;
}

bool TBXAtomicFile::isOpen() const
{
    return d->fd >= 0;
}

QString TBXAtomicFile::fileName() const
{
    return d->fileName;
}

int TBXAtomicFile::handle() const
{
    return d->fd;
}

QString TBXAtomicFile::temporaryName() const
{
    if (d->fd < 0)
        return QString();
    if (d->unnamed)
        return QStringLiteral("/proc/self/fd/%1").arg(d->fd);
    return QFile::decodeName(d->path);
}

bool TBXAtomicFile::write(const char* data, qint64 size)
{
    if (d->fd < 0)
        return d->fail(EBADF);
    // The system may take fewer bytes than offered, so the rest is sent again until nothing is
    // left; a size of 0 succeeds at once.
    while (size > 0) {
        const ssize_t n = ::write(d->fd, data, size_t(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return d->fail(errno);
        }
        data += n;
        size -= n;
    }
    return true;
}

bool TBXAtomicFile::write(const QByteArray& bytes)
{
    return write(bytes.constData(), bytes.size());
}

bool TBXAtomicFile::commit()
{
    if (d->fd < 0 || d->error)
        return d->fail(EBADF);
    // The content must reach the disk before the name moves, or a crash could leave the target's
    // name on an incomplete file.
    if (::fsync(d->fd) != 0) {
        const int err = errno;
        cancel();
        return d->fail(err);
    }
    const bool placed = d->place();
    if (!placed) {
        // errno is saved before cancel, whose close may change it.
        const int err = errno;
        cancel();
        return d->fail(err);
    }
    // The content is durable and in place: what close says changes nothing.
    ::close(d->fd);
    d->fd = -1;
    syncFolder(d->dir);
    return true;
}

bool TBXAtomicFilePrivate::place()
{
    TerminationDeferred deferred;
    if (unnamed)
        return linkAndRename();
    if (::rename(path.constData(), target.constData()) != 0)
        return false;
    path.clear();
    return true;
}

// A new file is linked straight in; an existing one is replaced through a name
// that lives only between the link and the rename.
bool TBXAtomicFilePrivate::linkAndRename()
{
    // linkat takes the descriptor through its /proc entry, which is a symbolic link, so
    // AT_SYMLINK_FOLLOW is needed to link the file itself.
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, target.constData(), AT_SYMLINK_FOLLOW) == 0)
        return true;
    // A link never replaces an existing name, so EEXIST leads on to the rename below; other errors
    // end the attempt.
    if (errno != EEXIST)
        return false;
    for (unsigned attempt = 0;; ++attempt) {
        const QByteArray name = freshName(target, attempt);
        if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0) {
            // Recorded before the rename, so that cancel can remove the extra name if the rename
            // fails.
            path = name;
            break;
        }
        if (errno != EEXIST || attempt >= 100)
            return false;
    }
    if (::rename(path.constData(), target.constData()) != 0)
        return false;
    path.clear();
    return true;
}

void TBXAtomicFile::cancel()
{
    // Closing the last descriptor is enough to discard an unnamed temporary; a named one must also
    // be unlinked. With both members reset, a second cancel does nothing.
    if (d->fd >= 0)
        ::close(d->fd);
    d->fd = -1;
    if (!d->path.isEmpty()) {
        const int saved = errno;
        ::unlink(d->path.constData());
        errno = saved;
    }
    d->path.clear();
}

int TBXAtomicFile::error() const
{
    return d->error;
}

QString TBXAtomicFile::errorString() const
{
    return d->error ? QString::fromLocal8Bit(std::strerror(d->error)) : QString();
}

void TBXAtomicFile::removeLeftovers(const QString& fileName)
{
    const QFileInfo info(fileName);
    const QByteArray dir = QFile::encodeName(info.absolutePath());
    const QByteArray prefix = QFile::encodeName(info.fileName()) + ".~";
    DIR* folder = ::opendir(dir.constData());
    if (!folder)
        return;
    while (const dirent* entry = ::readdir(folder)) {
        const char* name = entry->d_name;
        if (std::strncmp(name, prefix.constData(), size_t(prefix.size())) != 0)
            continue;
        const char* digits = name + prefix.size();
        char* end = nullptr;
        const long pid = std::strtol(digits, &end, 10);
        if (end == digits || *end != '-' || pid <= 0)
            continue;
        // Signal 0 delivers nothing and just tests for the process. Only ESRCH proves it gone;
        // EPERM, for instance, means it runs under another user, and its file is kept.
        if (::kill(pid_t(pid), 0) == 0 || errno != ESRCH)
            continue;
        ::unlinkat(::dirfd(folder), name, 0);
    }
    ::closedir(folder);
}

bool writeFileAtomically(const QString& fileName, const QByteArray& bytes, QString* errorString)
{
    TBXAtomicFile file(fileName);
    const bool ok = file.open() && file.write(bytes) && file.commit();
    if (!ok && errorString)
        *errorString = file.errorString();
    return ok;
}

bool writeFileAtomically(const QString& fileName, const std::function<bool(QIODevice*)>& write, QString* errorString)
{
    TBXAtomicFile file(fileName);
    QFile device;
    // DontCloseHandle leaves the descriptor to the TBXAtomicFile, which still needs it in commit
    // after the device is closed.
    bool ok = file.open() && device.open(file.handle(), QIODevice::WriteOnly, QFileDevice::DontCloseHandle);
    if (ok) {
        // The QFile buffers, so it must be flushed before commit syncs the descriptor, or the last
        // bytes would be missing.
        ok = write(&device) && device.flush() && device.error() == QFileDevice::NoError;
        device.close();
        ok = ok && file.commit();
    }
    // When the callback answers false without a system error, file.error() is 0 and the device's
    // text is given instead.
    if (!ok && errorString)
        *errorString = file.error() ? file.errorString() : device.errorString();
    return ok;
}
