/*
 * Checks the controller that holds MIDI settings for a plug-in's parameters, two preset triggers,
 * the last received message and a flag for MIDI output. Tests write through the concrete class and
 * read through the const interface, which must reach the same objects. Listeners are counting
 * commands, connected to an event and disconnected before they go out of scope. The last test
 * reads on one thread while another writes.
 */
#include "Audio/Plugin/CMIDIController.h"

#include "DataModel/ResponseCurves.h"
#include "Tests/Support/CLambdaCommand.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>

namespace Corvel::Audio::Plugin
{
namespace
{

// Gives the expected curve the setting's integer type, so the comparison below needs no
// conversion.
constexpr std::int32_t kLinearCurve = DataModel::Objects::kLinearResponseCurve;

// The two counts differ, 4 inputs and 2 outputs, so swapped constructor arguments would fail at
// once. Inputs and outputs also differ in their automation default: on for inputs, off for
// outputs.
TEST(CMIDIController, StartsWithOneSettingPerParameterAndEverythingOff)
{
    CMIDIController controller(4, 2);
    const IMIDIController& view = controller;

    // Fatal on purpose: the loops below index up to these counts and must not run over a shorter
    // vector.
    ASSERT_EQ(view.GetInputSettings().GetCount(), 4);
    ASSERT_EQ(view.GetOutputSettings().GetCount(), 2);
    for (std::int32_t i = 0; i < 4; ++i)
    {
        const CMIDICCSetting& s = view.GetInputSettings()[i];
        EXPECT_FALSE(s.IsMIDIEnabled()) << i;
        EXPECT_TRUE(s.IsAutomationEnabled()) << "input settings leave host automation on, " << i;
        EXPECT_EQ(s.GetChannel(), 0) << i;
        EXPECT_EQ(s.GetNumber(), 0) << i;
        EXPECT_EQ(s.GetType(), 0) << i;
        EXPECT_EQ(s.GetCurve(), kLinearCurve) << i;
        EXPECT_EQ(s.GetMin(), 0.0) << i;
        EXPECT_EQ(s.GetMax(), 0.0) << i;
    }
    for (std::int32_t j = 0; j < 2; ++j)
    {
        EXPECT_FALSE(view.GetOutputSettings()[j].IsMIDIEnabled()) << j;
        EXPECT_FALSE(view.GetOutputSettings()[j].IsAutomationEnabled()) << j;
    }
    for (const CMIDIActionTriggerSetting* trigger :
         {&view.GetNextPresetSetting(), &view.GetPrevPresetSetting()})
    {
        EXPECT_FALSE(trigger->IsMIDIEnabled());
        EXPECT_EQ(trigger->GetType(), 0);
        EXPECT_EQ(trigger->GetChannel(), 0);
        EXPECT_EQ(trigger->GetNumber(), 0);
    }
    EXPECT_EQ(controller.GetLastMessage().GetChannel(), 0);
    EXPECT_EQ(controller.GetLastMessage().GetNumber(), 0);
    EXPECT_EQ(controller.GetLastMessage().GetValue(), 0);
    EXPECT_FALSE(view.IsMIDIOutForInputParamsEnabled());
}

// A negative count is treated as zero, so the controller can still be built and its settings
// queried.
TEST(CMIDIController, NegativeCountsGiveEmptyVectors)
{
    CMIDIController controller(-3, -1);
    EXPECT_EQ(controller.GetInputSettings().GetCount(), 0);
    EXPECT_EQ(controller.GetOutputSettings().GetCount(), 0);
}

TEST(CMIDIController, WritableAndReadOnlyViewsShareTheSettings)
{
    CMIDIController controller(2, 1);
    const IMIDIController& readOnly = controller;

    // Writes to index 1 and later looks at index 0 too, so one setting shared by both parameters
    // would be noticed.
    controller.GetInputSettings()[1].SetNumber(64);
    controller.GetOutputSettings()[0].SetChannel(5);
    controller.GetNextPresetSetting().SetNumber(20);
    controller.GetPrevPresetSetting().SetNumber(21);

    EXPECT_EQ(readOnly.GetInputSettings()[1].GetNumber(), 64);
    EXPECT_EQ(readOnly.GetInputSettings()[0].GetNumber(), 0) << "settings are separate objects";
    EXPECT_EQ(readOnly.GetOutputSettings()[0].GetChannel(), 5);
    EXPECT_EQ(readOnly.GetNextPresetSetting().GetNumber(), 20);
    EXPECT_EQ(readOnly.GetPrevPresetSetting().GetNumber(), 21);
}

TEST(CMIDIController, ChangeEventFollowsRealChangesOfTheMIDIOutFlag)
{
    CMIDIController controller(1, 0);
    int notified = 0;
    Corvel::Test::CLambdaCommand listener([&] { ++notified; });
    controller.GetChangeEvent().Connect(listener);

    // The flag starts false, so this call changes nothing and must not notify. Over the four calls
    // false, true, true, false the count goes 0, 1, 1, 2.
    controller.SetMIDIOutForInputParamsEnabled(false);
    EXPECT_EQ(notified, 0);
    controller.SetMIDIOutForInputParamsEnabled(true);
    EXPECT_TRUE(controller.IsMIDIOutForInputParamsEnabled());
    EXPECT_EQ(notified, 1);
    controller.SetMIDIOutForInputParamsEnabled(true);
    EXPECT_EQ(notified, 1);
    controller.SetMIDIOutForInputParamsEnabled(false);
    EXPECT_EQ(notified, 2);

    Core::ICommand* command = &listener;
    // The listener is declared after the controller and is destroyed before it, so it is taken off
    // the event while both still exist.
    controller.GetChangeEvent().Disconnect(command, false);
}

TEST(CMIDIController, LastMessageReportsTheRecordItIsGiven)
{
    CMIDIController controller(1, 0);
    int received = 0;
    Corvel::Test::CLambdaCommand listener([&] { ++received; });
    controller.GetLastMessage().GetReceivedEvent().Connect(listener);

    // The record's fields are channel, number and value in that order. Three different numbers
    // show that none is mixed up with another, and one call raises the received event once.
    controller.GetLastMessage().Set(MIDICCRecord{3, 64, 127}, false);
    EXPECT_EQ(controller.GetLastMessage().GetChannel(), 3);
    EXPECT_EQ(controller.GetLastMessage().GetNumber(), 64);
    EXPECT_EQ(controller.GetLastMessage().GetValue(), 127);
    EXPECT_EQ(received, 1);

    Core::ICommand* command = &listener;
    controller.GetLastMessage().GetReceivedEvent().Disconnect(command, false);
}

// The settings are read without a lock here, so the controller itself has to allow reads during
// writes. A thread checker gets the most out of this test, as the values seen midway are not
// fixed.
TEST(CMIDIController, AudioThreadReadsWhileSettingsChangeElsewhere)
{
    CMIDIController controller(8, 2);
    const IMIDIController& audioView = controller;
    std::atomic<bool> done{false};
    std::thread audio(
        [&]
        {
            // Accumulating the values gives the reads a use. The numbers written lie between 0 and
            // 127, so the sum cannot become negative.
            std::int64_t sum = 0;
            while (!done.load())
            {
                sum += audioView.IsMIDIOutForInputParamsEnabled() ? 1 : 0;
                for (std::int32_t i = 0; i < audioView.GetInputSettings().GetCount(); ++i)
                    sum += audioView.GetInputSettings()[i].GetNumber();
                sum += audioView.GetNextPresetSetting().GetNumber();
            }
            EXPECT_GE(sum, 0);
        });
    for (int k = 0; k < 2000; ++k)
    {
        // Starts with true at k = 0 against an initial false and then alternates, so every call is
        // a real change of the flag.
        controller.SetMIDIOutForInputParamsEnabled(k % 2 == 0);
        controller.GetInputSettings()[k % 8].SetNumber(k % 128);
        controller.GetNextPresetSetting().SetNumber(k % 128);
    }
    done.store(true);
    // The thread's lambda refers to locals of this test, so it must have ended before they are
    // destroyed.
    audio.join();
    // The last pass, k = 1999, writes 79 to setting 7, since 1999 % 8 is 7 and 1999 % 128 is 79.
    EXPECT_EQ(controller.GetInputSettings()[1999 % 8].GetNumber(), 1999 % 128);
}

} // namespace
} // namespace Corvel::Audio::Plugin
