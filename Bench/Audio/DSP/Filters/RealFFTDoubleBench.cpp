#include "Audio/DSP/RealFFTDouble.h"
#include "Bench/Audio/DSP/Filters/FFTBenchSupport.h"
#include "Bench/Support/PairedTimes.h"
#include "Bench/Support/SameOutput.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#if CORVEL_BENCH_WITH_FFTW3
#include <fftw3.h>
#endif

// Goal: RealFFTDouble costs at most 2x FFTW3's planned (FFTW_MEASURE) double-precision real
// transform of the same size, for every power of two from 64 to 65536. Both transform in
// place and both copy the same input into their buffer first, so that every run sees the
// same numbers. BM_RealFFTDoubleVsFFTW3 times both sides in turns and prints
// x_fftw = RealFFTDouble time / FFTW3 time.

namespace {

using Corvel::Audio::DSP::BenchSupport::FFTSignal;
using Corvel::Audio::DSP::BenchSupport::kLargestFFT;
using Corvel::Audio::DSP::BenchSupport::kSmallestFFT;

// Our transform with its tables sized as the transform object sizes them, the input copied
// in first.
class COursDouble
{
public:
    explicit COursDouble(std::int32_t n)
        : m_N(n)
        , m_Input(FFTSignal<double>(n))
        , m_Buffer(m_Input.size())
        , m_WorkArea(static_cast<std::size_t>(std::sqrt(static_cast<float>(n))) + 2, 0)
        , m_Table(static_cast<std::size_t>(n), 0.0)
    {
    }

    void Run()
    {
        std::memcpy(m_Buffer.data(), m_Input.data(), m_Input.size() * sizeof(double));
        Corvel::Audio::DSP::Algorithm::RealFFTDouble(m_N, 1, m_Buffer.data(), m_WorkArea.data(), m_Table.data());
        benchmark::DoNotOptimize(m_Buffer.data());
        benchmark::ClobberMemory();
    }

    const double* Output() const { return m_Buffer.data(); }

private:
    std::int32_t m_N;
    std::vector<double> m_Input;
    std::vector<double> m_Buffer;
    std::vector<std::int32_t> m_WorkArea;
    std::vector<double> m_Table;
};

void BM_RealFFTDouble(benchmark::State& state)
{
    COursDouble ours(static_cast<std::int32_t>(state.range(0)));
    for (auto _ : state)
        ours.Run();
}
BENCHMARK(BM_RealFFTDouble)->RangeMultiplier(2)->Range(kSmallestFFT, kLargestFFT);

#if CORVEL_BENCH_WITH_FFTW3
// FFTW3's planned in-place double-precision real-to-complex transform, the input copied in first.
class CFFTW3Double
{
public:
    explicit CFFTW3Double(std::int32_t n) : m_Input(FFTSignal<double>(n))
    {
        m_Buffer = fftw_alloc_real(static_cast<std::size_t>(n) + 2);
        m_Plan = fftw_plan_dft_r2c_1d(n, m_Buffer, reinterpret_cast<fftw_complex*>(m_Buffer), FFTW_MEASURE);
    }
    ~CFFTW3Double()
    {
        fftw_destroy_plan(m_Plan);
        fftw_free(m_Buffer);
    }
    CFFTW3Double(const CFFTW3Double&) = delete;
    CFFTW3Double& operator=(const CFFTW3Double&) = delete;

    void Run()
    {
        std::memcpy(m_Buffer, m_Input.data(), m_Input.size() * sizeof(double));
        fftw_execute(m_Plan);
        benchmark::DoNotOptimize(m_Buffer);
        benchmark::ClobberMemory();
    }

    // n / 2 + 1 interleaved complex values.
    const double* Output() const { return m_Buffer; }

private:
    std::vector<double> m_Input;
    double* m_Buffer = nullptr;
    fftw_plan m_Plan = nullptr;
};

void BM_FFTW3PlannedRealTransform(benchmark::State& state)
{
    CFFTW3Double fftw(static_cast<std::int32_t>(state.range(0)));
    for (auto _ : state)
        fftw.Run();
}
BENCHMARK(BM_FFTW3PlannedRealTransform)->RangeMultiplier(2)->Range(kSmallestFFT, kLargestFFT);

// Both sides in turns, in batches long enough that the clock's cost does not count.
void BM_RealFFTDoubleVsFFTW3(benchmark::State& state)
{
    const auto n = static_cast<std::int32_t>(state.range(0));
    COursDouble ours(n);
    CFFTW3Double fftw(n);
    // FFTW's spectrum in our layout (DC, n / 2 term, then R[k], I[k] with X = R - i I)
    // must be ours, within the rounding of a double transform of this size.
    ours.Run();
    fftw.Run();
    std::vector<double> theirs(static_cast<std::size_t>(n));
    theirs[0] = fftw.Output()[0];
    theirs[1] = fftw.Output()[n];
    for (std::int32_t k = 1; k < n / 2; ++k)
        theirs[2 * k] = fftw.Output()[2 * k], theirs[2 * k + 1] = -fftw.Output()[2 * k + 1];
    const double peak = Corvel::Bench::PeakOf(theirs.data(), theirs.size());
    if (!Corvel::Bench::CheckSameSamples(state, "RealFFTDouble and FFTW3", ours.Output(), theirs.data(), theirs.size(),
                                         1e-12 * peak))
        return;
    Corvel::Bench::CPairedTimes("fftw", static_cast<int>(std::max<std::int64_t>(1, 16384 / n)))
        .Run(state, [&] { ours.Run(); }, [&] { fftw.Run(); });
}
BENCHMARK(BM_RealFFTDoubleVsFFTW3)->RangeMultiplier(2)->Range(kSmallestFFT, kLargestFFT);
#endif

} // namespace
