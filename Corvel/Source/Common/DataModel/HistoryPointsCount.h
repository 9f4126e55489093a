#pragma once

#include <cstdint>

namespace Corvel::DataModel {

// Bounds of the ring of a time history: at least the newest point and the one
// before it, and never more than a fixed allocation whatever the duration.
inline constexpr std::uint32_t kMinHistoryPoints = 2;
inline constexpr std::uint32_t kMaxHistoryPoints = 1u << 20;

// The points a history of durationMs needs at one sample every refreshMs,
// truncated, then held inside the bounds above (not-a-number gives the minimum).
inline std::uint32_t GetHistoryPointsCount(double durationMs, double refreshMs)
{
    const double count = refreshMs > 0.0 ? durationMs / refreshMs : 0.0;
    if (!(count >= static_cast<double>(kMinHistoryPoints)))
        return kMinHistoryPoints;
    if (count >= static_cast<double>(kMaxHistoryPoints))
        return kMaxHistoryPoints;
    return static_cast<std::uint32_t>(count);
}

} // namespace Corvel::DataModel
