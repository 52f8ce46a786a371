/*
 * Wraps one POSIX descriptor for block-wise reading; opening drops an earlier file first, and a
 * descriptor of -1 stands for closed throughout.
 */
#include "FileIO.h"

#include <win/WinPath.h>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

CFileIO::~CFileIO()
{
    Close();
}

bool CFileIO::Open(const std::wstring& path, const std::string& mode)
{
    Close();
    int flags;
    if (mode == "r+b")
        flags = O_RDWR;
    else if (mode == "rb")
        flags = O_RDONLY;
    else if (mode == "w+b")
        flags = O_RDWR | O_CREAT | O_TRUNC;
    else if (mode == "wb")
        flags = O_WRONLY | O_CREAT | O_TRUNC;
    else if (mode == "a+b")
        flags = O_RDWR | O_CREAT;
    else
        return false;
    m_fd = ::open(win::nativePath(path).c_str(), flags | O_CLOEXEC, 0644);
    return m_fd >= 0;
}

// Returns 0 at the end of the file, for a closed file or for an empty request, and -1 on a read
// error. A result below count is normal, so callers loop.
int64_t CFileIO::Read(void* buffer, int64_t count)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (!IsOpen() || !buffer || count <= 0)
        return 0;
    for (;;) {
        const ssize_t n = ::read(m_fd, buffer, size_t(count));
        if (n < 0 && errno == EINTR)
            continue;
        return n < 0 ? -1 : int64_t(n);
    }
}

void CFileIO::Close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}
