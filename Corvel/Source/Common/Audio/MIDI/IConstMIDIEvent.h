#pragma once

#include <cstdint>

namespace Corvel::Audio::MIDI {

// Message kinds. The numbering is part of stored settings and does not follow
// the order of the status nibbles.
enum EMIDIEventType : std::int32_t
{
    kNoteOff = 0,
    kNoteOn = 1,
    kControlChange = 2,
    kProgramChange = 3,
    kPitchBend = 4,
    kPolyPressure = 5,
    kChannelPressure = 6,
    kOther = 7
};

// A read-only MIDI message: its valid bytes and its time in sample frames from
// the start of the current block. The accessors never check the kind, only that
// the bytes they read are there; channels are numbered 1 to 16.
class IConstMIDIEvent
{
public:
    virtual std::int32_t GetSize() const = 0;
    // May be null for an event without storage; the accessors then see no data.
    virtual const std::uint8_t* GetData() const = 0;
    virtual double GetTime() const = 0;
    virtual ~IConstMIDIEvent() = default;

    EMIDIEventType GetType() const;
    std::int32_t GetChannel() const;      // 0 without data
    std::int32_t GetNoteNumber() const;   // -1 below 2 bytes
    std::int32_t GetVelocity() const;     // -1 below 3 bytes
    std::int32_t GetCCNumber() const;     // -1 below 2 bytes
    std::int32_t GetCCValue() const;      // -1 below 3 bytes
    std::int32_t GetProgram() const;      // -1 below 2 bytes
    std::int32_t GetPitchBend() const;    // -8192..8191, 0 below 3 bytes
    std::int32_t GetDataByte1() const;    // -1 below 2 bytes

protected:
    // The byte at index when the event holds data and at least minSize bytes, else -1.
    std::int32_t ReadByte(std::int32_t index, std::int32_t minSize) const;
};

} // namespace Corvel::Audio::MIDI
