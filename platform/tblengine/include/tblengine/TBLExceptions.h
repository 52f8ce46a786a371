#ifndef TBLENGINE_TBLEXCEPTIONS_H
#define TBLENGINE_TBLEXCEPTIONS_H

// Exceptions thrown by the table engine beside TBLException. They are compiled
// into the engine and into every client; catching works across libraries because
// the run-time compares type information by name. Needs the base library.

#include "TBXException.h"

// A field value could not be read or written.
class TBLFieldException : public TBLException
{
public:
    explicit TBLFieldException(const QString& message, int code = -1) : TBLException(message, code) {}
};

// A field schema operation failed.
class TBLFieldSchemaException : public TBLException
{
public:
    explicit TBLFieldSchemaException(const QString& message, int code = -1) : TBLException(message, code) {}
};

#endif
