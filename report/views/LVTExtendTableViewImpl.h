/*
 * Lets the engine drive an extend view through ILVTExtendView without knowing the widget class.
 * Grid and fixed row or column settings go through this object to the widget it wraps.
 */
#ifndef LVT_LVTEXTENDTABLEVIEWIMPL_H
#define LVT_LVTEXTENDTABLEVIEWIMPL_H

#include "GInterfaceObject.h"
#include "lvtengine/LVTExtendViewIntf.h"

#include <QPointer>

class LVTExtendTableView;
class QWidget;

// The engine's extend-view object; not counted, its owner deletes it with the view.
class LVTExtendTableViewImpl : public GNoRefInterfaceObject, public ILVTExtendView
{
public:
    explicit LVTExtendTableViewImpl(QWidget* parent = nullptr);
    ~LVTExtendTableViewImpl() override;

    // Forwards to queryInterface(), so interfaces are matched in one place.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override { return queryInterface(iid, out); }
    ULONG STDMETHODCALLTYPE AddRef() override { return GNoRefInterfaceObject::AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return GNoRefInterfaceObject::Release(); }
    HRESULT queryInterface(REFIID iid, void** out) override;

    QWidget* parentWidget() const;
    LVTExtendTableView* view() const;

    void setExtendMatrix(ILVTExtendMatrix2* grid) override;
    QWidget* widget() override;
    void setFixedRowCount(int32_t count) override;
    void setFixedColCount(int32_t count) override;

private:
    // Qt clears this pointer when the widget is destroyed, for instance together with its parent,
    // so it is tested before use.
    QPointer<LVTExtendTableView> m_view;
};

#endif
