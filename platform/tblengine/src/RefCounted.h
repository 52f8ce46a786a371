#ifndef TBLENGINE_REFCOUNTED_H
#define TBLENGINE_REFCOUNTED_H

#include <QVarLengthArray>
#include <QVector>

#include <atomic>

#include "tblengine/TBLInterfaces.h"

namespace tblengine {

// Common reference counting of the engine's objects; the first interface in
// Bases gives the object's IUnknown identity.
class RefCountedBase
{
public:
    virtual ~RefCountedBase() = default;
protected:
    ULONG addRefImpl() { return ++m_refs; }
    ULONG releaseImpl()
    {
        const ULONG n = --m_refs;
        if (n == 0)
            delete this;
        return n;
    }
private:
    std::atomic<ULONG> m_refs{1};
};

template <class I, class... More>
class RefCounted : public I, public More..., public RefCountedBase
{
public:
    ULONG AddRef() override { return addRefImpl(); }
    ULONG Release() override { return releaseImpl(); }
    IUnknown* identity() { return static_cast<I*>(this); }
};

// Hands out an interface with a reference for the caller.
template <class T>
inline T* addRef(T* p)
{
    if (p)
        p->AddRef();
    return p;
}

// References to the items of a list as it is now, held inline until the end
// of the scope: what a dispatch calls stays alive even if a call releases it.
template <class T>
struct HeldRefs {
    explicit HeldRefs(const QVector<T*>& v) : items(v.cbegin(), v.cend())
    {
        for (T* x : items)
            x->AddRef();
    }
    ~HeldRefs()
    {
        for (T* x : items)
            x->Release();
    }
    HeldRefs(const HeldRefs&) = delete;
    HeldRefs& operator=(const HeldRefs&) = delete;
    QVarLengthArray<T*, 4> items;
};

template <class T>
inline HRESULT answer(T* face, void** out)
{
    face->AddRef();
    *out = face;
    return S_OK;
}

inline HRESULT noInterface(void** out)
{
    *out = nullptr;
    return E_NOINTERFACE;
}

} // namespace tblengine

#endif
