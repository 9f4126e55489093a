#include "Audio/DSP/RealFFTDouble.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#if CORVEL_BENCH_WITH_FFTW3
#include <fftw3.h>
#endif

// Goal: RealFFTDouble costs at most 3x FFTW3's planned (FFTW_MEASURE) real transform of
// the same size, for 256 to 16384 values. Both transform in place and both copy the
// same input into their buffer first, so that every run sees the same numbers.

namespace {

std::vector<double> Signal(std::int32_t n)
{
    std::vector<double> signal(static_cast<std::size_t>(n));
    for (std::int32_t j = 0; j < n; ++j)
        signal[j] = std::sin(0.37 * j) + 0.25 * std::cos(1.91 * j);
    return signal;
}

void BM_RealFFTDouble(benchmark::State& state)
{
    const auto n = static_cast<std::int32_t>(state.range(0));
    const std::vector<double> input = Signal(n);
    std::vector<double> buffer(input.size());
    std::vector<std::int32_t> workArea(static_cast<std::size_t>(std::sqrt(static_cast<float>(n))) + 2, 0);
    std::vector<double> table(static_cast<std::size_t>(n), 0.0);
    for (auto _ : state)
    {
        std::memcpy(buffer.data(), input.data(), input.size() * sizeof(double));
        Corvel::Audio::DSP::Algorithm::RealFFTDouble(n, 1, buffer.data(), workArea.data(), table.data());
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RealFFTDouble)->RangeMultiplier(2)->Range(256, 16384);

#if CORVEL_BENCH_WITH_FFTW3
void BM_FFTW3PlannedRealTransform(benchmark::State& state)
{
    const auto n = static_cast<std::int32_t>(state.range(0));
    const std::vector<double> input = Signal(n);
    double* buffer = fftw_alloc_real(static_cast<std::size_t>(n) + 2);
    fftw_plan plan = fftw_plan_dft_r2c_1d(n, buffer, reinterpret_cast<fftw_complex*>(buffer), FFTW_MEASURE);
    for (auto _ : state)
    {
        std::memcpy(buffer, input.data(), input.size() * sizeof(double));
        fftw_execute(plan);
        benchmark::DoNotOptimize(buffer);
        benchmark::ClobberMemory();
    }
    fftw_destroy_plan(plan);
    fftw_free(buffer);
}
BENCHMARK(BM_FFTW3PlannedRealTransform)->RangeMultiplier(2)->Range(256, 16384);
#endif

} // namespace
