/*
 * Builds translated messages and throws them as general, field or field schema exceptions, all
 * with code -1.
 */
#ifndef TBLENGINE_ERRORS_H
#define TBLENGINE_ERRORS_H

#include <QString>

#include "TBXException.h"
#include "tblengine/TBLExceptions.h"

namespace tblengine {

// A message translated in the "TBL" context with %1, %2 filled in.
inline QString msg(const char* source) { return tblTr(source); }
inline QString msg(const char* source, const QString& a) { return tblTr(source).arg(a); }
// One arg call fills both places, so a "%2" inside a is not replaced by b, as it would be with
// chained calls.
inline QString msg(const char* source, const QString& a, const QString& b) { return tblTr(source).arg(a, b); }

[[noreturn]] inline void fail(const QString& message) { throw TBLException(message, -1); }
[[noreturn]] inline void failField(const QString& message) { throw TBLFieldException(message, -1); }
[[noreturn]] inline void failSchema(const QString& message) { throw TBLFieldSchemaException(message, -1); }

[[noreturn]] inline void failIndex(int index)
{
    fail(msg("Index %1 out of range", QString::number(index)));
}

} // namespace tblengine

#endif
