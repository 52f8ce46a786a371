#ifndef TESTS_XPR_XPRTESTUTIL_H
#define TESTS_XPR_XPRTESTUTIL_H

#include <QString>
#include <functional>

#include "TBXException.h"
#include "XPRDataFactory.h"
#include "XPRException.h"

// Holds one reference on a counted object and releases it at scope end.
template <class T>
class Ref
{
public:
    // Takes the object's first reference.
    explicit Ref(T* p = nullptr)
        : m_p(p)
    {
        if (m_p)
            m_p->AddRef();
    }
    ~Ref()
    {
        if (m_p)
            m_p->Release();
    }
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    T* operator->() const { return m_p; }
    T* get() const { return m_p; }

private:
    T* m_p;
};

// A new value of a type code made by its registered factory.
inline CXPRCustomData* newValue(uint8_t type)
{
    IXPRDataFactoryClass* c = dataFactoryClass(type);
    Ref<CXPRCustomDataFactory> f(c->createFactory());
    return f->newData();
}

template <class T>
inline T* newOf(uint8_t type)
{
    return dynamic_cast<T*>(newValue(type));
}

// The message of what f throws, "<no error>" when it throws nothing.
inline QString errorOf(const std::function<void()>& f, int* code = nullptr)
{
    try {
        f();
    } catch (const TBXException& e) {
        if (code)
            *code = e.code();
        return e.message();
    }
    return QStringLiteral("<no error>");
}

// Counts references like a COM object but never deletes itself.
class CountedUnknown : public IUnknown
{
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override
    {
        *out = this;
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ULONG(++refs); }
    ULONG STDMETHODCALLTYPE Release() override { return ULONG(--refs); }
    virtual ~CountedUnknown() = default;
    int refs = 0;
};

#endif
