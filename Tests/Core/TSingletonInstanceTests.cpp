/*
 * Checks a handle that makes a shared instance on its first Get and gives up its reference on
 * Release or destruction. Handles with the same template arguments share one instance, which dies
 * with the last reference. Global counters of constructions and destructions show when this
 * happens, first on one thread and then on several.
 */
#include "Core/TSingletonInstance.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace Corvel::Core {
namespace {

class CTestLock
{
public:
    void Lock() { m_Mutex.lock(); }
    void Unlock() { m_Mutex.unlock(); }

private:
    std::mutex m_Mutex;
};

// Global because CShared is built without arguments, atomic because the thread test changes them
// from several threads at once.
std::atomic<int> g_Created{0};
std::atomic<int> g_Destroyed{0};

struct CShared
{
    CShared() { g_Created.fetch_add(1); }
    ~CShared() { g_Destroyed.fetch_add(1); }
    int m_Value = 0;
};

// Tags that are declared but need no definition. Each selects a separate instance, which also
// keeps the tests apart.
struct COwnerA;
struct COwnerB;
struct COwnerThreads;
struct COwnerCustom;

class TSingletonInstanceTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_Created = 0;
        g_Destroyed = 0;
    }
};

TEST_F(TSingletonInstanceTests, HandlesShareOneInstanceUntilTheLastRelease)
{
    using Handle = TSingletonInstance<CShared, COwnerA, CTestLock>;
    // On the heap, so that the test decides when this reference ends.
    auto* first = new Handle;
    EXPECT_FALSE(first->HasInstance());
    EXPECT_EQ(g_Created, 0) << "nothing is made before the first Get";

    CShared* shared = first->Get();
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(first->Get(), shared) << "a second Get of one handle takes no extra reference";
    {
        Handle second;
        EXPECT_EQ(second.Get(), shared);
        Handle unused; // never asked: holds no reference
    }
    EXPECT_EQ(g_Destroyed, 0);
    EXPECT_EQ(g_Created, 1);

    TSingletonInstance<CShared, COwnerB, CTestLock> otherOwner;
    EXPECT_NE(otherOwner.Get(), shared) << "each owner type has its own instance";
    EXPECT_EQ(g_Created, 2);

    delete first;
    EXPECT_EQ(g_Destroyed, 1);

    Handle again;
    EXPECT_NE(again.Get(), nullptr);
    EXPECT_EQ(g_Created, 3) << "after the last release the next Get makes a new instance";
    again.Release();
    // The second Release has no reference left to give up and must change nothing. The 2 below are
    // the first instance and this one; otherOwner still holds its own.
    again.Release();
    EXPECT_EQ(g_Destroyed, 2);
}

class CCustomHandle : public TSingletonInstance<CShared, COwnerCustom, CTestLock>
{
protected:
    // Reached from Get on a finished handle; a virtual call made from the base constructor would
    // miss this override.
    CShared* CreateInstance() override
    {
        auto* shared = new CShared;
        shared->m_Value = 42;
        return shared;
    }
};

TEST_F(TSingletonInstanceTests, CreationGoesThroughTheHandle)
{
    CCustomHandle handle;
    ASSERT_NE(handle.Get(), nullptr);
    EXPECT_EQ(handle.Get()->m_Value, 42);
}

// Handles on several threads ask and release at once: while one handle holds the
// instance every other one gets the same, and every instance made is destroyed.
TEST_F(TSingletonInstanceTests, ConcurrentHandlesNeverMakeTwoInstances)
{
    using Handle = TSingletonInstance<CShared, COwnerThreads, CTestLock>;
    std::atomic<bool> mismatch{false};
    // Holds a reference through the first round, so the count cannot drop to zero. Without it the
    // instance could be destroyed and made anew between two handles, and comparing pointers would
    // prove nothing.
    Handle anchor;
    CShared* anchored = anchor.Get();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i)
            {
                Handle handle;
                if (handle.Get() != anchored)
                    mismatch = true;
            }
        });
    }
    // Joining makes the counters final, and a std::thread destroyed while still joinable would end
    // the program.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_FALSE(mismatch);
    EXPECT_EQ(g_Created, 1);
    anchor.Release();
    EXPECT_EQ(g_Destroyed, 1);

    // The second round has no anchor, so instances may come and go and their number varies from
    // run to run. What must hold is that Get is not null and that creations equal destructions.
    threads.clear();
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i)
            {
                Handle handle;
                if (!handle.Get())
                    mismatch = true;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_FALSE(mismatch);
    EXPECT_EQ(g_Created.load(), g_Destroyed.load());
}

} // namespace
} // namespace Corvel::Core
