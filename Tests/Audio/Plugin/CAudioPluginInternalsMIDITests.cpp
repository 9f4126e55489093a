/*
 * Feeds MIDI events to the plug-in internals and checks both directions: controllers, program
 * changes and preset triggers coming in, and parameter values going out as control changes.
 * Controllers set their parameter during HandleMIDIEvent, while program changes and preset steps
 * are only noted there and applied by OnProgramChangeTimer, which the tests call by hand. Outgoing
 * events are collected per block in harness.sent, with sentCount starting afresh at each block. In
 * a controller or trigger setting, channel 0 stands for any channel.
 */
#include "Audio/Plugin/CAudioPluginInternalsBase.h"

#include <cstdint>
#include <set>

#include "Audio/MIDI/CMIDIEvent.h"
#include "Tests/Audio/Plugin/InternalsTestSupport.h"

#include <gtest/gtest.h>

namespace Corvel::Audio::Plugin
{
namespace
{

using TestSupport::CInternalsHarness;
using TestSupport::ControlChange;

// Builds the two-byte message. Channels count from 1 here but from 0 in the status byte, so
// channel 16 gives 0xCF. Nothing is masked: the channel must be 1 to 16 and the program 0 to 127.
MIDI::CMIDIEvent ProgramChange(std::int32_t channel, std::int32_t program)
{
    MIDI::CMIDIEvent event;
    event.SetSize(2);
    event.GetData()[0] = static_cast<std::uint8_t>(0xC0 | (channel - 1));
    event.GetData()[1] = static_cast<std::uint8_t>(program);
    return event;
}

// For tests that look at the effect of an event; the record and, in most calls, the result are
// dropped.
bool Send(CAudioPluginInternalsBase& internals, const MIDI::CMIDIEvent& event)
{
    MIDICCRecord record;
    return internals.HandleMIDIEvent(event, record);
}

// Assigns plug-in input parameter index to a controller over the parameter's range.
void Assign(CAudioPluginInternalsBase& internals, std::int32_t index, std::int32_t channel,
            std::int32_t number, double minimum = 0.0, double maximum = 10.0)
{
    CMIDICCSetting& setting = internals.GetMIDIController().GetInputSettings()[index];
    setting.SetMIDIEnabled(true);
    setting.SetType(0);
    setting.SetChannel(channel);
    setting.SetNumber(number);
    setting.SetMin(minimum);
    setting.SetMax(maximum);
}

// Controllers 0 and 32 carry the two halves of the bank. With both, the bank is 1 * 128 + 2 = 130;
// a half sent alone is taken as the whole number, so a lone 1 in the upper half gives bank 1, not
// 128.
TEST(PluginInternalsMIDI, BankSelectAndProgramChangeGiveBankAndProgram)
{
    struct Case
    {
        int msb;
        int lsb;
        std::int32_t bank;
    };
    // -1: that bank select is not sent; without any, the bank stays where it was (0).
    for (const Case c : {Case{1, 2, 130}, Case{1, -1, 1}, Case{-1, 2, 2}, Case{-1, -1, 0}})
    {
        CInternalsHarness harness;
        harness.Connect();
        auto& internals = harness.Internals();
        internals.GetProgramChangeChannel().SetValue(1);
        if (c.msb >= 0)
            Send(internals, ControlChange(1, 0, c.msb));
        if (c.lsb >= 0)
            Send(internals, ControlChange(1, 32, c.lsb));
        Send(internals, ProgramChange(1, 3));
        EXPECT_EQ(internals.programChanges.load(), 0) << "applied on the timer, not on the audio thread";
        // The timer uses up the pending change, which is why the second call further down must
        // leave the count at 1.
        internals.OnProgramChangeTimer();
        ASSERT_EQ(internals.programChanges.load(), 1);
        EXPECT_EQ(internals.lastBank.load(), c.bank) << c.msb << " " << c.lsb;
        EXPECT_EQ(internals.lastProgram.load(), 3);
        internals.OnProgramChangeTimer();
        EXPECT_EQ(internals.programChanges.load(), 1) << "one program change is applied once";
    }
}

TEST(PluginInternalsMIDI, ProgramChangeChannelFiltersProgramChanges)
{
    struct Case
    {
        std::int32_t programChannel;
        std::int32_t eventChannel;
        bool applied;
    };
    // The channel setting has three kinds of value: -1 turns program changes off, 0 accepts any
    // channel, and 1 to 16 accepts that channel only. The host adapters are not connected here, as
    // program changes do not need them.
    const Case cases[] = {{-1, 1, false}, {0, 1, true}, {0, 16, true}, {3, 3, true}, {3, 4, false}};
    for (const Case& c : cases)
    {
        CInternalsHarness harness;
        auto& internals = harness.Internals();
        internals.GetProgramChangeChannel().SetValue(c.programChannel);
        Send(internals, ProgramChange(c.eventChannel, 5));
        internals.OnProgramChangeTimer();
        EXPECT_EQ(internals.programChanges.load(), c.applied ? 1 : 0)
            << c.programChannel << " " << c.eventChannel;
    }

    // A control change on the program-change channel cancels a pending program change.
    CInternalsHarness harness;
    auto& internals = harness.Internals();
    internals.GetProgramChangeChannel().SetValue(0);
    Send(internals, ProgramChange(2, 5));
    // The timer has not run between the two events, so the program change is still waiting when
    // the controller arrives.
    Send(internals, ControlChange(2, 7, 100));
    internals.OnProgramChangeTimer();
    EXPECT_EQ(internals.programChanges.load(), 0);
}

// An incoming controller must not be sent back on the channel it came from, but the other channels
// still get the new value, since the setting is for any channel.
TEST(PluginInternalsMIDI, ControllerSetsTheParameterWithoutEchoOnItsChannel)
{
    CInternalsHarness harness;
    harness.Connect();
    auto& internals = harness.Internals();
    Assign(internals, 1, 0, 64);
    internals.GetMIDIController().SetMIDIOutForInputParamsEnabled(true);
    harness.Prepare();
    // A preparation makes the next block send the enabled values once. This block takes that up,
    // so the events counted below come from the controller move alone.
    harness.RunBlock();

    MIDICCRecord record;
    ASSERT_TRUE(internals.HandleMIDIEvent(ControlChange(3, 64, 127), record));
    EXPECT_EQ(record.channel, 3);
    EXPECT_EQ(record.number, 64);
    EXPECT_EQ(record.value, 127);
    EXPECT_EQ(harness.inputs.GetAt(1).GetValue(), 10.0) << "127 is the top of the range";
    EXPECT_TRUE(harness.inputs.GetAt(1).IsCaptured()) << "a controller move is an edit gesture";

    harness.RunBlock();
    EXPECT_EQ(harness.filter->current[0], 10.0);
    std::set<std::int32_t> channels;
    for (int i = 0; i < harness.sentCount; ++i)
    {
        EXPECT_EQ(harness.sent[i].GetCCNumber(), 64);
        EXPECT_EQ(harness.sent[i].GetCCValue(), 127);
        channels.insert(harness.sent[i].GetChannel());
    }
    // Sixteen channels less channel 3. The set counts distinct channels, so duplicates could not
    // make up for a missing one.
    EXPECT_EQ(channels.size(), 15u);
    EXPECT_EQ(channels.count(3), 0u) << "not sent back where it came from";
}

TEST(PluginInternalsMIDI, ControllerRangeBeyondTheParameterIsClamped)
{
    CInternalsHarness harness;
    harness.Connect();
    auto& internals = harness.Internals();
    Assign(internals, 1, 0, 20, -50.0, 50.0);
    harness.Prepare();
    struct Case
    {
        std::int32_t value;
        double parameter;
    };
    // The range of -50 to 50 is wider than the parameter's 0 to 10. Value 127 maps to 50 and is
    // cut to 10, 0 maps to -50 and is cut to 0, and 64 maps to about 0.394, which fits and passes
    // unchanged.
    for (const Case c : {Case{127, 10.0}, Case{0, 0.0}, Case{64, 0.0 + 100.0 * 64 / 127 - 50.0}})
    {
        Send(internals, ControlChange(1, 20, c.value));
        harness.RunBlock();
        EXPECT_NEAR(harness.filter->current[0], c.parameter, 1e-9) << c.value;
    }
}

TEST(PluginInternalsMIDI, InputParameterOnAnyChannelIsSentOnEveryChannelOncePerChange)
{
    CInternalsHarness harness;
    harness.Connect();
    auto& internals = harness.Internals();
    Assign(internals, 2, 0, 11);
    internals.GetMIDIController().SetMIDIOutForInputParamsEnabled(true);
    harness.Prepare();

    // The size is asserted first, so the loop does not read entries that this block did not fill.
    // A failed assertion leaves only the lambda, not the test.
    auto expectAllChannels = [&](std::int32_t value)
    {
        ASSERT_EQ(harness.sentCount, 16);
        for (std::int32_t k = 0; k < 16; ++k)
        {
            EXPECT_EQ(harness.sent[k].GetType(), MIDI::kControlChange);
            EXPECT_EQ(harness.sent[k].GetChannel(), k + 1);
            EXPECT_EQ(harness.sent[k].GetCCNumber(), 11);
            EXPECT_EQ(harness.sent[k].GetCCValue(), value);
        }
    };
    // After a preparation every enabled value goes out once.
    harness.RunBlock();
    expectAllChannels(13); // the default 1 of 0..10
    harness.RunBlock();
    EXPECT_EQ(harness.sentCount, 0);

    harness.SetInput(2, 5.0);
    harness.RunBlock();
    // 5 of 0..10 is 63.5 on the controller scale and is rounded up to 64, just as the default of 1
    // gave 12.7 and went out as 13.
    expectAllChannels(64);
    harness.RunBlock();
    EXPECT_EQ(harness.sentCount, 0) << "nothing while the value stays";

    // A setting on one channel sends there only.
    internals.GetMIDIController().GetInputSettings()[2].SetChannel(7);
    harness.SetInput(2, 10.0);
    harness.RunBlock();
    ASSERT_EQ(harness.sentCount, 1);
    EXPECT_EQ(harness.sent[0].GetChannel(), 7);
    EXPECT_EQ(harness.sent[0].GetCCValue(), 127);

    internals.GetMIDIController().SetMIDIOutForInputParamsEnabled(false);
    // The value really changes, from 10 to 0, so the silence is due to the switch and not to an
    // unchanged value.
    harness.SetInput(2, 0.0);
    harness.RunBlock();
    EXPECT_EQ(harness.sentCount, 0);
}

TEST(PluginInternalsMIDI, OutputParameterIsSentWhenItsValueChanges)
{
    CInternalsHarness harness;
    harness.Connect();
    auto& internals = harness.Internals();
    CMIDICCSetting& setting = internals.GetMIDIController().GetOutputSettings()[0];
    setting.SetMIDIEnabled(true);
    setting.SetChannel(2);
    setting.SetNumber(30);
    setting.SetMin(0.0);
    setting.SetMax(10.0);
    harness.Prepare();
    // Set before the first block, so the output already stands at 10 when it is first sent, and
    // one event with 127 is expected instead of two.
    harness.SetInput(1, 10.0);
    harness.RunBlock();
    ASSERT_EQ(harness.sentCount, 1);
    EXPECT_EQ(harness.sent[0].GetChannel(), 2);
    EXPECT_EQ(harness.sent[0].GetCCNumber(), 30);
    EXPECT_EQ(harness.sent[0].GetCCValue(), 127);
    for (int i = 0; i < 4; ++i)
    {
        harness.RunBlock();
        EXPECT_EQ(harness.sentCount, 0);
    }
}

// Steps add up until the timer runs and are then applied as one selection. A controller value of 0
// counts like any other, so a button that sends 127 and then 0 makes two steps.
TEST(PluginInternalsMIDI, PresetTriggerStepsOncePerControlChangeWhateverItsValue)
{
    CInternalsHarness harness;
    harness.Connect();
    auto& internals = harness.Internals();
    CMIDIActionTriggerSetting& next = internals.GetMIDIController().GetNextPresetSetting();
    next.SetMIDIEnabled(true);
    next.SetNumber(20);
    CMIDIActionTriggerSetting& previous = internals.GetMIDIController().GetPrevPresetSetting();
    previous.SetMIDIEnabled(true);
    previous.SetChannel(5);
    previous.SetNumber(21);

    Send(internals, ControlChange(1, 20, 127));
    Send(internals, ControlChange(9, 20, 0));
    internals.OnProgramChangeTimer();
    ASSERT_EQ(internals.selections.load(), 1);
    EXPECT_EQ(internals.lastSelected.load(), -1 + 2) << "from the current index, two steps on";

    Send(internals, ControlChange(4, 21, 127)); // another channel than the trigger's
    internals.OnProgramChangeTimer();
    EXPECT_EQ(internals.selections.load(), 1);
    Send(internals, ControlChange(5, 21, 1));
    internals.OnProgramChangeTimer();
    EXPECT_EQ(internals.selections.load(), 2);
    // Counted from -1 again, because the test internals record the selection without moving their
    // current index. One step back gives -2.
    EXPECT_EQ(internals.lastSelected.load(), -1 - 1);
}

// Without the host adapters there is no parameter to set, so even a correctly assigned controller
// is refused and the input keeps its 1.0. The same assignment works once Connect has been called.
TEST(PluginInternalsMIDI, NothingButBankSelectIsHandledBeforeTheHostAdaptersConnect)
{
    CInternalsHarness harness;
    auto& internals = harness.Internals();
    Assign(internals, 1, 0, 64);
    MIDICCRecord record;
    EXPECT_FALSE(internals.HandleMIDIEvent(ControlChange(1, 64, 127), record));
    EXPECT_EQ(harness.inputs.GetAt(1).GetValue(), 1.0);
    harness.Connect();
    // The result tells whether a controller was handled, so a program change gives false even when
    // connected.
    EXPECT_FALSE(internals.HandleMIDIEvent(ProgramChange(1, 2), record)) << "not a control change";
    EXPECT_TRUE(internals.HandleMIDIEvent(ControlChange(1, 64, 0), record));
    EXPECT_EQ(harness.inputs.GetAt(1).GetValue(), 0.0);
}

} // namespace
} // namespace Corvel::Audio::Plugin
