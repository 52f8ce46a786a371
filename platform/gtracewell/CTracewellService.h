#ifndef GTRACEWELL_CTRACEWELLSERVICE_H
#define GTRACEWELL_CTRACEWELLSERVICE_H

#include "ITracewellService.h"
#include "TracewellSpool.h"
#include "com/ComObject.h"

#include <string>
#include <vector>

// The usage service's object: each call becomes one line of the spool.
class CTracewellService : public ComObject<ComDispatchNotImplemented<ITracewellService>>, public ITracewellBatch
{
public:
    CTracewellService();
    ~CTracewellService() override;

    static HRESULT create(IUnknown* outer, REFIID iid, void** out);

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    HRESULT STDMETHODCALLTYPE Register(BSTR appName, BSTR appVersion, LONG* id) override;
    HRESULT STDMETHODCALLTYPE ReportState(LONG id, LONG code) override;
    HRESULT STDMETHODCALLTYPE PostAction(LONG id, BSTR actName, BSTR actData) override;
    HRESULT STDMETHODCALLTYPE PostActCount(LONG id, BSTR actName, LONG count) override;
    HRESULT STDMETHODCALLTYPE PostTrace(LONG id, BSTR traceText) override;
    HRESULT STDMETHODCALLTYPE KeepAlive(LONG id) override;

    HRESULT STDMETHODCALLTYPE BeginBatch() override;
    HRESULT STDMETHODCALLTYPE EndBatch() override;

private:
    // A line from the reserve may take the disk's last bytes (a batch takes none of them).
    HRESULT post(const std::string& line, bool fromReserve = false);

    TracewellSpool m_spool;
    // The calls of one object come from one thread at a time, as COM's "Both" allows for one caller.
    bool m_batching = false;
    bool m_batchFailed = false;
    std::vector<std::string> m_pending;
};

#endif
