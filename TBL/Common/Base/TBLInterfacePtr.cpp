/*
 * Supplies the engine wrapper's interface query, its error for empty wrappers and the comparison
 * of identifiers.
 */
#include "TBLInterfacePtr.h"

#include <cstring>

#include "TBXException.h"

void* TBLInterfacePtr::queryInterface(const GUID& iid) const noexcept
{
    void* out = nullptr;
    // A negative result means failure; out is reset so the caller sees null whatever the call left
    // there.
    if (m_ptr && m_ptr->QueryInterface(iid, &out) < 0)
        out = nullptr;
    return out;
}

void TBLInterfacePtr::raiseEmpty()
{
    throw TBLException(tblTr("Operation on an empty engine object"), -1);
}

bool isEqualGUID(const GUID& a, const GUID& b) noexcept
{
    // Copied rather than cast, which keeps clear of alignment and aliasing rules.
    uint32_t wa[4];
    uint32_t wb[4];
    std::memcpy(wa, &a, sizeof wa);
    std::memcpy(wb, &b, sizeof wb);
    return wa[0] == wb[0] && wa[1] == wb[1] && wa[2] == wb[2] && wa[3] == wb[3];
}
