#ifndef TBL_COMINTERFACEPTR_H
#define TBL_COMINTERFACEPTR_H

#include "com/ComBase.h"

// Owns one counted reference to a COM-style object. Copies add a reference,
// destruction releases it; nothing here allocates.
class ComInterfacePtr
{
public:
    ComInterfacePtr() noexcept = default;
    explicit ComInterfacePtr(IUnknown* ptr) noexcept
        : m_ptr(ptr)
    {
        if (m_ptr)
            m_ptr->AddRef();
    }
    ComInterfacePtr(const ComInterfacePtr& other) noexcept
        : ComInterfacePtr(other.m_ptr)
    {
    }
    ComInterfacePtr(ComInterfacePtr&& other) noexcept
        : m_ptr(other.m_ptr)
    {
        other.m_ptr = nullptr;
    }
    ~ComInterfacePtr()
    {
        if (m_ptr)
            m_ptr->Release();
    }

    ComInterfacePtr& operator=(const ComInterfacePtr& other) noexcept
    {
        reset(other.m_ptr);
        return *this;
    }
    ComInterfacePtr& operator=(ComInterfacePtr&& other) noexcept
    {
        if (this != &other) {
            IUnknown* old = m_ptr;
            m_ptr = other.m_ptr;
            other.m_ptr = nullptr;
            if (old)
                old->Release();
        }
        return *this;
    }

    IUnknown* get() const noexcept { return m_ptr; }
    bool isNull() const noexcept { return m_ptr == nullptr; }
    explicit operator bool() const noexcept { return m_ptr != nullptr; }

    // Holds ptr instead (adding a reference); releases the old one. Equal pointers change nothing.
    void reset(IUnknown* ptr = nullptr) noexcept
    {
        if (ptr == m_ptr)
            return;
        if (ptr)
            ptr->AddRef();
        IUnknown* old = m_ptr;
        m_ptr = ptr;
        if (old)
            old->Release();
    }

    // Gives up the reference without releasing it.
    IUnknown* detach() noexcept
    {
        IUnknown* ptr = m_ptr;
        m_ptr = nullptr;
        return ptr;
    }

    friend bool operator==(const ComInterfacePtr& a, const ComInterfacePtr& b) noexcept { return a.m_ptr == b.m_ptr; }
    friend bool operator!=(const ComInterfacePtr& a, const ComInterfacePtr& b) noexcept { return a.m_ptr != b.m_ptr; }

protected:
    // Takes over a reference the caller already owns.
    struct AdoptRef {};
    ComInterfacePtr(IUnknown* ptr, AdoptRef) noexcept
        : m_ptr(ptr)
    {
    }

    IUnknown* m_ptr = nullptr;
};

#endif
