/*
 * Copies a message from the read-only interface into own storage; a source without data leaves the
 * four bytes zero, though its size is still taken.
 */
#include "Audio/MIDI/CMIDIEvent.h"

#include <cstring>

namespace Corvel::Audio::MIDI {

CMIDIEvent::CMIDIEvent(const IConstMIDIEvent& other)
    : CMIDIEvent(other, other.GetTime())
{
}

CMIDIEvent::CMIDIEvent(const IConstMIDIEvent& other, double time)
    : m_Size(other.GetSize())
    , m_Time(time)
{
    if (const std::uint8_t* data = other.GetData())
        std::memcpy(m_Data, data, sizeof(m_Data));
}

} // namespace Corvel::Audio::MIDI
