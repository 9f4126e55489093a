#include "Audio/DSP/CFilterProperties.h"
#include "Audio/DSP/CProcessSetup.h"
#include "Audio/DSP/Filters/CSimpleEQ.h"
#include "Audio/Plugin/CAudioPluginInternals.h"
#include "Audio/Plugin/CAudioPluginSetup.h"
#include "Audio/Plugin/CPackageInfo.h"
#include "Audio/DSP/CFilterProductInfo.h"
#include "Bench/Audio/DSP/FilterBlockBench.h"
#include "DataModel/CParamsValues.h"
#include "PluginsFilters/CPickupSimFilter.h"
#include "PluginsFilters/StockPickupModels.h"
#include "PluginsFilters/ProductPluginSetup.h"
#include "PluginsFilters/StrumfoldProduct.h"
#include "Tests/Audio/Plugin/InternalsTestSupport.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace Corvel::Audio;
using namespace Corvel::Audio::DSP::BenchSupport;
using Corvel::Audio::Plugin::TestSupport::CHostParamAdapter;

// Goals (stereo, 48 kHz, default settings):
// - the whole product through the plug-in core, 512-sample blocks, costs at most 3x a
//   hand-written double-precision cascade of the sections that are active at the
//   defaults (gains, first-order shelves and cuts, the "Single Hot" bell, level);
// - the pickup simulator costs at most 1.3x running its equaliser directly with the
//   same values at 512-sample blocks, at most 2x at 64-sample blocks.

namespace
{

constexpr double kPi = 3.141592653589793;
constexpr double kRate = 48000.0;

// The internals keep preferences under HOME: point it at a folder of the run's own,
// removed again when the run ends.
std::string g_ScratchHome;

void RemoveScratchHome()
{
    std::error_code ignored;
    std::filesystem::remove_all(g_ScratchHome, ignored);
}

void UseScratchHome()
{
    static const bool done = []
    {
        std::string pattern = "/tmp/corvel-bench-home-XXXXXX";
        if (mkdtemp(pattern.data()) != nullptr)
        {
            g_ScratchHome = pattern;
            std::atexit(&RemoveScratchHome);
            setenv("HOME", pattern.c_str(), 1);
        }
        unsetenv("XDG_CONFIG_HOME");
        unsetenv("XDG_DOCUMENTS_DIR");
        unsetenv("XDG_DATA_HOME");
        return true;
    }();
    (void)done;
}

// The product inside the plug-in internals, run in the wrapper's per-block call order.
class CProductRoad
{
public:
    CProductRoad()
    {
        UseScratchHome();
        Plugin::CAudioPluginSetup setup;
        PluginsFilters::InitProductPluginSetup(setup);
        m_pInternals = std::make_unique<Plugin::CAudioPluginInternals>(setup, "TEST");
        Plugin::TestSupport::BuildHostAdapters(*m_pInternals, m_Inputs, m_Outputs, m_OutputObjects);
        m_pInternals->ConnectHostAdapters(&m_Inputs, &m_Outputs, nullptr, nullptr);
        DSP::CProcessSetup processSetup;
        processSetup.maxBlockSize = kBlock;
        processSetup.inputCount = kChannels;
        processSetup.outputCount = kChannels;
        m_pInternals->PrepareProcessing(processSetup, kRate);
    }

    ~CProductRoad() { m_pInternals.reset(); }

    void RunBlock(DSP::CProcessData& data) // audio thread
    {
        Plugin::CAudioPluginInternalsBase& core = *m_pInternals;
        const std::int32_t n = data.sampleCount;
        core.BeginAudioBlock();
        core.AdvanceTimers(n);
        core.GetBypassManager().SetBypass(m_Inputs.GetAt(0).GetValue() > 0.5);
        const DSP::IConstFilterPropertiesVariations* variations = core.ApplyPendingChanges(n);
        data.variations = variations;
        core.GetBypassManager().ProcessBlockNoSilenceCheck(data);
        core.AdvanceOutputTimers(n);
        if (variations != nullptr)
            core.GetParamsVariations().CopyDirtyValues(true);
        core.PostProcessBlock();
        DSP::IOutputDataSync& sync = core.GetOutputDataSync();
        if (sync.IsSyncDue())
        {
            sync.ResetCounter();
            core.GetMainFilter()->UpdateOutputs();
            for (std::int32_t j = 0; j < m_Outputs.GetCount(); ++j)
                m_OutputObjects[j]->StoreValue(core.GetMainFilter()->GetOutputParamsValues().GetValue(j));
            core.SetOutputSyncPending(!core.SyncOutputs(false));
        }
        if (core.IsOutputSyncPending())
            core.SetOutputSyncPending(!core.SyncOutputs(false));
        benchmark::DoNotOptimize(core.GetMainFilter()->GetLatency());
        core.EndAudioBlock(n);
    }

private:
    std::unique_ptr<Plugin::CAudioPluginInternals> m_pInternals;
    Plugin::TestSupport::CHostInputAdapters m_Inputs;
    Plugin::TestSupport::CHostOutputAdapters m_Outputs;
    std::vector<CHostParamAdapter*> m_OutputObjects;
};

void BM_ProductThroughPluginCore(benchmark::State& state)
{
    CProductRoad road;
    CStereo in(0.0f), out(0.0f);
    FillWithNoise(in);
    DSP::CProcessData data = StereoBlock(in, out);
    // The first blocks hand the defaults over and let the hosted equaliser take its model.
    for (int i = 0; i < 8; ++i)
        road.RunBlock(data);
    for (auto _ : state)
    {
        road.RunBlock(data);
        benchmark::DoNotOptimize(out.samples.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBlock * kChannels);
}

// One section of the yardstick: y = b0 x + b1 x1 + b2 x2 + f1 y1 + f2 y2 per channel.
struct CSection
{
    double b0, b1, b2, f1, f2;
    double x1[kChannels] = {}, x2[kChannels] = {}, y1[kChannels] = {}, y2[kChannels] = {};

    double Run(std::int32_t c, double x)
    {
        const double y = FlushTiny(b0 * x + b1 * x1[c] + b2 * x2[c] + f1 * y1[c] + f2 * y2[c]);
        x2[c] = x1[c], x1[c] = x, y2[c] = y1[c], y1[c] = y;
        return y;
    }
};

// First-order section: y = b0 x + b1 x1 + f1 y1 per channel.
struct CFirstOrder
{
    double b0, b1, f1;
    double x1[kChannels] = {}, y1[kChannels] = {};

    double Run(std::int32_t c, double x)
    {
        const double y = FlushTiny(b0 * x + b1 * x1[c] + f1 * y1[c]);
        x1[c] = x, y1[c] = y;
        return y;
    }
};

CFirstOrder OnePoleHighPass(double frequency)
{
    const double w = 2.0 * kPi * frequency / kRate, s = std::sin(w), k = std::cos(w), d = 1.0 / (1.0 + s + k);
    return {(1 + k) * d, -(1 + k) * d, (1 + k - s) * d};
}

CFirstOrder OnePoleLowPass(double frequency)
{
    const double w = 2.0 * kPi * frequency / kRate, s = std::sin(w), k = std::cos(w), d = 1.0 / (1.0 + s + k);
    return {s * d, s * d, (1 - s + k) * d};
}

// First-order high shelf of gain dB: the low-pass part plus the scaled high-pass part.
CFirstOrder FirstOrderHighShelf(double frequency, double dB)
{
    const CFirstOrder low = OnePoleLowPass(frequency), high = OnePoleHighPass(frequency);
    const double g = std::pow(10.0, dB / 20.0);
    return {low.b0 + g * high.b0, low.b1 + g * high.b1, low.f1};
}

CSection Bell(double frequency, double octaves, double dB)
{
    const double w0 = 2.0 * kPi * frequency / kRate;
    const double alpha = std::sin(w0) * octaves * 0.5, a = std::pow(10.0, dB / 40.0), c = std::cos(w0);
    const double n = 1.0 / (alpha / a + 1.0);
    return {(alpha * a + 1) * n, -2 * c * n, (1 - alpha * a) * n, 2 * c * n, (alpha / a - 1) * n};
}

// The sections active at the defaults, in the product's order, in double precision.
void BM_ProductHandWrittenCascade(benchmark::State& state)
{
    CStereo in(0.0f), out(0.0f);
    FillWithNoise(in);
    double pickupGain = std::pow(10.0, 7.0 / 20.0), eqGain = std::pow(10.0, -8.2 / 20.0), outputGain = 1.0,
           level = 1.0;
    benchmark::DoNotOptimize(pickupGain);
    benchmark::DoNotOptimize(eqGain);
    benchmark::DoNotOptimize(outputGain);
    benchmark::DoNotOptimize(level);
    CFirstOrder lowCut = OnePoleHighPass(43.0897);
    CSection bell = Bell(4379.7, 1.32194, 10.0);
    CFirstOrder highCut = OnePoleLowPass(10492.5);
    CFirstOrder brightness = FirstOrderHighShelf(3600.0, 0.0);
    CFirstOrder volumeShelf = FirstOrderHighShelf(4500.0, 0.0);
    for (auto _ : state)
    {
        const float* src[kChannels] = {in.samples.data(), in.samples.data() + kBlock};
        float* dst[kChannels] = {out.samples.data(), out.samples.data() + kBlock};
        for (std::int32_t t = 0; t < kBlock; ++t)
            for (std::int32_t c = 0; c < kChannels; ++c)
            {
                double x = src[c][t] * pickupGain;
                x = lowCut.Run(c, x);
                x = bell.Run(c, x);
                x = highCut.Run(c, x);
                x *= eqGain;
                x = brightness.Run(c, x);
                x *= outputGain;
                x *= level;
                x = volumeShelf.Run(c, x);
                dst[c][t] = Flush(static_cast<float>(x));
            }
        benchmark::DoNotOptimize(out.samples.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBlock * kChannels);
}

// Times blocks of the benchmark's argument length through the filter.
void RunBlocksOf(benchmark::State& state, DSP::IFilter& filter)
{
    CStereo in(0.0f), out(0.0f);
    FillWithNoise(in);
    DSP::CProcessData data = StereoBlock(in, out);
    data.sampleCount = static_cast<std::int32_t>(state.range(0));
    for (int i = 0; i < 8; ++i)
        filter.ProcessNoSilenceCheck(data);
    for (auto _ : state)
    {
        filter.ProcessNoSilenceCheck(data);
        benchmark::DoNotOptimize(out.samples.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * data.sampleCount * kChannels);
}

void BM_PickupSimulator(benchmark::State& state)
{
    PluginsFilters::CPickupSimFilter filter(kChannels);
    // "Single Hot" at full mix.
    SetUpForBlocks(filter, {0.0, 100.0, 50.0, 50.0});
    RunBlocksOf(state, filter);
}

void BM_PickupEqualiserDirect(benchmark::State& state)
{
    DSP::Filters::CSimpleEQ::CSettings settings;
    settings.channels = kChannels;
    settings.bands = 3;
    DSP::Filters::CSimpleEQ filter(settings);
    DSP::CProcessSetup setup;
    setup.maxBlockSize = kBlock;
    filter.Setup(setup, kRate);
    DSP::CParamsValues model(PluginsFilters::kPickupParamCount);
    PluginsFilters::ReadStockPickupModel(0, model);
    // The equaliser's own parameters follow the hosted plug-in's "Bypass".
    // Whole properties, objects included: an aggregate reads every entry it maps.
    DSP::CFilterProperties properties;
    properties.InitFromFilter(filter);
    for (std::int32_t i = 1; i < PluginsFilters::kPickupParamCount; ++i)
    {
        properties.GetParamsValues().SetValue(i - 1, model.GetValue(i));
        properties.GetDirtyFlags(DSP::kParamsKind).GetAt(i - 1).SetDirty();
    }
    filter.SetInputParams(properties);
    RunBlocksOf(state, filter);
}

} // namespace

BENCHMARK(BM_ProductThroughPluginCore);
BENCHMARK(BM_ProductHandWrittenCascade);
BENCHMARK(BM_PickupSimulator)->Arg(512)->Arg(64);
BENCHMARK(BM_PickupEqualiserDirect)->Arg(512)->Arg(64);
