#ifndef UPDATER_SRC_GZIP_H
#define UPDATER_SRC_GZIP_H

#include <cstdint>
#include <string>

namespace renova {

// A zip archive unpacked next to itself.
class GZip
{
public:
    explicit GZip(const std::wstring& path);
    ~GZip();
    GZip(const GZip&) = delete;
    GZip& operator=(const GZip&) = delete;

    bool isOpen() const { return m_zip != nullptr; }
    const std::wstring& folder() const { return m_folder; }
    // Unpacks every entry into folder (the archive's own when empty). False when an entry
    // cannot be read or written; entries that would leave the folder are skipped.
    bool unzipFile(const std::wstring& folder = std::wstring());

    // An entry name that stays inside its folder: relative, no drive, no ".." part ("\" separates too).
    static bool isSafeEntryName(const std::string& name);

private:
    // Deflate never expands more than this.
    static const uint64_t kMaxRatio = 1032;

    void* m_zip = nullptr;
    int64_t m_archiveSize = 0;
    std::wstring m_folder;
};

}

#endif
