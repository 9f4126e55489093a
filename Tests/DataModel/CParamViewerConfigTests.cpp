/*
 * Checks how a viewer configuration maps parameter values to positions from 0 to 1 and back. Each
 * test hands a stack descriptor to a config, which takes type and range from it and follows its
 * later changes. Scale, curve, direction, zoom and step count then shape the result, and the first
 * argument of ValueToPosition asks for clamping to 0 to 1. Notification tests append one letter
 * per event to a shared string, so both number and order are checked.
 */
#include "DataModel/CParamViewerConfig.h"

#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "DataModel/CParamInfo.h"
#include "Math/TFunction.h"
#include "Tests/DataModel/CaptureTestSupport.h"

namespace Corvel::DataModel::Controls {
namespace {

using Objects::CParamInfo;
using Test::CEventLogger;

CParamInfo MakeInfo(std::int32_t type, double minimum, double maximum, double defaultValue = 0.0)
{
    return CParamInfo(type, "p", nullptr, nullptr, nullptr, minimum, maximum, defaultValue);
}

// Both ends count, so 0 to 10 gives 11 steps with 10 intervals. The value 3.4 is 3.4 intervals in
// and rounds to 3, hence 0.3; position 0.36 is 3.6 intervals and rounds to 4.
TEST(ParamViewerConfig, IntegerParameterGetsOneStepPerValue)
{
    CParamInfo info = MakeInfo(Objects::kParamInteger, 0.0, 10.0);
    CParamViewerConfig config(&info);
    EXPECT_EQ(config.GetStepsCount(), 11);
    EXPECT_NEAR(config.ValueToPosition(true, 3.4), 0.3, 1e-12);
    EXPECT_EQ(config.PositionToValue(0.34), 3.0);
    EXPECT_EQ(config.PositionToValue(0.36), 4.0);
}

TEST(ParamViewerConfig, BooleanParameterHasOnlyBothEnds)
{
    CParamInfo info = MakeInfo(Objects::kParamBoolean, 0.0, 1.0);
    CParamViewerConfig config(&info);
    EXPECT_EQ(config.GetStepsCount(), 2);
    EXPECT_EQ(config.ValueToPosition(true, 0.3), 0.0);
    EXPECT_EQ(config.ValueToPosition(true, 0.7), 1.0);
    EXPECT_EQ(config.PositionToValue(0.6), 1.0);
    EXPECT_EQ(config.PositionToValue(0.4), 0.0);
}

TEST(ParamViewerConfig, ZoomAndOffsetShowTheEndOfTheRange)
{
    CParamInfo info = MakeInfo(Objects::kParamReal, 0.0, 100.0);
    CParamViewerConfig config(&info);
    // Zoom 2 shows half the range and offset 1 moves that window to the far end, so positions 0 to
    // 1 cover 50 to 100. The value 75 gives 0.75 * 2 - 1 = 0.5, and 25 gives 0.25 * 2 - 1 = -0.5,
    // which clamping raises to 0.
    config.SetZoom(2.0);
    config.SetZoomOffset(1.0);
    EXPECT_NEAR(config.ValueToPosition(true, 75.0), 0.5, 1e-12);
    EXPECT_EQ(config.ValueToPosition(true, 50.0), 0.0);
    EXPECT_NEAR(config.ValueToPosition(false, 25.0), -0.5, 1e-12);
    EXPECT_EQ(config.ValueToPosition(true, 25.0), 0.0);
    EXPECT_NEAR(config.PositionToValue(0.5), 75.0, 1e-9);
    EXPECT_NEAR(config.PositionToValue(0.0), 50.0, 1e-9);

    config.SetZoomOffset(0.0);
    EXPECT_NEAR(config.ValueToPosition(true, 25.0), 0.5, 1e-12);
    EXPECT_NEAR(config.PositionToValue(1.0), 50.0, 1e-9);
}

TEST(ParamViewerConfig, ReversedConfigRunsFromTheMaximum)
{
    CParamInfo info = MakeInfo(Objects::kParamReal, 0.0, 100.0, 25.0);
    CParamViewerConfig config(&info);
    config.SetReverse(true);
    EXPECT_EQ(config.ValueToPosition(true, 0.0), 1.0);
    EXPECT_EQ(config.ValueToPosition(true, 100.0), 0.0);
    // Start and end stay 0 and 1 under reversal, while a value is mirrored: the default 25 moves
    // from 0.25 to 0.75.
    EXPECT_EQ(config.GetStartPosition(true), 0.0);
    EXPECT_EQ(config.GetEndPosition(true), 1.0);
    EXPECT_NEAR(config.GetDefaultPosition(true), 0.75, 1e-12);
    EXPECT_NEAR(config.PositionToValue(0.25), 75.0, 1e-9);
}

TEST(ParamViewerConfig, LogarithmicScaleIgnoresTheMapperFlag)
{
    CParamInfo info = MakeInfo(Objects::kParamReal, 20.0, 20000.0);
    CParamInfo fromZero = MakeInfo(Objects::kParamReal, 0.0, 20000.0);
    CParamViewerConfig config(&info);
    config.SetLogarithmic(true);
    for (bool useMapper : {true, false})
    {
        SCOPED_TRACE(useMapper);
        config.SetUseParamMapper(useMapper);
        // The middle of a logarithmic scale is the geometric mean of its bounds, sqrt(20 * 20000)
        // = 632.456.
        EXPECT_NEAR(config.ValueToPosition(true, 632.46), 0.5, 1e-5);
        EXPECT_NEAR(config.PositionToValue(0.5), 632.456, 1e-3);
    }

    // A logarithmic scale cannot start at 0, so positions collapse to 0 and values to the minimum
    // instead of becoming infinite or NaN.
    config.SetParamInfo(&fromZero);
    for (double value : {0.0, 1.0, 632.46, 20000.0})
        EXPECT_EQ(config.ValueToPosition(true, value), 0.0) << value;
    EXPECT_EQ(config.PositionToValue(0.7), 0.0);
}

TEST(ParamViewerConfig, StepsCountIsLimitedByTheParameter)
{
    struct Case
    {
        std::int32_t type;
        std::int32_t requested;
        std::int32_t expected;
    };
    // An integer range caps the count at one step per value and answers -3 with that cap, while a
    // real range answers -1, meaning no steps. A request of 0 becomes 1, and the binary type keeps
    // 2 steps even over 0 to 10.
    const Case cases[] = {
        {Objects::kParamInteger, 5, 5},  {Objects::kParamInteger, 50, 11}, {Objects::kParamInteger, 0, 1},
        {Objects::kParamInteger, -3, 11}, {Objects::kParamReal, 50, 50},   {Objects::kParamReal, 0, 1},
        {Objects::kParamReal, -3, -1},    {Objects::kParamBinary, 7, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "type " << c.type << " requested " << c.requested);
        CParamInfo info = MakeInfo(c.type, 0.0, 10.0);
        CParamViewerConfig config(&info);
        config.SetStepsCount(c.requested);
        EXPECT_EQ(config.GetStepsCount(), c.expected);
    }

    CParamInfo info = MakeInfo(Objects::kParamInteger, 0.0, 10.0);
    CParamViewerConfig config(&info);
    config.SetStepsCount(5);
    config.ResetStepsCount();
    EXPECT_EQ(config.GetStepsCount(), 11);
}

TEST(ParamViewerConfig, HugeIntegerRangeSaturatesTheStepsCount)
{
    // The exact count, 2e12 + 1, does not fit in 32 bits, so it has to be limited rather than
    // converted directly.
    CParamInfo info = MakeInfo(Objects::kParamInteger, -1e12, 1e12);
    CParamViewerConfig config(&info);
    EXPECT_EQ(config.GetStepsCount(), std::numeric_limits<std::int32_t>::max());
}

TEST(ParamViewerConfig, FiveStepsQuantisePositionsAndValues)
{
    CParamInfo info = MakeInfo(Objects::kParamReal, 0.0, 100.0);
    CParamViewerConfig config(&info);
    // Five steps make four intervals: 30 is 1.2 intervals and rounds to 0.25, 40 is 1.6 and rounds
    // to 0.5.
    config.SetStepsCount(5);
    EXPECT_EQ(config.ValueToPosition(true, 30.0), 0.25);
    EXPECT_EQ(config.ValueToPosition(true, 40.0), 0.5);
    EXPECT_EQ(config.PositionToValue(0.3), 25.0);

    // One step leaves no interval to divide by, so everything falls on the start.
    config.SetStepsCount(1);
    EXPECT_EQ(config.ValueToPosition(true, 80.0), 0.0);
    EXPECT_EQ(config.PositionToValue(0.9), 0.0);
}

TEST(ParamViewerConfig, ZoomStepsMultiplyTheSteps)
{
    CParamInfo info = MakeInfo(Objects::kParamReal, 0.0, 100.0);
    CParamViewerConfig config(&info);
    config.SetStepsCount(11);
    config.SetZoom(5.0);
    EXPECT_EQ(config.GetEffectiveStepsCount(), 11);
    EXPECT_NEAR(config.GetVisibleStepsCount(), 10.0 / 5.0 + 1.0, 1e-12);

    // The 10 intervals are multiplied by the zoom, 5 * 10 + 1 = 51, so the visible count stays 11
    // instead of dropping to 3.
    config.SetZoomSteps(true);
    EXPECT_EQ(config.GetEffectiveStepsCount(), 5 * 10 + 1);
    EXPECT_NEAR(config.GetVisibleStepsCount(), 11.0, 1e-12);
    // With base 2 the factor is the largest power of two within zoom 5, which is 4. The maximum
    // then cuts that to 3 without rounding down to a power again.
    config.SetZoomStepsBase(2);
    EXPECT_EQ(config.GetEffectiveStepsCount(), 4 * 10 + 1);
    config.SetZoomStepsMax(3);
    EXPECT_EQ(config.GetEffectiveStepsCount(), 3 * 10 + 1);
    EXPECT_NEAR(config.GetVisibleStepsCount(), 10.0 * 3.0 / 5.0 + 1.0, 1e-12);
    // The stored count is what the user chose; zoom only refines it.
    EXPECT_EQ(config.GetStepsCount(), 11);

    config.SetStepsCount(-1);
    EXPECT_EQ(config.GetEffectiveStepsCount(), -1);
    EXPECT_EQ(config.GetVisibleStepsCount(), -1.0);
}

TEST(ParamViewerConfig, ResponseCurveShapesBothDirections)
{
    CParamInfo info = MakeInfo(Objects::kParamReal, 0.0, 100.0);
    CParamViewerConfig config(&info);
    config.SetValueCurve(4); // "square_root": a value is the square root of its position
    EXPECT_NEAR(config.ValueToPosition(true, 25.0), 0.0625, 1e-12);
    EXPECT_NEAR(config.PositionToValue(0.0625), 25.0, 1e-9);

    // An unknown curve number falls back to the linear mapping.
    config.SetValueCurve(99);
    EXPECT_NEAR(config.ValueToPosition(true, 25.0), 0.25, 1e-12);

    // The first function serves position to value, 0.5 squared giving 25; the null second one
    // leaves value to position linear.
    config.SetValueCurveFunctions(&Math::GetSquareFunction(), nullptr);
    EXPECT_NEAR(config.ValueToPosition(true, 25.0), 0.25, 1e-12);
    EXPECT_NEAR(config.PositionToValue(0.5), 25.0, 1e-9);
}

TEST(ParamViewerConfig, SettersNotifyOnlyRealChanges)
{
    CParamInfo info = MakeInfo(Objects::kParamReal, 0.0, 100.0);
    CParamViewerConfig config(&info);
    std::string log;
    CEventLogger changed('c', log), zoom('z', log), offset('o', log), reverse('r', log);
    config.GetEventProvider().Connect(changed);
    config.GetZoomChangedEvent().Connect(zoom);
    config.GetZoomOffsetChangedEvent().Connect(offset);
    config.GetReverseChangedEvent().Connect(reverse);

    config.SetZoom(2.0);
    config.SetZoom(2.0);
    config.SetZoom(std::nan(""));
    config.SetZoomOffset(0.5);
    config.SetReverse(true);
    config.SetReverse(true);
    config.SetLogarithmic(false);
    config.SetStepsCount(-1);
    // The specific event comes before the general one. Repeated values, NaN and settings equal to
    // the defaults stay silent.
    EXPECT_EQ(log, "zcocrc");
    EXPECT_EQ(config.GetZoom(), 2.0);

    log.clear();
    config.SetZoom(0.5); // below 1: zoom 1
    EXPECT_EQ(config.GetZoom(), 1.0);
    // This is also limited to 1, which is already the zoom, so no event follows.
    config.SetZoom(-4.0);
    EXPECT_EQ(log, "zc");
}

TEST(ParamViewerConfig, FollowsItsDescriptorUntilDetached)
{
    CParamInfo info = MakeInfo(Objects::kParamInteger, 0.0, 10.0);
    CParamViewerConfig config(&info);
    std::string log;
    CEventLogger changed('c', log), described('d', log);
    config.GetEventProvider().Connect(changed);
    config.GetParamInfoChangedEvent().Connect(described);

    info.SetMaxValue(5.0); // fewer values than the 11 steps: the count follows
    EXPECT_EQ(config.GetStepsCount(), 6);
    EXPECT_NEAR(config.ValueToPosition(true, 2.0), 0.4, 1e-12);
    EXPECT_EQ(log, "c");

    CParamInfo other = MakeInfo(Objects::kParamReal, 0.0, 1.0);
    config.SetParamInfo(&other);
    EXPECT_EQ(log, "ccd");
    // The real descriptor imposes no limit, so the count reduced to 6 is kept.
    EXPECT_EQ(config.GetStepsCount(), 6);

    log.clear();
    // Detaching hands back the pointer without an event and ends the subscription; from here on,
    // positions and values answer 0.
    EXPECT_EQ(config.DetachParamInfo(), &other);
    EXPECT_EQ(config.GetParamInfo(), nullptr);
    other.SetMaxValue(3.0);
    info.SetMaxValue(7.0);
    EXPECT_EQ(log, "");
    EXPECT_EQ(config.ValueToPosition(true, 0.5), 0.0);
    EXPECT_EQ(config.PositionToValue(0.5), 0.0);
    EXPECT_EQ(config.GetDefaultPosition(true), 0.0);
    EXPECT_EQ(config.GetStartPosition(true), 0.0);
}

TEST(ParamViewerConfig, ClampedPositionOfNotANumberIsTheStart)
{
    CParamInfo info = MakeInfo(Objects::kParamReal, 0.0, 100.0);
    CParamViewerConfig config(&info);
    EXPECT_EQ(config.ValueToPosition(true, std::nan("")), 0.0);
    // Without clamping, NaN passes through, so callers have to expect it.
    EXPECT_TRUE(std::isnan(config.ValueToPosition(false, std::nan(""))));
}

} // namespace
} // namespace Corvel::DataModel::Controls
