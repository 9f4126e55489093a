#pragma once

#include <cstdint>

#include "Audio/MIDI/IMIDITarget.h"

class AAX_IMIDINode;

namespace CorvelExt::AAXPlugin
{

// MIDI output of one block, posted as packets on the component's MIDI output node (not
// owned, may be absent: then nothing is taken).
class CAAXMIDITarget : public Corvel::Audio::MIDI::IMIDITarget
{
public:
    // timeOffset is added to every event time: the position of the processed slice
    // within the host's block.
    explicit CAAXMIDITarget(AAX_IMIDINode* node, std::int32_t timeOffset = 0)
        : m_pNode(node), m_TimeOffset(timeOffset)
    {
    }

    // True when the node took the packet.
    bool ReceiveEvent(const Corvel::Audio::MIDI::IConstMIDIEvent& event) override; // audio thread
    // Stops at the first event that fails; true for no events.
    bool ReceiveEvents(const Corvel::Containers::IConstVector<Corvel::Audio::MIDI::IConstMIDIEvent>& events)
        override; // audio thread

    // Posts one packet, not immediate, at timestamp within the slice: length (0 to 4) as
    // its length and the first bytes (0 to 4) of data, the rest 0. True when the node
    // took it.
    bool PostPacket(std::uint32_t timestamp, std::int32_t length, const std::uint8_t* data,
                    std::int32_t bytes); // audio thread

private:
    AAX_IMIDINode* m_pNode;
    std::int32_t m_TimeOffset;
};

} // namespace CorvelExt::AAXPlugin
