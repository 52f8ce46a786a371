/*
 * Throws translated failures as XPRException; the named helpers all pass through the two raise
 * overloads, which set code -1.
 */
#include "XPRException.h"

XPRException::XPRException(const QString& message, int code)
    : TBXException(message, code)
{
}

XPRException::XPRException(const XPRException& other) = default;

// Out of line so the class has one key function and one vtable per library.
XPRException::~XPRException() = default;

void xpr::raise(const char* text)
{
    throw XPRException(tblTr(text), -1);
}

void xpr::raise(const char* text, const QString& arg)
{
    // Translates before inserting arg, so the lookup key stays the fixed text. Untranslated,
    // raiseNotImplemented("copy") reads "Fail to implement method[copy]".
    throw XPRException(format(tblTr(text), arg, QStringLiteral("%s")), -1);
}

void xpr::raiseNotImplemented(const char* operation)
{
    raise("Fail to implement method[%s]", QString::fromLatin1(operation));
}

void xpr::raiseInvalidValue()
{
    raise("Data value invalid");
}

void xpr::raiseNotAssigned()
{
    raise("Node is not assigned a value");
}

void xpr::raiseInvalidType()
{
    raise("Invalid data type");
}
