/*
 * Sends MIDI through the host calls into a recording effect and compares what its handlers were
 * given. Status bytes go in whole and come out as kind and channel, while an instrument's note
 * starts and stops arrive as the same kind of event. Both tests read the records straight from the
 * object behind the unit once the calls have returned.
 */
#include "Platform/AudioUnit/AUMIDIBase.h"

#include <gtest/gtest.h>

#include "Tests/Platform/AudioUnit/AUTestComponents.h"

using namespace Corvel::Test::AU;

TEST(AUMIDIBase, EventsAreSplitIntoKindAndChannelAndHandedToTheirHandler)
{
    CInstance unit(MIDIEffectComponent("aumf"));
    ASSERT_EQ(unit.Status(), noErr);
    struct SCase
    {
        UInt32 status, data1, data2, frame;
        CTestMIDIEffect::SEvent expected;
    };
    // The high four bits of the status are the kind and the low four the channel: 0x93 must arrive
    // as 0x90 on channel 3.
    const SCase cases[] = {
        {0x93, 60, 100, 12, {0x90, 3, 60, 100, 12}},
        {0x9F, 61, 0, 5, {0x80, 15, 61, 0, 5}}, // a note-on of velocity 0 ends the note
        {0x80, 62, 64, 0, {0x80, 0, 62, 64, 0}},
        {0xB1, 7, 127, 3, {0xB0, 1, 7, 127, 3}},
        {0xE2, 0, 64, 9, {0xE0, 2, 0, 64, 9}},
        {0xC4, 5, 0, 0, {0xC0, 4, 5, 0, 0}},
    };
    for (const SCase& c : cases)
        ASSERT_EQ(MusicDeviceMIDIEvent(unit.Get(), c.status, c.data1, c.data2, c.frame), noErr);
    const auto& events = Object<CTestMIDIEffect>(unit.Get()).m_Events;
    ASSERT_EQ(events.size(), std::size(cases));
    for (std::size_t i = 0; i < events.size(); ++i)
    {
        const CTestMIDIEffect::SEvent& e = cases[i].expected;
        EXPECT_EQ(events[i].status, e.status) << i;
        EXPECT_EQ(events[i].channel, e.channel) << i;
        EXPECT_EQ(events[i].data1, e.data1) << i;
        EXPECT_EQ(events[i].data2, e.data2) << i;
        EXPECT_EQ(events[i].frame, e.frame) << i;
    }
    // The framing bytes 0xF0 and 0xF7 are part of what the handler receives.
    const UInt8 sysex[] = {0xF0, 0x7D, 0x10, 0xF7};
    ASSERT_EQ(MusicDeviceSysEx(unit.Get(), sysex, sizeof(sysex)), noErr);
    EXPECT_EQ(Object<CTestMIDIEffect>(unit.Get()).m_SysEx, std::vector<UInt8>(sysex, sysex + sizeof(sysex)));
    EXPECT_EQ(MusicDeviceSysEx(unit.Get(), nullptr, 4), kAudio_ParamError);
}

TEST(AUMIDIBase, InstrumentNotesBecomeNoteEvents)
{
    CInstance unit(MIDIEffectComponent("aumu"));
    ASSERT_EQ(unit.Status(), noErr);
    // Pitch and velocity are rounded to the nearest whole number, not cut off: 64.4 gives note 64
    // and 99.6 gives velocity 100. Group 0x12 is recorded as channel 2.
    MusicDeviceNoteParams params{2, 64.4f, 99.6f, {}};
    NoteInstanceID note = 0;
    ASSERT_EQ(MusicDeviceStartNote(unit.Get(), 0, 0x12, &note, 30, &params), noErr);
    EXPECT_EQ(note, 64u);
    ASSERT_EQ(MusicDeviceStopNote(unit.Get(), 0x12, note, 40), noErr);
    MusicDeviceNoteParams wild{2, 400.0f, -5.0f, {}};
    ASSERT_EQ(MusicDeviceStartNote(unit.Get(), 0, 0, &note, 0, &wild), noErr);
    EXPECT_EQ(MusicDeviceStartNote(unit.Get(), 0, 0, &note, 0, nullptr), kAudio_ParamError);
    EXPECT_EQ(MusicDevicePrepareInstrument(unit.Get(), 3), noErr);
    const auto& events = Object<CTestMIDIEffect>(unit.Get()).m_Events;
    // The start, the stop and the wild start are recorded; the call with null parameters and the
    // prepare call add nothing.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].status, 0x90);
    EXPECT_EQ(events[0].channel, 2);
    EXPECT_EQ(events[0].data1, 64);
    EXPECT_EQ(events[0].data2, 100);
    EXPECT_EQ(events[0].frame, 30u);
    EXPECT_EQ(events[1].status, 0x80);
    EXPECT_EQ(events[1].data1, 64);
    EXPECT_EQ(events[1].frame, 40u);
    // Out-of-range pitch and velocity are kept within MIDI's range; velocity 0 is a note-off.
    EXPECT_EQ(events[2].status, 0x80);
    EXPECT_EQ(events[2].data1, 127);
}
