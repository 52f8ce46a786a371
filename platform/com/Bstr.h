#ifndef PLATFORM_COM_BSTR_H
#define PLATFORM_COM_BSTR_H

// Length-prefixed UTF-16 strings: a 32-bit byte count precedes the characters,
// and the characters end with a zero. A BSTR points at the first character.

#include "ComBase.h"

typedef OLECHAR* BSTR;

BSTR SysAllocString(const OLECHAR* text);
BSTR SysAllocStringLen(const OLECHAR* text, unsigned int length);
void SysFreeString(BSTR text);
unsigned int SysStringLen(BSTR text);
unsigned int SysStringByteLen(BSTR text);

#endif
