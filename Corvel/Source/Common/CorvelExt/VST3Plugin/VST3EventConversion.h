#pragma once

#include "Audio/MIDI/IConstMIDIEvent.h"
#include "Audio/MIDI/IMIDIEvent.h"
#include "Platform/VST3/VST3Processing.h"

namespace CorvelExt::VST3Plugin
{

// A host event as a framework MIDI event (time = sample offset, size 3); false for
// events that have no MIDI form (data events, unknown controllers, note expression).
bool VST3EventToMIDIEvent(const VST3::Event& vst3Event, Corvel::Audio::MIDI::IMIDIEvent& midiEvent); // audio thread
// A framework MIDI event as a host event; false when it has no host form.
bool MIDIEventToVST3Event(const Corvel::Audio::MIDI::IConstMIDIEvent& midiEvent, VST3::Event& vst3Event); // audio thread

} // namespace CorvelExt::VST3Plugin
