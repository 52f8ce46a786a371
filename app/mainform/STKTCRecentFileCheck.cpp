/*
 * Tests a list of paths on a detached thread while the owner asks for the answers or waits for
 * them. The constructor fills Shared with Unknown and starts the thread, which holds its own
 * shared pointer to it and writes the answers in list order. Once the thread runs, states and
 * known are used only under the mutex; paths no longer changes by then, so it is read without the
 * lock.
 */
#include "STKTCRecentFileCheck.h"

#include <QFileInfo>
#include <QVector>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

struct STKTCRecentFileCheck::Shared
{
    QStringList paths;
    QVector<int> states;
    int known = 0;
    mutable std::mutex mutex;
    mutable std::condition_variable changed;
};

STKTCRecentFileCheck::STKTCRecentFileCheck(const QStringList& paths)
    : d(std::make_shared<Shared>())
{
    d->paths = paths;
    d->states.fill(Unknown, paths.size());
    if (paths.isEmpty())
        return;
    // Detached: a check that never returns must not hold the window nor its end.
    std::thread([shared = d] {
        for (int i = 0; i < shared->paths.size(); ++i) {
            const QFileInfo info(shared->paths.at(i));
            // A FIFO or a device is no project, and reading it could wait forever.
            const bool readable = info.isFile() && info.isReadable();
            // Taken only after the file has been looked at, so a slow path does not block the
            // readers.
            std::lock_guard<std::mutex> lock(shared->mutex);
            shared->states[i] = readable ? Readable : Unreadable;
            ++shared->known;
            shared->changed.notify_all();
        }
    }).detach();
}

STKTCRecentFileCheck::~STKTCRecentFileCheck() = default;

int STKTCRecentFileCheck::count() const
{
    return d->paths.size();
}

STKTCRecentFileCheck::State STKTCRecentFileCheck::state(int index) const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return index >= 0 && index < d->states.size() ? State(d->states.at(index)) : Unknown;
}

bool STKTCRecentFileCheck::allKnown() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->known == d->paths.size();
}

bool STKTCRecentFileCheck::waitForAll(int ms) const
{
    std::unique_lock<std::mutex> lock(d->mutex);
    // An empty list has 0 of 0 answers known, so the wait ends at once with true.
    return d->changed.wait_for(lock, std::chrono::milliseconds(ms), [this] { return d->known == d->paths.size(); });
}
