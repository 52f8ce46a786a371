/*
 * Keeps one error object for each thread and hands it from a failing call to its caller. Setting
 * an error stores a counted reference in a thread-local slot; getting it moves that reference out
 * and leaves the slot empty, so an error is picked up once.
 */
#include "ErrorInfo.h"

#include "ComObject.h"

#include <atomic>
#include <string>

namespace {

class ErrorInfoObject final : public ComObject<IErrorInfo>
{
public:
    ErrorInfoObject(const char16_t* description, const char16_t* source)
        : ComObject(IID_IErrorInfo)
        , m_description(description ? description : u"")
        , m_source(source ? source : u"")
    {
    }

    HRESULT STDMETHODCALLTYPE GetGUID(GUID* guid) override
    {
        if (!guid)
            return E_POINTER;
        std::memset(guid, 0, sizeof(GUID));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetSource(BSTR* source) override { return copyOut(m_source, source); }
    HRESULT STDMETHODCALLTYPE GetDescription(BSTR* description) override { return copyOut(m_description, description); }
    HRESULT STDMETHODCALLTYPE GetHelpFile(BSTR* helpFile) override { return copyOut(std::u16string(), helpFile); }
    HRESULT STDMETHODCALLTYPE GetHelpContext(DWORD* helpContext) override
    {
        if (!helpContext)
            return E_POINTER;
        *helpContext = 0;
        return S_OK;
    }

private:
    ~ErrorInfoObject() = default;

    // Gives the caller a fresh BSTR, which the caller must free. The copy goes by length, so a NUL
    // inside the text does not cut it short.
    static HRESULT copyOut(const std::u16string& text, BSTR* out)
    {
        if (!out)
            return E_POINTER;
        *out = SysAllocStringLen(text.data(), unsigned(text.size()));
        return *out ? S_OK : E_OUTOFMEMORY;
    }

    std::u16string m_description;
    std::u16string m_source;
};

// Owns one reference whenever it is not null.
thread_local IErrorInfo* threadErrorInfo = nullptr;

}

HRESULT GetErrorInfo(ULONG, IErrorInfo** info)
{
    if (!info)
        return E_POINTER;
    *info = threadErrorInfo;
    // No AddRef or Release here: the slot's reference passes to the caller, who must release it.
    threadErrorInfo = nullptr;
    return *info ? S_OK : S_FALSE;
}

HRESULT SetErrorInfo(ULONG, IErrorInfo* info)
{
    // AddRef comes before the old object's Release, so setting the object already in the slot
    // cannot destroy it in between.
    if (info)
        info->AddRef();
    if (threadErrorInfo)
        threadErrorInfo->Release();
    threadErrorInfo = info;
    return S_OK;
}

void setThreadErrorDescription(const char16_t* description, const char16_t* source)
{
    IErrorInfo* info = new ErrorInfoObject(description, source);
    info->AddRef();
    SetErrorInfo(0, info);
    // SetErrorInfo has taken the slot's own reference, so the one held during the handover can go.
    info->Release();
}
