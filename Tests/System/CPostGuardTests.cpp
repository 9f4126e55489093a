#include "System/CPostGuard.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "System/CEvent.h"
#include "Tests/Support/CManualThreadInvoker.h"
#include "Tests/System/CFunctionCommand.h"

namespace Corvel::System {
namespace {

using Test::CFunctionCommand;
using Test::CManualThreadInvoker;

TEST(CPostGuard, TrampolineRunsItsCommandWhileTheGuardLives)
{
    CManualThreadInvoker invoker;
    CPostGuard guard;
    CFunctionCommand command;
    invoker.Post(guard.Wrap(&command, 0), 1);
    invoker.Post(guard.Wrap(&command, 0), 1);
    EXPECT_EQ(invoker.Drain(), 2u);
    EXPECT_EQ(command.GetRuns(), 2);
}

TEST(CPostGuard, QueuedTrampolinesOfARevokedOrDestroyedGuardDoNothing)
{
    CManualThreadInvoker invoker;
    std::atomic<int> destroyed{0};
    CFunctionCommand borrowed;
    {
        CPostGuard guard;
        invoker.Post(guard.Wrap(&borrowed, 0), 1);
        invoker.Post(guard.Wrap(new CFunctionCommand({}, &destroyed), 1), 1);
    }
    auto revoked = std::make_unique<CPostGuard>();
    invoker.Post(revoked->Wrap(&borrowed, 0), 1);
    revoked->Revoke();

    EXPECT_EQ(invoker.Drain(), 3u);
    EXPECT_EQ(borrowed.GetRuns(), 0);
    // The owned command goes with its trampoline, run or not.
    EXPECT_EQ(destroyed.load(), 1);
}

TEST(CPostGuard, CommandMayRevokeItsOwnGuard)
{
    CManualThreadInvoker invoker;
    auto guard = std::make_unique<CPostGuard>();
    CFunctionCommand destroyOwner([&guard] { guard.reset(); });
    invoker.Post(guard->Wrap(&destroyOwner, 0), 1);
    invoker.Post(guard->Wrap(&destroyOwner, 0), 1);
    EXPECT_EQ(invoker.Drain(), 2u);
    EXPECT_EQ(destroyOwner.GetRuns(), 1);
}

TEST(CPostGuard, RevokeWaitsForARunningTrampoline)
{
    CPostGuard guard;
    CEvent started(false);
    CEvent release(false);
    std::atomic<bool> finished{false};
    CFunctionCommand slow([&] {
        started.Set();
        release.Wait(-1);
        finished.store(true);
    });
    std::unique_ptr<Core::ICommand> trampoline(guard.Wrap(&slow, 0));
    std::thread runner([&] { trampoline->Execute(); });
    started.Wait(-1);

    std::atomic<bool> finishedWhenRevoked{false};
    std::thread revoker([&] {
        guard.Revoke();
        finishedWhenRevoked.store(finished.load());
    });
    // Gives the revoker time to block; the outcome does not depend on it.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    release.Set();
    revoker.join();
    runner.join();
    EXPECT_TRUE(finishedWhenRevoked.load());
}

} // namespace
} // namespace Corvel::System
