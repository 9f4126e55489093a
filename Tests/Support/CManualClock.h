#pragma once

#include <atomic>
#include <cstdint>

namespace Corvel::Test {

// A millisecond clock that moves only when the test advances it, so timer logic
// can be checked without sleeping. Readable from any thread.
class CManualClock
{
public:
    explicit CManualClock(std::uint64_t startMs = 0) : m_Now(startMs) {}

    std::uint64_t Now() const { return m_Now.load(std::memory_order_acquire); }
    void Advance(std::uint64_t ms) { m_Now.fetch_add(ms, std::memory_order_acq_rel); }

private:
    std::atomic<std::uint64_t> m_Now;
};

} // namespace Corvel::Test
