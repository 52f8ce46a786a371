#ifndef LVT_LVTPAGECONTAINER_H
#define LVT_LVTPAGECONTAINER_H

#include "GInterfaceObject.h"
#include "LVTQueryFace.h"

inline constexpr IID IID_ILVTPageContainer = {0x8E687817, 0x1239, 0x4B7D, {0x89, 0x78, 0x51, 0x77, 0x5A, 0x5E, 0xA8, 0x52}};

// Holds the result pages of a report run. Only its identity exists so far.
struct ILVTPageContainer : IUnknown {
protected:
    ~ILVTPageContainer() = default;
};

class CLVTPageContainer : public GInterfaceObject, public ILVTPageContainer
{
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override { return queryInterface(iid, out); }
    ULONG STDMETHODCALLTYPE AddRef() override { return GInterfaceObject::AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return GInterfaceObject::Release(); }
    HRESULT queryInterface(REFIID iid, void** out) override
    {
        if (lvtQueryFace(iid, IID_ILVTPageContainer, static_cast<ILVTPageContainer*>(this), out))
            return S_OK;
        return GInterfaceObject::queryInterface(iid, out);
    }
};

#endif
