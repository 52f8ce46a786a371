#include "CTlmLogBase.h"

#include <json/json.h>

CTlmLogBase::CTlmLogBase(IUnknown* outer) : CTlmComObject(outer)
{
}

HRESULT CTlmLogBase::create(IUnknown* outer, REFIID iid, void** out)
{
    return handOut(new CTlmLogBase(outer), outer, iid, out);
}

HRESULT CTlmLogBase::queryInterface(REFIID iid, void** out)
{
    if (out && iid == IID_ITlmLogBase) {
        AddRef();
        *out = static_cast<ITlmLogBase*>(this);
        return S_OK;
    }
    return CTlmComObject::queryInterface(iid, out);
}

HRESULT CTlmLogBase::QueryInterface(REFIID iid, void** out)
{
    return CTlmComObject::QueryInterface(iid, out);
}

ULONG CTlmLogBase::AddRef()
{
    return CTlmComObject::AddRef();
}

ULONG CTlmLogBase::Release()
{
    return CTlmComObject::Release();
}

HRESULT CTlmLogBase::InitLog(BSTR strAppName, BSTR strAppVersion)
{
    m_appName = bstrToUtf8(strAppName);
    m_appVersion = bstrToUtf8(strAppVersion);
    m_actType = 0;
    return S_OK;
}

HRESULT CTlmLogBase::LogAction(BSTR pActName, BSTR pActData)
{
    m_actName = bstrToUtf8(pActName);
    m_actData = bstrToUtf8(pActData);
    m_actType = 1;
    return S_OK;
}

HRESULT CTlmLogBase::LogActCount(BSTR pActName, LONG lCount)
{
    m_actName = bstrToUtf8(pActName);
    m_actCount = lCount;
    m_actType = 2;
    return S_OK;
}

HRESULT CTlmLogBase::LogTrace(BSTR pTraceData)
{
    m_traceData = bstrToUtf8(pTraceData);
    m_actType = 3;
    return S_OK;
}

void CTlmLogBase::SetActType(long actType)
{
    m_actType = int(actType);
}

std::string CTlmLogBase::toJson() const
{
    Json::Value record(Json::objectValue);
    record["ActCount"] = m_actCount;
    record["ActData"] = m_actData;
    record["ActName"] = m_actName;
    record["ActType"] = m_actType;
    record["AppName"] = m_appName;
    record["AppVersion"] = m_appVersion;
    record["TraceData"] = m_traceData;
    Json::StyledWriter writer;
    return writer.write(record);
}

HRESULT CTlmLogBase::SaveToBSTR(BSTR* bstrRet)
{
    if (!bstrRet)
        return S_OK;
    *bstrRet = utf8ToBstr(toJson());
    return S_OK;
}
