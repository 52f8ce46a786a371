#ifndef USAGELOG_CTLMCLIENT_H
#define USAGELOG_CTLMCLIENT_H

#include "CTLMClientImp.h"
#include "CTlmComObject.h"
#include "ITLMClient.h"

// The client object: owns the queue, its worker and the transport from its
// making to its last release.
class CTLMClient : public CTlmComObject, public ITLMClient
{
public:
    explicit CTLMClient(IUnknown* outer = nullptr);
    ~CTLMClient() override;

    static HRESULT create(IUnknown* outer, REFIID iid, void** out);

    HRESULT queryInterface(REFIID iid, void** out) override;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    HRESULT STDMETHODCALLTYPE Log(ITlmLogBase* pTlmLogBase) override;

private:
    std::unique_ptr<CTLMClientImp> m_imp;
};

#endif
