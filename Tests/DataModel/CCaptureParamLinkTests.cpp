#include "DataModel/CCaptureParamLink.h"

#include <cmath>

#include <gtest/gtest.h>

#include "DataModel/CCaptureParam.h"
#include "DataModel/ResponseCurves.h"
#include "Math/CConstantFunction.h"
#include "Tests/DataModel/CaptureTestSupport.h"

namespace Corvel::DataModel::Objects {
namespace {

using Test::SetRange;

class CaptureParamLinkTest : public ::testing::Test
{
protected:
    CaptureParamLinkTest()
    {
        SetRange(m_Source, 0.0, 1.0);
        SetRange(m_Target, 0.0, 100.0);
    }

    CCaptureParam m_Source;
    CCaptureParam m_Target;
    CCaptureParamLink m_Link{&m_Source, &m_Target};
};

struct MappingCase
{
    const char* name;
    double sourceMin, sourceMax, targetMin, targetMax;
    bool normalised, reverse;
    double source, expected;
};

TEST_F(CaptureParamLinkTest, MapsThroughRangesPositionsAndReversal)
{
    const MappingCase cases[] = {
        {"normalised", 0, 1, 0, 100, true, false, 0.25, 25},
        {"normalised reversed", 0, 1, 0, 100, true, true, 0.25, 75},
        {"absolute reversed in the target range", 0, 100, 20, 80, false, true, 30, 70},
        {"absolute, clamped by the target", 0, 100, 20, 80, false, false, 90, 80},
    };
    for (const MappingCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CCaptureParam source;
        CCaptureParam target;
        SetRange(source, c.sourceMin, c.sourceMax);
        SetRange(target, c.targetMin, c.targetMax);
        CCaptureParamLink link(&source, &target);
        link.SetNormalised(c.normalised);
        link.SetReverse(c.reverse);
        link.SetEnabled(true);
        source.SetValue(c.source);
        EXPECT_NEAR(target.GetValue(), c.expected, 1e-12);
    }
}

TEST_F(CaptureParamLinkTest, RelativeLinkMovesTheTargetByTheSourcesChangeInsideItsRange)
{
    SetRange(m_Target, 0.0, 1.0);
    m_Source.SetValue(0.2);
    m_Link.SetRelative(true);
    m_Link.SetEnabled(true);
    // Enabling takes the source as the reference: nothing moves.
    m_Target.SetValue(0.4);
    EXPECT_EQ(m_Target.GetValue(), 0.4);

    m_Source.SetValue(0.5);
    EXPECT_NEAR(m_Target.GetValue(), 0.7, 1e-12);
    m_Source.SetValue(1.0);
    EXPECT_EQ(m_Target.GetValue(), 1.0);
    m_Source.SetValue(0.9);
    EXPECT_NEAR(m_Target.GetValue(), 0.9, 1e-12);
}

TEST_F(CaptureParamLinkTest, DisablingDuringASourceGestureEndsTheTargetsCapture)
{
    m_Link.SetEnabled(true);
    m_Source.BeginCapture();
    EXPECT_TRUE(m_Target.IsCaptured());
    m_Link.SetEnabled(false);
    EXPECT_FALSE(m_Target.IsCaptured());
    EXPECT_TRUE(m_Source.IsCaptured());
}

TEST_F(CaptureParamLinkTest, SettingsTransferAtOnceUnlessOnModificationOnly)
{
    m_Source.SetValue(0.25);
    // Direct transfers do not look at the enabled state.
    m_Link.SetNormalised(true);
    EXPECT_EQ(m_Target.GetValue(), 25.0);
    m_Link.SetReverse(true);
    EXPECT_EQ(m_Target.GetValue(), 75.0);
    m_Link.SetResponseCurve(GetResponseCurveIndex("square"));
    EXPECT_NEAR(m_Target.GetValue(), 100.0 - 6.25, 1e-12);

    m_Link.SetOnModificationOnly(true);
    m_Link.SetReverse(false);
    m_Link.SetResponseCurve(kLinearResponseCurve);
    EXPECT_NEAR(m_Target.GetValue(), 100.0 - 6.25, 1e-12);
}

TEST_F(CaptureParamLinkTest, OwnedTransferFunctionIsUsedAndReplaced)
{
    m_Link.SetTransferFunction(new Math::CConstantFunction(42.0), 1);
    EXPECT_EQ(m_Target.GetValue(), 42.0);
    m_Link.SetTransferFunction(nullptr, 0);
    m_Source.SetValue(0.5);
    m_Link.SetEnabled(true);
    EXPECT_EQ(m_Target.GetValue(), 0.5);
}

TEST_F(CaptureParamLinkTest, ANewTargetRangeIsAppliedAtOnceWhileActive)
{
    m_Link.SetNormalised(true);
    m_Source.SetValue(0.5);
    m_Link.SetEnabled(true);
    EXPECT_EQ(m_Target.GetValue(), 50.0);
    m_Target.GetInfo().SetMaxValue(200.0);
    EXPECT_EQ(m_Target.GetValue(), 100.0);

    m_Link.SetEnabled(false);
    m_Target.GetInfo().SetMaxValue(10.0);
    EXPECT_EQ(m_Target.GetValue(), 100.0);
}

TEST(ResponseCurvesTest, NamesIndexesAndPairs)
{
    EXPECT_EQ(GetResponseCurveIndex("square_root"), 4);
    EXPECT_EQ(GetResponseCurveIndex("square"), 8);
    EXPECT_EQ(GetResponseCurveIndex("log3"), 0);
    EXPECT_EQ(GetResponseCurveIndex("exp3"), 12);
    EXPECT_EQ(GetResponseCurveIndex(nullptr), 6);
    EXPECT_EQ(GetResponseCurveIndex("Square"), 6);
    EXPECT_EQ(GetResponseCurveIndex(""), 6);

    EXPECT_DOUBLE_EQ(GetResponseCurve(4).curve->Evaluate(0.81), 0.9);
    EXPECT_DOUBLE_EQ(GetResponseCurve(8).curve->Evaluate(0.9), 0.81);
    for (int index : {-1, 3, 6, 9, 13, 1000})
    {
        EXPECT_EQ(GetResponseCurve(index).curve->Evaluate(0.3), 0.3) << index;
        EXPECT_EQ(GetResponseCurve(index).inverse->Evaluate(0.3), 0.3) << index;
    }
}

TEST(ResponseCurvesTest, MirrorIndexesSwapCurveAndInverseAndEachPairUndoesItself)
{
    for (int k = 0; k <= 6; ++k)
    {
        const ResponseCurve low = GetResponseCurve(6 - k);
        const ResponseCurve high = GetResponseCurve(6 + k);
        EXPECT_EQ(low.curve, high.inverse) << k;
        EXPECT_EQ(low.inverse, high.curve) << k;
        for (double x : {0.0, 0.1, 0.5, 0.9, 1.0})
            EXPECT_NEAR(low.inverse->Evaluate(low.curve->Evaluate(x)), x, 1e-9) << k << " at " << x;
    }
    // The normalised pairs keep [0, 1] onto itself.
    for (int index = 0; index <= 12; ++index)
    {
        EXPECT_NEAR(GetResponseCurve(index).curve->Evaluate(0.0), 0.0, 1e-12) << index;
        EXPECT_NEAR(GetResponseCurve(index).curve->Evaluate(1.0), 1.0, 1e-9) << index;
    }
}

} // namespace
} // namespace Corvel::DataModel::Objects
