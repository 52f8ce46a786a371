/*
 * Offers Windows-style file calls on top of POSIX descriptors. Open turns access and disposition
 * into open flags; the other methods work on that one descriptor and its shared position, and do
 * nothing while no file is open. The destructor closes the file.
 */
#include "FileHandle.h"

#include <win/WinPath.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

CFileHandle::~CFileHandle()
{
    Close();
}

// Sharing has no effect here. An object that already holds a file refuses a second Open, so Close
// must come first.
bool CFileHandle::Open(const std::wstring& path, uint32_t access, uint32_t sharing, uint32_t disposition)
{
    if (path.empty() || IsOpen())
        return false;
    // The download's own files are never reached through a link.
    int flags = O_CLOEXEC | O_NOFOLLOW;
    const bool read = access & GENERIC_READ;
    const bool write = access & GENERIC_WRITE;
    flags |= (read && write) ? O_RDWR : write ? O_WRONLY : O_RDONLY;
    switch (disposition) {
    case CREATE_NEW: flags |= O_CREAT | O_EXCL; break;
    case CREATE_ALWAYS: flags |= O_CREAT | O_TRUNC; break;
    case OPEN_ALWAYS: flags |= O_CREAT; break;
    case TRUNCATE_EXISTING: flags |= O_TRUNC; break;
    // OPEN_EXISTING adds no flag, so a missing file makes the open fail.
    default: break;
    }
    m_fd = ::open(win::nativePath(path).c_str(), flags, 0644);
    if (m_fd < 0)
        return false;
    m_path = path;
    return true;
}

// Repeats short and interrupted reads until count bytes are there. A smaller result means that the
// file ended or a read failed.
int64_t CFileHandle::Read(void* buffer, int64_t count)
{
    if (!buffer || count <= 0 || !IsOpen())
        return 0;
    int64_t total = 0;
    while (total < count) {
        const ssize_t n = ::read(m_fd, static_cast<char*>(buffer) + total, size_t(count - total));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        total += n;
    }
    return total;
}

bool CFileHandle::Write(const void* buffer, int64_t count)
{
    if (!buffer || count <= 0 || !IsOpen())
        return false;
    int64_t total = 0;
    while (total < count) {
        const ssize_t n = ::write(m_fd, static_cast<const char*>(buffer) + total, size_t(count - total));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        total += n;
    }
    return true;
}

// Returns the new position, or 0 on failure, which looks the same as the start of the file.
int64_t CFileHandle::Seek(int origin, int64_t offset)
{
    if (!IsOpen())
        return 0;
    const int whence = origin == FILE_CURRENT ? SEEK_CUR : origin == FILE_END ? SEEK_END : SEEK_SET;
    const off_t pos = ::lseek(m_fd, off_t(offset), whence);
    return pos < 0 ? 0 : int64_t(pos);
}

bool CFileHandle::SetLength(int64_t length)
{
    if (!IsOpen() || length < 0)
        return false;
    // Resizing alone does not move the position; this leaves it at the new end.
    Seek(FILE_BEGIN, length);
    return ::ftruncate(m_fd, off_t(length)) == 0;
}

bool CFileHandle::Close()
{
    if (!IsOpen())
        return false;
    ::close(m_fd);
    m_fd = -1;
    return true;
}

bool CFileHandle::CloseAndDelete()
{
    // Close keeps m_path, so the file can still be found for deletion.
    Close();
    if (m_path.empty() || !win::PathFileExistsW(m_path))
        return false;
    return ::unlink(win::nativePath(m_path).c_str()) == 0;
}

int64_t FreeDiskSpace(const std::wstring& folder)
{
    struct statvfs st;
    if (::statvfs(win::nativePath(folder).c_str(), &st) != 0)
        return -1;
    // Blocks open to ordinary users times the block size: 1000 blocks of 4096 give 4096000 bytes.
    return int64_t(st.f_bavail) * int64_t(st.f_frsize);
}
