/*
 * Blends between two colours through hue, saturation and value instead of mixing red, green and
 * blue directly. The endpoints are converted from bytes once, when they are set, and each
 * interpolation mixes the stored components and converts the result back. Hue counts sectors from
 * 0 to 6, saturation runs from 0 to 1, and value keeps the byte range up to 255.
 */
#include "Graphics/ColorScale.h"

#include <algorithm>

namespace Corvel::Graphics
{

namespace
{

void BytesToHSV(std::uint8_t red, std::uint8_t green, std::uint8_t blue, double& hue, double& saturation,
                double& value)
{
    const double r = red;
    const double g = green;
    const double b = blue;
    value = std::max({r, g, b});
    if (value == 0)
    {
        hue = saturation = 0;
        return;
    }
    const double minimum = std::min({r, g, b});
    saturation = (value - minimum) / value;
    if (minimum == value)
    {
        hue = 0;
        return;
    }
    // Nonzero here, because greys have already returned. For (255, 128, 0) it is 255 and the hue
    // is 128 / 255, about 0.5.
    const double e = value - minimum;
    if (r == value)
        hue = (g - b) / e;
    else if (g == value)
        hue = (b - r) / e + 2;
    else
        hue = (r - g) / e + 4;
    // Reds that lean to blue come out negative: (255, 0, 128) gives about -0.5, which wraps to
    // 5.5.
    if (hue < 0)
        hue += 6;
}

// A hue outside the six sectors leaves the components as they are.
void HSVToRGB(double hue, double saturation, double value, double& red, double& green, double& blue)
{
    if (saturation == 0)
    {
        red = green = blue = value;
        return;
    }
    // The lowest component, with e the spread above it. Hue 1.5, saturation 0.5 and value 200 give
    // d = 100 and e = 100, so red is 150, green 200 and blue 100.
    const double d = (1 - saturation) * value;
    const double e = value - d;
    switch (static_cast<int>(hue))
    {
    case 0:
        red = value, green = d + e * hue, blue = d;
        break;
    case 1:
        red = d + e * (2 - hue), green = value, blue = d;
        break;
    case 2:
        red = d, green = value, blue = d + e * (hue - 2);
        break;
    case 3:
        red = d, green = d + e * (4 - hue), blue = value;
        break;
    case 4:
        red = d + e * (hue - 4), green = d, blue = value;
        break;
    case 5:
        red = value, green = d, blue = d + e * (6 - hue);
        break;
    default:
        break;
    }
}

double Lerp(double start, double end, double t)
{
    return start + (end - start) * t;
}

void Interpolate(const ColorScale& scale, double t, double valueDivisor, double& red, double& green,
                 double& blue)
{
    // Hue moves in a straight line without wrapping: halfway from 5.5 to 0.5 is 3, cyan, not red.
    // Dividing the value scales all three components alike, so 255 yields results from 0 to 1.
    HSVToRGB(Lerp(scale.startHue, scale.endHue, t), Lerp(scale.startSaturation, scale.endSaturation, t),
             Lerp(scale.startValue, scale.endValue, t) / valueDivisor, red, green, blue);
}

// Towards zero; the clamp only guards a t outside 0 to 1.
std::uint8_t TruncateToByte(double component)
{
    return static_cast<std::uint8_t>(std::clamp(component, 0.0, 255.0));
}

} // namespace

void ColorScaleInit(ColorScale& scale)
{
    scale = ColorScale();
    scale.endValue = 255;
}

void ColorScaleNoop(ColorScale&) {}

// Writes only the start half, as the update below writes only the end half, so their order is
// free; a later ColorScaleInit discards both.
void ColorScaleSetFromBytes(ColorScale& scale, std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    BytesToHSV(red, green, blue, scale.startHue, scale.startSaturation, scale.startValue);
}

void ColorScaleUpdateFromBytes(ColorScale& scale, std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    BytesToHSV(red, green, blue, scale.endHue, scale.endSaturation, scale.endValue);
}

Core::CColor ColorScaleInterpolate(const ColorScale& scale, double t)
{
    // The zeros matter: a hue outside the sectors leaves them untouched, and the result is black.
    double red = 0, green = 0, blue = 0;
    Interpolate(scale, t, 1.0, red, green, blue);
    return Core::CColor(TruncateToByte(red), TruncateToByte(green), TruncateToByte(blue));
}

void ColorScaleInterpolateUnit(const ColorScale& scale, double t, double& red, double& green, double& blue)
{
    red = green = blue = 0;
    Interpolate(scale, t, 255.0, red, green, blue);
}

} // namespace Corvel::Graphics
