/*
 * Checks parameters whose value is computed, by reading a curve at one parameter or a surface at
 * two, and an adapter that presents a constant in the same form. Value changes and captures of the
 * sources are passed on through the computed parameter's own events, which the probe records as
 * letters. The unit and the fallback value come from the curve's Y axis or the surface's Z axis.
 * Sources are attached by pointer, so the tests declare them before the parameter that reads them.
 */
#include "DataModel/CCaptureCurveValueParam.h"
#include "DataModel/CCaptureSurfaceValueParam.h"
#include "DataModel/CConstantToCaptureParamAdapter.h"

#include "DataModel/CCaptureCurve.h"
#include "DataModel/CCaptureParam.h"
#include "DataModel/CCaptureSurface.h"
#include "Math/CConstant.h"
#include "Math/TBinaryFunction.h"
#include "Math/TFunction.h"
#include "Tests/DataModel/CaptureTestSupport.h"
#include "Tests/DataModel/DescriptorTestHelpers.h"

#include "Tests/Support/TakeText.h"

#include <gtest/gtest.h>

#include <string>

using namespace Corvel::DataModel::Objects;
using Corvel::Test::CEventLogger;
using Corvel::Test::CNotificationCounter;

namespace {

using Corvel::Test::SetRange;
using Corvel::Test::TakeText;

// The default value is what a value param returns when it lacks a source, so tests that read it
// pass a number the function would not give, such as -6.
CParamInfo MakeAxis(const char* unit, double defaultValue)
{
    return CParamInfo(kParamReal, "axis", unit, nullptr, nullptr, -100.0, 100.0, defaultValue);
}

// Records the value param's events in one log, so their order and count show.
struct CValueParamProbe
{
    explicit CValueParamProbe(const Corvel::DataModel::TIConstCaptureObject<double, IConstParamInfo>& object)
        : changed('v', log)
        , begun('b', log)
        , ended('e', log)
        , m_Object(object)
    {
        object.GetValueChangedEvent().Connect(changed);
        object.GetCaptureBegunEvent().Connect(begun);
        object.GetCaptureEndedEvent().Connect(ended);
    }
    // A probe is declared after the object it watches and so is destroyed first; it takes its
    // loggers off the object's events before they vanish.
    ~CValueParamProbe()
    {
        m_Object.GetValueChangedEvent().DisconnectAll(&changed);
        m_Object.GetCaptureBegunEvent().DisconnectAll(&begun);
        m_Object.GetCaptureEndedEvent().DisconnectAll(&ended);
    }
    // Empties the log as it reads it, so each check starts from nothing.
    std::string Take()
    {
        std::string result;
        result.swap(log);
        return result;
    }

    // Declared ahead of the loggers because they are constructed with a reference to it.
    std::string log;
    CEventLogger changed;
    CEventLogger begun;
    CEventLogger ended;

private:
    const Corvel::DataModel::TIConstCaptureObject<double, IConstParamInfo>& m_Object;
};

TEST(CCaptureCurveValueParam, ReadsTheCurveAtTheParametersValueOrFallsBackToTheDefault)
{
    CCaptureCurve curve;
    curve.GetInfo().SetYAxisInfo(MakeAxis("dB", -6.0));
    curve.SetValue(Corvel::Math::GetSquareFunction());
    CCaptureParam param;
    SetRange(param, -10.0, 10.0);
    param.SetValue(3.0);

    // With neither source attached there is no axis to take a default from, and the value is 0.
    CCaptureCurveValueParam unbound;
    EXPECT_EQ(unbound.GetValue(), 0.0);

    // Without a parameter there is no x to evaluate at, so the value is the default of the curve's
    // Y axis, while the unit already follows that axis.
    CCaptureCurveValueParam curveOnly(&curve, nullptr);
    EXPECT_EQ(curveOnly.GetValue(), -6.0);
    EXPECT_STREQ(curveOnly.GetInfo().GetUnit(), "dB");

    CCaptureCurveValueParam value(&curve, &param);
    EXPECT_EQ(value.GetValue(), 9.0);
    // The square of 3 is 9, printed with two decimals and the unit of the Y axis.
    EXPECT_EQ(TakeText(value.GetValueAsText()), "9.00 dB");
    param.SetValue(-4.0);
    // The value follows the parameter without a new binding: -4 squared is 16.
    EXPECT_EQ(value.GetValue(), 16.0);

    value.SetParam(nullptr);
    EXPECT_EQ(value.GetValue(), -6.0);
    value.Disconnect();
    // The default survives Disconnect, so the descriptor keeps what it took from the curve after
    // the curve is detached.
    EXPECT_EQ(value.GetValue(), -6.0);
    // The cast brings both pointers to the same base type, so the comparison asks whether they are
    // one object.
    EXPECT_EQ(&value.GetObjectInfo(), static_cast<const Corvel::DataModel::IConstObjectInfo*>(&value.GetInfo()));
}

TEST(CCaptureCurveValueParam, AttachingNotifiesNothingTheNextSourceChangeDoes)
{
    CCaptureCurve curve;
    CCaptureParam param;
    SetRange(param, 0.0, 1.0);
    CCaptureCurveValueParam value;
    // Connected before the sources are attached, so a notification from attaching would land in
    // the log.
    CValueParamProbe probe(value);

    value.SetCurve(&curve);
    value.SetParam(&param);
    EXPECT_EQ(probe.Take(), "");
    param.SetValue(0.5);
    EXPECT_EQ(probe.Take(), "v");
    curve.SetValue(Corvel::Math::GetNegateFunction());
    EXPECT_EQ(probe.Take(), "v");
    EXPECT_EQ(value.GetValue(), -0.5);

    // Detached sources are no longer heard.
    CCaptureCurve other;
    // Replacing the curve has to drop its capture events as well as its value event, hence the
    // gesture on the old curve below.
    value.SetCurve(&other);
    curve.SetValue(Corvel::Math::GetSquareFunction());
    curve.BeginCapture();
    curve.EndCapture();
    EXPECT_EQ(probe.Take(), "");
    value.Disconnect();
    param.SetValue(1.0);
    other.SetValue(Corvel::Math::GetSquareFunction());
    EXPECT_EQ(probe.Take(), "");
}

// Overlapping gestures of the sources give one begun and one ended notification.
TEST(CCaptureCurveValueParam, OverlappingCapturesOfTheSourcesAreFramedOnce)
{
    CCaptureCurve curve;
    CCaptureParam param;
    CCaptureCurveValueParam value(&curve, &param);
    CValueParamProbe probe(value);

    param.BeginCapture();
    EXPECT_TRUE(value.IsCaptured());
    curve.BeginCapture();
    // The parameter's gesture ends while the curve's is still open, so the value stays captured
    // and no e is logged yet.
    param.EndCapture();
    EXPECT_TRUE(value.IsCaptured());
    EXPECT_EQ(probe.Take(), "b");
    curve.EndCapture();
    EXPECT_FALSE(value.IsCaptured());
    EXPECT_EQ(probe.Take(), "e");

    CCaptureSurface surface;
    CCaptureParam x;
    CCaptureParam y;
    CCaptureSurfaceValueParam surfaceValue(&surface, &x, &y);
    CValueParamProbe surfaceProbe(surfaceValue);
    // The number of open gestures goes 1, 2, 3, then back to 2 and 1. The b belongs to the first
    // step, and the e waits until the surface brings it to 0.
    y.BeginCapture();
    surface.BeginCapture();
    x.BeginCapture();
    y.EndCapture();
    x.EndCapture();
    EXPECT_EQ(surfaceProbe.Take(), "b");
    EXPECT_TRUE(surfaceValue.IsCaptured());
    surface.EndCapture();
    EXPECT_EQ(surfaceProbe.Take(), "e");
    EXPECT_FALSE(surfaceValue.IsCaptured());
}

TEST(CCaptureCurveValueParam, TheDescriptorFollowsTheCurvesYAxis)
{
    CCaptureCurve curve;
    curve.GetInfo().SetYAxisInfo(MakeAxis("dB", 0.0));
    curve.SetValue(Corvel::Math::GetIdentityFunction());
    CCaptureCurve other;
    other.GetInfo().SetYAxisInfo(MakeAxis("%", 50.0));
    CCaptureParam param;
    SetRange(param, 0.0, 10.0);
    param.SetValue(2.0);
    CCaptureCurveValueParam value(&curve, &param);
    // Connected once the value param is built, so changes to the descriptor during setup are not
    // counted.
    CNotificationCounter infoChanges(value.GetInfo().GetEventProvider());

    // Changing the unit on the curve's own axis reaches the value param's descriptor as one
    // change.
    curve.GetInfo().GetYAxisInfo().SetUnit("Hz");
    EXPECT_EQ(TakeText(value.GetValueAsText()), "2.00 Hz");
    EXPECT_EQ(infoChanges.Take(), 1);

    value.SetCurve(&other);
    EXPECT_STREQ(value.GetInfo().GetUnit(), "%");
    // The new curve brings another unit and another default, yet the switch is reported once.
    EXPECT_EQ(infoChanges.Take(), 1);
    // The curve left behind no longer drives the descriptor.
    curve.GetInfo().GetYAxisInfo().SetUnit("s");
    EXPECT_STREQ(value.GetInfo().GetUnit(), "%");
    EXPECT_EQ(infoChanges.Take(), 0);
}

TEST(CCaptureSurfaceValueParam, ReadsTheSurfaceAtBothParametersOrFallsBackToTheDefault)
{
    CCaptureSurface surface;
    surface.GetInfo().SetZAxisInfo(MakeAxis("dB", -3.0));
    surface.SetValue(Corvel::Math::GetProductFunction());
    CCaptureParam x;
    CCaptureParam y;
    SetRange(x, -10.0, 10.0);
    SetRange(y, -10.0, 10.0);
    x.SetValue(3.0);
    y.SetValue(4.0);

    // A surface needs both parameters; with y missing the value is the Z axis default, not a
    // result computed from x alone.
    CCaptureSurfaceValueParam onlyX(&surface, &x, nullptr);
    EXPECT_EQ(onlyX.GetValue(), -3.0);
    EXPECT_STREQ(onlyX.GetInfo().GetUnit(), "dB");

    CCaptureSurfaceValueParam value(&surface, &x, &y);
    EXPECT_EQ(value.GetValue(), 12.0);
    EXPECT_EQ(TakeText(value.GetValueAsText()), "12.00 dB");

    CValueParamProbe probe(value);
    y.SetValue(-1.0);
    x.SetValue(2.0);
    surface.SetValue(Corvel::Math::GetSumFunction());
    // One letter for each source that changed: y, x and the surface. The sum of 2 and -1 then
    // gives 1.
    EXPECT_EQ(probe.Take(), "vvv");
    EXPECT_EQ(value.GetValue(), 1.0);

    surface.GetInfo().GetZAxisInfo().SetUnit("Hz");
    EXPECT_STREQ(value.GetInfo().GetUnit(), "Hz");

    value.SetSurface(nullptr);
    EXPECT_EQ(value.GetValue(), -3.0);
    // Neither the unit change nor detaching the surface raises a value event, although the value
    // fell from 1 to the default -3.
    EXPECT_EQ(probe.Take(), "");
}

// One parameter bound as both x and y: detaching one keeps the other listening.
TEST(CCaptureSurfaceValueParam, OneParameterForBothVariables)
{
    CCaptureSurface surface;
    surface.SetValue(Corvel::Math::GetProductFunction());
    CCaptureParam param;
    SetRange(param, -10.0, 10.0);
    param.SetValue(3.0);
    CCaptureParam y;
    SetRange(y, -10.0, 10.0);
    y.SetValue(1.0);
    CCaptureSurfaceValueParam value(&surface, &param, &param);
    EXPECT_EQ(value.GetValue(), 9.0);

    // The parameter was attached twice, as x and as y. Releasing the y side must leave the x side
    // connected, or the next change would go unheard.
    value.SetYParam(&y);
    CValueParamProbe probe(value);
    param.SetValue(5.0);
    // A single v shows that the old y connection is gone; the product is now 5 times 1.
    EXPECT_EQ(probe.Take(), "v");
    EXPECT_EQ(value.GetValue(), 5.0);
}

TEST(CConstantToCaptureParamAdapter, ReadsItsConstant)
{
    const CConstantToCaptureParamAdapter zero;
    EXPECT_EQ(zero.GetValue(), 0.0);
    EXPECT_FALSE(zero.IsCaptured());
    EXPECT_EQ(zero.GetInfo().GetValueType(), kParamReal);
    EXPECT_EQ(zero.GetInfo().GetDefaultValue(), 0.0);

    // Flag 1 hands the constant over, so it has to come from new.
    CConstantToCaptureParamAdapter owning(new Corvel::Math::CConstant(2.5), 1);
    owning.GetInfo().SetUnit("dB");
    EXPECT_EQ(owning.GetValue(), 2.5);
    EXPECT_EQ(TakeText(owning.GetValueAsText()), "2.50 dB");

    Corvel::Math::CConstant kept(-1.0);
    {
        const CConstantToCaptureParamAdapter borrowing(&kept, 0);
        EXPECT_EQ(borrowing.GetValue(), -1.0);
    }
    // The borrowed constant is still readable after the adapter has been destroyed.
    EXPECT_EQ(kept.GetValue(), -1.0);
}

} // namespace
