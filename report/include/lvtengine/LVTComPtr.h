#ifndef LVT_LVTCOMPTR_H
#define LVT_LVTCOMPTR_H

#include <utility>

// Holds one counted reference on an engine object or interface: every member
// and local that keeps such a reference is one of these, so no owner releases
// by hand.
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

    // The new object gains its reference before the old one loses its own, so
    // setting the same object again keeps it alive.
    void reset(T* p = nullptr) { *this = LVTComPtr(p); }
    // Hands the held reference to the caller, who releases it.
    T* take() { return std::exchange(m_p, nullptr); }
    // A new reference for a caller that takes it over.
    T* share() const { return LVTComPtr(m_p).take(); }

    T* get() const { return m_p; }
    T* operator->() const { return m_p; }
    T& operator*() const { return *m_p; }
    explicit operator bool() const { return m_p != nullptr; }

private:
    T* m_p = nullptr;
};

// The reference an interface getter hands out: the caller takes it over.
template <class Face>
Face* lvtShared(Face* face)
{
    return LVTComPtr<Face>(face).take();
}

using LVTNodePtr = LVTComPtr<struct IXPRNode>;
using LVTDataPtr = LVTComPtr<struct IXPRData>;

#endif
