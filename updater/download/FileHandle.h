#ifndef UPDATER_DOWNLOAD_FILEHANDLE_H
#define UPDATER_DOWNLOAD_FILEHANDLE_H

#include <cstdint>
#include <string>

// Access, sharing and creation choices of CFileHandle::Open, as the system names them.
enum : uint32_t { GENERIC_READ = 0x80000000u, GENERIC_WRITE = 0x40000000u };
enum : uint32_t { FILE_SHARE_READ = 1, FILE_SHARE_WRITE = 2 };
enum : uint32_t { CREATE_NEW = 1, CREATE_ALWAYS = 2, OPEN_EXISTING = 3, OPEN_ALWAYS = 4, TRUNCATE_EXISTING = 5 };
enum : int { FILE_BEGIN = 0, FILE_CURRENT = 1, FILE_END = 2 };

// A file opened for the download's temporary and state files.
class CFileHandle
{
public:
    CFileHandle() = default;
    ~CFileHandle();
    CFileHandle(const CFileHandle&) = delete;
    CFileHandle& operator=(const CFileHandle&) = delete;

    bool Open(const std::wstring& path, uint32_t access, uint32_t sharing, uint32_t disposition);
    bool IsOpen() const { return m_fd >= 0; }
    const std::wstring& Path() const { return m_path; }

    int64_t Read(void* buffer, int64_t count);
    bool Write(const void* buffer, int64_t count);
    int64_t Seek(int origin, int64_t offset);
    void Rewind() { Seek(FILE_BEGIN, 0); }
    bool SetLength(int64_t length);
    bool Close();
    bool CloseAndDelete();

private:
    int m_fd = -1;
    std::wstring m_path;
};

// Bytes free for this user in the folder's file system; -1 when unknown.
int64_t FreeDiskSpace(const std::wstring& folder);

#endif
