#pragma once

#include "Audio/MIDI/IConstMIDIEvent.h"

#include <cstdint>

namespace Corvel::Audio::MIDI {

// A writable MIDI message. A setter that cannot act (no data, too few bytes, a
// value out of its range) leaves the event unchanged.
class IMIDIEvent : public virtual IConstMIDIEvent
{
public:
    using IConstMIDIEvent::GetData;

    virtual void SetSize(std::int32_t size) = 0;
    virtual std::uint8_t* GetData() = 0;
    virtual void SetTime(double time) = 0;
    ~IMIDIEvent() override = default;

    void SetType(std::int32_t type);       // kNoteOff..kChannelPressure; the channel is kept
    void SetChannel(std::int32_t channel); // 1..16; higher channels wrap (17 is channel 1)
    void SetNoteNumber(std::int32_t number);
    void SetVelocity(std::int32_t velocity);
    void SetCCNumber(std::int32_t number);
    void SetCCValue(std::int32_t value);
    void SetProgram(std::int32_t program);
    void SetDataByte1(std::int32_t value);
    // bend -8192..8191 around the centre, into data bytes 1 and 2; needs more than 2 bytes.
    void SetPitchBend(std::int32_t bend);

private:
    void WriteByte(std::int32_t index, std::int32_t minSize, std::int32_t value);
};

} // namespace Corvel::Audio::MIDI
