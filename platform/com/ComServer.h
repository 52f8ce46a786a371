#ifndef PLATFORM_COM_COMSERVER_H
#define PLATFORM_COM_COMSERVER_H

// What a COM server library is made of: the five exports that CoGetClassObject
// and regsvr call, a count of the library's live objects and locks, a class
// factory over a creation function, and the registration of its classes.
// Everything but the exports stays hidden in the library.

#include "ComBase.h"
#include "ComClassFactory.h"

#include <QString>

extern "C" {
__attribute__((visibility("default"))) HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** out);
// S_OK when no object and no lock of the library is alive, else S_FALSE.
__attribute__((visibility("default"))) HRESULT DllCanUnloadNow();
// Registers the classes for the machine.
__attribute__((visibility("default"))) HRESULT DllRegisterServer();
__attribute__((visibility("default"))) HRESULT DllUnregisterServer();
// With the command "user" (case ignored) for the current user, else for the machine;
// a failed install undoes itself.
__attribute__((visibility("default"))) HRESULT DllInstall(BOOL install, LPCOLESTR command);
}

typedef HRESULT (*DllGetClassObjectFunction)(REFCLSID, REFIID, void**);
typedef HRESULT (*DllCanUnloadNowFunction)();
typedef HRESULT (*DllRegisterServerFunction)();
typedef HRESULT (*DllUnregisterServerFunction)();
typedef HRESULT (*DllInstallFunction)(BOOL, LPCOLESTR);

constexpr HRESULT SELFREG_E_TYPELIB = makeHResult(0x80040200u);
constexpr HRESULT SELFREG_E_CLASS = makeHResult(0x80040201u);

namespace comserver {

// Every object of the library takes one lock for its life; IClassFactory::LockServer too.
void lockModule();
void unlockModule();
HRESULT canUnloadNow();

typedef HRESULT (*CreateFunction)(IUnknown* outer, REFIID iid, void** out);

// A new class factory that makes objects with the function. It refuses an outer
// object with any interface but IID_IUnknown before calling the function.
HRESULT createClassFactory(CreateFunction create, REFIID iid, void** out);

// One class of the library: how its objects are made (null: it has no class
// object) and how the registry lists it (null texts leave their entry out).
struct ClassInfo {
    CLSID clsid;
    CreateFunction create;
    const char16_t* description;
    const char16_t* progId;
    const char16_t* versionIndependentProgId;
    const char16_t* threadingModel;
    const char16_t* typeLib; // the type library's identifier, braced
    const char16_t* version;
    bool localServer; // "LocalServer32" instead of "InprocServer32"
};

// Writes, under the machine's or the user's "Software\Classes": each programmatic
// identifier (description, "CLSID"; the version-independent one also "CurVer"),
// and "CLSID\{...}" with its description, "ProgID", "VersionIndependentProgID",
// the server key naming this library with "ThreadingModel", "TypeLib" and
// "Version". Unregistration removes those keys wholly.
HRESULT registerClasses(const ClassInfo* classes, int count, bool perUser);
HRESULT unregisterClasses(const ClassInfo* classes, int count, bool perUser);
// What DllInstall does with its arguments.
HRESULT installClasses(const ClassInfo* classes, int count, BOOL install, LPCOLESTR command);
// The class factory of the listed class, or CLASS_E_CLASSNOTAVAILABLE.
HRESULT classObject(const ClassInfo* classes, int count, REFCLSID clsid, REFIID iid, void** out);

// Each server library defines its classes here; the five exports that
// stkt_com_server() adds to it serve them.
extern const ClassInfo moduleClasses[];
extern const int moduleClassCount;

// The full path of the library (or program) this code is linked into.
QString modulePath();

}

#endif
