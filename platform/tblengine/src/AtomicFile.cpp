// Kept apart from the interface headers: the POSIX headers define names that
// clash with the COM stream declarations.

#include "AtomicFile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdint>
#include <ctime>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Storage.h"
#include "TBXException.h"

namespace tblengine {

namespace {

// "name." and six characters that no other file in the folder has yet.
QByteArray freshName(const QByteArray& target, unsigned attempt)
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    unsigned long long x = (unsigned long long)::getpid() * 2654435761u ^ (unsigned long long)(uintptr_t)&attempt
        ^ ((unsigned long long)attempt << 32) ^ (unsigned long long)::time(nullptr);
    QByteArray name = target + '.';
    for (int i = 0; i < 6; ++i) {
        x = x * 6364136223846793005ull + 1442695040888963407ull;
        name += letters[(x >> 33) % (sizeof letters - 1)];
    }
    return name;
}

} // namespace

struct AtomicFile::Private {
    QString fileName;
    QByteArray target;
    QByteArray dir;
    int fd = -1;
    bool unnamed = false;
    QByteArray path;   // the temporary's name once it has one
};

AtomicFile::AtomicFile(const QString& fileName) : d(new Private)
{
    d->fileName = fileName;
    // A link is followed, so the file it points to gets the new content.
    QFileInfo info(fileName);
    if (info.isSymLink() && info.exists())
        info = QFileInfo(info.canonicalFilePath());
    d->target = QFile::encodeName(info.absoluteFilePath());
    d->dir = QFile::encodeName(info.absolutePath());
    // A file the user may not write is left alone: the rename would replace
    // it all the same. A file without any write bit counts as read-only even for root.
    struct stat existing;
    const bool exists = ::stat(d->target.constData(), &existing) == 0;
    if (exists && (::access(d->target.constData(), W_OK) != 0 || (existing.st_mode & 0222) == 0))
        fail(EACCES);
    // Where the file system has no unnamed files, a named temporary is written instead.
    d->fd = ::open(d->dir.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    d->unnamed = d->fd >= 0;
    if (!d->unnamed) {
        QByteArray tmpl = d->target + ".XXXXXX";
        d->fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
        if (d->fd < 0)
            fail(errno);
        d->path = tmpl;
    }
    mode_t mode;
    if (exists) {
        mode = existing.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    if (::fchmod(d->fd, mode) != 0)
        fail(errno);
}

AtomicFile::~AtomicFile()
{
    if (d->fd >= 0)
        ::close(d->fd);
    if (!d->path.isEmpty())
        ::unlink(d->path.constData());
}

int AtomicFile::handle() const
{
    return d->fd;
}

void AtomicFile::write(const QByteArray& bytes)
{
    const char* p = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(d->fd, p, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(errno);
        }
        p += n;
        left -= n;
    }
}

void AtomicFile::commit()
{
    if (::fsync(d->fd) != 0)
        fail(errno);
    // The unnamed file gets a name only for the instant before its rename.
    if (d->unnamed) {
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(d->fd);
        for (unsigned attempt = 0;; ++attempt) {
            const QByteArray name = freshName(d->target, attempt);
            if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0) {
                d->path = name;
                break;
            }
            if (errno != EEXIST || attempt >= 100)
                fail(errno);
        }
    }
    const int closeResult = ::close(d->fd);
    d->fd = -1;
    if (closeResult != 0)
        fail(errno);
    if (::rename(d->path.constData(), d->target.constData()) != 0)
        fail(errno);
    d->path.clear();
    const int dfd = ::open(d->dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

void AtomicFile::fail(int err) const
{
    fail(QString::fromLocal8Bit(std::strerror(err)));
}

void AtomicFile::fail(const QString& reason) const
{
    throw TBLException(tblTr("Cannot write file [%1]: %2").arg(d->fileName, reason), -1);
}

void writeFileAtomically(const QString& fileName, const QByteArray& bytes)
{
    AtomicFile file(fileName);
    file.write(bytes);
    file.commit();
}

} // namespace tblengine
