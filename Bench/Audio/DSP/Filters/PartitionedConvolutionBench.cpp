#include "Audio/DSP/Filters/CBgPartitionedConvolver.h"
#include "Audio/DSP/Filters/TwoStagePartitionedConvolver.h"
#include "System/CWorkerThreadsPool.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#if CORVEL_BENCH_WITH_ZITA
#include <sched.h>
#include <zita-convolver.h>
#endif

// Goal: two-stage convolution of a 2 s response at 48 kHz in blocks of 64 samples, one
// channel, costs at most 1.5x the total CPU of zita-convolver on the same response and
// block size. Process CPU time is measured, so that work on other threads counts too.

namespace {

constexpr std::size_t kRate = 48000;
constexpr std::size_t kIRLength = 2 * kRate;
constexpr std::size_t kBlock = 64;
// The tail block the convolver filter picks for this block size.
constexpr std::size_t kTailBlock = 4096;
// One iteration covers whole tail blocks, so that the tail's work is spread evenly.
constexpr std::size_t kBlocksPerIteration = 4 * kTailBlock / kBlock;

std::vector<float> DecayingNoise(std::size_t n, unsigned seed)
{
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> distribution(-1.0f, 1.0f);
    std::vector<float> signal(n);
    for (std::size_t i = 0; i < n; ++i)
        signal[i] = distribution(generator) * std::exp(-3.0f * float(i) / float(n));
    return signal;
}

// Times kBlocksPerIteration blocks of the input through a prepared convolver.
template <class Convolver>
void RunBlocks(benchmark::State& state, Convolver& convolver, const std::vector<float>& input,
               std::vector<float>& output)
{
    for (auto _ : state)
    {
        for (std::size_t b = 0; b < kBlocksPerIteration; ++b)
        {
            convolver.Process(input.data() + b * kBlock, output.data(), kBlock);
            benchmark::DoNotOptimize(output.data());
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(kBlocksPerIteration * kBlock));
}

void BM_TwoStagePartitionedConvolver(benchmark::State& state)
{
    const std::vector<float> ir = DecayingNoise(kIRLength, 1);
    const std::vector<float> input = DecayingNoise(kBlocksPerIteration * kBlock, 2);
    std::vector<float> output(kBlock);
    partconv::TwoStagePartitionedConvolver convolver;
    if (!convolver.Prepare(kBlock, kTailBlock, ir.data(), ir.size(), 1))
    {
        state.SkipWithError("Prepare failed");
        return;
    }
    RunBlocks(state, convolver, input, output);
}
BENCHMARK(BM_TwoStagePartitionedConvolver)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

// The same with the tail handed to a worker pool of state.range(0) workers; process CPU time
// counts the workers' share too.
void BM_TwoStagePartitionedConvolverPoolTail(benchmark::State& state)
{
    const std::vector<float> ir = DecayingNoise(kIRLength, 1);
    const std::vector<float> input = DecayingNoise(kBlocksPerIteration * kBlock, 2);
    std::vector<float> output(kBlock);
    // Declared first so that it outlives the convolver's task.
    Corvel::System::CWorkerThreadsPool pool(int(state.range(0)), 0.0f);
    Corvel::Audio::DSP::Filters::CBgPartitionedConvolver convolver;
    if (!convolver.CreateTask(pool) || !convolver.Prepare(kBlock, kTailBlock, ir.data(), ir.size(), 1))
    {
        state.SkipWithError("set-up failed");
        return;
    }
    RunBlocks(state, convolver, input, output);
}
BENCHMARK(BM_TwoStagePartitionedConvolverPoolTail)
    ->Arg(1)
    ->Arg(2)
    ->ArgName("workers")
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

#if CORVEL_BENCH_WITH_ZITA
// zita-convolver never joins its level threads: once check_stop() reports them idle, a level
// thread may still be finishing its last cycle and posting its semaphores, so cleanup() or
// the destructor can free buffers and semaphores under it; and a stop soon after the start
// can be missed, so that check_stop() never turns true. The yardstick is therefore set up
// once and left running until the program ends; it is never freed (and stays reachable).
struct ZitaYardstick
{
    Convproc* convolver = nullptr;
    bool running = false;
};

const ZitaYardstick& GetZitaYardstick()
{
    static const ZitaYardstick yardstick = [] {
        ZitaYardstick made;
        made.convolver = new Convproc();
        std::vector<float> ir = DecayingNoise(kIRLength, 1);
        made.running =
            made.convolver->configure(1, 1, kIRLength, kBlock, Convproc::MINPART, Convproc::MAXPART, 0.0f) == 0 &&
            made.convolver->impdata_create(0, 0, 1, ir.data(), 0, int32_t(kIRLength)) == 0 &&
            made.convolver->start_process(0, SCHED_OTHER) == 0;
        return made;
    }();
    return yardstick;
}

void BM_ZitaConvolver(benchmark::State& state)
{
    const ZitaYardstick& yardstick = GetZitaYardstick();
    if (!yardstick.running)
    {
        state.SkipWithError("zita-convolver set-up failed");
        return;
    }
    Convproc& convolver = *yardstick.convolver;
    const std::vector<float> input = DecayingNoise(kBlocksPerIteration * kBlock, 2);
    for (auto _ : state)
    {
        for (std::size_t b = 0; b < kBlocksPerIteration; ++b)
        {
            std::memcpy(convolver.inpdata(0), input.data() + b * kBlock, kBlock * sizeof(float));
            // Synchronous: waits for its own later partitions, so nothing is dropped.
            convolver.process(true);
            benchmark::DoNotOptimize(convolver.outdata(0));
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(kBlocksPerIteration * kBlock));
}
BENCHMARK(BM_ZitaConvolver)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
#endif

} // namespace
