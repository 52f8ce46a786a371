#ifndef TBL_TBLVIEWOBSERVEROBJECT_H
#define TBL_TBLVIEWOBSERVEROBJECT_H

#include "GInterfaceObject.h"
#include "TBLRecord.h"
#include "tblengine/TBLInterfaces.h"

// A view observer its owner keeps and deletes: the engine's references change
// nothing. It answers for ITBLViewObserver and for the record that left a view,
// and brackets updates with nothing; subclasses take the notices.
class TBLViewObserverObject : public GNoRefInterfaceObject, public ITBLViewObserver, public ITBLRecordLeftViewEvent
{
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT queryInterface(REFIID iid, void** out) override;

    void beginUpdate() override {}
    void endUpdate() override {}

    // The record that left the view from index, still readable; told in place
    // of recordDeleted, which is what it tells unless overridden.
    virtual void recordLeft(ITBLView* view, int32_t index, const TBLRecord& record);

private:
    void recordLeftView(ITBLView* view, int32_t index, ITBLRecord* record) final;
};

#endif
