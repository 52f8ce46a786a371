#ifndef TESTS_LVTTESTHEAP_H
#define TESTS_LVTTESTHEAP_H

// This test program's operator new: it counts the bytes it hands out, and past failAt
// it fails one allocation, as the system's would, then succeeds again, as memory does
// once the failed work has let its own go. Included by one source file of a program.

#include <atomic>
#include <cstdlib>
#include <new>

namespace testheap {

inline std::atomic<long long> allocated{0};
inline std::atomic<long long> failAt{-1};  // -1: never

}

void* operator new(std::size_t size)
{
    const long long after = testheap::allocated += (long long)size;
    long long bound = testheap::failAt.load();
    if (bound >= 0 && after > bound && testheap::failAt.compare_exchange_strong(bound, -1))
        throw std::bad_alloc();
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

// The library's nothrow forms (temporary buffers of stable sorts) come here too,
// so that every block this program frees is one its own new handed out.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return ::operator new(size);
    } catch (...) {
        return nullptr;
    }
}

void operator delete(void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

#endif
