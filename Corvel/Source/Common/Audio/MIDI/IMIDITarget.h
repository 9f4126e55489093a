#pragma once

#include "Audio/MIDI/IConstMIDIEvent.h"
#include "Containers/IConstVector.h"

namespace Corvel::Audio::MIDI {

// Anything that takes MIDI events. Event times are on the target's own time base
// (sample frames from the start of the current block).
class IMIDITarget
{
public:
    // True when the event was taken.
    virtual bool ReceiveEvent(const IConstMIDIEvent& event) = 0;
    // True when every event was taken.
    virtual bool ReceiveEvents(const Containers::IConstVector<IConstMIDIEvent>& events) = 0;
    virtual ~IMIDITarget() = default;
};

} // namespace Corvel::Audio::MIDI
