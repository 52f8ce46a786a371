#include "CTLMClientImp.h"

#include "CTransportByCom.h"

#include <json/json.h>

#include <cstdio>
#include <sstream>

namespace {

// Members of the wrong type read as empty or 0.
std::string textMember(const Json::Value& record, const char* name)
{
    const Json::Value& member = record[name];
    return member.isString() ? member.asString() : std::string();
}

int intMember(const Json::Value& record, const char* name)
{
    const Json::Value& member = record[name];
    return member.isInt() ? member.asInt() : 0;
}

bool parseRecord(const char* jsonText, TlmQueuedRecord* record)
{
    Json::CharReaderBuilder builder;
    builder["allowComments"] = true;
    Json::Value root;
    std::string errors;
    std::istringstream input(jsonText);
    if (!Json::parseFromStream(builder, input, &root, &errors) || !root.isObject())
        return false;
    record->actType = intMember(root, "ActType");
    switch (record->actType) {
    case 0:
        record->appName = textMember(root, "AppName");
        record->appVersion = textMember(root, "AppVersion");
        return true;
    case 1:
        record->actName = textMember(root, "ActName");
        record->actData = textMember(root, "ActData");
        return true;
    case 2:
        record->actName = textMember(root, "ActName");
        record->actCount = intMember(root, "ActCount");
        return true;
    case 3:
        record->traceData = textMember(root, "TraceData");
        return true;
    default:
        return false;
    }
}

}

CTLMClientImp::CTLMClientImp(std::chrono::milliseconds tick, std::chrono::milliseconds idleWakeUp,
                             std::chrono::milliseconds failurePause)
    : m_tick(tick)
    , m_idleWakeUp(idleWakeUp)
    , m_failurePause(failurePause)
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
    bool parsed = false;
    try {
        parsed = parseRecord(jsonText, record.get());
    } catch (const std::exception&) {
        parsed = false;
    }
    if (!parsed) {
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
    boost::lock_guard<boost::mutex> locker(m_queueLock);
    if (m_queue.size() > queueLimit)
        m_queue.pop_front();
    m_queue.push_back(std::move(record));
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

void CTLMClientImp::WorkerThread()
{
    while (!m_stop) {
        std::unique_ptr<TlmQueuedRecord> record;
        {
            boost::unique_lock<boost::mutex> locker(m_queueLock);
            if (m_queue.empty() && !m_stop) {
                m_wakeUp.wait_for(locker, boost::chrono::milliseconds(m_idleWakeUp.count()));
                locker.unlock();
                m_transport->OnRecordSent();
                locker.lock();
            }
            if (m_stop)
                break;
            if (m_queue.empty())
                continue;
            record = std::move(m_queue.front());
            m_queue.pop_front();
        }
        if (!send(*record)) {
            // The pause keeps its length unless the client stops.
            boost::unique_lock<boost::mutex> locker(m_queueLock);
            m_wakeUp.wait_for(locker, boost::chrono::milliseconds(m_failurePause.count()),
                              [this] { return m_stop.load(); });
        }
        m_transport->OnRecordSent();
    }
    m_transport->Disconnect();
}
