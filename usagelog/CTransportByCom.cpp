/*
 * Sends usage records to the service through COM and recovers when a call fails. Connect obtains
 * the service and registers the application, and the Send methods then post under the id it
 * received. A failed call goes through fail(), which drops the interfaces, so later sends answer
 * false until Connect succeeds again through a start record, Reconnect or OnRecordSent. The timer
 * thread touches no service pointer: it only raises m_tick, which OnRecordSent acts on in its
 * caller's thread.
 */
#include "CTransportByCom.h"

#include "ITracewellService.h"
#include "com/ComRuntime.h"

#include <cerrno>
#include <cstdio>

CTransportByCom::CTransportByCom(std::chrono::milliseconds tick) : m_tickPeriod(tick)
{
}

CTransportByCom::~CTransportByCom()
{
    Disconnect();
    StopTimer();
}

bool CTransportByCom::Connect(const std::string& appName, const std::string& appVersion)
{
    // The names are stored before anything can fail, so a failed start can be repeated. Reconnect
    // and OnRecordSent pass these very members, which makes the copies harmless self-assignments.
    m_appName = appName;
    m_appVersion = appVersion;
    m_started = true;
    fail(); // a second start record must not leak the first service
    if (SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) {
        void* service = nullptr;
        const HRESULT hr = CoCreateInstance(CLSID_GTracewell, nullptr, CLSCTX_LOCAL_SERVER, IID_ITracewellService,
                                            &service);
        if (FAILED(hr)) {
            std::printf("Wrong :%d\n", errno);
            std::printf("Hr:%x\n", unsigned(hr));
            std::fflush(stdout);
        }
        m_service = static_cast<ITracewellService*>(service);
    }
    if (!m_service)
        return false;
    ScopedBstr name(appName);
    ScopedBstr version(appVersion);
    LONG id = 0;
    if (FAILED(m_service->Register(name, version, &id)))
        return fail();
    m_serviceId = id;
    if (FAILED(m_service->ReportState(id, 3)))
        return fail();
    // Batches are optional: without this interface m_batch stays null and records are posted one
    // by one.
    void* batch = nullptr;
    if (SUCCEEDED(m_service->QueryInterface(IID_ITracewellBatch, &batch)))
        m_batch = static_cast<ITracewellBatch*>(batch);
    m_connected = true;
    return true;
}

void CTransportByCom::BeginBatch()
{
    // When no batch could be opened the posts still go out singly, and EndBatch makes no call to
    // the service.
    m_inBatch = m_batch && SUCCEEDED(m_batch->BeginBatch());
}

bool CTransportByCom::EndBatch()
{
    // fail() may have closed the batch early and noted a loss; it is read and cleared here, so it
    // counts against this batch and not the next.
    const bool lost = m_batchLost;
    m_batchLost = false;
    if (!m_inBatch)
        return !lost;
    // Cleared before the call, as fail() would otherwise end the same batch a second time.
    m_inBatch = false;
    return (SUCCEEDED(m_batch->EndBatch()) || fail()) && !lost;
}

void CTransportByCom::Disconnect()
{
    StopTimer();
    if (m_service && m_connected) {
        if (m_batch) {
            m_batch->Release();
            m_batch = nullptr;
        }
        m_service->Release();
        m_service = nullptr;
        CoUninitialize();
        m_connected = false;
    }
}

bool CTransportByCom::fail()
{
    // What the batch holds so far was answered as posted: it is written before the service goes.
    if (m_inBatch) {
        m_inBatch = false;
        // EndBatch stands left of the || so that it runs even when a loss is already noted.
        m_batchLost = FAILED(m_batch->EndBatch()) || m_batchLost;
    }
    if (m_batch) {
        m_batch->Release();
        m_batch = nullptr;
    }
    if (m_service) {
        m_service->Release();
        m_service = nullptr;
    }
    return false;
}

bool CTransportByCom::SendTrace(const std::string& traceText)
{
    if (!m_service)
        return false;
    ScopedBstr text(traceText);
    // fail() runs only when the post failed, and its false becomes the answer; the other calls to
    // the service use the same form.
    return SUCCEEDED(m_service->PostTrace(m_serviceId, text)) || fail();
}

bool CTransportByCom::SendAction(const std::string& actName, const std::string& actData)
{
    if (!m_service)
        return false;
    ScopedBstr name(actName);
    ScopedBstr data(actData);
    return SUCCEEDED(m_service->PostAction(m_serviceId, name, data)) || fail();
}

bool CTransportByCom::SendActCount(const std::string& actName, int count)
{
    if (!m_service)
        return false;
    ScopedBstr name(actName);
    return SUCCEEDED(m_service->PostActCount(m_serviceId, name, count)) || fail();
}

bool CTransportByCom::Reconnect()
{
    // A service still held counts as connected without being called. Otherwise a start record must
    // have come first, since there would be no names to register.
    return m_service || (m_started && Connect(m_appName, m_appVersion));
}

bool CTransportByCom::keepAlive()
{
    return SUCCEEDED(m_service->KeepAlive(m_serviceId)) || fail();
}

// Does nothing until a tick is pending, and answers true only when the service was reached for it.
// The worker takes that true as recovery and accepts records again.
bool CTransportByCom::OnRecordSent()
{
    if (!m_tick)
        return false;
    if (m_service) {
        // On failure the tick stays set and the service is gone, so the next call takes the branch
        // that connects anew.
        if (!keepAlive())
            return false;
    } else {
        // The tick stays set when this fails, so the next call tries again.
        if (!Connect(m_appName, m_appVersion) || !keepAlive())
            return false;
    }
    m_tick = false;
    return true;
}

void CTransportByCom::TimerThread()
{
    m_timer.start(m_tickPeriod, m_tickPeriod);
    while (!m_timerStop) {
        if (!m_timer.wait())
            break;
        // A flag and not a count: several periods that pass without a call to OnRecordSent lead to
        // a single keep-alive.
        m_tick = true;
    }
    m_timer.cancel();
}

void CTransportByCom::StartTimer()
{
    // Cleared before the thread starts, or its loop could see the old true and end at once.
    m_timerStop = false;
    m_timerThread = boost::thread([this] { TimerThread(); });
}

void CTransportByCom::StopTimer()
{
    // Only the first call after a start does the work, so Disconnect and the destructor may both
    // call this. The flag begins as true, which makes stopping a timer that never started a no-op.
    if (m_timerStop.exchange(true))
        return;
    // The cancel must come before the join: the thread may be waiting on the timer and would not
    // look at the flag until the wait ends.
    m_timer.cancel();
    if (m_timerThread.joinable())
        m_timerThread.join();
}
