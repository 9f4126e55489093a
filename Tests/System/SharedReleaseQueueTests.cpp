#include "System/SharedReleaseQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace Corvel::System {
namespace {

struct CReleaseRecord
{
    std::atomic<bool> released{false};
    std::atomic<std::thread::id> thread{};
};

void Record(void* object)
{
    auto* record = static_cast<CReleaseRecord*>(object);
    record->thread = std::this_thread::get_id();
    record->released = true;
}

// What an audio thread queues is released by the queue's own thread, without anyone
// draining it by hand.
TEST(SharedReleaseQueue, QueuedObjectsAreReleasedByItsOwnThread)
{
    Core::CDeferredReleaseQueue& queue = GetSharedReleaseQueue();
    EXPECT_EQ(&queue, &GetSharedReleaseQueue());
    CReleaseRecord record;
    std::thread audio([&queue, &record] { EXPECT_TRUE(queue.Push(&record, &Record)); });
    const std::thread::id audioId = audio.get_id();
    audio.join();

    // Generous: the drain runs every kSharedReleaseDrainPeriodMs.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!record.released && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(record.released);
    EXPECT_NE(record.thread.load(), audioId);
    EXPECT_NE(record.thread.load(), std::this_thread::get_id());
}

} // namespace
} // namespace Corvel::System
