/*
 * Checks a bounded queue that postpones releasing objects: Push stores an object with its release
 * function, and Drain calls the stored functions in order and returns how many it ran. Push
 * refuses when the queue is full and does not allocate. Whatever is still queued is released when
 * the queue is destroyed. The last test runs pushers and drainers on several threads and checks
 * that each object is released exactly once.
 */
#include "Core/CDeferredReleaseQueue.h"

#include "Core/MTRefCountItem.h"
#include "Core/OwnedPtr.h"
#include "Tests/Support/CountingAllocator.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace Corvel::Core {
namespace {

// Counts its releases; a release may queue a follow-up object.
struct CReleaseProbe
{
    // Matches the function type that Push takes, so the object arrives as void*. The follow-up is
    // pushed from inside the running Drain.
    static void Release(void* object)
    {
        auto* probe = static_cast<CReleaseProbe*>(object);
        probe->releases.fetch_add(1);
        if (probe->followUp != nullptr)
            probe->queue->Push(probe->followUp, &CReleaseProbe::Release);
    }

    // Atomic because the drains that run this may be on different threads.
    std::atomic<int> releases{0};
    CReleaseProbe* followUp = nullptr;
    CDeferredReleaseQueue* queue = nullptr;
};

TEST(CDeferredReleaseQueue, ReleasesHappenOnlyWhenDrainedAndInOrder)
{
    CDeferredReleaseQueue queue(3);
    // The requested 3 became 4, so four pushes fit before the fifth is refused.
    EXPECT_EQ(queue.GetCapacity(), 4);
    std::vector<int> order;
    // The queue takes a plain function, so the lambda cannot capture; it reaches the local vector
    // through this static pointer.
    static std::vector<int>* s_Order = nullptr;
    s_Order = &order;
    int values[5] = {0, 1, 2, 3, 4};
    auto record = [](void* object) { s_Order->push_back(*static_cast<int*>(object)); };
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(queue.Push(&values[i], record));
    // A full queue refuses and queues nothing.
    EXPECT_FALSE(queue.Push(&values[4], record));
    EXPECT_TRUE(order.empty());
    EXPECT_EQ(queue.Drain(), 4);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_TRUE(queue.Push(&values[4], record));
    EXPECT_EQ(queue.Drain(), 1);
    EXPECT_EQ(queue.Drain(), 0);
    // Null objects or functions are not queued.
    EXPECT_TRUE(queue.Push(nullptr, record));
    EXPECT_TRUE(queue.Push(&values[0], nullptr));
    // Push answered true for both calls above, so only this count of 0 shows that nothing was
    // stored.
    EXPECT_EQ(queue.Drain(), 0);
}

TEST(CDeferredReleaseQueue, ItemReferenceIsReleasedByTheDrainAndTheRestAtDestruction)
{
    bool deleted = false;
    struct CFlag
    {
        explicit CFlag(bool& flag) : m_Flag(flag) {}
        ~CFlag() { m_Flag = true; }
        bool& m_Flag;
    };
    using CItem = MTRefCountItem<CFlag*, OwnedPtr<CFlag>>;
    {
        CDeferredReleaseQueue queue(8);
        auto* item = new CItem(new CFlag(deleted));
        // Adds a second reference. The first drain takes one away and leaves 1, so the flag object
        // must still exist.
        item->AddRef();
        ASSERT_TRUE(queue.PushRelease<CFlag*>(item));
        EXPECT_EQ(queue.Drain(), 1);
        EXPECT_FALSE(deleted);
        EXPECT_EQ(item->GetRefCount(), 1);
        // Queues the last reference and does not drain it; the end of the block destroys the
        // queue, which must release it.
        ASSERT_TRUE(queue.PushRelease<CFlag*>(item));
        EXPECT_FALSE(deleted);
    }
    EXPECT_TRUE(deleted);
}

TEST(CDeferredReleaseQueue, ReleaseThatQueuesAnotherFindsRoom)
{
    CDeferredReleaseQueue queue(2);
    CReleaseProbe second;
    CReleaseProbe first;
    first.followUp = &second;
    first.queue = &queue;
    // Full; each release of first queues second into the cell it has just freed.
    ASSERT_TRUE(queue.Push(&first, &CReleaseProbe::Release));
    ASSERT_TRUE(queue.Push(&first, &CReleaseProbe::Release));
    // Two releases of first and the two of second that they queued. A cell must be freed before
    // its release function runs, or the nested Push would find the queue full and second would be
    // lost.
    EXPECT_EQ(queue.Drain(), 4);
    EXPECT_EQ(first.releases, 2);
    EXPECT_EQ(second.releases, 2);
}

TEST(CDeferredReleaseQueue, PushAllocatesNothing)
{
    CDeferredReleaseQueue queue(16);
    CReleaseProbe probe;
    // Starts after the queue is built, so the queue's own storage is not counted.
    Corvel::Test::CAllocationCounter counter;
    for (int i = 0; i < 16; ++i)
        queue.Push(&probe, &CReleaseProbe::Release);
    EXPECT_EQ(counter.GetCount(), 0u);
    EXPECT_EQ(queue.Drain(), 16);
}

// Several audio threads push while two threads drain: every object is released exactly
// once, whatever the interleaving (run under ThreadSanitizer too).
TEST(CDeferredReleaseQueue, ConcurrentPushersAndDrainersReleaseEachObjectOnce)
{
    constexpr int kProducers = 3;
    constexpr int kPerProducer = 20000;
    // 60000 objects pass through 64 cells, so pushers can meet a full queue and the cells are
    // reused many times.
    CDeferredReleaseQueue queue(64);
    // Built at full size up front: the probes hold atomics and cannot be moved, and the queue
    // keeps pointers to them.
    std::vector<CReleaseProbe> probes(kProducers * kPerProducer);
    std::atomic<int> producersDone{0};
    std::atomic<int> refused{0};

    std::vector<std::thread> threads;
    for (int p = 0; p < kProducers; ++p)
        threads.emplace_back([&, p] {
            for (int i = 0; i < kPerProducer; ++i)
            {
                // Each producer has its own index range, so no probe is queued twice: producer 1
                // starts at 20000.
                CReleaseProbe& probe = probes[static_cast<std::size_t>(p * kPerProducer + i)];
                // A full queue is retried, as a caller that keeps the object would.
                while (!queue.Push(&probe, &CReleaseProbe::Release))
                {
                    refused.fetch_add(1);
                    std::this_thread::yield();
                }
            }
            // Raised only after the producer's last successful push.
            producersDone.fetch_add(1);
        });
    for (int d = 0; d < 2; ++d)
        threads.emplace_back([&] {
            while (producersDone.load() < kProducers)
                queue.Drain();
            // Objects may have been queued between the last drain in the loop and the check that
            // ended it.
            queue.Drain();
        });
    for (std::thread& thread : threads)
        thread.join();
    queue.Drain();

    // Read after all threads have joined and the final drain has run, so the counts no longer
    // change. A 0 would mean a lost object, a 2 a double release.
    for (const CReleaseProbe& probe : probes)
        ASSERT_EQ(probe.releases.load(), 1);
}

} // namespace
} // namespace Corvel::Core
