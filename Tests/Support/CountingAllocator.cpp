#include "Tests/Support/CountingAllocator.h"

#include <cstdlib>
#include <new>

namespace {

thread_local std::size_t t_Count = 0;
thread_local std::size_t t_Bytes = 0;
thread_local int t_Active = 0;

void* CountedAlloc(std::size_t size, std::size_t alignment)
{
    if (t_Active > 0)
    {
        ++t_Count;
        t_Bytes += size;
    }
    if (size == 0)
        size = 1;
    void* p = nullptr;
    if (alignment > alignof(std::max_align_t))
    {
        if (posix_memalign(&p, alignment, size) != 0)
            p = nullptr;
    }
    else
    {
        p = std::malloc(size);
    }
    return p;
}

} // namespace

namespace Corvel::Test {

CAllocationCounter::CAllocationCounter() : m_StartCount(t_Count), m_StartBytes(t_Bytes)
{
    ++t_Active;
}

CAllocationCounter::~CAllocationCounter()
{
    --t_Active;
}

std::size_t CAllocationCounter::GetCount() const
{
    return t_Count - m_StartCount;
}

std::size_t CAllocationCounter::GetBytes() const
{
    return t_Bytes - m_StartBytes;
}

} // namespace Corvel::Test

void* operator new(std::size_t size)
{
    void* p = CountedAlloc(size, 0);
    if (!p)
        throw std::bad_alloc();
    return p;
}

void* operator new[](std::size_t size)
{
    return ::operator new(size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return CountedAlloc(size, 0);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return CountedAlloc(size, 0);
}

void* operator new(std::size_t size, std::align_val_t al)
{
    void* p = CountedAlloc(size, static_cast<std::size_t>(al));
    if (!p)
        throw std::bad_alloc();
    return p;
}

void* operator new[](std::size_t size, std::align_val_t al)
{
    return ::operator new(size, al);
}

void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
