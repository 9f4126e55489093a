// The graphic resource caches against plain maps doing the same work.
// A cache hit of GetBitmap (lock, look-up of (name, scale), a new share, which the caller
// destroys) against a boost::unordered_map find of the same name plus one atomic
// increment: goal at most 3x. Trim at budget 0 of 10 000 entries nobody else holds
// against erasing the same bitmaps one by one from a plain map: goal at most 2x.

#include "Graphics/CBitmap.h"
#include "Graphics/CGraphicResourcesManager.h"

#include "Bench/Support/PairedTimes.h"
#include "Bench/Support/SameOutput.h"

#include <benchmark/benchmark.h>
#include <boost/unordered_map.hpp>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using Corvel::Bench::CPairedTimes;
using Corvel::Graphics::CDIBBitmap;
using Corvel::Graphics::CGraphicResourceKey;
using Corvel::Graphics::ISharedBitmap;

namespace
{

// Pictures made in memory, so that the benchmark measures the cache alone.
class CMemoryResourcesManager : public Corvel::Graphics::CGraphicResourcesManager
{
protected:
    ISharedBitmap* LoadBitmap(const CGraphicResourceKey&, bool& hasTransparency) override
    {
        hasTransparency = false;
        ++loads;
        return new CDIBBitmap(Corvel::Core::C2DSize(4, 4), 32);
    }

public:
    int loads = 0;
};

std::vector<std::string> SkinNames(int count)
{
    std::vector<std::string> names;
    char name[96];
    for (int i = 0; i < count; ++i)
    {
        std::snprintf(name, sizeof name, "/usr/share/strumfold/skins/default/images/control-%05d.png", i);
        names.emplace_back(name);
    }
    return names;
}

void BM_GetBitmapCacheHit(benchmark::State& state)
{
    const std::vector<std::string> names = SkinNames(1000);
    CMemoryResourcesManager manager;
    struct CPlainEntry
    {
        std::unique_ptr<ISharedBitmap> bitmap;
        std::atomic<int> holders{1};
    };
    boost::unordered_map<std::string, CPlainEntry> plain;
    for (const std::string& name : names)
    {
        delete manager.GetBitmap(name.c_str(), 1.0, nullptr);
        plain[name].bitmap.reset(new CDIBBitmap(Corvel::Core::C2DSize(4, 4), 32));
    }
    // A hit hands out the cached picture without loading it again, as the plain find
    // hands out its entry's.
    {
        const int loadsBefore = manager.loads;
        ISharedBitmap* share = manager.GetBitmap(names[0].c_str(), 1.0, nullptr);
        const bool hit = share != nullptr && manager.loads == loadsBefore;
        delete share;
        if (!Corvel::Bench::CheckSameResult(state, hit && plain.find(names[0]) != plain.end(),
                                            "the cache did not hit as the plain find does"))
            return;
    }
    std::size_t next = 0, nextPlain = 0;
    CPairedTimes("plain_find", 256)
        .Run(
            state,
            [&]
            {
                bool transparent = false;
                ISharedBitmap* share = manager.GetBitmap(names[next].c_str(), 1.0, &transparent);
                benchmark::DoNotOptimize(share);
                delete share;
                next = (next + 7) % names.size();
            },
            [&]
            {
                const auto it = plain.find(names[nextPlain]);
                it->second.holders.fetch_add(1, std::memory_order_relaxed);
                benchmark::DoNotOptimize(it->second.bitmap.get());
                nextPlain = (nextPlain + 7) % names.size();
            });
}
BENCHMARK(BM_GetBitmapCacheHit)->MinTime(1.0);

void BM_TrimTenThousandEntries(benchmark::State& state)
{
    const std::vector<std::string> names = SkinNames(10000);
    // Over its budget (none), the trim drops every entry nobody holds: what the plain
    // erase of everything does.
    {
        CMemoryResourcesManager manager;
        for (const std::string& name : names)
            delete manager.GetBitmap(name.c_str(), 1.0, nullptr);
        const std::int64_t cached = manager.GetImageBytes();
        manager.Trim();
        if (!Corvel::Bench::CheckSameResult(state, cached > 0 && manager.GetImageBytes() == 0,
                                            "the trim did not drop every entry"))
            return;
    }
    std::vector<double> ours, theirs;
    for (auto _ : state)
    {
        state.PauseTiming();
        CMemoryResourcesManager manager;
        for (const std::string& name : names)
            delete manager.GetBitmap(name.c_str(), 1.0, nullptr);
        boost::unordered_map<std::string, std::unique_ptr<ISharedBitmap>> plain;
        for (const std::string& name : names)
            plain.emplace(name, new CDIBBitmap(Corvel::Core::C2DSize(4, 4), 32));
        state.ResumeTiming();

        auto start = std::chrono::steady_clock::now();
        manager.Trim();
        auto end = std::chrono::steady_clock::now();
        ours.push_back(std::chrono::duration<double, std::micro>(end - start).count());
        benchmark::DoNotOptimize(manager.GetImageBytes());

        start = std::chrono::steady_clock::now();
        for (auto it = plain.begin(); it != plain.end();)
            it = plain.erase(it);
        end = std::chrono::steady_clock::now();
        theirs.push_back(std::chrono::duration<double, std::micro>(end - start).count());
        benchmark::DoNotOptimize(plain.size());
    }
    const double oursUs = Corvel::Bench::Median(ours);
    const double theirsUs = Corvel::Bench::Median(theirs);
    state.counters["us"] = oursUs;
    state.counters["plain_erase_us"] = theirsUs;
    state.counters["x_plain_erase"] = theirsUs > 0 ? oursUs / theirsUs : 0;
}
BENCHMARK(BM_TrimTenThousandEntries)->Unit(benchmark::kMillisecond)->Iterations(40);

} // namespace
