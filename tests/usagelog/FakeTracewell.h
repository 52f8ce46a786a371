#ifndef TESTS_USAGELOG_FAKETRACEWELL_H
#define TESTS_USAGELOG_FAKETRACEWELL_H

#include "ITracewellService.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "TestWait.h"

// A usage service registered in the process as the class object of the real
// one's CLSID. It records every call as text ("Register App 1.0 -> 1",
// "PostAction 1 name data", ...), can fail calls, and can hold a call until
// the test lets it go.
class FakeTracewell
{
public:
    FakeTracewell();
    ~FakeTracewell();

    std::vector<std::string> calls();
    // Waits until at least count calls are recorded; false after the time-out.
    bool waitForCalls(size_t count, std::chrono::milliseconds timeout = testwait::deadline());

    // Calls whose text starts with the prefix fail with E_FAIL.
    void failCallsStartingWith(const std::string& prefix);
    // The next call whose text starts with the prefix waits, recorded, until release().
    void holdNextCallStartingWith(const std::string& prefix);
    bool waitUntilHeld(std::chrono::milliseconds timeout = std::chrono::seconds(10));
    void release();

    HRESULT record(const std::string& call);
    LONG nextId();

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<std::string> m_calls;
    std::string m_failPrefix;
    std::string m_holdPrefix;
    bool m_holding = false;
    bool m_hold = false;
    LONG m_lastId = 0;
    DWORD m_cookie = 0;
};

#endif
