#pragma once

#include <cstdint>

// Ring indexing shared by the swept values and the swept curves: point k lives
// in slot k & mask, the newest in slot currentIndex, the pointsCount newest
// points are valid, and their times increase strictly.
namespace Corvel::Math::SweptRing {

// The ring size for a requested point count: the count itself when below 2 or
// a power of two, else the next power of two above it; 0 when that exceeds the
// signed 32-bit slot indices.
std::int32_t GetRingSize(std::uint32_t count);

// The rate estimate that AddPoint keeps: (pointsCount - 1) / (newest - oldest),
// the count taken in float precision.
double GetPointsPerSecond(const double* times, std::int32_t mask, std::int32_t currentIndex,
                          std::int32_t pointsCount);

// Locates the absolute time newest + offset (offset < 0, at least 2 points):
// true with the older point of the bracketing pair in `older` (unmasked),
// false when the time lies before the oldest point. The rate only picks the
// first guess; the walks make the answer exact.
bool FindSegment(const double* times, std::int32_t mask, std::int32_t currentIndex, std::int32_t pointsCount,
                 double pointsPerSecond, double offset, std::int32_t& older, double& time);

// Whether a stored ring can be read without reaching outside its slots: equal
// slot counts that match a mask of a power of two of at least 2, the newest
// slot and the point count inside the ring, and finite, strictly increasing
// times over the recorded points. Any rate is safe: it only seeds the search.
bool IsConsistent(std::int32_t valuesCount, const double* times, std::int32_t timesCount, std::int32_t mask,
                  std::int32_t currentIndex, std::int32_t pointsCount);

} // namespace Corvel::Math::SweptRing
