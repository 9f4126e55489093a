/*
 * Checks how a MIDI event keeps a signed pitch bend in its two data bytes. The first test writes
 * bends from both ends and around the centre, then reads the bytes and the bend back. The second
 * passes events that are too short and bends just outside -8192 to 8191, and expects bytes and
 * size to stay as they were. Both start from MakeBendEvent, whose filler bytes reveal an unwanted
 * write.
 */
#include "Audio/MIDI/CMIDIEvent.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace Corvel::Audio::MIDI;

namespace
{

CMIDIEvent MakeBendEvent(std::int32_t size, std::uint8_t data1 = 0x11, std::uint8_t data2 = 0x22)
{
    CMIDIEvent event;
    event.GetData()[0] = 0xE5;
    event.GetData()[1] = data1;
    event.GetData()[2] = data2;
    event.SetSize(size);
    return event;
}

} // namespace

TEST(IMIDIEventSetPitchBend, WritesLowAndHighSevenBitsAroundTheCentre)
{
    struct Case
    {
        std::int32_t bend;
        std::int32_t byte1, byte2;
    };
    // The bend is offset by 8192 and split into seven-bit halves, low half first: 200 becomes 8392
    // = 65 * 128 + 72, so the bytes are 72 and 65.
    const Case cases[] = {
        {-8192, 0, 0}, {0, 0, 64}, {8191, 127, 127}, {-1, 127, 63}, {1, 1, 64}, {200, 200 % 128, 64 + 1},
    };
    for (const Case& c : cases)
    {
        CMIDIEvent event = MakeBendEvent(3);
        event.SetPitchBend(c.bend);
        EXPECT_EQ(event.GetData()[0], 0xE5) << c.bend << ": the status byte is not touched";
        EXPECT_EQ(event.GetData()[1], c.byte1) << c.bend;
        EXPECT_EQ(event.GetData()[2], c.byte2) << c.bend;
        EXPECT_EQ(event.GetPitchBend(), c.bend) << c.bend << ": reads back as written";
    }
}

TEST(IMIDIEventSetPitchBend, LeavesEventsItCannotWriteUnchanged)
{
    struct Case
    {
        const char* what;
        std::int32_t size;
        std::int32_t bend;
    };
    const Case cases[] = {
        {"two bytes", 2, 0},
        {"one byte", 1, 100},
        {"above the range", 3, 8192},
        {"below the range", 3, -8193},
    };
    for (const Case& c : cases)
    {
        CMIDIEvent event = MakeBendEvent(c.size);
        event.SetPitchBend(c.bend);
        EXPECT_EQ(event.GetData()[1], 0x11) << c.what;
        EXPECT_EQ(event.GetData()[2], 0x22) << c.what;
        EXPECT_EQ(event.GetSize(), c.size) << c.what;
    }
}
