#include "support/AllocatedBytes.h"

#include <atomic>
#include <cstdlib>
#include <new>

// The global operator new and delete of every test executable (the linker takes them from the support
// library before the standard library's): the plain and the array forms, over malloc and free, as the
// library's; they count only while an AllocatedBytes stands.

namespace {

std::atomic<bool> g_counting = false;
std::atomic<std::size_t> g_bytes = 0;

void* allocate(std::size_t size)
{
    if (g_counting.load(std::memory_order_relaxed))
        g_bytes.fetch_add(size, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

} // namespace

void* operator new(std::size_t size)
{
    return allocate(size);
}

void* operator new[](std::size_t size)
{
    return allocate(size);
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete[](void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace testenv {

AllocatedBytes::AllocatedBytes()
{
    g_bytes = 0;
    g_counting = true;
}

AllocatedBytes::~AllocatedBytes()
{
    g_counting = false;
}

std::size_t AllocatedBytes::count() const
{
    return g_bytes.load();
}

} // namespace testenv
