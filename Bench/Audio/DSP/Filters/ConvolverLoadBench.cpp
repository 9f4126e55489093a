#include "Audio/DSP/Filters/CBgPartitionedConvolver.h"
#include "Audio/DSP/Filters/CConvolver.h"
#include "Bench/Audio/DSP/Filters/ConvolverBenchSupport.h"
#include "Bench/Support/BlockTimes.h"
#include "Bench/Support/SameOutput.h"
#include "System/CWorkerThreadsPool.h"

#include <benchmark/benchmark.h>

#include <pthread.h>
#include <sched.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// What a host's audio thread meets with a convolver: CBgPartitionedConvolver with its tail on
// the shared real-time pool (as the convolver filter builds it) against zita-convolver with the
// same partition limits (quantum = smallest partition = the block size B, largest partition =
// the tail block T the filter picks for B and the response length), synchronous processing.
//
// Pacing: blocks come at the audio rate (48 kHz), on a thread of their own that sleeps until
// each block's deadline, so background work runs in the time a host leaves between blocks;
// running blocks back to back would make both sides wait for their background work at every
// boundary and measure throughput instead. The audio thread runs at the top FIFO priority, the
// one the framework gives its real-time threads (our pool's workers run there too, and being
// FIFO peers, neither preempts the other); zita's level threads start below it. Without
// permission for FIFO everything stays SCHED_OTHER ("fifo" 0).
//
// Pinning: run the program under taskset (scripts/bench-convolver-load.sh runs one core, then
// two). Every thread inherits the mask; each run checks that every thread of the process
// (audio thread, pool worker, zita's level threads) has exactly the process's mask.
//
// Per block, over 2 s of audio after a warm-up: "audio_cpu_us" (CLOCK_THREAD_CPUTIME_ID of the
// audio thread around the block, less what reading that clock costs: "clock_overhead_us"),
// "total_cpu_us" (that plus the CPU of the side's own background threads over the same span,
// from their schedstat), and the audio thread's wall time per block "p50_us", "p99_us",
// "max_us" ("late": periods whose blocks ended past the next deadline). The zita side copies
// its input in and its output out, as a host must. The manual time is the audio-thread CPU.
//
// The machine's speed drifts between runs, so the ratios come from BM_ConvolverLoad_OursOverZita,
// which gives both sides a block in every period of one paced run (zita's first, so that our
// pool worker, a FIFO peer of the audio thread, never holds up zita's block on one core):
// "x_zita_audio_cpu", "x_zita_p99", "x_zita_total_cpu" = ours / zita.

namespace {

using Corvel::Audio::DSP::Filters::CBgPartitionedConvolver;
using Corvel::Audio::DSP::Filters::CConvolver;
using Corvel::Bench::CBlockTimes;

constexpr std::int64_t kRate = 48000;
constexpr double kMeasuredSeconds = 2.0;
constexpr unsigned kIRSeed = 1;

struct Config
{
    std::int64_t irMilliseconds = 0;
    std::int64_t block = 0;

    std::size_t IRLength() const { return std::size_t(irMilliseconds * kRate / 1000); }
    std::int64_t TailBlock() const
    {
        return CConvolver::ChoosePartitioning(std::int64_t(IRLength()), std::int32_t(block)).tailBlock;
    }
};

Config ConfigOf(const benchmark::State& state)
{
    return Config{state.range(0), state.range(1)};
}

using ProcessBlock = std::function<void(const float*, float*, std::size_t)>;

// One convolver in a paced run: how it processes a block, the threads that do its background
// work, and what was measured.
struct Side
{
    ProcessBlock process;
    std::vector<pid_t> helpers;

    double audioCpu = 0.0;  // seconds over the measured blocks
    double helperCpu = 0.0;
    CBlockTimes wallTimes;
};

struct Figures
{
    double audioCpuUs = 0.0;
    double totalCpuUs = 0.0;
    double p50Us = 0.0;
    double p99Us = 0.0;
    double maxUs = 0.0;
};

double Seconds(const timespec& t)
{
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

double Now(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return Seconds(t);
}

void AddNanoseconds(timespec& t, std::int64_t ns)
{
    t.tv_nsec += long(ns % 1000000000);
    t.tv_sec += time_t(ns / 1000000000);
    if (t.tv_nsec >= 1000000000)
    {
        t.tv_nsec -= 1000000000;
        ++t.tv_sec;
    }
}

// Seconds a thread of this process has run, from its schedstat; 0 once it is gone.
double ThreadRunTime(pid_t tid)
{
    const std::string path = "/proc/self/task/" + std::to_string(tid) + "/schedstat";
    FILE* file = std::fopen(path.c_str(), "r");
    if (file == nullptr)
        return 0.0;
    unsigned long long ns = 0;
    const int read = std::fscanf(file, "%llu", &ns);
    std::fclose(file);
    return read == 1 ? 1e-9 * double(ns) : 0.0;
}

double RunTimeOf(const std::vector<pid_t>& threads)
{
    double total = 0.0;
    for (const pid_t tid : threads)
        total += ThreadRunTime(tid);
    return total;
}

// Empty when every thread of the process has the process's CPU mask, else what differs.
std::string CheckEveryThreadPinned(int* cores)
{
    cpu_set_t expected;
    CPU_ZERO(&expected);
    if (sched_getaffinity(getpid(), sizeof(expected), &expected) != 0)
        return "sched_getaffinity failed";
    *cores = CPU_COUNT(&expected);
    for (const pid_t tid : Corvel::Bench::ThreadIds())
    {
        cpu_set_t mask;
        CPU_ZERO(&mask);
        if (sched_getaffinity(tid, sizeof(mask), &mask) != 0)
            continue;  // the thread has just ended
        if (!CPU_EQUAL(&mask, &expected))
            return "thread " + std::to_string(tid) + " is not pinned like the process";
    }
    return std::string();
}

bool FifoAllowed()
{
    static const bool allowed = [] {
        bool granted = false;
        std::thread probe([&] {
            sched_param top{};
            top.sched_priority = sched_get_priority_max(SCHED_FIFO);
            granted = pthread_setschedparam(pthread_self(), SCHED_FIFO, &top) == 0;
        });
        probe.join();
        return granted;
    }();
    return allowed;
}

struct RunInfo
{
    std::string error;
    bool fifo = false;
    int cores = 0;
    std::int64_t late = 0;
    double clockOverheadUs = 0.0;
};

// Gives every side one block per period, in order, for warm-up periods and then
// kMeasuredSeconds of periods, each period starting at its deadline, on a new thread at the
// top FIFO priority when allowed.
RunInfo RunPaced(const Config& config, std::vector<Side*> sides)
{
    RunInfo info;
    std::thread audio([&] {
        sched_param top{};
        top.sched_priority = sched_get_priority_max(SCHED_FIFO);
        info.fifo = pthread_setschedparam(pthread_self(), SCHED_FIFO, &top) == 0;
        info.error = CheckEveryThreadPinned(&info.cores);
        if (!info.error.empty())
            return;

        const std::size_t block = std::size_t(config.block);
        const std::int64_t periodNs = config.block * 1000000000 / kRate;
        const std::int64_t warmUp = std::max<std::int64_t>(3 * config.TailBlock(), kRate / 10) / config.block;
        const std::int64_t measured = std::int64_t(kMeasuredSeconds * double(kRate)) / config.block;
        const std::vector<float> input = Corvel::Bench::DecayingNoise(std::size_t(kRate), 2);
        std::vector<float> output(block);

        // The thread clock is a system call here, read outside the wall-time window; what
        // the reads themselves add to the thread's CPU is measured without a block and taken off.
        CBlockTimes overheads;
        for (int i = 0; i < 1000; ++i)
        {
            const double cpu0 = Now(CLOCK_THREAD_CPUTIME_ID);
            const double wall0 = Now(CLOCK_MONOTONIC);
            const double wall1 = Now(CLOCK_MONOTONIC);
            const double cpu1 = Now(CLOCK_THREAD_CPUTIME_ID);
            benchmark::DoNotOptimize(wall1 - wall0);
            overheads.Record(cpu1 - cpu0);
        }
        const double clockOverhead = overheads.Percentile(0.5);
        info.clockOverheadUs = 1e6 * clockOverhead;

        std::vector<double> helperStart(sides.size(), 0.0);
        std::size_t position = 0;
        timespec deadline{};
        clock_gettime(CLOCK_MONOTONIC, &deadline);
        for (std::int64_t b = 0; b < warmUp + measured; ++b)
        {
            const bool counted = b >= warmUp;
            if (b == warmUp)
                for (std::size_t s = 0; s < sides.size(); ++s)
                    helperStart[s] = RunTimeOf(sides[s]->helpers);
            if (position + block > input.size())
                position = 0;
            double end = 0.0;
            for (Side* side : sides)
            {
                const double cpu0 = Now(CLOCK_THREAD_CPUTIME_ID);
                const double wall0 = Now(CLOCK_MONOTONIC);
                side->process(input.data() + position, output.data(), block);
                const double wall1 = Now(CLOCK_MONOTONIC);
                const double cpu1 = Now(CLOCK_THREAD_CPUTIME_ID);
                benchmark::DoNotOptimize(output.data());
                end = wall1;
                if (counted)
                {
                    side->audioCpu += cpu1 - cpu0 - clockOverhead;
                    side->wallTimes.Record(1e9 * (wall1 - wall0));
                }
            }
            position += block;
            AddNanoseconds(deadline, periodNs);
            if (Seconds(deadline) < end)
            {
                if (counted)
                    ++info.late;
                continue;
            }
            while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR)
            {
            }
        }
        // The sleep after the last block is included, so work it handed over counts too.
        for (std::size_t s = 0; s < sides.size(); ++s)
            sides[s]->helperCpu = RunTimeOf(sides[s]->helpers) - helperStart[s];
    });
    audio.join();
    if (info.error.empty())
        for (const Side* side : sides)
            if (side->wallTimes.GetCount() == 0)
                info.error = "no blocks measured";
    return info;
}

Figures FiguresOf(Side& side)
{
    const double blocks = double(side.wallTimes.GetCount());
    Figures figures;
    figures.audioCpuUs = 1e6 * side.audioCpu / blocks;
    figures.totalCpuUs = 1e6 * (side.audioCpu + side.helperCpu) / blocks;
    figures.p50Us = 1e-3 * side.wallTimes.Percentile(0.5);
    figures.p99Us = 1e-3 * side.wallTimes.Percentile(0.99);
    figures.maxUs = 1e-3 * side.wallTimes.Percentile(1.0);
    return figures;
}

void ReportRun(benchmark::State& state, const Config& config, const RunInfo& info, double manualSeconds)
{
    state.SetIterationTime(manualSeconds);
    state.counters["late"] = double(info.late);
    state.counters["clock_overhead_us"] = info.clockOverheadUs;
    state.counters["cores"] = info.cores;
    state.counters["fifo"] = info.fifo ? 1.0 : 0.0;
    state.counters["tail_block"] = double(config.TailBlock());
}

void ReportSide(benchmark::State& state, const std::string& prefix, const Figures& figures)
{
    state.counters[prefix + "audio_cpu_us"] = figures.audioCpuUs;
    state.counters[prefix + "total_cpu_us"] = figures.totalCpuUs;
    state.counters[prefix + "p50_us"] = figures.p50Us;
    state.counters[prefix + "p99_us"] = figures.p99Us;
    state.counters[prefix + "max_us"] = figures.maxUs;
}

// One side alone in a paced run, reported without a prefix; false (and skipped) when the
// run failed.
bool RunAndReport(benchmark::State& state, const Config& config, Side side)
{
    const RunInfo info = RunPaced(config, {&side});
    if (!info.error.empty())
    {
        state.SkipWithError(info.error.c_str());
        return false;
    }
    const Figures figures = FiguresOf(side);
    ReportRun(state, config, info, 1e-6 * figures.audioCpuUs);
    ReportSide(state, "", figures);
    return true;
}

// Our convolver as the filter builds it, with its pool worker's thread.
struct OursSetup
{
    CBgPartitionedConvolver convolver;
    bool ready = false;
    std::vector<pid_t> helpers;

    explicit OursSetup(const Config& config)
    {
        const std::vector<float> ir = Corvel::Bench::DecayingNoise(config.IRLength(), kIRSeed);
        const CConvolver::CPartitioning partitioning =
            CConvolver::ChoosePartitioning(std::int64_t(ir.size()), std::int32_t(config.block));
        const std::vector<pid_t> before = Corvel::Bench::ThreadIds();
        ready = partitioning.background &&
                convolver.CreateTask(Corvel::System::CWorkerThreadsPool::GetSharedInstance()) &&
                convolver.Prepare(std::size_t(partitioning.headBlock), std::size_t(partitioning.tailBlock), ir.data(),
                                  ir.size(), 1);
        helpers = Corvel::Bench::NewThreads(before, Corvel::Bench::ThreadIds());
    }

    Side MakeSide()
    {
        Side side;
        side.process = [this](const float* in, float* out, std::size_t n) { convolver.Process(in, out, n); };
        side.helpers = helpers;
        return side;
    }
};

void BM_ConvolverLoad_Ours(benchmark::State& state)
{
    const Config config = ConfigOf(state);
    for (auto _ : state)
    {
        OursSetup ours(config);
        if (!ours.ready)
        {
            state.SkipWithError("set-up failed (or no pooled tail)");
            return;
        }
        if (!RunAndReport(state, config, ours.MakeSide()))
            return;
    }
}

void Configs(benchmark::internal::Benchmark* benchmark)
{
    benchmark->ArgNames({"ir_ms", "block"});
    for (const std::int64_t irMilliseconds : {500, 2000})
        for (const std::int64_t block : {64, 256})
            benchmark->Args({irMilliseconds, block});
    benchmark->Iterations(1)->UseManualTime()->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_ConvolverLoad_Ours)->Apply(Configs);

#if CORVEL_BENCH_WITH_ZITA
Corvel::Bench::ZitaSetup ZitaSetupOf(const Config& config)
{
    Corvel::Bench::ZitaSetup setup;
    setup.irLength = std::uint32_t(config.IRLength());
    setup.quantum = std::uint32_t(config.block);
    setup.minPart = std::uint32_t(config.block);
    setup.maxPart = std::uint32_t(config.TailBlock());
    setup.irSeed = kIRSeed;
    if (FifoAllowed())
    {
        setup.policy = SCHED_FIFO;
        // start_process puts its first level one step above the priority given and the
        // later ones below, so two steps down keeps every level under the audio thread.
        setup.priority = sched_get_priority_max(SCHED_FIFO) - 2;
    }
    return setup;
}

// Null when the yardstick could not be set up.
const Corvel::Bench::ZitaYardstick* ZitaOf(const Config& config)
{
    const Corvel::Bench::ZitaYardstick& yardstick = Corvel::Bench::GetZitaYardstick(ZitaSetupOf(config));
    return yardstick.running ? &yardstick : nullptr;
}

Side ZitaSide(const Corvel::Bench::ZitaYardstick& yardstick)
{
    Convproc* convolver = yardstick.convolver;
    Side side;
    side.process = [convolver](const float* in, float* out, std::size_t n) {
        std::memcpy(convolver->inpdata(0), in, n * sizeof(float));
        convolver->process(true);
        std::memcpy(out, convolver->outdata(0), n * sizeof(float));
    };
    side.helpers = yardstick.threads;
    return side;
}

void BM_ConvolverLoad_Zita(benchmark::State& state)
{
    const Config config = ConfigOf(state);
    for (auto _ : state)
    {
        const Corvel::Bench::ZitaYardstick* zita = ZitaOf(config);
        if (zita == nullptr)
        {
            state.SkipWithError("zita-convolver set-up failed");
            return;
        }
        if (!RunAndReport(state, config, ZitaSide(*zita)))
            return;
    }
}
BENCHMARK(BM_ConvolverLoad_Zita)->Apply(Configs);

// zita is the yardstick only while it convolves as ours does: on the same blocks, the
// same samples within float rounding of the response's gain. zita has run other blocks
// before (each is set up once per configuration), so silence as long as its response and
// two of its largest partitions clears what it holds first; both sides get it.
bool CheckSameConvolution(benchmark::State& state, const Config& config, Side& ours, Side& zita)
{
    const std::size_t block = std::size_t(config.block);
    const std::size_t silentBlocks = (config.IRLength() + 2 * std::size_t(config.TailBlock())) / block + 1;
    const std::vector<float> silence(block, 0.0f);
    std::vector<float> ourOutput(block), zitaOutput(block);
    for (std::size_t b = 0; b < silentBlocks; ++b)
        ours.process(silence.data(), ourOutput.data(), block), zita.process(silence.data(), zitaOutput.data(), block);
    // Long enough for the input to reach every partition.
    const std::size_t compared = std::min(std::size_t(kRate), config.IRLength() + 2 * std::size_t(config.TailBlock()));
    const std::vector<float> input = Corvel::Bench::DecayingNoise(compared + block, 2);
    std::vector<float> ourAll, zitaAll;
    for (std::size_t position = 0; position + block <= compared; position += block)
    {
        ours.process(input.data() + position, ourOutput.data(), block);
        zita.process(input.data() + position, zitaOutput.data(), block);
        ourAll.insert(ourAll.end(), ourOutput.begin(), ourOutput.end());
        zitaAll.insert(zitaAll.end(), zitaOutput.begin(), zitaOutput.end());
    }
    const double peak = Corvel::Bench::PeakOf(zitaAll.data(), zitaAll.size());
    return Corvel::Bench::CheckSameSamples(state, "our convolver and zita-convolver", ourAll.data(), zitaAll.data(),
                                           ourAll.size(), 1e-6 * std::max(peak, 1.0));
}

// Both in one paced run; the manual time is our audio-thread CPU per block.
void BM_ConvolverLoad_OursOverZita(benchmark::State& state)
{
    const Config config = ConfigOf(state);
    for (auto _ : state)
    {
        const Corvel::Bench::ZitaYardstick* zita = ZitaOf(config);
        OursSetup ours(config);
        if (zita == nullptr || !ours.ready)
        {
            state.SkipWithError("set-up failed");
            return;
        }
        Side zitaSide = ZitaSide(*zita);
        Side oursSide = ours.MakeSide();
        if (!CheckSameConvolution(state, config, oursSide, zitaSide))
            return;
        const RunInfo info = RunPaced(config, {&zitaSide, &oursSide});
        if (!info.error.empty())
        {
            state.SkipWithError(info.error.c_str());
            return;
        }
        const Figures z = FiguresOf(zitaSide);
        const Figures o = FiguresOf(oursSide);
        ReportRun(state, config, info, 1e-6 * o.audioCpuUs);
        ReportSide(state, "ours_", o);
        ReportSide(state, "zita_", z);
        state.counters["x_zita_audio_cpu"] = o.audioCpuUs / z.audioCpuUs;
        state.counters["x_zita_p99"] = o.p99Us / z.p99Us;
        state.counters["x_zita_total_cpu"] = o.totalCpuUs / z.totalCpuUs;
    }
}
BENCHMARK(BM_ConvolverLoad_OursOverZita)->Apply(Configs);
#endif

} // namespace
