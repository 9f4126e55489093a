#include "Audio/DSP/Filters/CButterworthHighPassFilter.h"
#include "Audio/DSP/Filters/CButterworthLowPassFilter.h"
#include "Bench/Audio/DSP/FilterBlockBench.h"
#include "Bench/Support/RunTimeValues.h"
#include "Bench/Support/SameOutput.h"
#include "Tests/Audio/DSP/Filters/SectionFilterTestSupport.h"

#include <benchmark/benchmark.h>

#include <cstdint>

using namespace Corvel::Audio::DSP;
using namespace Corvel::Audio::DSP::BenchSupport;
using namespace Corvel::Audio::DSP::Filters;

// Goal: a Butterworth cut without ramps costs at most 1.2x a plain loop of the same
// stages per sample and channel (the product's first-order cuts, and a fourth-order
// cut); while its cutoff ramps, the redesign after every sample dominates (stereo
// blocks of 512 samples, planar).

namespace {

CButterworthFilter::CSettings Settings()
{
    CButterworthFilter::CSettings settings;
    settings.channels = kChannels;
    settings.maxOrder = 20;
    return settings;
}

template <class TFilter>
void SteadyCut(benchmark::State& state)
{
    TFilter filter(Settings());
    SetUpForBlocks(filter, {1000.0, static_cast<double>(state.range(0))});
    RunSteadyBlocks(state, filter);
}

template <class TFilter>
void CutoffRamp(benchmark::State& state)
{
    TFilter filter(Settings());
    SetUpForBlocks(filter, {1000.0, 1.0});
    TestSupport::CParamsRamp ramp(filter);
    bool up = false;
    RunBlocks(state, filter, [&] {
        up = !up;
        return &ramp.Prepare({up ? 500.0 : 2000.0, 1.0}, {up ? 2000.0 : 500.0, 1.0}, kBlock);
    });
}

// The plain loop of the first-order cut at full weight: the weighted input, the
// section, the weighted sum and the same flushes, frame by frame over both channels.
void BM_ButterworthFirstOrderReference(benchmark::State& state)
{
    CStereo in(0.0f), out(0.0f);
    FillWithNoise(in);
    double b0 = 0.99, b1 = -0.99, f1 = 0.98, w = 1.0;
    // Run-time values, as the filter's are: no product folds away.
    Corvel::Bench::HideRunTimeValues(b0, b1, f1, w);
    double s[kChannels][2] = {};
    auto runBlock = [&] {
        benchmark::DoNotOptimize(in.samples.data());
        const float* input[kChannels] = {in.samples.data(), in.samples.data() + kBlock};
        float* output[kChannels] = {out.samples.data(), out.samples.data() + kBlock};
        for (std::int32_t t = 0; t < kBlock; ++t)
            for (std::int32_t c = 0; c < kChannels; ++c)
            {
                const double v = input[c][t];
                const double x = w * v;
                const double y = FlushTiny(b0 * x + b1 * s[c][0] + f1 * s[c][1]);
                s[c][0] = x;
                s[c][1] = y;
                output[c][t] = Flush(static_cast<float>((1.0 - w) * v + y));
            }
        benchmark::DoNotOptimize(out.samples.data());
        benchmark::ClobberMemory();
    };
    // By design stand-in coefficients, not the filter's own: the loop must keep them and
    // sound, no more.
    runBlock();
    if (!Corvel::Bench::CheckSameResult(state, b0 == 0.99 && b1 == -0.99 && f1 == 0.98 && w == 1.0,
                                        "the loop lost its coefficients") ||
        !Corvel::Bench::CheckAudible(state, "the reference cut", out.samples.data(), out.samples.size()))
        return;
    for (auto _ : state)
        runBlock();
    state.SetItemsProcessed(state.iterations() * kBlock * kChannels);
}
BENCHMARK(BM_ButterworthFirstOrderReference);

// Two sections of direct form I, the last at full weight.
void BM_ButterworthFourthOrderReference(benchmark::State& state)
{
    CStereo in(0.0f), out(0.0f);
    FillWithNoise(in);
    constexpr double kCoefficients[2][5] = {{0.02, 0.04, 0.02, 1.6, -0.7}, {0.03, 0.06, 0.03, 1.7, -0.8}};
    double c[2][5];
    for (int j = 0; j < 2; ++j)
        for (int k = 0; k < 5; ++k)
            c[j][k] = kCoefficients[j][k];
    double w = 1.0;
    Corvel::Bench::HideRunTimeValues(c, w);
    double s[kChannels][2][4] = {};
    auto runBlock = [&] {
        benchmark::DoNotOptimize(in.samples.data());
        const float* input[kChannels] = {in.samples.data(), in.samples.data() + kBlock};
        float* output[kChannels] = {out.samples.data(), out.samples.data() + kBlock};
        for (std::int32_t t = 0; t < kBlock; ++t)
            for (std::int32_t k = 0; k < kChannels; ++k)
            {
                double x = input[k][t];
                double v = x;
                for (std::int32_t j = 0; j < 2; ++j)
                {
                    const double in = j == 1 ? w * v : x;
                    double* m = s[k][j];
                    const double y = FlushTiny(c[j][0] * in + c[j][1] * m[0] + c[j][2] * m[1] + c[j][3] * m[2] +
                                               c[j][4] * m[3]);
                    m[1] = m[0];
                    m[0] = in;
                    m[3] = m[2];
                    m[2] = y;
                    x = j == 1 ? (1.0 - w) * v + y : y;
                    v = x;
                }
                output[k][t] = Flush(static_cast<float>(x));
            }
        benchmark::DoNotOptimize(out.samples.data());
        benchmark::ClobberMemory();
    };
    // By design stand-in coefficients, not the filter's own: the loop must keep them and
    // sound, no more.
    runBlock();
    bool kept = w == 1.0;
    for (int j = 0; j < 2; ++j)
        for (int k = 0; k < 5; ++k)
            kept = kept && c[j][k] == kCoefficients[j][k];
    if (!Corvel::Bench::CheckSameResult(state, kept, "the loop lost its coefficients") ||
        !Corvel::Bench::CheckAudible(state, "the reference cut", out.samples.data(), out.samples.size()))
        return;
    for (auto _ : state)
        runBlock();
    state.SetItemsProcessed(state.iterations() * kBlock * kChannels);
}
BENCHMARK(BM_ButterworthFourthOrderReference);

BENCHMARK_TEMPLATE(SteadyCut, CButterworthHighPassFilter)->Name("BM_ButterworthHighPassSteady")->ArgName("slope")->Arg(1)->Arg(4);
BENCHMARK_TEMPLATE(SteadyCut, CButterworthLowPassFilter)->Name("BM_ButterworthLowPassSteady")->ArgName("slope")->Arg(1)->Arg(4);
BENCHMARK_TEMPLATE(CutoffRamp, CButterworthHighPassFilter)->Name("BM_ButterworthHighPassCutoffRamp");

} // namespace
