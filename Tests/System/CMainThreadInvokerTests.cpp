/*
 * Checks on which thread and in which order an invoker runs its commands, and who destroys them.
 * Posts wait until the loop is pumped with RunPending. An Invoke on the loop's own thread runs at
 * once; from another thread it blocks until the loop has run the command or the invoker is
 * destroyed. The tests pump the loops by hand, so they decide when queued commands run.
 */
#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "Core/ICommand.h"
#include "Platform/ThreadRunLoop/ThreadRunLoop.h"
#include "System/CMainThreadInvoker.h"
#include "System/COSXThreadInvoker.h"

namespace Corvel::GUI {
namespace {

using Platform::CThreadRunLoop;

// Leaves a letter in the log when run and counts its destruction, so a test can tell a command
// that ran from one that was dropped.
class CLoggingCommand : public Core::ICommand
{
public:
    CLoggingCommand(std::string& log, char letter, std::atomic<int>* destroyed = nullptr)
        : m_Log(log)
        , m_Letter(letter)
        , m_Destroyed(destroyed)
    {
    }
    ~CLoggingCommand() override
    {
        if (m_Destroyed != nullptr)
            ++*m_Destroyed;
    }
    // The log is only touched on the target thread.
    void Execute() override { m_Log += m_Letter; }

private:
    std::string& m_Log;
    char m_Letter;
    std::atomic<int>* m_Destroyed;
};

// Pumps the calling thread's loop until done turns true.
void PumpUntil(CThreadRunLoop& loop, const std::atomic<bool>& done)
{
    // The flag is looked at only between waits, and -1 sets no time limit. Whoever sets done must
    // post a request afterwards, or the pump may sleep on.
    while (!done)
    {
        loop.WaitForRequests(-1);
        loop.RunPending();
    }
}

TEST(CMainThreadInvoker, BoundToTheProcessMainThread)
{
    // Holds only if the tests themselves run on the process's main thread.
    CMainThreadInvoker invoker;
    ASSERT_TRUE(invoker.IsCurrentThread());
    bool elsewhere = true;
    std::thread([&] { elsewhere = invoker.IsCurrentThread(); }).join();
    EXPECT_FALSE(elsewhere);
    EXPECT_EQ(CThreadRunLoop::GetMain().RunPending(), 0u);
}

TEST(CMainThreadInvoker, InvokeOnTheMainThreadRunsAtOncePostWaitsForThePump)
{
    CMainThreadInvoker invoker;
    std::string log;
    std::atomic<int> destroyed{0};
    EXPECT_TRUE(invoker.Post(new CLoggingCommand(log, 'a', &destroyed), 1));
    EXPECT_TRUE(invoker.Post(new CLoggingCommand(log, 'b', &destroyed), 1));
    // Overtakes both waiting posts and is destroyed before Invoke returns: the log is "i" and the
    // count 1 while a and b are still queued.
    EXPECT_TRUE(invoker.Invoke(new CLoggingCommand(log, 'i', &destroyed), 1));
    EXPECT_EQ(log, "i");
    EXPECT_EQ(destroyed, 1);
    ASSERT_TRUE(CThreadRunLoop::GetMain().WaitForRequests(0));
    EXPECT_EQ(CThreadRunLoop::GetMain().RunPending(), 2u);
    EXPECT_EQ(log, "iab");
    EXPECT_EQ(destroyed, 3);
    EXPECT_FALSE(CThreadRunLoop::GetMain().WaitForRequests(0));
}

TEST(CMainThreadInvoker, InvokeFromAnotherThreadWaitsForTheMainThread)
{
    CMainThreadInvoker invoker;
    std::string log;
    std::atomic<bool> done{false};
    bool invoked = false;
    bool ranOnMain = false;
    std::thread other([&] {
        std::string ignored;
        struct CCheck : Core::ICommand
        {
            CMainThreadInvoker& invoker;
            bool& ranOnMain;
            CCheck(CMainThreadInvoker& i, bool& r) : invoker(i), ranOnMain(r) {}
            void Execute() override { ranOnMain = invoker.IsCurrentThread(); }
        };
        invoker.Post(new CLoggingCommand(log, 'p'), 1);
        invoked = invoker.Invoke(new CCheck(invoker, ranOnMain), 1);
        done = true;
        // Wakes the pump once more so it sees done.
        invoker.Post(new CLoggingCommand(log, 'q'), 1);
    });
    PumpUntil(CThreadRunLoop::GetMain(), done);
    other.join();
    // The pump may have left on seeing done before q was posted; after the join q is either queued
    // or already run.
    CThreadRunLoop::GetMain().RunPending();
    EXPECT_TRUE(invoked);
    EXPECT_TRUE(ranOnMain);
    EXPECT_EQ(log, "pq");
}

TEST(COSXThreadInvoker, DestructionDropsPendingCommandsAndAnswersWaiters)
{
    CThreadRunLoop loop;  // this thread's
    auto invoker = std::make_unique<COSXThreadInvoker>(&loop);
    std::string log;
    std::atomic<int> destroyed{0};
    EXPECT_TRUE(invoker->Post(new CLoggingCommand(log, 'p', &destroyed), 1));
    CLoggingCommand borrowed(log, 'b', &destroyed);
    EXPECT_TRUE(invoker->Post(&borrowed, 0));

    COSXThreadInvoker* raw = invoker.get();
    bool invoked = true;
    std::thread other([&invoked, &log, &destroyed, raw] {
        invoked = raw->Invoke(new CLoggingCommand(log, 'i', &destroyed), 1);
    });
    // The three requests are p, b and the i of the other thread, which by then is inside Invoke
    // when the invoker goes away.
    while (loop.GetPendingCount() < 3)
        std::this_thread::yield();
    invoker.reset();
    other.join();
    EXPECT_FALSE(invoked);
    // p and i were handed over with 1 and are destroyed without running; b was lent with 0 and
    // stays with the test.
    EXPECT_EQ(destroyed, 2);
    // The queued callbacks find nothing to run.
    EXPECT_EQ(loop.RunPending(), 3u);
    EXPECT_EQ(log, "");
}

TEST(COSXThreadInvoker, RefusesWithoutAThreadOrOnAClosedLoop)
{
    std::string log;
    std::atomic<int> destroyed{0};
    COSXThreadInvoker unbound(nullptr);
    EXPECT_FALSE(unbound.IsCurrentThread());
    EXPECT_FALSE(unbound.Post(new CLoggingCommand(log, 'a', &destroyed), 1));
    EXPECT_FALSE(unbound.Invoke(new CLoggingCommand(log, 'b', &destroyed), 1));
    // A refused command that was handed over is destroyed all the same, so the caller must not
    // touch it again.
    EXPECT_EQ(destroyed, 2);

    CThreadRunLoop loop;
    COSXThreadInvoker invoker(&loop);
    EXPECT_TRUE(invoker.Post(new CLoggingCommand(log, 'c', &destroyed), 1));
    // Closing the loop drops what waits in it.
    loop.Close();
    EXPECT_EQ(destroyed, 3);
    EXPECT_FALSE(invoker.Post(new CLoggingCommand(log, 'd', &destroyed), 1));
    bool invoked = true;
    std::thread([&] { invoked = invoker.Invoke(new CLoggingCommand(log, 'e', &destroyed), 1); }).join();
    EXPECT_FALSE(invoked);
    EXPECT_EQ(destroyed, 5);
    EXPECT_EQ(log, "");
}

TEST(CThreadRunLoop, RunsOnlyOnItsThreadAndLeavesLaterRequestsForTheNextCall)
{
    CThreadRunLoop loop;
    std::string log;
    COSXThreadInvoker invoker(&loop);
    struct CRepost : Core::ICommand
    {
        COSXThreadInvoker& invoker;
        std::string& log;
        CRepost(COSXThreadInvoker& i, std::string& l) : invoker(i), log(l) {}
        void Execute() override
        {
            log += 'r';
            // Posted while RunPending is at work, so it is left for the next call: the first
            // returns 1 with "r", the second 1 with "rn".
            invoker.Post(new CLoggingCommand(log, 'n'), 1);
        }
    };
    ASSERT_TRUE(invoker.Post(new CRepost(invoker, log), 1));
    std::size_t ranElsewhere = 1;
    // A foreign thread gets 0 and leaves the request in the loop.
    std::thread([&] { ranElsewhere = loop.RunPending(); }).join();
    EXPECT_EQ(ranElsewhere, 0u);
    EXPECT_EQ(loop.RunPending(), 1u);
    EXPECT_EQ(log, "r");
    EXPECT_TRUE(loop.WaitForRequests(0));
    EXPECT_EQ(loop.RunPending(), 1u);
    EXPECT_EQ(log, "rn");
}

} // namespace
} // namespace Corvel::GUI
