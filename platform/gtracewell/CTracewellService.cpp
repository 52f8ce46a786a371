#include "CTracewellService.h"

#include "com/ComServer.h"

#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace {

// The line up to its arguments: time (UTC, milliseconds), process, operation, id.
std::string lineHead(const char* operation, long id)
{
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    // The date and time of day change once a second; format them only then.
    thread_local time_t formattedSecond = -1;
    thread_local char second[32];
    if (now.tv_sec != formattedSecond) {
        tm utc;
        gmtime_r(&now.tv_sec, &utc);
        std::snprintf(second, sizeof second, "%04d-%02d-%02dT%02d:%02d:%02d", utc.tm_year + 1900, utc.tm_mon + 1,
                      utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
        formattedSecond = now.tv_sec;
    }
    const long milliseconds = now.tv_nsec / 1000000;
    std::string head = "{\"time\":\"";
    head += second;
    head += '.';
    head += char('0' + milliseconds / 100);
    head += char('0' + milliseconds / 10 % 10);
    head += char('0' + milliseconds % 10);
    head += "Z\",\"pid\":";
    head += std::to_string(getpid());
    head += ",\"op\":\"";
    head += operation;
    head += "\",\"id\":";
    head += std::to_string(id);
    head += ",\"args\":{";
    return head;
}

void addText(std::string& arguments, const char* name, BSTR value)
{
    if (!arguments.empty())
        arguments += ',';
    arguments += '"';
    arguments += name;
    arguments += "\":";
    appendJsonString(arguments, bstrToUtf8(value));
}

void addNumber(std::string& arguments, const char* name, long value)
{
    if (!arguments.empty())
        arguments += ',';
    arguments += '"';
    arguments += name;
    arguments += "\":";
    arguments += std::to_string(value);
}

std::string line(const char* operation, long id, const std::string& arguments)
{
    return lineHead(operation, id) + arguments + "}}";
}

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
        *out = static_cast<IDispatch*>(this);
        return S_OK;
    }
    return ComObject::QueryInterface(iid, out);
}

HRESULT CTracewellService::post(const char* operation, long id, const std::string& arguments)
{
    return m_spool.append(line(operation, id, arguments)) ? S_OK : E_FAIL;
}

HRESULT CTracewellService::Register(BSTR appName, BSTR appVersion, LONG* id)
{
    if (!id)
        return E_POINTER;
    std::string arguments;
    addText(arguments, "appName", appName);
    addText(arguments, "appVersion", appVersion);
    long given = 0;
    if (!m_spool.appendWithNewId([&](long next) { return line("Register", next, arguments); }, &given))
        return E_FAIL;
    *id = LONG(given);
    return S_OK;
}

HRESULT CTracewellService::ReportState(LONG id, LONG code)
{
    std::string arguments;
    addNumber(arguments, "code", code);
    return post("ReportState", id, arguments);
}

HRESULT CTracewellService::PostAction(LONG id, BSTR actName, BSTR actData)
{
    std::string arguments;
    addText(arguments, "actName", actName);
    addText(arguments, "actData", actData);
    return post("PostAction", id, arguments);
}

HRESULT CTracewellService::PostActCount(LONG id, BSTR actName, LONG count)
{
    std::string arguments;
    addText(arguments, "actName", actName);
    addNumber(arguments, "count", count);
    return post("PostActCount", id, arguments);
}

HRESULT CTracewellService::PostTrace(LONG id, BSTR traceText)
{
    std::string arguments;
    addText(arguments, "traceText", traceText);
    return post("PostTrace", id, arguments);
}

HRESULT CTracewellService::KeepAlive(LONG id)
{
    return post("KeepAlive", id, std::string());
}
