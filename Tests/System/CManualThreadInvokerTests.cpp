/*
 * Checks two test helpers: an invoker that runs posted commands only when Drain is called, and a
 * clock that moves only through Advance. Commands log their letters, and some count their
 * destruction, so order and ownership can be read off afterwards.
 */
#include "Tests/Support/CManualThreadInvoker.h"

#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "Tests/Support/CManualClock.h"

namespace Corvel::Test {
namespace {

class CAppend : public Core::ICommand
{
public:
    CAppend(std::string& log, char name, int* destroyed = nullptr) : m_Log(log), m_Name(name), m_Destroyed(destroyed) {}
    ~CAppend() override
    {
        if (m_Destroyed != nullptr)
            ++*m_Destroyed;
    }
    void Execute() override { m_Log.push_back(m_Name); }

private:
    std::string& m_Log;
    char m_Name;
    int* m_Destroyed;
};

TEST(CManualThreadInvoker, PostedCommandsWaitForDrainAndOwnedOnesAreDestroyed)
{
    std::string log;
    int destroyed = 0;
    CManualThreadInvoker invoker;
    CAppend borrowed(log, 'b');
    EXPECT_TRUE(invoker.IsCurrentThread());
    EXPECT_TRUE(invoker.Post(new CAppend(log, 'o', &destroyed), 1));
    EXPECT_TRUE(invoker.Post(&borrowed, 0));
    EXPECT_EQ(log, "");

    // The creating thread counts as current, so this runs at once, before the waiting o and b.
    EXPECT_TRUE(invoker.Invoke(new CAppend(log, 'i', &destroyed), 1));
    EXPECT_EQ(log, "i");
    EXPECT_EQ(destroyed, 1);

    // The result covers both posts, but only o was handed over; b stays with the test, so
    // destroyed goes from 1 to 2.
    EXPECT_EQ(invoker.Drain(), 2u);
    EXPECT_EQ(log, "iob");
    EXPECT_EQ(destroyed, 2);

    {
        CManualThreadInvoker dropped;
        // Never drained: the invoker destroys the command without running it.
        dropped.Post(new CAppend(log, 'x', &destroyed), 1);
    }
    EXPECT_EQ(log, "iob");
    EXPECT_EQ(destroyed, 3);
}

TEST(CManualThreadInvoker, InvokeFromAnotherThreadRunsAheadOfPostsAtDrain)
{
    std::string log;
    CManualThreadInvoker invoker;
    CAppend posted(log, 'p');
    CAppend invoked(log, 'i');
    invoker.Post(&posted, 0);

    bool otherIsCurrent = true;
    std::thread other([&] {
        otherIsCurrent = invoker.IsCurrentThread();
        invoker.Invoke(&invoked, 0);
    });
    // Waits until the Invoke is queued besides p; draining earlier would run p alone and leave the
    // other thread waiting.
    while (invoker.GetPendingCount() < 2)
        std::this_thread::yield();
    EXPECT_EQ(invoker.Drain(), 2u);
    other.join();
    EXPECT_FALSE(otherIsCurrent);
    EXPECT_EQ(log, "ip");
}

TEST(CManualClock, MovesOnlyWhenAdvanced)
{
    CManualClock clock(1000);
    EXPECT_EQ(clock.Now(), 1000u);
    clock.Advance(50);
    clock.Advance(0);
    EXPECT_EQ(clock.Now(), 1050u);
}

} // namespace
} // namespace Corvel::Test
