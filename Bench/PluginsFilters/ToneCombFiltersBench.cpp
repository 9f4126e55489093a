#include "Bench/Audio/DSP/FilterBlockBench.h"
#include "PluginsFilters/CBodyCombFilter.h"
#include "PluginsFilters/CGuitarToneFilter.h"
#include "Bench/Support/RunTimeValues.h"
#include "Bench/Support/SameOutput.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

using namespace Corvel::Audio::DSP;
using namespace Corvel::Audio::DSP::BenchSupport;

// Goal: the tone and comb filters, per sample and channel, cost at most 1.25x a plain
// loop doing the same arithmetic over the same streams (stereo blocks of 512 samples,
// planar, 48 kHz). The comb is compared in both of its states against a loop doing that
// state's work: BM_CombFilterSettled with BM_CombReferenceSettled, BM_CombFilterGliding
// with BM_CombReferenceGliding.

namespace {

// Blocks enough for the comb's glide to come to rest from any start (it settles to
// the last bit within about 80 blocks).
constexpr int kSettleBlocks = 200;
// Blocks between two jumps of the thickness while gliding: too few for the glide to
// come to rest, so every timed block glides.
constexpr int kGlideBlocks = 16;
constexpr double kThinMillimetres = 20.0;
constexpr double kThickMillimetres = 90.0;
constexpr double kAmount = 60.0;

double DelayOf(double millimetres)
{
    return millimetres * PluginsFilters::CBodyCombFilter::kSecondsPerMillimetre * 48000.0;
}

void BM_ToneFilterSteady(benchmark::State& state)
{
    PluginsFilters::CGuitarToneFilter filter(kChannels);
    SetUpForBlocks(filter, {4.0});
    RunSteadyBlocks(state, filter);
}

// The comb with its delay at rest: no glide left to compute.
void BM_CombFilterSettled(benchmark::State& state)
{
    PluginsFilters::CBodyCombFilter filter(kChannels);
    SetUpForBlocks(filter, {37.0, kAmount, 0.0});
    CStereo in(0.0f), out(0.0f);
    FillWithNoise(in);
    const CProcessData data = StereoBlock(in, out);
    for (int k = 0; k < kSettleBlocks; ++k)
        filter.ProcessNoSilenceCheck(data);
    for (auto _ : state)
    {
        filter.ProcessNoSilenceCheck(data);
        benchmark::DoNotOptimize(out.samples.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBlock * kChannels);
}

// The comb while its delay glides: the thickness jumps every kGlideBlocks blocks
// (outside the timed part).
void BM_CombFilterGliding(benchmark::State& state)
{
    PluginsFilters::CBodyCombFilter filter(kChannels);
    SetUpForBlocks(filter, {kThinMillimetres, kAmount, 0.0});
    CStereo in(0.0f), out(0.0f);
    FillWithNoise(in);
    const CProcessData data = StereoBlock(in, out);
    for (int k = 0; k < kSettleBlocks; ++k)
        filter.ProcessNoSilenceCheck(data);
    int block = 0;
    bool thick = false;
    for (auto _ : state)
    {
        if (block++ % kGlideBlocks == 0)
        {
            state.PauseTiming();
            thick = !thick;
            TestSupport::SetParams(filter, {thick ? kThickMillimetres : kThinMillimetres, kAmount, 0.0});
            state.ResumeTiming();
        }
        filter.ProcessNoSilenceCheck(data);
        benchmark::DoNotOptimize(out.samples.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBlock * kChannels);
}

// Direct form I over the same streams, frame by frame.
void BM_ToneReferenceLoop(benchmark::State& state)
{
    CStereo in(0.0f), out(0.0f);
    FillWithNoise(in);
    double b0 = 0.02, b1 = 0.04, b2 = 0.02, f1 = 1.6, f2 = -0.68;
    Corvel::Bench::HideRunTimeValues(b0, b1, b2, f1, f2);
    double x1[kChannels] = {}, x2[kChannels] = {}, y1[kChannels] = {}, y2[kChannels] = {};
    auto runBlock = [&] {
        const float* src[kChannels] = {in.samples.data(), in.samples.data() + kBlock};
        float* dst[kChannels] = {out.samples.data(), out.samples.data() + kBlock};
        for (std::int32_t t = 0; t < kBlock; ++t)
            for (std::int32_t c = 0; c < kChannels; ++c)
            {
                const double x = src[c][t];
                const double y = FlushTiny(b0 * x + b1 * x1[c] + b2 * x2[c] + f1 * y1[c] + f2 * y2[c]);
                dst[c][t] = Flush(static_cast<float>(y));
                x2[c] = x1[c], x1[c] = x, y2[c] = y1[c], y1[c] = y;
            }
        benchmark::DoNotOptimize(out.samples.data());
        benchmark::ClobberMemory();
    };
    // By design a stand-in section, not the tone filter's own: it must keep its values
    // and sound, no more.
    runBlock();
    if (!Corvel::Bench::CheckSameResult(state, b0 == 0.02 && b1 == 0.04 && b2 == 0.02 && f1 == 1.6 && f2 == -0.68,
                                        "the loop lost its coefficients") ||
        !Corvel::Bench::CheckAudible(state, "the reference section", out.samples.data(), out.samples.size()))
        return;
    for (auto _ : state)
        runBlock();
    state.SetItemsProcessed(state.iterations() * kBlock * kChannels);
}

// The comb's per-channel work on rings of 32 samples, on the heap with a mask known
// only at run time, as a set-up sizes them. The values the filter reads from its state
// are hidden from the optimiser, so that no constant folds.
struct CCombReference
{
    CCombReference()
        : storage(kChannels * 32, 0.0)
    {
        lines[0] = storage.data();
        lines[1] = storage.data() + 32;
        Corvel::Bench::HideRunTimeValues(mask, coefficient, wet, dry);
    }

    // By design the comb's arithmetic on a short ring, not the filter's own samples: it
    // must keep its values and sound, no more.
    bool Check(benchmark::State& state, const CStereo& out) const
    {
        return Corvel::Bench::CheckSameResult(state, mask == 31 && coefficient == 0.00095 && wet == 0.3 && dry == 0.7,
                                              "the comb loop lost its values") &&
               Corvel::Bench::CheckAudible(state, "the reference comb", out.samples.data(), out.samples.size());
    }

    // Per channel a write, an interpolated read e + f samples back, and the mix.
    void MixFrame(const float* const* src, float* const* dst, std::int32_t t, std::int32_t e, double f)
    {
        for (std::int32_t c = 0; c < kChannels; ++c)
        {
            const double x = src[c][t];
            const std::int32_t at = (position[c] + 1) & mask;
            position[c] = at;
            lines[c][at] = x;
            const double g0 = lines[c][(at - e) & mask];
            const double g1 = lines[c][(at - e - 1) & mask];
            dst[c][t] = Flush(static_cast<float>((g0 + (g1 - g0) * f) * wet + x * dry));
        }
    }

    std::vector<double> storage;
    double* lines[kChannels];
    std::int32_t mask = 31;
    std::int32_t position[kChannels] = {};
    double coefficient = 0.00095;
    double wet = 0.3;
    double dry = 0.7;
};

// Settled: the delay holds still, so its whole and fractional parts are taken once a
// block.
void BM_CombReferenceSettled(benchmark::State& state)
{
    CStereo in(0.0f), out(0.0f);
    FillWithNoise(in);
    CCombReference comb;
    double delay = DelayOf(37.0);
    auto runBlock = [&] {
        const float* src[kChannels] = {in.samples.data(), in.samples.data() + kBlock};
        float* dst[kChannels] = {out.samples.data(), out.samples.data() + kBlock};
        Corvel::Bench::HideRunTimeValues(delay);
        const std::int32_t e = static_cast<std::int32_t>(delay);
        const double f = delay - e;
        for (std::int32_t t = 0; t < kBlock; ++t)
            comb.MixFrame(src, dst, t, e, f);
        benchmark::DoNotOptimize(out.samples.data());
        benchmark::ClobberMemory();
    };
    runBlock();
    if (!comb.Check(state, out))
        return;
    for (auto _ : state)
        runBlock();
    state.SetItemsProcessed(state.iterations() * kBlock * kChannels);
}

// Gliding: the delay moves towards its target every sample, and the target jumps on the
// filter's schedule.
void BM_CombReferenceGliding(benchmark::State& state)
{
    CStereo in(0.0f), out(0.0f);
    FillWithNoise(in);
    CCombReference comb;
    double current = DelayOf(kThinMillimetres);
    double target = current;
    int block = 0;
    bool thick = false;
    auto runBlock = [&] {
        const float* src[kChannels] = {in.samples.data(), in.samples.data() + kBlock};
        float* dst[kChannels] = {out.samples.data(), out.samples.data() + kBlock};
        for (std::int32_t t = 0; t < kBlock; ++t)
        {
            current = FlushTiny(current + (target - current) * comb.coefficient);
            const std::int32_t e = static_cast<std::int32_t>(current);
            comb.MixFrame(src, dst, t, e, current - e);
        }
        benchmark::DoNotOptimize(out.samples.data());
        benchmark::ClobberMemory();
    };
    // A block at rest before the first jump; the glide itself starts from the same delay.
    runBlock();
    if (!comb.Check(state, out))
        return;
    for (auto _ : state)
    {
        if (block++ % kGlideBlocks == 0)
        {
            state.PauseTiming();
            thick = !thick;
            target = DelayOf(thick ? kThickMillimetres : kThinMillimetres);
            Corvel::Bench::HideRunTimeValues(target);
            state.ResumeTiming();
        }
        runBlock();
    }
    state.SetItemsProcessed(state.iterations() * kBlock * kChannels);
}

} // namespace

BENCHMARK(BM_ToneFilterSteady);
BENCHMARK(BM_ToneReferenceLoop);
BENCHMARK(BM_CombFilterSettled);
BENCHMARK(BM_CombReferenceSettled);
BENCHMARK(BM_CombFilterGliding);
BENCHMARK(BM_CombReferenceGliding);
