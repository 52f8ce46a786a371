/*
 * Stands in for the Tracewell service within the test process and writes down each call as a line
 * of text. The constructor registers a class factory, the objects it makes pass their calls to the
 * one live FakeTracewell, and record logs them, may hold them and chooses the result. Tests wait
 * on the same lock and condition to follow calls made on other threads.
 */
#include "FakeTracewell.h"

#include "com/ComObject.h"
#include "com/ComRuntime.h"
#include "com/ComServer.h"

namespace {

// Not an owner, just the way from service objects to the fake. There is one pointer, so one
// FakeTracewell may live at a time, and service calls need it alive.
FakeTracewell* current = nullptr;

class FakeService : public ComObject<ComDispatchNotImplemented<ITracewellService>>
{
public:
    FakeService() : ComObject(IID_ITracewellService) {}

    // The id is set before the call is recorded, so it is filled in even when the call is made to
    // fail.
    HRESULT STDMETHODCALLTYPE Register(BSTR appName, BSTR appVersion, LONG* id) override
    {
        *id = current->nextId();
        return current->record("Register " + bstrToUtf8(appName) + " " + bstrToUtf8(appVersion) + " -> "
                               + std::to_string(*id));
    }
    HRESULT STDMETHODCALLTYPE ReportState(LONG id, LONG code) override
    {
        return current->record("ReportState " + std::to_string(id) + " " + std::to_string(code));
    }
    HRESULT STDMETHODCALLTYPE PostAction(LONG id, BSTR actName, BSTR actData) override
    {
        return current->record("PostAction " + std::to_string(id) + " " + bstrToUtf8(actName) + " "
                               + bstrToUtf8(actData));
    }
    HRESULT STDMETHODCALLTYPE PostActCount(LONG id, BSTR actName, LONG count) override
    {
        return current->record("PostActCount " + std::to_string(id) + " " + bstrToUtf8(actName) + " "
                               + std::to_string(count));
    }
    HRESULT STDMETHODCALLTYPE PostTrace(LONG id, BSTR traceText) override
    {
        return current->record("PostTrace " + std::to_string(id) + " " + bstrToUtf8(traceText));
    }
    HRESULT STDMETHODCALLTYPE KeepAlive(LONG id) override
    {
        return current->record("KeepAlive " + std::to_string(id));
    }
};

HRESULT createService(IUnknown*, REFIID iid, void** out)
{
    return queryNewObject(static_cast<ITracewellService*>(new FakeService), iid, out);
}

}

FakeTracewell::FakeTracewell()
{
    // Set before the class is registered, because a call can arrive as soon as it is.
    current = this;
    IUnknown* factory = nullptr;
    comserver::createClassFactory(createService, IID_IClassFactory, reinterpret_cast<void**>(&factory));
    CoRegisterClassObject(CLSID_GTracewell, factory, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &m_cookie);
    // COM holds its own reference to the factory until the class is revoked.
    factory->Release();
}

FakeTracewell::~FakeTracewell()
{
    // A held call is waiting on this object's lock and condition, so it is let go before anything
    // is taken down.
    release();
    CoRevokeClassObject(m_cookie);
    current = nullptr;
}

std::vector<std::string> FakeTracewell::calls()
{
    std::lock_guard<std::mutex> locker(m_lock);
    return m_calls;
}

// count is the total recorded so far, not the number of further calls, so this returns at once if
// it has been reached. False means the time ran out.
bool FakeTracewell::waitForCalls(size_t count, std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> locker(m_lock);
    return m_changed.wait_for(locker, timeout, [&] { return m_calls.size() >= count; });
}

void FakeTracewell::failCallsStartingWith(const std::string& prefix)
{
    std::lock_guard<std::mutex> locker(m_lock);
    m_failPrefix = prefix;
}

// The hold stays on until release, so each matching call that arrives meanwhile waits too. An
// empty prefix matches every call.
void FakeTracewell::holdNextCallStartingWith(const std::string& prefix)
{
    std::lock_guard<std::mutex> locker(m_lock);
    m_holdPrefix = prefix;
    m_hold = true;
}

bool FakeTracewell::waitUntilHeld(std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> locker(m_lock);
    return m_changed.wait_for(locker, timeout, [&] { return m_holding; });
}

void FakeTracewell::release()
{
    std::lock_guard<std::mutex> locker(m_lock);
    m_hold = false;
    m_holdPrefix.clear();
    m_changed.notify_all();
}

HRESULT FakeTracewell::record(const std::string& call)
{
    std::unique_lock<std::mutex> locker(m_lock);
    m_calls.push_back(call);
    // Announced before any hold, so waitForCalls already counts a call that is then held.
    m_changed.notify_all();
    if (m_hold && call.compare(0, m_holdPrefix.size(), m_holdPrefix) == 0) {
        m_holding = true;
        m_changed.notify_all();
        // Waiting gives up the lock, so the test can read the calls or release this one in the
        // meantime.
        m_changed.wait(locker, [&] { return !m_hold; });
        m_holding = false;
    }
    // Decided after the hold, so a prefix set while a call is held still applies to it. "PostAct"
    // would fail both PostAction and PostActCount; an empty prefix fails nothing.
    const bool fail = !m_failPrefix.empty() && call.compare(0, m_failPrefix.size(), m_failPrefix) == 0;
    return fail ? E_FAIL : S_OK;
}

LONG FakeTracewell::nextId()
{
    // Register calls this before record, which takes the same lock. The lock is not recursive, so
    // the two must not be nested.
    std::lock_guard<std::mutex> locker(m_lock);
    return ++m_lastId;
}
