#ifndef PLATFORM_PASSGATE_IPASSGATE_H
#define PLATFORM_PASSGATE_IPASSGATE_H

#include "com/Bstr.h"
#include "com/ComBase.h"

typedef short VARIANT_BOOL;
constexpr VARIANT_BOOL VARIANT_TRUE = -1;
constexpr VARIANT_BOOL VARIANT_FALSE = 0;

// {D2134E74-338E-4C45-B1E8-54D280B92296}
inline constexpr CLSID CLSID_Passgate = {0xD2134E74, 0x338E, 0x4C45, {0xB1, 0xE8, 0x54, 0xD2, 0x80, 0xB9, 0x22, 0x96}};
// {6D1AC6EB-F7D1-45F3-B6C6-42B06C8891C1}
inline constexpr IID IID_IPassgate = {0x6D1AC6EB, 0xF7D1, 0x45F3, {0xB6, 0xC6, 0x42, 0xB0, 0x6C, 0x88, 0x91, 0xC1}};

// The single-sign-on component. The program calls six operations, which sit at
// fixed places of the function table (login 8, getAccountInfo 13, logout 14,
// openPage 15, request 16, setApplication 28); the reserved slots keep them there.
struct IPassgate : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE reserved3() = 0;
    virtual HRESULT STDMETHODCALLTYPE reserved4() = 0;
    virtual HRESULT STDMETHODCALLTYPE reserved5() = 0;
    virtual HRESULT STDMETHODCALLTYPE reserved6() = 0;
    virtual HRESULT STDMETHODCALLTYPE reserved7() = 0;
    virtual HRESULT STDMETHODCALLTYPE login(BSTR account, BSTR password, VARIANT_BOOL* loggedIn) = 0;
    virtual HRESULT STDMETHODCALLTYPE reserved9() = 0;
    virtual HRESULT STDMETHODCALLTYPE reserved10() = 0;
    virtual HRESULT STDMETHODCALLTYPE reserved11() = 0;
    virtual HRESULT STDMETHODCALLTYPE reserved12() = 0;
    virtual HRESULT STDMETHODCALLTYPE getAccountInfo(BSTR serviceHost, long flags, BSTR* info) = 0;
    virtual HRESULT STDMETHODCALLTYPE logout(long* result) = 0;
    virtual HRESULT STDMETHODCALLTYPE openPage(BSTR address, long* result) = 0;
    virtual HRESULT STDMETHODCALLTYPE request(BSTR address, BSTR* body, long* result) = 0;
    virtual HRESULT STDMETHODCALLTYPE reserved17() = 0;
    virtual HRESULT STDMETHODCALLTYPE reserved18() = 0;
    virtual HRESULT STDMETHODCALLTYPE reserved19() = 0;
    virtual HRESULT STDMETHODCALLTYPE reserved20() = 0;
    virtual HRESULT STDMETHODCALLTYPE reserved21() = 0;
    virtual HRESULT STDMETHODCALLTYPE reserved22() = 0;
    virtual HRESULT STDMETHODCALLTYPE reserved23() = 0;
    virtual HRESULT STDMETHODCALLTYPE reserved24() = 0;
    virtual HRESULT STDMETHODCALLTYPE reserved25() = 0;
    virtual HRESULT STDMETHODCALLTYPE reserved26() = 0;
    virtual HRESULT STDMETHODCALLTYPE reserved27() = 0;
    virtual HRESULT STDMETHODCALLTYPE setApplication(BSTR credential1, BSTR credential2, long* result) = 0;

protected:
    ~IPassgate() = default;
};

// What login answers when the account server gave no answer at all (the
// system's "cannot connect" as a failure code); a refused account is S_FALSE.
constexpr HRESULT PASSGATE_E_UNREACHABLE = makeHResult(0x80072EFDu);

typedef HRESULT (*DllGetClassObjectFunction)(REFCLSID clsid, REFIID iid, void** out);

#endif
