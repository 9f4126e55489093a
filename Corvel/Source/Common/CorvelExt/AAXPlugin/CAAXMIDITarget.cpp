#include "CorvelExt/AAXPlugin/CAAXMIDITarget.h"

#include <algorithm>
#include <cstring>

#include "Platform/AAX/AAX_IMIDINode.h"

namespace CorvelExt::AAXPlugin
{

// audio thread
bool CAAXMIDITarget::PostPacket(std::uint32_t timestamp, std::int32_t length, const std::uint8_t* data,
                                std::int32_t bytes)
{
    if (m_pNode == nullptr)
        return false;
    AAX_CMidiPacket packet;
    packet.mTimestamp = timestamp + static_cast<std::uint32_t>(std::max(m_TimeOffset, 0));
    packet.mLength = static_cast<std::uint32_t>(std::clamp(length, 0, 4));
    const std::int32_t copied = std::clamp(bytes, 0, 4);
    if (data != nullptr && copied > 0)
        std::memcpy(packet.mData, data, static_cast<std::size_t>(copied));
    packet.mIsImmediate = 0;
    return m_pNode->PostMIDIPacket(&packet) == AAX_SUCCESS;
}

// audio thread
bool CAAXMIDITarget::ReceiveEvent(const Corvel::Audio::MIDI::IConstMIDIEvent& event)
{
    if (m_pNode == nullptr)
        return false;
    // Times before the block (or not a number) land on its first sample rather than
    // wrapping to the far end of the timestamp range.
    const double time = event.GetTime();
    const std::uint32_t timestamp =
        time >= 1.0 ? static_cast<std::uint32_t>(std::min(time, 4294967295.0)) : 0u;
    return PostPacket(timestamp, event.GetSize(), event.GetData(), event.GetSize());
}

// audio thread
bool CAAXMIDITarget::ReceiveEvents(
    const Corvel::Containers::IConstVector<Corvel::Audio::MIDI::IConstMIDIEvent>& events)
{
    bool result = true;
    for (std::int32_t i = 0; i < events.GetCount() && result; ++i)
        result = ReceiveEvent(events.GetAt(i));
    return result;
}

} // namespace CorvelExt::AAXPlugin
