#ifndef TBL_TBLVIEWOBSERVEROBJECT_H
#define TBL_TBLVIEWOBSERVEROBJECT_H

#include "GInterfaceObject.h"
#include "tblengine/TBLInterfaces.h"

// A view observer its owner keeps and deletes: the engine's references change
// nothing. It answers for ITBLViewObserver and brackets updates with nothing;
// subclasses take the notices.
class TBLViewObserverObject : public GNoRefInterfaceObject, public ITBLViewObserver
{
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT queryInterface(REFIID iid, void** out) override;

    void beginUpdate() override {}
    void endUpdate() override {}
};

#endif
