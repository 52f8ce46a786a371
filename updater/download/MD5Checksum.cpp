/*
 * Computes MD5 digests of files and memory blocks. The path form opens the file and hands it to
 * the CFileIO form, which hashes in 8192-byte blocks, so memory use does not grow with the file.
 */
#include "MD5Checksum.h"

#include "FileIO.h"

#include <QCryptographicHash>

#include <vector>

std::string CMD5Checksum::GetMD5(const std::wstring& path)
{
    CFileIO file;
    if (!file.Open(path, "rb"))
        return std::string();
    return GetMD5(file);
}

// Nothing rewinds the file here: the digest covers what Read delivers from the current position.
std::string CMD5Checksum::GetMD5(CFileIO& file)
{
    if (!file.IsOpen())
        return std::string();
    QCryptographicHash hash(QCryptographicHash::Md5);
    std::vector<char> buffer(8192);
    for (;;) {
        const int64_t n = file.Read(buffer.data(), int64_t(buffer.size()));
        if (n < 0)
            return std::string();
        if (n == 0)
            break;
        hash.addData(buffer.data(), int(n));
    }
    return hash.result().toHex().toStdString();
}

// fromRawData wraps the caller's bytes without copying them; they need to live only for this call.
std::string CMD5Checksum::GetMD5(const void* data, size_t length)
{
    return QCryptographicHash::hash(QByteArray::fromRawData(static_cast<const char*>(data), int(length)),
                                    QCryptographicHash::Md5)
        .toHex()
        .toStdString();
}
