/*
 * Decodes MIDI messages from their raw bytes on each call, keeping no state. The data accessors go
 * through ReadByte, which turns missing bytes into -1, while kind and channel come straight from
 * the status byte.
 */
#include "Audio/MIDI/IConstMIDIEvent.h"

namespace Corvel::Audio::MIDI {

std::int32_t IConstMIDIEvent::ReadByte(std::int32_t index, std::int32_t minSize) const
{
    const std::uint8_t* data = GetData();
    if (data == nullptr || GetSize() < minSize)
        return -1;
    // Masking to seven bits keeps results in 0..127, so -1 stays unambiguous.
    return data[index] & 0x7F;
}

// audio thread
EMIDIEventType IConstMIDIEvent::GetType() const
{
    const std::uint8_t* data = GetData();
    if (data == nullptr)
        return kOther;
    switch (data[0] & 0xF0) {
    case 0x80: return kNoteOff;
    // A note on with velocity 0 is still reported as kNoteOn; callers that treat it as a release
    // must check the velocity.
    case 0x90: return kNoteOn;
    case 0xA0: return kPolyPressure;
    case 0xB0: return kControlChange;
    case 0xC0: return kProgramChange;
    case 0xD0: return kChannelPressure;
    case 0xE0: return kPitchBend;
    default: return kOther; // data bytes below 0x80 and system messages
    }
}

// audio thread
std::int32_t IConstMIDIEvent::GetChannel() const
{
    const std::uint8_t* data = GetData();
    // The low nibble counts from 0: status 0x93 gives channel 4.
    return data == nullptr ? 0 : (data[0] & 0x0F) + 1;
}

// audio thread
std::int32_t IConstMIDIEvent::GetNoteNumber() const { return ReadByte(1, 2); }
// audio thread
std::int32_t IConstMIDIEvent::GetVelocity() const { return ReadByte(2, 3); }
// audio thread
std::int32_t IConstMIDIEvent::GetCCNumber() const { return ReadByte(1, 2); }
// audio thread
std::int32_t IConstMIDIEvent::GetCCValue() const { return ReadByte(2, 3); }
// audio thread
std::int32_t IConstMIDIEvent::GetProgram() const { return ReadByte(1, 2); }
// audio thread
std::int32_t IConstMIDIEvent::GetDataByte1() const { return ReadByte(1, 2); }

// audio thread
std::int32_t IConstMIDIEvent::GetPitchBend() const
{
    const std::int32_t low = ReadByte(1, 3);
    const std::int32_t high = ReadByte(2, 3);
    // A missing byte reads as the centre, not as -1, which is a valid bend.
    if (low < 0 || high < 0)
        return 0;
    // Bytes 0 and 64 give 64 * 128 + 0 - 8192 = 0; 127 and 127 give 8191.
    return high * 128 + low - 8192;
}

} // namespace Corvel::Audio::MIDI
