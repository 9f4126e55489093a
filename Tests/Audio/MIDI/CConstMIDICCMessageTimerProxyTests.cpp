/*
 * Exercises a proxy that watches a MIDI message and passes its writes on at timer ticks, so that
 * many writes between two ticks end in at most one notification of each kind. The first two tests
 * run a real message loop on a manual clock while a second thread writes to the message. There the
 * proxy is created and destroyed on the loop thread through OnLoop, and AdvanceOnePeriod brings
 * about the ticks. The remaining tests stay on one thread and fire the timer by hand.
 */
#include "Audio/MIDI/CConstMIDICCMessageTimerProxy.h"

#include <atomic>
#include <climits>
#include <functional>
#include <memory>
#include <thread>

#include "Audio/MIDI/CMIDICCMessage.h"
#include "Audio/MIDI/CMIDICCSetting.h"
#include "Audio/MIDI/CMIDILearner.h"
#include "System/CEvent.h"
#include "System/CMessageLoopThread.h"
#include "Tests/Support/CManualClock.h"
#include "Tests/System/CFunctionCommand.h"
#include "Tests/System/CManualTimerProvider.h"

#include <gtest/gtest.h>

using Corvel::Audio::Plugin::CConstMIDICCMessageTimerProxy;
using Corvel::Audio::Plugin::CMIDICCMessage;
using Corvel::Audio::Plugin::CMIDICCSetting;
using Corvel::Audio::Plugin::CMIDILearner;
using Corvel::Audio::Plugin::MIDICCRecord;
using Corvel::System::CEvent;
using Corvel::System::CMessageLoopThread;
using Corvel::Test::CFunctionCommand;
using Corvel::Test::CManualClock;
using Corvel::Test::CManualTimerProvider;

namespace
{

// Limits how long a test blocks in real time when a notification does not come. A passing run goes
// on as soon as the event is set.
constexpr std::int32_t kWaitMs = 20000;
// Has to equal the proxy's default refresh time, which RefreshTimeReplacesTheTimer expects to be
// 50, so that one advance of the clock brings one tick.
constexpr std::uint64_t kPeriodMs = 50;

// Runs the function on the loop's thread. Callers capture their locals by reference and use the
// results straight afterwards, so they count on the call having finished on return. ASSERT_TRUE
// leaves only this helper: after a failed Invoke the test is marked as failed, but its body
// carries on.
void OnLoop(CMessageLoopThread& loop, std::function<void()> function)
{
    CFunctionCommand command(std::move(function));
    ASSERT_TRUE(loop.Invoke(&command, 0));
}

// Lets the loop's clock reach its next tick.
void AdvanceOnePeriod(CManualClock& clock)
{
    // Moving the clock only once the loop sleeps on it keeps the advance from happening while the
    // loop is still busy with an earlier tick.
    clock.WaitUntilSleeping();
    clock.Advance(kPeriodMs);
}

void Disconnect(Corvel::Core::IEventProvider& event, CFunctionCommand& listener)
{
    Corvel::Core::ICommand* command = &listener;
    event.Disconnect(command, false);
}

} // namespace

TEST(CConstMIDICCMessageTimerProxy, TenChangesInOnePeriodGiveOneNotificationOfEachKindOnTheTimerThread)
{
    CManualClock clock(1000);
    CMessageLoopThread loop(&clock);
    CMIDICCMessage message;
    std::unique_ptr<CConstMIDICCMessageTimerProxy> proxy;
    CEvent delivered(false);
    // Written on the loop thread and read on the test thread, hence the atomics. The flag can only
    // go from true to false, so a single call on a wrong thread stays visible at the end.
    std::atomic<bool> allOnLoop{true};
    std::atomic<int> channelSeen{-1};
    std::atomic<int> valueSeen{-1};
    CFunctionCommand received([&] { allOnLoop = allOnLoop && loop.IsCurrentThread(); });
    CFunctionCommand changed(
        [&]
        {
            allOnLoop = allOnLoop && loop.IsCurrentThread();
            channelSeen = proxy->GetChannel();
            valueSeen = proxy->GetValue();
            // Set last, so that channel and value are already stored when the test thread wakes up
            // and reads them.
            delivered.Set();
        });
    OnLoop(loop,
           [&]
           {
               proxy = std::make_unique<CConstMIDICCMessageTimerProxy>(&message, &loop);
               proxy->GetReceivedEvent().Connect(received);
               proxy->GetChangedEvent().Connect(changed);
           });

    // The clock stands still, so all ten land in the first period.
    std::thread audio(
        [&]
        {
            // Writes channels 1 to 10 with values 100 to 109, so each message differs from the one
            // before. The last is channel 10 with value 109, which is what the listener has to
            // read after the tick.
            for (int i = 0; i < 10; ++i)
                message.Set(MIDICCRecord{1 + i, 7, 100 + i}, false);
        });
    audio.join();
    EXPECT_EQ(received.GetRuns(), 0);

    AdvanceOnePeriod(clock);
    ASSERT_TRUE(delivered.Wait(kWaitMs));
    // The wait ends from within the changed listener, so finding the received count at one here
    // relies on the received event being raised before the changed event.
    EXPECT_EQ(received.GetRuns(), 1);
    EXPECT_EQ(changed.GetRuns(), 1);
    EXPECT_TRUE(allOnLoop.load());
    EXPECT_EQ(channelSeen.load(), 10);
    EXPECT_EQ(valueSeen.load(), 109);

    // The proxy is destroyed on the thread that runs its timer, while the message and the loop it
    // points to still exist.
    OnLoop(loop, [&] { proxy.reset(); });
}

// The audio thread writes while the loop ticks; the learner behind the proxy
// ends on the last controller whatever the interleaving.
TEST(CConstMIDICCMessageTimerProxy, LearnerBehindTheProxyFollowsAWriterOnAnotherThread)
{
    constexpr int kWrites = 2000;
    // The value 0 makes this message unique: the writer's loop below sends values of 1 and up, so
    // the probe cannot take an earlier message for the last one.
    const MIDICCRecord last{5, 42, 0};
    CManualClock clock(1000);
    CMessageLoopThread loop(&clock);
    CMIDICCMessage message;
    CMIDICCSetting setting;
    std::unique_ptr<CConstMIDICCMessageTimerProxy> proxy;
    std::unique_ptr<CMIDILearner> learner;
    CEvent lastSeen(false);
    CFunctionCommand probe(
        [&]
        {
            if (proxy->GetChannel() == last.channel && proxy->GetNumber() == last.number &&
                proxy->GetValue() == last.value)
                lastSeen.Set();
        });
    OnLoop(loop,
           [&]
           {
               proxy = std::make_unique<CConstMIDICCMessageTimerProxy>(&message, &loop);
               learner = std::make_unique<CMIDILearner>(proxy.get(), &setting, true);
               // The setting is checked as soon as the probe has signalled, which counts on the
               // learner, set up first, having handled the same message by then.
               proxy->GetChangedEvent().Connect(probe);
           });

    std::atomic<bool> done{false};
    int periods = 0;
    std::thread audio(
        [&]
        {
            // Channel and number change with each step. For example, i = 200 gives channel 1 + 200
            // % 16 = 9, number 200 % 128 = 72 and value 200 / 128 + 1 = 2.
            for (int i = 0; i < kWrites; ++i)
                message.Set(MIDICCRecord{1 + i % 16, i % 128, (i / 128) % 128 + 1}, false);
            message.Set(last, false);
            done = true;
        });
    // Keeps ticks coming for as long as the writer runs, so that reads and writes overlap. The
    // periods are counted because they are the upper bound for the changes checked at the end.
    while (!done.load())
    {
        AdvanceOnePeriod(clock);
        ++periods;
    }
    audio.join();
    // The last message may have been written after the most recent tick had read the source, so
    // one more period is needed to be sure that it is delivered.
    AdvanceOnePeriod(clock);
    ++periods;
    ASSERT_TRUE(lastSeen.Wait(kWaitMs));

    EXPECT_EQ(setting.GetChannel(), last.channel);
    EXPECT_EQ(setting.GetNumber(), last.number);
    EXPECT_EQ(setting.GetType(), 0);
    // At most one change per tick, however many messages came in between.
    EXPECT_LE(probe.GetRuns(), periods);

    OnLoop(loop,
           [&]
           {
               // The learner was given a pointer to the proxy and so goes first. The probe is
               // disconnected while the proxy's event still exists.
               learner.reset();
               Disconnect(proxy->GetChangedEvent(), probe);
               proxy.reset();
           });
}

TEST(CConstMIDICCMessageTimerProxy, RepeatsAreReceivedButNotChanges)
{
    CManualTimerProvider timer;
    CMIDICCMessage message;
    // Written before the proxy is built, so the proxy starts from a message that already holds
    // these values and the equal writes below are no change for it.
    message.Set(MIDICCRecord{2, 7, 64}, false);
    CConstMIDICCMessageTimerProxy proxy(&message, &timer);
    CFunctionCommand received;
    CFunctionCommand changed;
    proxy.GetReceivedEvent().Connect(received);
    proxy.GetChangedEvent().Connect(changed);

    message.Set(MIDICCRecord{2, 7, 64}, false);
    message.SetValue(64);
    // Nothing is raised by the writes themselves. The two of them then count as one at the tick,
    // and a further tick without a write adds nothing.
    EXPECT_EQ(received.GetRuns(), 0);
    timer.Tick();
    EXPECT_EQ(received.GetRuns(), 1);
    EXPECT_EQ(changed.GetRuns(), 0);
    timer.Tick();
    EXPECT_EQ(received.GetRuns(), 1);

    // One differing write raises each event once: received goes from 1 to 2 and changed from 0 to
    // 1.
    message.SetValue(65);
    timer.Tick(2);
    EXPECT_EQ(received.GetRuns(), 2);
    EXPECT_EQ(changed.GetRuns(), 1);
    EXPECT_EQ(proxy.GetValue(), 65);
    Disconnect(proxy.GetReceivedEvent(), received);
    Disconnect(proxy.GetChangedEvent(), changed);
}

TEST(CConstMIDICCMessageTimerProxy, RefreshTimeReplacesTheTimer)
{
    CManualTimerProvider timer;
    CMIDICCMessage message;
    CConstMIDICCMessageTimerProxy proxy(&message, &timer);
    EXPECT_EQ(proxy.GetRefreshTime(), 50u);
    EXPECT_EQ(timer.GetOnlyPeriod(), 50);

    proxy.SetRefreshTime(20);
    EXPECT_EQ(proxy.GetRefreshTime(), 20u);
    EXPECT_EQ(timer.GetOnlyPeriod(), 20);

    // Beyond what the provider's signed period holds: the longest it can wait, never negative.
    proxy.SetRefreshTime(0xFFFFFFFFu);
    EXPECT_EQ(timer.GetOnlyPeriod(), INT_MAX);
}

TEST(CConstMIDICCMessageTimerProxy, DestructionLeavesTheSourceAndTheTimer)
{
    CManualTimerProvider timer;
    CMIDICCMessage message;
    {
        // The inner scope ends the proxy's life while its source and its timer provider live on,
        // so both can be examined afterwards.
        CConstMIDICCMessageTimerProxy proxy(&message, &timer);
        EXPECT_EQ(timer.GetTimerCount(), 1u);
    }
    EXPECT_EQ(timer.GetTimerCount(), 0u);
    // Would reach the destroyed proxy if it were still connected.
    message.Set(MIDICCRecord{1, 2, 3}, true);
}

TEST(CConstMIDICCMessageTimerProxy, WithoutSourceReadsZero)
{
    CManualTimerProvider timer;
    // A null source is allowed: ticks raise no change and the getters return 0.
    CConstMIDICCMessageTimerProxy proxy(nullptr, &timer);
    CFunctionCommand changed;
    proxy.GetChangedEvent().Connect(changed);
    timer.Tick();
    EXPECT_EQ(changed.GetRuns(), 0);
    EXPECT_EQ(proxy.GetChannel(), 0);
    EXPECT_EQ(proxy.GetNumber(), 0);
    EXPECT_EQ(proxy.GetValue(), 0);
    Disconnect(proxy.GetChangedEvent(), changed);
}
