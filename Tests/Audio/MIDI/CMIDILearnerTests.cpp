/*
 * Drives the two learners, which copy the type, number and channel of a moving controller into a
 * setting while they are armed. Each test moves a controller on a simulated editor message, whose
 * timer proxy the learner listens to, and then reads the setting. The timer is ticked by hand, so
 * results can be checked as soon as a move returns.
 */
#include "Audio/MIDI/CMIDILearner.h"

#include "Audio/MIDI/CConstMIDICCMessageTimerProxy.h"
#include "Audio/MIDI/CMIDIActionTriggerSetting.h"
#include "Audio/MIDI/CMIDICCMessage.h"
#include "Audio/MIDI/CMIDICCSetting.h"
#include "Audio/MIDI/CMIDITriggerLearner.h"
#include "Tests/System/CFunctionCommand.h"
#include "Tests/System/CManualTimerProvider.h"

#include <gtest/gtest.h>

using Corvel::Audio::Plugin::CConstMIDICCMessageTimerProxy;
using Corvel::Audio::Plugin::CMIDIActionTriggerSetting;
using Corvel::Audio::Plugin::CMIDICCMessage;
using Corvel::Audio::Plugin::CMIDICCSetting;
using Corvel::Audio::Plugin::CMIDILearner;
using Corvel::Audio::Plugin::CMIDITriggerLearner;
using Corvel::Audio::Plugin::MIDICCRecord;
using Corvel::Test::CFunctionCommand;
using Corvel::Test::CManualTimerProvider;

namespace
{

// The editor's arrangement: the plug-in's message behind a timer proxy.
struct CEditorMessage
{
    // The proxy is built from pointers to the timer and the message, so both must be declared
    // before it: they are then constructed first and destroyed last.
    CManualTimerProvider timer;
    CMIDICCMessage message;
    CConstMIDICCMessageTimerProxy proxy{&message, &timer};

    void Move(int channel, int number, int value)
    {
        // The message must change before the tick, so that this move, not the one before, has
        // reached the learner when Move returns.
        message.Set(MIDICCRecord{channel, number, value}, false);
        timer.Tick();
    }
};

} // namespace

TEST(CMIDILearner, ArmedLearnerTakesTheControllerThatMovesLast)
{
    CEditorMessage editor;
    CMIDICCSetting setting;
    setting.SetType(2); // a note setting still learns a controller
    // Values set apart from the learned ones, so that a learner overwriting the whole setting
    // would show up below.
    setting.SetMin(0.5);
    setting.SetMax(0.75);
    setting.SetCurve(11);
    setting.SetMIDIEnabled(true);
    CMIDILearner learner(&editor.proxy, &setting, true);

    editor.Move(2, 7, 100);
    EXPECT_EQ(setting.GetType(), 0);
    EXPECT_EQ(setting.GetNumber(), 7);
    EXPECT_EQ(setting.GetChannel(), 2);

    editor.Move(1, 10, 100);
    EXPECT_EQ(setting.GetNumber(), 10);
    EXPECT_EQ(setting.GetChannel(), 1);

    // Only the controller is learned.
    EXPECT_EQ(setting.GetMin(), 0.5);
    EXPECT_EQ(setting.GetMax(), 0.75);
    EXPECT_EQ(setting.GetCurve(), 11);
    EXPECT_TRUE(setting.IsMIDIEnabled());
    EXPECT_FALSE(setting.IsAutomationEnabled());
    // Learning does not disarm: the second move above was learned without arming again.
    EXPECT_TRUE(learner.IsEnabled());
}

TEST(CMIDILearner, DisarmedLearnerWaitsUntilEnabled)
{
    CEditorMessage editor;
    CMIDICCSetting setting;
    CMIDILearner learner(&editor.proxy, &setting, false);
    CFunctionCommand toggled;
    learner.GetEnableChangedEvent().Connect(toggled);

    editor.Move(2, 7, 1);
    EXPECT_EQ(setting.GetNumber(), 0);
    EXPECT_EQ(setting.GetChannel(), 0);

    // The learner is already disarmed, so this is no change and raises no event; only a real
    // switch counts as a run.
    learner.SetEnabled(false);
    EXPECT_EQ(toggled.GetRuns(), 0);
    learner.SetEnabled(true);
    EXPECT_EQ(toggled.GetRuns(), 1);
    learner.SetEnabled(true);
    EXPECT_EQ(toggled.GetRuns(), 1);

    editor.Move(3, 8, 1);
    EXPECT_EQ(setting.GetNumber(), 8);
    EXPECT_EQ(setting.GetChannel(), 3);

    learner.SetEnabled(false);
    EXPECT_EQ(toggled.GetRuns(), 2);
    editor.Move(4, 9, 1);
    EXPECT_EQ(setting.GetNumber(), 8);
    // The command is declared after the learner and so destroyed before it; it leaves the event
    // while both still exist.
    Corvel::Core::ICommand* command = &toggled;
    learner.GetEnableChangedEvent().Disconnect(command, false);
}

TEST(CMIDILearner, ARepeatOfTheSameMessageLearnsNothing)
{
    CEditorMessage editor;
    CMIDICCSetting setting;
    CMIDILearner learner(&editor.proxy, &setting, true);
    editor.Move(2, 7, 64);
    // 99 is a marker: it survives only if the repeated message writes nothing to the setting.
    setting.SetNumber(99);
    editor.Move(2, 7, 64);
    EXPECT_EQ(setting.GetNumber(), 99);
    // A new value of the same controller is a change.
    editor.Move(2, 7, 65);
    EXPECT_EQ(setting.GetNumber(), 7);
}

TEST(CMIDILearner, DestroyedLearnerNoLongerListens)
{
    CEditorMessage editor;
    CMIDICCSetting setting;
    {
        // The inner scope ends the learner while the proxy and the setting live on.
        CMIDILearner learner(&editor.proxy, &setting, true);
        editor.Move(2, 7, 64);
    }
    // Would reach the destroyed learner if it were still connected.
    editor.Move(5, 11, 64);
    EXPECT_EQ(setting.GetNumber(), 7);
    EXPECT_EQ(setting.GetChannel(), 2);
}

TEST(CMIDITriggerLearner, ArmedLearnerTakesTheControllerThatMovesLast)
{
    CEditorMessage editor;
    CMIDIActionTriggerSetting trigger;
    trigger.SetType(1);
    CMIDITriggerLearner learner(&editor.proxy, &trigger, false);
    editor.Move(2, 7, 100);
    EXPECT_EQ(trigger.GetType(), 1);

    learner.SetEnabled(true);
    // The value goes from 100 to 101 so that this move is a change; the last message was sent
    // while the learner was disarmed.
    editor.Move(2, 7, 101);
    EXPECT_EQ(trigger.GetType(), 0);
    EXPECT_EQ(trigger.GetNumber(), 7);
    EXPECT_EQ(trigger.GetChannel(), 2);
    editor.Move(1, 10, 100);
    EXPECT_EQ(trigger.GetNumber(), 10);
    EXPECT_EQ(trigger.GetChannel(), 1);
    // Learning picks the controller but does not switch MIDI on for the trigger.
    EXPECT_FALSE(trigger.IsMIDIEnabled());
}
