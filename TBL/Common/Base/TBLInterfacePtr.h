#ifndef TBL_TBLINTERFACEPTR_H
#define TBL_TBLINTERFACEPTR_H

#include "ComInterfacePtr.h"

// An engine object of no particular interface: owners, identity objects,
// handler arguments. The typed wrappers derive from it and add no member.
class TBLInterfacePtr : public ComInterfacePtr
{
public:
    TBLInterfacePtr() noexcept = default;
    explicit TBLInterfacePtr(IUnknown* ptr) noexcept
        : ComInterfacePtr(ptr)
    {
    }

    // Wraps a reference the engine handed out, without adding one.
    static TBLInterfacePtr adopt(IUnknown* ptr) noexcept { return TBLInterfacePtr(ptr, AdoptRef()); }

    // The held object's interface iid with one reference for the caller;
    // null when the wrapper is empty or the object lacks it.
    void* queryInterface(const GUID& iid) const noexcept;

    [[noreturn]] static void raiseEmpty();

protected:
    TBLInterfacePtr(IUnknown* ptr, AdoptRef tag) noexcept
        : ComInterfacePtr(ptr, tag)
    {
    }
};

// Compares two identifiers as four 32-bit words.
bool isEqualGUID(const GUID& a, const GUID& b) noexcept;

#endif
