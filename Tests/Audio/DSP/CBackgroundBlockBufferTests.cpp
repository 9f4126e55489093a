#include "Audio/DSP/CBackgroundBlockBuffer.h"

#include "Tests/Audio/DSP/FilterPropertiesTestFilter.h"
#include "Tests/Audio/DSP/TestAudioBuffers.h"
#include "Tests/Support/CountingAllocator.h"
#include "Tests/System/CFunctionCommand.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

namespace Corvel::Audio::DSP {
namespace {

using TestSupport::CTestAudioBuffers;

constexpr std::int32_t kChannels = 2;

// Feeds blocks whose samples count on from one block to the next: channel 0 holds
// t, channel 1 holds -t, t being the sample's position in the whole feed.
class CRampFeeder
{
public:
    CRampFeeder(CBackgroundBlockBuffer& buffer, std::int32_t blockLength)
        : m_Buffer(buffer), m_Block(kChannels, blockLength)
    {
        m_Data.inputs = &m_Block.Streams();
        m_Data.sampleCount = blockLength;
    }

    bool Feed() // audio thread
    {
        for (std::int32_t t = 0; t < m_Data.sampleCount; ++t)
        {
            m_Block.At(0, t) = static_cast<float>(m_Next + t);
            m_Block.At(1, t) = -static_cast<float>(m_Next + t);
        }
        m_Next += m_Data.sampleCount;
        return m_Buffer.FeedInput(m_Data);
    }

    std::int64_t GetFed() const { return m_Next; }

private:
    CBackgroundBlockBuffer& m_Buffer;
    CTestAudioBuffers m_Block;
    CProcessData m_Data;
    std::int64_t m_Next = 0;
};

// The worker block holds count samples in both channels, counting on from first.
void ExpectRamp(const CSampleFifo& block, std::int32_t first, std::int32_t count)
{
    ASSERT_EQ(block.GetPendingCount(), count);
    ASSERT_EQ(block.GetChannels().GetCount(), kChannels);
    for (std::int32_t c = 0; c < kChannels; ++c)
    {
        const IAudioStream& channel = block.GetChannels().GetAt(c);
        ASSERT_EQ(channel.GetLength(), count) << c;
        const float sign = c == 0 ? 1.0f : -1.0f;
        for (std::int32_t t = 0; t < count; ++t)
            ASSERT_EQ(channel.GetConstData()[t], sign * static_cast<float>(first + t)) << "channel " << c << " t " << t;
    }
}

TEST(CBackgroundBlockBuffer, FixedBlockArrivesOnceEnoughSamplesArePending)
{
    CBackgroundBlockBuffer buffer;
    buffer.Setup(kChannels, 64, 8);
    CRampFeeder feeder(buffer, 64);
    for (int block = 1; block <= 3; ++block)
    {
        ASSERT_TRUE(feeder.Feed());
        buffer.TakeBlock(256);
        EXPECT_EQ(buffer.GetWorkerBlock().GetPendingCount(), 0) << block;
    }
    ASSERT_TRUE(feeder.Feed());
    buffer.TakeBlock(256);
    ExpectRamp(buffer.GetWorkerBlock(), 0, 256);
    EXPECT_FALSE(buffer.GetWorkerBlock().HasDiscontinuity());
    EXPECT_EQ(buffer.GetWorkerBlock().GetMIDIEvents().GetEvents().GetCount(), 0);

    // The input FIFO was emptied: a whole-FIFO take finds nothing.
    buffer.TakeBlock(0);
    EXPECT_EQ(buffer.GetWorkerBlock().GetPendingCount(), 0);
}

TEST(CBackgroundBlockBuffer, SurplusStaysPendingAtTheFrontOfTheFifo)
{
    CBackgroundBlockBuffer buffer;
    buffer.Setup(kChannels, 100, 4);
    CRampFeeder feeder(buffer, 100);
    for (int block = 0; block < 3; ++block)
        ASSERT_TRUE(feeder.Feed());
    buffer.TakeBlock(256);
    ExpectRamp(buffer.GetWorkerBlock(), 0, 256);

    // The 44 left over come first in the next take, followed by the next block.
    ASSERT_TRUE(feeder.Feed());
    buffer.TakeBlock(0);
    ExpectRamp(buffer.GetWorkerBlock(), 256, 144);
}

TEST(CBackgroundBlockBuffer, TakeZeroOrNegativeTakesEverythingPending)
{
    for (std::int32_t n : {0, -5})
    {
        CBackgroundBlockBuffer buffer;
        buffer.Setup(kChannels, 32, 8);
        CRampFeeder feeder(buffer, 32);
        ASSERT_TRUE(feeder.Feed());
        ASSERT_TRUE(feeder.Feed());
        buffer.TakeBlock(n);
        ExpectRamp(buffer.GetWorkerBlock(), 0, 64);
        buffer.TakeBlock(n);
        EXPECT_EQ(buffer.GetWorkerBlock().GetPendingCount(), 0) << n;
    }
}

TEST(CBackgroundBlockBuffer, BlocksWithoutStreamsOrSamplesAreRefused)
{
    CBackgroundBlockBuffer buffer;
    buffer.Setup(kChannels, 64, 2);
    CTestAudioBuffers none(0, 64);
    CTestAudioBuffers some(kChannels, 64);
    CProcessData data;
    data.sampleCount = 64;
    EXPECT_FALSE(buffer.FeedInput(data));
    data.inputs = &none.Streams();
    EXPECT_FALSE(buffer.FeedInput(data));
    data.inputs = &some.Streams();
    for (std::int32_t length : {0, -1})
    {
        data.sampleCount = length;
        EXPECT_FALSE(buffer.FeedInput(data)) << length;
    }
    buffer.TakeBlock(0);
    EXPECT_EQ(buffer.GetWorkerBlock().GetPendingCount(), 0);
}

TEST(CBackgroundBlockBuffer, StalledWorkerNeverGrowsTheFifoAndKeepsTheNewestBlock)
{
    CBackgroundBlockBuffer buffer;
    buffer.Setup(kChannels, 64, 2);
    CRampFeeder feeder(buffer, 64);
    {
        Corvel::Test::CAllocationCounter counter;
        for (int block = 0; block < 1000; ++block)
            ASSERT_TRUE(feeder.Feed());
        // Growing past the 128-sample limit would have reallocated a channel.
        EXPECT_EQ(counter.GetCount(), 0u);
    }
    // Block 1000 filled the FIFO up to the limit, after block 999 restarted it.
    buffer.TakeBlock(0);
    ExpectRamp(buffer.GetWorkerBlock(), 998 * 64, 128);
}

TEST(CBackgroundBlockBuffer, AudioThreadOperationsAllocateNothingOnceSetUp)
{
    CBackgroundBlockBuffer buffer;
    TestSupport::CTestFilter filter;
    filter.AddParam(1.0);
    buffer.Setup(kChannels, 64, 4);
    buffer.SetupProperties(filter);
    CFilterProperties changes;
    changes.SetSizeFromFilter(filter);
    changes.GetParamsValues().SetValue(0, 2.0);
    changes.GetDirtyFlags(kParamsKind).GetAt(0).SetDirty();
    CRampFeeder feeder(buffer, 64);
    CRampFeeder shortFeeder(buffer, 17);

    Corvel::Test::CAllocationCounter counter;
    for (int round = 0; round < 20; ++round)
    {
        ASSERT_TRUE(feeder.Feed());
        ASSERT_TRUE(shortFeeder.Feed());
        ASSERT_TRUE(buffer.Skip(10));
        ASSERT_TRUE(buffer.ApplyInputChanges(changes));
        EXPECT_TRUE(buffer.HasPendingPropertyChanges());
        buffer.RequestReset();
    }
    EXPECT_EQ(counter.GetCount(), 0u);
}

TEST(CBackgroundBlockBuffer, SkipRestartsTheFifoWithTheNextBlock)
{
    CBackgroundBlockBuffer buffer;
    buffer.Setup(kChannels, 64, 4);
    CRampFeeder feeder(buffer, 64);
    ASSERT_TRUE(feeder.Feed());
    EXPECT_FALSE(buffer.Skip(0));
    EXPECT_FALSE(buffer.Skip(-3));
    ASSERT_TRUE(buffer.Skip(64));
    ASSERT_TRUE(feeder.Feed());
    buffer.TakeBlock(0);
    ExpectRamp(buffer.GetWorkerBlock(), 64, 64);
    EXPECT_FALSE(buffer.GetWorkerBlock().HasDiscontinuity());
}

TEST(CBackgroundBlockBuffer, SkippedSamplesTakenBeforeTheNextBlockAreSilentAndBounded)
{
    CBackgroundBlockBuffer buffer;
    buffer.Setup(kChannels, 64, 4);
    CRampFeeder feeder(buffer, 64);
    ASSERT_TRUE(feeder.Feed());
    ASSERT_TRUE(buffer.Skip(32));
    buffer.TakeBlock(0);
    const CSampleFifo& block = buffer.GetWorkerBlock();
    ASSERT_EQ(block.GetPendingCount(), 96);
    EXPECT_TRUE(block.HasDiscontinuity());
    for (std::int32_t c = 0; c < kChannels; ++c)
    {
        ASSERT_EQ(block.GetChannels().GetAt(c).GetLength(), 96);
        for (std::int32_t t = 64; t < 96; ++t)
            ASSERT_EQ(block.GetChannels().GetAt(c).GetConstData()[t], 0.0f) << c << " " << t;
    }

    // A long gap (hours of bypass) is held within the FIFO's 256 samples.
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(buffer.Skip(0x7fffffff));
    buffer.TakeBlock(0);
    EXPECT_EQ(buffer.GetWorkerBlock().GetPendingCount(), 256);
}

TEST(CBackgroundBlockBuffer, ResetRequestReachesTheWorkerOnce)
{
    CBackgroundBlockBuffer buffer;
    buffer.Setup(kChannels, 64, 2);
    EXPECT_TRUE(buffer.RequestReset());
    EXPECT_FALSE(buffer.RequestReset());
    buffer.TakeBlock(256);
    EXPECT_TRUE(buffer.IsResetForWorker());
    buffer.TakeBlock(256);
    EXPECT_FALSE(buffer.IsResetForWorker());
    EXPECT_TRUE(buffer.RequestReset());
}

TEST(CBackgroundBlockBuffer, PropertyChangesReachTheWorkerWithTheirFlags)
{
    int live = 0;
    CBackgroundBlockBuffer buffer;
    {
        TestSupport::CTestFilter filter;
        filter.AddParam(0.5);
        filter.AddParam(1.5);
        filter.AddCustomProperty(&live, 3);
        buffer.SetupProperties(filter);

        CFilterProperties changes;
        ASSERT_TRUE(changes.InitFromFilter(filter));
        changes.ClearDirty();
        EXPECT_FALSE(buffer.ApplyInputChanges(changes));
        EXPECT_FALSE(buffer.HasPendingPropertyChanges());

        changes.GetParamsValues().SetValue(1, 7.0);
        changes.GetDirtyFlags(kParamsKind).GetAt(1).SetDirty();
        changes.GetDirtyFlags(kCustomPropertiesKind).GetAt(0).SetDirty();
        EXPECT_TRUE(buffer.ApplyInputChanges(changes));
        EXPECT_TRUE(buffer.HasPendingPropertyChanges());
    }

    buffer.TakeBlock(0);
    EXPECT_FALSE(buffer.HasPendingPropertyChanges());
    const CFilterProperties& worker = buffer.GetWorkerProperties();
    EXPECT_EQ(worker.GetParamsValues().GetValue(1), 7.0);
    EXPECT_FALSE(worker.GetDirtyFlags(kParamsKind).GetAt(0).IsDirty());
    EXPECT_TRUE(worker.GetDirtyFlags(kParamsKind).GetAt(1).IsDirty());
    ASSERT_TRUE(worker.GetCustomProperties().GetItem(0) != nullptr);
    EXPECT_EQ(live, 1);

    // The next take carries no change.
    buffer.TakeBlock(0);
    EXPECT_FALSE(buffer.GetWorkerProperties().GetDirtyFlags(kParamsKind).GetAt(1).IsDirty());
    EXPECT_EQ(buffer.GetWorkerProperties().GetParamsValues().GetValue(1), 7.0);

    buffer.ReleaseWorkerProperties();
    EXPECT_TRUE(buffer.GetWorkerProperties().GetCustomProperties().GetItem(0) == nullptr);
}

struct CReleaseLog
{
    CBackgroundBlockBuffer* buffer = nullptr;
    std::vector<int> order;
    bool lockFreeDuringRelease = true;
};

struct CReleasable
{
    CReleaseLog* log;
    int id;
};

void ReleaseAndProbeLock(void* object)
{
    auto* releasable = static_cast<CReleasable*>(object);
    CReleaseLog& log = *releasable->log;
    log.order.push_back(releasable->id);
    // Another thread must get the release lock while release functions run.
    bool locked = false;
    std::thread probe([&] {
        locked = log.buffer->GetReleaseLock().TryLock();
        if (locked)
            log.buffer->GetReleaseLock().Unlock();
    });
    probe.join();
    log.lockFreeDuringRelease = log.lockFreeDuringRelease && locked;
}

TEST(CBackgroundBlockBuffer, DeferredReleasesRunInQueueOrderOutsideTheLock)
{
    CReleaseLog log;
    CReleasable items[] = {{&log, 1}, {&log, 2}, {&log, 3}};
    {
        CBackgroundBlockBuffer buffer;
        log.buffer = &buffer;
        buffer.ReserveReleases(2);
        {
            System::CScopedLock lock(buffer.GetReleaseLock());
            buffer.QueueRelease(&items[0], &ReleaseAndProbeLock);
            buffer.QueueRelease(&items[1], &ReleaseAndProbeLock);
        }
        buffer.RunDeferredReleases();
        EXPECT_EQ(log.order, (std::vector<int>{1, 2}));
        buffer.RunDeferredReleases();
        EXPECT_EQ(log.order.size(), 2u);

        System::CScopedLock lock(buffer.GetReleaseLock());
        buffer.QueueRelease(&items[2], &ReleaseAndProbeLock);
    }
    // Destruction runs what is still queued.
    EXPECT_EQ(log.order, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(log.lockFreeDuringRelease);
}

TEST(CBackgroundBlockBuffer, TaskRunsTheWorkerCommandOnItsPool)
{
    // No worker thread: pending runs happen on the caller, deterministically.
    System::CWorkerThreadsPool pool(0, -1.0f);
    CBackgroundBlockBuffer buffer;
    buffer.Setup(kChannels, 64, 2);
    std::int32_t taken = -1;
    Corvel::Test::CFunctionCommand command([&] {
        buffer.TakeBlock(0);
        taken = buffer.GetWorkerBlock().GetPendingCount();
    });
    EXPECT_EQ(buffer.GetTask(), nullptr);
    buffer.AcquireTask(&command, &pool);
    System::IPoolWorkerTask* task = buffer.GetTask();
    ASSERT_NE(task, nullptr);
    buffer.AcquireTask(&command, &pool);
    EXPECT_EQ(buffer.GetTask(), task);

    CRampFeeder feeder(buffer, 64);
    ASSERT_TRUE(feeder.Feed());
    task->Trigger();
    ASSERT_TRUE(task->RunIfPending());
    EXPECT_EQ(taken, 64);
    EXPECT_EQ(command.GetRuns(), 1);

    buffer.ReleaseTask();
    EXPECT_EQ(buffer.GetTask(), nullptr);
}

TEST(CBackgroundBlockBuffer, ConcurrentFeedAndTakeKeepSamplesInOrder)
{
    CBackgroundBlockBuffer buffer;
    buffer.Setup(kChannels, 64, 4);
    constexpr int kBlocks = 2000;
    std::atomic<bool> done{false};

    std::thread audio([&] {
        CRampFeeder feeder(buffer, 64);
        for (int block = 0; block < kBlocks; ++block)
            feeder.Feed();
        done.store(true);
    });

    // Every take is a run of consecutive samples that starts after the previous one
    // ended; overflow may drop samples between takes but never reorders them.
    float next = 0.0f;
    std::int64_t received = 0;
    bool ordered = true;
    auto take = [&] {
        buffer.TakeBlock(0);
        const CSampleFifo& block = buffer.GetWorkerBlock();
        const std::int32_t count = block.GetPendingCount();
        if (count == 0)
            return;
        const float* left = block.GetChannels().GetAt(0).GetConstData();
        const float* right = block.GetChannels().GetAt(1).GetConstData();
        ordered = ordered && left[0] >= next;
        for (std::int32_t t = 0; t < count; ++t)
            ordered = ordered && left[t] == left[0] + static_cast<float>(t) && right[t] == -left[t];
        next = left[count - 1] + 1.0f;
        received += count;
    };
    while (!done.load())
        take();
    audio.join();
    take();
    EXPECT_TRUE(ordered);
    EXPECT_EQ(next, static_cast<float>(kBlocks * 64));
    EXPECT_LE(received, kBlocks * 64);
}

} // namespace
} // namespace Corvel::Audio::DSP
