/*
 * Turns a project path into a lock file name and holds an exclusive flock on that file for as long
 * as the object lives. The constructor resolves the path, hashes it and calls take() once; the
 * queries afterwards only read what that call left behind. An open descriptor means held, the
 * elsewhere flag means refused by another holder, and neither means the marking failed. The
 * destructor undoes a successful take.
 */
#include "STKTCProjectLock.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "TBXFileUtils.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

class STKTCProjectLockPrivate
{
public:
    void take();

    QString projectPath;
    QString lockPath;
    int fd = -1;
    bool elsewhere = false;
    // The errno of the last failure to mark the project, 0 when none.
    int error = 0;
};

void STKTCProjectLockPrivate::take()
{
    const QByteArray name = QFile::encodeName(lockPath);
    // A holder letting go unlinks the file: a lock won on the unlinked one is retried on the new.
    for (int attempt = 0; attempt < 8; ++attempt) {
        // Without O_CLOEXEC a started child program would inherit the descriptor and could keep
        // the lock after this process ends.
        const int held = ::open(name.constData(), O_CREAT | O_RDWR | O_CLOEXEC, 0644);
        if (held < 0) {
            error = errno;
            break;
        }
        if (::flock(held, LOCK_EX | LOCK_NB) != 0) {
            error = errno;
            ::close(held);
            // flock belongs to the open file, not the process, so a second object for the same
            // project in this process is refused too.
            elsewhere = error == EWOULDBLOCK;
            if (elsewhere)
                error = 0;
            return;
        }
        struct stat mine, named;
        if (::fstat(held, &mine) == 0 && ::stat(name.constData(), &named) == 0 && mine.st_ino == named.st_ino
            && mine.st_dev == named.st_dev) {
            // For a person looking: whose, and of what.
            const QByteArray who = QByteArray::number(::getpid()) + '\n' + QFile::encodeName(projectPath) + '\n';
            // Truncating first removes a longer text left by a crashed holder. The text is
            // informative only, so a failed write keeps the lock.
            if (::ftruncate(held, 0) == 0 && ::write(held, who.constData(), size_t(who.size())) < 0)
                qWarning().noquote() << "lock" << lockPath << "holds no name";
            fd = held;
            error = 0;
            return;
        }
        ::close(held);
    }
    qWarning().noquote() << "project" << projectPath << "cannot be marked open in" << lockPath;
}

STKTCProjectLock::STKTCProjectLock(const QString& folder, const QString& projectPath)
    : d(new STKTCProjectLockPrivate)
{
    const QFileInfo info(projectPath);
    const QString real = info.canonicalFilePath();
    // canonicalFilePath() is empty for a file that does not exist; the cleaned absolute path then
    // serves as the key.
    d->projectPath = real.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : real;
    const QByteArray key = QCryptographicHash::hash(QFile::encodeName(d->projectPath), QCryptographicHash::Sha1).toHex();
    QDir().mkpath(folder);
    d->lockPath = QDir(folder).filePath(QString::fromLatin1(key) + QStringLiteral(".lock"));
    d->take();
}

STKTCProjectLock::~STKTCProjectLock()
{
    // Without the lock, the file on disk may be another holder's and must stay.
    if (d->fd < 0)
        return;
    // Unlinked while still held: nobody takes the name of a lock that is going.
    QFile::remove(d->lockPath);
    ::close(d->fd);
}

bool STKTCProjectLock::isHeld() const
{
    return d->fd >= 0;
}

bool STKTCProjectLock::heldElsewhere() const
{
    return d->elsewhere;
}

QString STKTCProjectLock::projectPath() const
{
    return d->projectPath;
}

QString STKTCProjectLock::errorString() const
{
    if (d->fd >= 0 || d->elsewhere)
        return QString();
    const QString reason = fileErrorReason(d->error);
    if (!reason.isEmpty())
        return reason;
    // Zero here means all eight attempts locked a file whose name no longer led to it.
    return d->error ? QStringLiteral("系统拒绝了此操作（%1）").arg(QString::fromLocal8Bit(std::strerror(d->error)))
                    : QStringLiteral("打开标记一再被替换");
}
