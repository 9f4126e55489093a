#pragma once

#include "Audio/MIDI/IMIDIEvent.h"

#include <cstdint>

namespace Corvel::Audio::MIDI {

// A MIDI message held by value: four bytes (status, two data bytes, one spare),
// the number of valid bytes and a time in sample frames from the start of the
// block. No heap memory, so arrays of events are moved by plain copies.
class CMIDIEvent : public IMIDIEvent
{
public:
    // Bytes 0, 0, 0, 0, size 3, time 0.
    CMIDIEvent() = default;
    // Copies the size, the time and all four bytes whatever the size.
    CMIDIEvent(const IConstMIDIEvent& other);
    // The same with another time.
    CMIDIEvent(const IConstMIDIEvent& other, double time);
    CMIDIEvent(const CMIDIEvent& other) = default;
    CMIDIEvent& operator=(const CMIDIEvent& other) = default;
    ~CMIDIEvent() override = default;

    std::int32_t GetSize() const override { return m_Size; }
    const std::uint8_t* GetData() const override { return m_Data; }
    double GetTime() const override { return m_Time; }

    void SetSize(std::int32_t size) override { m_Size = size; }
    std::uint8_t* GetData() override { return m_Data; }
    void SetTime(double time) override { m_Time = time; }

private:
    std::uint8_t m_Data[4] = {0, 0, 0, 0};
    std::int32_t m_Size = 3;
    double m_Time = 0.0;
};

} // namespace Corvel::Audio::MIDI
