#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "Platform/CoreFoundation/CFRunLoop.h"
#include "Platform/ThreadRunLoop/ThreadRunLoop.h"

namespace
{

// Counts its runs and its destruction.
class CCountingRequest final : public Corvel::Platform::IRunLoopRequest
{
public:
    CCountingRequest(std::atomic<int>& performed, std::atomic<int>& destroyed)
        : m_Performed(performed), m_Destroyed(destroyed)
    {
    }
    ~CCountingRequest() override { m_Destroyed.fetch_add(1); }
    void Perform() override { m_Performed.fetch_add(1); }

private:
    std::atomic<int>& m_Performed;
    std::atomic<int>& m_Destroyed;
};

} // namespace

TEST(CFRunLoop, EachThreadHasItsOwnLoopAndTheMainOneIsSharedByAll)
{
    CFRunLoopRef main = CFRunLoopGetMain();
    ASSERT_NE(main, nullptr);
    // The test runs on the process's main thread.
    EXPECT_EQ(CFRunLoopGetCurrent(), main);
    EXPECT_TRUE(CFRunLoopIsCurrent(main));
    EXPECT_FALSE(CFRunLoopIsCurrent(nullptr));

    CFRunLoopRef seenMain = nullptr;
    CFRunLoopRef first = nullptr;
    CFRunLoopRef second = nullptr;
    bool ownIsCurrent = false;
    bool mainIsCurrent = true;
    std::thread other(
        [&]
        {
            seenMain = CFRunLoopGetMain();
            first = CFRunLoopGetCurrent();
            second = CFRunLoopGetCurrent();
            ownIsCurrent = CFRunLoopIsCurrent(first);
            mainIsCurrent = CFRunLoopIsCurrent(seenMain);
        });
    other.join();
    EXPECT_EQ(seenMain, main);
    EXPECT_NE(first, main);
    EXPECT_EQ(first, second);
    EXPECT_TRUE(ownIsCurrent);
    EXPECT_FALSE(mainIsCurrent);
    EXPECT_NE(kCFRunLoopDefaultMode, nullptr);
}

TEST(CFRunLoop, RunInModePerformsRequestsFromOtherThreadsOnTheLoopThread)
{
    Corvel::Platform::CThreadRunLoop::GetMain().RunPending();
    std::atomic<int> performed{0};
    std::atomic<int> destroyed{0};

    // Nothing waits: the time passes.
    EXPECT_EQ(CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0.0, true), kCFRunLoopRunTimedOut);

    CFRunLoopRef main = CFRunLoopGetMain();
    std::thread sender(
        [&] { EXPECT_TRUE(CFRunLoopPerformRequest(main, new CCountingRequest(performed, destroyed))); });
    sender.join();
    EXPECT_EQ(performed.load(), 0);
    EXPECT_EQ(CFRunLoopRunInMode(kCFRunLoopDefaultMode, 10.0, true), kCFRunLoopRunHandledSource);
    EXPECT_EQ(performed.load(), 1);
    EXPECT_EQ(destroyed.load(), 1);

    // Without returnAfterSourceHandled it runs what arrives until the time is up.
    ASSERT_TRUE(CFRunLoopPerformRequest(main, new CCountingRequest(performed, destroyed)));
    EXPECT_EQ(CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0.02, false), kCFRunLoopRunTimedOut);
    EXPECT_EQ(performed.load(), 2);
}

TEST(CFRunLoop, RequestsForAThreadThatEndedAreDroppedUnperformed)
{
    std::atomic<int> performed{0};
    std::atomic<int> destroyed{0};
    CFRunLoopRef ended = nullptr;
    std::thread other(
        [&]
        {
            ended = CFRunLoopGetCurrent();
            // Still running: queued, then destroyed with the loop when the thread ends.
            EXPECT_TRUE(CFRunLoopPerformRequest(ended, new CCountingRequest(performed, destroyed)));
        });
    other.join();
    EXPECT_EQ(destroyed.load(), 1);
    EXPECT_FALSE(CFRunLoopPerformRequest(ended, new CCountingRequest(performed, destroyed)));
    EXPECT_FALSE(CFRunLoopPerformRequest(nullptr, new CCountingRequest(performed, destroyed)));
    EXPECT_FALSE(CFRunLoopIsCurrent(ended));
    EXPECT_EQ(performed.load(), 0);
    EXPECT_EQ(destroyed.load(), 3);
}
