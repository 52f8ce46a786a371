#ifndef USAGELOG_CTLMLOGBASE_H
#define USAGELOG_CTLMLOGBASE_H

#include "CTlmComObject.h"
#include "ITLMClient.h"

#include <string>

// The usage record object. Its texts are kept in UTF-8; a fresh record has no
// kind yet (ActType -1), which the client refuses.
class CTlmLogBase : public CTlmComObject, public ITlmLogBase
{
public:
    explicit CTlmLogBase(IUnknown* outer = nullptr);

    static HRESULT create(IUnknown* outer, REFIID iid, void** out);

    HRESULT queryInterface(REFIID iid, void** out) override;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    HRESULT STDMETHODCALLTYPE InitLog(BSTR strAppName, BSTR strAppVersion) override;
    HRESULT STDMETHODCALLTYPE LogAction(BSTR pActName, BSTR pActData) override;
    HRESULT STDMETHODCALLTYPE LogActCount(BSTR pActName, LONG lCount) override;
    HRESULT STDMETHODCALLTYPE LogTrace(BSTR pTraceData) override;
    HRESULT STDMETHODCALLTYPE SaveToBSTR(BSTR* bstrRet) override;

    // Sets the kind alone; not part of the interface.
    void SetActType(long actType);

    // The record JSON that SaveToBSTR hands out, in UTF-8.
    std::string toJson() const;

private:
    std::string m_appName;
    std::string m_appVersion;
    std::string m_actName;
    std::string m_actData;
    std::string m_traceData;
    int m_actCount = 1;
    int m_actType = -1;
};

#endif
