#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <thread>

namespace Corvel::Audio::DSP::Filters {

// Hands a small set of doubles from the audio thread to the thread that refreshes
// output objects. The writer never waits (a sequence counter marks a write under
// way); the reader retries a torn read a bounded number of times.
template <std::size_t N>
class TPublishedValues
{
public:
    TPublishedValues() = default;
    TPublishedValues(const TPublishedValues&) = delete;
    TPublishedValues& operator=(const TPublishedValues&) = delete;

    // Stores the values and marks them as changed.
    void Publish(const double (&values)[N]) // audio thread
    {
        const std::uint32_t sequence = m_Sequence.load(std::memory_order_relaxed);
        m_Sequence.store(sequence + 1, std::memory_order_relaxed);
        // Each release store carries the odd count with it: a reader that sees any new
        // value sees the write under way.
        for (std::size_t i = 0; i < N; ++i)
            m_Values[i].store(values[i], std::memory_order_release);
        m_Sequence.store(sequence + 2, std::memory_order_release);
        m_Changed.store(true, std::memory_order_release);
    }

    // When values were published since the last take, copies the latest consistent
    // set and returns true. A set it could not read whole stays marked for the next take.
    bool TakeChanged(double (&values)[N])
    {
        if (!m_Changed.exchange(false, std::memory_order_acq_rel))
            return false;
        for (int attempt = 0; attempt < kReadAttempts; ++attempt)
        {
            if (TryRead(values))
                return true;
            std::this_thread::yield();
        }
        m_Changed.store(true, std::memory_order_relaxed);
        return false;
    }

private:
    static constexpr int kReadAttempts = 64;

    bool TryRead(double (&values)[N]) const
    {
        const std::uint32_t before = m_Sequence.load(std::memory_order_acquire);
        if ((before & 1u) != 0)
            return false;
        for (std::size_t i = 0; i < N; ++i)
            values[i] = m_Values[i].load(std::memory_order_acquire);
        return m_Sequence.load(std::memory_order_relaxed) == before;
    }

    std::atomic<std::uint32_t> m_Sequence{0};
    std::atomic<double> m_Values[N] = {};
    std::atomic<bool> m_Changed{false};
};

} // namespace Corvel::Audio::DSP::Filters
