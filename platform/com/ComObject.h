#ifndef PLATFORM_COM_COMOBJECT_H
#define PLATFORM_COM_COMOBJECT_H

// A heap object behind one COM interface I, counting its own references: it
// answers IID_IUnknown and the identifier it was made with, and the last
// Release deletes it.

#include "ComBase.h"

#include <atomic>

template <class I>
class ComObject : public I
{
public:
    explicit ComObject(REFIID iid) : m_iid(iid) {}
    virtual ~ComObject() = default;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override
    {
        if (!out)
            return E_POINTER;
        if (iid == IID_IUnknown || iid == m_iid) {
            AddRef();
            *out = static_cast<I*>(this);
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refs; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG left = --m_refs;
        if (left == 0)
            delete this;
        return left;
    }

private:
    const IID m_iid;
    std::atomic<ULONG> m_refs{0};
};

// Hands out a new object (no references yet) as the interface asked for; an
// object that lacks it is deleted.
inline HRESULT queryNewObject(IUnknown* object, REFIID iid, void** out)
{
    object->AddRef();
    const HRESULT hr = object->QueryInterface(iid, out);
    object->Release();
    return hr;
}

#endif
