/*
 * Answers interface queries for the two notice interfaces and turns a departed record into a plain
 * deletion notice: recordLeftView wraps the raw record for recordLeft, whose base form drops it
 * and passes only view and index to recordDeleted.
 */
#include "TBLViewObserverObject.h"

#include "tblengine/guids.h"

HRESULT TBLViewObserverObject::QueryInterface(REFIID iid, void** out)
{
    return GNoRefInterfaceObject::QueryInterface(iid, out);
}

ULONG TBLViewObserverObject::AddRef()
{
    return GNoRefInterfaceObject::AddRef();
}

ULONG TBLViewObserverObject::Release()
{
    return GNoRefInterfaceObject::Release();
}

HRESULT TBLViewObserverObject::queryInterface(REFIID iid, void** out)
{
    // Each cast selects that interface's own base subobject, whose address may differ from this.
    if (out && iid == IID_ITBLViewObserver) {
        *out = static_cast<ITBLViewObserver*>(this);
        return S_OK;
    }
    if (out && iid == IID_ITBLRecordLeftViewEvent) {
        *out = static_cast<ITBLRecordLeftViewEvent*>(this);
        return S_OK;
    }
    return GNoRefInterfaceObject::queryInterface(iid, out);
}

void TBLViewObserverObject::recordLeft(ITBLView* view, int32_t index, const TBLRecord&)
{
    recordDeleted(view, index);
}

void TBLViewObserverObject::recordLeftView(ITBLView* view, int32_t index, ITBLRecord* record)
{
    recordLeft(view, index, TBLRecord(record));
}
