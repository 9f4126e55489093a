/*
 * Replaces the global operator new and delete of the program and keeps per-thread tallies while a
 * CAllocationCounter is alive on that thread. The forms of new end in CountedAlloc and those of
 * delete in Release; held bytes are followed there or, in a sanitizer build, by heap hooks. A
 * counter stores the tallies at its start and reports differences, so it must be made, read and
 * destroyed on one thread, and nested counters must end in reverse order.
 */
#include "Tests/Support/CountingAllocator.h"

#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define CORVEL_SANITIZER_HEAP_HOOKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define CORVEL_SANITIZER_HEAP_HOOKS 1
#endif
#endif

#if defined(CORVEL_SANITIZER_HEAP_HOOKS)
// The sanitizers' allocator interface (not every compiler ships its header).
extern "C"
{
    int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*, std::size_t),
                                                  void (*freeHook)(const volatile void*));
    int __sanitizer_get_ownership(const volatile void* p);
    std::size_t __sanitizer_get_allocated_size(const volatile void* p);
}
#endif

namespace {

thread_local std::size_t t_Count = 0;
thread_local std::size_t t_Bytes = 0;
// A depth, not a flag, so that the end of an inner counter does not stop the outer one's tallies.
thread_local int t_Active = 0;
// Heap bytes held by this thread, followed only while a counter is alive, and the most
// held since the innermost counter began.
thread_local long long t_Live = 0;
thread_local long long t_Peak = 0;

// Takes a negative figure for a free, which lowers t_Live but never t_Peak.
void NoteHeld(long long bytes)
{
    t_Live += bytes;
    t_Peak = std::max(t_Peak, t_Live);
}

#if defined(CORVEL_SANITIZER_HEAP_HOOKS)
// The sanitizer sees every heap block of the process, operator new's among them.
void OnMalloc(const volatile void*, std::size_t size)
{
    if (t_Active > 0)
        NoteHeld(static_cast<long long>(size));
}

void OnFree(const volatile void* p)
{
    // Only blocks still allocated are asked for their size, so that a double free is
    // still reported as one.
    if (t_Active > 0 && p != nullptr && __sanitizer_get_ownership(p))
        NoteHeld(-static_cast<long long>(__sanitizer_get_allocated_size(p)));
}

bool InstallHeapHooks()
{
    return __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;
}

// Empty here, because the hooks already see the malloc and free underneath and a block would count
// twice.
void NoteNew(void*) {}
void NoteDelete(void*) {}
#else
// Uses the block's usable size, not the requested one, because a plain delete gets no size and
// must subtract the same figure that was added.
void NoteNew(void* p)
{
    if (t_Active > 0 && p != nullptr)
        NoteHeld(static_cast<long long>(malloc_usable_size(p)));
}

void NoteDelete(void* p)
{
    if (t_Active > 0 && p != nullptr)
        NoteHeld(-static_cast<long long>(malloc_usable_size(p)));
}
#endif

void Release(void* p) noexcept
{
    // Must come before the free, since the size is read from the live block.
    NoteDelete(p);
    std::free(p);
}

void* CountedAlloc(std::size_t size, std::size_t alignment)
{
    // Counts the request before it is tried, so a failed allocation counts too.
    if (t_Active > 0)
    {
        ++t_Count;
        t_Bytes += size;
    }
    // malloc(0) may return null, which operator new would take for a failure. The byte tally has
    // already added 0.
    if (size == 0)
        size = 1;
    void* p = nullptr;
    // malloc already meets alignments up to max_align_t; the plain forms pass 0 and land there
    // too.
    if (alignment > alignof(std::max_align_t))
    {
        if (posix_memalign(&p, alignment, size) != 0)
            p = nullptr;
    }
    else
    {
        p = std::malloc(size);
    }
    NoteNew(p);
    return p;
}

} // namespace

namespace Corvel::Test {

CAllocationCounter::CAllocationCounter()
    : m_StartCount(t_Count), m_StartBytes(t_Bytes), m_StartLive(t_Live), m_OuterPeak(t_Peak)
{
    // Installs the hooks before t_Active rises, so that this counter does not measure the
    // installation.
    SeesEveryHeapBlock();
    t_Peak = t_Live;
    ++t_Active;
}

CAllocationCounter::~CAllocationCounter()
{
    --t_Active;
    // Hands the outer counter the higher peak: if it had reached 100 and the inner one 130, it
    // goes on with 130; had the inner one reached 70, with 100.
    t_Peak = std::max(t_Peak, m_OuterPeak);
}

std::size_t CAllocationCounter::GetCount() const
{
    return t_Count - m_StartCount;
}

std::size_t CAllocationCounter::GetBytes() const
{
    return t_Bytes - m_StartBytes;
}

std::size_t CAllocationCounter::GetPeakBytes() const
{
    // t_Peak belongs to the innermost counter, so read an outer one after the inner has ended.
    // Until then the difference can be negative, which becomes 0.
    return static_cast<std::size_t>(std::max(t_Peak - m_StartLive, 0LL));
}

bool CAllocationCounter::SeesEveryHeapBlock()
{
#if defined(CORVEL_SANITIZER_HEAP_HOOKS)
    // The static makes the installation happen once per process, at the first call.
    static const bool s_HooksInstalled = InstallHeapHooks();
    return s_HooksInstalled;
#else
    return false;
#endif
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

// Blocks from malloc and posix_memalign both go back through free, so size and alignment are
// ignored.
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }
void operator delete(void* p, std::align_val_t) noexcept { Release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { Release(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { Release(p); }
