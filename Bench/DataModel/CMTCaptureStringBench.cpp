// Building and destroying 10 000 thread-safe strings sharing one lock, as a metadata set
// makes them, against as many single-threaded CCaptureStrings. Goal: at most 1.5x
// ("x_single").

#include "DataModel/CMTCaptureString.h"

#include "Bench/Support/PairedTimes.h"
#include "Bench/Support/SameOutput.h"
#include "DataModel/CCaptureString.h"
#include "System/CCriticalSection.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

using namespace Corvel;

namespace {

constexpr int kStrings = 10000;

void BM_BuildAndDestroyStringsAgainstSingleThreaded(benchmark::State& state)
{
    // Declared before the vectors, so it is destroyed after them and outlives every string given
    // its address.
    System::CCriticalSection lock;
    std::vector<std::unique_ptr<DataModel::Objects::CMTCaptureString>> shared;
    std::vector<std::unique_ptr<DataModel::Objects::CCaptureString>> single;
    // Room for all 10000 pointers is taken here, so no push_back in the timed code reallocates;
    // clear() keeps that capacity for the next run.
    shared.reserve(kStrings);
    single.reserve(kStrings);

    // Both sides build strings that start with the same text.
    {
        DataModel::Objects::CMTCaptureString sharedOne(&lock);
        DataModel::Objects::CCaptureString singleOne;
        const char* sharedText = sharedOne.GetValue();
        const char* singleText = singleOne.GetValue();
        // strcmp must not get a null pointer, so a null text counts as empty: null on one side and
        // "" on the other compare equal.
        const bool same = std::strcmp(sharedText != nullptr ? sharedText : "", singleText != nullptr ? singleText : "") == 0;
        if (!Bench::CheckSameResult(state, same, "the two kinds of string start with different texts"))
            return;
    }
    Bench::CPairedTimes times("single", 1);
    times.Run(
        state,
        [&] {
            // Both sides pay one heap allocation per string, so the ratio covers allocation as
            // well as construction.
            for (int i = 0; i < kStrings; ++i)
                shared.push_back(std::make_unique<DataModel::Objects::CMTCaptureString>(&lock));
            benchmark::DoNotOptimize(shared.back().get());
            // Destroying the strings belongs to the measured work, and it leaves the vector empty
            // for the next run.
            shared.clear();
        },
        [&] {
            for (int i = 0; i < kStrings; ++i)
                single.push_back(std::make_unique<DataModel::Objects::CCaptureString>());
            // back() needs a non-empty vector, so this must come before clear().
            benchmark::DoNotOptimize(single.back().get());
            single.clear();
        });
}
BENCHMARK(BM_BuildAndDestroyStringsAgainstSingleThreaded)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
