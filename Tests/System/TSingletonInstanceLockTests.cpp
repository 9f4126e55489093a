/*
 * Lets four threads create and drop handles to one shared instance and counts the living objects
 * to show that there is just one, gone with its last handle.
 */
#include "Core/TSingletonInstance.h"
#include "System/CCriticalSection.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace Corvel::Core {
namespace {

std::atomic<int> g_Alive{0};

struct CSharedResource
{
    CSharedResource() { g_Alive.fetch_add(1); }
    ~CSharedResource() { g_Alive.fetch_sub(1); }
};

// Serves only as a type argument, so it needs no definition.
struct COwner;

// The system's critical section as the process-wide lock, with handles on several threads.
TEST(TSingletonInstanceLockTests, CriticalSectionGuardsTheSharedInstance)
{
    using Handle = TSingletonInstance<CSharedResource, COwner, System::CCriticalSection>;
    // Held throughout the test. Without it the last handle on the threads could destroy the
    // instance, and the next one might get a different address.
    Handle anchor;
    CSharedResource* shared = anchor.Get();
    ASSERT_NE(shared, nullptr);
    std::atomic<bool> mismatch{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i)
            {
                Handle handle;
                if (handle.Get() != shared)
                    mismatch = true;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_FALSE(mismatch);
    EXPECT_EQ(g_Alive, 1);
    // The threads are joined and their handles gone, so this is the last handle and destroys the
    // instance.
    anchor.Release();
    EXPECT_EQ(g_Alive, 0);
}

} // namespace
} // namespace Corvel::Core
