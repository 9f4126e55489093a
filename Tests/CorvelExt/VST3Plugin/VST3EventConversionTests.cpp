/*
 * Checks the conversion between host events and three-byte MIDI messages in both directions,
 * including what each direction refuses. Small builders make the input, table-driven tests run it
 * through VST3EventToMIDIEvent or MIDIEventToVST3Event, and the last test chains the two. Channels
 * count from 0 in host events and in the status byte, but from 1 in CMIDIEvent::GetChannel. The
 * output records are often filled with leftovers first, so a field that a conversion forgets to
 * write shows up.
 */
#include "CorvelExt/VST3Plugin/VST3EventConversion.h"

#include "Audio/MIDI/CMIDIEvent.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

using namespace CorvelExt::VST3Plugin;
using namespace Corvel::Audio::MIDI;

namespace
{

// The event's payload is a union chosen by type. Zeroing the whole record first gives the fields a
// builder does not set a known value.
VST3::Event HostEvent(VST3::uint16 type, VST3::int32 sampleOffset = 0)
{
    VST3::Event event;
    std::memset(&event, 0, sizeof(event));
    event.type = type;
    event.sampleOffset = sampleOffset;
    return event;
}

// Takes channel, pitch and velocity as they are, without limiting them, so that tests can pass
// values out of range.
VST3::Event NoteOn(VST3::int16 channel, VST3::int16 pitch, float velocity)
{
    VST3::Event event = HostEvent(VST3::Event::kNoteOnEvent);
    event.noteOn.channel = channel;
    event.noteOn.pitch = pitch;
    event.noteOn.velocity = velocity;
    return event;
}

VST3::Event NoteOff(VST3::int16 channel, VST3::int16 pitch, float velocity)
{
    VST3::Event event = HostEvent(VST3::Event::kNoteOffEvent);
    event.noteOff.channel = channel;
    event.noteOff.pitch = pitch;
    event.noteOff.velocity = velocity;
    return event;
}

VST3::Event PolyPressure(VST3::int16 channel, VST3::int16 pitch, float pressure)
{
    VST3::Event event = HostEvent(VST3::Event::kPolyPressureEvent);
    event.polyPressure.channel = channel;
    event.polyPressure.pitch = pitch;
    event.polyPressure.pressure = pressure;
    return event;
}

// Number 0 to 127 is a MIDI controller; the VST3 constants above that select pressure, bend,
// program change and poly pressure. It is stored in one unsigned byte, so 255 still fits. The
// values are signed bytes and end at 127.
VST3::Event Legacy(std::int32_t number, VST3::int8 channel, VST3::int8 value, VST3::int8 value2 = 0)
{
    VST3::Event event = HostEvent(VST3::Event::kLegacyMIDICCOutEvent);
    event.midiCCOut.controlNumber = static_cast<VST3::uint8>(number);
    event.midiCCOut.channel = channel;
    event.midiCCOut.value = value;
    event.midiCCOut.value2 = value2;
    return event;
}

// The high half of the status byte is the message type and the low half the channel from 0: 0x9F
// is a note on for channel 16. All three bytes are written whatever the size, so a short message
// still has stale-looking data behind its end.
CMIDIEvent Message(std::uint8_t status, std::uint8_t data1, std::uint8_t data2, std::int32_t size = 3,
                   double time = 0.0)
{
    CMIDIEvent event;
    event.GetData()[0] = status;
    event.GetData()[1] = data1;
    event.GetData()[2] = data2;
    event.SetSize(size);
    event.SetTime(time);
    return event;
}

// A framework event full of another message's leftovers, so that every conversion must
// write what it means.
CMIDIEvent Stale()
{
    return Message(0xFF, 0x55, 0x66, 1, 99.0);
}

} // namespace

// Amounts from 0 to 1 become 0 to 127 by value * 127 + 0.5, cut to a whole number: 0.25 gives
// 31.75 + 0.5 = 32.25, so 32. Amounts and pitches out of range are limited to the nearest end, but
// a channel outside 0 to 15 goes to channel 1 instead of channel 16.
TEST(VST3EventToMIDIEvent, ConvertsNotesPressureAndControllers)
{
    struct Case
    {
        const char* what;
        VST3::Event in;
        EMIDIEventType type;
        std::int32_t channel;
        std::int32_t byte1, byte2; // -1: not looked at
    };
    // A legacy bend keeps its byte order: value becomes data byte 1 and value2 data byte 2. For
    // legacy poly pressure the same two fields are the key and the pressure.
    const std::vector<Case> cases = {
        {"note on, full velocity, channel 0", NoteOn(0, 60, 1.0f), kNoteOn, 1, 60, 127},
        {"note on, velocity 0 stays a note on", NoteOn(0, 60, 0.0f), kNoteOn, 1, 60, 0},
        {"velocity rounds: 0.5 * 127 + 0.5", NoteOn(3, 64, 0.5f), kNoteOn, 4, 64, 64},
        {"velocity above 1 is limited", NoteOn(0, 64, 1.5f), kNoteOn, 1, 64, 127},
        {"negative velocity is limited", NoteOn(0, 64, -0.3f), kNoteOn, 1, 64, 0},
        {"NaN velocity counts as 0", NoteOn(0, 64, std::numeric_limits<float>::quiet_NaN()), kNoteOn, 1, 64,
         0},
        {"infinite velocity is limited", NoteOn(0, 64, std::numeric_limits<float>::infinity()), kNoteOn, 1,
         64, 127},
        {"NaN pressure counts as 0", PolyPressure(0, 64, std::numeric_limits<float>::quiet_NaN()),
         kPolyPressure, 1, 64, 0},
        {"pitch above 127 is limited", NoteOn(0, 300, 1.0f), kNoteOn, 1, 127, 127},
        {"negative pitch is limited", NoteOn(0, -4, 1.0f), kNoteOn, 1, 0, 127},
        {"channel 15 is the last", NoteOn(15, 60, 1.0f), kNoteOn, 16, 60, 127},
        {"channel 20 arrives on channel 1", NoteOn(20, 60, 1.0f), kNoteOn, 1, 60, 127},
        {"negative channel arrives on channel 1", NoteOn(-1, 60, 1.0f), kNoteOn, 1, 60, 127},
        {"note off keeps its velocity", NoteOff(1, 62, 0.25f), kNoteOff, 2, 62, 32},
        {"poly pressure", PolyPressure(2, 61, 1.0f), kPolyPressure, 3, 61, 127},
        {"control change 7", Legacy(7, 2, 100), kControlChange, 3, 7, 100},
        {"control change 127", Legacy(127, 0, 1), kControlChange, 1, 127, 1},
        {"channel pressure", Legacy(VST3::kAfterTouch, 0, 90), kChannelPressure, 1, 90, -1},
        {"pitch bend bytes", Legacy(VST3::kPitchBend, 4, 0x10, 0x40), kPitchBend, 5, 0x10, 0x40},
        {"program change", Legacy(VST3::kCtrlProgramChange, 9, 5), kProgramChange, 10, 5, -1},
        {"legacy poly pressure", Legacy(VST3::kCtrlPolyPressure, 0, 60, 33), kPolyPressure, 1, 60, 33},
        {"legacy controller on channel 20", Legacy(7, 20, 1), kControlChange, 1, 7, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        VST3::Event in = c.in;
        // Differs from the 99.0 left in the output event, so the time must really be written.
        in.sampleOffset = 17;
        CMIDIEvent out = Stale();
        ASSERT_TRUE(VST3EventToMIDIEvent(in, out));
        EXPECT_EQ(out.GetType(), c.type);
        EXPECT_EQ(out.GetChannel(), c.channel);
        // The size is 3 even for program change and channel pressure, whose second data byte is
        // not looked at in the table.
        EXPECT_EQ(out.GetSize(), 3);
        EXPECT_EQ(out.GetTime(), 17.0);
        if (c.byte1 >= 0)
        {
            EXPECT_EQ(out.GetDataByte1(), c.byte1);
        }
        if (c.byte2 >= 0)
        {
            // The getter is used here for every message type as plain access to the third byte.
            EXPECT_EQ(out.GetVelocity(), c.byte2); // data byte 2
        }
    }
}

// Returns false for event types with nothing to match in a channel message. Legacy numbers are
// accepted up to poly pressure, which is 131, so 132 is the first one refused.
TEST(VST3EventToMIDIEvent, RefusesEventsWithoutMIDIForm)
{
    struct Case
    {
        const char* what;
        VST3::Event in;
    };
    const std::vector<Case> cases = {
        {"data event", HostEvent(VST3::Event::kDataEvent)},
        {"note expression value", HostEvent(VST3::Event::kNoteExpressionValueEvent)},
        {"note expression text", HostEvent(VST3::Event::kNoteExpressionTextEvent)},
        {"chord", HostEvent(VST3::Event::kChordEvent)},
        {"scale", HostEvent(VST3::Event::kScaleEvent)},
        {"unknown type", HostEvent(42)},
        {"controller 132", Legacy(132, 0, 1)},
        {"controller 255", Legacy(255, 0, 1)},
    };
    for (const Case& c : cases)
    {
        CMIDIEvent out;
        EXPECT_FALSE(VST3EventToMIDIEvent(c.in, out)) << c.what;
    }
}

// Amounts are divided by 127, so 64 becomes about 0.504 and not 0.5. A note on with velocity 0
// follows the MIDI convention and becomes a note off, whereas the opposite direction leaves it a
// note on.
TEST(MIDIEventToVST3Event, ConvertsNotesAndPressure)
{
    struct Case
    {
        const char* what;
        CMIDIEvent in;
        VST3::uint16 type;
        VST3::int16 channel, pitch;
        float amount; // velocity or pressure
    };
    const std::vector<Case> cases = {
        {"note on", Message(0x90, 60, 127), VST3::Event::kNoteOnEvent, 0, 60, 1.0f},
        {"note on, channel 16, half velocity", Message(0x9F, 61, 64), VST3::Event::kNoteOnEvent, 15, 61,
         64.0f / 127.0f},
        {"note on with velocity 0 is a note off", Message(0x92, 62, 0), VST3::Event::kNoteOffEvent, 2, 62,
         0.0f},
        {"note off keeps its velocity", Message(0x81, 63, 32), VST3::Event::kNoteOffEvent, 1, 63,
         32.0f / 127.0f},
        {"poly pressure", Message(0xA4, 64, 127), VST3::Event::kPolyPressureEvent, 4, 64, 1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CMIDIEvent in = c.in;
        // A fractional time: rounding would give 13, so the expected 12 proves that the fraction
        // is dropped.
        in.SetTime(12.75);
        VST3::Event out;
        std::memset(&out, 0x5A, sizeof(out)); // a reused record: everything must be cleared
        ASSERT_TRUE(MIDIEventToVST3Event(in, out));
        EXPECT_EQ(out.type, c.type);
        EXPECT_EQ(out.sampleOffset, 12) << "time truncated";
        EXPECT_EQ(out.busIndex, 0);
        EXPECT_EQ(out.flags, 0);
        EXPECT_EQ(out.ppqPosition, 0.0);
        // The payload is a union, so only the member that belongs to the event's type may be read.
        switch (c.type)
        {
        case VST3::Event::kNoteOnEvent:
            EXPECT_EQ(out.noteOn.channel, c.channel);
            EXPECT_EQ(out.noteOn.pitch, c.pitch);
            EXPECT_FLOAT_EQ(out.noteOn.velocity, c.amount);
            // -1 is the host's mark for a note without an id. Zeroing the record is not enough
            // here, because 0 would be a real id.
            EXPECT_EQ(out.noteOn.noteId, -1);
            EXPECT_EQ(out.noteOn.tuning, 0.0f);
            EXPECT_EQ(out.noteOn.length, 0);
            break;
        case VST3::Event::kNoteOffEvent:
            EXPECT_EQ(out.noteOff.channel, c.channel);
            EXPECT_EQ(out.noteOff.pitch, c.pitch);
            EXPECT_FLOAT_EQ(out.noteOff.velocity, c.amount);
            EXPECT_EQ(out.noteOff.noteId, -1);
            EXPECT_EQ(out.noteOff.tuning, 0.0f);
            break;
        // Poly pressure, the only other type in the table.
        default:
            EXPECT_EQ(out.polyPressure.channel, c.channel);
            EXPECT_EQ(out.polyPressure.pitch, c.pitch);
            EXPECT_FLOAT_EQ(out.polyPressure.pressure, c.amount);
            EXPECT_EQ(out.polyPressure.noteId, -1);
            break;
        }
    }
}

// Messages without an event type of their own go out as legacy controller events, where the
// control number names the kind. The channel stays counted from 0, so status 0xB2 gives channel 2.
TEST(MIDIEventToVST3Event, ConvertsControllersToLegacyOutput)
{
    struct Case
    {
        const char* what;
        CMIDIEvent in;
        std::int32_t number, channel, value, value2;
    };
    // Program change and channel pressure are complete with two bytes and leave value2 at 0. Only
    // the bend fills both values.
    const std::vector<Case> cases = {
        {"control change 7 on channel 3", Message(0xB2, 7, 100), 7, 2, 100, 0},
        {"program change", Message(0xC0, 5, 0, 2), VST3::kCtrlProgramChange, 0, 5, 0},
        {"channel pressure", Message(0xDF, 90, 0, 2), VST3::kAfterTouch, 15, 90, 0},
        {"pitch bend", Message(0xE1, 0x10, 0x40), VST3::kPitchBend, 1, 0x10, 0x40},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        VST3::Event out;
        // Unlike in the test above, the output record is not filled beforehand; the check that
        // value2 is 0 relies on the conversion to write it.
        ASSERT_TRUE(MIDIEventToVST3Event(c.in, out));
        EXPECT_EQ(out.type, VST3::Event::kLegacyMIDICCOutEvent);
        EXPECT_EQ(out.midiCCOut.controlNumber, c.number);
        EXPECT_EQ(out.midiCCOut.channel, c.channel);
        EXPECT_EQ(out.midiCCOut.value, c.value);
        EXPECT_EQ(out.midiCCOut.value2, c.value2);
    }
}

// What counts is the message's size, not the bytes that happen to be stored: the note on below has
// 60 and 100 in place, yet its size of 1 says they are not part of it.
TEST(MIDIEventToVST3Event, RefusesWhatHasNoHostFormOrIsCutShort)
{
    struct Case
    {
        const char* what;
        CMIDIEvent in;
    };
    // Bend, control change and note on need three bytes, program change two. 0xF8 belongs to no
    // channel, and 0x40 has its top bit clear, which makes it a data byte and not a status.
    const std::vector<Case> cases = {
        {"pitch bend of two bytes", Message(0xE0, 0x10, 0x40, 2)},
        {"system message", Message(0xF8, 0, 0)},
        {"running-status data byte", Message(0x40, 0, 0)},
        {"control change without its value", Message(0xB0, 7, 0, 2)},
        {"note on without a note", Message(0x90, 60, 100, 1)},
        {"program change without a program", Message(0xC0, 5, 0, 1)},
    };
    for (const Case& c : cases)
    {
        VST3::Event out;
        EXPECT_FALSE(MIDIEventToVST3Event(c.in, out)) << c.what;
    }
}

// Poly pressure is left out on purpose of the table's form: it would come back as a poly pressure
// event and not as a legacy one.
TEST(VST3EventConversion, ControllersSurviveTheRoundTrip)
{
    // The rows touch the ends of the ranges: controller 0 with value 0, the last channel, a bend
    // with both bytes at 127 and program 127.
    const VST3::Event events[] = {
        Legacy(7, 2, 100),
        Legacy(0, 15, 0),
        Legacy(VST3::kAfterTouch, 3, 90),
        Legacy(VST3::kPitchBend, 4, 0x7F, 0x7F),
        Legacy(VST3::kCtrlProgramChange, 9, 127),
    };
    for (const VST3::Event& original : events)
    {
        SCOPED_TRACE(static_cast<int>(original.midiCCOut.controlNumber));
        CMIDIEvent middle;
        ASSERT_TRUE(VST3EventToMIDIEvent(original, middle));
        VST3::Event back;
        ASSERT_TRUE(MIDIEventToVST3Event(middle, back));
        // The channel goes from 0-based to 1-based and back, so an error of one in either
        // direction alone would show in the comparisons below.
        EXPECT_EQ(back.midiCCOut.controlNumber, original.midiCCOut.controlNumber);
        EXPECT_EQ(back.midiCCOut.channel, original.midiCCOut.channel);
        EXPECT_EQ(back.midiCCOut.value, original.midiCCOut.value);
        EXPECT_EQ(back.midiCCOut.value2, original.midiCCOut.value2);
    }
}
