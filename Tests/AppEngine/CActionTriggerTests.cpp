/*
 * Checks how a trigger turns event notifications into runs of an action: directly, under a
 * condition, while paused, inside an edit gesture, and posted to a thread invoker. A rig wires
 * event, trigger and counting action together, and a counting capture shows how many gesture
 * levels were begun and ended. The asynchronous tests post runs by firing and execute them by
 * draining the invoker by hand, so a test can pause, disconnect or destroy the trigger in between.
 * The last test drains on a second thread instead.
 */
#include "AppEngine/CActionTrigger.h"

#include "Core/CEventProvider.h"
#include "DataModel/CConstantToCaptureParamAdapter.h"
#include "Math/CConstant.h"
#include "Tests/Support/CLambdaCommand.h"
#include "Tests/Support/CManualThreadInvoker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <thread>

namespace Corvel::AppEngine
{
namespace
{

using Corvel::Test::CLambdaCommand;
using Corvel::Test::CManualThreadInvoker;

// An edit-gesture state that counts what triggers do to it.
class CCountingCapture : public Core::ICapture
{
public:
    Core::IEventProvider& GetCaptureBegunEvent() const override { return m_Begun; }
    Core::IEventProvider& GetCaptureEndedEvent() const override { return m_Ended; }
    bool IsCaptured() const override { return captured; }
    // Counts without touching captured, so a level begun by a trigger is not mistaken for the
    // user's gesture; tests set that flag themselves.
    void BeginCapture() override { ++begins; }
    void EndCapture() override { ++ends; }

    bool captured = false;
    int begins = 0;
    int ends = 0;

private:
    // Mutable because the const getters above hand out non-const references.
    mutable Core::CEventProvider m_Begun;
    mutable Core::CEventProvider m_Ended;
};

// An event, an action that counts its runs, and a trigger between them.
struct STriggerRig
{
    explicit STriggerRig(System::IThreadInvoker* invoker = nullptr, Core::ICapture* context = nullptr)
        : trigger(std::make_unique<CActionTrigger>(invoker, context))
    {
        trigger->SetAction(&action);
        trigger->ConnectEvent(&event);
    }
    void Fire(int times = 1)
    {
        for (int i = 0; i < times; ++i)
            event.Notify();
    }

    // The trigger is declared last and so is destroyed first, while the event and action it points
    // to still exist.
    Core::CEventProvider event;
    // Atomic because one test raises it on a worker thread while the main thread reads it.
    std::atomic<int> runs{0};
    CLambdaCommand action{[this] { ++runs; }};
    std::unique_ptr<CActionTrigger> trigger;
};

TEST(CActionTrigger, RunsItsActionOncePerEvent)
{
    STriggerRig rig;
    rig.Fire(2);
    EXPECT_EQ(rig.runs, 2);
}

TEST(CActionTrigger, TheConditionDecidesWhetherAnEventRunsTheAction)
{
    struct SCase
    {
        double value;
        int runs;
    };
    // Nonzero counts as true, whatever the sign. NaN must count as false although NaN != 0.0 holds
    // in C++, and 1e-300 must count as true, which rules out a tolerance or a conversion to float,
    // where it would become 0.
    const SCase cases[] = {
        {0.0, 0}, {0.5, 1}, {-1.0, 1}, {std::numeric_limits<double>::quiet_NaN(), 0}, {1e-300, 1},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.value);
        // Declared before the rig so that it outlives the trigger that points to it.
        DataModel::Objects::CConstantToCaptureParamAdapter condition(new Math::CConstant(c.value), 1);
        STriggerRig rig;
        rig.trigger->SetCondition(&condition);
        rig.Fire();
        EXPECT_EQ(rig.runs, c.runs);
    }
}

TEST(CActionTrigger, EventsWhilePausedRunTheActionOnceOnResume)
{
    STriggerRig rig;
    rig.trigger->Pause(true);
    // Three events while paused leave a single run pending, not three.
    rig.Fire(3);
    EXPECT_EQ(rig.runs, 0);
    rig.trigger->Pause(true); // no change: nothing happens
    rig.trigger->Pause(false);
    EXPECT_EQ(rig.runs, 1);
    rig.trigger->Pause(false);
    EXPECT_EQ(rig.runs, 1) << "a second resume has nothing pending";
    rig.trigger->Pause(true);
    rig.trigger->Pause(false);
    EXPECT_EQ(rig.runs, 1) << "no event while paused, no run";
}

TEST(CActionTrigger, ListensToTheLastConnectedEventOnly)
{
    STriggerRig rig;
    Core::CEventProvider other;
    rig.trigger->ConnectEvent(&other);
    rig.Fire();
    EXPECT_EQ(rig.runs, 0);
    other.Notify();
    EXPECT_EQ(rig.runs, 1);
    // Null only disconnects. It also leaves the trigger without a link to other, which is
    // destroyed before the rig.
    rig.trigger->ConnectEvent(nullptr);
    other.Notify();
    EXPECT_EQ(rig.runs, 1);
}

TEST(CActionTrigger, DisconnectForgetsEventAndAction)
{
    STriggerRig rig;
    rig.trigger->Disconnect();
    rig.Fire();
    EXPECT_EQ(rig.runs, 0);
    EXPECT_EQ(rig.trigger->GetEvent(), nullptr);
    EXPECT_EQ(rig.trigger->GetAction(), nullptr);
    rig.trigger->Execute(); // without an action: nothing, no crash
    EXPECT_EQ(rig.runs, 0);
}

TEST(CActionTrigger, ARunDuringAGestureHoldsOneCaptureLevelUntilTheActionHasRun)
{
    CCountingCapture context;
    STriggerRig rig(nullptr, &context);
    // -1 means the action has not run, which keeps that case apart from a real count of 0.
    int beginsSeenByAction = -1;
    int endsSeenByAction = -1;
    CLambdaCommand action(
        [&]
        {
            beginsSeenByAction = context.begins;
            endsSeenByAction = context.ends;
        });
    rig.trigger->SetAction(&action);

    rig.Fire();
    EXPECT_EQ(context.begins, 0) << "no gesture, no capture level";
    EXPECT_EQ(beginsSeenByAction, 0);

    context.captured = true;
    rig.Fire();
    // The action sees one level begun and none ended, and the end is counted once it returns, so
    // the level spans the whole action.
    EXPECT_EQ(beginsSeenByAction, 1);
    EXPECT_EQ(endsSeenByAction, 0);
    EXPECT_EQ(context.ends, 1);
    EXPECT_EQ(rig.trigger->GetCaptureCount(), 0);
}

TEST(CActionTrigger, AnAsynchronousRunHappensOnTheInvoker)
{
    CManualThreadInvoker invoker;
    CCountingCapture context;
    context.captured = true;
    STriggerRig rig(&invoker, &context);
    rig.trigger->SetAsynchronous(true);
    rig.Fire(2);
    EXPECT_EQ(rig.runs, 0);
    // Each posted run begins its own level when the event fires, not when it executes: two events,
    // two levels. This keeps the gesture open until the queue has been worked off.
    EXPECT_EQ(rig.trigger->GetCaptureCount(), 2);
    EXPECT_EQ(invoker.Drain(), 2u);
    EXPECT_EQ(rig.runs, 2);
    EXPECT_EQ(context.ends, 2);
    EXPECT_EQ(rig.trigger->GetCaptureCount(), 0);
}

TEST(CActionTrigger, APostedRunNeverReachesADestroyedTrigger)
{
    CManualThreadInvoker invoker;
    CCountingCapture context;
    context.captured = true;
    STriggerRig rig(&invoker, &context);
    rig.trigger->SetAsynchronous(true);
    rig.Fire(2);
    // Both runs are still queued here. The trigger has to end their two levels itself, since the
    // runs can no longer reach it.
    rig.trigger.reset();
    EXPECT_EQ(context.ends, 2) << "destruction ends the levels the runs began";
    EXPECT_EQ(invoker.Drain(), 2u); // runs a revoked trampoline: must not touch freed memory
    EXPECT_EQ(rig.runs, 0);
    EXPECT_EQ(context.ends, 2) << "a revoked run ends nothing twice";
}

TEST(CActionTrigger, APostedRunAfterDisconnectDoesNothing)
{
    CManualThreadInvoker invoker;
    STriggerRig rig(&invoker);
    rig.trigger->SetAsynchronous(true);
    rig.Fire();
    // Disconnecting does not empty the invoker's queue; the run is still delivered but finds no
    // action to execute.
    rig.trigger->Disconnect();
    invoker.Drain();
    EXPECT_EQ(rig.runs, 0);
}

TEST(CActionTrigger, ADroppedRunEndsTheCaptureLevelItBegan)
{
    CCountingCapture context;
    context.captured = true;
    STriggerRig rig(nullptr, &context);
    {
        CManualThreadInvoker invoker;
        // Replaces the rig's trigger with one tied to an invoker of shorter life, so the action
        // and event must be connected again.
        rig.trigger = std::make_unique<CActionTrigger>(&invoker, &context);
        rig.trigger->SetAction(&rig.action);
        rig.trigger->ConnectEvent(&rig.event);
        rig.trigger->SetAsynchronous(true);
        rig.Fire();
        EXPECT_EQ(rig.trigger->GetCaptureCount(), 1);
    } // the invoker goes with the run still queued
    // Destroying the invoker discards the queued run without executing it, and the discarded run
    // gives back its level: one begun, one ended, none left for the trigger's destructor to end
    // again.
    EXPECT_EQ(rig.runs, 0);
    EXPECT_EQ(context.ends, 1);
    EXPECT_EQ(rig.trigger->GetCaptureCount(), 0);
    rig.trigger.reset();
    EXPECT_EQ(context.ends, 1);
}

TEST(CActionTrigger, APostedRunThatFindsTheTriggerPausedEndsItsLevelAndRunsOnResume)
{
    CManualThreadInvoker invoker;
    CCountingCapture context;
    context.captured = true;
    STriggerRig rig(&invoker, &context);
    rig.trigger->SetAsynchronous(true);
    rig.Fire();
    // The pause comes after the event was posted, so the check for it has to happen when the run
    // executes as well as when the event fires.
    rig.trigger->Pause(true);
    invoker.Drain();
    EXPECT_EQ(rig.runs, 0);
    EXPECT_EQ(context.ends, 1) << "the gesture is not held while the trigger sleeps";
    EXPECT_EQ(rig.trigger->GetCaptureCount(), 0);
    rig.trigger->Pause(false);
    invoker.Drain();
    EXPECT_EQ(rig.runs, 1);
    // The gesture is still on during the resumed run, so the totals are compared with each other:
    // every level begun must have been ended.
    EXPECT_EQ(context.begins, context.ends);
}

TEST(CActionTrigger, DestroyingTheTriggerWhileTheInvokerThreadRunsIsSafe)
{
    CManualThreadInvoker invoker;
    STriggerRig rig(&invoker);
    rig.trigger->SetAsynchronous(true);
    std::atomic<bool> stop{false};
    std::thread worker(
        [&]
        {
            while (!stop.load())
                invoker.Drain();
        });
    rig.Fire(200);
    // May happen while the worker is inside a run. The count read next is final only if
    // destruction waits for that run and revokes those still queued.
    rig.trigger.reset();
    const int runsAtDestruction = rig.runs.load();
    stop.store(true);
    worker.join();
    // Delivers what the worker left in the queue, so that late runs also get their chance to show
    // up in the count.
    invoker.Drain();
    EXPECT_EQ(rig.runs.load(), runsAtDestruction) << "no run after the trigger was gone";
    // How many of the 200 runs got through depends on thread timing, so only the upper bound is
    // fixed.
    EXPECT_LE(runsAtDestruction, 200);
}

} // namespace
} // namespace Corvel::AppEngine
