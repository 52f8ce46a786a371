#ifndef PLATFORM_COM_COMCLASSFACTORY_H
#define PLATFORM_COM_COMCLASSFACTORY_H

#include "ComBase.h"

inline constexpr IID IID_IClassFactory = {0x00000001, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// The class object of a COM class: makes its objects.
struct IClassFactory : IUnknown {
    // With an outer object only IID_IUnknown may be asked (CLASS_E_NOAGGREGATION otherwise).
    virtual HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** out) = 0;
    // Keeps the server's library counted as in use while locked.
    virtual HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) = 0;
protected:
    ~IClassFactory() = default;
};

#endif
