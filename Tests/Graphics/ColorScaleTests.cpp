/*
 * Checks the colour scale by setting its two ends from byte colours and reading colours between
 * them. Conversion to hue, saturation and value is tested on the stored fields, interpolation on
 * the resulting bytes or unit components. Hue runs from 0 up to 6, with one unit for each sixth of
 * the colour circle, and value keeps the byte range up to 255.
 */
#include "Graphics/ColorScale.h"

#include <gtest/gtest.h>

using namespace Corvel::Graphics;
using Corvel::Core::CColor;

namespace
{

// The order matters: Init gives the scale its defaults, SetFromBytes then sets the start and
// UpdateFromBytes the end.
ColorScale Between(CColor start, CColor end)
{
    ColorScale scale;
    ColorScaleInit(scale);
    ColorScaleSetFromBytes(scale, start.r, start.g, start.b);
    ColorScaleUpdateFromBytes(scale, end.r, end.g, end.b);
    return scale;
}

} // namespace

TEST(ColorScale, InterpolatesHueSaturationAndValueWithoutWrapping)
{
    struct Case
    {
        CColor start;
        CColor end;
        double t;
        CColor expected;
    };
    // Expected bytes are truncated, not rounded: 191.5 becomes 191, 95.75 becomes 95 and 127.5
    // becomes 127.
    const Case cases[] = {
        // Red (hue 0) to blue (hue 4) passes through green at hue 2.
        {{255, 0, 0}, {0, 0, 255}, 0.5, {0, 255, 0}},
        {{255, 0, 0}, {0, 0, 255}, 0.0, {255, 0, 0}},
        {{255, 0, 0}, {0, 0, 255}, 1.0, {0, 0, 255}},
        // Hue 1: yellow; hue 3: cyan.
        {{255, 0, 0}, {0, 0, 255}, 0.25, {255, 255, 0}},
        {{255, 0, 0}, {0, 0, 255}, 0.75, {0, 255, 255}},
        // Grey to red keeps hue 0: saturation 0.5 and value 191.5 give d = e = 95.75.
        {{128, 128, 128}, {255, 0, 0}, 0.5, {191, 95, 95}},
        // Magenta (hue 5) to red (hue 0) runs back towards blue (hue 4.5 at 0.1) instead of wrapping.
        {{255, 0, 255}, {255, 0, 0}, 0.1, {127, 0, 255}},
    };
    for (const Case& c : cases)
    {
        const CColor got = ColorScaleInterpolate(Between(c.start, c.end), c.t);
        EXPECT_EQ(got, c.expected) << "t " << c.t << " from (" << int(c.start.r) << ", " << int(c.start.g)
                                   << ", " << int(c.start.b) << "): (" << int(got.r) << ", " << int(got.g)
                                   << ", " << int(got.b) << ")";
    }
}

TEST(ColorScale, ConvertsBytesToHSVByTheLargestComponent)
{
    struct Case
    {
        CColor color;
        double hue, saturation, value;
    };
    // Hue is the difference of the two other components over the spread, offset by the largest
    // one. For (200, 100, 50) that is (100 - 50) / 150 = 1/3, with saturation 150 / 200 = 0.75.
    // For (255, 0, 51) it is -0.2, which is moved up by 6 to 5.8. Greys have no spread, so hue and
    // saturation are 0.
    const Case cases[] = {
        {{0, 0, 0}, 0, 0, 0},
        {{128, 128, 128}, 0, 0, 128},
        {{255, 0, 0}, 0, 1, 255},
        {{0, 255, 0}, 2, 1, 255},
        {{0, 0, 255}, 4, 1, 255},
        {{255, 0, 255}, 5, 1, 255},
        {{200, 100, 50}, 1.0 / 3, 0.75, 200},
        {{255, 0, 51}, 6 - 0.2, 1, 255},
    };
    for (const Case& c : cases)
    {
        ColorScale scale;
        ColorScaleInit(scale);
        ColorScaleSetFromBytes(scale, c.color.r, c.color.g, c.color.b);
        EXPECT_DOUBLE_EQ(scale.startHue, c.hue)
            << int(c.color.r) << " " << int(c.color.g) << " " << int(c.color.b);
        EXPECT_DOUBLE_EQ(scale.startSaturation, c.saturation);
        EXPECT_DOUBLE_EQ(scale.startValue, c.value);
        // With both ends equal, the middle must be the same colour again.
        ColorScaleUpdateFromBytes(scale, c.color.r, c.color.g, c.color.b);
        EXPECT_DOUBLE_EQ(scale.endHue, c.hue);
        const CColor back = ColorScaleInterpolate(scale, 0.5);
        // One step of tolerance allows for a component that falls just below its integer and is
        // truncated.
        EXPECT_NEAR(back.r, c.color.r, 1);
        EXPECT_NEAR(back.g, c.color.g, 1);
        EXPECT_NEAR(back.b, c.color.b, 1);
    }
}

TEST(ColorScale, StartsBlackToWhiteAndHasAUnitForm)
{
    ColorScale scale;
    ColorScaleInit(scale);
    EXPECT_EQ(ColorScaleInterpolate(scale, 0.0), CColor(0, 0, 0));
    EXPECT_EQ(ColorScaleInterpolate(scale, 0.5), CColor(127, 127, 127)) << "127.5 truncates";
    EXPECT_EQ(ColorScaleInterpolate(scale, 1.0), CColor(255, 255, 255));

    // No valid component is negative, so a result left unwritten would show.
    double r = -1, g = -1, b = -1;
    ColorScaleInterpolateUnit(scale, 0.5, r, g, b);
    // The unit form keeps the fraction that the byte form cuts off: 127.5 / 255, not 127 / 255.
    EXPECT_DOUBLE_EQ(r, 127.5 / 255);
    EXPECT_DOUBLE_EQ(g, 127.5 / 255);
    EXPECT_DOUBLE_EQ(b, 127.5 / 255);

    const ColorScale redToBlue = Between(CColor(255, 0, 0), CColor(0, 0, 255));
    ColorScaleInterpolateUnit(redToBlue, 0.5, r, g, b);
    EXPECT_DOUBLE_EQ(r, 0);
    EXPECT_DOUBLE_EQ(g, 1);
    EXPECT_DOUBLE_EQ(b, 0);
    ColorScaleInterpolateUnit(redToBlue, 0.125, r, g, b); // hue 0.5: orange
    EXPECT_DOUBLE_EQ(r, 1);
    EXPECT_DOUBLE_EQ(g, 0.5);
    EXPECT_DOUBLE_EQ(b, 0);
    // Nothing is checked afterwards; the call only has to return.
    ColorScaleNoop(scale);
}
