/*
 * Exercises audio unit event listeners whose delivery goes through a run loop: which thread hears
 * an event, what is merged, what is dropped and what disposal stops. Listen registers Record as
 * the callback, Notify and SetAndNotify raise events, and Record appends each delivery to an
 * SHeard under its lock. Listeners on the main loop hear something only while the test pumps that
 * loop, whereas CLoopThread keeps a second loop running by itself. An SHeard is passed as a raw
 * pointer, so it has to outlive its listener.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "Platform/AudioUnit/AudioUnitHost.h"
#include "Platform/CoreFoundation/CFRunLoop.h"
#include "Platform/ThreadRunLoop/ThreadRunLoop.h"
#include "Tests/Platform/AudioUnit/AUTestComponents.h"
#include "Tests/Support/CountingAllocator.h"

using namespace Corvel::Test::AU;

namespace
{

// Upper bound for the waits on a delivery, so a lost event ends in a failed assertion and not in a
// hang.
constexpr auto kPatience = std::chrono::seconds(10);

struct SDelivered
{
    // The object given at registration; Listen passes the SHeard itself, which lets a test check
    // that it comes back unchanged.
    void* object;
    AudioUnitEventType type;
    AudioUnitParameterID id;
    AudioUnitParameterValue value;
    // Taken inside the callback, so it names the thread that delivered and not the one that
    // notified.
    std::thread::id thread;
};

// What a listener heard, from whichever thread delivers.
struct SHeard
{
    std::mutex lock;
    std::condition_variable changed;
    std::vector<SDelivered> events;
    // Run inside the proc (after recording), e.g. to dispose the listener.
    std::function<void()> onEvent;

    // Returns a snapshot, so a test can inspect the events without holding the lock while more
    // arrive.
    std::vector<SDelivered> Copy()
    {
        std::lock_guard guard(lock);
        return events;
    }

    // Blocks the calling thread until count events are in, or returns false on timeout. It suits
    // listeners on another thread's loop; on the main thread it would keep the main loop from
    // running, so those tests use PumpMainUntil.
    bool WaitFor(std::size_t count)
    {
        std::unique_lock guard(lock);
        return changed.wait_for(guard, kPatience, [&] { return events.size() >= count; });
    }
};

void Record(void* refCon, void* object, const AudioUnitEvent* event, UInt64, AudioUnitParameterValue value)
{
    // The lock covers only the append. It is released before onEvent runs, so that hook may call
    // Copy or dispose the listener without deadlocking on this mutex. onEvent itself is read
    // without the lock and therefore has to be set before the first event is raised.
    auto* heard = static_cast<SHeard*>(refCon);
    {
        std::lock_guard guard(heard->lock);
        heard->events.push_back({object, event->mEventType, event->mArgument.mParameter.mParameterID, value,
                                 std::this_thread::get_id()});
    }
    heard->changed.notify_all();
    if (heard->onEvent)
        heard->onEvent();
}

// A listener for parameter events (all three kinds) of the given parameters.
AUEventListenerRef Listen(SHeard& heard, CFRunLoopRef loop, AudioUnit unit,
                          std::initializer_list<AudioUnitParameterID> ids)
{
    // Both intervals are 0.05 seconds, so deliveries can lag a notification by a noticeable time
    // and tests have to wait for them. The result is null if creation fails; otherwise the caller
    // disposes it.
    AUEventListenerRef listener = nullptr;
    if (AUEventListenerCreate(&Record, &heard, loop, kCFRunLoopDefaultMode, 0.05f, 0.05f, &listener) != noErr)
        return nullptr;
    for (const AudioUnitParameterID id : ids)
    {
        for (const AudioUnitEventType type :
             {kAudioUnitEvent_ParameterValueChange, kAudioUnitEvent_BeginParameterChangeGesture,
              kAudioUnitEvent_EndParameterChangeGesture})
        {
            const AudioUnitEvent event = ParameterEvent(unit, type, id);
            AUEventListenerAddEventType(listener, &heard, &event);
        }
    }
    return listener;
}

void Notify(AudioUnit unit, AudioUnitEventType type, AudioUnitParameterID id)
{
    const AudioUnitEvent event = ParameterEvent(unit, type, id);
    // The null arguments name no sending listener or object, so no listener is left out as the
    // event's own sender.
    AUEventListenerNotify(nullptr, nullptr, &event);
}

// The value is stored first because the event carries none: the listener is handed whatever the
// parameter holds at delivery. Setting a parameter this way does not notify listeners by itself,
// hence the second call.
void SetAndNotify(AudioUnit unit, AudioUnitParameterID id, AudioUnitParameterValue value)
{
    AudioUnitSetParameter(unit, id, kAudioUnitScope_Global, 0, value, 0);
    Notify(unit, kAudioUnitEvent_ParameterValueChange, id);
}

// Runs the main loop's requests until the predicate holds (false after the patience).
bool PumpMainUntil(const std::function<bool()>& predicate)
{
    // Must be called on the main thread, since CFRunLoopRunInMode runs the caller's own loop. The
    // predicate is tested before the first run, and then again after each slice of at most about
    // 0.01 seconds.
    const auto until = std::chrono::steady_clock::now() + kPatience;
    while (!predicate())
    {
        if (std::chrono::steady_clock::now() > until)
            return false;
        CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0.01, true);
    }
    return true;
}

// A thread running its own run loop until destroyed.
class CLoopThread
{
public:
    // Returns only once the new thread has published its loop and id. Both are written once,
    // before that point, which is why Loop and Id can read them without the lock.
    CLoopThread()
        : m_Thread(
              [this]
              {
                  {
                      std::lock_guard guard(m_Lock);
                      m_Loop = CFRunLoopGetCurrent();
                      m_Id = std::this_thread::get_id();
                  }
                  m_Ready.notify_all();
                  while (!m_Stop.load())
                      CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0.01, false);
              })
    {
        std::unique_lock guard(m_Lock);
        m_Ready.wait(guard, [this] { return m_Loop != nullptr; });
    }
    ~CLoopThread()
    {
        // The thread looks at the flag between slices of the loop, so the join waits for the
        // current slice to end. Dispose listeners on this loop before the object goes away.
        m_Stop = true;
        m_Thread.join();
    }

    CFRunLoopRef Loop() const { return m_Loop; }
    std::thread::id Id() const { return m_Id; }

private:
    std::mutex m_Lock;
    std::condition_variable m_Ready;
    CFRunLoopRef m_Loop = nullptr;
    std::thread::id m_Id;
    std::atomic<bool> m_Stop{false};
    // Declared last so that it is constructed last: the thread body uses the mutex, the condition
    // variable and the flag as soon as it starts.
    std::thread m_Thread;
};

std::vector<AudioUnitEventType> TypesOf(const std::vector<SDelivered>& events)
{
    std::vector<AudioUnitEventType> types;
    for (const SDelivered& event : events)
        types.push_back(event.type);
    return types;
}

} // namespace

// Eight notifications become six deliveries. The changes to 0.25 and 0.5 merge, parameter 1 keeps
// its own event, and 0.75 and 0.875 merge between the gesture's begin and end. The 1.5 after the
// end stays separate, because a gesture event between two changes keeps them from merging.
TEST(AUEventRunLoop, DeliversOnTheLoopThreadWithValueChangesCoalescedAndGesturesInOrder)
{
    CInstance unit(EffectComponent());
    ASSERT_EQ(unit.Status(), noErr);
    SHeard heard;
    AUEventListenerRef listener = Listen(heard, CFRunLoopGetMain(), unit.Get(), {0, 1});
    ASSERT_NE(listener, nullptr);

    // Notified from another thread; nothing reaches the listener until its loop runs.
    std::thread notifier(
        [&]
        {
            SetAndNotify(unit.Get(), 0, 0.25f);
            SetAndNotify(unit.Get(), 0, 0.5f);
            SetAndNotify(unit.Get(), 1, 1.0f);
            Notify(unit.Get(), kAudioUnitEvent_BeginParameterChangeGesture, 0);
            SetAndNotify(unit.Get(), 0, 0.75f);
            SetAndNotify(unit.Get(), 0, 0.875f);
            Notify(unit.Get(), kAudioUnitEvent_EndParameterChangeGesture, 0);
            SetAndNotify(unit.Get(), 0, 1.5f);
        });
    notifier.join();
    EXPECT_TRUE(heard.Copy().empty());

    ASSERT_TRUE(PumpMainUntil([&] { return heard.Copy().size() >= 6; }));
    // The pump stops at the sixth event, so a surplus one could still be on its way; running on
    // for 0.1 seconds lets it show up in the exact comparison below.
    CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0.1, false);
    const std::vector<SDelivered> events = heard.Copy();
    const std::vector<AudioUnitEventType> expected = {
        kAudioUnitEvent_ParameterValueChange,        kAudioUnitEvent_ParameterValueChange,
        kAudioUnitEvent_BeginParameterChangeGesture, kAudioUnitEvent_ParameterValueChange,
        kAudioUnitEvent_EndParameterChangeGesture,   kAudioUnitEvent_ParameterValueChange};
    EXPECT_EQ(TypesOf(events), expected);
    ASSERT_EQ(events.size(), expected.size());
    EXPECT_EQ(events[1].id, 1u);
    EXPECT_EQ(events[1].value, 1.0f);
    // These are the three value changes of parameter 0. None was delivered before the notifier
    // finished, so even the first one reads the final 1.5.
    for (const std::size_t i : {0u, 3u, 5u})
    {
        EXPECT_EQ(events[i].id, 0u);
        // The value when delivered: the latest one.
        EXPECT_EQ(events[i].value, 1.5f);
    }
    for (const SDelivered& event : events)
    {
        EXPECT_EQ(event.thread, std::this_thread::get_id());
        EXPECT_EQ(event.object, &heard);
    }
    EXPECT_EQ(AUListenerDispose(listener), noErr);
}

TEST(AUEventRunLoop, ReachesAnotherThreadsLoopAndStillCoalescesAfterADelivery)
{
    CInstance unit(EffectComponent());
    CLoopThread loop;
    SHeard heard;
    AUEventListenerRef listener = Listen(heard, loop.Loop(), unit.Get(), {0});
    ASSERT_NE(listener, nullptr);

    SetAndNotify(unit.Get(), 0, 0.5f);
    // Waiting here makes sure 0.5 is read before the next call replaces it; otherwise the first
    // event could report 0.25.
    ASSERT_TRUE(heard.WaitFor(1));
    // A change after the first delivery is queued anew, not lost.
    SetAndNotify(unit.Get(), 0, 0.25f);
    ASSERT_TRUE(heard.WaitFor(2));
    const std::vector<SDelivered> events = heard.Copy();
    EXPECT_EQ(events[0].value, 0.5f);
    EXPECT_EQ(events.back().value, 0.25f);
    for (const SDelivered& event : events)
        EXPECT_EQ(event.thread, loop.Id());
    EXPECT_EQ(AUListenerDispose(listener), noErr);
}

// The main loop is not run while the 100 gestures are raised, so the queue cannot drain in
// between: 64 are kept and the other 36 are lost.
TEST(AUEventRunLoop, AWaitingListenerDropsWhatItsQueueCannotHold)
{
    CInstance unit(EffectComponent());
    SHeard heard;
    AUEventListenerRef listener = Listen(heard, CFRunLoopGetMain(), unit.Get(), {0});
    ASSERT_NE(listener, nullptr);
    // Gestures never coalesce: 100 of them overflow the 64 places.
    for (int i = 0; i < 100; ++i)
        Notify(unit.Get(),
               i % 2 == 0 ? kAudioUnitEvent_BeginParameterChangeGesture
                          : kAudioUnitEvent_EndParameterChangeGesture,
               0);
    ASSERT_TRUE(PumpMainUntil([&] { return heard.Copy().size() >= 64; }));
    CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0.1, false);
    const std::vector<SDelivered> events = heard.Copy();
    ASSERT_EQ(events.size(), 64u);
    // The first ones are kept, in order.
    for (std::size_t i = 0; i < events.size(); ++i)
        EXPECT_EQ(events[i].type, i % 2 == 0 ? kAudioUnitEvent_BeginParameterChangeGesture
                                             : kAudioUnitEvent_EndParameterChangeGesture);
    EXPECT_EQ(AUListenerDispose(listener), noErr);
}

TEST(AUEventRunLoop, NotifyingAQueuedListenerAllocatesNothing)
{
    CInstance unit(EffectComponent());
    SHeard heard;
    AUEventListenerRef listener = Listen(heard, CFRunLoopGetMain(), unit.Get(), {0});
    ASSERT_NE(listener, nullptr);
    {
        // The counter's scope closes before the loop is pumped, because Record appends to a vector
        // and that allocates. The three events differ in type or are split by the gesture, so each
        // takes its own place in the queue.
        Corvel::Test::CAllocationCounter counter;
        SetAndNotify(unit.Get(), 0, 0.5f);
        Notify(unit.Get(), kAudioUnitEvent_BeginParameterChangeGesture, 0);
        SetAndNotify(unit.Get(), 0, 0.75f);
        EXPECT_EQ(counter.GetCount(), 0u);
    }
    ASSERT_TRUE(PumpMainUntil([&] { return heard.Copy().size() >= 3; }));
    EXPECT_EQ(AUListenerDispose(listener), noErr);
}

TEST(AUEventRunLoop, NothingReachesAListenerOnceItIsDisposed)
{
    CInstance unit(EffectComponent());
    Corvel::Platform::CThreadRunLoop& main = Corvel::Platform::CThreadRunLoop::GetMain();
    // Clears requests left on the main loop, so that the pending count checked below speaks for
    // this listener's request.
    main.RunPending();

    // Disposed while its delivery request waits on the loop.
    {
        SHeard heard;
        AUEventListenerRef listener = Listen(heard, CFRunLoopGetMain(), unit.Get(), {0});
        SetAndNotify(unit.Get(), 0, 0.5f);
        const auto until = std::chrono::steady_clock::now() + kPatience;
        // The request may reach the loop some time after the notification. Disposing before it is
        // there would not exercise the case of a request that outlives its listener.
        while (main.GetPendingCount() == 0 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_GT(main.GetPendingCount(), 0u);
        ASSERT_EQ(AUListenerDispose(listener), noErr);
        // Runs the request that was queued before the disposal; it must find nothing to call.
        main.RunPending();
        EXPECT_TRUE(heard.Copy().empty());
    }

    // Disposed by its own proc: the rest of the batch is not delivered.
    {
        SHeard heard;
        AUEventListenerRef listener = Listen(heard, CFRunLoopGetMain(), unit.Get(), {0});
        heard.onEvent = [&]
        {
            AUListenerDispose(listener);
            // Null signals to the pump that the callback ran. Callback and predicate both run on
            // the main thread, so the plain variable needs no lock.
            listener = nullptr;
        };
        Notify(unit.Get(), kAudioUnitEvent_BeginParameterChangeGesture, 0);
        Notify(unit.Get(), kAudioUnitEvent_EndParameterChangeGesture, 0);
        ASSERT_TRUE(PumpMainUntil([&] { return listener == nullptr; }));
        CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0.1, false);
        // Begin was delivered and disposed the listener, so the End queued behind it must not
        // arrive.
        EXPECT_EQ(heard.Copy().size(), 1u);
    }
}

// Each round disposes a listener from the test thread while one thread raises events and another
// delivers them. The flag is set only after AUListenerDispose has returned, so a callback that
// sees it set ran too late and is counted.
TEST(AUEventRunLoop, DisposingFromAnotherThreadWhileEventsFlowNeverCallsLate)
{
    CInstance unit(EffectComponent());
    CLoopThread loop;
    for (int round = 0; round < 5; ++round)
    {
        SHeard heard;
        std::atomic<bool> disposed{false};
        std::atomic<int> late{0};
        heard.onEvent = [&]
        {
            if (disposed.load())
                late.fetch_add(1);
        };
        AUEventListenerRef listener = Listen(heard, loop.Loop(), unit.Get(), {0});
        ASSERT_NE(listener, nullptr);
        std::atomic<bool> stop{false};
        std::thread render(
            [&]
            {
                for (int i = 0; !stop.load(); ++i)
                {
                    // Alternating gestures keep the value changes from merging into one, so the
                    // queue keeps receiving new entries.
                    Notify(unit.Get(),
                           i % 2 == 0 ? kAudioUnitEvent_BeginParameterChangeGesture
                                      : kAudioUnitEvent_EndParameterChangeGesture,
                           0);
                    SetAndNotify(unit.Get(), 0, static_cast<float>(i % 7));
                    std::this_thread::yield();
                }
            });
        ASSERT_TRUE(heard.WaitFor(2));
        ASSERT_EQ(AUListenerDispose(listener), noErr);
        disposed = true;
        // Events keep coming for a while after the dispose.
        std::this_thread::sleep_for(std::chrono::milliseconds(120));
        stop = true;
        render.join();
        EXPECT_EQ(late.load(), 0);
    }
}

TEST(AUEventRunLoop, AValueChangeOfADisposedUnitIsNotDelivered)
{
    auto* unit = new CInstance(EffectComponent());
    // Kept apart from the instance because the listener stays registered for this handle after the
    // instance is deleted.
    const AudioUnit handle = unit->Get();
    SHeard heard;
    AUEventListenerRef listener = Listen(heard, CFRunLoopGetMain(), handle, {0});
    SetAndNotify(handle, 0, 0.5f);
    Notify(handle, kAudioUnitEvent_BeginParameterChangeGesture, 0);
    // Both events are still queued here. The value change needs the unit to read its value from
    // and is dropped; the gesture carries no value to fetch and still arrives.
    delete unit;
    ASSERT_TRUE(PumpMainUntil([&] { return !heard.Copy().empty(); }));
    CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0.1, false);
    EXPECT_EQ(TypesOf(heard.Copy()),
              std::vector<AudioUnitEventType>{kAudioUnitEvent_BeginParameterChangeGesture});
    EXPECT_EQ(AUListenerDispose(listener), noErr);
}
