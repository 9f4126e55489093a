#include "Audio/DSP/Filters/CBgPartitionedConvolver.h"
#include "Audio/DSP/Filters/TwoStagePartitionedConvolver.h"
#include "Bench/Audio/DSP/Filters/ConvolverBenchSupport.h"
#include "System/CWorkerThreadsPool.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

// Goal: two-stage convolution of a 2 s response at 48 kHz in blocks of 64 samples, one
// channel, costs at most 1.5x the total CPU of zita-convolver on the same response and
// block size. Process CPU time is measured, so that work on other threads counts too.

namespace {

constexpr std::size_t kConvolutionRate = 48000;
constexpr std::size_t kIRLength = 2 * kConvolutionRate;
constexpr std::size_t kHeadBlock = 64;
// The tail block the convolver filter picks for this block size.
constexpr std::size_t kTailBlock = 4096;
// One iteration covers whole tail blocks, so that the tail's work is spread evenly.
constexpr std::size_t kBlocksPerIteration = 4 * kTailBlock / kHeadBlock;

using Corvel::Bench::DecayingNoise;

// Times kBlocksPerIteration blocks of the input through a prepared convolver.
template <class Convolver>
void RunConvolverBlocks(benchmark::State& state, Convolver& convolver, const std::vector<float>& input,
                        std::vector<float>& output)
{
    for (auto _ : state)
    {
        for (std::size_t b = 0; b < kBlocksPerIteration; ++b)
        {
            convolver.Process(input.data() + b * kHeadBlock, output.data(), kHeadBlock);
            benchmark::DoNotOptimize(output.data());
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) *
                            std::int64_t(kBlocksPerIteration * kHeadBlock));
}

void BM_TwoStagePartitionedConvolver(benchmark::State& state)
{
    const std::vector<float> ir = DecayingNoise(kIRLength, 1);
    const std::vector<float> input = DecayingNoise(kBlocksPerIteration * kHeadBlock, 2);
    std::vector<float> output(kHeadBlock);
    partconv::TwoStagePartitionedConvolver convolver;
    if (!convolver.Prepare(kHeadBlock, kTailBlock, ir.data(), ir.size(), 1))
    {
        state.SkipWithError("Prepare failed");
        return;
    }
    RunConvolverBlocks(state, convolver, input, output);
}
BENCHMARK(BM_TwoStagePartitionedConvolver)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

// The same with the tail handed to a worker pool of state.range(0) workers; process CPU time
// counts the workers' share too.
void BM_TwoStagePartitionedConvolverPoolTail(benchmark::State& state)
{
    const std::vector<float> ir = DecayingNoise(kIRLength, 1);
    const std::vector<float> input = DecayingNoise(kBlocksPerIteration * kHeadBlock, 2);
    std::vector<float> output(kHeadBlock);
    // Declared first so that it outlives the convolver's task.
    Corvel::System::CWorkerThreadsPool pool(int(state.range(0)), 0.0f);
    Corvel::Audio::DSP::Filters::CBgPartitionedConvolver convolver;
    if (!convolver.CreateTask(pool) || !convolver.Prepare(kHeadBlock, kTailBlock, ir.data(), ir.size(), 1))
    {
        state.SkipWithError("set-up failed");
        return;
    }
    RunConvolverBlocks(state, convolver, input, output);
}
BENCHMARK(BM_TwoStagePartitionedConvolverPoolTail)
    ->Arg(1)
    ->Arg(2)
    ->ArgName("workers")
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

#if CORVEL_BENCH_WITH_ZITA
// zita-convolver's own partition limits; see GetZitaYardstick for why it is never freed.
const Corvel::Bench::ZitaYardstick& GetZitaYardstick()
{
    Corvel::Bench::ZitaSetup setup;
    setup.irLength = std::uint32_t(kIRLength);
    setup.quantum = std::uint32_t(kHeadBlock);
    setup.minPart = Convproc::MINPART;
    setup.maxPart = Convproc::MAXPART;
    return Corvel::Bench::GetZitaYardstick(setup);
}

void BM_ZitaConvolver(benchmark::State& state)
{
    const Corvel::Bench::ZitaYardstick& yardstick = GetZitaYardstick();
    if (!yardstick.running)
    {
        state.SkipWithError("zita-convolver set-up failed");
        return;
    }
    Convproc& convolver = *yardstick.convolver;
    const std::vector<float> input = DecayingNoise(kBlocksPerIteration * kHeadBlock, 2);
    for (auto _ : state)
    {
        for (std::size_t b = 0; b < kBlocksPerIteration; ++b)
        {
            std::memcpy(convolver.inpdata(0), input.data() + b * kHeadBlock, kHeadBlock * sizeof(float));
            // Synchronous: waits for its own later partitions, so nothing is dropped.
            convolver.process(true);
            benchmark::DoNotOptimize(convolver.outdata(0));
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) *
                            std::int64_t(kBlocksPerIteration * kHeadBlock));
}
BENCHMARK(BM_ZitaConvolver)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
#endif

} // namespace
