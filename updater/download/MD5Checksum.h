#ifndef UPDATER_DOWNLOAD_MD5CHECKSUM_H
#define UPDATER_DOWNLOAD_MD5CHECKSUM_H

#include <string>

class CFileIO;

// MD5 digests as 32 lowercase hexadecimal digits.
class CMD5Checksum
{
public:
    virtual ~CMD5Checksum() = default;

    // Empty when the file cannot be opened or read: a failure never looks like a digest.
    static std::string GetMD5(const std::wstring& path);
    static std::string GetMD5(CFileIO& file);
    static std::string GetMD5(const void* data, size_t length);
};

#endif
