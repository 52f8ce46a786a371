/*
 * Reports usage to a COM server through two objects, a client and a log record, held in
 * function-local statics. Building the log object initialises COM, creates both and announces the
 * application; destroying it releases them and uninitialises COM. Entries are filled into the one
 * shared record, which is then handed to the client.
 */
#include "STKTCUsageLog.h"

#include "ComInterfacePtr.h"
#include "ITLMClient.h"
#include "STKTConsts.h"
#include "com/ComRuntime.h"

namespace {

// The server's two objects, held for the whole run.
ComInterfacePtr& usageClient()
{
    static ComInterfacePtr holder;
    return holder;
}

ComInterfacePtr& usageRecord()
{
    static ComInterfacePtr holder;
    return holder;
}

ITLMClient* client()
{
    // The holder is filled only with the pointer requested as IID_ITLMClient, so the cast through
    // void* gives back the interface it came as.
    return static_cast<ITLMClient*>(static_cast<void*>(usageClient().get()));
}

ITlmLogBase* record()
{
    return static_cast<ITlmLogBase*>(static_cast<void*>(usageRecord().get()));
}

// A COM string of the text; an empty text gives an empty string, never a null one.
BSTR toBstr(const QString& text)
{
    // The length is passed explicitly, in UTF-16 units. The caller frees the result with
    // SysFreeString.
    return SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text.utf16()), unsigned(text.size()));
}

// Takes the reference CoCreateInstance handed out.
void create(const char16_t* progId, REFIID iid, ComInterfacePtr& holder)
{
    // When the lookup or the creation fails, the holder is left as it was, and the caller finds
    // out through isNull().
    CLSID clsid = CLSID_NULL;
    CLSIDFromProgID(progId, &clsid);
    void* out = nullptr;
    if (SUCCEEDED(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, iid, &out)) && out) {
        // The interfaces derive from IUnknown first, so the pointer is one.
        IUnknown* object = static_cast<IUnknown*>(out);
        holder = ComInterfacePtr(object);
        // Gives back the reference from CoCreateInstance; the holder must have its own by now.
        object->Release();
    }
}

}

STKTCUsageLog::STKTCUsageLog(const QString& version)
    : m_valid(usageLogInit(appName, version))
{
}

STKTCUsageLog::~STKTCUsageLog()
{
    usageLogRelease();
}

bool usageLogInit(const QString& name, const QString& version)
{
    BSTR appName = toBstr(name);
    BSTR appVersion = toBstr(version);
    const int created = usageLogCreateObjects();
    if (created == 1) {
        record()->InitLog(appName, appVersion);
        client()->Log(record());
    }
    // Freed on both paths, whether or not the objects were created.
    SysFreeString(appName);
    SysFreeString(appVersion);
    return created == 1;
}

// Returns 1 when both objects exist, else 0. Objects already held are kept, so a repeated call
// creates only what is missing.
int usageLogCreateObjects()
{
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    CLSID ignored = CLSID_NULL;
    CLSIDFromProgID(ProgID_TLMClient, &ignored);
    CLSIDFromProgID(ProgID_TlmLogBase, &ignored);
    int result = 1;
    if (usageClient().isNull())
        create(ProgID_TLMClient, IID_ITLMClient, usageClient());
    if (usageClient().isNull())
        result = 0;
    if (usageRecord().isNull())
        create(ProgID_TlmLogBase, IID_ITlmLogBase, usageRecord());
    if (usageRecord().isNull())
        result = 0;
    return result;
}

void usageLogActCount(const QString& action, long count)
{
    if (!record() || !client())
        return;
    BSTR name = toBstr(action);
    record()->LogActCount(name, LONG(count));
    client()->Log(record());
    SysFreeString(name);
}

void usageLogAction(const QString& action, const QString& data)
{
    if (!record() || !client())
        return;
    BSTR text = toBstr(data);
    BSTR name = toBstr(action);
    record()->LogAction(name, text);
    client()->Log(record());
    SysFreeString(text);
    SysFreeString(name);
}

void usageLogRelease()
{
    // Both objects must go before CoUninitialize, which can unload the server's code.
    usageRecord().reset();
    usageClient().reset();
    CoUninitialize();
}
