#ifndef UPDATER_DOWNLOAD_FILEIO_H
#define UPDATER_DOWNLOAD_FILEIO_H

#include <cstdint>
#include <mutex>
#include <string>

// A file read for hashing; reads are serialised.
class CFileIO
{
public:
    CFileIO() = default;
    virtual ~CFileIO();
    CFileIO(const CFileIO&) = delete;
    CFileIO& operator=(const CFileIO&) = delete;

    // Modes "r+b", "rb", "w+b", "wb" and "a+b"; any other opens nothing.
    bool Open(const std::wstring& path, const std::string& mode);
    bool IsOpen() const { return m_fd >= 0; }
    int64_t Read(void* buffer, int64_t count);
    void Close();

private:
    int m_fd = -1;
    std::recursive_mutex m_lock;
};

#endif
