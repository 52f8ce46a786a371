#ifndef UPDATER_SRC_GZIP_H
#define UPDATER_SRC_GZIP_H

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
    void* m_zip = nullptr;
    std::wstring m_folder;
};

}

#endif
