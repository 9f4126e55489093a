/*
 * Checks the link that makes a control follow a hosted parameter while the user is moving it. A
 * gesture begun on the hosted parameter becomes a gesture on the control, and values in between
 * are mapped through a sub-range onto the control's travel. The link has to be activated first and
 * unlinked at the end. Without an invoker the effect is visible at once; with one, it waits until
 * the invoker is drained, so those tests poll against a ten-second limit.
 */
#include "Audio/PluginHost/Actions/CLoadAudioPluginActionMappedParameter.h"

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "DataModel/CCaptureParam.h"
#include "DataModel/CParamInfo.h"
#include "Tests/Support/CManualThreadInvoker.h"

namespace Corvel::Audio::PluginHost
{
namespace
{

using DataModel::Objects::CCaptureParam;
using DataModel::Objects::CParamInfo;
using CMappedParameter = CLoadAudioPluginAction::CMappedParameter;

// Sets the range before the value, and starts the parameter at its minimum so that each use begins
// from a known position.
void MakeLinear(CCaptureParam& parameter, const char* name, double minimum, double maximum)
{
    parameter.GetInfo() = CParamInfo(DataModel::Objects::kParamReal, name, nullptr, nullptr, nullptr, minimum,
                                     maximum, minimum);
    parameter.SetValue(minimum);
}

// A hosted parameter 0 to 1 tied to a control 0 to 10; without an invoker the handlers
// run at once on the notifying thread.
class CMappedParameterTests : public testing::Test
{
protected:
    CMappedParameterTests()
    {
        MakeLinear(m_Hosted, "Drive", 0.0, 1.0);
        MakeLinear(m_Control, "Macro 1", 0.0, 10.0);
    }

    CCaptureParam m_Hosted;
    CCaptureParam m_Control;
};

TEST_F(CMappedParameterTests, HostedPositionMapsThroughTheSubRangeLimitedToTheControlsTravel)
{
    struct Case
    {
        double minimum, maximum, hosted, control;
    };
    // The expected position is (hosted - minimum) / (maximum - minimum), limited to 0 to 1: for
    // 0.2..0.8, 0.5 gives 0.3 / 0.6 = 0.5, and 0.9 is cut to 1. A reversed range runs backwards:
    // for 0.8..0.2, 0.35 gives -0.45 / -0.6 = 0.75.
    const Case cases[] = {
        {0.2, 0.8, 0.5, 0.5},
        {0.2, 0.8, 0.2, 0.0},
        {0.2, 0.8, 0.9, 1.0},
        {0.2, 0.8, 0.0, 0.0},
        {0.0, 1.0, 0.25, 0.25},
        {0.8, 0.2, 0.35, 0.75},
        // An empty sub-range pins the control at the range's start.
        {0.3, 0.3, 0.9, 0.3},
        {1.5, 1.5, 0.0, 1.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.minimum << ".." << c.maximum << " at " << c.hosted);
        EXPECT_DOUBLE_EQ(CMappedParameter::MapPosition(c.hosted, c.minimum, c.maximum), c.control);

        // With a control from 0 to 1 its value equals its position, so the same expected number
        // serves both checks.
        MakeLinear(m_Control, "Macro 1", 0.0, 1.0);
        CMappedParameter mapped(&m_Hosted, &m_Control, c.minimum, c.maximum, nullptr);
        mapped.SetActive(true);
        m_Hosted.BeginCapture();
        // Moves the parameter somewhere else first, so the next write is a real change even when
        // the tested value is the one it already had.
        m_Hosted.SetValue(c.hosted == 0.0 ? 0.01 : 0.0);
        m_Hosted.SetValue(c.hosted);
        m_Hosted.EndCapture();
        EXPECT_DOUBLE_EQ(m_Control.GetValue(), c.control);
        mapped.Unlink();
    }
}

TEST_F(CMappedParameterTests, AGestureOnTheHostedParameterIsAGestureOnTheControl)
{
    CMappedParameter mapped(&m_Hosted, &m_Control, 0.0, 1.0, nullptr);
    mapped.SetActive(true);
    m_Hosted.BeginCapture();
    EXPECT_TRUE(m_Control.IsCaptured());
    m_Hosted.SetValue(0.25);
    // The control spans 0 to 10, so a hosted 0.25 becomes 2.5.
    EXPECT_DOUBLE_EQ(m_Control.GetValue(), 2.5);
    m_Hosted.SetValue(0.5);
    EXPECT_DOUBLE_EQ(m_Control.GetValue(), 5.0);
    m_Hosted.EndCapture();
    EXPECT_FALSE(m_Control.IsCaptured());
    EXPECT_FALSE(mapped.IsCaptured());
    mapped.Unlink();
}

TEST_F(CMappedParameterTests, ChangesOutsideAGestureOrWhileInactiveLeaveTheControl)
{
    struct Case
    {
        const char* what;
        bool active;
        bool gesture;
    };
    // Following takes both conditions, so each case leaves out exactly one.
    const Case cases[] = {{"active, no gesture", true, false}, {"inactive, gesture", false, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_Control.SetValue(0.0);
        CMappedParameter mapped(&m_Hosted, &m_Control, 0.0, 1.0, nullptr);
        mapped.SetActive(c.active);
        if (c.gesture)
            m_Hosted.BeginCapture();
        // Adds to the current value because the hosted parameter keeps its value between cases: 0
        // to 0.3, then 0.3 to 0.6.
        m_Hosted.SetValue(m_Hosted.GetValue() + 0.3);
        EXPECT_DOUBLE_EQ(m_Control.GetValue(), 0.0);
        EXPECT_FALSE(m_Control.IsCaptured());
        m_Hosted.EndCapture();
        mapped.Unlink();
    }
}

TEST_F(CMappedParameterTests, ParameterCreatedDuringAGestureFollowsItsRestAndUnlinkEndsTheControlsGesture)
{
    m_Hosted.BeginCapture();
    CMappedParameter mapped(&m_Hosted, &m_Control, 0.0, 1.0, nullptr);
    mapped.SetActive(true);
    // The gesture began before this object existed, so it has to be told that one is under way;
    // otherwise the rest of it would count as changes outside a gesture.
    mapped.SetCaptured(true);
    m_Hosted.SetValue(0.75);
    EXPECT_DOUBLE_EQ(m_Control.GetValue(), 7.5);

    CMappedParameter second(&m_Hosted, &m_Control, 0.0, 1.0, nullptr);
    m_Hosted.EndCapture();
    // Activated between gestures, so both links see the next one from its beginning.
    second.SetActive(true);
    m_Hosted.BeginCapture();
    ASSERT_TRUE(m_Control.IsCaptured());
    // Unlinking in mid-gesture must release the control, even though the hosted parameter is still
    // captured and the first link is still active.
    second.Unlink();
    EXPECT_FALSE(m_Control.IsCaptured()) << "the capture the parameter began ends with it";
    m_Hosted.SetValue(0.1);
    EXPECT_DOUBLE_EQ(m_Control.GetValue(), 1.0) << "the first one still follows";
    m_Hosted.EndCapture();
    mapped.Unlink();
    m_Hosted.BeginCapture();
    m_Hosted.SetValue(0.9);
    EXPECT_DOUBLE_EQ(m_Control.GetValue(), 1.0) << "an unlinked parameter no longer follows";
    m_Hosted.EndCapture();
}

TEST_F(CMappedParameterTests, AHostedGestureOnAnotherThreadReachesTheControlOnTheInvokersThread)
{
    Corvel::Test::CManualThreadInvoker invoker;
    // Held by pointer so that the test can delete it while the invoker is still alive and drain
    // once more afterwards.
    auto* mapped = new CMappedParameter(&m_Hosted, &m_Control, 0.0, 1.0, &invoker);
    mapped->SetActive(true);
    std::thread host(
        [this]
        {
            m_Hosted.BeginCapture();
            m_Hosted.SetValue(0.4);
            m_Hosted.EndCapture();
        });
    // The whole gesture is over before the first drain, so begin, value and end must reach the
    // control from the queue.
    host.join();
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Polls because the calls may be queued a moment after the host thread has finished.
    while (m_Control.GetValue() != 4.0 && std::chrono::steady_clock::now() < giveUp)
    {
        invoker.Drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_DOUBLE_EQ(m_Control.GetValue(), 4.0);
    EXPECT_FALSE(m_Control.IsCaptured());
    mapped->Unlink();
    delete mapped;
    // Runs after the delete, so calls still queued at this point must be able to do without the
    // object.
    invoker.Drain();
}

TEST_F(CMappedParameterTests, AGestureHandedOverAfterUnlinkLeavesTheControlFree)
{
    Corvel::Test::CManualThreadInvoker invoker;
    auto* mapped = new CMappedParameter(&m_Hosted, &m_Control, 0.0, 1.0, &invoker);
    mapped->SetActive(true);
    m_Hosted.BeginCapture();
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Waits without draining, so that the begin of the gesture is still queued when the link is
    // undone.
    while (invoker.GetPendingCount() == 0 && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(invoker.GetPendingCount(), 1u);
    // The order is the point here: unlink first, then run the queued begin. Were the control
    // captured now, the unlinked object would not pass on the end.
    mapped->Unlink();
    invoker.Drain();
    EXPECT_FALSE(m_Control.IsCaptured()) << "no end would ever come for this gesture";
    m_Hosted.EndCapture();
    delete mapped;
}

} // namespace
} // namespace Corvel::Audio::PluginHost
