#ifndef XPR_XPREXCEPTION_H
#define XPR_XPREXCEPTION_H

#include "TBXException.h"
#include "XPRGlobal.h"

// Failures of expression values, factories, functions and the expression engine.
class XPR_EXPORT XPRException : public TBXException
{
public:
    explicit XPRException(const QString& message, int code = -1);
    XPRException(const XPRException& other);
    ~XPRException() override;
};

namespace xpr {

// Each translates its text in the context "TBL" and throws with code -1.
[[noreturn]] void raise(const char* text);
// The first "%s" of the translated text is replaced by arg.
[[noreturn]] void raise(const char* text, const QString& arg);
[[noreturn]] void raiseNotImplemented(const char* operation);
[[noreturn]] void raiseInvalidValue();
[[noreturn]] void raiseNotAssigned();
[[noreturn]] void raiseInvalidType();

} // namespace xpr

#endif
