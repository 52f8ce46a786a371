/*
 * Lays down the binary ground rules that COM callers and objects share. A call answers with a
 * signed 32-bit code whose sign tells success from failure, and a result of its own comes back
 * through an out-pointer. Classes and interfaces are identified by GUIDs compared byte for byte,
 * and an object is reached and kept alive through the three calls of IUnknown.
 */
#ifndef PLATFORM_COM_COMBASE_H
#define PLATFORM_COM_COMBASE_H

// The COM basics that the system's interfaces are built on: fixed-size integer
// types, result codes, GUIDs and IUnknown. Layouts follow the COM binary rules.

#include <cstdint>
#include <cstring>

#include "win/WinTypes.h"

#define STDMETHODCALLTYPE
#define WINAPI
#define __stdcall

typedef int32_t HRESULT;
typedef char16_t OLECHAR;
typedef OLECHAR* LPOLESTR;
typedef const OLECHAR* LPCOLESTR;

union LARGE_INTEGER {
    struct { DWORD LowPart; LONG HighPart; } u;
    int64_t QuadPart;
};
union ULARGE_INTEGER {
    struct { DWORD LowPart; DWORD HighPart; } u;
    uint64_t QuadPart;
};

// 16 bytes: Data1 (32-bit), Data2, Data3 (16-bit), Data4 (8 bytes).
struct GUID {
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
};
// The fields add up to 4 + 2 + 2 + 8 = 16 bytes, so this check also proves there is no padding,
// which the memcmp in IsEqualGUID depends on.
static_assert(sizeof(GUID) == 16, "GUID must be 16 bytes");

typedef GUID IID;
typedef GUID CLSID;
typedef const GUID& REFGUID;
typedef const IID& REFIID;
typedef const CLSID& REFCLSID;

inline bool IsEqualGUID(REFGUID a, REFGUID b)
{
    return std::memcmp(&a, &b, sizeof(GUID)) == 0;
}
inline bool operator==(REFGUID a, REFGUID b) { return IsEqualGUID(a, b); }
inline bool operator!=(REFGUID a, REFGUID b) { return !IsEqualGUID(a, b); }

// Failure codes have the top bit set and become negative here: 0x80004005 turns into -2147467259,
// which is what FAILED tests for.
constexpr HRESULT makeHResult(uint32_t v) { return static_cast<HRESULT>(v); }

constexpr HRESULT S_OK = 0;
// Being 1, this passes SUCCEEDED; a caller that must tell it from S_OK has to compare the code
// itself.
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = makeHResult(0x80004001u);
constexpr HRESULT E_NOINTERFACE = makeHResult(0x80004002u);
constexpr HRESULT E_POINTER = makeHResult(0x80004003u);
constexpr HRESULT E_ABORT = makeHResult(0x80004004u);
constexpr HRESULT E_FAIL = makeHResult(0x80004005u);
constexpr HRESULT E_UNEXPECTED = makeHResult(0x8000FFFFu);
constexpr HRESULT E_ACCESSDENIED = makeHResult(0x80070005u);
constexpr HRESULT E_OUTOFMEMORY = makeHResult(0x8007000Eu);
constexpr HRESULT E_INVALIDARG = makeHResult(0x80070057u);
constexpr HRESULT CLASS_E_NOAGGREGATION = makeHResult(0x80040110u);
constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = makeHResult(0x80040111u);
constexpr HRESULT REGDB_E_CLASSNOTREG = makeHResult(0x80040154u);
constexpr HRESULT STG_E_INVALIDFUNCTION = makeHResult(0x80030001u);
constexpr HRESULT STG_E_FILENOTFOUND = makeHResult(0x80030002u);
constexpr HRESULT STG_E_ACCESSDENIED = makeHResult(0x80030005u);
constexpr HRESULT STG_E_INSUFFICIENTMEMORY = makeHResult(0x80030008u);
constexpr HRESULT STG_E_INVALIDPOINTER = makeHResult(0x80030009u);
constexpr HRESULT STG_E_WRITEFAULT = makeHResult(0x8003001Du);
constexpr HRESULT STG_E_READFAULT = makeHResult(0x8003001Eu);
constexpr HRESULT STG_E_MEDIUMFULL = makeHResult(0x80030070u);
constexpr HRESULT STG_E_REVERTED = makeHResult(0x80030102u);

inline bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
inline bool FAILED(HRESULT hr) { return hr < 0; }

inline constexpr IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

struct IUnknown {
    virtual HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppvObject) = 0;
    virtual ULONG STDMETHODCALLTYPE AddRef() = 0;
    virtual ULONG STDMETHODCALLTYPE Release() = 0;
protected:
    // Non-virtual, so it takes no vtable slot, and protected, so an object cannot be deleted
    // through an interface pointer but has to be let go with Release.
    ~IUnknown() = default;
};

#endif
