/*
 * Reader side of a sequence-counted array of doubles: a take first claims the changed flag, then
 * copies the values between two reads of the counter, repeating while a write overlaps and giving
 * up after a bounded number of tries.
 */
#include "Audio/DSP/Filters/CPublishedValuesArray.h"

#include <new>
#include <thread>

namespace Corvel::Audio::DSP::Filters {

namespace {

constexpr int kReadAttempts = 64;

} // namespace

CPublishedValuesArray::CPublishedValuesArray(std::size_t count)
{
    if (count == 0)
        return;
    try
    {
        m_Values = std::make_unique<std::atomic<double>[]>(count);
        m_Count = count;
    }
    catch (const std::bad_alloc&)
    {
    }
}

bool CPublishedValuesArray::TakeChanged(double* values)
{
    if (!m_Changed.exchange(false, std::memory_order_acq_rel))
        return false;
    for (int attempt = 0; attempt < kReadAttempts; ++attempt)
    {
        if (TryRead(values))
            return true;
        std::this_thread::yield();
    }
    // The flag was cleared on entry, so without this the missed set would go unreported.
    m_Changed.store(true, std::memory_order_relaxed);
    return false;
}

bool CPublishedValuesArray::TryRead(double* values) const
{
    const std::uint32_t before = m_Sequence.load(std::memory_order_acquire);
    if ((before & 1u) != 0)
        return false;
    for (std::size_t i = 0; i < m_Count; ++i)
        values[i] = m_Values[i].load(std::memory_order_relaxed);
    // Keeps the value loads ahead of the second counter read; otherwise a torn copy could pass the
    // comparison.
    std::atomic_thread_fence(std::memory_order_acquire);
    return m_Sequence.load(std::memory_order_relaxed) == before;
}

} // namespace Corvel::Audio::DSP::Filters
