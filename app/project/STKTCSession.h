#ifndef APP_STKTCSESSION_H
#define APP_STKTCSESSION_H

#include <QList>
#include <QString>

#include <memory>

class STKTCSessionPrivate;

// A run's record of the work it has not saved, kept in the program's folder for the
// next start, and the records left by runs that did not end normally.
//
// Every run writes a record of its own, held by an advisory lock on a file of its
// own that the system lets go of with the process: a record whose lock can be
// taken belongs to a run that is no longer running, whatever the age or the
// content of its lock file.
class STKTCSession
{
public:
    struct Record {
        QString project;      // the project file; empty for a never-saved project
        QString workingCopy;  // a never-saved project's working copy
        QString autoSave;     // the newest automatic save since the project was last saved
        bool readOnly = false;  // the run had the project read-only: its save is no state of the file's
        QString id;           // of a left-behind record: its file
        bool deferred = false;  // of a left-behind record: a start has offered it and it was left for later
    };

    // Starts this run's record in folder and claims the records left behind there.
    explicit STKTCSession(const QString& folder);
    // Ends the run's record; claims not yet settled are given back.
    ~STKTCSession();

    bool isRecording() const;
    void write(const Record& record);
    // The run ends normally: its record goes.
    void end();

    // What runs no longer running left, claimed by this run: no other start offers them.
    QList<Record> leftBehind() const;
    // The record is settled: it goes.
    void forget(const QString& id);
    // Left for a later start; marked as offered and deferred when deferred.
    void giveBack(const QString& id, bool deferred = false);

private:
    Q_DISABLE_COPY(STKTCSession)
    std::unique_ptr<STKTCSessionPrivate> d;
};

#endif
