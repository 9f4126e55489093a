#pragma once

#include <cstddef>

namespace Corvel::Test {

// Counts the global operator new calls made by the current thread while a
// CAllocationCounter is alive on it. Proves that audio paths allocate nothing.
class CAllocationCounter
{
public:
    CAllocationCounter();
    ~CAllocationCounter();
    CAllocationCounter(const CAllocationCounter&) = delete;
    CAllocationCounter& operator=(const CAllocationCounter&) = delete;

    std::size_t GetCount() const;
    std::size_t GetBytes() const;
    // The most heap bytes this thread held at once while the counter was alive, beyond
    // what it held when the counter began. Under AddressSanitizer or ThreadSanitizer
    // every heap block counts (malloc, calloc and realloc of C libraries too); in other
    // builds only operator new. A block made before the counter and freed while it runs
    // lowers the figure: keep such frees out of a measured span.
    std::size_t GetPeakBytes() const;
    // True when the peak sees C allocations too (a sanitizer build).
    static bool SeesEveryHeapBlock();

private:
    std::size_t m_StartCount;
    std::size_t m_StartBytes;
    long long m_StartLive;
    long long m_OuterPeak;
};

} // namespace Corvel::Test
