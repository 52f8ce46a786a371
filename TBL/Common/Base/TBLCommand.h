#ifndef TBL_TBLCOMMAND_H
#define TBL_TBLCOMMAND_H

#include <QString>

#include "TBLObjectPtr.h"

// An engine change command that undoes and redoes itself.
class TBLCommand : public TBLObjectPtr<ITBLCommand>
{
public:
    using TBLObjectPtr::TBLObjectPtr;

    void undo() const;
    void redo() const;
    int commandId() const;
    QString undoCaption() const;
    QString redoCaption() const;
    void setText(QString text) const;
    QString text() const;
};

// The command a model hands out for its latest changes.
class TBLCommandLog : public TBLCommand
{
public:
    using TBLCommand::TBLCommand;
};

// The stream face of a command, made from a TBLCommand.
class TBLPersistStream : public TBLObjectPtr<ITBLPersistStream>
{
public:
    using TBLObjectPtr::TBLObjectPtr;

    void save(IStream* stream) const;
    void load(IStream* stream) const;
};

#endif
