#ifndef LVT_LVTPAGEBUILDER_H
#define LVT_LVTPAGEBUILDER_H

#include "GInterfaceObject.h"
#include "LVTQueryFace.h"

inline constexpr IID IID_ILVTPageBuilder = {0xC0BF1EA5, 0x6086, 0x46BE, {0xB2, 0x63, 0x65, 0x85, 0x7F, 0x8C, 0x88, 0xE8}};

// Builds the pages of a report run. Only its identity exists so far.
struct ILVTPageBuilder : IUnknown {
protected:
    ~ILVTPageBuilder() = default;
};

class CLVTPageBuilder : public GInterfaceObject, public ILVTPageBuilder
{
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override { return queryInterface(iid, out); }
    ULONG STDMETHODCALLTYPE AddRef() override { return GInterfaceObject::AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return GInterfaceObject::Release(); }
    HRESULT queryInterface(REFIID iid, void** out) override
    {
        if (lvtQueryFace(iid, IID_ILVTPageBuilder, static_cast<ILVTPageBuilder*>(this), out))
            return S_OK;
        return GInterfaceObject::queryInterface(iid, out);
    }
};

#endif
