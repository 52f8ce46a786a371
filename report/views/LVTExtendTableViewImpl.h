#ifndef LVT_LVTEXTENDTABLEVIEWIMPL_H
#define LVT_LVTEXTENDTABLEVIEWIMPL_H

#include "GInterfaceObject.h"
#include "LVTQueryFace.h"

class QWidget;

inline constexpr IID IID_ILVTExtendView = {0xA4C4783C, 0x887F, 0x4BCE, {0xB2, 0x88, 0x84, 0x4D, 0xC5, 0x80, 0xD7, 0x0E}};

// Shows an expanded grid in a widget of the parent. Only its identity exists so far.
struct ILVTExtendView : IUnknown {
protected:
    ~ILVTExtendView() = default;
};

class LVTExtendTableViewImpl : public GNoRefInterfaceObject, public ILVTExtendView
{
public:
    explicit LVTExtendTableViewImpl(QWidget* parent = nullptr) : m_parent(parent) {}
    QWidget* parentWidget() const { return m_parent; }
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override { return queryInterface(iid, out); }
    ULONG STDMETHODCALLTYPE AddRef() override { return GNoRefInterfaceObject::AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return GNoRefInterfaceObject::Release(); }
    HRESULT queryInterface(REFIID iid, void** out) override
    {
        if (lvtQueryFace(iid, IID_ILVTExtendView, static_cast<ILVTExtendView*>(this), out))
            return S_OK;
        return GNoRefInterfaceObject::queryInterface(iid, out);
    }

private:
    QWidget* m_parent;
};

#endif
