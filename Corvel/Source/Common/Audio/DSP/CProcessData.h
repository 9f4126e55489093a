#pragma once

#include "Audio/DSP/IAudioStream.h"
#include "Containers/IConstVector.h"
#include "Containers/IVector.h"

#include <cstdint>

namespace Corvel::Audio::MIDI {
class IConstMIDIEvent;
class IMIDITarget;
} // namespace Corvel::Audio::MIDI

namespace Corvel::Audio::DSP {

class IConstFilterPropertiesVariations;
class ITransportInfo;

// One block as handed to a filter. Everything it points to is borrowed for the call;
// any pointer may be null. A caller that changes fields for a sub-filter copies the
// whole record and replaces those fields in the copy.
struct CProcessData
{
    const Containers::IConstVector<IAudioStream>* inputs = nullptr;
    Containers::IVector<IAudioStream>* outputs = nullptr;
    std::int32_t sampleCount = 0;
    const IConstFilterPropertiesVariations* variations = nullptr;
    const Containers::IConstVector<MIDI::IConstMIDIEvent>* midiInput = nullptr;
    MIDI::IMIDITarget* midiOutput = nullptr;
    ITransportInfo* transport = nullptr;
    // 1 while an observer (the editor) is connected, 0 when not, -1 when nobody said;
    // filters test it against 0.
    std::int32_t connected = -1;
    bool offline = false; // passed along; no filter reads it
};

} // namespace Corvel::Audio::DSP
