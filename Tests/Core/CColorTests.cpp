/*
 * Checks how CColor converts between byte components, floats from 0 to 1 and a packed integer.
 */
#include "Core/CColor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace Corvel::Core {
namespace {

TEST(CColorTests, FloatComponentsMapToBytes)
{
    CColor c;
    // Floats are scaled by 255, rounded and clamped: 0.5 gives 127.5 and so 128, while 1.2 gives
    // 255. NaN matches no range and must become 0.
    const struct
    {
        float in;
        std::uint8_t out;
    } cases[] = {{0.5f, 128}, {1.2f, 255}, {-0.1f, 0}, {0.0f, 0}, {1.0f, 255},
                 {std::numeric_limits<float>::quiet_NaN(), 0}, {std::numeric_limits<float>::infinity(), 255}};
    for (const auto& tc : cases)
    {
        c.SetFloatR(tc.in);
        c.SetFloatG(tc.in);
        c.SetFloatB(tc.in);
        EXPECT_EQ(c.r, tc.out) << tc.in;
        EXPECT_EQ(c.g, tc.out) << tc.in;
        EXPECT_EQ(c.b, tc.out) << tc.in;
    }

    c = CColor(0, 255, 51);
    EXPECT_EQ(c.GetFloatR(), 0.0f);
    EXPECT_EQ(c.GetFloatG(), 1.0f);
    EXPECT_NEAR(c.GetFloatB(), 0.2f, 1e-7f);
    for (int v = 0; v <= 255; ++v)
    {
        CColor roundTrip(static_cast<std::uint8_t>(v), 0, 0);
        // Each byte value must survive the way to float and back, so rounding may not drift by
        // one.
        roundTrip.SetFloatR(roundTrip.GetFloatR());
        EXPECT_EQ(roundTrip.r, v);
    }
}

TEST(CColorTests, PackedFormHasRedInTheLowByte)
{
    const CColor c(0x12, 0x34, 0x56, 0x78);
    EXPECT_EQ(c.GetRGB(), 0x563412u);
    // The top byte of the packed value is ignored: the result equals a colour built from three
    // components.
    EXPECT_EQ(CColor::FromRGB(0xFF563412u), CColor(0x12, 0x34, 0x56));
    // The fourth component takes part in the comparison.
    EXPECT_NE(c, CColor(0x12, 0x34, 0x56));
    EXPECT_EQ(sizeof(CColor), 4u);
}

} // namespace
} // namespace Corvel::Core
