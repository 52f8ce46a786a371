/*
 * Forwards calls on a command, or on its stream face, to the object held by the pointer, adding no
 * null check of its own.
 */
#include "TBLCommand.h"

void TBLCommand::undo() const
{
    d()->undo();
}

void TBLCommand::redo() const
{
    d()->redo();
}

int TBLCommand::commandId() const
{
    return d()->commandId();
}

QString TBLCommand::undoCaption() const
{
    return d()->undoCaption();
}

QString TBLCommand::redoCaption() const
{
    return d()->redoCaption();
}

void TBLCommand::setText(QString text) const
{
    d()->setText(text);
}

QString TBLCommand::text() const
{
    return d()->text();
}

void TBLPersistStream::save(IStream* stream) const
{
    d()->save(stream);
}

void TBLPersistStream::load(IStream* stream) const
{
    // The command log seeks past the two identifier bytes before calling this.
    d()->load(stream);
}
