#ifndef USAGELOG_CTLMCLIENTIMP_H
#define USAGELOG_CTLMCLIENTIMP_H

#include <boost/thread/condition_variable.hpp>
#include <boost/thread/mutex.hpp>
#include <boost/thread/thread.hpp>

#include <atomic>
#include <chrono>
#include <deque>
#include <memory>
#include <string>

class ITransportBase;

// One queued usage record; only the texts its kind uses are filled.
struct TlmQueuedRecord {
    std::string actName;
    std::string actData;
    std::string traceData;
    std::string appName;
    std::string appVersion;
    int actType = 0;
    int actCount = 0;
};

// The queue of a client object and the worker thread that sends its records,
// oldest first and in batches, through the transport. Logging never waits for
// the service: a record is parsed and queued, and the queue keeps at most 1001
// records. A record that is not kept is refused (the queue is full, or the
// service is failing and the record cannot reconnect it); one whose send failed
// is dropped after a pause. Both are counted, and the count goes to the service
// as a record of its own ("TlmDroppedRecords") once it takes records again.
// Destruction sends what is still queued, until the exit deadline, and then the
// count; a service that failed is registered anew for them, as no tick follows.
class CTLMClientImp
{
public:
    static constexpr size_t queueLimit = 1000;
    static constexpr size_t batchLimit = 256;

    explicit CTLMClientImp(std::chrono::milliseconds tick = std::chrono::seconds(60),
                           std::chrono::milliseconds idleWakeUp = std::chrono::seconds(20),
                           std::chrono::milliseconds failurePause = std::chrono::seconds(20),
                           std::chrono::milliseconds exitDeadline = std::chrono::seconds(5));
    ~CTLMClientImp();

    // Parses a record JSON text and queues it; refuses text that is not a JSON
    // object or has a kind outside 0 to 3, printing "invalid JSON " and the text.
    bool AddRecord(const char* jsonText);
    bool Enqueue(std::unique_ptr<TlmQueuedRecord> record);

    size_t queuedCount();
    // Records refused or lost and not yet reported to the service.
    size_t droppedCount() const { return m_dropped; }

private:
    void CreateTransport();
    void WorkerThread();
    bool send(const TlmQueuedRecord& record);
    // Sends a batch taken from the queue; answers whether the service kept it all.
    void sendBatch(std::deque<std::unique_ptr<TlmQueuedRecord>>& batch);
    void reportDropped();
    void pauseAfterFailure();
    void drain();
    void reconnectAtExit();
    void awaitBriefly();
    boost::unique_lock<boost::mutex> lockQueue();

    std::chrono::milliseconds m_tick;
    std::chrono::milliseconds m_idleWakeUp;
    std::chrono::milliseconds m_failurePause;
    std::chrono::milliseconds m_exitDeadline;
    std::unique_ptr<ITransportBase> m_transport;
    std::atomic<bool> m_running{false};
    // Guards the queue and the stop flag; the worker waits with it, so no wake-up is lost.
    boost::mutex m_queueLock;
    boost::condition_variable m_wakeUp;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_failing{false};  // the last send failed and nothing has worked since
    std::atomic<size_t> m_dropped{0};
    std::deque<std::unique_ptr<TlmQueuedRecord>> m_queue;
    std::atomic<size_t> m_queued{0}; // the queue's size, for a look without the lock
    boost::thread m_worker;
};

#endif
