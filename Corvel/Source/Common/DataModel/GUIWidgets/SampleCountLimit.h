#pragma once

namespace Corvel::DataModel::GUIWidgets
{

// No display computes more samples than this along one axis.
constexpr int kMaxSampleCount = 65536;

// A sample count from a skin or a model, limited to 4 per pixel of the axis's length and
// to kMaxSampleCount; not a number, negative counts and lengths give 0.
int CapSampleCount(double count, int pixelLength);

} // namespace Corvel::DataModel::GUIWidgets
