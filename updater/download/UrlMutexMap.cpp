/*
 * Marks a URL as being downloaded by holding a shared flock on a file named after the URL, which
 * others detect by trying for an exclusive lock. Lock keeps the open descriptor in m_marks; Unlock
 * or the destructor closes it, and that drops the lock. When no private folder is usable, Lock
 * does nothing and IsLocked answers false.
 */
#include "UrlMutexMap.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QString>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A folder of ours: a real folder owned by this user and open to nobody else.
bool privateFolder(const std::string& path)
{
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st;
    // lstat does not follow a symbolic link, so a link set in the folder's place fails the S_ISDIR
    // test.
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid()
        && (st.st_mode & 077) == 0;
}

std::string markPath(const std::wstring& url)
{
    const std::string folder = CUrlMutexMap::markFolder();
    if (folder.empty())
        return std::string();
    // The hash gives 64 hex digits whatever the URL's length, and no slash from the URL gets into
    // the file name.
    const QByteArray hash =
        QCryptographicHash::hash(QString::fromStdWString(url).toUtf8(), QCryptographicHash::Sha256).toHex();
    return folder + "/" + hash.toStdString() + ".lock";
}

}

std::string CUrlMutexMap::markFolder()
{
    std::string base;
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    struct stat st;
    if (!runtime.isEmpty() && ::lstat(runtime.constData(), &st) == 0 && S_ISDIR(st.st_mode)
        && st.st_uid == ::getuid())
        base = runtime.toStdString();
    else {
        // The temp folder may be shared between users, so the user id is part of the name and the
        // base folder must pass the same check as the folder inside it.
        base = QFile::encodeName(QDir::tempPath()).toStdString() + "/runtime-" + std::to_string(::getuid());
        if (!privateFolder(base))
            return std::string();
    }
    const std::string folder = base + "/download-marks";
    return privateFolder(folder) ? folder : std::string();
}

CUrlMutexMap& CUrlMutexMap::GetInstance()
{
    static CUrlMutexMap instance;
    return instance;
}

CUrlMutexMap::~CUrlMutexMap()
{
    for (auto& mark : m_marks)
        ::close(mark.second);
    m_marks.clear();
}

bool CUrlMutexMap::IsLocked(const std::wstring& url)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    const std::string path = markPath(url);
    if (path.empty())
        return false;
    // Opened without O_CREAT: asking about a URL leaves no file behind, and a missing file means
    // it is not marked. The separate open also lets the test see marks held by this same process.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    // Holders keep a shared lock; an exclusive one is refused while any is held.
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

void CUrlMutexMap::Lock(const std::wstring& url)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    const std::string path = markPath(url);
    if (path.empty())
        return;
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    // Shared, so several processes can mark one URL at once. The call waits if another process is
    // just testing the file with its exclusive lock.
    if (::flock(fd, LOCK_SH) != 0) {
        ::close(fd);
        return;
    }
    auto it = m_marks.find(url);
    // The new descriptor is already locked when the old one closes, so the mark has no gap. Marks
    // are not counted: one Unlock ends it after two calls of Lock.
    if (it != m_marks.end()) {
        ::close(it->second);
        it->second = fd;
    } else {
        m_marks.emplace(url, fd);
    }
}

void CUrlMutexMap::Unlock(const std::wstring& url)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    auto it = m_marks.find(url);
    if (it == m_marks.end())
        return;
    ::close(it->second);
    m_marks.erase(it);
}
