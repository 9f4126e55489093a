/*
 * Checks a link that glides a target parameter to the value of a source parameter, with a timer
 * and clock that stand still until a test moves them. A source change starts a glide, and later
 * ticks place the target by the time elapsed on the clock, not by the number of ticks. The begin
 * of a source gesture reaches the target at once, while its end is held back until a running glide
 * is over. The fixture owns both parameters, so they outlive the link in the test body.
 */
#include <gtest/gtest.h>

#include <string>

#include "DataModel/CCaptureParam.h"
#include "DataModel/CCaptureParamTimeLink.h"
#include "Tests/DataModel/CaptureTestSupport.h"
#include "Tests/Support/CManualClock.h"
#include "Tests/System/CManualTimerProvider.h"

namespace {

using Corvel::DataModel::Objects::CCaptureParam;
using Corvel::DataModel::Objects::CCaptureParamTimeLink;
using Corvel::Test::CEventLogger;
using Corvel::Test::CManualClock;
using Corvel::Test::CManualTimerProvider;
using Corvel::Test::SetRange;

class TimeLinkTest : public ::testing::Test
{
protected:
    TimeLinkTest()
    {
        SetRange(m_Source, 0.0, 1.0);
        SetRange(m_Target, 0.0, 1.0);
    }

    // One refresh period of the clock, then the timer.
    void Tick(std::uint64_t ms = 50)
    {
        // The clock moves first because the tick places the target by the time it reads; in the
        // other order the steps would lag one period behind.
        m_Clock.Advance(ms);
        m_Timer.Tick();
    }

    CManualTimerProvider m_Timer;
    CManualClock m_Clock;
    CCaptureParam m_Source;
    CCaptureParam m_Target;
};

TEST_F(TimeLinkTest, RegistersItsTickAtOnceAndRemovesItOnDestruction)
{
    {
        CCaptureParamTimeLink link(&m_Timer, &m_Source, &m_Target, &m_Clock);
        EXPECT_FALSE(link.IsEnabled());
        EXPECT_EQ(m_Timer.GetOnlyPeriod(), 50);
        EXPECT_EQ(link.GetRefreshTime(), 50u);
        EXPECT_EQ(link.GetDuration(), 250.0);
        m_Source.SetValue(1.0);
        Tick();
        EXPECT_EQ(m_Target.GetValue(), 0.0) << "a disabled link moves nothing";
    }
    EXPECT_EQ(m_Timer.GetTimerCount(), 0u);
}

TEST_F(TimeLinkTest, GlidesInFiveStepsAndEndsTheGestureAfterTheLast)
{
    CCaptureParamTimeLink link(&m_Timer, &m_Source, &m_Target, &m_Clock);
    link.SetEnabled(true);
    std::string log;
    CEventLogger ended('e', log);
    m_Target.GetCaptureEndedEvent().Connect(ended);

    m_Source.BeginCapture();
    ASSERT_TRUE(m_Target.IsCaptured());
    m_Source.SetValue(1.0);
    m_Source.EndCapture();
    EXPECT_TRUE(m_Target.IsCaptured()) << "the end waits for the glide";
    EXPECT_EQ(m_Target.GetValue(), 0.0);

    // With the default 250 ms duration, a 50 ms tick covers 50 / 250 = 0.2 of the way from 0.0 to
    // 1.0. The held-back end arrives in the same tick as the final value.
    const double expected[] = {0.2, 0.4, 0.6, 0.8, 1.0};
    for (int step = 0; step < 5; ++step)
    {
        Tick();
        EXPECT_NEAR(m_Target.GetValue(), expected[step], 1e-12) << "step " << step;
        EXPECT_EQ(m_Target.IsCaptured(), step < 4) << "step " << step;
    }
    EXPECT_FALSE(link.IsAnimating());
    EXPECT_EQ(log, "e");
    Tick();
    EXPECT_EQ(m_Target.GetValue(), 1.0);
    EXPECT_EQ(log, "e");
}

TEST_F(TimeLinkTest, ZeroDurationJumpsInsideTheTransfer)
{
    CCaptureParamTimeLink link(&m_Timer, &m_Source, &m_Target, &m_Clock);
    link.SetDuration(0.0);
    link.SetEnabled(true);
    // No tick follows: with zero duration the target is written during SetValue() itself, and no
    // glide is left running on return.
    m_Source.SetValue(0.75);
    EXPECT_EQ(m_Target.GetValue(), 0.75);
    EXPECT_FALSE(link.IsAnimating());
}

TEST_F(TimeLinkTest, ZeroDurationDuringAGlideFinishesIt)
{
    CCaptureParamTimeLink link(&m_Timer, &m_Source, &m_Target, &m_Clock);
    link.SetEnabled(true);
    m_Source.BeginCapture();
    m_Source.SetValue(1.0);
    m_Source.EndCapture();
    Tick();
    ASSERT_NEAR(m_Target.GetValue(), 0.2, 1e-12);
    // The glide stands at 0.2 with an end held back. The call itself must complete both, without
    // waiting for a tick.
    link.SetDuration(0.0);
    EXPECT_EQ(m_Target.GetValue(), 1.0);
    EXPECT_FALSE(m_Target.IsCaptured());
    EXPECT_FALSE(link.IsAnimating());
}

TEST_F(TimeLinkTest, ClampingTargetStopsAtTheDurationAndStillEndsTheGesture)
{
    // The target clamps at 0.5 while the glide aims at 1.0, so steps of 0.2, 0.4, 0.6, 0.8 and 1.0
    // leave it at 0.5 from the third on. It cannot reach the goal, so elapsed time has to finish
    // the glide; waiting for equal values would keep the gesture open.
    SetRange(m_Target, 0.0, 0.5);
    CCaptureParamTimeLink link(&m_Timer, &m_Source, &m_Target, &m_Clock);
    link.SetEnabled(true);
    m_Source.BeginCapture();
    m_Source.SetValue(1.0);
    m_Source.EndCapture();
    for (int step = 0; step < 4; ++step)
    {
        Tick();
        EXPECT_TRUE(link.IsAnimating()) << "step " << step;
        EXPECT_TRUE(m_Target.IsCaptured()) << "step " << step;
    }
    Tick();
    EXPECT_EQ(m_Target.GetValue(), 0.5);
    EXPECT_FALSE(link.IsAnimating());
    EXPECT_FALSE(m_Target.IsCaptured()) << "a deferred end is never lost";
}

TEST_F(TimeLinkTest, LastStepLandsExactlyOnTheEndValue)
{
    // 0.2 + (0.9 - 0.2) x 1 is not 0.9 in doubles.
    m_Source.SetValue(0.2);
    m_Target.SetValue(0.2);
    CCaptureParamTimeLink link(&m_Timer, &m_Source, &m_Target, &m_Clock);
    link.SetEnabled(true);
    m_Source.BeginCapture();
    m_Source.SetValue(0.9);
    m_Source.EndCapture();
    Tick(250);
    EXPECT_EQ(m_Target.GetValue(), 0.9);
    EXPECT_FALSE(m_Target.IsCaptured());
}

TEST_F(TimeLinkTest, NewSourceValueRestartsFromWhereTheTargetIs)
{
    CCaptureParamTimeLink link(&m_Timer, &m_Source, &m_Target, &m_Clock);
    link.SetEnabled(true);
    m_Source.SetValue(1.0);
    Tick(125);
    ASSERT_NEAR(m_Target.GetValue(), 0.5, 1e-12);
    // The goal turns back while the target is at 0.5, so a new 250 ms glide starts there: 0.25
    // after 125 ms, 0.0 after 250 ms.
    m_Source.SetValue(0.0);
    Tick(125);
    EXPECT_NEAR(m_Target.GetValue(), 0.25, 1e-12);
    Tick(125);
    EXPECT_EQ(m_Target.GetValue(), 0.0);
}

TEST_F(TimeLinkTest, NewGestureDuringTheGlideKeepsTheTargetCaptured)
{
    CCaptureParamTimeLink link(&m_Timer, &m_Source, &m_Target, &m_Clock);
    link.SetEnabled(true);
    std::string log;
    CEventLogger begun('b', log);
    CEventLogger ended('e', log);
    m_Target.GetCaptureBegunEvent().Connect(begun);
    m_Target.GetCaptureEndedEvent().Connect(ended);

    m_Source.BeginCapture();
    m_Source.SetValue(1.0);
    m_Source.EndCapture();
    Tick();
    // The first end is still held back here, and the new begin cancels it. The target therefore
    // sees one unbroken gesture: no second 'b', and no 'e' from the tick that finishes the glide.
    // With no glide left, the next EndCapture() passes straight through.
    m_Source.BeginCapture();
    Tick(250);
    EXPECT_TRUE(m_Target.IsCaptured()) << "the second gesture is still on";
    m_Source.EndCapture();
    EXPECT_FALSE(m_Target.IsCaptured());
    EXPECT_EQ(log, "be");
}

TEST_F(TimeLinkTest, DisablingDuringAGlideEndsTheTargetsGesture)
{
    CCaptureParamTimeLink link(&m_Timer, &m_Source, &m_Target, &m_Clock);
    link.SetEnabled(true);
    m_Source.BeginCapture();
    m_Source.SetValue(1.0);
    m_Source.EndCapture();
    Tick();
    // Disabling stops the glide, so the link must release the capture itself. An end left pending
    // would close the foreign gesture begun below.
    link.SetEnabled(false);
    EXPECT_FALSE(m_Target.IsCaptured());
    m_Target.BeginCapture();
    Tick(250);
    EXPECT_TRUE(m_Target.IsCaptured()) << "someone else's gesture is left alone";
}

TEST_F(TimeLinkTest, RefreshTimeReRegistersTheSameCommand)
{
    CCaptureParamTimeLink link(&m_Timer, &m_Source, &m_Target, &m_Clock);
    link.SetRefreshTime(20);
    EXPECT_EQ(m_Timer.GetOnlyPeriod(), 20);
    EXPECT_EQ(link.GetRefreshTime(), 20u);
    link.SetRefreshTime(0);
    EXPECT_EQ(m_Timer.GetOnlyPeriod(), 1);
    link.SetEnabled(true);
    m_Source.SetValue(1.0);
    // Progress depends on the clock, not on the registered period: 125 of 250 ms is half way.
    Tick(125);
    EXPECT_NEAR(m_Target.GetValue(), 0.5, 1e-12) << "the re-added command still ticks the link";
}

TEST_F(TimeLinkTest, PausedLinkIgnoresTheSourceAndResumingGlides)
{
    CCaptureParamTimeLink link(&m_Timer, &m_Source, &m_Target, &m_Clock);
    link.SetEnabled(true);
    link.Pause(true);
    m_Source.SetValue(1.0);
    Tick(250);
    EXPECT_EQ(m_Target.GetValue(), 0.0);
    // The source moved during the pause and sends no further event, so resuming has to notice the
    // difference and start the glide itself.
    link.Pause(false);
    EXPECT_TRUE(link.IsAnimating());
    Tick(250);
    EXPECT_EQ(m_Target.GetValue(), 1.0);
}

} // namespace
