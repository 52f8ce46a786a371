#ifndef TESTS_PLATFORM_TESTSERVER_H
#define TESTS_PLATFORM_TESTSERVER_H

#include "com/ComBase.h"

// A one-class COM server library for the factory tests.
inline constexpr CLSID CLSID_TestCounter = {0x1F0E2D3C, 0x4B5A, 0x6978, {0x87, 0x96, 0xA5, 0xB4, 0xC3, 0xD2, 0xE1, 0xF0}};
inline constexpr IID IID_ITestCounter = {0x2A3B4C5D, 0x6E7F, 0x8091, {0xA2, 0xB3, 0xC4, 0xD5, 0xE6, 0xF7, 0x08, 0x19}};
inline constexpr const char16_t* ProgID_TestCounter = u"Stkt.TestCounter.1";

struct ITestCounter : IUnknown {
    // Counts calls on this object.
    virtual LONG STDMETHODCALLTYPE next() = 0;
protected:
    ~ITestCounter() = default;
};

#endif
