#include "Audio/MIDI/IMIDIEvent.h"

namespace Corvel::Audio::MIDI {

namespace {

// Status high nibble of each kind, indexed by EMIDIEventType.
constexpr std::uint8_t kStatusOfType[] = {0x80, 0x90, 0xB0, 0xC0, 0xE0, 0xA0, 0xD0};

} // namespace

void IMIDIEvent::WriteByte(std::int32_t index, std::int32_t minSize, std::int32_t value)
{
    std::uint8_t* data = GetData();
    if (data == nullptr || GetSize() < minSize)
        return;
    data[index] = static_cast<std::uint8_t>(value & 0x7F);
}

// audio thread
void IMIDIEvent::SetType(std::int32_t type)
{
    std::uint8_t* data = GetData();
    if (data == nullptr || type < kNoteOff || type > kChannelPressure)
        return;
    data[0] = static_cast<std::uint8_t>(kStatusOfType[type] | (data[0] & 0x0F));
}

// audio thread
void IMIDIEvent::SetChannel(std::int32_t channel)
{
    std::uint8_t* data = GetData();
    if (data == nullptr || channel < 1)
        return;
    data[0] = static_cast<std::uint8_t>((data[0] & 0xF0) | ((channel - 1) & 0x0F));
}

// audio thread
void IMIDIEvent::SetNoteNumber(std::int32_t number) { WriteByte(1, 2, number); }
// audio thread
void IMIDIEvent::SetVelocity(std::int32_t velocity) { WriteByte(2, 3, velocity); }
// audio thread
void IMIDIEvent::SetCCNumber(std::int32_t number) { WriteByte(1, 2, number); }
// audio thread
void IMIDIEvent::SetCCValue(std::int32_t value) { WriteByte(2, 3, value); }
// audio thread
void IMIDIEvent::SetProgram(std::int32_t program) { WriteByte(1, 2, program); }
// audio thread
void IMIDIEvent::SetDataByte1(std::int32_t value) { WriteByte(1, 2, value); }

// audio thread
void IMIDIEvent::SetPitchBend(std::int32_t bend)
{
    // Out of range would wrap into an unrelated bend; leave the event as it is instead.
    if (bend < -8192 || bend > 8191)
        return;
    // The bytes carry bend + 8192; 8192 being a multiple of 128, its low seven bits are bend's.
    WriteByte(1, 3, bend);
    WriteByte(2, 3, (bend + 8192) / 128);
}

} // namespace Corvel::Audio::MIDI
