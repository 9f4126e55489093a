#include "Audio/Plugin/PluginMessageLoop.h"

#include "Tests/Audio/Plugin/ThreadEndMark.h"
#include "Tests/Support/CLambdaCommand.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace Corvel::Audio::Plugin {
namespace {

// Set by the loop thread itself when it ends: its thread-local guard is destroyed on
// the way out, before a join can return.
std::atomic<int> g_LoopThreadsEnded{0};

using TestSupport::CThreadEndMark;

// Runs on the loop's thread and reports which thread that is; marks it for its end.
std::thread::id LoopThreadOf(System::CMessageLoopThread& loop)
{
    std::thread::id id;
    Corvel::Test::CLambdaCommand probe([&id] {
        thread_local CThreadEndMark mark(g_LoopThreadsEnded);
        (void)mark;
        id = std::this_thread::get_id();
    });
    EXPECT_TRUE(loop.Invoke(&probe, 0));
    return id;
}

TEST(PluginMessageLoop, InstancesShareOneThreadThatTheLastReleaseStops)
{
    const int endedBefore = g_LoopThreadsEnded.load();
    auto first = std::make_unique<CPluginInternalsMessageLoop>();
    CPluginInternalsMessageLoop second;
    EXPECT_FALSE(first->HasInstance()) << "a handle holds nothing until it asks";

    System::CMessageLoopThread* loop = first->Get();
    ASSERT_NE(loop, nullptr);
    EXPECT_EQ(first->Get(), loop) << "asking again takes no second reference";
    const std::thread::id loopThread = LoopThreadOf(*loop);
    EXPECT_NE(loopThread, std::this_thread::get_id());

    // The second internals reuse the running thread.
    ASSERT_EQ(second.Get(), loop);
    EXPECT_EQ(LoopThreadOf(*second.Get()), loopThread);

    // Destroying the first keeps it running for the second.
    first.reset();
    EXPECT_EQ(g_LoopThreadsEnded.load(), endedBefore);
    EXPECT_EQ(LoopThreadOf(*second.Get()), loopThread);

    // The last release stops and joins it.
    second.Release();
    EXPECT_FALSE(second.HasInstance());
    EXPECT_EQ(g_LoopThreadsEnded.load(), endedBefore + 1);

    // A later holder starts a new thread.
    CPluginInternalsMessageLoop third;
    ASSERT_NE(third.Get(), nullptr);
    LoopThreadOf(*third.Get());
    third.Release();
    EXPECT_EQ(g_LoopThreadsEnded.load(), endedBefore + 2);
}

} // namespace
} // namespace Corvel::Audio::Plugin
