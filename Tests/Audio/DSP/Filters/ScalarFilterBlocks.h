/*
 * Compares floats by bit pattern, so +0 and -0 differ while NaNs with equal bits match.
 */
#pragma once

#include "Tests/Audio/DSP/Filters/FilterRunSupport.h"

#include <bit>
#include <cstdint>

namespace Corvel::Audio::DSP::ScalarFilterTest {

inline bool SameBits(float a, float b)
{
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

} // namespace Corvel::Audio::DSP::ScalarFilterTest
