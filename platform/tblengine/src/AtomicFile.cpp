// Kept apart from the interface headers: the POSIX headers define names that
// clash with the COM stream declarations.

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <cerrno>
#include <cstdint>
#include <ctime>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

void writeFileAtomically(const QString& fileName, const QByteArray& bytes)
{
    // A link is followed, so the file it points to gets the new content.
    QFileInfo info(fileName);
    if (info.isSymLink() && info.exists())
        info = QFileInfo(info.canonicalFilePath());
    const QByteArray target = QFile::encodeName(info.absoluteFilePath());
    const QByteArray dir = QFile::encodeName(info.absolutePath());
    auto failWith = [&](int err) {
        throw TBLException(tblTr("Cannot write file [%1]: %2").arg(fileName, QString::fromLocal8Bit(std::strerror(err))), -1);
    };
    // A file the user may not write is left alone: the rename below would replace
    // it all the same. A file without any write bit counts as read-only even for root.
    struct stat existing;
    if (::stat(target.constData(), &existing) == 0
        && (::access(target.constData(), W_OK) != 0 || (existing.st_mode & 0222) == 0))
        failWith(EACCES);
    // The bytes go into a file without a name, so a save killed while it writes
    // leaves nothing; it gets a name only just before the rename. Where the
    // file system has no unnamed files, a named temporary is written instead.
    QByteArray tmpl;
    int fd = ::open(dir.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    const bool unnamed = fd >= 0;
    if (!unnamed) {
        tmpl = target + ".XXXXXX";
        fd = mkstemp(tmpl.data());
        if (fd < 0)
            failWith(errno);
    }
    struct Cleanup {
        int fd;
        QByteArray path;   // the temporary's name once it has one
        bool done = false;
        ~Cleanup()
        {
            if (done)
                return;
            if (fd >= 0)
                ::close(fd);
            if (!path.isEmpty())
                ::unlink(path.constData());
        }
    } cleanup{fd, tmpl};

    mode_t mode;
    struct stat st;
    if (::stat(target.constData(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    if (::fchmod(fd, mode) != 0)
        failWith(errno);
    const char* p = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            failWith(errno);
        }
        p += n;
        left -= n;
    }
    if (::fsync(fd) != 0)
        failWith(errno);
    if (unnamed) {
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
        for (unsigned attempt = 0;; ++attempt) {
            const QByteArray name = freshName(target, attempt);
            if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0) {
                cleanup.path = name;
                break;
            }
            if (errno != EEXIST || attempt >= 100)
                failWith(errno);
        }
    }
    const int closeResult = ::close(fd);
    cleanup.fd = -1;
    if (closeResult != 0)
        failWith(errno);
    if (::rename(cleanup.path.constData(), target.constData()) != 0)
        failWith(errno);
    cleanup.done = true;
    const int dfd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

} // namespace tblengine
