// Kept apart from the interface headers: the POSIX headers define names that
// clash with the COM stream declarations.

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "TBXException.h"

namespace tblengine {

void writeFileAtomically(const QString& fileName, const QByteArray& bytes)
{
    // A link is followed, so the file it points to gets the new content.
    QFileInfo info(fileName);
    if (info.isSymLink() && info.exists())
        info = QFileInfo(info.canonicalFilePath());
    const QByteArray target = QFile::encodeName(info.absoluteFilePath());
    QByteArray tmpl = target + ".XXXXXX";
    auto failWith = [&](int err) {
        throw TBLException(tblTr("Cannot write file [%1]: %2").arg(fileName, QString::fromLocal8Bit(std::strerror(err))), -1);
    };
    const int fd = mkstemp(tmpl.data());
    if (fd < 0)
        failWith(errno);
    struct Cleanup {
        int fd;
        const char* path;
        bool done = false;
        ~Cleanup() { if (!done) { if (fd >= 0) ::close(fd); ::unlink(path); } }
    } cleanup{fd, tmpl.constData()};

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
    const int closeResult = ::close(fd);
    cleanup.fd = -1;
    if (closeResult != 0)
        failWith(errno);
    if (::rename(tmpl.constData(), target.constData()) != 0)
        failWith(errno);
    cleanup.done = true;
    const QByteArray dir = QFile::encodeName(info.absolutePath());
    const int dfd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

} // namespace tblengine
