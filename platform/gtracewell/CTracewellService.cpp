/*
 * Each call of the usage interface is formatted as one JSON line and passed to the object's spool.
 * Outside a batch the line is written at once; after BeginBatch it waits in a vector, which
 * EndBatch writes in one go. Register cannot wait, because its caller needs the identifier, so it
 * writes the waiting lines first and then its own. If that early write fails, the flag it sets
 * makes the later EndBatch answer E_FAIL.
 */
#include "CTracewellService.h"

#include "com/ComServer.h"

#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace {

// One spool line: time (UTC, milliseconds), process, operation, id, then the
// arguments by name.
class SpoolLine
{
public:
    // Leaves the text open inside "args"; text() and number() add members, and finish() must close
    // it.
    SpoolLine(const char* operation, long id)
    {
        timespec now;
        clock_gettime(CLOCK_REALTIME, &now);
        // The date and time of day change once a second; format them only then.
        thread_local time_t formattedSecond = -1;
        // Kept per thread, so threads share no cached text and need no lock.
        thread_local char second[32];
        if (now.tv_sec != formattedSecond) {
            tm utc;
            gmtime_r(&now.tv_sec, &utc);
            // tm counts years from 1900 and months from 0, hence the two additions.
            std::snprintf(second, sizeof second, "%04d-%02d-%02dT%02d:%02d:%02d", utc.tm_year + 1900,
                          utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
            formattedSecond = now.tv_sec;
        }
        // Cut, not rounded, so it stays within 0 to 999: 999900000 ns gives 999.
        const long milliseconds = now.tv_nsec / 1000000;
        m_text.reserve(256);
        m_text += "{\"time\":\"";
        m_text += second;
        m_text += '.';
        // Three digits with leading zeros: 45 gives 0, 4 and 5.
        m_text += char('0' + milliseconds / 100);
        m_text += char('0' + milliseconds / 10 % 10);
        m_text += char('0' + milliseconds % 10);
        m_text += "Z\",\"pid\":";
        m_text += std::to_string(getpid());
        m_text += ",\"op\":\"";
        m_text += operation;
        m_text += "\",\"id\":";
        m_text += std::to_string(id);
        m_text += ",\"args\":{";
    }

    SpoolLine& text(const char* name, BSTR value)
    {
        // The buffer outlives the call to keep its capacity, so it must be emptied before each
        // use.
        thread_local std::string utf8;
        utf8.clear();
        appendBstrAsUtf8(utf8, value);
        member(name);
        appendJsonString(m_text, utf8);
        return *this;
    }
    SpoolLine& number(const char* name, long value)
    {
        member(name);
        m_text += std::to_string(value);
        return *this;
    }
    std::string finish()
    {
        // Closes "args" and the line's object. The text is moved out, so the SpoolLine is spent
        // afterwards.
        m_text += "}}";
        return std::move(m_text);
    }

private:
    void member(const char* name)
    {
        // Only the first argument finds '{' at the end; after that the text ends in a quote or a
        // digit and needs a comma.
        if (m_text.back() != '{')
            m_text += ',';
        m_text += '"';
        m_text += name;
        m_text += "\":";
    }

    std::string m_text;
};

}

CTracewellService::CTracewellService() : ComObject(IID_ITracewellService)
{
    comserver::lockModule();
}

CTracewellService::~CTracewellService()
{
    comserver::unlockModule();
}

HRESULT CTracewellService::create(IUnknown* outer, REFIID iid, void** out)
{
    // A local server cannot be aggregated.
    if (outer)
        return CLASS_E_NOAGGREGATION;
    return queryNewObject(static_cast<ITracewellService*>(new CTracewellService), iid, out);
}

HRESULT CTracewellService::QueryInterface(REFIID iid, void** out)
{
    if (out && iid == IID_IDispatch) {
        AddRef();
        *out = static_cast<IDispatch*>(static_cast<ITracewellService*>(this));
        return S_OK;
    }
    // A separate base with an IUnknown of its own, so the pointer must come from this cast and not
    // from the ITracewellService one.
    if (out && iid == IID_ITracewellBatch) {
        AddRef();
        *out = static_cast<ITracewellBatch*>(this);
        return S_OK;
    }
    return ComObject::QueryInterface(iid, out);
}

// Overrides the method of both interfaces, so pointers to either share the one count in ComObject.
ULONG CTracewellService::AddRef()
{
    return ComObject::AddRef();
}

ULONG CTracewellService::Release()
{
    return ComObject::Release();
}

// In a batch S_OK means only that the line is waiting, and fromReserve is dropped; a failed write
// shows in EndBatch or Register.
HRESULT CTracewellService::post(const std::string& line, bool fromReserve)
{
    if (m_batching) {
        m_pending.push_back(line);
        return S_OK;
    }
    return m_spool.append(line, fromReserve) ? S_OK : E_FAIL;
}

HRESULT CTracewellService::BeginBatch()
{
    m_batching = true;
    m_batchFailed = false;
    return S_OK;
}

HRESULT CTracewellService::EndBatch()
{
    m_batching = false;
    const bool written = m_spool.appendLines(m_pending) && !m_batchFailed;
    // Emptied after a failure too, so lines that could not be written do not turn up in the next
    // batch.
    m_pending.clear();
    return written ? S_OK : E_FAIL;
}

HRESULT CTracewellService::Register(BSTR appName, BSTR appVersion, LONG* id)
{
    if (!id)
        return E_POINTER;
    // Its line follows what the batch holds so far, in order.
    if (!m_pending.empty()) {
        const bool written = m_spool.appendLines(m_pending);
        // m_batching stays set, so calls after this Register go on collecting for EndBatch.
        m_pending.clear();
        if (!written) {
            m_batchFailed = true;
            return E_FAIL;
        }
    }
    long given = 0;
    // Run by the spool under its lock, once the number is known, since the line must carry it.
    const auto makeLine = [&](long next) {
        return SpoolLine("Register", next).text("appName", appName).text("appVersion", appVersion).finish();
    };
    if (!m_spool.appendWithNewId(makeLine, &given))
        return E_FAIL;
    *id = LONG(given);
    return S_OK;
}

HRESULT CTracewellService::ReportState(LONG id, LONG code)
{
    return post(SpoolLine("ReportState", id).number("code", code).finish(), true);
}

HRESULT CTracewellService::PostAction(LONG id, BSTR actName, BSTR actData)
{
    return post(SpoolLine("PostAction", id).text("actName", actName).text("actData", actData).finish());
}

HRESULT CTracewellService::PostActCount(LONG id, BSTR actName, LONG count)
{
    // The count of lost records is what a full disk leaves room for.
    const std::string line = SpoolLine("PostActCount", id).text("actName", actName).number("count", count).finish();
    return post(line, bstrToUtf8(actName) == "TlmDroppedRecords");
}

HRESULT CTracewellService::PostTrace(LONG id, BSTR traceText)
{
    return post(SpoolLine("PostTrace", id).text("traceText", traceText).finish());
}

HRESULT CTracewellService::KeepAlive(LONG id)
{
    // Without arguments the line ends in "args":{}}.
    return post(SpoolLine("KeepAlive", id).finish());
}
