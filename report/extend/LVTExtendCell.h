#ifndef LVT_LVTEXTENDCELL_H
#define LVT_LVTEXTENDCELL_H

#include "GInterfaceObject.h"
#include "lvtengine/LVTExprIntf.h"

// A cell of the expanded grid, as far as expressions need it so far: its name.
class CLVTExtendCell : public GNoRefInterfaceObject, public ILVTExtendCell2
{
public:
    explicit CLVTExtendCell(const QString& name = QString()) : m_name(name) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override { return queryInterface(iid, out); }
    ULONG STDMETHODCALLTYPE AddRef() override { return GNoRefInterfaceObject::AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return GNoRefInterfaceObject::Release(); }
    HRESULT queryInterface(REFIID iid, void** out) override;

    QString name() override { return m_name; }
    void setName(const QString& name) { m_name = name; }

private:
    QString m_name;
};

#endif
