/*
 * Provides the working parts behind a server library's exports, driven by a table of ClassInfo
 * entries. For creation, classObject looks up the entry and wraps its function in a new
 * ClassFactory. For registration, the same table is turned into registry keys that name the
 * library found by modulePath. Registry writes and removals carry on past a failure and report one
 * combined result. A single atomic count of locks decides whether the library may be unloaded.
 */
#include "ComServer.h"

#include "ComGuid.h"
#include "ComObject.h"
#include "win/WinRegistry.h"

#include <QFileInfo>

#include <atomic>
#include <dlfcn.h>

namespace {

std::atomic<long> moduleLocks{0};

// Made anew for each request and deleted by ComObject at its last Release.
class ClassFactory : public ComObject<IClassFactory>
{
public:
    explicit ClassFactory(comserver::CreateFunction create) : ComObject(IID_IClassFactory), m_create(create) {}

    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        // An aggregating object needs the inner object's own IUnknown to control its lifetime;
        // other interfaces would hand their IUnknown calls to the outer object.
        if (outer && iid != IID_IUnknown)
            return CLASS_E_NOAGGREGATION;
        const HRESULT hr = m_create(outer, iid, out);
        // Clears whatever a failing creation function may have left, so callers can rely on null
        // after a failure.
        if (FAILED(hr))
            *out = nullptr;
        return hr;
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override
    {
        // Calls must be paired: each TRUE adds one to the module count that a later FALSE takes
        // off.
        if (lock)
            comserver::lockModule();
        else
            comserver::unlockModule();
        return S_OK;
    }

private:
    comserver::CreateFunction m_create;
};

const std::wstring classesRoot = L"Software\\Classes\\";

HKEY hive(bool perUser)
{
    return perUser ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
}

std::wstring wide(const char16_t* text)
{
    return QString::fromUtf16(text).toStdWString();
}

// A null name writes the key's default value.
bool setText(bool perUser, const std::wstring& key, const wchar_t* name, const std::wstring& text)
{
    const std::wstring path = classesRoot + key;
    // The size is in bytes and includes the terminator: with a 4-byte wchar_t, "abc" takes (3 + 1)
    // * 4 = 16.
    return RegSetKeyValueW(hive(perUser), path.c_str(), name, REG_SZ, text.c_str(),
                           DWORD((text.size() + 1) * sizeof(wchar_t)))
        == ERROR_SUCCESS;
}

bool removeKey(bool perUser, const std::wstring& key)
{
    const std::wstring path = classesRoot + key;
    const LSTATUS status = RegDeleteTreeW(hive(perUser), path.c_str());
    // A key that is not there counts as removed, so unregistering can be repeated and can clean up
    // after a registration that stopped short.
    return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
}

bool registerProgId(bool perUser, const comserver::ClassInfo& info, const char16_t* progId, const char16_t* current)
{
    const std::wstring key = wide(progId);
    const std::wstring clsid = wide(guidToString(info.clsid).c_str());
    bool ok = true;
    // The call stands to the left of "&& ok" here and in the functions below so that it runs even
    // after an earlier failure; the other way round, the first failure would skip the remaining
    // writes.
    if (info.description)
        ok = setText(perUser, key, nullptr, wide(info.description)) && ok;
    ok = setText(perUser, key + L"\\CLSID", nullptr, clsid) && ok;
    if (current)
        ok = setText(perUser, key + L"\\CurVer", nullptr, wide(current)) && ok;
    return ok;
}

bool registerClass(bool perUser, const comserver::ClassInfo& info, const std::wstring& libraryPath)
{
    const std::wstring key = L"CLSID\\" + wide(guidToString(info.clsid).c_str());
    const std::wstring serverKey = key + (info.localServer ? L"\\LocalServer32" : L"\\InprocServer32");
    bool ok = true;
    if (info.progId)
        ok = registerProgId(perUser, info, info.progId, nullptr) && ok;
    // This identifier also gets "CurVer", pointing at the versioned progId; the call above passes
    // null and so writes none.
    if (info.versionIndependentProgId)
        ok = registerProgId(perUser, info, info.versionIndependentProgId, info.progId) && ok;
    if (info.description)
        ok = setText(perUser, key, nullptr, wide(info.description)) && ok;
    if (info.progId)
        ok = setText(perUser, key + L"\\ProgID", nullptr, wide(info.progId)) && ok;
    if (info.versionIndependentProgId)
        ok = setText(perUser, key + L"\\VersionIndependentProgID", nullptr, wide(info.versionIndependentProgId)) && ok;
    // Written without a condition, as this is the entry CoGetClassObject reads to find the
    // library.
    ok = setText(perUser, serverKey, nullptr, libraryPath) && ok;
    // A named value on the server key itself, unlike the texts around it, which are default values
    // of keys of their own.
    if (info.threadingModel)
        ok = setText(perUser, serverKey, L"ThreadingModel", wide(info.threadingModel)) && ok;
    if (info.typeLib)
        ok = setText(perUser, key + L"\\TypeLib", nullptr, wide(info.typeLib)) && ok;
    if (info.version)
        ok = setText(perUser, key + L"\\Version", nullptr, wide(info.version)) && ok;
    return ok;
}

bool isUserCommand(LPCOLESTR command)
{
    return command && QString::fromUtf16(command).compare(QLatin1String("user"), Qt::CaseInsensitive) == 0;
}

}

namespace comserver {

void lockModule()
{
    ++moduleLocks;
}

void unlockModule()
{
    --moduleLocks;
}

HRESULT canUnloadNow()
{
    return moduleLocks.load() == 0 ? S_OK : S_FALSE;
}

HRESULT createClassFactory(CreateFunction create, REFIID iid, void** out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (!create)
        return E_INVALIDARG;
    // The factory starts with no references. queryNewObject holds one during the query, so an
    // unsupported iid deletes the factory instead of leaking it.
    return queryNewObject(new ClassFactory(create), iid, out);
}

QString modulePath()
{
    Dl_info info;
    // Looking up the address of this very function yields the file that contains it, which for a
    // server is the library and not the program that loaded it.
    if (!dladdr(reinterpret_cast<void*>(&modulePath), &info) || !info.dli_fname)
        return QString();
    const QString path = QFile::decodeName(info.dli_fname);
    // Resolves symbolic links; the result is empty when the file cannot be found, and the absolute
    // path is used then.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QFileInfo(path).absoluteFilePath() : canonical;
}

HRESULT registerClasses(const ClassInfo* classes, int count, bool perUser)
{
    const std::wstring path = modulePath().toStdWString();
    if (path.empty())
        return SELFREG_E_CLASS;
    bool ok = true;
    for (int i = 0; i < count; ++i)
        ok = registerClass(perUser, classes[i], path) && ok;
    return ok ? S_OK : SELFREG_E_CLASS;
}

HRESULT unregisterClasses(const ClassInfo* classes, int count, bool perUser)
{
    bool ok = true;
    for (int i = 0; i < count; ++i) {
        const ClassInfo& info = classes[i];
        if (info.progId)
            ok = removeKey(perUser, wide(info.progId)) && ok;
        if (info.versionIndependentProgId)
            ok = removeKey(perUser, wide(info.versionIndependentProgId)) && ok;
        ok = removeKey(perUser, L"CLSID\\" + wide(guidToString(info.clsid).c_str())) && ok;
    }
    return ok ? S_OK : SELFREG_E_CLASS;
}

HRESULT classObject(const ClassInfo* classes, int count, REFCLSID clsid, REFIID iid, void** out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    for (int i = 0; i < count; ++i) {
        // An entry without a creation function is passed over, so asking for it ends in
        // CLASS_E_CLASSNOTAVAILABLE like an unlisted class.
        if (classes[i].clsid == clsid && classes[i].create)
            return createClassFactory(classes[i].create, iid, out);
    }
    return CLASS_E_CLASSNOTAVAILABLE;
}

HRESULT installClasses(const ClassInfo* classes, int count, BOOL install, LPCOLESTR command)
{
    const bool perUser = isUserCommand(command);
    if (!install)
        return unregisterClasses(classes, count, perUser);
    const HRESULT hr = registerClasses(classes, count, perUser);
    // The clean-up covers every listed class, including keys left by an earlier successful
    // install. Its own result is dropped so that the caller sees the registration error.
    if (FAILED(hr))
        unregisterClasses(classes, count, perUser);
    return hr;
}

}
