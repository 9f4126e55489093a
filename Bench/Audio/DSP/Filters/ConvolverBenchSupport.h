#pragma once

// Shared by the convolver benchmarks: the test signal and the zita-convolver yardsticks.

#include <dirent.h>
#include <sys/types.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <map>
#include <mutex>
#include <random>
#include <tuple>
#include <vector>

#if CORVEL_BENCH_WITH_ZITA
#include <sched.h>
#include <zita-convolver.h>
#endif

namespace Corvel::Bench {

// Noise fading by e^-3 over its length: every sample stays well above the audibility
// threshold, so the whole length is convolved.
inline std::vector<float> DecayingNoise(std::size_t n, unsigned seed)
{
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> distribution(-1.0f, 1.0f);
    std::vector<float> signal(n);
    for (std::size_t i = 0; i < n; ++i)
        signal[i] = distribution(generator) * std::exp(-3.0f * float(i) / float(n));
    return signal;
}

// The ids of the process's threads, sorted.
inline std::vector<pid_t> ThreadIds()
{
    std::vector<pid_t> ids;
    if (DIR* tasks = opendir("/proc/self/task"))
    {
        while (const dirent* entry = readdir(tasks))
            if (entry->d_name[0] != '.')
                ids.push_back(pid_t(std::atoi(entry->d_name)));
        closedir(tasks);
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

// The threads in after that were not in before (both sorted).
inline std::vector<pid_t> NewThreads(const std::vector<pid_t>& before, const std::vector<pid_t>& after)
{
    std::vector<pid_t> added;
    std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::back_inserter(added));
    return added;
}

#if CORVEL_BENCH_WITH_ZITA
struct ZitaSetup
{
    std::uint32_t irLength = 0;
    std::uint32_t quantum = 0;
    std::uint32_t minPart = 0;
    std::uint32_t maxPart = 0;
    int priority = 0;  // the level threads' absolute priority, as start_process takes it
    int policy = SCHED_OTHER;
    unsigned irSeed = 1;

    auto Key() const { return std::tie(irLength, quantum, minPart, maxPart, priority, policy, irSeed); }
    bool operator<(const ZitaSetup& other) const { return Key() < other.Key(); }
};

struct ZitaYardstick
{
    Convproc* convolver = nullptr;
    bool running = false;
    std::vector<pid_t> threads;  // its level threads
};

// zita-convolver never joins its level threads: once check_stop() reports them idle, a level
// thread may still be finishing its last cycle and posting its semaphores, so cleanup() or
// the destructor can free buffers and semaphores under it; and a stop soon after the start
// can be missed, so that check_stop() never turns true. Each yardstick is therefore set up
// once per configuration and left running until the program ends; none is ever freed (they
// stay reachable through the never-destroyed table).
inline const ZitaYardstick& GetZitaYardstick(const ZitaSetup& setup)
{
    static std::mutex* const lock = new std::mutex;
    static auto* const yardsticks = new std::map<ZitaSetup, ZitaYardstick>;
    const std::lock_guard<std::mutex> guard(*lock);
    const auto found = yardsticks->find(setup);
    if (found != yardsticks->end())
        return found->second;
    ZitaYardstick made;
    made.convolver = new Convproc();
    std::vector<float> ir = DecayingNoise(setup.irLength, setup.irSeed);
    const std::vector<pid_t> before = ThreadIds();
    made.running = made.convolver->configure(1, 1, setup.irLength, setup.quantum, setup.minPart, setup.maxPart,
                                             0.0f) == 0 &&
                   made.convolver->impdata_create(0, 0, 1, ir.data(), 0, std::int32_t(setup.irLength)) == 0 &&
                   made.convolver->start_process(setup.priority, setup.policy) == 0;
    made.threads = NewThreads(before, ThreadIds());
    return yardsticks->emplace(setup, made).first->second;
}
#endif

} // namespace Corvel::Bench
