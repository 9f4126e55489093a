/*
 * Checks a curve that samples a parameter on a timer and shows its recent history, with the newest
 * point at time 0 and older ones at negative seconds. The fixture replaces timer and clock with
 * manual ones, so a sample happens just when a test sets the source, advances the clock and ticks.
 * Refresh time and duration together fix the size of the ring that holds the points, and changing
 * either of them empties it. The source's descriptor supplies the y axis and the value shown
 * before the first sample.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "DataModel/CCaptureParam.h"
#include "DataModel/CCurveFromParamOverTime.h"
#include "Math/CSweptValues.h"
#include "Tests/DataModel/CaptureTestSupport.h"
#include "Tests/Support/CManualClock.h"
#include "Tests/Support/CountingAllocator.h"
#include "Tests/System/CManualTimerProvider.h"

namespace {

using Corvel::DataModel::Objects::CCaptureParam;
using Corvel::DataModel::Objects::CCurveFromParamOverTime;
using Corvel::Math::CSweptValues;
using Corvel::Test::CAllocationCounter;
using Corvel::Test::CEventLogger;
using Corvel::Test::CManualClock;
using Corvel::Test::CManualTimerProvider;

class CurveOverTimeTest : public ::testing::Test
{
protected:
    // Values that differ from a new descriptor's zeros and empty texts, so a test can tell that
    // they really came from the source.
    CurveOverTimeTest()
    {
        m_Source.GetInfo().SetMaxValue(100.0);
        m_Source.GetInfo().SetDefaultValue(42.0);
        m_Source.GetInfo().SetUnit("dB");
    }

    // Casting to a reference makes a value of another type throw std::bad_cast instead of yielding
    // a null pointer.
    static const CSweptValues& History(const CCurveFromParamOverTime& curve)
    {
        return dynamic_cast<const CSweptValues&>(curve.GetValue());
    }

    // The tick comes last because the curve takes the source's value and the clock's time at that
    // moment.
    void Sample(double value, std::uint64_t ms = 50)
    {
        m_Source.SetValue(value);
        m_Clock.Advance(ms);
        m_Timer.Tick();
    }

    // Timer, clock and source belong to the fixture and so outlive the curves, which are locals of
    // the tests and let go of them on destruction.
    CManualTimerProvider m_Timer;
    CManualClock m_Clock;
    CCaptureParam m_Source;
};

TEST_F(CurveOverTimeTest, StartsWith256PointsOverTenSeconds)
{
    CCurveFromParamOverTime curve(&m_Source, &m_Timer, &m_Clock);
    EXPECT_EQ(curve.GetRefreshTime(), 50u);
    EXPECT_EQ(m_Timer.GetOnlyPeriod(), 50);
    // 10 s at 50 ms are 200 samples, and the next power of two is 256.
    EXPECT_EQ(History(curve).GetRingSize(), 256);
    EXPECT_DOUBLE_EQ(History(curve).GetDuration(), 10.0);
    const auto& xAxis = curve.GetInfo().GetXAxisInfo();
    EXPECT_STREQ(xAxis.GetName(), "time");
    EXPECT_STREQ(xAxis.GetUnit(), "s");
    EXPECT_DOUBLE_EQ(xAxis.GetMinValue(), -10.0);
    EXPECT_EQ(xAxis.GetMaxValue(), 0.0);
    EXPECT_EQ(xAxis.GetDefaultValue(), 0.0);
    EXPECT_EQ(curve.GetInfo().GetYAxisInfo().GetMaxValue(), 100.0);
    EXPECT_STREQ(curve.GetInfo().GetYAxisInfo().GetUnit(), "dB");
    EXPECT_FALSE(curve.IsCaptured());
    EXPECT_FALSE(curve.IsPaused());
}

TEST_F(CurveOverTimeTest, FiveSecondsGiveAHalfAxisAnd128Points)
{
    CCurveFromParamOverTime curve(&m_Source, &m_Timer, &m_Clock);
    std::string log;
    CEventLogger infoChanged('i', log);
    curve.GetInfo().GetEventProvider().Connect(infoChanged);
    curve.SetDuration(5000);
    EXPECT_DOUBLE_EQ(curve.GetInfo().GetXAxisInfo().GetMinValue(), -5.0);
    EXPECT_EQ(curve.GetInfo().GetXAxisInfo().GetMaxValue(), 0.0);
    // 5000 / 50 = 100 samples, rounded up to 128.
    EXPECT_EQ(History(curve).GetRingSize(), 128);
    // Asks for some notification, not for an exact number of them.
    EXPECT_FALSE(log.empty());
}

TEST_F(CurveOverTimeTest, RecordsTheSourceAndReadsBackByOffset)
{
    CCurveFromParamOverTime curve(&m_Source, &m_Timer, &m_Clock);
    std::string log;
    CEventLogger changed('v', log);
    curve.GetValueChangedEvent().Connect(changed);
    Sample(10.0);
    Sample(20.0);
    Sample(30.0);
    EXPECT_EQ(log, "vvv");
    const auto& value = curve.GetValue();
    EXPECT_EQ(value.Evaluate(0.0), 30.0);
    // Times after the newest point give the newest value.
    EXPECT_EQ(value.Evaluate(1.0), 30.0);
    EXPECT_NEAR(value.Evaluate(-0.05), 20.0, 1e-9);
    // Halfway between 20 at -0.05 s and 10 at -0.1 s, so linear interpolation gives 15.
    EXPECT_NEAR(value.Evaluate(-0.075), 15.0, 1e-9);
}

TEST_F(CurveOverTimeTest, UnsampledHistoryGivesTheSourceDefaultOrZero)
{
    CCurveFromParamOverTime withSource(&m_Source, &m_Timer, &m_Clock);
    EXPECT_EQ(withSource.GetValue().Evaluate(0.0), 42.0);
    CCurveFromParamOverTime withoutSource(nullptr, &m_Timer, &m_Clock);
    EXPECT_EQ(withoutSource.GetValue().Evaluate(0.0), 0.0);
    std::string log;
    CEventLogger changed('v', log);
    withoutSource.GetValueChangedEvent().Connect(changed);
    // Both curves hang on this timer, but the logger listens to the one without a source.
    m_Timer.Tick();
    EXPECT_EQ(log, "") << "without a source the timer does nothing";
}

TEST_F(CurveOverTimeTest, PausedCurveRecordsNothingAndResumesOnTheSameClock)
{
    CCurveFromParamOverTime curve(&m_Source, &m_Timer, &m_Clock);
    std::string log;
    CEventLogger changed('v', log);
    curve.GetValueChangedEvent().Connect(changed);
    Sample(10.0);
    curve.SetPaused(true);
    EXPECT_TRUE(curve.IsPaused());
    Sample(20.0, 1000);
    EXPECT_EQ(log, "v");
    curve.SetPaused(false);
    Sample(30.0);
    EXPECT_EQ(log, "vv");
    // The newest point lies 1.05 s after the first one, not 0.05 s.
    EXPECT_NEAR(curve.GetValue().Evaluate(-1.05), 10.0, 1e-9);
    // The points 10 and 30; the 20 set during the pause left no trace.
    EXPECT_EQ(History(curve).GetPointsCount(), 2);
}

TEST_F(CurveOverTimeTest, RefreshTimeAndDurationEmptyTheHistory)
{
    CCurveFromParamOverTime curve(&m_Source, &m_Timer, &m_Clock);
    Sample(10.0);
    Sample(20.0);
    curve.SetRefreshTime(100);
    EXPECT_EQ(History(curve).GetPointsCount(), 0);
    // The duration is still 10 s, so 10000 / 100 = 100 samples need a ring of 128.
    EXPECT_EQ(History(curve).GetRingSize(), 128);
    EXPECT_EQ(m_Timer.GetOnlyPeriod(), 100);
    Sample(30.0, 100);
    EXPECT_EQ(History(curve).GetPointsCount(), 1);
    curve.SetDuration(2000);
    EXPECT_EQ(History(curve).GetPointsCount(), 0);
    Sample(40.0, 100);
    EXPECT_EQ(curve.GetValue().Evaluate(0.0), 40.0);
}

TEST_F(CurveOverTimeTest, RefreshTimesBelowOneMillisecondAreOne)
{
    CCurveFromParamOverTime curve(&m_Source, &m_Timer, &m_Clock);
    for (int ms : {0, -1, -50})
    {
        curve.SetRefreshTime(ms);
        EXPECT_EQ(curve.GetRefreshTime(), 1u) << ms;
        EXPECT_EQ(m_Timer.GetOnlyPeriod(), 1) << ms;
    }
    // The interface takes an unsigned value, so -20 arrives as 4294967276 where unsigned int has
    // 32 bits. It must end up as 1 ms too, not as a period of weeks.
    static_cast<Corvel::Core::IRefreshTime&>(curve).SetRefreshTime(static_cast<unsigned int>(-20));
    EXPECT_EQ(m_Timer.GetOnlyPeriod(), 1);
}

// Days of uptime must not freeze the time axis: samples 50 ms apart stay apart.
TEST_F(CurveOverTimeTest, KeepsScrollingAfterDaysOfRunning)
{
    CCurveFromParamOverTime curve(&m_Source, &m_Timer, &m_Clock);
    // 20 days are 1,728,000 s. Single precision steps by 0.125 s at that size, so times held that
    // way could not keep samples 0.05 s apart.
    m_Clock.Advance(20ull * 24 * 3600 * 1000);
    std::string log;
    CEventLogger changed('v', log);
    curve.GetValueChangedEvent().Connect(changed);
    Sample(10.0);
    Sample(20.0);
    Sample(30.0);
    EXPECT_EQ(log, "vvv");
    EXPECT_EQ(History(curve).GetPointsCount(), 3);
    // The tolerance is wider than in the other tests: doubles this large round by about 2e-10 s,
    // and on a slope of 200 per second that alone can exceed 1e-9.
    EXPECT_NEAR(curve.GetValue().Evaluate(-0.05), 20.0, 1e-6);
}

TEST_F(CurveOverTimeTest, DurationsOutsideTheUsefulRangeKeepABoundedRing)
{
    CCurveFromParamOverTime curve(&m_Source, &m_Timer, &m_Clock);
    struct Case
    {
        int durationMs;
        int refreshMs;
        int ringSize;
        double axisMinimum;
    };
    // The ring never has fewer than 2 points, even for a zero or negative duration, and the axis
    // then starts at 0. The last case would need over two billion points; the ring stops at 1 <<
    // 20, or 1,048,576, while the axis keeps the full duration.
    const Case cases[] = {
        {0, 50, 2, 0.0},
        {-1000, 50, 2, 0.0},
        {10, 50, 2, -0.01},
        {2147483647, 1, 1 << 20, -2147483.647},
    };
    for (const Case& c : cases)
    {
        // One curve serves all the cases, which works because setting the refresh time and the
        // duration discards the points of the case before.
        curve.SetRefreshTime(c.refreshMs);
        curve.SetDuration(c.durationMs);
        EXPECT_EQ(History(curve).GetRingSize(), c.ringSize) << c.durationMs;
        EXPECT_DOUBLE_EQ(curve.GetInfo().GetXAxisInfo().GetMinValue(), c.axisMinimum) << c.durationMs;
        Sample(1.0);
        Sample(2.0);
        EXPECT_EQ(curve.GetValue().Evaluate(0.0), 2.0) << c.durationMs;
    }
}

TEST_F(CurveOverTimeTest, DetachingKeepsThePointsAndResetsTheDefault)
{
    CCurveFromParamOverTime curve(&m_Source, &m_Timer, &m_Clock);
    Sample(10.0);
    curve.SetSource(nullptr);
    EXPECT_EQ(History(curve).GetPointsCount(), 1);
    EXPECT_EQ(History(curve).GetDefaultValue(), 0.0);
    // The recorded point survives the detaching; just the default falls back to 0.
    EXPECT_EQ(curve.GetValue().Evaluate(0.0), 10.0);
    Sample(20.0);
    // The timer still ticks, but without a source there is nothing to record.
    EXPECT_EQ(History(curve).GetPointsCount(), 1);
    m_Source.GetInfo().SetDefaultValue(1.0);
    EXPECT_EQ(History(curve).GetDefaultValue(), 0.0) << "no longer listening to the source";

    curve.SetSource(&m_Source);
    // Disconnect resets the default just as SetSource(nullptr) does; the source's own default is
    // 1.0 by now.
    curve.Disconnect();
    EXPECT_EQ(History(curve).GetDefaultValue(), 0.0);
}

TEST_F(CurveOverTimeTest, FollowsTheSourceDescriptor)
{
    CCurveFromParamOverTime curve(&m_Source, &m_Timer, &m_Clock);
    // No tick follows: descriptor changes reach the curve directly from the source, not with the
    // next sample.
    m_Source.GetInfo().SetUnit("Hz");
    m_Source.GetInfo().SetDefaultValue(7.0);
    EXPECT_STREQ(curve.GetInfo().GetYAxisInfo().GetUnit(), "Hz");
    EXPECT_EQ(History(curve).GetDefaultValue(), 7.0);
}

TEST_F(CurveOverTimeTest, TextIsTheDescriptorName)
{
    CCurveFromParamOverTime curve(&m_Source, &m_Timer, &m_Clock);
    // The caller owns the returned array; unique_ptr<char[]> releases it with delete[].
    std::unique_ptr<char[]> empty(curve.GetValueAsText());
    EXPECT_STREQ(empty.get(), "");
}

// Holds the one timer command, so a tick can run without the bookkeeping of
// the manual provider.
class CSingleTimer : public Corvel::System::ITimerProvider
{
public:
    // Ignores the period and keeps one command, so a second AddTimer would replace the first.
    void AddTimer(int, Corvel::Core::ICommand* command) override { m_pCommand = command; }
    // Forgets the command before deleting it, so m_pCommand does not dangle. The caller decides
    // through destroy whether the command is deleted here.
    void RemoveTimer(Corvel::Core::ICommand* command, bool destroy) override
    {
        if (command == m_pCommand)
            m_pCommand = nullptr;
        if (destroy)
            delete command;
    }
    // Needs a registered command, as the pointer is used unchecked.
    void Tick() { m_pCommand->Execute(); }

private:
    Corvel::Core::ICommand* m_pCommand = nullptr;
};

TEST_F(CurveOverTimeTest, SamplingDoesNotAllocate)
{
    // Declared before the curve so that it still exists when the curve removes its timer on
    // destruction.
    CSingleTimer timer;
    CCurveFromParamOverTime curve(&m_Source, &timer, &m_Clock);
    std::string log;
    CEventLogger changed('v', log);
    curve.GetValueChangedEvent().Connect(changed);
    // Room for the letters in advance, so that the logger's appends do not count as allocations of
    // the curve.
    log.reserve(8);
    m_Clock.Advance(50);
    // A first sample outside the counted scope keeps one-time setup out of the count. It also
    // explains the fourth 'v' below.
    timer.Tick();
    {
        CAllocationCounter counter;
        for (double value : {1.0, 2.0, 3.0})
        {
            m_Source.SetValue(value);
            m_Clock.Advance(50);
            timer.Tick();
        }
        EXPECT_EQ(counter.GetCount(), 0u);
    }
    EXPECT_EQ(log, "vvvv");
    EXPECT_EQ(curve.GetValue().Evaluate(0.0), 3.0);
}

TEST_F(CurveOverTimeTest, DestructionLetsGoOfTimerAndSource)
{
    {
        CCurveFromParamOverTime curve(&m_Source, &m_Timer, &m_Clock);
    }
    EXPECT_EQ(m_Timer.GetTimerCount(), 0u);
    // The curve is gone; had it stayed connected, this change would call into a destroyed object.
    m_Source.GetInfo().SetUnit("s");
}

} // namespace
