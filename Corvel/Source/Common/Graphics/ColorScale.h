#pragma once

#include "Core/CColor.h"

#include <cstdint>

namespace Corvel::Graphics
{

// Two colours in HSV space: hue in sectors 0 to 6 (60 degrees each: 0 red, 2 green,
// 4 blue), saturation 0 to 1, value 0 to 255.
struct ColorScale
{
    double startHue = 0;
    double startSaturation = 0;
    double startValue = 0;
    double endHue = 0;
    double endSaturation = 0;
    double endValue = 0;
};

// Black to white.
void ColorScaleInit(ColorScale& scale);
void ColorScaleNoop(ColorScale& scale);
void ColorScaleSetFromBytes(ColorScale& scale, std::uint8_t red, std::uint8_t green, std::uint8_t blue);
void ColorScaleUpdateFromBytes(ColorScale& scale, std::uint8_t red, std::uint8_t green, std::uint8_t blue);

// Each HSV component runs linearly from start (t = 0) to end (t = 1); the hue does not
// wrap around. Components are truncated to bytes; the fourth byte is 0.
Core::CColor ColorScaleInterpolate(const ColorScale& scale, double t);
// The same colour with components from 0 to 1.
void ColorScaleInterpolateUnit(const ColorScale& scale, double t, double& red, double& green, double& blue);

} // namespace Corvel::Graphics
