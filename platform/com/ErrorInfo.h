#ifndef PLATFORM_COM_ERRORINFO_H
#define PLATFORM_COM_ERRORINFO_H

// Per-thread error object: a failing COM call leaves a description here for
// the caller to pick up with GetErrorInfo (which hands it over and clears the slot).

#include "Bstr.h"

inline constexpr IID IID_IErrorInfo = {0x1CF2B120, 0x547D, 0x101B, {0x8E, 0x65, 0x08, 0x00, 0x2B, 0x2B, 0xD1, 0x19}};

struct IErrorInfo : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetGUID(GUID* guid) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetSource(BSTR* source) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetDescription(BSTR* description) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetHelpFile(BSTR* helpFile) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetHelpContext(DWORD* helpContext) = 0;
protected:
    ~IErrorInfo() = default;
};

// Returns S_OK with a referenced object, or S_FALSE and null when the slot is empty.
HRESULT GetErrorInfo(ULONG reserved, IErrorInfo** info);
// Replaces the calling thread's error object (null clears it); takes its own reference.
HRESULT SetErrorInfo(ULONG reserved, IErrorInfo* info);
// Convenience for our own components: sets a new error object with this UTF-16 description.
void setThreadErrorDescription(const char16_t* description, const char16_t* source = nullptr);

#endif
