#ifndef LVT_LVTPREVIEWIMPL_H
#define LVT_LVTPREVIEWIMPL_H

#include "GInterfaceObject.h"
#include "LVTQueryFace.h"

class QWidget;

inline constexpr IID IID_ILVTPreview = {0x3983EE38, 0x4F80, 0x42AD, {0x8B, 0x88, 0x01, 0xF1, 0x94, 0x2D, 0xAD, 0x5A}};

// Shows result pages in a widget of the parent. Only its identity exists so far.
struct ILVTPreview : IUnknown {
protected:
    ~ILVTPreview() = default;
};

class CLVTPreviewImpl : public GInterfaceObject, public ILVTPreview
{
public:
    explicit CLVTPreviewImpl(QWidget* parent = nullptr) : m_parent(parent) {}
    QWidget* parentWidget() const { return m_parent; }
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override { return queryInterface(iid, out); }
    ULONG STDMETHODCALLTYPE AddRef() override { return GInterfaceObject::AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return GInterfaceObject::Release(); }
    HRESULT queryInterface(REFIID iid, void** out) override
    {
        if (lvtQueryFace(iid, IID_ILVTPreview, static_cast<ILVTPreview*>(this), out))
            return S_OK;
        return GInterfaceObject::queryInterface(iid, out);
    }

private:
    QWidget* m_parent;
};

#endif
