#include "Audio/DSP/CBaseCoreDSPFilter.h"
#include "Audio/DSP/CFilterBypassManager.h"
#include "Audio/DSP/CFilterProductInfo.h"
#include "Audio/DSP/CProcessInfo.h"
#include "Bench/Audio/DSP/StereoBlockBench.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>

using namespace Corvel::Audio::DSP;
using namespace Corvel::Audio::DSP::BenchSupport;

// Goal: a bypass manager in the middle of a crossfade costs at most 1.5x a plain loop
// doing the same arithmetic (fade the input into a scratch buffer, mix dry and wet into
// the output), on stereo blocks of 512 samples around an item that does nothing.

namespace {

// Leaves its streams as they are, so that only the manager's work is measured.
class CIdleItem : public CBaseCoreDSPFilter
{
public:
    CIdleItem()
        : m_ProcessInfo(kChannels, kChannels)
    {
    }
    IFilter* Clone() const override { return new CIdleItem(*this); }
    const IConstFilterProductInfo& GetProductInfo() const override
    {
        static const CFilterProductInfo info("Ferrand Audio", "Idle");
        return info;
    }
    const IProcessInfo& GetIOConfigurations() const override { return m_ProcessInfo; }

private:
    CProcessInfo m_ProcessInfo;
};

inline float Advance(float g, float step)
{
    return std::min(std::max(g + step, 0.0f), 1.0f);
}

// The fade turns round after every block, so every measured block is a crossfade.
constexpr double kTransitionMs = 100.0;

void BM_BypassCrossfade(benchmark::State& state)
{
    CIdleItem item;
    CProcessSetup setup;
    setup.maxBlockSize = kBlock;
    item.Setup(setup, 48000.0);
    CFilterBypassManager manager;
    manager.Setup(&item, kBlock, 48000.0);
    manager.SetTransitionTime(kTransitionMs);
    CStereo in(0.5f), out(0.0f);
    CProcessData data = StereoBlock(in, out);
    manager.ProcessBlockNoSilenceCheck(data);
    bool bypassed = false;
    for (auto _ : state)
    {
        bypassed = !bypassed;
        manager.SetBypass(bypassed);
        manager.ProcessBlockNoSilenceCheck(data);
        benchmark::DoNotOptimize(out.samples.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BypassCrossfade);

void BM_BypassCrossfadeReference(benchmark::State& state)
{
    CStereo in(0.5f), wet(0.0f), out(0.0f);
    const float magnitude = static_cast<float>(999.999952502551 / (48000.0 * kTransitionMs));
    float step = magnitude;
    float mix = 1.0f;
    for (auto _ : state)
    {
        step = -step;
        const float* x[kChannels];
        float* w[kChannels];
        float* y[kChannels];
        for (std::int32_t c = 0; c < kChannels; ++c)
        {
            x[c] = in.streams.GetAt(c).GetConstData();
            w[c] = wet.streams.GetAt(c).GetData();
            y[c] = out.streams.GetAt(c).GetData();
        }
        for (std::int32_t c = 0; c < kChannels; ++c)
        {
            float g = mix;
            for (std::int32_t t = 0; t < kBlock; ++t)
            {
                w[c][t] = Flush(g * x[c][t]);
                g = Advance(g, step);
            }
        }
        benchmark::DoNotOptimize(wet.samples.data());
        float end = mix;
        for (std::int32_t c = 0; c < kChannels; ++c)
        {
            float g = mix;
            for (std::int32_t t = 0; t < kBlock; ++t)
            {
                y[c][t] = Flush((1.0f - g * g) * x[c][t] + g * w[c][t]);
                g = Advance(g, step);
            }
            end = g;
        }
        mix = end;
        benchmark::DoNotOptimize(out.samples.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BypassCrossfadeReference);

} // namespace
