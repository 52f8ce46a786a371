/*
 * Mounts a small tmpfs over a folder so that tests can meet a full or a read-only disk. The
 * constructor mounts it and keeps the system's error text on failure; fill() measures its progress
 * with available().
 */
#include "SmallFileSystem.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <sys/mount.h>
#include <sys/statvfs.h>

SmallFileSystem::SmallFileSystem(const QString& folder, int kilobytes) : m_folder(folder)
{
    const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k";
    m_mounted = ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, options.constData()) == 0;
    if (!m_mounted)
        m_error = QString::fromLocal8Bit(std::strerror(errno));
}

SmallFileSystem::~SmallFileSystem()
{
    // MNT_DETACH takes the mount away even while files in it are open.
    if (m_mounted)
        ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
}

qint64 SmallFileSystem::available() const
{
    struct statvfs s;
    // On failure -1 is answered, which makes fill() write nothing.
    return ::statvfs(QFile::encodeName(m_folder).constData(), &s) == 0 ? qint64(s.f_bavail) * qint64(s.f_frsize) : -1;
}

bool SmallFileSystem::fill(qint64 leave)
{
    QFile filler(m_folder + QStringLiteral("/filler"));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    const QByteArray block(4096, 'x');
    // Unbuffered writes let available() see each block. With leave at 1000, whole blocks are
    // written while more than 5096 bytes are free; the rest follows in one piece.
    while (available() > leave + block.size() && filler.write(block) == block.size()) {
    }
    const qint64 rest = available() - leave;
    if (rest > 0)
        filler.write(QByteArray(int(rest), 'x'));
    return true;
}

bool SmallFileSystem::makeReadOnly()
{
    return m_mounted
           && ::mount("tmpfs", QFile::encodeName(m_folder).constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}
