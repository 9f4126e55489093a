#pragma once

#include "Audio/MIDI/CMIDIEvent.h"
#include "Audio/MIDI/IMIDITarget.h"
#include "Containers/IConstVector.h"
#include "Core/ILock.h"

#include <cstdint>

namespace Corvel::Audio::MIDI {

// A time-ordered queue of the events of a block. Its owner fills it during the
// block, reads the events before a given time through GetEvents after SeekTime,
// and consumes them with DropEventsBefore, which moves the rest to the next
// block's time base. Sorting is stable and happens once, when the queue is first
// read after a change.
//
// A fixed buffer (not growable) never allocates once built: every slot up to the
// capacity holds a constructed event, and events that do not fit are refused.
// One thread at a time: the audio thread during a block, the owner's prepare step
// otherwise.
class CBufferMIDITarget : public IMIDITarget
{
public:
    explicit CBufferMIDITarget(std::int32_t capacity);
    CBufferMIDITarget(const CBufferMIDITarget&) = delete;
    // Copies the growable and sorted flags and the events; the views and the lock
    // stay this buffer's own.
    CBufferMIDITarget& operator=(const CBufferMIDITarget& other);
    ~CBufferMIDITarget() override;

    bool ReceiveEvent(const IConstMIDIEvent& event) override;                             // audio thread
    bool ReceiveEvents(const Containers::IConstVector<IConstMIDIEvent>& events) override; // audio thread

    // The events up to the last SeekTime (all of them after SeekTime at -1). Does
    // not sort.
    const Containers::IConstVector<IConstMIDIEvent>& GetEvents() const; // audio thread
    void SortIfNeeded();                                                // audio thread
    void SeekTime(double time);                                         // audio thread
    void DropEventsBefore(double time);                                 // audio thread
    void Clear();

    // Prepare step: a new storage of exactly capacity slots keeping the first
    // events; false (buffer unchanged) when memory runs out.
    bool SetCapacity(std::int32_t capacity);
    std::int32_t GetCapacity() const { return m_Capacity; }
    void SetGrowable(bool growable) { m_bGrowable = growable; }
    bool IsGrowable() const { return m_bGrowable; }
    bool IsSorted() const { return m_bSorted; }
    // Serialises the two receive operations against each other; not owned.
    void SetLock(Core::ILock* lock) { m_pLock = lock; }

private:
    class CReadView : public Containers::IConstVector<IConstMIDIEvent>
    {
    public:
        explicit CReadView(const CBufferMIDITarget& owner) : m_Owner(owner) {}
        std::int32_t GetCount() const override;                          // audio thread
        const IConstMIDIEvent& GetAt(std::int32_t index) const override; // audio thread

        // -1 shows every event.
        std::int32_t m_VisibleCount = -1;

    private:
        const CBufferMIDITarget& m_Owner;
    };

    bool Append(const IConstMIDIEvent& event);
    bool Reallocate(std::int32_t capacity);
    std::int32_t FirstIndexAtOrAfter(double time) const;

    bool m_bGrowable = false;
    CMIDIEvent* m_pEvents = nullptr;
    std::int32_t m_Capacity = 0;
    std::int32_t m_Count = 0;
    bool m_bSorted = true;
    CReadView m_ReadView{*this};
    Core::ILock* m_pLock = nullptr;
};

} // namespace Corvel::Audio::MIDI
