#ifndef LVT_LVTCOMPTR_H
#define LVT_LVTCOMPTR_H

#include <utility>

// Holds one reference on an interface of the expression engine.
template <class T>
class LVTComPtr
{
public:
    LVTComPtr() = default;
    // Takes a new reference.
    explicit LVTComPtr(T* p) : m_p(p)
    {
        if (m_p)
            m_p->AddRef();
    }
    // Takes over the reference the pointer carries.
    static LVTComPtr adopt(T* p)
    {
        LVTComPtr out;
        out.m_p = p;
        return out;
    }
    LVTComPtr(const LVTComPtr& other) : LVTComPtr(other.m_p) {}
    LVTComPtr(LVTComPtr&& other) noexcept : m_p(std::exchange(other.m_p, nullptr)) {}
    LVTComPtr& operator=(LVTComPtr other) noexcept
    {
        std::swap(m_p, other.m_p);
        return *this;
    }
    ~LVTComPtr()
    {
        if (m_p)
            m_p->Release();
    }

    T* get() const { return m_p; }
    T* operator->() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }

private:
    T* m_p = nullptr;
};

using LVTNodePtr = LVTComPtr<struct IXPRNode>;
using LVTDataPtr = LVTComPtr<struct IXPRData>;

#endif
