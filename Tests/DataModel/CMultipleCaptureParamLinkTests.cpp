/*
 * Drives a link that passes values and capture gestures from source parameters to target
 * parameters. The fixture supplies three parameters, a counter of sets on each and one link; a
 * test registers sources and targets, enables the link and then checks values, counts or event
 * logs. Most settings take effect at once on an enabled link, so the order of the setup calls
 * decides which updates a test sees. Parameters often serve as source and target together, which
 * puts the guard against echoes to work.
 */
#include "DataModel/CMultipleCaptureParamLink.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DataModel/CCaptureParam.h"
#include "DataModel/ResponseCurves.h"
#include "Math/CConstantFunction.h"
#include "Tests/DataModel/CaptureTestSupport.h"

namespace Corvel::DataModel::Objects {
namespace {

using Test::CEventLogger;

// Counts SetValue calls on a parameter, changes or not.
class CSetCounter : public Core::ICommand
{
public:
    // Listens to the set event, not the changed event, so a repeated write of the same value
    // counts too. The parameter must outlive the counter, whose destructor disconnects from it.
    explicit CSetCounter(CCaptureParam& param) : m_Param(param) { m_Param.GetValueSetEvent().Connect(*this); }
    ~CSetCounter() override { m_Param.GetValueSetEvent().DisconnectAll(this); }
    void Execute() override { ++m_Count; }
    // Reads and clears in one step, so each check covers only the sets since the previous one.
    int Take()
    {
        const int count = m_Count;
        m_Count = 0;
        return count;
    }

private:
    CCaptureParam& m_Param;
    int m_Count = 0;
};

// Members are destroyed in reverse order: the link first, then the counters, then the parameters
// they refer to. Moving m_Params below the others would leave them with dead parameters during
// teardown. Holding the parameters by pointer keeps their addresses stable while the vector grows.
class MultipleCaptureParamLinkTest : public ::testing::Test
{
protected:
    MultipleCaptureParamLinkTest()
    {
        for (int i = 0; i < 3; ++i)
        {
            m_Params.push_back(std::make_unique<CCaptureParam>());
            m_Params.back()->GetInfo().SetMaxValue(1.0);
        }
        for (auto& param : m_Params)
            m_Counters.push_back(std::make_unique<CSetCounter>(*param));
    }

    CCaptureParam& A() { return *m_Params[0]; }
    CCaptureParam& B() { return *m_Params[1]; }
    CCaptureParam& C() { return *m_Params[2]; }
    int TakeSets(int index) { return m_Counters[static_cast<std::size_t>(index)]->Take(); }
    // Drops the counts caused by a test's own setup.
    void TakeAllSets()
    {
        for (auto& counter : m_Counters)
            counter->Take();
    }

    std::vector<std::unique_ptr<CCaptureParam>> m_Params;
    std::vector<std::unique_ptr<CSetCounter>> m_Counters;
    CMultipleCaptureParamLink m_Link;
};

TEST_F(MultipleCaptureParamLinkTest, MembersOfAGroupFollowEachOtherWithoutEcho)
{
    A().SetValue(0.1);
    B().SetValue(0.2);
    m_Link.AddSource(&A());
    m_Link.AddSource(&B());
    m_Link.AddTarget(&A());
    m_Link.AddTarget(&B());
    TakeAllSets();
    EXPECT_DOUBLE_EQ(A().GetValue(), 0.1); // a disabled link writes nothing

    // Enabling brings the group together without a source change: 0.1 and 0.2 combine to 0.2 when
    // no mux function has been set.
    m_Link.SetEnabled(true);
    EXPECT_DOUBLE_EQ(A().GetValue(), 0.2);
    EXPECT_DOUBLE_EQ(B().GetValue(), 0.2);
    TakeAllSets();

    A().SetValue(0.7);
    EXPECT_DOUBLE_EQ(B().GetValue(), 0.7);
    EXPECT_EQ(TakeSets(0), 1); // the test's own write, never written back
    EXPECT_EQ(TakeSets(1), 1); // B's change does not start a second update
}

TEST_F(MultipleCaptureParamLinkTest, TriggerBoundsFilterSourceChangesAndResynchronisedTargets)
{
    A().SetValue(0.6);
    B().SetValue(0.2);
    C().SetValue(0.8);
    m_Link.SetTriggerMin(0.5);
    m_Link.EnableTriggerMin(true);
    m_Link.AddSource(&A());
    m_Link.AddTarget(&B());
    m_Link.AddTarget(&C());
    TakeAllSets();

    // Enabling writes only to the targets below the lower bound.
    m_Link.SetEnabled(true);
    // The source, 0.6, is above the bound of 0.5. B at 0.2 lies below it and is written; C at 0.8
    // is left alone and does not even see a set.
    EXPECT_DOUBLE_EQ(B().GetValue(), 0.6);
    EXPECT_DOUBLE_EQ(C().GetValue(), 0.8);
    EXPECT_EQ(TakeSets(2), 0);

    // 0.3 is under the lower bound, so the change goes nowhere and both targets keep their values.
    A().SetValue(0.3);
    EXPECT_DOUBLE_EQ(B().GetValue(), 0.6);
    EXPECT_DOUBLE_EQ(C().GetValue(), 0.8);

    m_Link.SetTriggerMax(0.9);
    m_Link.EnableTriggerMax(true);
    // 0.95 passes the lower bound but exceeds the upper one, 0.9, so it is held back as well.
    A().SetValue(0.95);
    EXPECT_DOUBLE_EQ(B().GetValue(), 0.6);

    // 0.7 lies between the bounds and reaches both targets. C is written although its own 0.8 was
    // inside them: a target's own value matters when enabling, not when a source changes.
    A().SetValue(0.7);
    EXPECT_DOUBLE_EQ(B().GetValue(), 0.7);
    EXPECT_DOUBLE_EQ(C().GetValue(), 0.7);
}

TEST_F(MultipleCaptureParamLinkTest, NormalizedAndReversedMapsThroughEachTargetsOwnRange)
{
    A().GetInfo().SetMaxValue(10.0);
    B().GetInfo().SetMinValue(-5.0);
    B().GetInfo().SetMaxValue(5.0);
    // The maximum goes up before the minimum, because a minimum of 100 set first would lie above
    // the fixture's maximum of 1.
    C().GetInfo().SetMaxValue(200.0);
    C().GetInfo().SetMinValue(100.0);
    A().SetValue(10.0);
    m_Link.SetNormalized(true);
    m_Link.SetReverse(true);
    m_Link.AddSource(&A());
    m_Link.AddTarget(&B());
    m_Link.AddTarget(&C());
    m_Link.SetEnabled(true);
    // A stands at the top of its range, position 1, which reverses to 0. Each target therefore
    // gets its own minimum.
    EXPECT_DOUBLE_EQ(B().GetValue(), -5.0);
    EXPECT_DOUBLE_EQ(C().GetValue(), 100.0);

    // Position 0.25, reversed 0.75.
    A().SetValue(2.5);
    // B spans 10 from -5, giving -5 + 0.75 * 10 = 2.5. C spans 100 from 100, giving 175.
    EXPECT_DOUBLE_EQ(B().GetValue(), 2.5);
    EXPECT_DOUBLE_EQ(C().GetValue(), 175.0);

    // The response curve shapes the combined position: 0.25 squared, reversed.
    m_Link.SetResponseCurve(GetResponseCurveIndex("square"));
    // The curve comes before the reversal: 1 - 0.0625 = 0.9375, so C gets 193.75. Reversing first
    // would square 0.75 and give 156.25. Choosing the curve rewrites the targets without a new
    // source value.
    EXPECT_DOUBLE_EQ(C().GetValue(), 100.0 + 100.0 * (1.0 - 0.0625));
}

// Without the echo guard the write into A would start a nested update from A's
// change, and the group would end apart (A 0.3, B 0.7).
TEST_F(MultipleCaptureParamLinkTest, ASettingsChangeMovesAGroupTogether)
{
    A().SetValue(0.3);
    B().SetValue(0.3);
    m_Link.SetMuxFunction(&MuxMean);
    for (CCaptureParam* param : {&A(), &B()})
    {
        m_Link.AddSource(param);
        m_Link.AddTarget(param);
    }
    m_Link.SetEnabled(true);
    // The mean of 0.3 and 0.3 reverses to 0.7, and both members take that one result. Computing
    // again after A was written would mix 0.7 with 0.3 and pull B elsewhere.
    m_Link.SetReverse(true);
    EXPECT_DOUBLE_EQ(A().GetValue(), 0.7);
    EXPECT_DOUBLE_EQ(B().GetValue(), 0.7);
}

TEST_F(MultipleCaptureParamLinkTest, NormalizedCombinesPositionsNotValues)
{
    A().GetInfo().SetMaxValue(100.0);
    A().SetValue(50.0); // position 0.5
    B().SetValue(0.25); // position 0.25
    m_Link.SetNormalized(true);
    m_Link.SetMuxFunction(&MuxMean);
    m_Link.AddSource(&A());
    m_Link.AddSource(&B());
    m_Link.AddTarget(&C());
    m_Link.SetEnabled(true);
    // (0.5 + 0.25) / 2 = 0.375, and C's range tops out at 1, so position and value agree.
    // Averaging the raw values would give 25.125.
    EXPECT_DOUBLE_EQ(C().GetValue(), 0.375);
}

TEST_F(MultipleCaptureParamLinkTest, WithoutSourcesNothingIsWrittenWhateverTheSettings)
{
    m_Link.AddTarget(&B());
    m_Link.SetEnabled(true);
    m_Link.SetReverse(true);
    m_Link.SetNormalized(true);
    m_Link.SetMuxFunction(&MuxMean);
    // Even a constant, whose result depends on no input, must not reach the target while there is
    // no source.
    m_Link.SetResponseFunction(new Math::CConstantFunction(0.5), 1);
    m_Link.Pause(true);
    m_Link.Pause(false);
    EXPECT_EQ(TakeSets(1), 0);
}

TEST_F(MultipleCaptureParamLinkTest, ANullMuxFunctionWritesNothing)
{
    m_Link.SetMuxFunction(nullptr);
    m_Link.AddSource(&A());
    m_Link.AddTarget(&B());
    m_Link.SetEnabled(true);
    // Covers the second way to an update: neither enabling nor a source change may write when
    // nothing can combine the sources.
    A().SetValue(0.4);
    EXPECT_EQ(TakeSets(1), 0);
}

TEST_F(MultipleCaptureParamLinkTest, ResumingAnEnabledLinkNotifiesTwiceAndUpdates)
{
    std::string log;
    CEventLogger enabled('E', log);
    m_Link.GetEnableChangedEvent().Connect(enabled);
    m_Link.AddSource(&A());
    m_Link.AddTarget(&B());
    m_Link.SetEnabled(true);
    log.clear();

    m_Link.Pause(true);
    // Pauses do not nest: two calls are undone by the single Pause(false) below.
    m_Link.Pause(true);
    A().SetValue(0.4);
    EXPECT_DOUBLE_EQ(B().GetValue(), 0.0);
    EXPECT_EQ(log, "");

    // Resuming picks up the 0.4 that was set during the pause. Pausing itself left the enable log
    // empty.
    m_Link.Pause(false);
    EXPECT_EQ(log, "EE");
    EXPECT_TRUE(m_Link.IsEnabled());
    EXPECT_DOUBLE_EQ(B().GetValue(), 0.4);
    // The logger is a local and dies before the fixture's link, so it has to be disconnected here.
    m_Link.GetEnableChangedEvent().DisconnectAll(&enabled);
}

TEST_F(MultipleCaptureParamLinkTest, GesturesReachEveryOtherTargetOnce)
{
    std::string log;
    // Small letters stand for B and capitals for C, so one log shows both the count and the order
    // of the events.
    CEventLogger bBegun('b', log), bEnded('e', log), cBegun('B', log), cEnded('E', log);
    B().GetCaptureBegunEvent().Connect(bBegun);
    B().GetCaptureEndedEvent().Connect(bEnded);
    C().GetCaptureBegunEvent().Connect(cBegun);
    C().GetCaptureEndedEvent().Connect(cEnded);
    for (CCaptureParam* param : {&A(), &B(), &C()})
    {
        m_Link.AddSource(param);
        m_Link.AddTarget(param);
    }
    m_Link.SetEnabled(true);

    A().BeginCapture();
    EXPECT_TRUE(B().IsCaptured());
    EXPECT_TRUE(C().IsCaptured());
    // B comes before C, the order in which they were added as targets, and each begins once
    // although all three are linked to each other.
    EXPECT_EQ(log, "bB");
    A().EndCapture();
    EXPECT_EQ(log, "bBeE");
    log.clear();

    // Disabling keeps the gesture; enabling inside one joins it.
    B().BeginCapture();
    m_Link.SetEnabled(false);
    EXPECT_TRUE(C().IsCaptured());
    // Ends C by hand while the link is off. On enabling, B's running gesture must take C in again,
    // hence the single "B" in the log; no "b" appears because B is not begun twice.
    C().EndCapture();
    log.clear();
    m_Link.SetEnabled(true);
    EXPECT_TRUE(A().IsCaptured());
    EXPECT_TRUE(C().IsCaptured());
    EXPECT_EQ(log, "B");
    B().EndCapture();
    EXPECT_FALSE(A().IsCaptured());
    EXPECT_FALSE(C().IsCaptured());
    log.clear();

    m_Link.SetForwardCaptures(false);
    A().BeginCapture();
    EXPECT_FALSE(B().IsCaptured());
    A().EndCapture();
    EXPECT_EQ(log, "");

    B().GetCaptureBegunEvent().DisconnectAll(&bBegun);
    B().GetCaptureEndedEvent().DisconnectAll(&bEnded);
    C().GetCaptureBegunEvent().DisconnectAll(&cBegun);
    C().GetCaptureEndedEvent().DisconnectAll(&cEnded);
}

TEST_F(MultipleCaptureParamLinkTest, NoTargetStaysCapturedByALinkThatLetItGo)
{
    m_Link.AddSource(&A());
    m_Link.AddTarget(&B());
    m_Link.AddTarget(&C());
    m_Link.SetEnabled(true);

    // The gesture ends while the link is off: turning it on again releases the targets.
    A().BeginCapture();
    m_Link.SetEnabled(false);
    A().EndCapture();
    // With the link off, the end of A's gesture does not reach the targets, so they are still held
    // at this point.
    EXPECT_TRUE(B().IsCaptured());
    m_Link.SetEnabled(true);
    EXPECT_FALSE(B().IsCaptured());
    EXPECT_FALSE(C().IsCaptured());

    // Disconnecting or destroying a link mid-gesture ends what it forwarded.
    A().BeginCapture();
    // The gesture is still running on A, so the release has to come from Disconnect itself and not
    // from A's end.
    m_Link.Disconnect();
    EXPECT_FALSE(B().IsCaptured());
    EXPECT_FALSE(C().IsCaptured());
    A().EndCapture();
    {
        // The inner scope runs the link's destructor while A is still captured.
        CMultipleCaptureParamLink link;
        link.AddSource(&A());
        link.AddTarget(&B());
        link.SetEnabled(true);
        A().BeginCapture();
        EXPECT_TRUE(B().IsCaptured());
    }
    EXPECT_FALSE(B().IsCaptured());
    A().EndCapture();
}

TEST_F(MultipleCaptureParamLinkTest, ModifyOnlyUpdatesOnRealSourceChangesAlone)
{
    A().SetValue(0.3);
    m_Link.SetOnModificationOnly(true);
    // Enabled before anything is added, so each later addition, setting and resume would be an
    // occasion to write. In this mode none of them does.
    m_Link.SetEnabled(true);
    m_Link.AddSource(&A());
    m_Link.AddTarget(&B());
    m_Link.SetReverse(true);
    m_Link.SetResponseCurve(GetResponseCurveIndex("square"));
    m_Link.Pause(true);
    m_Link.Pause(false);
    EXPECT_EQ(TakeSets(1), 0);

    A().SetValue(0.5);
    // The settings were stored even though they wrote nothing: 0.5 squared is 0.25, reversed 0.75.
    EXPECT_DOUBLE_EQ(B().GetValue(), 1.0 - 0.25);
}

TEST_F(MultipleCaptureParamLinkTest, AdditionsToAnEnabledLinkUpdateAtOnce)
{
    A().SetValue(0.3);
    B().SetValue(0.6);
    m_Link.SetEnabled(true);
    m_Link.AddSource(&A());
    m_Link.AddTarget(&C());
    EXPECT_DOUBLE_EQ(C().GetValue(), 0.3);
    m_Link.AddSource(&B());
    EXPECT_DOUBLE_EQ(C().GetValue(), 0.6);
    // Null entries are ignored and leave the counts at two sources and one target.
    m_Link.AddSource(nullptr);
    m_Link.AddTarget(nullptr);
    EXPECT_EQ(m_Link.GetSourceCount(), 2u);
    EXPECT_EQ(m_Link.GetTargetCount(), 1u);
}

TEST_F(MultipleCaptureParamLinkTest, SettingAResponseFunctionUpdatesEvenADisabledLink)
{
    m_Link.AddSource(&A());
    m_Link.AddTarget(&B());
    // SetEnabled is never called here, yet B is written. The 1 gives the link ownership of the
    // function.
    m_Link.SetResponseFunction(new Math::CConstantFunction(0.25), 1);
    EXPECT_DOUBLE_EQ(B().GetValue(), 0.25);
    // The owned function is destroyed when replaced (the leak checker watches).
    m_Link.SetResponseFunction(nullptr, 0);
    EXPECT_DOUBLE_EQ(B().GetValue(), 0.0);
}

// A target listener that tears the link down in the middle of an update.
class CDisconnectOnChange : public Core::ICommand
{
public:
    // The link is held by reference and must outlive this listener. Execute empties the lists that
    // the running update is walking.
    explicit CDisconnectOnChange(CMultipleCaptureParamLink& link) : m_Link(link) {}
    void Execute() override { m_Link.Disconnect(); }

private:
    CMultipleCaptureParamLink& m_Link;
};

TEST_F(MultipleCaptureParamLinkTest, AfterDisconnectSourcesReachNoTargetEvenFromInsideAnUpdate)
{
    CDisconnectOnChange disconnect(m_Link);
    B().GetValueChangedEvent().Connect(disconnect);
    m_Link.AddSource(&A());
    m_Link.AddTarget(&B());
    m_Link.AddTarget(&C());
    // A and B both hold 0.0, so enabling changes nothing in B and the listener stays quiet. The
    // teardown therefore happens inside the update started by the next SetValue.
    m_Link.SetEnabled(true);
    A().SetValue(0.5);
    EXPECT_DOUBLE_EQ(B().GetValue(), 0.5);
    EXPECT_DOUBLE_EQ(C().GetValue(), 0.0); // the walk stopped with the list
    EXPECT_EQ(m_Link.GetSourceCount(), 0u);

    // Neither a value nor a gesture may get through once the source is gone, so B keeps 0.5 and
    // stays free.
    A().SetValue(0.9);
    A().BeginCapture();
    EXPECT_DOUBLE_EQ(B().GetValue(), 0.5);
    EXPECT_FALSE(B().IsCaptured());
    B().GetValueChangedEvent().DisconnectAll(&disconnect);
}

} // namespace
} // namespace Corvel::DataModel::Objects
