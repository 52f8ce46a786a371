/*
 * Lets code that creates usage-log objects through COM run against in-process fakes. Each factory
 * makes one kind of object: a log object whose calls fill in a single pending record, and a client
 * object whose Log copies that record into a static list. The list and the live-object counter
 * belong to the process, not to a server instance. Constructing a server empties the list but
 * leaves the counter as it is.
 */
#include "FakeUsageServer.h"

#include "ITLMClient.h"
#include "com/ComObject.h"
#include "com/ComRuntime.h"

namespace {

constexpr CLSID fakeClientClass = {0x1, 0x2, 0x3, {0, 0, 0, 0, 0, 0, 0, 1}};
constexpr CLSID fakeRecordClass = {0x1, 0x2, 0x3, {0, 0, 0, 0, 0, 0, 0, 2}};

// The length comes from the BSTR itself, so embedded null characters survive the conversion.
QString fromBstr(BSTR s)
{
    return s ? QString::fromUtf16(reinterpret_cast<const char16_t*>(s), int(SysStringLen(s))) : QString();
}

class FakeRecord : public ComObject<ITlmLogBase>
{
public:
    FakeRecord() : ComObject(IID_ITlmLogBase) { ++FakeUsageServer::liveObjects(); }
    ~FakeRecord() override { --FakeUsageServer::liveObjects(); }

    HRESULT STDMETHODCALLTYPE InitLog(BSTR name, BSTR version) override
    {
        current.kind = 0;
        current.appName = fromBstr(name);
        current.appVersion = fromBstr(version);
        return S_OK;
    }
    // Overwrites only the action fields, so the name and version from an earlier InitLog go along
    // with the record, as does a count left by LogActCount.
    HRESULT STDMETHODCALLTYPE LogAction(BSTR name, BSTR data) override
    {
        current.kind = 1;
        current.action = fromBstr(name);
        current.data = fromBstr(data);
        // Kept apart because a null and an empty QString compare equal.
        current.dataIsNull = data == nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE LogActCount(BSTR name, LONG count) override
    {
        current.kind = 2;
        current.action = fromBstr(name);
        current.count = count;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE LogTrace(BSTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SaveToBSTR(BSTR* out) override
    {
        *out = nullptr;
        return S_OK;
    }

    FakeUsageServer::Record current{0, {}, {}, {}, {}, false, 0};
};

class FakeClient : public ComObject<ITLMClient>
{
public:
    FakeClient() : ComObject(IID_ITLMClient) { ++FakeUsageServer::liveObjects(); }
    ~FakeClient() override { --FakeUsageServer::liveObjects(); }
    HRESULT STDMETHODCALLTYPE Log(ITlmLogBase* record) override
    {
        // The cast relies on the record being a FakeRecord. Appending copies its current state, so
        // the same object can be filled in again for the next entry.
        if (record)
            FakeUsageServer::records().append(static_cast<FakeRecord*>(record)->current);
        return S_OK;
    }
};

template <class Object>
class Factory : public ComObject<IClassFactory>
{
public:
    Factory() : ComObject(IID_IClassFactory) {}
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** out) override
    {
        // Aggregation is refused before an object is made, so the live count stays unchanged.
        if (outer)
            return CLASS_E_NOAGGREGATION;
        return queryNewObject(new Object(), iid, out);
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }
};

}

FakeUsageServer::FakeUsageServer()
{
    records().clear();
    auto* client = new Factory<FakeClient>();
    auto* record = new Factory<FakeRecord>();
    // Held across the registration calls; the matching Release below leaves the factory's lifetime
    // to its registration.
    client->AddRef();
    record->AddRef();
    DWORD cookie = 0;
    CoRegisterClassObject(fakeClientClass, client, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie);
    m_clientCookie = cookie;
    CoRegisterClassObject(fakeRecordClass, record, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie);
    m_recordCookie = cookie;
    client->Release();
    record->Release();
    registerLocalProgId(ProgID_TLMClient, fakeClientClass);
    registerLocalProgId(ProgID_TlmLogBase, fakeRecordClass);
}

FakeUsageServer::~FakeUsageServer()
{
    // The identifiers go first, so that none still leads to a class already revoked.
    revokeLocalProgId(ProgID_TLMClient);
    revokeLocalProgId(ProgID_TlmLogBase);
    CoRevokeClassObject(DWORD(m_clientCookie));
    CoRevokeClassObject(DWORD(m_recordCookie));
}

QList<FakeUsageServer::Record>& FakeUsageServer::records()
{
    static QList<Record> list;
    return list;
}

// An action "Open" with count 3 reads "Open 3"; with empty data it reads "Open " and keeps the
// trailing space.
QStringList FakeUsageServer::actions()
{
    QStringList out;
    for (const Record& r : records())
        if (r.kind != 0)
            out << r.action + u' ' + (r.kind == 2 ? QString::number(r.count) : r.data);
    return out;
}

int& FakeUsageServer::liveObjects()
{
    static int n = 0;
    return n;
}
