/*
 * Keeps one small ini record per run in a folder and uses flock on a companion lock file to tell
 * records of live runs from those whose process is gone. Construction takes this run's own lock,
 * then claims the other records whose lock is free and reads them into a list. A claim is an open,
 * locked descriptor stored under the record's path, which doubles as its id. Forgetting a record
 * deletes its files, giving it back leaves them, and both end the claim by closing the descriptor.
 */
#include "STKTCSession.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRandomGenerator>
#include <QSettings>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A record is a few paths; anything larger is not one of ours.
constexpr qint64 maxRecordSize = 64 * 1024;

// Swaps the last four characters for the lock suffix: session-12-0000abcd.ini gives
// session-12-0000abcd.lock. The path must therefore end in .ini.
QString lockPathOf(const QString& recordPath)
{
    return recordPath.left(recordPath.size() - 4) + QStringLiteral(".lock");
}

// Returns -1 on failure. O_CLOEXEC keeps started programs from inheriting the descriptor, which
// would hold the lock beyond this process.
int openLock(const QString& path, int flags)
{
    return ::open(QFile::encodeName(path).constData(), flags | O_RDWR | O_CLOEXEC, 0644);
}

// True when fd still is the file at path (not one unlinked by its last holder).
bool isFileAt(int fd, const QString& path)
{
    // Inode numbers are unique only within one device, so both are compared. A name that is gone
    // counts as no match.
    struct stat held, named;
    return ::fstat(fd, &held) == 0 && ::stat(QFile::encodeName(path).constData(), &named) == 0
           && held.st_ino == named.st_ino && held.st_dev == named.st_dev;
}

}

class STKTCSessionPrivate
{
public:
    void start();
    void claimLeftBehind();
    void drop(const QString& id, bool removeFiles);

    QString folder;
    QString recordPath;
    int lockFd = -1;
    // Filled once at construction; dropping a claim does not shorten it.
    QList<STKTCSession::Record> leftBehind;
    QMap<QString, int> claims;
};

void STKTCSessionPrivate::start()
{
    // A failure at any step moves on to a new random name. After eight, lockFd stays -1, and
    // write() and end() do nothing.
    for (int attempt = 0; attempt < 8 && lockFd < 0; ++attempt) {
        const QString name = QStringLiteral("session-%1-%2")
                                 .arg(QCoreApplication::applicationPid())
                                 .arg(QRandomGenerator::global()->generate(), 8, 16, QChar(u'0'));
        // Plain concatenation: folder has to end with a separator.
        const QString lock = folder + name + QStringLiteral(".lock");
        const QString made = lock + QStringLiteral(".new");
        // Locked before it gets its name: a lock file under that name is held from its first instant.
        const int fd = openLock(made, O_CREAT | O_EXCL);
        if (fd < 0)
            continue;
        const bool held = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        const QByteArray pid = QByteArray::number(QCoreApplication::applicationPid()) + '\n';
        // link() fails when the name exists, so another run's lock is never replaced. The flock
        // belongs to the open file, not to a name, and survives the unlink of the .new name.
        const bool named = held && ::write(fd, pid.constData(), size_t(pid.size())) >= 0
                           && ::link(QFile::encodeName(made).constData(), QFile::encodeName(lock).constData()) == 0;
        ::unlink(QFile::encodeName(made).constData());
        if (!named) {
            ::close(fd);
            continue;
        }
        lockFd = fd;
        recordPath = folder + name + QStringLiteral(".ini");
    }
    if (lockFd < 0)
        qWarning().noquote() << "the session of this run cannot be recorded in" << folder;
}

void STKTCSessionPrivate::claimLeftBehind()
{
    // session.ini is the one record of earlier versions, held by session.lock.
    const QFileInfoList records =
        QDir(folder).entryInfoList({QStringLiteral("session*.ini")}, QDir::Files, QDir::Time);
    // Most recently modified first, and leftBehind keeps that order.
    for (const QFileInfo& info : records) {
        const QString path = info.filePath();
        if (path == recordPath)
            continue;
        const QString lock = lockPathOf(path);
        // O_CREAT lets a record without a lock file be claimed too. The holder may unlink the file
        // between this open and the flock; isFileAt then rejects a lock on a file that no longer
        // has the name.
        const int fd = openLock(lock, O_CREAT);
        if (fd < 0)
            continue;
        // Held: its run is still running.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || !isFileAt(fd, lock)) {
            ::close(fd);
            continue;
        }
        // Settled by another start meanwhile.
        if (!QFileInfo::exists(path)) {
            QFile::remove(lock);
            ::close(fd);
            continue;
        }
        claims.insert(path, fd);
        STKTCSession::Record record;
        record.id = path;
        // An oversized record stays claimed and listed with only its id filled in.
        if (QFileInfo(path).size() > maxRecordSize) {
            qWarning().noquote() << "session record" << path << "is no record of this program; ignored";
        } else {
            const QSettings ini(path, QSettings::IniFormat);
            record.project = ini.value(QStringLiteral("project")).toString();
            record.workingCopy = ini.value(QStringLiteral("workingCopy")).toString();
            record.autoSave = ini.value(QStringLiteral("autoSave")).toString();
            record.readOnly = ini.value(QStringLiteral("readOnly")).toBool();
            record.deferred = ini.value(QStringLiteral("deferred")).toBool();
        }
        leftBehind << record;
    }
}

// An id that is not claimed, or already dropped, is ignored. The descriptor is closed last so that
// the lock covers the removal.
void STKTCSessionPrivate::drop(const QString& id, bool removeFiles)
{
    if (!claims.contains(id))
        return;
    const int fd = claims.take(id);
    if (removeFiles) {
        // The record first: a lock without one is nothing to anybody.
        QFile::remove(id);
        QFile::remove(lockPathOf(id));
    }
    ::close(fd);
}

STKTCSession::STKTCSession(const QString& folder)
    : d(new STKTCSessionPrivate)
{
    d->folder = folder;
    d->start();
    d->claimLeftBehind();
}

STKTCSession::~STKTCSession()
{
    // keys() is a copy, so drop() may take entries out of claims during the loop.
    for (const QString& id : d->claims.keys())
        d->drop(id, false);
    end();
}

bool STKTCSession::isRecording() const
{
    return d->lockFd >= 0;
}

void STKTCSession::write(const Record& record)
{
    if (d->lockFd < 0)
        return;
    // The record file first appears here; until then the run has only its lock.
    QSettings ini(d->recordPath, QSettings::IniFormat);
    ini.setValue(QStringLiteral("project"), record.project);
    ini.setValue(QStringLiteral("workingCopy"), record.workingCopy);
    ini.setValue(QStringLiteral("autoSave"), record.autoSave);
    ini.setValue(QStringLiteral("readOnly"), record.readOnly);
    ini.sync();
}

void STKTCSession::end()
{
    if (d->lockFd < 0)
        return;
    QFile::remove(d->recordPath);
    QFile::remove(lockPathOf(d->recordPath));
    ::close(d->lockFd);
    // Makes a second call, such as the destructor's after an explicit end(), do nothing.
    d->lockFd = -1;
}

QList<STKTCSession::Record> STKTCSession::leftBehind() const
{
    return d->leftBehind;
}

void STKTCSession::forget(const QString& id)
{
    d->drop(id, true);
}

void STKTCSession::giveBack(const QString& id, bool deferred)
{
    // Written while the claim still holds it: no other start reads it half-written.
    if (deferred && d->claims.contains(id) && QFileInfo(id).size() <= maxRecordSize) {
        QSettings ini(id, QSettings::IniFormat);
        ini.setValue(QStringLiteral("deferred"), true);
        ini.sync();
    }
    d->drop(id, false);
}
