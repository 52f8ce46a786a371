/*
 * Implements IUnknown for two base classes, one that counts references and deletes itself and one
 * that does neither. The COM methods forward to the lower-case virtual ones, so overriding those
 * changes what both names do.
 */
#include "GInterfaceObject.h"

namespace {

constexpr ULONG noRefCount = ULONG(-1);

// Shared by both bases: only IUnknown is answered here, and the reference is
// taken through the object's own AddRef so an uncounted object stays uncounted.
HRESULT answerUnknown(IUnknown* self, REFIID iid, void** out)
{
    if (!out)
        return E_POINTER;
    if (IsEqualGUID(iid, IID_IUnknown)) {
        self->AddRef();
        *out = self;
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

}

// The count starts at 0, not 1, so whoever creates the object must take a reference before anyone
// releases one.
GInterfaceObject::GInterfaceObject()
    : m_refCount(0)
{
}

GInterfaceObject::~GInterfaceObject() = default;

HRESULT GInterfaceObject::QueryInterface(REFIID iid, void** out)
{
    return queryInterface(iid, out);
}

ULONG GInterfaceObject::AddRef()
{
    return addRef();
}

ULONG GInterfaceObject::Release()
{
    return release();
}

HRESULT GInterfaceObject::queryInterface(REFIID iid, void** out)
{
    return answerUnknown(static_cast<IUnknown*>(this), iid, out);
}

ULONG GInterfaceObject::addRef()
{
    return m_refCount.ref() ? 1 : 0;
}

ULONG GInterfaceObject::release()
{
    // deref is false when the count reaches 0, so of several threads releasing at once just one
    // goes on to delete.
    if (m_refCount.deref())
        return 1;
    // No member may be touched after this.
    delete this;
    return 0;
}

GNoRefInterfaceObject::GNoRefInterfaceObject() = default;

GNoRefInterfaceObject::~GNoRefInterfaceObject() = default;

HRESULT GNoRefInterfaceObject::QueryInterface(REFIID iid, void** out)
{
    return queryInterface(iid, out);
}

ULONG GNoRefInterfaceObject::AddRef()
{
    return addRef();
}

ULONG GNoRefInterfaceObject::Release()
{
    return release();
}

HRESULT GNoRefInterfaceObject::queryInterface(REFIID iid, void** out)
{
    return answerUnknown(static_cast<IUnknown*>(this), iid, out);
}

ULONG GNoRefInterfaceObject::addRef()
{
    return noRefCount;
}

ULONG GNoRefInterfaceObject::release()
{
    return noRefCount;
}
