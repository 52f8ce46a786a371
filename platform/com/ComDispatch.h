#ifndef PLATFORM_COM_COMDISPATCH_H
#define PLATFORM_COM_COMDISPATCH_H

// IDispatch, declared for the slots it gives a dual interface. Automation itself
// (type information, named calls) is not available; the types it passes are
// only declared.

#include "ComBase.h"

typedef LONG DISPID;
typedef DWORD LCID;
struct ITypeInfo;
struct DISPPARAMS;
struct VARIANT;
struct EXCEPINFO;

inline constexpr IID IID_IDispatch = {0x00020400, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

struct IDispatch : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetTypeInfoCount(unsigned int* count) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetTypeInfo(unsigned int index, LCID locale, ITypeInfo** info) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, unsigned int count, LCID locale,
                                                    DISPID* ids) = 0;
    virtual HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params,
                                             VARIANT* result, EXCEPINFO* exception, unsigned int* argumentError) = 0;
protected:
    ~IDispatch() = default;
};

// Fills the four IDispatch slots of a dual interface I with E_NOTIMPL answers.
template <class I>
struct ComDispatchNotImplemented : I {
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(unsigned int* count) override
    {
        if (count)
            *count = 0;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(unsigned int, LCID, ITypeInfo** info) override
    {
        if (info)
            *info = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, unsigned int, LCID, DISPID*) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                     unsigned int*) override
    {
        return E_NOTIMPL;
    }
protected:
    ~ComDispatchNotImplemented() = default;
};

#endif
