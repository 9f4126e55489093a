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

private:
    std::size_t m_StartCount;
    std::size_t m_StartBytes;
};

} // namespace Corvel::Test
