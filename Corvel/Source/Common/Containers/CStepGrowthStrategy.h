#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

namespace Corvel::Core {

// Grows by at least one step; shrinks to the exact request, only on request and only
// when more than a step would be spare. With the default step of 1 every append
// reallocates.
class CStepGrowthStrategy
{
public:
    std::int32_t GetStep() const { return m_Step; }
    void SetStep(std::int32_t step) { m_Step = step; }

    std::int32_t GetNewCapacity(std::int32_t capacity, std::int32_t requested, bool allowShrink) const
    {
        const std::int64_t c = capacity;
        const std::int64_t n = requested;
        const std::int64_t k = m_Step;
        if (n > c)
            return static_cast<std::int32_t>(
                std::min<std::int64_t>(std::max(c + k, n), std::numeric_limits<std::int32_t>::max()));
        if (n < c - k)
            return allowShrink ? requested : capacity;
        return capacity;
    }

private:
    std::int32_t m_Step = 1;
};

} // namespace Corvel::Core
