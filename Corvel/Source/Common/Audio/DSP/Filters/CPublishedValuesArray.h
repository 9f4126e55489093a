#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace Corvel::Audio::DSP::Filters {

// Hands a set of doubles, sized once at construction, from the audio thread to the
// thread that refreshes output objects. The writer never waits (an odd sequence count
// marks a write under way); the reader retries a torn read a bounded number of times.
class CPublishedValuesArray
{
public:
    // count values, all 0; none when memory runs out.
    explicit CPublishedValuesArray(std::size_t count);
    CPublishedValuesArray(const CPublishedValuesArray&) = delete;
    CPublishedValuesArray& operator=(const CPublishedValuesArray&) = delete;

    std::size_t GetCount() const { return m_Count; }

    // Stores GetCount() values and marks them as changed.
    void Publish(const double* values) // audio thread
    {
        const std::uint32_t sequence = m_Sequence.load(std::memory_order_relaxed);
        m_Sequence.store(sequence + 1, std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_release);
        for (std::size_t i = 0; i < m_Count; ++i)
            m_Values[i].store(values[i], std::memory_order_relaxed);
        m_Sequence.store(sequence + 2, std::memory_order_release);
        m_Changed.store(true, std::memory_order_release);
    }

    // When values were published since the last take, copies the latest consistent set
    // of GetCount() values and returns true. A set it could not read whole stays marked
    // for the next take.
    bool TakeChanged(double* values);

private:
    bool TryRead(double* values) const;

    std::unique_ptr<std::atomic<double>[]> m_Values;
    std::size_t m_Count = 0;
    std::atomic<std::uint32_t> m_Sequence{0};
    std::atomic<bool> m_Changed{false};
};

} // namespace Corvel::Audio::DSP::Filters
