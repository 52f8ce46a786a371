#ifndef PLATFORM_COM_COMGUID_H
#define PLATFORM_COM_COMGUID_H

// GUIDs as text: "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper-case hex.

#include "ComBase.h"

#include <string>

inline constexpr GUID GUID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
inline constexpr CLSID CLSID_NULL = GUID_NULL;

constexpr HRESULT CO_E_CLASSSTRING = makeHResult(0x800401F3u);

// Writes the text with its terminator; answers the characters written, or 0
// when the buffer is shorter than 39 characters.
int StringFromGUID2(REFGUID guid, LPOLESTR buffer, int size);
// Reads the braced form (hex in either case); anything else gives CO_E_CLASSSTRING
// and CLSID_NULL.
HRESULT CLSIDFromString(LPCOLESTR text, CLSID* clsid);
HRESULT IIDFromString(LPCOLESTR text, IID* iid);

std::u16string guidToString(REFGUID guid);

#endif
