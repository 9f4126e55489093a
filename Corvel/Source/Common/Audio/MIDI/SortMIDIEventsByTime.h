#pragma once

#include "Audio/MIDI/CMIDIEvent.h"

#include <cstdint>

namespace Corvel::Audio::MIDI {

// Sorts events by time in place, stably: events of equal time keep their order.
// Allocates nothing (a fixed merge cache lives on the stack), so it may run on the
// audio thread.
void SortMIDIEventsByTime(CMIDIEvent* events, std::int32_t count);

} // namespace Corvel::Audio::MIDI
