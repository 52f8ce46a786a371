/*
 * Answers questions about files and folders, splits path texts, and copies files. The splitting
 * helpers work on the text alone and accept either separator, while the existence tests,
 * forceDirectories and copyFile go to the file system. The program's own location comes from
 * win::programFilePath and feeds exeDir, exePath and isLibrary.
 */
#include "TBXFileUtils.h"

#include "TBXAtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include "win/WinModule.h"

namespace {

bool isDelimiter(QChar c)
{
    return c == pathDelimiter || c == altPathDelimiter;
}

// -1 when the name has neither separator, which extractFilePath turns into an empty result by
// adding 1.
int lastDelimiter(const QString& name)
{
    return qMax(name.lastIndexOf(pathDelimiter), name.lastIndexOf(altPathDelimiter));
}

}

QString getModuleFileName()
{
    return win::programFilePath();
}

QString moduleFileName()
{
    return getModuleFileName();
}

QString exeDir()
{
    const QString path = getModuleFileName();
    const int pos = path.lastIndexOf(pathDelimiter);
    return pos < 0 ? path : path.left(pos);
}

QString exePath()
{
    // For a program directly in the root, "/app", exeDir is empty and this gives "/".
    return exeDir() + pathDelimiter;
}

bool isLibrary()
{
    return extractFileExt(moduleFileName()).compare(win::librarySuffix(), Qt::CaseInsensitive) == 0;
}

bool fileExists(const QString& name)
{
    // QFile::exists is also true for a folder, so folders are ruled out first.
    if (QFileInfo(name).isDir())
        return false;
    return QFile::exists(name);
}

bool directoryExists(const QString& name)
{
    // QDir reads an empty path as the current folder, which would make an empty name exist.
    if (name.isEmpty())
        return false;
    return QDir(name).exists();
}

bool forceDirectories(const QString& name)
{
    if (name.isEmpty())
        return false;
    const QString dir = excludeTrailingPathDelimiter(name);
    if (directoryExists(dir))
        return true;
    return QDir().mkpath(dir);
}

bool copyFile(const QString& source, const QString& target, bool failIfExists)
{
    // A folder of the same name does not count here, because fileExists is false for folders.
    if (failIfExists && fileExists(target))
        return false;

    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;

    // The copy replaces an existing target only once complete, so a failed copy
    // leaves it as it was.
    const bool copied = writeFileAtomically(target, [&in](QIODevice* out) {
        char buffer[64 * 1024];
        for (;;) {
            const qint64 n = in.read(buffer, sizeof(buffer));
            // Zero is the end of the source and completes the copy; a negative count is a read
            // error and abandons it.
            if (n <= 0)
                return n == 0;
            if (out->write(buffer, n) != n)
                return false;
        }
    });
    if (!copied)
        return false;
    // Done last, on the finished target; its result is not part of the return value.
    QFile::setPermissions(target, in.permissions());
    return true;
}

QString expandFileName(const QString& name)
{
    return QFileInfo(name).absoluteFilePath();
}

QString extractFileExt(const QString& name)
{
    // The dot is kept and the last one counts: "x.tar.gz" gives ".gz".
    const int pos = name.lastIndexOf(QLatin1Char('.'));
    return pos < 0 ? QString() : name.mid(pos);
}

QString extractFilePath(const QString& name)
{
    return name.left(lastDelimiter(name) + 1);
}

QString extractFileDir(const QString& name)
{
    const int pos = lastDelimiter(name);
    if (pos < 0)
        return QString();
    // A root keeps its delimiter: "C:\" and the native "/".
    if (pos > 0 && name.at(pos - 1) == driveDelimiter)
        return name.left(pos + 1);
    // A leading backslash is no native root, so "\a" gives an empty folder where "/a" gives "/".
    if (pos == 0)
        return name.at(0) == pathDelimiter ? QString(pathDelimiter) : QString();
    return name.left(pos);
}

QString excludeTrailingPathDelimiter(const QString& name)
{
    // The length test keeps a lone "/" whole; one delimiter is removed, not a run of them.
    if (name.length() >= 2 && isDelimiter(name.at(name.length() - 1)))
        return name.left(name.length() - 1);
    return name;
}

QString fileErrorReason(int code)
{
    static const struct {
        int code;
        const char* text;
    } reasons[] = {
        {EACCES, "没有写入或读取的权限（文件或文件夹为只读）"},
        {EPERM, "操作不被允许（文件或文件夹为只读）"},
        {EROFS, "文件所在的磁盘为只读"},
        {ENOSPC, "磁盘空间不足"},
        {EDQUOT, "超出磁盘配额"},
        {ENOENT, "文件或文件夹不存在"},
        {ENOTDIR, "路径中有一部分不是文件夹"},
        {EISDIR, "同名的文件夹已存在"},
        {ENAMETOOLONG, "文件名过长"},
        {EIO, "磁盘读写错误"},
        {EBUSY, "文件正被占用"},
        {EMFILE, "打开的文件过多"},
        {ENFILE, "打开的文件过多"},
        {EFBIG, "文件过大"},
    };
    for (const auto& r : reasons) {
        if (r.code == code)
            return QString::fromUtf8(r.text);
    }
    return QString();
}
