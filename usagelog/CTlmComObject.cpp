/*
 * Gives COM objects their identity and reference counting, alone or aggregated. The public
 * IUnknown methods go to m_outer when there is one, else to the object's own lower-case methods.
 * Inner skips that choice and goes straight to the owner, which lets an outer object hold and
 * query this one without being called back in a circle.
 */
#include "CTlmComObject.h"

#include "com/ComObject.h"
#include "com/ComServer.h"

// The outer pointer is kept without AddRef, as COM aggregation requires: a counted one would form
// a cycle and neither object would end.
CTlmComObject::CTlmComObject(IUnknown* outer) : m_outer(outer), m_inner(this)
{
    comserver::lockModule();
}

CTlmComObject::~CTlmComObject()
{
    comserver::unlockModule();
}

IUnknown* CTlmComObject::innerUnknown()
{
    return m_outer ? static_cast<IUnknown*>(&m_inner) : static_cast<GInterfaceObject*>(this);
}

HRESULT CTlmComObject::QueryInterface(REFIID iid, void** out)
{
    return m_outer ? m_outer->QueryInterface(iid, out) : queryInterface(iid, out);
}

ULONG CTlmComObject::AddRef()
{
    return m_outer ? m_outer->AddRef() : addRef();
}

ULONG CTlmComObject::Release()
{
    return m_outer ? m_outer->Release() : release();
}

HRESULT CTlmComObject::queryInterface(REFIID iid, void** out)
{
    if (!out)
        return E_POINTER;
    if (iid == IID_IUnknown) {
        IUnknown* self = innerUnknown();
        // Counted through self, so that the reference lands on the same unknown that is handed
        // out.
        self->AddRef();
        *out = self;
        return S_OK;
    }
    return GInterfaceObject::queryInterface(iid, out);
}

HRESULT CTlmComObject::handOut(CTlmComObject* object, IUnknown* outer, REFIID iid, void** out)
{
    return queryNewObject(outer ? object->innerUnknown() : static_cast<GInterfaceObject*>(object), iid, out);
}

HRESULT CTlmComObject::Inner::QueryInterface(REFIID iid, void** out)
{
    return m_owner->queryInterface(iid, out);
}

ULONG CTlmComObject::Inner::AddRef()
{
    return m_owner->addRef();
}

ULONG CTlmComObject::Inner::Release()
{
    return m_owner->release();
}
