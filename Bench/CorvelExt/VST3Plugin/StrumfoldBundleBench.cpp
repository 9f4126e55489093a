#include "Audio/DSP/CProcessData.h"
#include "Audio/DSP/CProcessSetup.h"
#include "Bench/PluginsFilters/HandWrittenCascade.h"
#include "Bench/Support/PairedTimes.h"
#include "Bench/Support/SameOutput.h"
#include "Bench/Support/ScratchHome.h"
#include "PluginsFilters/CStrumfold.h"
#include "Tests/Audio/DSP/TestAudioBuffers.h"
#include "Tests/CorvelExt/VST3Plugin/Bundle/VST3TestHost.h"
#include "Tests/Support/CountingAllocator.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

// The product as a host meets it: the built VST3 bundle, loaded through the module's
// exports alone, next to its filter chain run directly on the same blocks and next to
// the hand-written cascade of what the defaults leave active. Reports, per block size and
// channel count, "x_chain" (bundle ÷ chain), "x_cascade" (bundle ÷ cascade) and
// "chain_x_cascade" (chain ÷ cascade); and "chain_x_float_cascade", the chain against the
// same cascade with a float stream between the filters, as the product's filters pass
// their samples on, run in the fastest order found for that arithmetic.
// Goals (48 kHz, defaults): at 64 samples the bundle at most 1.5x the chain and the chain
// at most 1.5x the cascade; at 1024 samples at most 1.2x and 1.5x. With two parameters
// automated on every block, at most 1.3x the same bundle without ("x_still"). The audio
// thread allocates nothing and never waits ("allocations" and "waits" stay 0).

namespace
{

using namespace Corvel::Test::VST3Host;
using Corvel::Audio::DSP::TestSupport::CTestAudioBuffers;
using Corvel::Bench::CPairedTimes;
using Corvel::Bench::Strumfold::CFloatStreamsCascade;
using Corvel::Bench::Strumfold::CHandWrittenCascade;
namespace DSP = Corvel::Audio::DSP;

constexpr double kRate = 48000.0;
constexpr std::int32_t kMaxBlock = 1024;

void FillWithNoise(float* samples, std::int32_t count, std::uint32_t seed)
{
    for (std::int32_t t = 0; t < count; ++t)
    {
        seed = seed * 1664525u + 1013904223u;
        samples[t] = static_cast<float>(seed >> 8) / 16777216.0f - 0.5f;
    }
}

// The module is entered once for the whole run and never left: the core's threads run
// its code until the process ends.
CModule* GetModule()
{
    static CModule* module = []() -> CModule*
    {
        Corvel::Bench::UseScratchHome();
        auto* loaded = new CModule();
        if (!loaded->Load(CORVEL_VST3_PRODUCT_BUNDLE))
        {
            std::fprintf(stderr, "%s\n", loaded->GetError().c_str());
            return nullptr;
        }
        return loaded;
    }();
    return module;
}

// One instance prepared for blocks of up to kMaxBlock samples. A mono request the
// plug-in refuses runs on stereo buses with the signal on both inputs, as hosts fan a
// mono track out to a stereo plug-in.
class CBundleSide
{
public:
    bool Open(std::int32_t channels)
    {
        CModule* module = GetModule();
        if (module == nullptr || !m_Instance.Create(*module))
            return false;
        m_Instance.busChannels = channels;
        if (!m_Instance.Prepare(kRate, kMaxBlock))
            return false;
        for (std::int32_t c = 0; c < CPluginInstance::kChannels; ++c)
            FillWithNoise(m_Instance.Input(c), kMaxBlock, 12345u + static_cast<std::uint32_t>(c % channels));
        return true;
    }

    // The host identifier of the parameter with this title; kNoParamId when none.
    VST3::ParamID FindId(const char* title) const
    {
        const std::int32_t index = m_Instance.FindParameter(title);
        VST3::ParameterInfo info{};
        if (index < 0 || m_Instance.Controller()->getParameterInfo(index, info) != VST3::kResultOk)
            return VST3::kNoParamId;
        return info.id;
    }

    void Process(std::int32_t n, VST3::IParameterChanges* changes = nullptr)
    {
        m_Instance.Process(n, changes);
        benchmark::DoNotOptimize(m_Instance.Output(0)[0]);
        benchmark::ClobberMemory();
    }

    const float* Output(std::int32_t channel) { return m_Instance.Output(channel); }

    bool IsMono() const { return m_Instance.IsArrangementAccepted() && m_Instance.busChannels == 1; }

private:
    CPluginInstance m_Instance;
};

// The product's filter chain, set up with its defaults for the same channels.
class CChainSide
{
public:
    explicit CChainSide(std::int32_t channels) : m_In(channels, kMaxBlock), m_Out(channels, kMaxBlock)
    {
        DSP::CProcessSetup setup;
        setup.applyDefaults = true;
        setup.maxBlockSize = kMaxBlock;
        setup.inputCount = channels;
        setup.outputCount = channels;
        m_Chain.Setup(setup, kRate);
        for (std::int32_t c = 0; c < channels; ++c)
            FillWithNoise(&m_In.At(c, 0), kMaxBlock, 12345u + static_cast<std::uint32_t>(c));
        m_Data.inputs = &m_In.Streams();
        m_Data.outputs = &m_Out.Streams();
    }

    void Process(std::int32_t n)
    {
        m_Data.sampleCount = n;
        m_Chain.ProcessNoSilenceCheck(m_Data);
        benchmark::DoNotOptimize(m_Out.At(0, 0));
        benchmark::ClobberMemory();
    }

    const float* Output(std::int32_t channel) { return &m_Out.At(channel, 0); }

private:
    PluginsFilters::CStrumfold m_Chain;
    CTestAudioBuffers m_In;
    CTestAudioBuffers m_Out;
    DSP::CProcessData m_Data;
};

template <class Cascade> class TCascadeSide
{
public:
    explicit TCascadeSide(std::int32_t channels) : m_Channels(channels), m_In(channels, kMaxBlock), m_Out(channels, kMaxBlock)
    {
        for (std::int32_t c = 0; c < channels; ++c)
        {
            FillWithNoise(&m_In.At(c, 0), kMaxBlock, 12345u + static_cast<std::uint32_t>(c));
            m_Src[c] = &m_In.At(c, 0);
            m_Dst[c] = &m_Out.At(c, 0);
        }
    }

    void Process(std::int32_t n)
    {
        m_Cascade.Run(m_Src, m_Dst, m_Channels, n);
        benchmark::DoNotOptimize(m_Out.At(0, 0));
        benchmark::ClobberMemory();
    }

    const float* Output(std::int32_t channel) { return &m_Out.At(channel, 0); }

private:
    std::int32_t m_Channels;
    CTestAudioBuffers m_In;
    CTestAudioBuffers m_Out;
    const float* m_Src[2] = {};
    float* m_Dst[2] = {};
    Cascade m_Cascade;
};

using CCascadeSide = TCascadeSide<CHandWrittenCascade>;
using CFloatCascadeSide = TCascadeSide<CFloatStreamsCascade>;

// Heap allocations ("allocations") and voluntary context switches, that is waits on a
// lock or any other blocking call ("waits"), of this thread over 256 more blocks.
template <class Block> void CountAudioThreadCosts(benchmark::State& state, Block&& block)
{
    auto switches = []
    {
        rusage usage{};
        getrusage(RUSAGE_THREAD, &usage);
        return usage.ru_nvcsw;
    };
    const long before = switches();
    Corvel::Test::CAllocationCounter counter;
    for (int i = 0; i < 256; ++i)
        block();
    state.counters["allocations"] = static_cast<double>(counter.GetCount());
    state.counters["waits"] = static_cast<double>(switches() - before);
}

// The bundle, and the chain and the cascade on the channels its buses took.
struct CThreeSides
{
    bool Open(benchmark::State& state, std::int32_t channels, std::int32_t block)
    {
        if (!bundle.Open(channels))
        {
            state.SkipWithError("the bundle did not load or prepare");
            return false;
        }
        const std::int32_t chainChannels = bundle.IsMono() ? 1 : 2;
        chain = std::make_unique<CChainSide>(chainChannels);
        cascade = std::make_unique<CCascadeSide>(chainChannels);
        floatCascade = std::make_unique<CFloatCascadeSide>(chainChannels);
        // The first blocks hand the defaults over and let the hosted pickup core take its model.
        for (int i = 0; i < 16; ++i)
            bundle.Process(block), chain->Process(block), cascade->Process(block), floatCascade->Process(block);
        return CheckSameOutputs(state, chainChannels, block);
    }

    // All three started from reset on the same blocks, so the warm-up's last block must
    // come out the same on every side.
    bool CheckSameOutputs(benchmark::State& state, std::int32_t channels, std::int32_t block)
    {
        const auto n = static_cast<std::size_t>(block);
        for (std::int32_t c = 0; c < channels; ++c)
            if (!Corvel::Bench::CheckSameSamples(state, "the chain and the cascade", chain->Output(c),
                                                 cascade->Output(c), n, 1e-6, "cascade_max_difference") ||
                !Corvel::Bench::CheckSameSamples(state, "the chain and the float-stream cascade", chain->Output(c),
                                                 floatCascade->Output(c), n, 1e-6, "float_cascade_max_difference") ||
                !Corvel::Bench::CheckSameSamples(state, "the bundle and the chain", bundle.Output(c),
                                                 chain->Output(c), n, 1e-6, "chain_max_difference"))
                return false;
        return true;
    }

    CBundleSide bundle;
    std::unique_ptr<CChainSide> chain;
    std::unique_ptr<CCascadeSide> cascade;
    std::unique_ptr<CFloatCascadeSide> floatCascade;
};

// Enough calls per batch that a batch spans well over the clock's resolution.
int CallsPerBatch(std::int32_t block)
{
    return block >= 512 ? 8 : 32;
}

// Arguments: block size, channels.
void BM_BundleAtDefaults(benchmark::State& state)
{
    const auto block = static_cast<std::int32_t>(state.range(0));
    const auto channels = static_cast<std::int32_t>(state.range(1));
    CThreeSides sides;
    if (!sides.Open(state, channels, block))
        return;
    CBundleSide& bundle = sides.bundle;
    CChainSide& chain = *sides.chain;
    CCascadeSide& cascade = *sides.cascade;
    CFloatCascadeSide& floatCascade = *sides.floatCascade;

    CPairedTimes(std::vector<std::string>{"chain", "cascade", "float_cascade"}, CallsPerBatch(block))
        .Run(
            state, [&] { bundle.Process(block); }, [&] { chain.Process(block); },
            [&] { cascade.Process(block); }, [&] { floatCascade.Process(block); });
    const double chainNs = state.counters["chain_ns"], cascadeNs = state.counters["cascade_ns"];
    const double floatCascadeNs = state.counters["float_cascade_ns"];
    state.counters["chain_x_cascade"] = cascadeNs > 0.0 ? chainNs / cascadeNs : 0.0;
    state.counters["chain_x_float_cascade"] = floatCascadeNs > 0.0 ? chainNs / floatCascadeNs : 0.0;
    state.counters["mono_buses"] = bundle.IsMono() ? 1 : 0;
    CountAudioThreadCosts(state, [&] { bundle.Process(block); });
}

// What a host's audio thread meets: between two blocks of ours the host runs other work
// that takes the caches. Each side's block is timed alone after the caches were filled
// with other data; medians in "ns", "chain_ns", "cascade_ns".
class CColdCaches
{
public:
    CColdCaches() : m_Other(std::size_t{64} << 20, 1) {}

    void Evict()
    {
        for (std::size_t i = 0; i < m_Other.size(); i += 64)
            m_Other[i] = static_cast<unsigned char>(m_Other[i] + 1);
        benchmark::ClobberMemory();
    }

private:
    std::vector<unsigned char> m_Other;
};

template <class Work> double TimeCold(CColdCaches& caches, Work&& work)
{
    caches.Evict();
    const auto start = std::chrono::steady_clock::now();
    work();
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::nano>(end - start).count();
}

void BM_BundleColdCaches(benchmark::State& state)
{
    const auto block = static_cast<std::int32_t>(state.range(0));
    const auto channels = static_cast<std::int32_t>(state.range(1));
    CThreeSides sides;
    if (!sides.Open(state, channels, block))
        return;
    CBundleSide& bundle = sides.bundle;
    CChainSide& chain = *sides.chain;
    CCascadeSide& cascade = *sides.cascade;

    CColdCaches caches;
    std::vector<double> bundleTimes, chainTimes, cascadeTimes;
    for (auto _ : state)
    {
        bundleTimes.push_back(TimeCold(caches, [&] { bundle.Process(block); }));
        chainTimes.push_back(TimeCold(caches, [&] { chain.Process(block); }));
        cascadeTimes.push_back(TimeCold(caches, [&] { cascade.Process(block); }));
    }
    const double bundleNs = Corvel::Bench::Median(bundleTimes), chainNs = Corvel::Bench::Median(chainTimes),
                 cascadeNs = Corvel::Bench::Median(cascadeTimes);
    state.counters["ns"] = bundleNs;
    state.counters["chain_ns"] = chainNs;
    state.counters["cascade_ns"] = cascadeNs;
    state.counters["x_chain"] = chainNs > 0.0 ? bundleNs / chainNs : 0.0;
    state.counters["x_cascade"] = cascadeNs > 0.0 ? bundleNs / cascadeNs : 0.0;
}

// "Gain" and "Brightness" move on every block, against the same bundle left alone.
void BM_BundleAutomated(benchmark::State& state)
{
    const auto block = static_cast<std::int32_t>(state.range(0));
    const auto channels = static_cast<std::int32_t>(state.range(1));
    CBundleSide automated, still;
    if (!automated.Open(channels) || !still.Open(channels))
    {
        state.SkipWithError("the bundle did not load or prepare");
        return;
    }
    const VST3::ParamID gain = automated.FindId("Gain"), brightness = automated.FindId("Brightness");
    if (gain == VST3::kNoParamId || brightness == VST3::kNoParamId)
    {
        state.SkipWithError("the product has no \"Gain\" or \"Brightness\"");
        return;
    }
    CParameterChanges changes(4, 2);
    std::int64_t step = 0;
    auto automatedBlock = [&]
    {
        const double phase = static_cast<double>(step++ % 64) / 64.0;
        changes.Clear();
        changes.Add(gain, 0, 0.4 + 0.2 * phase);
        changes.Add(brightness, 0, 0.3 + 0.4 * phase);
        automated.Process(block, &changes);
    };
    for (int i = 0; i < 16; ++i)
        automatedBlock(), still.Process(block);
    // By design the two sides differ (the automated one moves its level and tone), so
    // only that both sound is checked.
    const auto n = static_cast<std::size_t>(block);
    if (!Corvel::Bench::CheckAudible(state, "the automated bundle", automated.Output(0), n) ||
        !Corvel::Bench::CheckAudible(state, "the still bundle", still.Output(0), n))
        return;

    CPairedTimes("still", CallsPerBatch(block)).Run(state, automatedBlock, [&] { still.Process(block); });
    CountAudioThreadCosts(state, automatedBlock);
}

void BlockSizes(benchmark::internal::Benchmark* benchmark)
{
    for (std::int64_t channels : {1, 2})
        for (std::int64_t block : {32, 64, 128, 512, 1024})
            benchmark->Args({block, channels});
}

} // namespace

BENCHMARK(BM_BundleAtDefaults)->Apply(BlockSizes)->ArgNames({"block", "channels"});
BENCHMARK(BM_BundleAutomated)->Apply(BlockSizes)->ArgNames({"block", "channels"});
BENCHMARK(BM_BundleColdCaches)
    ->Args({64, 1})
    ->Args({1024, 1})
    ->Args({64, 2})
    ->Args({1024, 2})
    ->ArgNames({"block", "channels"})
    ->Iterations(200);
