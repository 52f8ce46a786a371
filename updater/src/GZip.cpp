/*
 * Unpacks a zip archive through minizip into its own folder or a given one. The constructor opens
 * the archive and notes its size and folder; unzipFile then walks the entries in order, skips
 * names that would leave the target, creates folders and writes each file through a 4096-byte
 * block. Every file is held to the size its entry states and to its CRC, and the first one that
 * fails ends the run, leaving what was already written.
 */
#include "GZip.h"

#include "GLog.h"
#include "PackageFiles.h"
#include "RenovaUtil.h"

#include <QFile>
#include <QString>

#include <minizip/unzip.h>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace renova {

GZip::GZip(const std::wstring& path)
{
    const QString name = QString::fromStdWString(path);
    m_zip = unzOpen64(QFile::encodeName(name).constData());
    // The size on disk later limits how much an entry may claim to unpack to.
    m_archiveSize = QFile(name).size();
    if (!m_zip)
        GLog::instance().info("file not found or unsupported file");
    const size_t slash = path.find_last_of(L"/\\");
    m_folder = slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

GZip::~GZip()
{
    if (m_zip)
        unzClose(m_zip);
}

bool GZip::isSafeEntryName(const std::string& name)
{
    // Absolute names are refused here, and any colon too, which covers drive prefixes.
    if (name.empty() || name[0] == '/' || name[0] == '\\' || name.find(':') != std::string::npos)
        return false;
    std::string unified = name;
    for (char& c : unified)
        if (c == '\\')
            c = '/';
    size_t start = 0;
    // Walks the parts between separators: "a/../b" fails on its second part, while "a..b" is a
    // single part and passes. A trailing slash gives one last empty part, which is harmless.
    while (start <= unified.size()) {
        size_t end = unified.find('/', start);
        if (end == std::string::npos)
            end = unified.size();
        if (unified.compare(start, end - start, "..") == 0 && end - start == 2)
            return false;
        start = end + 1;
    }
    return true;
}

bool GZip::unzipFile(const std::wstring& folder)
{
    if (!m_zip)
        return false;
    std::wstring target = folder.empty() ? m_folder : folder;
    for (wchar_t& c : target)
        if (c == L'\\')
            c = L'/';
    if (target.empty() || target.back() != L'/')
        target += L'/';
    makeParentDirs(target);
    const int first = unzGoToFirstFile(m_zip);
    if (first != UNZ_OK) {
        char text[64];
        std::snprintf(text, sizeof text, "GZIP定位第一个文件失败 %d", first);
        RENOVA_ERROR(text);
        return false;
    }
    std::vector<char> block(4096);
    for (int status = first; status == UNZ_OK; status = unzGoToNextFile(m_zip)) {
        // One byte is held back from minizip and the buffer starts zeroed, so a name that fills it
        // is still terminated.
        char name[512] = {};
        unz_file_info64 info;
        if (unzGetCurrentFileInfo64(m_zip, &info, name, sizeof name - 1, nullptr, 0, nullptr, 0) != UNZ_OK)
            return false;
        const std::string entry(name);
        if (!isSafeEntryName(entry)) {
            RENOVA_WARNING("skipped an entry that leaves the folder: " + entry);
            continue;
        }
        std::wstring path = target + toWide(entry);
        for (wchar_t& c : path)
            if (c == L'\\')
                c = L'/';
        // A trailing slash marks a directory entry, which has no data to write.
        if (path.back() == L'/') {
            makeParentDirs(path);
            continue;
        }
        makeParentDirs(path);
        // Nothing is written through a link below the target.
        int fd = -1;
        // isLinkFree covers the folders on the way and O_NOFOLLOW the last name. Mode 0700 lets a
        // newly created program be run by its owner.
        if (isLinkFree(target, path))
            fd = ::open(QFile::encodeName(QString::fromStdWString(path)).constData(),
                        O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0700);
        if (fd < 0) {
            RENOVA_WARNING("解压时出错，无法写入文件" + toNarrow(path));
            return false;
        }
        // The stated size is bounded by what the archive can hold, and must be what comes out.
        const uint64_t stated = info.uncompressed_size;
        // Tested before any data is read: an archive of 1000 bytes may hold an entry of at most
        // 1032000 bytes.
        bool ok = stated <= uint64_t(m_archiveSize) * kMaxRatio;
        ok = ok && unzOpenCurrentFile(m_zip) == UNZ_OK;
        uint64_t written = 0;
        while (ok) {
            const int n = unzReadCurrentFile(m_zip, block.data(), unsigned(block.size()));
            if (n < 0)
                ok = false;
            if (n <= 0)
                break;
            written += uint64_t(n);
            // The running total is tested before the write, so a block that exceeds the stated
            // size never reaches the disk. A short write counts as a failure.
            ok = written <= stated && ::write(fd, block.data(), size_t(n)) == n;
        }
        ok = ok && written == stated;
        // A damaged entry fails its CRC check when it is closed.
        ok = unzCloseCurrentFile(m_zip) == UNZ_OK && ok;
        ok = ::close(fd) == 0 && ok;
        if (!ok) {
            RENOVA_WARNING("解压时出错，无法写入文件" + toNarrow(path));
            return false;
        }
    }
    return true;
}

}
