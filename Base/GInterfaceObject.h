#ifndef BASE_GINTERFACEOBJECT_H
#define BASE_GINTERFACEOBJECT_H

#include <QAtomicInt>

#include "com/ComBase.h"

// Base of every reference-counted object handed across an interface boundary.
// The object's own IUnknown is its primary interface; a derived class that
// implements further interfaces overrides queryInterface and defers to this one
// for IID_IUnknown. Must live on the heap: the last Release deletes it.
class GInterfaceObject : public IUnknown
{
public:
    GInterfaceObject();
    virtual ~GInterfaceObject();

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    virtual HRESULT queryInterface(REFIID iid, void** out);
    // Both answer 1 while the object lives and 0 once it is gone, never the count.
    virtual ULONG addRef();
    virtual ULONG release();

private:
    Q_DISABLE_COPY(GInterfaceObject)
    QAtomicInt m_refCount;
};

// The same interface without counting: the owner creates and deletes it, and
// pointers handed out never extend its life.
class GNoRefInterfaceObject : public IUnknown
{
public:
    GNoRefInterfaceObject();
    virtual ~GNoRefInterfaceObject();

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    virtual HRESULT queryInterface(REFIID iid, void** out);
    // Both return all bits set and change nothing.
    virtual ULONG addRef();
    virtual ULONG release();

private:
    Q_DISABLE_COPY(GNoRefInterfaceObject)
};

#endif
