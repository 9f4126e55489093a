#include "Audio/DSP/Filters/RealFFTFloat.h"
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

// Goal: RealFFTFloat costs at most 2x FFTW3's planned (FFTW_MEASURE) single-precision real
// transform of the same size, for every power of two from 64 to 65536. Both transform in
// place and both copy the same input into their buffer first, so that every run sees the
// same numbers. BM_RealFFTFloatVsFFTW3Float times both sides in turns and prints
// x_fftw = RealFFTFloat time / FFTW3 time.

namespace {

using Corvel::Audio::DSP::BenchSupport::FFTSignal;
using Corvel::Audio::DSP::BenchSupport::kLargestFFT;
using Corvel::Audio::DSP::BenchSupport::kSmallestFFT;

// Our transform on its own buffer, the input copied in first.
class COursFloat
{
public:
    explicit COursFloat(std::int32_t n) : m_N(n), m_Input(FFTSignal<float>(n)), m_Buffer(m_Input.size()) {}

    void Run()
    {
        std::memcpy(m_Buffer.data(), m_Input.data(), m_Input.size() * sizeof(float));
        Corvel::Audio::DSP::Algorithm::RealFFTFloat(m_N, 1, m_Buffer.data());
        benchmark::DoNotOptimize(m_Buffer.data());
        benchmark::ClobberMemory();
    }

    const float* Output() const { return m_Buffer.data(); }

private:
    std::int32_t m_N;
    std::vector<float> m_Input;
    std::vector<float> m_Buffer;
};

void BM_RealFFTFloat(benchmark::State& state)
{
    COursFloat ours(static_cast<std::int32_t>(state.range(0)));
    for (auto _ : state)
        ours.Run();
}
BENCHMARK(BM_RealFFTFloat)->RangeMultiplier(2)->Range(kSmallestFFT, kLargestFFT);

#if CORVEL_BENCH_WITH_FFTW3
// FFTW3's planned in-place single-precision real-to-complex transform, the input copied in first.
class CFFTW3Float
{
public:
    explicit CFFTW3Float(std::int32_t n) : m_Input(FFTSignal<float>(n))
    {
        m_Buffer = fftwf_alloc_real(static_cast<std::size_t>(n) + 2);
        m_Plan = fftwf_plan_dft_r2c_1d(n, m_Buffer, reinterpret_cast<fftwf_complex*>(m_Buffer), FFTW_MEASURE);
    }
    ~CFFTW3Float()
    {
        fftwf_destroy_plan(m_Plan);
        fftwf_free(m_Buffer);
    }
    CFFTW3Float(const CFFTW3Float&) = delete;
    CFFTW3Float& operator=(const CFFTW3Float&) = delete;

    void Run()
    {
        std::memcpy(m_Buffer, m_Input.data(), m_Input.size() * sizeof(float));
        fftwf_execute(m_Plan);
        benchmark::DoNotOptimize(m_Buffer);
        benchmark::ClobberMemory();
    }

    // n / 2 + 1 interleaved complex values.
    const float* Output() const { return m_Buffer; }

private:
    std::vector<float> m_Input;
    float* m_Buffer = nullptr;
    fftwf_plan m_Plan = nullptr;
};

void BM_FFTW3FloatInPlace(benchmark::State& state)
{
    CFFTW3Float fftw(static_cast<std::int32_t>(state.range(0)));
    for (auto _ : state)
        fftw.Run();
}
BENCHMARK(BM_FFTW3FloatInPlace)->RangeMultiplier(2)->Range(kSmallestFFT, kLargestFFT);

// Both sides in turns, in batches long enough that the clock's cost does not count.
void BM_RealFFTFloatVsFFTW3Float(benchmark::State& state)
{
    const auto n = static_cast<std::int32_t>(state.range(0));
    COursFloat ours(n);
    CFFTW3Float fftw(n);
    // FFTW's spectrum in our layout (DC, n / 2 term, then R[k], I[k] with X = R - i I)
    // must be ours, within the rounding of a float transform of this size.
    ours.Run();
    fftw.Run();
    std::vector<float> theirs(static_cast<std::size_t>(n));
    theirs[0] = fftw.Output()[0];
    theirs[1] = fftw.Output()[n];
    for (std::int32_t k = 1; k < n / 2; ++k)
        theirs[2 * k] = fftw.Output()[2 * k], theirs[2 * k + 1] = -fftw.Output()[2 * k + 1];
    const double peak = Corvel::Bench::PeakOf(theirs.data(), theirs.size());
    if (!Corvel::Bench::CheckSameSamples(state, "RealFFTFloat and FFTW3", ours.Output(), theirs.data(), theirs.size(),
                                         1e-5 * peak))
        return;
    Corvel::Bench::CPairedTimes("fftw", static_cast<int>(std::max<std::int64_t>(1, 4096 / n)))
        .Run(state, [&] { ours.Run(); }, [&] { fftw.Run(); });
}
BENCHMARK(BM_RealFFTFloatVsFFTW3Float)->RangeMultiplier(2)->Range(kSmallestFFT, kLargestFFT);
#endif

} // namespace
