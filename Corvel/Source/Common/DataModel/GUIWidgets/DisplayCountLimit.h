#pragma once

namespace Corvel::DataModel::GUIWidgets {

// The most samples, lines or labels a display widget walks along an axis of the given
// length in pixels: four per pixel, never more than 65536, so that a count from a skin
// or a model cannot make a widget allocate or loop without bound.
inline double GetDisplayCountLimit(int pixels)
{
    constexpr double kMostPerAxis = 65536.0;
    const double perPixels = 4.0 * (pixels > 0 ? pixels : 0);
    return perPixels < kMostPerAxis ? perPixels : kMostPerAxis;
}

} // namespace Corvel::DataModel::GUIWidgets
