#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

namespace Corvel::Audio::DSP::TestSupport {

inline constexpr double kTwoPi = 6.283185307179586;

// The sample rate the filter tests design and run at unless they say otherwise.
inline constexpr double kFs = 48000.0;

// n samples uniform in [-1, 1], the same for the same seed.
inline std::vector<double> RandomSignal(std::int32_t n, unsigned seed)
{
    std::mt19937 generator(seed);
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    std::vector<double> a(static_cast<std::size_t>(n));
    for (double& value : a)
        value = uniform(generator);
    return a;
}

} // namespace Corvel::Audio::DSP::TestSupport
