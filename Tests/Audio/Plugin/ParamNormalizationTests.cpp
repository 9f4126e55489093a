/*
 * Checks the conversion between a parameter's value and the normalized travel of a MIDI controller
 * setting, in both directions. Small builders make a parameter with a linear or logarithmic
 * position mapper and a setting with a range and a curve index, and the tests hand both to
 * ParamValueFromNormalized and NormalizedFromParamValue. One test runs round trips over a table of
 * ranges and curves; the others pin single results, the clamping and a range of no width.
 */
#include "Audio/Plugin/ParamNormalization.h"

#include "Audio/MIDI/CMIDICCSetting.h"
#include "DataModel/CLinearPositionMapper.h"
#include "DataModel/CLogPositionMapper.h"
#include "DataModel/CParamInfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

namespace Corvel::Audio::Plugin {
namespace {

using DataModel::Objects::CLinearPositionMapper;
using DataModel::Objects::CLogPositionMapper;
using DataModel::Objects::CParamInfo;

constexpr std::int32_t kReal = DataModel::Objects::kParamReal;
// Response curve indexes of a controller setting.
constexpr std::int32_t kLog3 = 0;
constexpr std::int32_t kLog = 5;
constexpr std::int32_t kLinear = 6;
constexpr std::int32_t kSquare = 8;
constexpr std::int32_t kExp2 = 11;

std::unique_ptr<CParamInfo> LinearParam(double minimum, double maximum)
{
    return std::make_unique<CParamInfo>(kReal, "p", "", "", nullptr, minimum, maximum, minimum,
                                        new CLinearPositionMapper(kReal, minimum, maximum));
}

std::unique_ptr<CParamInfo> LogParam(double minimum, double maximum)
{
    return std::make_unique<CParamInfo>(kReal, "f", "Hz", "", nullptr, minimum, maximum, minimum,
                                        new CLogPositionMapper(kReal, minimum, maximum));
}

// The ends are passed on as given, so a reversed range such as 0.8 to 0.2 or an empty one such as
// 50 to 50 can be built.
CMIDICCSetting Setting(double minimum, double maximum, std::int32_t curve)
{
    CMIDICCSetting setting;
    setting.SetMin(minimum);
    setting.SetMax(maximum);
    setting.SetCurve(curve);
    return setting;
}

TEST(ParamNormalization, ValueAndPositionInvertEachOther)
{
    struct Case
    {
        const char* what;
        std::unique_ptr<CParamInfo> param;
        // Ends of the setting, not of the parameter: -6 to 12 lies inside a parameter that runs
        // from -24 to 24.
        double minimum, maximum;
        std::int32_t curve;
    };
    Case cases[] = {
        {"linear, full range", LinearParam(0.0, 100.0), 0.0, 100.0, kLinear},
        {"linear, part of the range", LinearParam(-24.0, 24.0), -6.0, 12.0, kLinear},
        {"linear, reversed range", LinearParam(0.0, 1.0), 0.8, 0.2, kLinear},
        {"linear, square curve", LinearParam(0.0, 10.0), 0.0, 10.0, kSquare},
        {"linear, exp2 curve", LinearParam(0.0, 10.0), 2.0, 9.0, kExp2},
        {"log, full range", LogParam(20.0, 20000.0), 20.0, 20000.0, kLinear},
        {"log, part of the range, log curve", LogParam(20.0, 20000.0), 100.0, 5000.0, kLog},
        {"log, reversed, log3 curve", LogParam(0.01, 10.0), 8.0, 0.1, kLog3},
    };
    for (Case& c : cases)
    {
        const CMIDICCSetting setting = Setting(c.minimum, c.maximum, c.curve);
        for (double x : {0.0, 0.1, 0.25, 0.5, 0.9, 1.0})
        {
            SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(x));
            const double value = ParamValueFromNormalized(*c.param, setting, x);
            EXPECT_NEAR(NormalizedFromParamValue(*c.param, setting, value), x, 1e-9);
        }
        // The travel ends are the setting's ends.
        EXPECT_NEAR(ParamValueFromNormalized(*c.param, setting, 0.0), c.minimum, 1e-9 * std::fabs(c.maximum));
        // The tolerance scales with the end: 2e-5 for 20000, but 2e-10 for 0.2.
        EXPECT_NEAR(ParamValueFromNormalized(*c.param, setting, 1.0), c.maximum, 1e-9 * std::fabs(c.maximum));
    }
}

TEST(ParamNormalization, PositionsFollowTheMapperAndTheCurve)
{
    const auto linear = LinearParam(0.0, 100.0);
    // The ends sit at positions 0.2 and 0.6, so half the travel is position 0.4, which is 40.
    EXPECT_DOUBLE_EQ(ParamValueFromNormalized(*linear, Setting(20.0, 60.0, kLinear), 0.5), 40.0);
    // The square curve halves the travel into a quarter of the range.
    EXPECT_DOUBLE_EQ(ParamValueFromNormalized(*linear, Setting(0.0, 100.0, kSquare), 0.5), 25.0);
    // Backwards the curve is undone by a square root: 25 is position 0.25, and its root is 0.5.
    EXPECT_DOUBLE_EQ(NormalizedFromParamValue(*linear, Setting(0.0, 100.0, kSquare), 25.0), 0.5);
    // A log mapper puts the middle at the geometric mean.
    const auto log = LogParam(20.0, 20000.0);
    EXPECT_NEAR(ParamValueFromNormalized(*log, Setting(20.0, 20000.0, kLinear), 0.5), std::sqrt(20.0 * 20000.0), 1e-9);
    // Unknown curve indexes are linear.
    EXPECT_DOUBLE_EQ(ParamValueFromNormalized(*linear, Setting(0.0, 100.0, 3), 0.3), 30.0);
    // 3 lies between the known indexes and 99 beyond them; both give 30 for 0.3.
    EXPECT_DOUBLE_EQ(ParamValueFromNormalized(*linear, Setting(0.0, 100.0, 99), 0.3), 30.0);
}

TEST(ParamNormalization, OnlyTheWayBackIsClamped)
{
    const auto linear = LinearParam(0.0, 100.0);
    const CMIDICCSetting setting = Setting(20.0, 60.0, kLinear);
    // Position 0.2 + 1.5 * 0.4 = 0.8, beyond the setting's 60 but still inside the parameter's
    // range.
    EXPECT_NEAR(ParamValueFromNormalized(*linear, setting, 1.5), 80.0, 1e-9);
    EXPECT_NEAR(ParamValueFromNormalized(*linear, setting, -0.5), 0.0, 1e-9);
    // 90 would be (0.9 - 0.2) / 0.4 = 1.75 and is cut to 1; 5 would be -0.375 and is cut to 0.
    EXPECT_DOUBLE_EQ(NormalizedFromParamValue(*linear, setting, 90.0), 1.0);
    EXPECT_DOUBLE_EQ(NormalizedFromParamValue(*linear, setting, 5.0), 0.0);
}

TEST(ParamNormalization, EqualEndsGiveTheUndividedOffset)
{
    const auto linear = LinearParam(0.0, 100.0);
    // Both ends at position 0.5: the offset from it is not divided by the empty span.
    EXPECT_DOUBLE_EQ(NormalizedFromParamValue(*linear, Setting(50.0, 50.0, kLinear), 80.0), 0.3);
    // The curve still applies to the undivided offset 0.8 - 0.5 = 0.3.
    EXPECT_DOUBLE_EQ(NormalizedFromParamValue(*linear, Setting(50.0, 50.0, kSquare), 80.0), std::sqrt(0.3));
    // The offset is -0.3 here, so the lower clamp gives 0.
    EXPECT_DOUBLE_EQ(NormalizedFromParamValue(*linear, Setting(50.0, 50.0, kLinear), 20.0), 0.0);
    // With no span the travel has no effect: 0.5 + 0.7 * 0 stays at 50.
    EXPECT_DOUBLE_EQ(ParamValueFromNormalized(*linear, Setting(50.0, 50.0, kLinear), 0.7), 50.0);
}

} // namespace
} // namespace Corvel::Audio::Plugin
