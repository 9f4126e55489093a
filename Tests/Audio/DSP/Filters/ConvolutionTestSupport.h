#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <random>
#include <vector>

namespace Corvel::Test::Convolution {

// n samples uniform in [-level, level], the same for the same seed.
inline std::vector<float> RandomSignal(std::size_t n, unsigned seed, float level = 1.0f)
{
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> distribution(-level, level);
    std::vector<float> signal(n);
    for (float& sample : signal)
        sample = distribution(generator);
    return signal;
}

// Full-precision linear convolution cut to the input's length; zero input samples are
// skipped, so sparse inputs against long responses stay cheap.
inline std::vector<double> DirectConvolution(const std::vector<float>& input, const std::vector<float>& ir)
{
    std::vector<double> output(input.size(), 0.0);
    for (std::size_t t = 0; t < input.size(); ++t)
    {
        if (input[t] == 0.0f)
            continue;
        const std::size_t count = std::min(ir.size(), input.size() - t);
        for (std::size_t d = 0; d < count; ++d)
            output[t + d] += double(input[t]) * ir[d];
    }
    return output;
}

inline double RelativeRms(const std::vector<float>& actual, const std::vector<double>& expected)
{
    double error = 0.0, energy = 0.0;
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        error += (actual[i] - expected[i]) * (actual[i] - expected[i]);
        energy += expected[i] * expected[i];
    }
    return std::sqrt(error / energy);
}

// Feeds the whole input through process(in, out, length) in calls whose lengths cycle
// through the given list.
template <class Process>
std::vector<float> ProcessInCalls(Process&& process, const std::vector<float>& input,
                                  const std::vector<std::size_t>& callLengths)
{
    std::vector<float> output(input.size(), 0.0f);
    std::size_t done = 0;
    for (std::size_t call = 0; done < input.size(); ++call)
    {
        const std::size_t length = std::min(callLengths[call % callLengths.size()], input.size() - done);
        process(input.data() + done, output.data() + done, length);
        done += length;
    }
    return output;
}

} // namespace Corvel::Test::Convolution
