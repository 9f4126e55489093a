#pragma once

#include "Audio/MIDI/IMIDITarget.h"
#include "Platform/AudioUnit/AudioUnitTypes.h"

namespace CorvelExt::AUPlugin
{

// MIDI output of one block, through the host's MIDI output callback. Each event goes
// out as a one-packet list stamped with the block's sample time plus the event's time.
class CAUMIDITarget : public Corvel::Audio::MIDI::IMIDITarget
{
public:
    // Both records are copied; a null callback refuses every event.
    CAUMIDITarget(const AUMIDIOutputCallbackStruct& callback, const AudioTimeStamp& renderTimeStamp)
        : m_Callback(callback), m_RenderTimeStamp(renderTimeStamp)
    {
    }

    // True when the host's callback took the event.
    bool ReceiveEvent(const Corvel::Audio::MIDI::IConstMIDIEvent& event) override; // audio thread
    // Stops at the first event that fails; true for no events.
    bool ReceiveEvents(const Corvel::Containers::IConstVector<Corvel::Audio::MIDI::IConstMIDIEvent>& events)
        override; // audio thread

    // One event as a one-packet list at packet time 0, with the given time stamp, to
    // output 0; shared with the wrapper's own MIDI output. False without a callback.
    static bool Send(const AUMIDIOutputCallbackStruct& callback, const AudioTimeStamp& timeStamp,
                     const Corvel::Audio::MIDI::IConstMIDIEvent& event); // audio thread

private:
    AUMIDIOutputCallbackStruct m_Callback;
    AudioTimeStamp m_RenderTimeStamp;
};

} // namespace CorvelExt::AUPlugin
