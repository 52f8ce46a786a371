/*
 * Turns the table engine's English file messages into Chinese by matching their wording, so the
 * patterns here must stay in step with it. userText and openRefusal cut the system's reason out of
 * the message and let reasonText find its errno code. They part where nothing matches: userText
 * returns the message unchanged, while openRefusal ends in the text for a damaged file.
 */
#include "STKTCFileErrors.h"

#include <QRegularExpression>

#include "TBXFileUtils.h"

#include <cerrno>
#include <cstring>

QString STKTCFileErrors::reasonText(const QString& systemReason)
{
    // The engine passes the system's text of the error on; its code is found by it.
    for (int code = 1; code < 256; ++code) {
        // The text of strerror can follow the process locale, so a match needs the message to have
        // been made under the same one.
        if (systemReason == QString::fromLocal8Bit(std::strerror(code)))
            return fileErrorReason(code);
    }
    if (systemReason == QLatin1String("out of memory"))
        return QStringLiteral("内存不足");
    return QString();
}

QString STKTCFileErrors::userText(const QString& engineMessage)
{
    // Not anchored at the start, so leading text survives through left() below. The greedy path
    // runs to the last "]: ", which keeps brackets inside a file name.
    static const QRegularExpression pattern(QStringLiteral("Cannot (write|read) file \\[(.*)\\]: (.*)$"),
                                            QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = pattern.match(engineMessage);
    if (!m.hasMatch())
        return engineMessage;
    QString reason = reasonText(m.captured(3));
    if (reason.isEmpty())
        reason = QStringLiteral("系统拒绝了此操作（%1）").arg(m.captured(3));
    const QString what = m.captured(1) == QLatin1String("write") ? QStringLiteral("无法写入文件 [%1]：%2")
                                                                 : QStringLiteral("无法读取文件 [%1]：%2");
    // Both values go into one arg call; chained calls would take a %2 inside the file name for a
    // placeholder.
    return engineMessage.left(m.capturedStart(0)) + what.arg(m.captured(2), reason);
}

QString STKTCFileErrors::openRefusal(const QString& engineMessage)
{
    static const QRegularExpression cannotRead(QStringLiteral("^Cannot read file \\[.*\\]: (.*)$"),
                                               QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = cannotRead.match(engineMessage);
    if (m.hasMatch()) {
        const QString reason = reasonText(m.captured(1));
        return reason.isEmpty() ? QStringLiteral("无法读取文件。") : QStringLiteral("无法读取文件：%1。").arg(reason);
    }
    if (engineMessage.contains(QLatin1String("is not a table-engine database")))
        return QStringLiteral("文件不是本程序的工程文件。");
    if (engineMessage.contains(QLatin1String("was written by a newer table engine")))
        return QStringLiteral("文件由更新版本的程序写入，请升级本程序后再打开。");
    return QStringLiteral("文件已损坏，无法读取其中的数据。");
}

QString STKTCFileErrors::withDetail(const QString& reason, const QString& engineMessage)
{
    return engineMessage.isEmpty() ? reason : reason + u'\n' + QStringLiteral("（详细信息：%1）").arg(userText(engineMessage));
}
