/*
 * Finds the server of a COM class and has it make objects. CoCreateInstance gets the class factory
 * from CoGetClassObject, which tries the class objects registered in the process before loading a
 * library named in the registry. The process-wide tables share one mutex, while the initialisation
 * count belongs to each thread and needs none. Calls into class objects are made with that mutex
 * released, except for the AddRef in registeredClassObject.
 */
#include "ComRuntime.h"

#include "win/WinRegistry.h"

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QString>

#include <dlfcn.h>

#include <map>
#include <mutex>
#include <vector>

namespace {

struct ThreadInit {
    int count = 0;
    DWORD model = COINIT_MULTITHREADED;
};
thread_local ThreadInit threadInit;

// The table owns one reference to object, taken in CoRegisterClassObject and given back in
// CoRevokeClassObject.
struct ClassEntry {
    DWORD cookie;
    CLSID clsid;
    DWORD context;
    IUnknown* object;
};

// Process-wide tables: registered class objects, local ProgIDs, loaded servers.
std::mutex tableLock;
std::vector<ClassEntry> classEntries;
// Starts at 1 because 0 is what a failed registration leaves in the caller's cookie.
DWORD nextCookie = 1;
QHash<QString, CLSID> localProgIds;
std::map<QString, void*> loadedLibraries;

typedef HRESULT (*GetClassObjectFunction)(REFCLSID, REFIID, void**);

// Insertion, removal and lookup all fold the case here, so "App.Doc" and "app.doc" share one
// entry.
QString progIdKey(LPCOLESTR progId)
{
    return QString::fromUtf16(progId).toCaseFolded();
}

// The default value of a classes-root key, or an empty text.
QString classesRootText(const QString& keyPath)
{
    const std::wstring key = keyPath.toStdWString();
    wchar_t buffer[1024];
    // The size is in bytes and holds back one character, so the terminator written below fits even
    // when the value fills the rest.
    DWORD size = sizeof buffer - sizeof(wchar_t);
    DWORD type = REG_NONE;
    if (RegGetValueW(HKEY_CLASSES_ROOT, key.c_str(), nullptr, RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ, &type, buffer,
                     &size)
        != ERROR_SUCCESS)
        return QString();
    buffer[size / sizeof(wchar_t)] = 0;
    return QString::fromWCharArray(buffer).trimmed();
}

// Loads a server library once; later calls get the same handle.
void* loadLibrary(const QString& path)
{
    // Held across dlopen so that two threads cannot both load the same path. The library's static
    // initialisers run under it, so they must not call anything here that takes tableLock, which
    // is not recursive.
    std::lock_guard<std::mutex> locker(tableLock);
    const auto found = loadedLibraries.find(path);
    if (found != loadedLibraries.end())
        return found->second;
    // RTLD_NOW makes unresolved symbols fail here instead of in a later call, and RTLD_LOCAL keeps
    // the equally named exports of several servers apart.
    void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    // A failed load is not remembered, so the next request tries again.
    if (handle)
        loadedLibraries[path] = handle;
    return handle;
}

HRESULT classObjectFromLibrary(const QString& path, REFCLSID clsid, REFIID iid, void** out)
{
    void* library = loadLibrary(path);
    if (!library)
        return CO_E_DLLNOTFOUND;
    auto getClassObject = reinterpret_cast<GetClassObjectFunction>(dlsym(library, "DllGetClassObject"));
    if (!getClassObject)
        return CO_E_ERRORINDLL;
    const HRESULT hr = getClassObject(clsid, iid, out);
    if (FAILED(hr))
        *out = nullptr;
    return hr;
}

// A class object registered in this process, with a reference taken, or null.
IUnknown* registeredClassObject(REFCLSID clsid, DWORD context)
{
    std::lock_guard<std::mutex> locker(tableLock);
    for (const ClassEntry& entry : classEntries) {
        // One shared context bit is enough: an entry registered with 0x5 answers a request for
        // 0x4. The reference is taken under the lock, so a revocation on another thread cannot
        // free the object before the caller has it.
        if (entry.clsid == clsid && (entry.context & context)) {
            entry.object->AddRef();
            return entry.object;
        }
    }
    return nullptr;
}

QString unquoted(const QString& text)
{
    if (text.size() >= 2 && text.startsWith(QLatin1Char('"')) && text.endsWith(QLatin1Char('"')))
        return text.mid(1, text.size() - 2);
    return text;
}

}

HRESULT CoInitializeEx(void*, DWORD coInit)
{
    // Just the apartment bit is compared: 0x6 and 0x2 count as the same model, while 0x0 after
    // either is refused.
    const DWORD model = coInit & COINIT_APARTMENTTHREADED;
    if (threadInit.count > 0 && threadInit.model != model)
        return RPC_E_CHANGED_MODE;
    if (threadInit.count++ > 0)
        return S_FALSE;
    threadInit.model = model;
    return S_OK;
}

void CoUninitialize()
{
    // A surplus call is ignored, so the count cannot go below zero. Once it is back at zero, the
    // thread may pick another model.
    if (threadInit.count > 0)
        --threadInit.count;
}

void registerLocalProgId(LPCOLESTR progId, REFCLSID clsid)
{
    if (!progId)
        return;
    std::lock_guard<std::mutex> locker(tableLock);
    localProgIds.insert(progIdKey(progId), clsid);
}

void revokeLocalProgId(LPCOLESTR progId)
{
    if (!progId)
        return;
    std::lock_guard<std::mutex> locker(tableLock);
    localProgIds.remove(progIdKey(progId));
}

HRESULT CLSIDFromProgID(LPCOLESTR progId, CLSID* clsid)
{
    if (!clsid)
        return E_INVALIDARG;
    *clsid = CLSID_NULL;
    if (!progId || !*progId)
        return CO_E_CLASSSTRING;
    {
        // The inner block releases the lock before the registry is read.
        std::lock_guard<std::mutex> locker(tableLock);
        const auto found = localProgIds.constFind(progIdKey(progId));
        if (found != localProgIds.constEnd()) {
            *clsid = found.value();
            return S_OK;
        }
    }
    const QString text = classesRootText(QString::fromUtf16(progId) + QLatin1String("\\CLSID"));
    if (text.isEmpty())
        return CO_E_CLASSSTRING;
    return CLSIDFromString(text.toStdU16String().c_str(), clsid);
}

HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, void*, REFIID iid, void** out)
{
    if (!out)
        return E_INVALIDARG;
    *out = nullptr;
    // A registered object settles the request: if it lacks the interface, its error is returned
    // and the registry is not tried.
    if (IUnknown* object = registeredClassObject(clsid, context)) {
        const HRESULT hr = object->QueryInterface(iid, out);
        object->Release();
        if (FAILED(hr))
            *out = nullptr;
        return hr;
    }
    const QString classKey = QLatin1String("CLSID\\") + QString::fromStdU16String(guidToString(clsid));
    // With both kinds of context asked for, the in-process entry goes first. LocalServer32 is read
    // when that path is empty, not when its library fails to load or refuses the class.
    if (context & CLSCTX_INPROC) {
        const QString path = unquoted(classesRootText(classKey + QLatin1String("\\InprocServer32")));
        if (!path.isEmpty())
            return classObjectFromLibrary(path, clsid, iid, out);
    }
    if (context & (CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER)) {
        // No other processes here: a local server's library runs in this one.
        const QString path = unquoted(classesRootText(classKey + QLatin1String("\\LocalServer32")));
        if (!path.isEmpty())
            return classObjectFromLibrary(path, clsid, iid, out);
    }
    return REGDB_E_CLASSNOTREG;
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** out)
{
    if (!out)
        return E_INVALIDARG;
    *out = nullptr;
    IClassFactory* factory = nullptr;
    HRESULT hr = CoGetClassObject(clsid, context, nullptr, IID_IClassFactory, reinterpret_cast<void**>(&factory));
    if (FAILED(hr))
        return hr;
    hr = factory->CreateInstance(outer, iid, out);
    // The factory was needed for this one call; the new object lives on by its own references.
    factory->Release();
    if (FAILED(hr))
        *out = nullptr;
    return hr;
}

HRESULT CoRegisterClassObject(REFCLSID clsid, IUnknown* classObject, DWORD context, DWORD, DWORD* cookie)
{
    if (!cookie)
        return E_INVALIDARG;
    *cookie = 0;
    if (!classObject)
        return E_INVALIDARG;
    classObject->AddRef();
    std::lock_guard<std::mutex> locker(tableLock);
    *cookie = nextCookie++;
    classEntries.push_back({*cookie, clsid, context, classObject});
    return S_OK;
}

HRESULT CoRevokeClassObject(DWORD cookie)
{
    IUnknown* object = nullptr;
    {
        std::lock_guard<std::mutex> locker(tableLock);
        for (auto it = classEntries.begin(); it != classEntries.end(); ++it) {
            if (it->cookie == cookie) {
                object = it->object;
                classEntries.erase(it);
                break;
            }
        }
    }
    // The entry was erased under the lock, but the release waits until here: it may be the last
    // one, and a destructor calling back into these functions would otherwise block on tableLock.
    if (!object)
        return CO_E_OBJNOTREG;
    object->Release();
    return S_OK;
}
