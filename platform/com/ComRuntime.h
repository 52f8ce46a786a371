#ifndef PLATFORM_COM_COMRUNTIME_H
#define PLATFORM_COM_COMRUNTIME_H

// Creation of COM objects by class identifier and programmatic identifier.
//
// There are no apartments and no other processes: CoInitializeEx only counts per
// thread, objects are called directly from any thread, and every class context
// loads its server into this process. A class is found, in this order, among the
// class objects registered in the process (CoRegisterClassObject), then through
// the classes root of the registry: "CLSID\{...}\InprocServer32" for the
// in-process contexts, "LocalServer32" for the local and remote ones, naming a
// library that is loaded once, kept until exit and asked through its exported
// DllGetClassObject. After any failure the out-pointer is null.

#include "ComBase.h"
#include "ComClassFactory.h"
#include "ComGuid.h"

constexpr DWORD COINIT_MULTITHREADED = 0x0;
constexpr DWORD COINIT_APARTMENTTHREADED = 0x2;
constexpr DWORD COINIT_DISABLE_OLE1DDE = 0x4;
constexpr DWORD COINIT_SPEED_OVER_MEMORY = 0x8;

constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
constexpr DWORD CLSCTX_INPROC_HANDLER = 0x2;
constexpr DWORD CLSCTX_LOCAL_SERVER = 0x4;
constexpr DWORD CLSCTX_REMOTE_SERVER = 0x10;
constexpr DWORD CLSCTX_INPROC = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER;
constexpr DWORD CLSCTX_SERVER = CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER;
constexpr DWORD CLSCTX_ALL = CLSCTX_INPROC | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER;

constexpr DWORD REGCLS_SINGLEUSE = 0;
constexpr DWORD REGCLS_MULTIPLEUSE = 1;
constexpr DWORD REGCLS_MULTI_SEPARATE = 2;

constexpr HRESULT CO_E_NOTINITIALIZED = makeHResult(0x800401F0u);
constexpr HRESULT CO_E_DLLNOTFOUND = makeHResult(0x800401F8u);
constexpr HRESULT CO_E_ERRORINDLL = makeHResult(0x800401F9u);
constexpr HRESULT CO_E_OBJNOTREG = makeHResult(0x800401FBu);
constexpr HRESULT RPC_E_CHANGED_MODE = makeHResult(0x80010106u);

// S_OK for the thread's first call, S_FALSE for each further one (each needs its
// CoUninitialize); RPC_E_CHANGED_MODE, not counted, when the threading model differs
// from the first call's.
HRESULT CoInitializeEx(void* reserved, DWORD coInit);
void CoUninitialize();

// The process-local entries first, then "<progId>\CLSID" of the classes root.
// An unknown identifier gives CO_E_CLASSSTRING and CLSID_NULL.
HRESULT CLSIDFromProgID(LPCOLESTR progId, CLSID* clsid);

HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, void* serverInfo, REFIID iid, void** out);
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** out);

// The class object is held (one reference) until it is revoked by its cookie.
HRESULT CoRegisterClassObject(REFCLSID clsid, IUnknown* classObject, DWORD context, DWORD flags, DWORD* cookie);
HRESULT CoRevokeClassObject(DWORD cookie);

// A programmatic identifier known to this process only, answered by CLSIDFromProgID
// before the registry (case ignored); a later entry for the same identifier replaces
// the earlier one. Lets a test stand a fake in for a registered class.
void registerLocalProgId(LPCOLESTR progId, REFCLSID clsid);
void revokeLocalProgId(LPCOLESTR progId);

#endif
