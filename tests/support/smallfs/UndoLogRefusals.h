#ifndef TESTS_UNDOLOGREFUSALS_H
#define TESTS_UNDOLOGREFUSALS_H

#include <QCoreApplication>
#include <QStringList>

#include <functional>

// The user's messages that the undo log could not be written. Each comes once the
// command that met the failure has returned: the events that bring it run first.
inline QStringList undoLogRefusals(const QStringList& messages)
{
    QCoreApplication::processEvents();
    QStringList out;
    for (const QString& m : messages)
        if (m.contains(QStringLiteral("撤销记录无法写入")))
            out << m;
    return out;
}

// Runs the command until refused answers true, at most 400 times (a full disk
// still takes what fits in the log's last block); how often it ran, 0 when never.
inline int runUntilRefused(const std::function<void()>& command, const std::function<bool()>& refused)
{
    for (int i = 1; i <= 400; ++i) {
        command();
        if (refused())
            return i;
    }
    return 0;
}

#endif
