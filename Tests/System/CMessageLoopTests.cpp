#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Core/ICommand.h"
#include "System/CEvent.h"
#include "System/CMessageLoop.h"
#include "System/CMessageLoopThread.h"
#include "System/CTimerSerializer.h"
#include "Tests/Support/CManualClock.h"
#include "Tests/Support/CMessageLoopProbe.h"
#include "Tests/System/CFunctionCommand.h"

namespace Corvel::System {
namespace {

using Test::CFunctionCommand;
using Test::CManualClock;
using Test::CMessageLoopProbe;

// Values recorded on the loop thread, read by the test once enough have come.
class CRunLog
{
public:
    void Record(std::uint64_t value)
    {
        {
            std::lock_guard lock(m_Mutex);
            m_Values.push_back(value);
        }
        m_Changed.notify_all();
    }

    std::vector<std::uint64_t> WaitForCount(std::size_t count)
    {
        std::unique_lock lock(m_Mutex);
        m_Changed.wait(lock, [&] { return m_Values.size() >= count; });
        return m_Values;
    }

    std::size_t GetCount()
    {
        std::lock_guard lock(m_Mutex);
        return m_Values.size();
    }

private:
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    std::vector<std::uint64_t> m_Values;
};

class CTextLog
{
public:
    void Append(const std::string& text)
    {
        std::lock_guard lock(m_Mutex);
        m_Text += text;
    }
    std::string Get()
    {
        std::lock_guard lock(m_Mutex);
        return m_Text;
    }

private:
    std::mutex m_Mutex;
    std::string m_Text;
};

// Returns once every command posted before it has run (an Invoke would
// overtake them).
void Settle(CMessageLoop& loop)
{
    CEvent ran(false);
    CFunctionCommand signal([&ran] { ran.Set(); });
    ASSERT_TRUE(loop.Post(&signal, 0));
    ran.Wait(-1);
}

// Moves the clock to an absolute time once the loop sleeps.
void AdvanceTo(CManualClock& clock, std::uint64_t ms)
{
    clock.WaitUntilSleeping();
    clock.Advance(ms - clock.Now());
}

TEST(CMessageLoop, InvokeOnTheLoopThreadRunsAtOnce)
{
    CMessageLoopThread loop;
    CTextLog log;
    bool current = false;
    CFunctionCommand outer([&] {
        current = loop.IsCurrentThread();
        CFunctionCommand inner([&] { log.Append("i"); });
        EXPECT_TRUE(loop.Invoke(&inner, 0));
        log.Append("o");
        EXPECT_EQ(CMessageLoopProbe::GetQueuedCount(loop), 0u);
    });
    ASSERT_TRUE(loop.Invoke(&outer, 0));
    EXPECT_TRUE(current);
    EXPECT_FALSE(loop.IsCurrentThread());
    EXPECT_EQ(log.Get(), "io");
}

TEST(CMessageLoop, PostsRunInOrderAndInvokeOvertakesWaitingPosts)
{
    CMessageLoopThread loop;
    CTextLog log;
    CEvent started(false);
    CEvent gate(false);
    CFunctionCommand blocker([&] {
        started.Set();
        gate.Wait(-1);
        log.Append("G");
    });
    CFunctionCommand first([&] { log.Append("A"); });
    CFunctionCommand second([&] {
        log.Append("B");
        // Posted from the loop thread: runs after this command has returned.
        loop.Post(new CFunctionCommand([&] { log.Append("D"); }), 1);
        log.Append("b");
    });
    ASSERT_TRUE(loop.Post(&blocker, 0));
    started.Wait(-1);
    ASSERT_TRUE(loop.Post(&first, 0));
    ASSERT_TRUE(loop.Post(&second, 0));

    bool invoked = false;
    std::thread other([&] { invoked = loop.Invoke(new CFunctionCommand([&] { log.Append("C"); }), 1); });
    CMessageLoopProbe::WaitForQueuedCount(loop, 3);
    gate.Set();
    other.join();
    // D is posted only when "second" runs, which may come after a first settling post.
    Settle(loop);
    Settle(loop);
    EXPECT_TRUE(invoked);
    EXPECT_EQ(log.Get(), "GCABbD");
}

TEST(CMessageLoop, ConcurrentSendersEachKeepTheirPostOrder)
{
    CMessageLoopThread loop;
    constexpr int kSenders = 4;
    constexpr int kPerSender = 400;
    // Touched on the loop thread only; the final Invoke hands it back.
    std::vector<std::vector<int>> seen(kSenders);
    std::vector<std::thread> senders;
    for (int sender = 0; sender < kSenders; ++sender)
    {
        senders.emplace_back([&, sender] {
            for (int i = 0; i < kPerSender; ++i)
            {
                auto* command = new CFunctionCommand([&seen, sender, i] { seen[sender].push_back(i); });
                // An invocation may overtake the sender's own waiting posts.
                if (i % 7 == 0)
                    EXPECT_TRUE(loop.Invoke(command, 1));
                else
                    EXPECT_TRUE(loop.Post(command, 1));
            }
        });
    }
    for (std::thread& sender : senders)
        sender.join();
    Settle(loop);
    for (int sender = 0; sender < kSenders; ++sender)
    {
        ASSERT_EQ(seen[sender].size(), static_cast<std::size_t>(kPerSender));
        std::vector<int> posted;
        std::vector<bool> ran(kPerSender, false);
        for (int i : seen[sender])
        {
            EXPECT_FALSE(ran[i]) << i;
            ran[i] = true;
            if (i % 7 != 0)
                posted.push_back(i);
        }
        EXPECT_TRUE(std::is_sorted(posted.begin(), posted.end())) << "sender " << sender;
    }
}

TEST(CMessageLoop, NullCommandsAreRefused)
{
    CMessageLoopThread loop;
    EXPECT_FALSE(loop.Post(nullptr, 1));
    EXPECT_FALSE(loop.Invoke(nullptr, 1));
    loop.AddTimer(10, nullptr);
    loop.RemoveTimer(nullptr, true);
    Settle(loop);
}

// A clock whose sleeps take exactly the time asked for, so a loop's ticks land on
// their deadlines whatever the machine is doing. Every wait moves it on (a pass that
// only polls costs a microsecond), and is counted; an untimed wait sleeps on the event.
class CExactSleepClock : public IMonotonicClock
{
public:
    static constexpr std::uint64_t kPassNs = 1000;

    explicit CExactSleepClock(std::uint64_t startNs) : m_Now(startNs) {}

    std::uint64_t GetTime() override { return m_Now.load(); }
    void Spend(std::uint64_t ns) { m_Now += ns; }
    void GetTimebase(std::uint32_t& numerator, std::uint32_t& denominator) override
    {
        numerator = 1;
        denominator = 1;
    }
    void Wait(CWaitableEvent& wake, std::int32_t ms) override
    {
        if (ms < 0)
        {
            wake.Wait(-1);
            return;
        }
        ++waits;
        m_Now += ms > 0 ? static_cast<std::uint64_t>(ms) * 1000000u : kPassNs;
    }
    bool WaitFinely(CWaitableEvent&, std::uint64_t units) override
    {
        ++waits;
        m_Now += units;
        return true;
    }

    std::atomic<int> waits{0};

private:
    std::atomic<std::uint64_t> m_Now;
};

TEST(CMessageLoop, IdleTimerLoopSleepsToEachDeadlineInsteadOfPollingTheLastMillisecond)
{
    constexpr int kPeriodMs = 3;
    constexpr std::size_t kTicks = 20;
    CExactSleepClock clock(1000000000u);
    CMessageLoopThread loop(&clock);
    CRunLog starts;
    CRunLog waits;
    // Each tick works for a quarter of a millisecond: a loop that sleeps whole
    // milliseconds has a fraction of one left before every deadline.
    CFunctionCommand tick([&] {
        waits.Record(static_cast<std::uint64_t>(clock.waits.load()));
        starts.Record(clock.GetTime());
        clock.Spend(250000);
    });
    loop.AddTimer(kPeriodMs, &tick);
    const std::vector<std::uint64_t> startTimes = starts.WaitForCount(kTicks);
    loop.RemoveTimer(&tick, false);
    const std::vector<std::uint64_t> waitCounts = waits.WaitForCount(kTicks);
    for (std::size_t i = 1; i < kTicks; ++i)
    {
        // One sleep to the deadline and the pass that takes the tick; polling through the
        // last millisecond takes hundreds of passes.
        EXPECT_EQ(waitCounts[i] - waitCounts[i - 1], 2u) << "tick " << i;
        // A period runs from the start of the previous tick: the next one starts at its
        // deadline, after that one pass.
        EXPECT_EQ(startTimes[i] - startTimes[i - 1], kPeriodMs * 1000000u + CExactSleepClock::kPassNs)
            << "tick " << i;
    }
}

TEST(CMessageLoop, TimerOf100msWhoseCommandTakes30msStartsEvery100ms)
{
    CManualClock clock(1000);
    CMessageLoopThread loop(&clock);
    CRunLog log;
    CFunctionCommand tick([&] {
        log.Record(clock.Now());
        clock.Advance(30);
    });
    loop.AddTimer(100, &tick);
    AdvanceTo(clock, 1099);
    clock.WaitUntilSleeping();
    EXPECT_EQ(log.GetCount(), 0u);
    for (std::uint64_t deadline : {1100u, 1200u, 1300u})
    {
        AdvanceTo(clock, deadline);
        log.WaitForCount((deadline - 1000) / 100);
    }
    loop.RemoveTimer(&tick, false);
    EXPECT_EQ(log.WaitForCount(3), (std::vector<std::uint64_t>{1100, 1200, 1300}));
}

TEST(CMessageLoop, LateStartShiftsTheNextDeadline)
{
    CManualClock clock(1000);
    CMessageLoopThread loop(&clock);
    CRunLog log;
    CFunctionCommand tick([&] {
        log.Record(clock.Now());
        clock.Advance(30);
    });
    loop.AddTimer(100, &tick);
    clock.WaitUntilSleeping();
    // Keeps the loop busy until 50 ms past the first deadline.
    CFunctionCommand busy([&] { clock.Advance(150); });
    ASSERT_TRUE(loop.Post(&busy, 0));
    EXPECT_EQ(log.WaitForCount(1)[0], 1150u);

    AdvanceTo(clock, 1249);
    clock.WaitUntilSleeping();
    EXPECT_EQ(log.GetCount(), 1u);
    AdvanceTo(clock, 1250);
    EXPECT_EQ(log.WaitForCount(2)[1], 1250u);
    loop.RemoveTimer(&tick, false);
}

TEST(CMessageLoop, TimerLongerThanItsPeriodRunsBackToBackOncePerDeadline)
{
    CManualClock clock(1000);
    CMessageLoopThread loop(&clock);
    CRunLog log;
    Core::ICommand* self = nullptr;
    CFunctionCommand tick([&] {
        log.Record(clock.Now());
        clock.Advance(150);
        if (log.GetCount() == 3)
            loop.RemoveTimer(self, false);
    });
    self = &tick;
    loop.AddTimer(100, &tick);
    AdvanceTo(clock, 1100);
    log.WaitForCount(3);
    Settle(loop);
    EXPECT_EQ(log.WaitForCount(3), (std::vector<std::uint64_t>{1100, 1250, 1400}));
}

TEST(CMessageLoop, ZeroPeriodTimerRunsAtEveryPass)
{
    CManualClock clock(1000);
    CMessageLoopThread loop(&clock);
    std::atomic<int> runs{0};
    Core::ICommand* self = nullptr;
    CFunctionCommand tick([&] {
        if (++runs == 5)
            loop.RemoveTimer(self, false);
    });
    self = &tick;
    loop.AddTimer(0, &tick);
    while (runs < 5)
        std::this_thread::yield();
    Settle(loop);
    EXPECT_EQ(runs, 5);
}

TEST(CMessageLoop, AddingATimerAgainChangesItsPeriodFromTheCall)
{
    CManualClock clock(1000);
    CMessageLoopThread loop(&clock);
    CRunLog log;
    CFunctionCommand tick([&] { log.Record(clock.Now()); });
    loop.AddTimer(100, &tick);
    AdvanceTo(clock, 1050);
    loop.AddTimer(200, &tick);
    AdvanceTo(clock, 1249);
    clock.WaitUntilSleeping();
    EXPECT_EQ(log.GetCount(), 0u);
    AdvanceTo(clock, 1250);
    log.WaitForCount(1);
    AdvanceTo(clock, 1449);
    clock.WaitUntilSleeping();
    EXPECT_EQ(log.GetCount(), 1u);
    AdvanceTo(clock, 1450);
    EXPECT_EQ(log.WaitForCount(2), (std::vector<std::uint64_t>{1250, 1450}));
    loop.RemoveTimer(&tick, false);
}

TEST(CMessageLoop, RemoveTimerDestroysOnRequestEvenWhenNeverAdded)
{
    CMessageLoopThread loop;
    std::atomic<int> destroyed{0};
    loop.RemoveTimer(new CFunctionCommand([] {}, &destroyed), true);
    EXPECT_EQ(destroyed, 1);

    CFunctionCommand kept([] {}, &destroyed);
    loop.AddTimer(1000, &kept);
    loop.RemoveTimer(&kept, false);
    EXPECT_EQ(destroyed, 1);

    auto* removed = new CFunctionCommand([] {}, &destroyed);
    loop.AddTimer(1000, removed);
    loop.RemoveTimer(removed, true);
    EXPECT_EQ(destroyed, 2);
}

TEST(CMessageLoop, RemovedTimerNeverRunsAgainWhileTicksAreTaken)
{
    // Zero-period timers keep the loop taking ticks while they are added and
    // removed. Every command flags a run after its removal; destroyed ones show
    // up under the sanitizers instead. The reentrant timer adds and removes a
    // timer from its own tick while it is being removed, which must not deadlock.
    CMessageLoopThread loop;
    constexpr int kTimers = 1500;
    std::vector<std::atomic<bool>> removed(kTimers);
    std::atomic<int> lateRuns{0};
    std::vector<std::unique_ptr<CFunctionCommand>> commands;
    for (int i = 0; i < kTimers; ++i)
    {
        commands.push_back(std::make_unique<CFunctionCommand>([&, i] {
            if (removed[i])
                ++lateRuns;
        }));
    }
    for (int i = 0; i < kTimers; ++i)
    {
        loop.AddTimer(0, commands[i].get());
        if (i % 3 == 0)
            std::this_thread::yield();
        if (i % 2 == 0)
        {
            loop.RemoveTimer(commands[i].get(), false);
            removed[i] = true;
        }
        else
        {
            loop.RemoveTimer(commands[i].release(), true);
        }
    }

    CFunctionCommand other([] {});
    CFunctionCommand reentrant([&] {
        loop.AddTimer(1000, &other);
        loop.RemoveTimer(&other, false);
    });
    for (int i = 0; i < 300; ++i)
    {
        loop.AddTimer(0, &reentrant);
        std::this_thread::yield();
        loop.RemoveTimer(&reentrant, false);
    }
    Settle(loop);
    EXPECT_EQ(lateRuns, 0);
    EXPECT_FALSE(CMessageLoopProbe::GetTimerRunLock(loop, &reentrant));
    EXPECT_FALSE(CMessageLoopProbe::GetTimerRunLock(loop, &other));
}

TEST(CMessageLoop, TickTakenBeforeItsRemovalDoesNotRun)
{
    CManualClock clock(1000);
    CMessageLoopThread loop(&clock);
    std::atomic<int> runs{0};
    std::atomic<int> destroyed{0};
    auto* tick = new CFunctionCommand([&] { ++runs; }, &destroyed);
    loop.AddTimer(100, tick);
    // Holding the run lock stops the loop between taking the tick and running it.
    const std::shared_ptr<Core::ILock> runLock = CMessageLoopProbe::GetTimerRunLock(loop, tick);
    ASSERT_TRUE(runLock);
    runLock->Lock();
    AdvanceTo(clock, 1100);
    CMessageLoopProbe::WaitForTickTaken(loop, tick);
    // This thread holds the (recursive) run lock, so the removal does not wait.
    loop.RemoveTimer(tick, true);
    EXPECT_EQ(destroyed, 1);
    runLock->Unlock();
    Settle(loop);
    EXPECT_EQ(runs, 0);
}

TEST(CMessageLoop, InvokeOnALoopThatDoesNotRunFailsAtOnce)
{
    std::atomic<int> runs{0};
    std::atomic<int> destroyed{0};
    CMessageLoop loop;
    EXPECT_FALSE(loop.IsCurrentThread());
    EXPECT_FALSE(loop.Invoke(new CFunctionCommand([&] { ++runs; }, &destroyed), 1));
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(destroyed, 1);

    // Posts wait for the loop to start.
    ASSERT_TRUE(loop.Post(new CFunctionCommand([&] { ++runs; }, &destroyed), 1));
    ASSERT_TRUE(loop.Start(-1.0f));
    Settle(loop);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(destroyed, 2);

    loop.Stop();
    EXPECT_FALSE(loop.Invoke(new CFunctionCommand([&] { ++runs; }, &destroyed), 1));
    ASSERT_TRUE(loop.Post(new CFunctionCommand([&] { ++runs; }, &destroyed), 1));
    EXPECT_EQ(runs, 1);
    ASSERT_TRUE(loop.Start(-1.0f));
    Settle(loop);
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(destroyed, 4);
}

TEST(CMessageLoop, StopFromTheLoopThreadAnswersWaitingInvokesAndRestarts)
{
    CMessageLoop loop;
    ASSERT_TRUE(loop.Start(-1.0f));
    std::atomic<int> runs{0};
    std::atomic<int> destroyed{0};
    CEvent started(false);
    CFunctionCommand stopper([&] {
        started.Set();
        CMessageLoopProbe::WaitForQueuedCount(loop, 1);
        loop.Stop();  // does not join its own thread
    });
    ASSERT_TRUE(loop.Post(&stopper, 0));
    started.Wait(-1);
    bool invoked = true;
    std::thread other([&] { invoked = loop.Invoke(new CFunctionCommand([&] { ++runs; }, &destroyed), 1); });
    other.join();
    EXPECT_FALSE(invoked);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(destroyed, 1);

    ASSERT_TRUE(loop.Post(new CFunctionCommand([&] { ++runs; }, &destroyed), 1));
    ASSERT_TRUE(loop.Start(-1.0f));
    Settle(loop);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(destroyed, 2);
}

TEST(CMessageLoop, DestructionAnswersWaitingInvokesAndDropsQueuedCommands)
{
    auto* loop = new CMessageLoopThread();
    std::atomic<int> runs{0};
    std::atomic<int> destroyed{0};
    CEvent started(false);
    CEvent gate(false);
    CFunctionCommand blocker([&] {
        started.Set();
        gate.Wait(-1);
    });
    ASSERT_TRUE(loop->Post(&blocker, 0));
    started.Wait(-1);
    ASSERT_TRUE(loop->Post(new CFunctionCommand([&] { ++runs; }, &destroyed), 1));
    CFunctionCommand borrowed([&] { ++runs; }, &destroyed);
    ASSERT_TRUE(loop->Post(&borrowed, 0));

    bool invoked = true;
    std::thread other([&] { invoked = loop->Invoke(new CFunctionCommand([&] { ++runs; }, &destroyed), 1); });
    CMessageLoopProbe::WaitForQueuedCount(*loop, 3);
    std::thread destroyer([loop] { delete loop; });
    // The destructor has asked the loop to stop and waits for the blocker.
    CMessageLoopProbe::WaitForStopRequest(*loop);
    gate.Set();
    destroyer.join();
    other.join();
    EXPECT_FALSE(invoked);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(destroyed, 2);
}

TEST(CMessageLoop, TimersWaitWhileStoppedAndDestructionDropsThem)
{
    CManualClock clock(1000);
    std::atomic<int> destroyed{0};
    CRunLog log;
    CFunctionCommand tick([&] { log.Record(clock.Now()); }, &destroyed);
    {
        CMessageLoop loop(&clock);
        loop.AddTimer(100, &tick);
        ASSERT_TRUE(loop.Start(-1.0f));
        AdvanceTo(clock, 1100);
        log.WaitForCount(1);
        loop.Stop();
        clock.Advance(100);
        ASSERT_TRUE(loop.Start(-1.0f));
        EXPECT_EQ(log.WaitForCount(2)[1], 1200u);
    }
    EXPECT_EQ(destroyed, 0);  // timer commands stay the caller's
}

TEST(CMessageLoop, TimerSerializerTicksOnTheLoop)
{
    CManualClock clock(1000);
    CMessageLoopThread loop(&clock);
    CRunLog log;
    bool onLoop = false;
    CFunctionCommand tick([&] {
        onLoop = loop.IsCurrentThread();
        log.Record(clock.Now());
    });
    CTimerSerializer& serializer = loop.GetTimerSerializer();
    EXPECT_TRUE(serializer.IsEnabled());
    // The serializer is used on its provider's thread.
    CFunctionCommand add([&] { serializer.AddTimer(20, &tick); });
    ASSERT_TRUE(loop.Invoke(&add, 0));
    AdvanceTo(clock, 1020);
    log.WaitForCount(1);
    CFunctionCommand remove([&] { serializer.RemoveTimer(&tick, false); });
    ASSERT_TRUE(loop.Invoke(&remove, 0));
    EXPECT_TRUE(onLoop);
    EXPECT_EQ(log.WaitForCount(1)[0], 1020u);
}

} // namespace
} // namespace Corvel::System
