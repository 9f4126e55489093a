/*
 * Sizes, searches and checks a ring of strictly increasing times. Indices run backwards from the
 * newest point and may be negative; masking with size - 1 maps them to slots, so in a ring of 8
 * index -2 is slot 6. FindSegment takes the rate from GetPointsPerSecond as a hint, and
 * IsConsistent tests the rules that both rely on.
 */
#include "Math/SweptRing.h"

#include <cmath>

namespace Corvel::Math::SweptRing {

std::int32_t GetRingSize(std::uint32_t count)
{
    if (count < 2)
        return static_cast<std::int32_t>(count);
    // 64 bits keep the doubling from wrapping: 5 gives 8, while 2^30 + 1 gives 2^31, which is
    // refused with 0.
    std::uint64_t size = 1;
    while (size < count)
        size <<= 1;
    return size > static_cast<std::uint64_t>(INT32_MAX) ? 0 : static_cast<std::int32_t>(size);
}

double GetPointsPerSecond(const double* times, std::int32_t mask, std::int32_t currentIndex,
                          std::int32_t pointsCount)
{
    // At least 2 points are needed; a single one would divide 0 by 0.
    const double oldest = times[(currentIndex - pointsCount + 1) & mask];
    return static_cast<double>(static_cast<float>(pointsCount - 1)) / (times[currentIndex & mask] - oldest);
}

bool FindSegment(const double* times, std::int32_t mask, std::int32_t currentIndex, std::int32_t pointsCount,
                 double pointsPerSecond, double offset, std::int32_t& older, double& time)
{
    const std::int32_t newest = currentIndex;
    const std::int32_t beforeOldest = newest - pointsCount;
    time = times[newest & mask] + offset;

    // The guess stays within the pairs of recorded points whatever the offset,
    // so the conversion below is always defined and the newest pair is never
    // passed on to the following (oldest or unwritten) slot.
    const double steps = pointsPerSecond * offset + 0.5;
    std::int32_t i = newest - 1;
    // The negated test also catches a NaN, which then starts at the oldest point. With 8 points,
    // rate 10 and offset -0.25, steps is -2 and the guess is newest - 2.
    if (!(steps > static_cast<double>(beforeOldest + 1 - newest)))
        i = beforeOldest + 1;
    else if (steps < -1.0)
        i = newest + static_cast<std::int32_t>(std::trunc(steps));

    // Stopping at newest - 1 keeps i + 1 a recorded point. This walk may end one point too late,
    // which the next one corrects.
    while (i < newest - 1 && time > times[i & mask])
        ++i;
    while (time < times[i & mask])
    {
        --i;
        if (i == beforeOldest)
            return false;
    }
    older = i;
    return true;
}

bool IsConsistent(std::int32_t valuesCount, const double* times, std::int32_t timesCount, std::int32_t mask,
                  std::int32_t currentIndex, std::int32_t pointsCount)
{
    // Widened first, since a mask of INT32_MAX plus 1 would overflow 32 bits.
    const std::int64_t size = static_cast<std::int64_t>(mask) + 1;
    if (valuesCount != timesCount || timesCount != size || size < 2 || (size & (size - 1)) != 0)
        return false;
    if (currentIndex < -1 || currentIndex > mask || pointsCount < 0 || pointsCount > size)
        return false;
    if (pointsCount > 0 && currentIndex < 0)
        return false;
    for (std::int32_t k = currentIndex - pointsCount + 1; k <= currentIndex; ++k)
    {
        const double t = times[k & mask];
        if (!std::isfinite(t))
            return false;
        // The oldest point is not compared, as the slot before it holds no earlier point. Equal
        // times are refused, which keeps the divisor of the rate above 0.
        if (k > currentIndex - pointsCount + 1 && !(t > times[(k - 1) & mask]))
            return false;
    }
    return true;
}

} // namespace Corvel::Math::SweptRing
