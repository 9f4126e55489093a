/*
 * Limits a requested sample count by the axis's length and a fixed maximum, dropping fractions.
 */
#include "DataModel/GUIWidgets/SampleCountLimit.h"

#include <algorithm>
#include <cstdint>

namespace Corvel::DataModel::GUIWidgets
{

int CapSampleCount(double count, int pixelLength)
{
    // Multiplied in 64 bits so that a huge length cannot overflow before the cap.
    const std::int64_t perPixel = 4 * static_cast<std::int64_t>(std::max(pixelLength, 0));
    const double limit = static_cast<double>(std::min<std::int64_t>(perPixel, kMaxSampleCount));
    // Written so that a NaN lands on 0.
    if (!(count > 0.0))
        return 0;
    return static_cast<int>(std::min(count, limit));
}

} // namespace Corvel::DataModel::GUIWidgets
