#include "Core/CDeferredReleaseQueue.h"

#include <bit>

namespace Corvel::Core {

namespace {

std::uint64_t RingSize(std::int32_t capacity)
{
    return std::bit_ceil(static_cast<std::uint64_t>(capacity < 2 ? 2 : capacity));
}

} // namespace

CDeferredReleaseQueue::CDeferredReleaseQueue(std::int32_t capacity)
    : m_Cells(new CCell[RingSize(capacity)])
    , m_Mask(RingSize(capacity) - 1)
{
    // A cell is free for the push of position p while its sequence equals p.
    for (std::uint64_t i = 0; i <= m_Mask; ++i)
        m_Cells[i].sequence.store(i, std::memory_order_relaxed);
}

CDeferredReleaseQueue::~CDeferredReleaseQueue()
{
    Drain();
}

bool CDeferredReleaseQueue::Push(void* object, ReleaseFunction release) // audio thread
{
    if (object == nullptr || release == nullptr)
        return true;
    std::uint64_t position = m_PushPosition.load(std::memory_order_relaxed);
    for (;;)
    {
        CCell& cell = m_Cells[position & m_Mask];
        const std::uint64_t sequence = cell.sequence.load(std::memory_order_acquire);
        const auto difference = static_cast<std::int64_t>(sequence - position);
        if (difference == 0)
        {
            if (m_PushPosition.compare_exchange_weak(position, position + 1, std::memory_order_relaxed))
            {
                cell.object = object;
                cell.release = release;
                cell.sequence.store(position + 1, std::memory_order_release);
                return true;
            }
        }
        else if (difference < 0)
        {
            // The cell still holds the object pushed one lap ago.
            return false;
        }
        else
        {
            position = m_PushPosition.load(std::memory_order_relaxed);
        }
    }
}

bool CDeferredReleaseQueue::Pop(void*& object, ReleaseFunction& release)
{
    std::uint64_t position = m_PopPosition.load(std::memory_order_relaxed);
    for (;;)
    {
        CCell& cell = m_Cells[position & m_Mask];
        const std::uint64_t sequence = cell.sequence.load(std::memory_order_acquire);
        const auto difference = static_cast<std::int64_t>(sequence - (position + 1));
        if (difference == 0)
        {
            if (m_PopPosition.compare_exchange_weak(position, position + 1, std::memory_order_relaxed))
            {
                object = cell.object;
                release = cell.release;
                cell.sequence.store(position + m_Mask + 1, std::memory_order_release);
                return true;
            }
        }
        else if (difference < 0)
        {
            return false;
        }
        else
        {
            position = m_PopPosition.load(std::memory_order_relaxed);
        }
    }
}

std::int32_t CDeferredReleaseQueue::Drain()
{
    std::int32_t count = 0;
    void* object = nullptr;
    ReleaseFunction release = nullptr;
    // The cell is handed back before the release runs, so a release that queues another
    // object (a value whose last reference held another item) finds room.
    while (Pop(object, release))
    {
        release(object);
        ++count;
    }
    return count;
}

} // namespace Corvel::Core
