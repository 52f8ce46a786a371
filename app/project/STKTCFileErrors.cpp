#include "STKTCFileErrors.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>

namespace {

QString text(const char* source)
{
    return QCoreApplication::translate("file", source);
}

struct Reason {
    int code;
    const char* text;
};

const Reason reasons[] = {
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

}

QString STKTCFileErrors::reasonText(const QString& systemReason)
{
    for (const Reason& r : reasons)
        if (systemReason == QString::fromLocal8Bit(std::strerror(r.code)))
            return text(r.text);
    if (systemReason == QLatin1String("out of memory"))
        return text("内存不足");
    return QString();
}

QString STKTCFileErrors::userText(const QString& engineMessage)
{
    static const QRegularExpression pattern(QStringLiteral("Cannot (write|read) file \\[(.*)\\]: (.*)$"),
                                            QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = pattern.match(engineMessage);
    if (!m.hasMatch())
        return engineMessage;
    QString reason = reasonText(m.captured(3));
    if (reason.isEmpty())
        reason = text("系统拒绝了此操作（%1）").arg(m.captured(3));
    const QString what = m.captured(1) == QLatin1String("write") ? text("无法写入文件 [%1]：%2")
                                                                 : text("无法读取文件 [%1]：%2");
    return engineMessage.left(m.capturedStart(0)) + what.arg(m.captured(2), reason);
}
