#ifndef USAGELOG_CTRANSPORTBYCOM_H
#define USAGELOG_CTRANSPORTBYCOM_H

#include "ITransportBase.h"
#include "win/WinWaitableTimer.h"

#include <boost/thread/thread.hpp>

#include <atomic>
#include <chrono>

struct ITracewellBatch;
struct ITracewellService;

// The transport to the usage service through COM. The first start record
// registers the application; a timer thread raises a tick once per period,
// after which the next record or idle wake-up keeps the registration alive, or
// registers anew when a failed call dropped the service. All service calls run
// on the worker thread of the client.
class CTransportByCom : public ITransportBase
{
public:
    explicit CTransportByCom(std::chrono::milliseconds tick = std::chrono::seconds(60));
    ~CTransportByCom() override;

    bool Connect(const std::string& appName, const std::string& appVersion) override;
    void Disconnect() override;
    bool SendTrace(const std::string& traceText) override;
    bool SendAction(const std::string& actName, const std::string& actData) override;
    bool SendActCount(const std::string& actName, int count) override;
    bool OnRecordSent() override;
    void TimerThread() override;
    void StartTimer() override;
    // Cancels the timer, so the timer thread ends at once.
    void StopTimer() override;
    void BeginBatch() override;
    bool EndBatch() override;
    bool Available() const override { return m_service != nullptr; }
    bool Reconnect() override;

private:
    // Drops the service after a failed call; answers false.
    bool fail();
    bool keepAlive();

    std::string m_appName;
    std::string m_appVersion;
    long m_serviceId = 0;
    bool m_connected = false;
    bool m_started = false;  // a start record named the application
    std::atomic<bool> m_timerStop{true};
    std::atomic<bool> m_tick{false};
    std::chrono::milliseconds m_tickPeriod;
    win::WaitableTimer m_timer;
    boost::thread m_timerThread;
    ITracewellService* m_service = nullptr;
    ITracewellBatch* m_batch = nullptr;  // the service's batches, when it has them
    bool m_inBatch = false;
    bool m_batchLost = false;  // a batch the service could not write when it was dropped
};

#endif
