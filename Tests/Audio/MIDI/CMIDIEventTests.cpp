/*
 * Checks how a MIDI event stores its bytes, size and time, and how the typed accessors read and
 * write them. Events are filled through the mutable GetData pointer, then read back as raw bytes
 * or decoded fields. The size decides which data bytes count: those past it stay in storage, but
 * the getters do not report them and the setters tried here leave them alone. The status byte is
 * exempt from that limit.
 */
#include "Audio/MIDI/CMIDIEvent.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace Corvel::Audio::MIDI;

namespace {

// Writes all three bytes whatever the size, so a short event still holds real values past its end:
// with size 1 and data1 of 9, GetNoteNumber must answer -1, not 9.
CMIDIEvent MakeEvent(std::uint8_t status, std::uint8_t data1, std::uint8_t data2, std::int32_t size = 3)
{
    CMIDIEvent event;
    std::uint8_t* bytes = event.GetData();
    bytes[0] = status;
    bytes[1] = data1;
    bytes[2] = data2;
    event.SetSize(size);
    return event;
}

// An event without storage, as another implementation of the interface may give.
class CNoDataEvent : public IMIDIEvent
{
public:
    // A size of 3 would admit both data bytes, so the no-data answers below can come only from the
    // null pointer.
    std::int32_t GetSize() const override { return 3; }
    const std::uint8_t* GetData() const override { return nullptr; }
    double GetTime() const override { return 2.5; }
    void SetSize(std::int32_t) override {}
    std::uint8_t* GetData() override { return nullptr; }
    void SetTime(double) override {}
};

} // namespace

TEST(CMIDIEvent, DefaultAndCopiedEventsCarryBytesSizeAndTime)
{
    const CMIDIEvent fresh;
    EXPECT_EQ(fresh.GetSize(), 3);
    EXPECT_EQ(fresh.GetTime(), 0.0);
    for (int index = 0; index < 4; ++index)
        EXPECT_EQ(fresh.GetData()[index], 0);

    CMIDIEvent source = MakeEvent(0x93, 0x40, 0x7F, 2);
    source.GetData()[3] = 0x55; // the spare byte travels too, whatever the size
    source.SetTime(12.25);
    // Through this reference the constructor taking the interface is chosen; a plain CMIDIEvent
    // argument would pick the class's own copy constructor.
    const IConstMIDIEvent& asInterface = source;
    const CMIDIEvent copy(asInterface);
    EXPECT_EQ(copy.GetSize(), 2);
    EXPECT_EQ(copy.GetTime(), 12.25);
    for (int index = 0; index < 4; ++index)
        EXPECT_EQ(copy.GetData()[index], source.GetData()[index]);

    // The second argument replaces the source's time of 12.25, while the bytes are still copied.
    const CMIDIEvent moved(asInterface, 3.0);
    EXPECT_EQ(moved.GetTime(), 3.0);
    EXPECT_EQ(moved.GetData()[0], 0x93);

    // Null data leaves the bytes zero, but the time is still taken over.
    const CMIDIEvent fromNothing(CNoDataEvent{});
    EXPECT_EQ(fromNothing.GetTime(), 2.5);
    EXPECT_EQ(fromNothing.GetData()[0], 0);
}

TEST(CMIDIEvent, AccessorsReadTheMessageBytes)
{
    struct Case
    {
        const char* what;
        std::uint8_t status, data1, data2;
        std::int32_t size;
        EMIDIEventType type;
        std::int32_t channel, note, velocity, ccNumber, ccValue, program, bend, byte1;
    };
    // The channel is the low four bits of the status plus one, so 0x8F gives 16 and even 0xF8
    // gives 9. Bend is byte 2 times 128 plus byte 1 minus 8192, so 0x00 and 0x40 give 64 * 128 -
    // 8192 = 0. The getters do not look at the type: a program change answers GetNoteNumber too.
    // Below size 3 velocity is -1 and bend 0; below size 2 the note is -1 as well.
    const std::vector<Case> cases = {
        {"note on ch1", 0x90, 60, 100, 3, kNoteOn, 1, 60, 100, 60, 100, 60, 100 * 128 + 60 - 8192, 60},
        {"note off ch16", 0x8F, 61, 0, 3, kNoteOff, 16, 61, 0, 61, 0, 61, 61 - 8192, 61},
        {"control change", 0xB1, 7, 99, 3, kControlChange, 2, 7, 99, 7, 99, 7, 99 * 128 + 7 - 8192, 7},
        {"program change", 0xC2, 5, 0, 3, kProgramChange, 3, 5, 0, 5, 0, 5, 5 - 8192, 5},
        {"poly pressure ch4", 0xA3, 1, 2, 3, kPolyPressure, 4, 1, 2, 1, 2, 1, 2 * 128 + 1 - 8192, 1},
        {"channel pressure", 0xD0, 77, 0, 3, kChannelPressure, 1, 77, 0, 77, 0, 77, 77 - 8192, 77},
        {"pitch bend 0xEF", 0xEF, 0x00, 0x40, 3, kPitchBend, 16, 0, 64, 0, 64, 0, 0, 0},
        {"bend maximum", 0xE0, 0x7F, 0x7F, 3, kPitchBend, 1, 127, 127, 127, 127, 127, 8191, 127},
        {"bend minimum", 0xE0, 0x00, 0x00, 3, kPitchBend, 1, 0, 0, 0, 0, 0, -8192, 0},
        {"clock 0xF8 is other", 0xF8, 0, 0, 3, kOther, 9, 0, 0, 0, 0, 0, -8192, 0},
        {"running-status byte", 0x45, 0, 0, 3, kOther, 6, 0, 0, 0, 0, 0, -8192, 0},
        {"data bytes masked to 7 bits", 0x90, 0xFF, 0xC1, 3, kNoteOn, 1, 127, 65, 127, 65, 127, 65 * 128 + 127 - 8192, 127},
        {"two-byte event", 0xC0, 9, 0x33, 2, kProgramChange, 1, 9, -1, 9, -1, 9, 0, 9},
        {"one-byte event", 0x90, 9, 9, 1, kNoteOn, 1, -1, -1, -1, -1, -1, 0, -1},
        {"empty event", 0xB0, 9, 9, 0, kControlChange, 1, -1, -1, -1, -1, -1, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CMIDIEvent event = MakeEvent(c.status, c.data1, c.data2, c.size);
        EXPECT_EQ(event.GetType(), c.type);
        EXPECT_EQ(event.GetChannel(), c.channel);
        EXPECT_EQ(event.GetNoteNumber(), c.note);
        EXPECT_EQ(event.GetVelocity(), c.velocity);
        EXPECT_EQ(event.GetCCNumber(), c.ccNumber);
        EXPECT_EQ(event.GetCCValue(), c.ccValue);
        EXPECT_EQ(event.GetProgram(), c.program);
        EXPECT_EQ(event.GetPitchBend(), c.bend);
        EXPECT_EQ(event.GetDataByte1(), c.byte1);
    }
}

TEST(CMIDIEvent, SettersWriteOnlyWhatTheyMay)
{
    struct Case
    {
        const char* what;
        void (*apply)(IMIDIEvent&);
        std::int32_t size;
        std::uint8_t status, data1, data2; // expected bytes, starting from 0x90, 60, 100
    };
    // Channels above 16 wrap: 17 leaves (17 - 1) mod 16 = 0 in the low bits, which is channel 1.
    // That row sets channel 3 first, as an ignored 17 would otherwise look the same. Data values
    // keep seven bits, so 200 becomes 72. Byte 1 needs size 2 and byte 2 needs size 3, but type
    // and channel are written even at size 0.
    const std::vector<Case> cases = {
        {"channel 16", [](IMIDIEvent& e) { e.SetChannel(16); }, 3, 0x9F, 60, 100},
        {"channel 0 ignored", [](IMIDIEvent& e) { e.SetChannel(0); }, 3, 0x90, 60, 100},
        {"channel -3 ignored", [](IMIDIEvent& e) { e.SetChannel(-3); }, 3, 0x90, 60, 100},
        {"channel 17 wraps to 1", [](IMIDIEvent& e) { e.SetChannel(3); e.SetChannel(17); }, 3, 0x90, 60, 100},
        {"type keeps channel", [](IMIDIEvent& e) { e.SetChannel(5); e.SetType(kControlChange); }, 3, 0xB4, 60, 100},
        {"type pitch bend", [](IMIDIEvent& e) { e.SetType(kPitchBend); }, 3, 0xE0, 60, 100},
        {"type poly pressure", [](IMIDIEvent& e) { e.SetType(kPolyPressure); }, 3, 0xA0, 60, 100},
        {"type other ignored", [](IMIDIEvent& e) { e.SetType(kOther); }, 3, 0x90, 60, 100},
        {"type 9 ignored", [](IMIDIEvent& e) { e.SetType(9); }, 3, 0x90, 60, 100},
        {"type -1 ignored", [](IMIDIEvent& e) { e.SetType(-1); }, 3, 0x90, 60, 100},
        {"type needs no size", [](IMIDIEvent& e) { e.SetType(kNoteOff); e.SetChannel(2); }, 0, 0x81, 60, 100},
        {"note and velocity masked", [](IMIDIEvent& e) { e.SetNoteNumber(0x85); e.SetVelocity(200); }, 3, 0x90, 5, 72},
        {"cc number and value", [](IMIDIEvent& e) { e.SetCCNumber(7); e.SetCCValue(127); }, 3, 0x90, 7, 127},
        {"program and byte 1", [](IMIDIEvent& e) { e.SetProgram(3); e.SetDataByte1(4); }, 3, 0x90, 4, 100},
        {"size 2 keeps byte 2", [](IMIDIEvent& e) { e.SetVelocity(1); e.SetCCValue(1); e.SetCCNumber(9); }, 2, 0x90, 9, 100},
        {"size 1 keeps bytes 1 and 2", [](IMIDIEvent& e) { e.SetNoteNumber(1); e.SetProgram(1); e.SetDataByte1(1); }, 1, 0x90, 60, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CMIDIEvent event = MakeEvent(0x90, 60, 100, c.size);
        c.apply(event);
        EXPECT_EQ(event.GetData()[0], c.status);
        EXPECT_EQ(event.GetData()[1], c.data1);
        EXPECT_EQ(event.GetData()[2], c.data2);
        // A setter whose byte lies past the size must not grow the event to make room.
        EXPECT_EQ(event.GetSize(), c.size);
    }
}

// Channel 0 is distinct from the real channels 1 to 16, but a bend of 0 is also the centre
// position, so bend alone does not tell a caller that data is missing.
TEST(CMIDIEvent, AnEventWithoutStorageAnswersNoDataAndIgnoresSetters)
{
    CNoDataEvent event;
    EXPECT_EQ(event.GetType(), kOther);
    EXPECT_EQ(event.GetChannel(), 0);
    EXPECT_EQ(event.GetNoteNumber(), -1);
    EXPECT_EQ(event.GetVelocity(), -1);
    EXPECT_EQ(event.GetCCValue(), -1);
    EXPECT_EQ(event.GetPitchBend(), 0);
    // Nothing to write into: these must not touch memory.
    event.SetType(kNoteOn);
    event.SetChannel(3);
    event.SetCCNumber(1);
    event.SetVelocity(1);
    event.SetPitchBend(100);
    EXPECT_EQ(event.GetChannel(), 0);
}
