#include "Math/Buffer.h"
#include "Platform/RealFFT/CSplitRadixFFT.h"

#include "Bench/Audio/DSP/Filters/FFTBenchSupport.h"
#include "Bench/Support/PairedTimes.h"
#include "Bench/Support/SameOutput.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#if CORVEL_BENCH_WITH_FFTW3
#include <fftw3.h>
#endif

// Goal: the convolver's real FFT (realfft::CSplitRadixFFT) costs at most 2x FFTW3's planned
// (FFTW_MEASURE) single-precision transform of the same size, forward (r2c) and inverse (c2r),
// at every power of two from 64 to 65536. Every side copies the same input into its buffer
// first. The ...OverFFTW3 entries time both sides alternately in one loop and print
// x_fftw = our time / FFTW3's time.

namespace {

using Corvel::Audio::DSP::BenchSupport::FFTSignal;
using Corvel::Audio::DSP::BenchSupport::kLargestFFT;
using Corvel::Audio::DSP::BenchSupport::kSmallestFFT;

// The spectrum of FFTSignal<float>(n), as the inverse transforms' input.
struct Spectrum
{
    std::vector<float> re;
    std::vector<float> im;
};

Spectrum SignalSpectrum(std::size_t n)
{
    realfft::CSplitRadixFFT fft;
    fft.SetSize(n);
    const std::vector<float> x = FFTSignal<float>(n);
    Spectrum s{std::vector<float>(n / 2 + 1), std::vector<float>(n / 2 + 1)};
    fft.Forward(x.data(), s.re.data(), s.im.data());
    return s;
}

// Our side: the buffers the convolver uses (16-byte aligned), one transform per Run.
class OurForward
{
public:
    explicit OurForward(std::size_t n)
        : m_Input(FFTSignal<float>(n)), m_Buffer(n), m_Re(n / 2 + 1), m_Im(n / 2 + 1)
    {
        m_FFT.SetSize(n);
    }
    void Run()
    {
        std::memcpy(m_Buffer.GetData(), m_Input.data(), m_Input.size() * sizeof(float));
        m_FFT.Forward(m_Buffer.GetData(), m_Re.GetData(), m_Im.GetData());
        benchmark::DoNotOptimize(m_Re.GetData());
        benchmark::DoNotOptimize(m_Im.GetData());
        benchmark::ClobberMemory();
    }

    // The n / 2 + 1 values interleaved, as FFTW3 writes them.
    std::vector<float> Output() const
    {
        std::vector<float> interleaved(2 * m_Re.GetSize());
        for (std::size_t k = 0; k < m_Re.GetSize(); ++k)
            interleaved[2 * k] = m_Re.GetData()[k], interleaved[2 * k + 1] = m_Im.GetData()[k];
        return interleaved;
    }

private:
    realfft::CSplitRadixFFT m_FFT;
    std::vector<float> m_Input;
    partconv::Buffer<float> m_Buffer, m_Re, m_Im;
};

class OurInverse
{
public:
    explicit OurInverse(std::size_t n) : m_Input(SignalSpectrum(n)), m_Re(n / 2 + 1), m_Im(n / 2 + 1), m_Output(n)
    {
        m_FFT.SetSize(n);
    }
    void Run()
    {
        std::memcpy(m_Re.GetData(), m_Input.re.data(), m_Input.re.size() * sizeof(float));
        std::memcpy(m_Im.GetData(), m_Input.im.data(), m_Input.im.size() * sizeof(float));
        m_FFT.Inverse(m_Re.GetData(), m_Im.GetData(), m_Output.GetData());
        benchmark::DoNotOptimize(m_Output.GetData());
        benchmark::ClobberMemory();
    }

    std::vector<float> Output() const { return {m_Output.GetData(), m_Output.GetData() + m_Output.GetSize()}; }

private:
    realfft::CSplitRadixFFT m_FFT;
    Spectrum m_Input;
    partconv::Buffer<float> m_Re, m_Im, m_Output;
};

template <class Side>
void RunSide(benchmark::State& state)
{
    Side side(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
        side.Run();
}

void BM_ConvolutionFFTForward(benchmark::State& state)
{
    RunSide<OurForward>(state);
}
BENCHMARK(BM_ConvolutionFFTForward)->RangeMultiplier(2)->Range(kSmallestFFT, kLargestFFT);

void BM_ConvolutionFFTInverse(benchmark::State& state)
{
    RunSide<OurInverse>(state);
}
BENCHMARK(BM_ConvolutionFFTInverse)->RangeMultiplier(2)->Range(kSmallestFFT, kLargestFFT);

#if CORVEL_BENCH_WITH_FFTW3
// FFTW3's side: out of place (as ours), its own aligned arrays, planned with FFTW_MEASURE;
// every run copies the same input floats into its input array first.
class FFTW3Side
{
public:
    // plan(input array, output array) makes the plan.
    template <class MakePlan>
    FFTW3Side(std::vector<float> input, std::size_t outputFloats, MakePlan&& plan)
        : m_Input(std::move(input))
        , m_In(fftwf_alloc_real(m_Input.size()))
        , m_Out(fftwf_alloc_real(outputFloats))
        , m_Plan(plan(m_In, m_Out))
    {
    }
    ~FFTW3Side()
    {
        fftwf_destroy_plan(m_Plan);
        fftwf_free(m_Out);
        fftwf_free(m_In);
    }
    FFTW3Side(const FFTW3Side&) = delete;
    FFTW3Side& operator=(const FFTW3Side&) = delete;

    void Run()
    {
        std::memcpy(m_In, m_Input.data(), m_Input.size() * sizeof(float));
        fftwf_execute(m_Plan);
        benchmark::DoNotOptimize(m_Out);
        benchmark::ClobberMemory();
    }

    std::vector<float> Output(std::size_t floats) const { return {m_Out, m_Out + floats}; }

private:
    std::vector<float> m_Input;
    float* m_In;
    float* m_Out;
    fftwf_plan m_Plan;
};

// r2c: n real samples in, n / 2 + 1 interleaved complex values out.
class FFTW3Forward : public FFTW3Side
{
public:
    static constexpr bool kUnscaledInverse = false;
    explicit FFTW3Forward(std::size_t n)
        : FFTW3Side(FFTSignal<float>(n), n + 2, [n](float* in, float* out) {
            return fftwf_plan_dft_r2c_1d(static_cast<int>(n), in, reinterpret_cast<fftwf_complex*>(out),
                                         FFTW_MEASURE);
        })
    {
    }
};

// c2r: the spectrum of FFTSignal<float>(n), interleaved, in; n real samples out.
class FFTW3Inverse : public FFTW3Side
{
public:
    static constexpr bool kUnscaledInverse = true;
    explicit FFTW3Inverse(std::size_t n)
        : FFTW3Side(Interleaved(SignalSpectrum(n)), n, [n](float* in, float* out) {
            return fftwf_plan_dft_c2r_1d(static_cast<int>(n), reinterpret_cast<fftwf_complex*>(in), out,
                                         FFTW_MEASURE);
        })
    {
    }

private:
    static std::vector<float> Interleaved(const Spectrum& s)
    {
        std::vector<float> interleaved(2 * s.re.size());
        for (std::size_t k = 0; k < s.re.size(); ++k)
        {
            interleaved[2 * k] = s.re[k];
            interleaved[2 * k + 1] = s.im[k];
        }
        return interleaved;
    }
};

void BM_FFTW3FloatForward(benchmark::State& state)
{
    RunSide<FFTW3Forward>(state);
}
BENCHMARK(BM_FFTW3FloatForward)->RangeMultiplier(2)->Range(kSmallestFFT, kLargestFFT);

void BM_FFTW3FloatInverse(benchmark::State& state)
{
    RunSide<FFTW3Inverse>(state);
}
BENCHMARK(BM_FFTW3FloatInverse)->RangeMultiplier(2)->Range(kSmallestFFT, kLargestFFT);

// Batches of ours and of FFTW3's in turns; batches of at least 8 transforms let each side
// run from warm caches as in its own entry.
template <class Ours, class Theirs>
void RunRatio(benchmark::State& state)
{
    const auto n = static_cast<std::size_t>(state.range(0));
    Ours ours(n);
    Theirs theirs(n);
    // The same values within the rounding of a float transform of this size. FFTW3's
    // inverse is unscaled where ours scales by 1 / n: that scale is taken out here.
    ours.Run();
    theirs.Run();
    const std::vector<float> ourValues = ours.Output();
    std::vector<float> theirValues = theirs.Output(ourValues.size());
    if (theirs.kUnscaledInverse)
        for (float& value : theirValues)
            value /= static_cast<float>(n);
    const double peak = Corvel::Bench::PeakOf(theirValues.data(), theirValues.size());
    if (!Corvel::Bench::CheckSameSamples(state, "the convolver's FFT and FFTW3", ourValues.data(), theirValues.data(),
                                         ourValues.size(), 1e-5 * peak))
        return;
    Corvel::Bench::CPairedTimes("fftw", static_cast<int>(std::max<std::size_t>(8, 16384 / n)))
        .Run(state, [&] { ours.Run(); }, [&] { theirs.Run(); });
}

void BM_ConvolutionFFTForwardOverFFTW3(benchmark::State& state)
{
    RunRatio<OurForward, FFTW3Forward>(state);
}
BENCHMARK(BM_ConvolutionFFTForwardOverFFTW3)->RangeMultiplier(2)->Range(kSmallestFFT, kLargestFFT);

void BM_ConvolutionFFTInverseOverFFTW3(benchmark::State& state)
{
    RunRatio<OurInverse, FFTW3Inverse>(state);
}
BENCHMARK(BM_ConvolutionFFTInverseOverFFTW3)->RangeMultiplier(2)->Range(kSmallestFFT, kLargestFFT);
#endif

} // namespace
