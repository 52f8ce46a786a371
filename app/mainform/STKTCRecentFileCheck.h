#ifndef APP_STKTCRECENTFILECHECK_H
#define APP_STKTCRECENTFILECHECK_H

#include <QStringList>

#include <memory>

// Whether each file of a list is a file that can be read, learnt on a thread of its
// own without opening it: a FIFO or a file on a share that does not answer holds
// nobody up. The thread may outlive the check; it keeps what it writes to.
class STKTCRecentFileCheck
{
public:
    enum State { Unknown = -1, Unreadable = 0, Readable = 1 };

    explicit STKTCRecentFileCheck(const QStringList& paths);
    ~STKTCRecentFileCheck();

    int count() const;
    State state(int index) const;
    bool allKnown() const;
    // Waits at most ms milliseconds for every answer; true when all are known.
    bool waitForAll(int ms) const;

private:
    struct Shared;
    std::shared_ptr<Shared> d;
};

#endif
