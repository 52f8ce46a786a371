#ifndef APP_STKTCPROJECTLOCK_H
#define APP_STKTCPROJECTLOCK_H

#include <QString>

#include <memory>

class STKTCProjectLockPrivate;

// A project file marked open in this window for the other windows of the program
// on this machine: an advisory lock on a file of the user's program folder, named
// after the project's real path, which the system lets go of with the process. A
// window that crashed leaves nothing held, whatever it left on disk.
class STKTCProjectLock
{
public:
    // Tries to take the project at once; folder holds the lock files.
    STKTCProjectLock(const QString& folder, const QString& projectPath);
    // Lets the project go.
    ~STKTCProjectLock();

    // Taken by this one; false when another window holds the project (or the
    // lock cannot be made, which holds nobody up).
    bool isHeld() const;
    bool heldElsewhere() const;
    // Why the project could not be marked open (in the user's words), empty when
    // it was or another window holds it: nobody is then told it is open here.
    QString errorString() const;
    // The project's real path: a link or another spelling of it is the same project.
    QString projectPath() const;

private:
    Q_DISABLE_COPY(STKTCProjectLock)
    std::unique_ptr<STKTCProjectLockPrivate> d;
};

#endif
