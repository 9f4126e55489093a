#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "DataModel/CCaptureParam.h"
#include "DataModel/CCaptureParamAnimation.h"
#include "Tests/DataModel/CaptureTestSupport.h"
#include "Tests/Support/CManualClock.h"
#include "Tests/System/CManualTimerProvider.h"

namespace {

using Corvel::DataModel::Objects::CCaptureParam;
using Corvel::DataModel::Objects::CCaptureParamAnimation;
using Corvel::Test::CEventLogger;
using Corvel::Test::CManualClock;
using Corvel::Test::CManualTimerProvider;

class AnimationTest : public ::testing::Test
{
protected:
    AnimationTest()
    {
        m_Param.GetInfo().SetMinValue(0.0);
        m_Param.GetInfo().SetMaxValue(10.0);
        m_Param.GetInfo().SetUnit("Hz");
        m_Param.GetInfo().SetValueType(1);
        m_Param.SetValue(2.0);
    }

    void Tick(std::uint64_t ms = 50)
    {
        m_Clock.Advance(ms);
        m_Timer.Tick();
    }

    CManualTimerProvider m_Timer;
    CManualClock m_Clock;
    CCaptureParam m_Param;
};

TEST_F(AnimationTest, ConnectingTakesTheParametersDescriptorAndValue)
{
    CCaptureParamAnimation animation(&m_Timer, &m_Param, &m_Clock);
    EXPECT_EQ(animation.GetValue(), 2.0);
    EXPECT_EQ(animation.GetInfo().GetMaxValue(), 10.0);
    EXPECT_STREQ(animation.GetInfo().GetUnit(), "Hz");
    EXPECT_EQ(animation.GetInfo().GetValueType(), 1);
    EXPECT_TRUE(animation.IsEnabled());
    EXPECT_EQ(animation.GetDuration(), 250);
    EXPECT_EQ(m_Timer.GetOnlyPeriod(), 50);
    Tick(250);
    EXPECT_EQ(m_Param.GetValue(), 2.0) << "connecting starts no glide";
}

TEST_F(AnimationTest, UnconnectedAnimationIsARealParameterWithAnEmptyRange)
{
    CCaptureParamAnimation animation(&m_Timer, nullptr, &m_Clock);
    EXPECT_EQ(animation.GetInfo().GetValueType(), 2);
    EXPECT_EQ(animation.GetInfo().GetMinValue(), 0.0);
    EXPECT_EQ(animation.GetInfo().GetMaxValue(), 0.0);
    animation.SetValue(3.0);
    EXPECT_EQ(animation.GetValue(), 3.0) << "no clamping";
}

TEST_F(AnimationTest, NewValueMakesTheParameterGlide)
{
    CCaptureParamAnimation animation(&m_Timer, &m_Param, &m_Clock);
    animation.SetValue(7.0);
    EXPECT_EQ(m_Param.GetValue(), 2.0);
    const double expected[] = {3.0, 4.0, 5.0, 6.0, 7.0};
    for (double value : expected)
    {
        Tick();
        EXPECT_NEAR(m_Param.GetValue(), value, 1e-12);
    }
    EXPECT_EQ(animation.GetValue(), 7.0) << "the glide's steps are not taken back";
}

TEST_F(AnimationTest, OutsideChangeOfTheParameterIsTakenOverWithoutAGlide)
{
    CCaptureParamAnimation animation(&m_Timer, &m_Param, &m_Clock);
    std::string log;
    CEventLogger changed('v', log);
    animation.GetValueChangedEvent().Connect(changed);
    animation.SetValue(7.0);
    Tick();
    m_Param.SetValue(9.0);
    EXPECT_EQ(animation.GetValue(), 9.0);
    EXPECT_EQ(log, "vv");
    Tick(250);
    EXPECT_EQ(m_Param.GetValue(), 9.0) << "the outside value stands";
}

TEST_F(AnimationTest, DisabledAnimationJumpsAndDisablingFinishesAGlide)
{
    CCaptureParamAnimation animation(&m_Timer, &m_Param, &m_Clock);
    std::string log;
    CEventLogger enableChanged('n', log);
    animation.GetEnableChangedEvent().Connect(enableChanged);
    animation.SetValue(7.0);
    Tick();
    animation.SetEnabled(false);
    EXPECT_EQ(m_Param.GetValue(), 7.0);
    animation.SetValue(4.0);
    EXPECT_EQ(m_Param.GetValue(), 4.0);
    animation.SetEnabled(true);
    animation.SetValue(5.0);
    EXPECT_EQ(m_Param.GetValue(), 4.0);
    Tick(250);
    EXPECT_EQ(m_Param.GetValue(), 5.0);
    EXPECT_EQ(log, "nn");
}

TEST_F(AnimationTest, ConfiguredDurationAppliesWhileEnabled)
{
    CCaptureParamAnimation animation(&m_Timer, &m_Param, &m_Clock);
    animation.SetDuration(100);
    animation.SetValue(6.0);
    Tick();
    EXPECT_NEAR(m_Param.GetValue(), 4.0, 1e-12);
    animation.SetDuration(0);
    EXPECT_EQ(m_Param.GetValue(), 6.0);
}

TEST_F(AnimationTest, GestureReachesTheParameterAndEndsAfterTheGlide)
{
    CCaptureParamAnimation animation(&m_Timer, &m_Param, &m_Clock);
    animation.BeginCapture();
    EXPECT_TRUE(animation.IsCaptured());
    EXPECT_TRUE(m_Param.IsCaptured());
    animation.SetValue(3.0);
    animation.EndCapture();
    EXPECT_FALSE(animation.IsCaptured());
    EXPECT_TRUE(m_Param.IsCaptured());
    Tick(250);
    EXPECT_FALSE(m_Param.IsCaptured());
}

TEST_F(AnimationTest, DescriptorFollowsTheParameterAndKeepsTheValueTypeOverride)
{
    CCaptureParamAnimation animation(&m_Timer, &m_Param, &m_Clock);
    animation.SetValueType(2);
    EXPECT_EQ(animation.GetInfo().GetValueType(), 2);
    m_Param.GetInfo().SetMaxValue(20.0);
    EXPECT_EQ(animation.GetInfo().GetMaxValue(), 20.0);
    EXPECT_EQ(animation.GetInfo().GetValueType(), 2);
    std::unique_ptr<char[]> text(animation.GetValueAsText());
    EXPECT_STREQ(text.get(), "2.00 Hz");
}

TEST_F(AnimationTest, TextIsReadWithTheDescriptorAndStartsAGlide)
{
    CCaptureParamAnimation animation(&m_Timer, &m_Param, &m_Clock);
    EXPECT_TRUE(animation.SetValueFromText("12"));
    EXPECT_EQ(animation.GetValue(), 10.0) << "clamped to the copied range";
    Tick(250);
    EXPECT_EQ(m_Param.GetValue(), 10.0);
    EXPECT_FALSE(animation.SetValueFromText("ten"));
}

TEST_F(AnimationTest, DisconnectedAnimationLeavesTheParameterAlone)
{
    CCaptureParamAnimation animation(&m_Timer, &m_Param, &m_Clock);
    animation.Disconnect();
    animation.SetValue(8.0);
    Tick(250);
    EXPECT_EQ(m_Param.GetValue(), 2.0);
    m_Param.SetValue(1.0);
    EXPECT_EQ(animation.GetValue(), 8.0);

    CCaptureParam other;
    other.GetInfo().SetMaxValue(100.0);
    animation.Connect(&other);
    EXPECT_EQ(animation.GetValue(), 0.0);
    animation.SetValue(50.0);
    Tick(250);
    EXPECT_EQ(other.GetValue(), 50.0);
    animation.Disconnect();
}

TEST_F(AnimationTest, PausedAnimationDoesNotDriveTheParameter)
{
    CCaptureParamAnimation animation(&m_Timer, &m_Param, &m_Clock);
    animation.SetRefreshTime(25);
    EXPECT_EQ(animation.GetRefreshTime(), 25u);
    EXPECT_EQ(m_Timer.GetOnlyPeriod(), 25);
    animation.Pause(true);
    animation.SetValue(6.0);
    Tick(250);
    EXPECT_EQ(m_Param.GetValue(), 2.0);
    animation.Pause(false);
    Tick(250);
    EXPECT_EQ(m_Param.GetValue(), 6.0);
}

} // namespace
