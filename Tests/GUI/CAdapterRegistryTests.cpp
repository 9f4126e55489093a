/*
 * Exercises the static adapter registry: adding, looking up and removing adapters, null arguments,
 * use from several threads, and what happens to adapters still listed when the process exits. The
 * tests share that one registry, so each takes out what it added. The exit test does its adding in
 * a child process.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "GUI/CAdapterRegistry.h"

using namespace Corvel::GUI;

namespace {
class CAdapter : public IObjectAdapter
{
public:
    void Detach() override {}
};
} // namespace

TEST(CAdapterRegistry, AnAdapterRegisteredTwiceAndRemovedOnceIsGone)
{
    CAdapter adapter, other;
    CAdapterRegistry::Add(&adapter);
    CAdapterRegistry::Add(&adapter);
    CAdapterRegistry::Add(&other);
    EXPECT_TRUE(CAdapterRegistry::IsRegistered(&adapter));
    CAdapterRegistry::Remove(&adapter);
    EXPECT_FALSE(CAdapterRegistry::IsRegistered(&adapter));
    EXPECT_TRUE(CAdapterRegistry::IsRegistered(&other));
    CAdapterRegistry::Remove(&other);
    EXPECT_FALSE(CAdapterRegistry::IsRegistered(&other));
}

TEST(CAdapterRegistry, NullIsIgnored)
{
    CAdapterRegistry::Add(nullptr);
    EXPECT_FALSE(CAdapterRegistry::IsRegistered(nullptr));
    CAdapterRegistry::Remove(nullptr);
}

TEST(CAdapterRegistryThreads, AdaptersComeAndGoFromSeveralThreads)
{
    constexpr int kThreads = 4;
    // Sized before the threads start, so the addresses they register stay valid. Each thread uses
    // only its own adapter, so no other thread can upset its lookup.
    std::vector<CAdapter> adapters(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&adapters, t] {
            for (int i = 0; i < 500; ++i) {
                CAdapterRegistry::Add(&adapters[t]);
                CAdapterRegistry::Add(&adapters[t]);
                EXPECT_TRUE(CAdapterRegistry::IsRegistered(&adapters[t]));
                CAdapterRegistry::Remove(&adapters[t]);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (const CAdapter& adapter : adapters)
        EXPECT_FALSE(CAdapterRegistry::IsRegistered(&adapter));
}

namespace {
// Says on the error stream what happens to it.
class CTellingAdapter : public IObjectAdapter
{
public:
    void Detach() override { std::fputs("detach ", stderr); }
    // Takes itself out of the registry while being deleted, so the exit test also covers removal
    // during the registry's own cleanup.
    ~CTellingAdapter() override
    {
        CAdapterRegistry::Remove(this);
        std::fputs("delete ", stderr);
    }
};
} // namespace

TEST(CAdapterRegistryDeathTest, AtExitAnAdapterStillListedTwiceIsDetachedAndDeletedOnce)
{
    // The block runs in a child process, so std::exit does not end the test program. The anchored
    // pattern allows one detach followed by one delete, despite two Add calls.
    EXPECT_EXIT(
        {
            auto* adapter = new CTellingAdapter;
            CAdapterRegistry::Add(adapter);
            CAdapterRegistry::Add(adapter);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "^detach delete $");
}
