#include "CTLMClientImp.h"

#include "CTransportByCom.h"
#include "TlmRecordReader.h"

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <thread>

CTLMClientImp::CTLMClientImp(std::chrono::milliseconds tick, std::chrono::milliseconds idleWakeUp,
                             std::chrono::milliseconds failurePause, std::chrono::milliseconds exitDeadline)
    : m_tick(tick)
    , m_idleWakeUp(idleWakeUp)
    , m_failurePause(failurePause)
    , m_exitDeadline(exitDeadline)
{
    CreateTransport();
}

CTLMClientImp::~CTLMClientImp()
{
    {
        boost::lock_guard<boost::mutex> locker(m_queueLock);
        m_stop = true;
    }
    m_wakeUp.notify_all();
    // The worker sends what is still queued before it ends.
    if (m_worker.joinable())
        m_worker.join();
    if (m_transport) {
        m_transport->Disconnect();
        m_transport.reset();
    }
    m_queue.clear();
    m_running = false;
}

void CTLMClientImp::CreateTransport()
{
    if (m_running)
        return;
    m_transport.reset(new CTransportByCom(m_tick));
    try {
        m_worker = boost::thread([this] { WorkerThread(); });
    } catch (const boost::thread_resource_error&) {
        return;
    }
    m_transport->StartTimer();
    m_running = true;
}

bool CTLMClientImp::AddRecord(const char* jsonText)
{
    if (!jsonText)
        return false;
    std::unique_ptr<TlmQueuedRecord> record(new TlmQueuedRecord);
    if (!readTlmRecord(jsonText, record.get())) {
        std::printf("invalid JSON %s\n", jsonText);
        std::fflush(stdout);
        return false;
    }
    return Enqueue(std::move(record));
}

bool CTLMClientImp::Enqueue(std::unique_ptr<TlmQueuedRecord> record)
{
    if (!record || !m_running)
        return false;
    boost::unique_lock<boost::mutex> locker = lockQueue();
    // A start record is what reconnects a failing service, so it is never turned away for that.
    if (m_queue.size() > queueLimit || m_stop || (m_failing && record->actType != 0)) {
        ++m_dropped;
        return false;
    }
    const bool wasEmpty = m_queue.empty();
    m_queue.push_back(std::move(record));
    m_queued = m_queue.size();
    // The worker tests for an empty queue under this lock before it waits, so
    // only the first record of an empty queue can find it waiting.
    if (wasEmpty)
        m_wakeUp.notify_all();
    return true;
}

size_t CTLMClientImp::queuedCount()
{
    boost::lock_guard<boost::mutex> locker(m_queueLock);
    return m_queue.size();
}

bool CTLMClientImp::send(const TlmQueuedRecord& record)
{
    switch (record.actType) {
    case 0:
        try {
            return m_transport->Connect(record.appName, record.appVersion);
        } catch (...) {
            return false;
        }
    case 1:
        return m_transport->SendAction(record.actName, record.actData);
    case 2:
        return m_transport->SendActCount(record.actName, record.actCount);
    case 3:
        return m_transport->SendTrace(record.traceData);
    default:
        return false;
    }
}

boost::unique_lock<boost::mutex> CTLMClientImp::lockQueue()
{
    // The lock is held just to add or take one record; under load, sleeping for
    // it costs far more than waiting for it.
    for (int attempt = 0; attempt < 200; ++attempt) {
        if (m_queueLock.try_lock())
            return boost::unique_lock<boost::mutex>(m_queueLock, boost::adopt_lock);
        if (attempt >= 20)
            std::this_thread::yield();
    }
    return boost::unique_lock<boost::mutex>(m_queueLock);
}

void CTLMClientImp::awaitBriefly()
{
    // Records of a burst come faster than a sleeping thread wakes up: look again
    // for a moment before going to sleep.
    const auto end = std::chrono::steady_clock::now() + std::chrono::microseconds(100);
    while (m_queued.load(std::memory_order_relaxed) == 0 && !m_stop && std::chrono::steady_clock::now() < end)
        std::this_thread::yield();
}

void CTLMClientImp::pauseAfterFailure()
{
    // The pause keeps its length unless the client stops.
    boost::unique_lock<boost::mutex> locker(m_queueLock);
    m_wakeUp.wait_for(locker, boost::chrono::milliseconds(m_failurePause.count()), [this] { return m_stop.load(); });
}

void CTLMClientImp::sendBatch(std::deque<std::unique_ptr<TlmQueuedRecord>>& batch)
{
    size_t sent = 0;
    m_transport->BeginBatch();
    while (!batch.empty()) {
        const std::unique_ptr<TlmQueuedRecord> record = std::move(batch.front());
        batch.pop_front();
        if (send(*record)) {
            ++sent;
            m_failing = false;
        } else {
            ++m_dropped;
            m_failing = true;
            if (!m_stop)
                pauseAfterFailure();
        }
        m_transport->OnRecordSent();
    }
    if (!m_transport->EndBatch()) {
        m_dropped += sent;
        m_failing = true;
    }
}

void CTLMClientImp::reportDropped()
{
    const size_t dropped = m_dropped;
    if (dropped == 0 || m_failing || !m_transport->Available())
        return;
    if (m_transport->SendActCount("TlmDroppedRecords", int(std::min<size_t>(dropped, INT32_MAX))))
        m_dropped -= dropped;
}

void CTLMClientImp::reconnectAtExit()
{
    // No tick comes after the end: a service that failed is registered anew now.
    if ((m_failing || !m_transport->Available()) && m_transport->Reconnect())
        m_failing = false;
}

void CTLMClientImp::drain()
{
    // At exit: what is queued goes out without pauses, until the deadline. Those
    // records were answered as taken, and so were those of a batch that failed.
    const auto end = std::chrono::steady_clock::now() + m_exitDeadline;
    std::deque<std::unique_ptr<TlmQueuedRecord>> batch;
    bool retried = false;
    for (;;) {
        {
            boost::lock_guard<boost::mutex> locker(m_queueLock);
            if (m_queue.empty() || std::chrono::steady_clock::now() >= end) {
                m_dropped += m_queue.size();
                m_queue.clear();
                m_queued = 0;
                break;
            }
            while (!m_queue.empty() && batch.size() < batchLimit) {
                batch.push_back(std::move(m_queue.front()));
                m_queue.pop_front();
            }
            m_queued = m_queue.size();
        }
        if (!retried) {
            retried = true;
            reconnectAtExit();
        }
        sendBatch(batch);
    }
    // The count of what was lost is the trace those records leave: it gets one more
    // registration of its own.
    if (m_dropped > 0)
        reconnectAtExit();
    reportDropped();
}

void CTLMClientImp::WorkerThread()
{
    std::deque<std::unique_ptr<TlmQueuedRecord>> batch;
    while (!m_stop) {
        {
            boost::unique_lock<boost::mutex> locker = lockQueue();
            if (m_queue.empty() && !m_stop) {
                locker.unlock();
                awaitBriefly();
                locker.lock();
            }
            if (m_queue.empty() && !m_stop) {
                m_wakeUp.wait_for(locker, boost::chrono::milliseconds(m_idleWakeUp.count()));
                locker.unlock();
                // A tick may reconnect a failing service; then records are taken again.
                if (m_transport->OnRecordSent() || (m_failing && m_transport->Available())) {
                    m_failing = false;
                    reportDropped();
                }
                locker.lock();
            }
            if (m_stop)
                break;
            // One hold of the lock takes what a burst has queued, up to a batch.
            while (!m_queue.empty() && batch.size() < batchLimit) {
                batch.push_back(std::move(m_queue.front()));
                m_queue.pop_front();
            }
            m_queued = m_queue.size();
        }
        if (batch.empty())
            continue;
        sendBatch(batch);
        reportDropped();
    }
    drain();
    m_transport->Disconnect();
}
