#ifndef LVT_LVTEXCEPTION_H
#define LVT_LVTEXCEPTION_H

#include "TBXException.h"
#include "lvtengine/LVTGlobal.h"

// Failures of the report engine; thrown by value and caught as TBXException too.
class LVT_EXPORT LVTException : public TBXException
{
public:
    explicit LVTException(const QString& message, int code = -1);
    LVTException(const LVTException& other);
    ~LVTException() override;

    // Throws with the message as it is, without formatting.
    [[noreturn]] static void raise(const QString& message, int code = -1);
};

// Fills the first "%s" of fmt (or its lowest numbered placeholder) with arg and throws.
[[noreturn]] LVT_EXPORT void raiseLVTException(const QString& fmt, const QString& arg, int code = -1);

// The standard out-of-range error of indexed lists: std::out_of_range "invalid vector<T> subscript".
[[noreturn]] void raiseOutOfRange();

// Checks index against a list of count entries with raiseOutOfRange.
inline void checkIndex(int index, int count)
{
    if (index < 0 || index >= count)
        raiseOutOfRange();
}

#endif
