#ifndef TBL_TBLCOMMANDLOG_H
#define TBL_TBLCOMMANDLOG_H

#include <QStringList>

#include <memory>

#include "TBLCommand.h"
#include "TBLModel.h"

class QIODevice;
class TBLCustomCommandLogPrivate;

// An undo history of engine commands.
class ITBLBaseCommandLog
{
public:
    virtual void addCommand(const TBLCommand& command) = 0;
    virtual int undo() = 0;
    virtual int redo() = 0;
    virtual bool canUndo() const = 0;
    virtual bool canRedo() const = 0;
    virtual int undoCaption(int maxCount, QStringList& captions) = 0;
    virtual int redoCaption(int maxCount, QStringList& captions) = 0;
    virtual void clear() = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;
    virtual bool isModified() const = 0;
    virtual void undoTo(unsigned position) = 0;
    virtual unsigned position() const = 0;

protected:
    ~ITBLBaseCommandLog() = default;
};

// Called for each command a replay walks over; redo tells the direction.
class ITBLVisitCommandProc
{
public:
    virtual void visit(const TBLModel& model, const TBLCommand& command, bool redo) = 0;

protected:
    ~ITBLVisitCommandProc() = default;
};

// A command log kept in a random-access device.
//
// Layout (little-endian 32-bit numbers): saved mark, position, gap, then
// records of the form N, N bytes the command saved (its 16-bit identifier
// first), N. Records before the position are done, those after it undone.
// The gap is a run of undone records kept just before the saved mark because
// the saved state still contains them; commit() closes it.
//
// The header always shows the current position. attach() checks the header
// and the framing of every record and clears a damaged log; records that can
// no longer be redone are cut off the device when it can be resized (files,
// buffers), so they never come back on a later attach.
class TBLCustomCommandLog : public ITBLBaseCommandLog, public ITBLVisitCommandProc
{
public:
    TBLCustomCommandLog();

    // The device must be open for reading and writing. An empty device becomes
    // a fresh log, also when it cannot take the header yet (a full disk): the
    // header then goes before the first record.
    void attach(QIODevice* device, const TBLModel& model, bool ownsDevice);

    // Logs a command that has just run; a null command is ignored. A command
    // that cannot save itself is refused. Device failures are retried from a
    // copy of the whole device.
    void addCommand(const TBLCommand& command) override;
    // The identifier of the command undone or redone, -1 at either end.
    int undo() override;
    int redo() override;
    bool canUndo() const override;
    bool canRedo() const override;
    // Nearest command first; the position is left as it was.
    int undoCaption(int maxCount, QStringList& captions) override;
    int redoCaption(int maxCount, QStringList& captions) override;
    void clear() override;
    // Marks the position as saved and closes the gap.
    void commit() override;
    void rollback() override;
    bool isModified() const override;
    void undoTo(unsigned position) override;
    unsigned position() const override;

    // Brings data in the saved state to the position written in the header,
    // replaying through visitor (or through this log, which redoes and undoes).
    void visitCommands();
    void visit(ITBLVisitCommandProc* visitor);
    void visit(const TBLModel& model, const TBLCommand& command, bool redo) override;

    virtual ~TBLCustomCommandLog();
    virtual TBLCommand createCommand(unsigned short commandId);

protected:
    virtual void flush();

    QIODevice* device() const;

private:
    Q_DISABLE_COPY(TBLCustomCommandLog)
    friend class TBLCustomCommandLogPrivate;
    std::unique_ptr<TBLCustomCommandLogPrivate> d;
};

#endif
