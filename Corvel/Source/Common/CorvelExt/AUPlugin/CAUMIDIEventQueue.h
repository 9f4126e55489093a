#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "Audio/MIDI/CMIDIEvent.h"

namespace CorvelExt::AUPlugin
{

// MIDI events received between two blocks, from whichever thread the host delivers
// them on, handed to the render thread without a lock. One thread pushes at a time,
// one thread drains; nothing here allocates after construction.
class CAUMIDIEventQueue
{
public:
    static constexpr std::int32_t kCapacity = 2048;

    CAUMIDIEventQueue() = default;
    CAUMIDIEventQueue(const CAUMIDIEventQueue&) = delete;
    CAUMIDIEventQueue& operator=(const CAUMIDIEventQueue&) = delete;

    // False, and the event is dropped, when kCapacity events wait already.
    bool Push(const Corvel::Audio::MIDI::CMIDIEvent& event) // audio thread
    {
        const std::uint32_t tail = m_Tail.load(std::memory_order_relaxed);
        const std::uint32_t head = m_Head.load(std::memory_order_acquire);
        if (tail - head >= static_cast<std::uint32_t>(kCapacity))
            return false;
        m_Slots[tail % kCapacity] = event;
        m_Tail.store(tail + 1, std::memory_order_release);
        return true;
    }

    // Hands every waiting event to take(event), oldest first, and frees its slot.
    template <class Take> std::int32_t Drain(Take take) // audio thread
    {
        std::uint32_t head = m_Head.load(std::memory_order_relaxed);
        const std::uint32_t tail = m_Tail.load(std::memory_order_acquire);
        std::int32_t count = 0;
        for (; head != tail; ++head, ++count)
        {
            take(static_cast<const Corvel::Audio::MIDI::CMIDIEvent&>(m_Slots[head % kCapacity]));
            m_Head.store(head + 1, std::memory_order_release);
        }
        return count;
    }

    std::int32_t GetCount() const
    {
        return static_cast<std::int32_t>(m_Tail.load(std::memory_order_acquire) -
                                         m_Head.load(std::memory_order_acquire));
    }

private:
    std::array<Corvel::Audio::MIDI::CMIDIEvent, kCapacity> m_Slots;
    // Free-running counters; unsigned wrap keeps their difference right.
    std::atomic<std::uint32_t> m_Head{0};
    std::atomic<std::uint32_t> m_Tail{0};
};

} // namespace CorvelExt::AUPlugin
