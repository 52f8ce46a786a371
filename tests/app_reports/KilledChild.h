#ifndef TESTS_APP_REPORTS_KILLEDCHILD_H
#define TESTS_APP_REPORTS_KILLEDCHILD_H

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QVector>

#include <cstdio>
#include <functional>
#include <random>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

// A forked copy of the test runs work over and over until it is killed; the
// parent reads what the kill left.
namespace killed {

struct Round {
    pid_t pid = -1;
    bool killed = false;  // false: the child ended on its own, so work failed
};

inline Round runAndKill(const std::function<void()>& work, long delayMicros)
{
    std::fflush(nullptr);
    Round round;
    round.pid = ::fork();
    if (round.pid < 0)
        return round;
    if (round.pid == 0) {
        try {
            for (;;)
                work();
        } catch (...) {
        }
        ::_exit(3);
    }
    ::usleep(useconds_t(delayMicros));
    ::kill(round.pid, SIGKILL);
    int status = 0;
    ::waitpid(round.pid, &status, 0);
    round.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    return round;
}

// Moments spread over [0, span) by a fixed seed, so a failing round comes again.
inline QVector<long> delays(long spanMicros, int rounds)
{
    std::mt19937 random(61);
    std::uniform_int_distribution<long> pick(0, std::max(1L, spanMicros));
    QVector<long> out;
    for (int i = 0; i < rounds; ++i)
        out << pick(random);
    return out;
}

// What the folder holds besides the targets. A writer's temporary has a name
// only from the link of its finished content to the rename over the target:
// a kill in those microseconds leaves "<target>.~<pid>-" and six characters
// holding a whole version, which the next write of that target removes. Such
// names are counted apart in leftovers (how often a kill lands there grows
// with the machine's load) and removed here as that next write would; a
// temporary holding anything else had a name while it was written, and is
// listed with the other strays. whole(target, bytes) tells a whole version.
inline QStringList strays(const QString& folder, const QStringList& targets, pid_t writer,
                          const std::function<bool(const QString&, const QByteArray&)>& whole, int* leftovers)
{
    QStringList out;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (targets.contains(name))
            continue;
        QString target;
        for (const QString& t : targets) {
            const QString prefix = t + QStringLiteral(".~%1-").arg(writer);
            if (name.startsWith(prefix) && name.size() == prefix.size() + 6)
                target = t;
        }
        QFile file(dir.filePath(name));
        if (!target.isEmpty() && file.open(QIODevice::ReadOnly) && whole(target, file.readAll())) {
            ++*leftovers;
            file.remove();
        } else {
            out << name + (target.isEmpty() ? QString() : QStringLiteral(" (not a whole %1)").arg(target));
        }
    }
    return out;
}

inline QByteArray bytesOf(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace killed

#endif
