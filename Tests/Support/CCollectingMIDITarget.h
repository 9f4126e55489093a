#pragma once

// A MIDI target that keeps what it receives, up to a capacity reserved beforehand so that
// receiving on the audio thread does not allocate.

#include <cstdint>
#include <vector>

#include "Audio/MIDI/CMIDIEvent.h"
#include "Audio/MIDI/IMIDITarget.h"
#include "Containers/IConstVector.h"

namespace Corvel::Test {

class CCollectingMIDITarget : public Audio::MIDI::IMIDITarget
{
public:
    CCollectingMIDITarget() { received.reserve(256); }
    bool ReceiveEvent(const Audio::MIDI::IConstMIDIEvent& event) override
    {
        if (received.size() == received.capacity())
            return false;
        received.emplace_back(event);
        return true;
    }
    bool ReceiveEvents(const Containers::IConstVector<Audio::MIDI::IConstMIDIEvent>& events) override
    {
        bool all = true;
        for (std::int32_t i = 0; i < events.GetCount(); ++i)
            all = ReceiveEvent(events.GetAt(i)) && all;
        return all;
    }

    std::vector<Audio::MIDI::CMIDIEvent> received;
};


} // namespace Corvel::Test
