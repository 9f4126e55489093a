/*
 * Checks a surface that records the history of a curve: each active timer tick stores a copy of
 * the curve, and the surface shows these copies along a time axis. Time runs on the surface's x
 * axis in seconds, with 0 as the newest sample and negative values in the past. The curve's x and
 * y axes become the surface's y and z axes. Tests set the curve, move the clock and tick by hand.
 */
#include <gtest/gtest.h>

#include <string>

#include "DataModel/CCaptureCurve.h"
#include "DataModel/CCaptureSurfaceFromCurveOverTime.h"
#include "Math/CConstantFunction.h"
#include "Math/CSweptCurvesFunction.h"
#include "Tests/DataModel/CaptureTestSupport.h"
#include "Tests/Support/CManualClock.h"
#include "Tests/System/CManualTimerProvider.h"

namespace {

using Corvel::DataModel::Objects::CCaptureCurve;
using Corvel::DataModel::Objects::CCaptureSurfaceFromCurveOverTime;
using Corvel::Math::CConstantFunction;
using Corvel::Math::CSweptCurvesFunction;
using Corvel::Test::CEventLogger;
using Corvel::Test::CManualClock;
using Corvel::Test::CManualTimerProvider;

class SurfaceOverTimeTest : public ::testing::Test
{
protected:
    SurfaceOverTimeTest()
    {
        // Different units on the two axes make a mix-up visible when they move to the surface's y
        // and z. The default of -6.0 tells unsampled areas from plain zero.
        m_Curve.GetInfo().GetXAxisInfo().SetUnit("Hz");
        m_Curve.GetInfo().GetYAxisInfo().SetUnit("dB");
        m_Curve.GetInfo().GetYAxisInfo().SetDefaultValue(-6.0);
    }

    static const CSweptCurvesFunction& History(const CCaptureSurfaceFromCurveOverTime& surface)
    {
        // The cast also asserts the concrete type: any other function class would throw
        // std::bad_cast.
        return dynamic_cast<const CSweptCurvesFunction&>(surface.GetValue());
    }

    void Sample(double level, std::uint64_t ms = 100)
    {
        // The curve is set before the tick because the tick is what records it; 100 ms matches the
        // default refresh time.
        m_Curve.SetValue(CConstantFunction(level));
        m_Clock.Advance(ms);
        m_Timer.Tick();
    }

    CManualTimerProvider m_Timer;
    CManualClock m_Clock;
    CCaptureCurve m_Curve;
};

TEST_F(SurfaceOverTimeTest, StartsWith128PointsOverTenSecondsAndTheCurvesAxes)
{
    CCaptureSurfaceFromCurveOverTime surface(&m_Curve, &m_Timer, &m_Clock);
    EXPECT_EQ(surface.GetRefreshTime(), 100u);
    EXPECT_EQ(m_Timer.GetOnlyPeriod(), 100);
    // Ten seconds at 100 ms make 100 samples, held in a ring of 128. Five seconds make 50, and the
    // ring shrinks to 64 in the duration test.
    EXPECT_EQ(History(surface).GetRingSize(), 128);
    EXPECT_DOUBLE_EQ(surface.GetInfo().GetXAxisInfo().GetMinValue(), -10.0);
    EXPECT_STREQ(surface.GetInfo().GetXAxisInfo().GetUnit(), "s");
    EXPECT_STREQ(surface.GetInfo().GetYAxisInfo().GetUnit(), "Hz");
    EXPECT_STREQ(surface.GetInfo().GetZAxisInfo().GetUnit(), "dB");
    EXPECT_EQ(surface.GetValue().Evaluate(0.0, 3.0), -6.0) << "unsampled: the curve's y default";
    EXPECT_FALSE(surface.IsCaptured());
}

TEST_F(SurfaceOverTimeTest, RecordsClonesOfTheCurve)
{
    // Declared first: the surface notifies its listeners when it goes.
    std::string log;
    CEventLogger changed('v', log);
    CCaptureSurfaceFromCurveOverTime surface(&m_Curve, &m_Timer, &m_Clock);
    surface.GetValueChangedEvent().Connect(changed);
    Sample(1.0);
    Sample(3.0);
    EXPECT_EQ(log, "vv");
    m_Curve.SetValue(CConstantFunction(100.0));
    EXPECT_EQ(surface.GetValue().Evaluate(0.0, 5.0), 3.0);
    // The samples 1.0 and 3.0 lie 100 ms apart, so -0.05 s is half way between them and blends to
    // 2.0. The later 100.0 on the curve was not ticked and must not show.
    EXPECT_NEAR(surface.GetValue().Evaluate(-0.05, 5.0), 2.0, 1e-9);
}

TEST_F(SurfaceOverTimeTest, DurationNotifiesAndEmptiesTheHistory)
{
    // Declared first: the surface notifies its listeners when it goes.
    std::string log;
    CEventLogger changed('v', log);
    CCaptureSurfaceFromCurveOverTime surface(&m_Curve, &m_Timer, &m_Clock);
    Sample(1.0);
    // Connecting after the sample keeps its notification out of the log, so the single 'v' belongs
    // to SetDuration().
    surface.GetValueChangedEvent().Connect(changed);
    surface.SetDuration(5000);
    EXPECT_EQ(log, "v");
    EXPECT_EQ(History(surface).GetPointsCount(), 0);
    EXPECT_EQ(History(surface).GetRingSize(), 64);
    EXPECT_DOUBLE_EQ(surface.GetInfo().GetXAxisInfo().GetMinValue(), -5.0);
}

TEST_F(SurfaceOverTimeTest, DetachingNotifiesAndFallsBackToZero)
{
    // Declared first: the surface notifies its listeners when it goes.
    std::string log;
    CEventLogger changed('v', log);
    CCaptureSurfaceFromCurveOverTime surface(&m_Curve, &m_Timer, &m_Clock);
    surface.GetValueChangedEvent().Connect(changed);
    surface.Disconnect();
    EXPECT_EQ(log, "v");
    // Detached, the surface gives 0.0 rather than the curve's default of -6.0, and later ticks or
    // descriptor changes no longer affect it.
    EXPECT_EQ(surface.GetValue().Evaluate(0.0, 1.0), 0.0);
    m_Timer.Tick();
    EXPECT_EQ(log, "v");
    m_Curve.GetInfo().GetYAxisInfo().SetDefaultValue(2.0);
    EXPECT_EQ(surface.GetValue().Evaluate(0.0, 1.0), 0.0);
}

TEST_F(SurfaceOverTimeTest, FollowsTheCurveDescriptor)
{
    CCaptureSurfaceFromCurveOverTime surface(&m_Curve, &m_Timer, &m_Clock);
    m_Curve.GetInfo().GetYAxisInfo().SetDefaultValue(-12.0);
    m_Curve.GetInfo().GetXAxisInfo().SetUnit("s");
    EXPECT_EQ(surface.GetValue().Evaluate(0.0, 0.0), -12.0);
    EXPECT_STREQ(surface.GetInfo().GetYAxisInfo().GetUnit(), "s");
}

TEST_F(SurfaceOverTimeTest, PausedSurfaceRecordsNothing)
{
    CCaptureSurfaceFromCurveOverTime surface(&m_Curve, &m_Timer, &m_Clock);
    surface.SetPaused(true);
    Sample(1.0);
    EXPECT_EQ(History(surface).GetPointsCount(), 0);
    surface.SetPaused(false);
    Sample(2.0);
    // The count is 1, not 2: the curve shown during the pause is not recorded afterwards.
    EXPECT_EQ(History(surface).GetPointsCount(), 1);
}

TEST_F(SurfaceOverTimeTest, DestructionLetsGoOfTimerAndSource)
{
    {
        CCaptureSurfaceFromCurveOverTime surface(&m_Curve, &m_Timer, &m_Clock);
        Sample(1.0);
    }
    EXPECT_EQ(m_Timer.GetTimerCount(), 0u);
    // This change notifies whoever still listens to the descriptor, so a surface that had not let
    // go would be called after its destruction.
    m_Curve.GetInfo().GetYAxisInfo().SetDefaultValue(1.0);
}

} // namespace
