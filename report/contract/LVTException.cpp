/*
 * Throws the report engine's errors; raiseOutOfRange uses std::out_of_range instead of
 * LVTException, so a handler for LVTException or TBXException alone does not catch it.
 */
#include "LVTException.h"

#include <stdexcept>

LVTException::LVTException(const QString& message, int code)
    : TBXException(message, code)
{
}

LVTException::LVTException(const LVTException& other) = default;
LVTException::~LVTException() = default;

void LVTException::raise(const QString& message, int code)
{
    throw LVTException(message, code);
}

void raiseLVTException(const QString& fmt, const QString& arg, int code)
{
    throw LVTException(format(fmt, arg, QStringLiteral("%s")), code);
}

void raiseOutOfRange()
{
    throw std::out_of_range("invalid vector<T> subscript");
}
