#ifndef USAGELOG_ITLMCLIENT_H
#define USAGELOG_ITLMCLIENT_H

// The usage-log server's two COM classes as a caller sees them: a record object
// (ITlmLogBase) that is filled with one operation at a time, and a client object
// (ITLMClient) that queues a record for the usage service and returns at once.
// Both are made with CoCreateInstance from the identifiers below; nothing else
// of the server is linked. Every operation answers S_OK.

#include "com/Bstr.h"
#include "com/ComBase.h"

inline constexpr IID IID_ITLMClient = {0xB8C84D62, 0x3F43, 0x4A1F, {0x89, 0x3F, 0xA5, 0x4C, 0xE1, 0x76, 0x3E, 0x05}};
inline constexpr IID IID_ITlmLogBase = {0x6B2584B3, 0x0622, 0x439F, {0x8D, 0xAA, 0xF3, 0x65, 0xE1, 0xAE, 0x3F, 0xAE}};
inline constexpr CLSID CLSID_TLMClient = {0x89C4979B, 0x595F, 0x4A08, {0xAB, 0xA4, 0xDA, 0x68, 0x7E, 0xDD, 0x29, 0x53}};
inline constexpr CLSID CLSID_TlmLogBase = {0xCC09A1C3, 0x1DF7, 0x41B6, {0x9D, 0x89, 0x58, 0xD1, 0xF2, 0xAE, 0xFF, 0xDD}};
inline constexpr CLSID CLSID_CompReg = {0x9B2D58E9, 0x4C1F, 0x47CB, {0x97, 0x5E, 0x2F, 0xAA, 0xBE, 0xBD, 0xD5, 0xC1}};
inline constexpr GUID LIBID_TLMClientLib = {0x64FF58CF, 0x8C81, 0x41B6, {0x96, 0xDC, 0x19, 0x97, 0x19, 0xFA, 0x97, 0xC5}};

inline constexpr const char16_t* ProgID_TLMClient = u"TLM.TLMClient.1";
inline constexpr const char16_t* ProgID_TlmLogBase = u"TLM.TlmLogBase.1";
inline constexpr const char16_t* ProgID_TLMClientCurrent = u"TLM.TLMClient";
inline constexpr const char16_t* ProgID_TlmLogBaseCurrent = u"TLM.TlmLogBase";

// A usage record. Each operation sets its own fields and the record's kind
// (0 start of the application, 1 action with data, 2 action with a count, 3 trace);
// the other fields keep their last values.
struct ITlmLogBase : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE InitLog(BSTR strAppName, BSTR strAppVersion) = 0;
    virtual HRESULT STDMETHODCALLTYPE LogAction(BSTR pActName, BSTR pActData) = 0;
    virtual HRESULT STDMETHODCALLTYPE LogActCount(BSTR pActName, LONG lCount) = 0;
    virtual HRESULT STDMETHODCALLTYPE LogTrace(BSTR pTraceData) = 0;
    // The record as JSON text in a new string that the caller frees.
    virtual HRESULT STDMETHODCALLTYPE SaveToBSTR(BSTR* bstrRet) = 0;
protected:
    ~ITlmLogBase() = default;
};

struct ITLMClient : IUnknown {
    // Queues the record's current contents; a null record is ignored.
    virtual HRESULT STDMETHODCALLTYPE Log(ITlmLogBase* pTlmLogBase) = 0;
protected:
    ~ITLMClient() = default;
};

#endif
