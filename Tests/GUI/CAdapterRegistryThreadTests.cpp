#include <gtest/gtest.h>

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

TEST(CAdapterRegistryThreads, AdaptersComeAndGoFromSeveralThreads)
{
    constexpr int kThreads = 4;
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
