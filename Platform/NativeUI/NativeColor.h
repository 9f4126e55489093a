#pragma once
// The "NSColor" class: a counted RGB colour with alpha, components as doubles in [0, 1].
// X has no pattern or catalogue colours, so every colour converts to the RGB colour spaces:
// "colorUsingColorSpaceName:" answers the colour itself for the calibrated and device RGB
// names and null for any other.
#include "Platform/NativeUI/ObjCRuntime.h"

namespace NativeUI {

extern const char* const NSCalibratedRGBColorSpace;
extern const char* const NSDeviceRGBColorSpace;

Class NativeUIColorClass();
// A new colour (count 1), components clamped to [0, 1].
id NativeUICreateColor(double red, double green, double blue, double alpha);

} // namespace NativeUI
