#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "Core/ICommand.h"
#include "System/CMutexThreadInvoker.h"

namespace Corvel::System {
namespace {

class CSerialCountingCommand : public Core::ICommand
{
public:
    CSerialCountingCommand(int& runs, std::atomic<int>& destroyed) : m_Runs(runs), m_Destroyed(destroyed) {}
    ~CSerialCountingCommand() override { ++m_Destroyed; }
    // A plain increment: overlapping runs would be a data race.
    void Execute() override { ++m_Runs; }

private:
    int& m_Runs;
    std::atomic<int>& m_Destroyed;
};

TEST(CMutexThreadInvoker, InvokeAndPostRunBeforeReturning)
{
    CMutexThreadInvoker invoker;
    int runs = 0;
    std::atomic<int> destroyed{0};
    EXPECT_TRUE(invoker.Post(new CSerialCountingCommand(runs, destroyed), 1));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(destroyed, 1);
    CSerialCountingCommand borrowed(runs, destroyed);
    EXPECT_TRUE(invoker.Invoke(&borrowed, 0));
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(destroyed, 1);
    EXPECT_TRUE(invoker.IsCurrentThread());
    EXPECT_FALSE(invoker.Post(nullptr, 1));
}

TEST(CMutexThreadInvoker, CommandsFromSeveralThreadsNeverOverlap)
{
    CMutexThreadInvoker invoker;
    int runs = 0;
    std::atomic<int> destroyed{0};
    CSerialCountingCommand shared(runs, destroyed);
    std::thread other([&] {
        for (int i = 0; i < 2000; ++i)
            invoker.Post(&shared, 0);
    });
    for (int i = 0; i < 2000; ++i)
        invoker.Invoke(&shared, 0);
    other.join();
    EXPECT_EQ(runs, 4000);

    // The lock it hands out is the one commands run under.
    invoker.GetLock().Lock();
    std::thread blocked([&] { invoker.Invoke(&shared, 0); });
    EXPECT_EQ(runs, 4000);
    invoker.GetLock().Unlock();
    blocked.join();
    EXPECT_EQ(runs, 4001);
}

} // namespace
} // namespace Corvel::System
