/*
 * File helpers for the package: hashing and checking a file, choosing a local name, testing a path
 * for symbolic links and writing text. They use system calls directly because they must see links
 * rather than follow them. compareFiles builds on checkFileMD5, which builds on getFileMD5, where
 * an empty string stands for a file that could not be read.
 */
#include "PackageFiles.h"

#include "GLog.h"
#include "RenovaUtil.h"

#include <QCryptographicHash>
#include <QFile>
#include <QString>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace renova {

namespace {

std::string native(const std::wstring& path)
{
    return QFile::encodeName(QString::fromStdWString(path)).toStdString();
}

// lstat looks at the link itself, so a dangling link counts as existing and compareFiles does not
// offer its name as free.
bool exists(const std::wstring& path)
{
    struct stat st;
    return ::lstat(native(path).c_str(), &st) == 0;
}

}

std::wstring getFileMD5(const std::wstring& path)
{
    // With O_NOFOLLOW a symbolic link cannot be opened and is treated like an unreadable file.
    const int fd = ::open(native(path).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return std::wstring();
    QCryptographicHash hash(QCryptographicHash::Md5);
    char block[1024];
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(fd, block, sizeof block);
        // A read interrupted by a signal is repeated; any other error discards the whole hash, so
        // a partial one is never returned.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            ok = false;
        if (n <= 0)
            break;
        hash.addData(block, int(n));
    }
    ::close(fd);
    return ok ? QString::fromLatin1(hash.result().toHex()).toStdWString() : std::wstring();
}

bool checkFileMD5(const std::wstring& path, const std::wstring& expectedMd5)
{
    std::wstring expected = expectedMd5;
    toLower(expected);
    const std::wstring actual = getFileMD5(path);
    // Without the test for empty, an unreadable file would match an empty expected checksum.
    return !actual.empty() && actual == expected;
}

bool compareFiles(std::wstring& path, const std::wstring& expectedMd5)
{
    GLog::instance().info("比对文件" + toNarrow(path));
    const std::wstring extension = fileExtension(path);
    const std::wstring stem = path.substr(0, path.size() - extension.size());
    // For "/d/setup.exe" the tries are setup.exe, setup(1).exe, setup(2).exe and so on. The first
    // gap ends the search, so a good copy numbered beyond it is not found.
    for (int n = 0;; ++n) {
        const std::wstring candidate = n == 0 ? path : stem + L"(" + std::to_wstring(n) + L")" + extension;
        if (!exists(candidate)) {
            path = candidate;
            return false;
        }
        if (checkFileMD5(candidate, expectedMd5)) {
            path = candidate;
            return true;
        }
        GLog::instance().info(toNarrow(candidate));
        GLog::instance().info(toNarrow(expectedMd5) + "，MD5不匹配");
    }
}

bool isLinkFree(const std::wstring& folder, const std::wstring& path)
{
    std::wstring base = folder;
    while (base.size() > 1 && (base.back() == L'/' || base.back() == L'\\'))
        base.pop_back();
    // The character after the prefix must be a slash: with folder "/a/b", the path "/a/bc" is
    // outside.
    if (path.compare(0, base.size(), base) != 0 || (path.size() > base.size() && path[base.size()] != L'/'))
        return false;
    struct stat st;
    if (::lstat(native(base).c_str(), &st) == 0 && S_ISLNK(st.st_mode))
        return false;
    // For "/a/b" and "/a/b/c/d.exe" this tests "/a/b/c" and then the full path. A step that does
    // not exist yet passes, so a file about to be created can be checked too.
    for (size_t pos = path.find(L'/', base.size() + 1); ; pos = path.find(L'/', pos + 1)) {
        const std::wstring step = pos == std::wstring::npos ? path : path.substr(0, pos);
        if (::lstat(native(step).c_str(), &st) == 0 && S_ISLNK(st.st_mode))
            return false;
        if (pos == std::wstring::npos)
            return true;
    }
}

bool writeTextFile(const std::string& text, const std::wstring& path)
{
    const int fd = ::open(native(path).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    bool ok = true;
    // write may take fewer bytes than asked, so the loop goes on from where it stopped.
    for (size_t done = 0; done < out.size() && ok;) {
        const ssize_t n = ::write(fd, out.data() + done, out.size() - done);
        ok = n > 0;
        done += ok ? size_t(n) : 0;
    }
    // close runs first, whatever ok says, because it frees the descriptor and can itself report a
    // failed write.
    return ::close(fd) == 0 && ok;
}

}
