/*
 * Checks proxies that stand between a source parameter and its listeners and republish the
 * source's state on timer ticks. Changes of the source are gathered until the next tick, which
 * then reports at most one begin, one value and one end, in that order. The read-only proxy takes
 * its state from the source, while the writable one also passes writes on and reports them at
 * once. Most tests drive the timer by hand and compare a log of event letters; the last one runs
 * source and timer on two threads.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "Core/CEventProvider.h"
#include "DataModel/CCaptureParam.h"
#include "DataModel/CCaptureParamTimerProxy.h"
#include "DataModel/CConstCaptureParamTimerProxy.h"
#include "DataModel/CMTCaptureParam.h"
#include "Tests/DataModel/CaptureTestSupport.h"
#include "Tests/Support/CountingAllocator.h"
#include "Tests/System/CManualTimerProvider.h"

namespace {

using Corvel::DataModel::Objects::CCaptureParam;
using Corvel::DataModel::Objects::CCaptureParamTimerProxy;
using Corvel::DataModel::Objects::CConstCaptureParamTimerProxy;
using Corvel::DataModel::Objects::CMTCaptureParam;
using Corvel::Test::CAllocationCounter;
using Corvel::Test::CEventLogger;
using Corvel::Test::CManualTimerProvider;

class TimerProxyTest : public ::testing::Test
{
protected:
    TimerProxyTest()
    {
        m_Source.GetInfo().SetMaxValue(10.0);
        m_Source.GetInfo().SetUnit("dB");
    }

    // Taking the common read-only interface lets one helper serve both proxy classes. The log then
    // reads as the order of events, such as "bve".
    void Listen(Corvel::DataModel::TIConstCaptureObject<double, Corvel::DataModel::Objects::IConstParamInfo>& proxy)
    {
        proxy.GetCaptureBegunEvent().Connect(m_Begun);
        proxy.GetValueChangedEvent().Connect(m_Changed);
        proxy.GetCaptureEndedEvent().Connect(m_Ended);
    }

    // A source that changes without notifying, as outputs of the processing can.
    void SilenceSource()
    {
        // The cast is to a reference, so an event of another class would throw std::bad_cast
        // instead of leaving the source noisy. Capture events stay enabled.
        dynamic_cast<Corvel::Core::CEventProvider&>(m_Source.GetValueChangedEvent()).Enable(false);
    }

    CManualTimerProvider m_Timer;
    CCaptureParam m_Source;
    // The log is declared before the loggers that write to it, so it is built first and destroyed
    // last.
    std::string m_Log;
    CEventLogger m_Begun{'b', m_Log};
    CEventLogger m_Changed{'v', m_Log};
    CEventLogger m_Ended{'e', m_Log};
};

TEST_F(TimerProxyTest, StartsFromTheSourceAndRegistersA50msTimer)
{
    m_Source.SetValue(3.0);
    m_Source.BeginCapture();
    CConstCaptureParamTimerProxy proxy(&m_Source, &m_Timer);
    EXPECT_EQ(proxy.GetValue(), 3.0);
    EXPECT_TRUE(proxy.IsCaptured());
    EXPECT_EQ(m_Timer.GetOnlyPeriod(), 50);
    EXPECT_EQ(&proxy.GetInfo(), &m_Source.GetInfo());
    // The returned text belongs to the caller and is released with delete[], hence the array form
    // of unique_ptr.
    std::unique_ptr<char[]> text(proxy.GetValueAsText());
    EXPECT_STREQ(text.get(), "3.00 dB");
}

TEST_F(TimerProxyTest, SeveralChangesBetweenTicksGiveOneNotification)
{
    CConstCaptureParamTimerProxy proxy(&m_Source, &m_Timer);
    Listen(proxy);
    m_Source.SetValue(1.0);
    m_Source.SetValue(2.0);
    m_Source.SetValue(4.0);
    EXPECT_EQ(proxy.GetValue(), 0.0) << "nothing is published before the tick";
    EXPECT_EQ(m_Log, "");
    m_Timer.Tick();
    EXPECT_EQ(proxy.GetValue(), 4.0);
    EXPECT_EQ(m_Log, "v");
    m_Timer.Tick();
    EXPECT_EQ(m_Log, "v") << "a quiet tick notifies nobody";
}

TEST_F(TimerProxyTest, GestureBetweenTwoTicksIsNotReported)
{
    CConstCaptureParamTimerProxy proxy(&m_Source, &m_Timer);
    Listen(proxy);
    m_Source.BeginCapture();
    m_Source.EndCapture();
    // Captured state is compared at the tick: it was false at the last publication and is false
    // again, so there is nothing to report.
    m_Timer.Tick();
    EXPECT_EQ(m_Log, "");
    EXPECT_FALSE(proxy.IsCaptured());
}

TEST_F(TimerProxyTest, OneTickReportsBegunThenValueThenEnded)
{
    CConstCaptureParamTimerProxy proxy(&m_Source, &m_Timer);
    Listen(proxy);
    m_Source.BeginCapture();
    m_Source.SetValue(1.0);
    m_Timer.Tick();
    EXPECT_TRUE(proxy.IsCaptured());
    m_Source.SetValue(2.0);
    m_Source.EndCapture();
    m_Timer.Tick();
    EXPECT_FALSE(proxy.IsCaptured());
    // The first tick adds "bv" and the second "ve". Begin comes before the value and end after it,
    // so listeners see both values inside the gesture.
    EXPECT_EQ(m_Log, "bvve");
}

TEST_F(TimerProxyTest, NotifiedEqualValueIsRepublishedOnlyWithoutPolling)
{
    CConstCaptureParamTimerProxy proxy(&m_Source, &m_Timer);
    Listen(proxy);
    m_Source.SetValue(5.0);
    // The source is back at the 0.0 the proxy already holds. Without polling, the notification
    // alone yields a 'v'; with polling, the values are compared and the same detour adds nothing.
    m_Source.SetValue(0.0);
    m_Timer.Tick();
    EXPECT_EQ(m_Log, "v") << "without polling a notified source always counts";

    proxy.SetPolling(true);
    m_Source.SetValue(5.0);
    m_Source.SetValue(0.0);
    m_Timer.Tick();
    EXPECT_EQ(m_Log, "v") << "polling notifies real differences only";
}

TEST_F(TimerProxyTest, PollingReadsASourceThatDoesNotNotify)
{
    CConstCaptureParamTimerProxy proxy(&m_Source, &m_Timer);
    Listen(proxy);
    SilenceSource();
    m_Source.SetValue(7.0);
    m_Timer.Tick();
    EXPECT_EQ(proxy.GetValue(), 0.0);
    // The silent change to 7.0 raised no notification, so it takes polling to find it. The next
    // tick finds equal values and stays quiet.
    proxy.SetPolling(true);
    m_Timer.Tick();
    EXPECT_EQ(proxy.GetValue(), 7.0);
    m_Timer.Tick();
    EXPECT_EQ(m_Log, "v");
}

TEST_F(TimerProxyTest, PausedOrUpdatesOffLeavesTheProxyAlone)
{
    CConstCaptureParamTimerProxy proxy(&m_Source, &m_Timer);
    Listen(proxy);
    proxy.SetPaused(true);
    EXPECT_TRUE(proxy.IsPaused());
    m_Source.SetValue(1.0);
    m_Timer.Tick();
    proxy.SetPaused(false);
    proxy.EnableUpdates(false);
    // Updates are off now, which blocks the tick as well as a direct Update(). The change made
    // during the pause must survive both and appear once updates are on again.
    m_Timer.Tick();
    proxy.Update();
    EXPECT_EQ(m_Log, "");
    EXPECT_EQ(proxy.GetValue(), 0.0);
    proxy.EnableUpdates(true);
    m_Timer.Tick();
    EXPECT_EQ(proxy.GetValue(), 1.0);
    EXPECT_EQ(m_Log, "v");
}

TEST_F(TimerProxyTest, RefreshTimeReplacesTheTimerCommand)
{
    CConstCaptureParamTimerProxy proxy(&m_Source, &m_Timer);
    proxy.SetRefreshTime(20);
    EXPECT_EQ(m_Timer.GetOnlyPeriod(), 20);
    EXPECT_EQ(proxy.GetRefreshTime(), 20u);
    proxy.SetRefreshTime(0);
    EXPECT_EQ(m_Timer.GetOnlyPeriod(), 1);
    // As unsigned, -5 becomes a huge number. The registered period must still come out as 1, not
    // as a negative value.
    proxy.SetRefreshTime(static_cast<unsigned int>(-5));
    EXPECT_EQ(m_Timer.GetOnlyPeriod(), 1);
    m_Source.SetValue(2.0);
    m_Timer.Tick();
    EXPECT_EQ(proxy.GetValue(), 2.0);
}

TEST_F(TimerProxyTest, DestructionLetsGoOfSourceAndTimer)
{
    {
        CConstCaptureParamTimerProxy proxy(&m_Source, &m_Timer);
    }
    EXPECT_EQ(m_Timer.GetTimerCount(), 0u);
    // Under ASan a listener left behind would be a use after free here.
    m_Source.BeginCapture();
    m_Source.SetValue(1.0);
    m_Source.EndCapture();
}

TEST_F(TimerProxyTest, SourceSideCostsNoAllocation)
{
    CConstCaptureParamTimerProxy proxy(&m_Source, &m_Timer);
    // One tick runs before counting starts, so that any first-use allocation stays out of the
    // count.
    m_Timer.Tick();
    CAllocationCounter counter;
    m_Source.BeginCapture();
    m_Source.SetValue(1.0);
    m_Source.EndCapture();
    proxy.Update();
    proxy.Update();
    EXPECT_EQ(counter.GetCount(), 0u);
}

TEST_F(TimerProxyTest, WritableProxyWritesThroughAndReportsAtOnce)
{
    CCaptureParamTimerProxy proxy(&m_Source, &m_Timer);
    Listen(proxy);
    proxy.BeginCapture();
    EXPECT_TRUE(m_Source.IsCaptured());
    proxy.SetValue(4.0);
    EXPECT_EQ(m_Source.GetValue(), 4.0);
    proxy.EndCapture();
    EXPECT_FALSE(m_Source.IsCaptured());
    EXPECT_EQ(m_Log, "bve");
    // The write also made the source notify the proxy. That pending echo must not turn into a
    // second 'v' on the tick.
    m_Timer.Tick();
    EXPECT_EQ(m_Log, "bve") << "the source's own echo is not reported again";
}

TEST_F(TimerProxyTest, WritableProxyShowsAClampedValueUnclampedUntilTheSourceMoves)
{
    CCaptureParamTimerProxy proxy(&m_Source, &m_Timer);
    // The source clamps 20.0 to its maximum of 10.0, but the proxy keeps what was written. The
    // tick does not correct it; the source's own move to 3.0 does.
    proxy.SetValue(20.0);
    EXPECT_EQ(m_Source.GetValue(), 10.0);
    m_Timer.Tick();
    EXPECT_EQ(proxy.GetValue(), 20.0);
    m_Source.SetValue(3.0);
    m_Timer.Tick();
    EXPECT_EQ(proxy.GetValue(), 3.0);
}

TEST_F(TimerProxyTest, WritableProxyTextGoesThroughTheSource)
{
    CCaptureParamTimerProxy proxy(&m_Source, &m_Timer);
    Listen(proxy);
    EXPECT_TRUE(proxy.SetValueFromText("6"));
    EXPECT_EQ(m_Source.GetValue(), 6.0);
    EXPECT_EQ(proxy.GetValue(), 6.0);
    EXPECT_EQ(m_Log, "v");
    EXPECT_FALSE(proxy.SetValueFromText("six"));
    EXPECT_EQ(proxy.GetValue(), 6.0);
}

// The source lives on a processing thread; the timer ticks elsewhere. Only
// flags cross between them, so ThreadSanitizer sees any plain field.
TEST(TimerProxyThreads, SourceThreadAndTimerThreadShareOnlyAtomics)
{
    constexpr int kChanges = 2000;
    CManualTimerProvider timer;
    CMTCaptureParam source;
    // The maximum must cover the last value written, or clamping would spoil the final comparison
    // with kChanges.
    source.GetInfo().SetMaxValue(kChanges);
    CConstCaptureParamTimerProxy proxy(&source, &timer);

    // The writer counts upwards, so a value below the previous one means a stale read. Execute()
    // runs inside Tick() on the main thread, so plain counters are enough.
    struct CMonotonicCheck : Corvel::Core::ICommand
    {
        explicit CMonotonicCheck(const CConstCaptureParamTimerProxy& proxy) : m_Proxy(proxy) {}
        void Execute() override
        {
            const double value = m_Proxy.GetValue();
            if (value < m_Last)
                ++m_Backwards;
            m_Last = value;
            ++m_Notifications;
        }
        const CConstCaptureParamTimerProxy& m_Proxy;
        double m_Last = 0.0;
        int m_Backwards = 0;
        int m_Notifications = 0;
    } check(proxy);
    proxy.GetValueChangedEvent().Connect(check);

    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int i = 1; i <= kChanges; ++i)
        {
            source.BeginCapture();
            source.SetValue(i);
            source.EndCapture();
        }
        done.store(true);
    });
    int ticks = 0;
    while (!done.load())
    {
        timer.Tick();
        ++ticks;
    }
    writer.join();
    // The last change may come after the loop's last tick. One more tick after the join is sure to
    // publish it, even if the loop body never ran.
    timer.Tick();
    ++ticks;

    EXPECT_EQ(proxy.GetValue(), static_cast<double>(kChanges));
    EXPECT_FALSE(proxy.IsCaptured());
    EXPECT_EQ(check.m_Backwards, 0);
    // Many source changes may fall between two ticks, but a tick sends at most one value
    // notification. The final value differs from the initial 0.0, so at least one must arrive.
    EXPECT_LE(check.m_Notifications, ticks);
    EXPECT_GE(check.m_Notifications, 1);
}

} // namespace
