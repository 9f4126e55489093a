#include "Audio/DSP/CFilterProperties.h"
#include "Audio/DSP/CProcessSetup.h"
#include "Audio/DSP/Filters/CSimpleEQ.h"
#include "Audio/Plugin/CAudioPluginInternals.h"
#include "Audio/Plugin/CAudioPluginSetup.h"
#include "Audio/Plugin/CPackageInfo.h"
#include "Audio/DSP/CFilterProductInfo.h"
#include "Bench/Audio/DSP/FilterBlockBench.h"
#include "Bench/PluginsFilters/HandWrittenCascade.h"
#include "Bench/Support/SameOutput.h"
#include "Bench/Support/ScratchHome.h"
#include "DataModel/CParamsValues.h"
#include "PluginsFilters/CPickupSimFilter.h"
#include "PluginsFilters/StockPickupModels.h"
#include "PluginsFilters/ProductPluginSetup.h"
#include "PluginsFilters/StrumfoldProduct.h"
#include "Tests/Audio/Plugin/InternalsTestSupport.h"

#include <benchmark/benchmark.h>

#include <cstdint>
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

constexpr double kRate = 48000.0;

// The product inside the plug-in internals, run in the wrapper's per-block call order.
class CProductRoad
{
public:
    CProductRoad()
    {
        Corvel::Bench::UseScratchHome();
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

// The cascade is the product's yardstick only while it computes what the product does: a
// fresh product and a fresh cascade on the same noise blocks give the same samples once
// the product took its defaults.
bool CheckCascadeMatchesProduct(benchmark::State& state)
{
    CProductRoad road;
    Corvel::Bench::Strumfold::CHandWrittenCascade cascade;
    CStereo in(0.0f), productOut(0.0f), cascadeOut(0.0f);
    FillWithNoise(in);
    DSP::CProcessData data = StereoBlock(in, productOut);
    const float* src[kChannels] = {in.samples.data(), in.samples.data() + kBlock};
    float* dst[kChannels] = {cascadeOut.samples.data(), cascadeOut.samples.data() + kBlock};
    for (int i = 0; i < 8; ++i)
    {
        road.RunBlock(data);
        cascade.Run(src, dst, kChannels, kBlock);
    }
    return Corvel::Bench::CheckSameSamples(state, "the product and the cascade", productOut.samples.data(),
                                           cascadeOut.samples.data(), productOut.samples.size());
}

void BM_ProductThroughPluginCore(benchmark::State& state)
{
    if (!CheckCascadeMatchesProduct(state))
        return;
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

// The sections active at the defaults, in the product's order, in double precision.
void BM_ProductHandWrittenCascade(benchmark::State& state)
{
    if (!CheckCascadeMatchesProduct(state))
        return;
    CStereo in(0.0f), out(0.0f);
    FillWithNoise(in);
    Corvel::Bench::Strumfold::CHandWrittenCascade cascade;
    const float* src[kChannels] = {in.samples.data(), in.samples.data() + kBlock};
    float* dst[kChannels] = {out.samples.data(), out.samples.data() + kBlock};
    for (auto _ : state)
    {
        cascade.Run(src, dst, kChannels, kBlock);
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

// "Single Hot" at full mix.
void SetUpPickupSimulator(PluginsFilters::CPickupSimFilter& filter)
{
    SetUpForBlocks(filter, {0.0, 100.0, 50.0, 50.0});
}

// The simulator's equaliser with the "Single Hot" values, set directly.
std::unique_ptr<DSP::Filters::CSimpleEQ> MakePickupEqualiser()
{
    DSP::Filters::CSimpleEQ::CSettings settings;
    settings.channels = kChannels;
    settings.bands = 3;
    auto filter = std::make_unique<DSP::Filters::CSimpleEQ>(settings);
    DSP::CProcessSetup setup;
    setup.maxBlockSize = kBlock;
    filter->Setup(setup, kRate);
    DSP::CParamsValues model(PluginsFilters::kPickupParamCount);
    PluginsFilters::ReadStockPickupModel(0, model);
    // The equaliser's own parameters follow the hosted plug-in's "Bypass".
    // Whole properties, objects included: an aggregate reads every entry it maps.
    DSP::CFilterProperties properties;
    properties.InitFromFilter(*filter);
    for (std::int32_t i = 1; i < PluginsFilters::kPickupParamCount; ++i)
    {
        properties.GetParamsValues().SetValue(i - 1, model.GetValue(i));
        properties.GetDirtyFlags(DSP::kParamsKind).GetAt(i - 1).SetDirty();
    }
    filter->SetInputParams(properties);
    return filter;
}

// The direct equaliser is the simulator's yardstick only while both sound the same: fresh
// ones on the same noise blocks give the same samples.
bool CheckEqualiserMatchesSimulator(benchmark::State& state)
{
    PluginsFilters::CPickupSimFilter simulator(kChannels);
    SetUpPickupSimulator(simulator);
    const std::unique_ptr<DSP::Filters::CSimpleEQ> equaliser = MakePickupEqualiser();
    CStereo in(0.0f), simulatorOut(0.0f), equaliserOut(0.0f);
    FillWithNoise(in);
    const DSP::CProcessData simulatorData = StereoBlock(in, simulatorOut);
    const DSP::CProcessData equaliserData = StereoBlock(in, equaliserOut);
    for (int i = 0; i < 8; ++i)
    {
        simulator.ProcessNoSilenceCheck(simulatorData);
        equaliser->ProcessNoSilenceCheck(equaliserData);
    }
    return Corvel::Bench::CheckSameSamples(state, "the simulator and its equaliser", simulatorOut.samples.data(),
                                           equaliserOut.samples.data(), simulatorOut.samples.size());
}

void BM_PickupSimulator(benchmark::State& state)
{
    if (!CheckEqualiserMatchesSimulator(state))
        return;
    PluginsFilters::CPickupSimFilter filter(kChannels);
    SetUpPickupSimulator(filter);
    RunBlocksOf(state, filter);
}

void BM_PickupEqualiserDirect(benchmark::State& state)
{
    if (!CheckEqualiserMatchesSimulator(state))
        return;
    RunBlocksOf(state, *MakePickupEqualiser());
}

} // namespace

BENCHMARK(BM_ProductThroughPluginCore);
BENCHMARK(BM_ProductHandWrittenCascade);
BENCHMARK(BM_PickupSimulator)->Arg(512)->Arg(64);
BENCHMARK(BM_PickupEqualiserDirect)->Arg(512)->Arg(64);
