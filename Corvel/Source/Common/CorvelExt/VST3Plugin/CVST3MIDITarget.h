#pragma once

#include "Audio/MIDI/IMIDITarget.h"
#include "Platform/VST3/VST3Processing.h"

namespace CorvelExt::VST3Plugin
{

// MIDI output of one block, into the host's output event list (not owned, may be absent).
class CVST3MIDITarget : public Corvel::Audio::MIDI::IMIDITarget
{
public:
    explicit CVST3MIDITarget(VST3::IEventList* events) : m_pEvents(events) {}

    bool ReceiveEvent(const Corvel::Audio::MIDI::IConstMIDIEvent& event) override; // audio thread
    // Stops at the first event that fails; true for no events.
    bool ReceiveEvents(
        const Corvel::Containers::IConstVector<Corvel::Audio::MIDI::IConstMIDIEvent>& events) override; // audio thread

private:
    VST3::IEventList* m_pEvents;
};

} // namespace CorvelExt::VST3Plugin
