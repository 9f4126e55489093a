#pragma once

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <string>

// A ratio means something only when both sides compute the same thing: the checks each
// benchmark runs once in its set-up, before the timed loop, and the message that fails it.
namespace Corvel::Bench
{

// The largest difference between two sample runs, where it is, and whether either side
// holds a sample that is not finite (which no tolerance covers).
struct CSampleDifference
{
    double largest = 0.0;
    std::size_t at = 0;
    bool finite = true;
};

template <class T> CSampleDifference CompareSamples(const T* ours, const T* theirs, std::size_t count)
{
    CSampleDifference difference;
    for (std::size_t i = 0; i < count; ++i)
    {
        if (!std::isfinite(ours[i]) || !std::isfinite(theirs[i]))
        {
            difference.finite = false;
            difference.at = i;
            return difference;
        }
        const double d = std::fabs(static_cast<double>(ours[i]) - static_cast<double>(theirs[i]));
        if (d > difference.largest)
            difference.largest = d, difference.at = i;
    }
    return difference;
}

// The largest magnitude of the samples; 0 for none, infinite when one is not finite.
template <class T> double PeakOf(const T* samples, std::size_t count)
{
    double peak = 0.0;
    for (std::size_t i = 0; i < count; ++i)
    {
        if (!std::isfinite(samples[i]))
            return INFINITY;
        peak = std::fmax(peak, std::fabs(static_cast<double>(samples[i])));
    }
    return peak;
}

// Fails the benchmark unless the samples agree within the tolerance; "what" names the
// two sides. Reports the largest difference either way in the counter named (the largest
// over every call with that name). A silent pair agrees on nothing worth timing, so it
// fails too.
template <class T>
bool CheckSameSamples(benchmark::State& state, const char* what, const T* ours, const T* theirs, std::size_t count,
                      double tolerance = 1e-6, const char* counter = "yardstick_max_difference")
{
    const CSampleDifference difference = CompareSamples(ours, theirs, count);
    const auto known = state.counters.find(counter);
    const double before = known != state.counters.end() ? known->second.value : 0.0;
    state.counters[counter] = std::fmax(before, difference.largest);
    char message[256];
    if (!difference.finite)
        std::snprintf(message, sizeof message, "%s: a sample that is not finite at %zu", what, difference.at);
    else if (difference.largest > tolerance)
        std::snprintf(message, sizeof message, "%s differ by %.3g at sample %zu (at most %.3g allowed)", what,
                      difference.largest, difference.at, tolerance);
    else if (PeakOf(ours, count) == 0.0)
        std::snprintf(message, sizeof message, "%s: both sides are silent", what);
    else
        return true;
    state.SkipWithError(message);
    return false;
}

// For a yardstick that by design does other work than ours (the same code in another
// mode): both sides' output must at least be finite and not silent.
template <class T> bool CheckAudible(benchmark::State& state, const char* what, const T* samples, std::size_t count)
{
    const double peak = PeakOf(samples, count);
    if (std::isfinite(peak) && peak > 0.0)
        return true;
    char message[256];
    std::snprintf(message, sizeof message, "%s: %s output", what, std::isfinite(peak) ? "silent" : "not finite");
    state.SkipWithError(message);
    return false;
}

// Fails the benchmark unless the condition holds; for results that are not samples.
inline bool CheckSameResult(benchmark::State& state, bool same, const std::string& message)
{
    if (!same)
        state.SkipWithError(message.c_str());
    return same;
}

} // namespace Corvel::Bench
