#include "Audio/MIDI/CBufferMIDITarget.h"

#include "Audio/MIDI/SortMIDIEventsByTime.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

namespace Corvel::Audio::MIDI {

namespace {

class CScopedReceiveLock
{
public:
    explicit CScopedReceiveLock(Core::ILock* lock) : m_pLock(lock)
    {
        if (m_pLock != nullptr)
            m_pLock->Lock();
    }
    ~CScopedReceiveLock()
    {
        if (m_pLock != nullptr)
            m_pLock->Unlock();
    }
    CScopedReceiveLock(const CScopedReceiveLock&) = delete;
    CScopedReceiveLock& operator=(const CScopedReceiveLock&) = delete;

private:
    Core::ILock* m_pLock;
};

} // namespace

// A view narrowed by an earlier SeekTime never shows more events than are left,
// so a Clear or a drop without a new seek cannot expose stale slots.
std::int32_t CBufferMIDITarget::CReadView::GetCount() const
{
    if (m_VisibleCount < 0)
        return m_Owner.m_Count;
    return std::min(m_VisibleCount, m_Owner.m_Count);
}

const IConstMIDIEvent& CBufferMIDITarget::CReadView::GetAt(std::int32_t index) const
{
    return m_Owner.m_pEvents[index];
}

CBufferMIDITarget::CBufferMIDITarget(std::int32_t capacity)
{
    if (capacity > 0)
        Reallocate(capacity);
}

CBufferMIDITarget::~CBufferMIDITarget()
{
    delete[] m_pEvents;
}

CBufferMIDITarget& CBufferMIDITarget::operator=(const CBufferMIDITarget& other)
{
    if (this == &other)
        return *this;
    m_bGrowable = other.m_bGrowable;
    if (other.m_Count > m_Capacity && !Reallocate(other.m_Count)) {
        // Without room for the copy, an empty queue beats a mix of old and new events.
        m_Count = 0;
        m_bSorted = true;
        return *this;
    }
    std::copy(other.m_pEvents, other.m_pEvents + other.m_Count, m_pEvents);
    m_Count = other.m_Count;
    m_bSorted = other.m_bSorted;
    return *this;
}

// Builds storage of exactly capacity default events and keeps what fits of the
// current ones.
bool CBufferMIDITarget::Reallocate(std::int32_t capacity)
{
    CMIDIEvent* events = nullptr;
    if (capacity > 0) {
        events = new (std::nothrow) CMIDIEvent[static_cast<std::size_t>(capacity)];
        if (events == nullptr)
            return false;
    }
    const std::int32_t kept = std::min(m_Count, std::max(capacity, 0));
    if (kept > 0)
        std::copy(m_pEvents, m_pEvents + kept, events);
    delete[] m_pEvents;
    m_pEvents = events;
    m_Capacity = std::max(capacity, 0);
    m_Count = kept;
    return true;
}

bool CBufferMIDITarget::SetCapacity(std::int32_t capacity)
{
    if (capacity == m_Capacity)
        return true;
    return Reallocate(capacity);
}

// audio thread; allocates only when growable and full
bool CBufferMIDITarget::Append(const IConstMIDIEvent& event)
{
    if (m_Count >= m_Capacity) {
        if (!m_bGrowable || m_Count == std::numeric_limits<std::int32_t>::max() || !Reallocate(m_Count + 1))
            return false;
    }
    m_pEvents[m_Count] = CMIDIEvent(event);
    ++m_Count;
    m_bSorted = false;
    return true;
}

// audio thread
bool CBufferMIDITarget::ReceiveEvent(const IConstMIDIEvent& event)
{
    CScopedReceiveLock lock(m_pLock);
    return Append(event);
}

// audio thread; allocates only when growable and full
bool CBufferMIDITarget::ReceiveEvents(const Containers::IConstVector<IConstMIDIEvent>& events)
{
    CScopedReceiveLock lock(m_pLock);
    const std::int32_t incoming = events.GetCount();
    if (incoming <= 0)
        return true;
    const std::int64_t needed = static_cast<std::int64_t>(m_Count) + incoming;
    if (needed > m_Capacity && m_bGrowable && needed <= std::numeric_limits<std::int32_t>::max())
        Reallocate(static_cast<std::int32_t>(needed));
    // The vector may be this buffer's own view: it is read through the owner, so
    // the events stay reachable after a reallocation.
    std::int32_t taken = 0;
    while (taken < incoming && m_Count < m_Capacity) {
        m_pEvents[m_Count] = CMIDIEvent(events.GetAt(taken));
        ++m_Count;
        ++taken;
    }
    if (taken > 0)
        m_bSorted = false;
    return taken == incoming;
}

// audio thread
const Containers::IConstVector<IConstMIDIEvent>& CBufferMIDITarget::GetEvents() const
{
    return m_ReadView;
}

// audio thread
void CBufferMIDITarget::SortIfNeeded()
{
    if (m_Count > 0 && !m_bSorted)
        SortMIDIEventsByTime(m_pEvents, m_Count);
    m_bSorted = true;
}

void CBufferMIDITarget::Clear()
{
    m_Count = 0;
    m_bSorted = true;
}

// Needs sorted events; m_Count when no event is at or after time.
std::int32_t CBufferMIDITarget::FirstIndexAtOrAfter(double time) const
{
    const CMIDIEvent* begin = m_pEvents;
    const CMIDIEvent* end = begin + m_Count;
    const CMIDIEvent* found = std::find_if(begin, end, [time](const CMIDIEvent& event) { return event.GetTime() >= time; });
    return static_cast<std::int32_t>(found - begin);
}

// audio thread
void CBufferMIDITarget::SeekTime(double time)
{
    SortIfNeeded();
    if (!(time >= 0.0)) {
        m_ReadView.m_VisibleCount = -1;
        return;
    }
    const std::int32_t first = FirstIndexAtOrAfter(time);
    m_ReadView.m_VisibleCount = first < m_Count ? first : -1;
}

// audio thread
void CBufferMIDITarget::DropEventsBefore(double time)
{
    SortIfNeeded();
    // A time that is not a number would move nothing and poison every remaining time.
    if (std::isnan(time))
        return;
    const std::int32_t first = FirstIndexAtOrAfter(time);
    if (first > 0)
        std::copy(m_pEvents + first, m_pEvents + m_Count, m_pEvents);
    m_Count -= first;
    for (std::int32_t index = 0; index < m_Count; ++index)
        m_pEvents[index].SetTime(m_pEvents[index].GetTime() - time);
}

} // namespace Corvel::Audio::MIDI
