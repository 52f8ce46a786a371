/*
 * Accepts usage records through COM and passes their JSON text to the queue in CTLMClientImp. Log
 * answers whether the record was queued, not whether it was sent, since sending happens later on
 * the worker thread. A null record, or one that yields no text, is answered with S_OK and queues
 * nothing.
 */
#include "CTLMClient.h"

CTLMClient::CTLMClient(IUnknown* outer) : CTlmComObject(outer), m_imp(new CTLMClientImp)
{
}

CTLMClient::~CTLMClient() = default;

HRESULT CTLMClient::create(IUnknown* outer, REFIID iid, void** out)
{
    return handOut(new CTLMClient(outer), outer, iid, out);
}

HRESULT CTLMClient::queryInterface(REFIID iid, void** out)
{
    if (out && iid == IID_ITLMClient) {
        AddRef();
        *out = static_cast<ITLMClient*>(this);
        return S_OK;
    }
    return CTlmComObject::queryInterface(iid, out);
}

// Both base classes bring the IUnknown methods, so one override serves both and leads to the
// aggregation-aware base.
HRESULT CTLMClient::QueryInterface(REFIID iid, void** out)
{
    return CTlmComObject::QueryInterface(iid, out);
}

ULONG CTLMClient::AddRef()
{
    return CTlmComObject::AddRef();
}

ULONG CTLMClient::Release()
{
    return CTlmComObject::Release();
}

HRESULT CTLMClient::Log(ITlmLogBase* pTlmLogBase)
{
    if (!pTlmLogBase)
        return S_OK;
    BSTR text = nullptr;
    pTlmLogBase->SaveToBSTR(&text);
    if (!text)
        return S_OK;
    const std::string json = bstrToUtf8(text);
    // The text was handed over to this method, so it is freed here once json holds its own copy.
    SysFreeString(text);
    // A record that is not kept is no success.
    return m_imp->AddRecord(json.c_str()) ? S_OK : E_FAIL;
}
