#pragma once

#include <benchmark/benchmark.h>

// Values a plain loop must treat as known only at run time, as a filter's coefficients
// are, so that no product folds away: their addresses escape into the optimiser barrier.
// (Passing each value by reference to benchmark::DoNotOptimize instead lets g++ 12 with
// Google Benchmark 1.7.1 drop the value's initialisation: the loop then computes with
// whatever the stack held.)
namespace Corvel::Bench
{

template <class... T> void HideRunTimeValues(T&... values)
{
    (benchmark::DoNotOptimize(static_cast<void*>(&values)), ...);
    benchmark::ClobberMemory();
}

} // namespace Corvel::Bench
