/*
 * Exercises a job that gathers audio, MIDI events, silence, property changes and reset requests
 * for a background task. The feeding calls add to a pending state, TakeSnapshot moves that state
 * to the task's side, and the snapshot accessors read what was moved. Objects queued with
 * DeferRelease under the swap lock are released later, by RunDeferredReleases or the job's
 * destructor. Start binds a command to a worker pool, Trigger asks for a run and Stop ends the
 * binding. Tests that append audio call Resize first, which fixes the channels and the room for
 * pending samples.
 */
#include "Audio/DSP/CDSPBackgroundJob.h"

#include "Audio/DSP/CAudioStream.h"
#include "Audio/DSP/CAudioStreams.h"
#include "Audio/DSP/CFilterProperties.h"
#include "Audio/DSP/CProcessData.h"
#include "Audio/MIDI/CMIDIEvent.h"
#include "System/CWaitableEvent.h"
#include "System/CWorkerThreadsPool.h"
#include "Tests/Audio/DSP/FilterPropertiesTestFilter.h"
#include "Tests/Audio/DSP/TestAudioBuffers.h"
#include "Tests/Support/CountingAllocator.h"
#include "Tests/System/CFunctionCommand.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <limits>
#include <thread>
#include <vector>

namespace Corvel::Audio::DSP {
namespace {

using TestSupport::CTestAudioBuffers;

// A read-only list of MIDI events for a processing record.
class CEventList : public Containers::IConstVector<MIDI::IConstMIDIEvent>
{
public:
    void Add(double time, std::uint8_t note)
    {
        MIDI::CMIDIEvent event;
        // 0x90 is the status byte of a note-on on the first MIDI channel; the time counts in
        // samples from the start of the block.
        event.GetData()[0] = 0x90;
        event.GetData()[1] = note;
        event.SetTime(time);
        m_Events.push_back(event);
    }
    std::int32_t GetCount() const override { return static_cast<std::int32_t>(m_Events.size()); }
    // The reference points into the vector, and a later Add may move its elements. The tests
    // therefore add their events before they append the block.
    const MIDI::IConstMIDIEvent& GetAt(std::int32_t index) const override { return m_Events[index]; }

private:
    std::vector<MIDI::CMIDIEvent> m_Events;
};

// channels planar channels of length samples; channel c holds base + 1000 c + t.
struct CBlock
{
    CBlock(std::int32_t channels, std::int32_t length, float base)
        : buffers(channels, length)
    {
        for (std::int32_t c = 0; c < channels; ++c)
            for (std::int32_t t = 0; t < length; ++t)
                buffers.At(c, t) = base + 1000.0f * c + t;
        // The record points at this object's own streams and event list. A copied CBlock would
        // still refer to the original's, so blocks are used where they are built.
        data.inputs = &buffers.Streams();
        data.sampleCount = length;
        data.midiInput = &events;
    }
    CTestAudioBuffers buffers;
    CEventList events;
    CProcessData data;
};

std::vector<float> SnapshotChannel(const CDSPBackgroundJob& job, std::int32_t channel)
{
    // The samples are copied out, so the result outlasts the next TakeSnapshot. The channel must
    // be one the job has, because the pointer is null beyond the last one.
    const float* samples = job.GetSnapshotSamples(channel);
    return std::vector<float>(samples, samples + job.GetSnapshotSampleCount());
}

std::vector<float> Ramp(float base, std::int32_t count)
{
    std::vector<float> values;
    for (std::int32_t t = 0; t < count; ++t)
        values.push_back(base + t);
    return values;
}

TEST(CDSPBackgroundJobTest, AppendedBlocksReachTheSnapshotInOrder)
{
    CDSPBackgroundJob job;
    // Two blocks of up to 64 samples give room for 128, so the 70 appended here stay pending
    // together.
    job.Resize(2, 64, 2);
    CBlock first(2, 40, 0.0f);
    // The base of 40 continues the first block's ramp, so a correct join reads as one ramp from 0
    // to 69 in channel 0 and from 1000 to 1069 in channel 1.
    CBlock second(2, 30, 40.0f);
    second.events.Add(5.0, 60);
    EXPECT_TRUE(job.AppendInput(first.data));
    EXPECT_TRUE(job.AppendInput(second.data));

    // An argument of 0 takes everything pending; a positive one takes exactly that many samples.
    job.TakeSnapshot(0);
    EXPECT_EQ(job.GetChannelCount(), 2);
    EXPECT_FALSE(job.IsSnapshotSilent());
    EXPECT_EQ(SnapshotChannel(job, 0), Ramp(0.0f, 70));
    EXPECT_EQ(SnapshotChannel(job, 1), Ramp(1000.0f, 70));
    EXPECT_EQ(job.GetSnapshotSamples(2), nullptr);
    ASSERT_EQ(job.GetSnapshotMIDIEvents().GetCount(), 1);
    EXPECT_EQ(job.GetSnapshotMIDIEvents().GetAt(0).GetTime(), 45.0); // shifted by the 40 pending
    EXPECT_EQ(job.GetSnapshotMIDIEvents().GetAt(0).GetNoteNumber(), 60);

    // Everything was taken.
    job.TakeSnapshot(0);
    EXPECT_EQ(job.GetSnapshotSampleCount(), 0);
    EXPECT_EQ(job.GetSnapshotMIDIEvents().GetCount(), 0);
}

TEST(CDSPBackgroundJobTest, RefusesBlocksWithoutStreamsOrSamples)
{
    CDSPBackgroundJob job;
    job.Resize(1, 64, 2);
    CBlock block(1, 16, 0.0f);
    CAudioStreams none;
    struct CCase
    {
        // Each case breaks one condition and keeps the other valid, so no check can hide behind
        // another.
        const Containers::IConstVector<IAudioStream>* inputs;
        std::int32_t samples;
    } cases[] = {{nullptr, 16}, {&none, 16}, {&block.buffers.Streams(), 0}, {&block.buffers.Streams(), -5}};
    for (const CCase& c : cases)
    {
        CProcessData data;
        data.inputs = c.inputs;
        data.sampleCount = c.samples;
        EXPECT_FALSE(job.AppendInput(data));
    }
    job.TakeSnapshot(0);
    // A refused block must leave nothing pending.
    EXPECT_EQ(job.GetSnapshotSampleCount(), 0);
}

TEST(CDSPBackgroundJobTest, StridesAndMissingChannelsAreHonoured)
{
    CDSPBackgroundJob job;
    job.Resize(3, 16, 2);
    CTestAudioBuffers interleaved(2, 8, true);
    for (std::int32_t t = 0; t < 8; ++t)
    {
        interleaved.At(0, t) = static_cast<float>(t);
        interleaved.At(1, t) = 100.0f + t;
    }
    float shared = 7.0f;
    // The first stream starts at raw sample 1 and steps by 2, so it reads the second interleaved
    // channel, 100 to 107.
    CAudioStream streams[] = {CAudioStream(interleaved.Raw().data(), 8, 1, 2), CAudioStream(&shared, 8, 0, 0)};
    CAudioStreams collection(2, streams, false);
    CProcessData data;
    data.inputs = &collection;
    data.sampleCount = 8;
    ASSERT_TRUE(job.AppendInput(data));

    job.TakeSnapshot(0);
    EXPECT_EQ(SnapshotChannel(job, 0), Ramp(100.0f, 8));
    EXPECT_EQ(SnapshotChannel(job, 1), std::vector<float>(8, 7.0f)); // stride 0: one shared sample
    EXPECT_EQ(SnapshotChannel(job, 2), std::vector<float>(8, 0.0f)); // no stream for it
}

TEST(CDSPBackgroundJobTest, OverflowDropsThePendingInputAndKeepsTheNewBlock)
{
    CDSPBackgroundJob job;
    job.Resize(1, 32, 2); // room for 64 samples
    CBlock a(1, 32, 0.0f);
    CBlock b(1, 32, 100.0f);
    CBlock c(1, 32, 200.0f);
    a.events.Add(1.0, 10);
    c.events.Add(2.0, 12);
    ASSERT_TRUE(job.AppendInput(a.data));
    ASSERT_TRUE(job.AppendInput(b.data));
    // Blocks a and b fill the 64 samples, so c does not fit and both are dropped, together with
    // a's event. The call still answers true, since the new block is kept. The event of c stays at
    // 2.0 because no samples are left before it to shift it.
    ASSERT_TRUE(job.AppendInput(c.data));

    job.TakeSnapshot(0);
    EXPECT_EQ(SnapshotChannel(job, 0), Ramp(200.0f, 32));
    ASSERT_EQ(job.GetSnapshotMIDIEvents().GetCount(), 1);
    EXPECT_EQ(job.GetSnapshotMIDIEvents().GetAt(0).GetNoteNumber(), 12);
    EXPECT_EQ(job.GetSnapshotMIDIEvents().GetAt(0).GetTime(), 2.0);
}

TEST(CDSPBackgroundJobTest, BlocksLongerThanTheSetUpMaximumGrowTheBuffers)
{
    CDSPBackgroundJob job;
    job.Resize(1, 0, 2); // not positive: 256 samples
    CBlock small(1, 200, 0.0f);
    CBlock large(1, 300, 1000.0f);
    ASSERT_TRUE(job.AppendInput(small.data));
    ASSERT_TRUE(job.AppendInput(large.data)); // 500 > 256, but within 2 x 300
    job.TakeSnapshot(0);
    // Growing has to carry the 200 pending samples along, so the expected channel is both ramps
    // joined.
    std::vector<float> expected = Ramp(0.0f, 200);
    const std::vector<float> tail = Ramp(1000.0f, 300);
    expected.insert(expected.end(), tail.begin(), tail.end());
    EXPECT_EQ(SnapshotChannel(job, 0), expected);
}

TEST(CDSPBackgroundJobTest, PartialSnapshotsTakeExactlyTheFirstSamples)
{
    CDSPBackgroundJob job;
    job.Resize(1, 64, 2);
    CBlock block(1, 50, 0.0f);
    block.events.Add(10.0, 1);
    block.events.Add(30.0, 2);
    ASSERT_TRUE(job.AppendInput(block.data));

    job.TakeSnapshot(60); // fewer pending: nothing taken
    EXPECT_EQ(job.GetSnapshotSampleCount(), 0);
    EXPECT_EQ(job.GetSnapshotMIDIEvents().GetCount(), 0);

    // Events go with the samples they belong to: the one at 10 lies within the first 20 and is
    // taken, the one at 30 stays. It then moves by the 20 samples removed, which gives the 10.0
    // checked below.
    job.TakeSnapshot(20);
    EXPECT_EQ(SnapshotChannel(job, 0), Ramp(0.0f, 20));
    ASSERT_EQ(job.GetSnapshotMIDIEvents().GetCount(), 1);
    EXPECT_EQ(job.GetSnapshotMIDIEvents().GetAt(0).GetNoteNumber(), 1);

    job.TakeSnapshot(0);
    EXPECT_EQ(SnapshotChannel(job, 0), Ramp(20.0f, 30));
    ASSERT_EQ(job.GetSnapshotMIDIEvents().GetCount(), 1);
    EXPECT_EQ(job.GetSnapshotMIDIEvents().GetAt(0).GetTime(), 10.0); // 30 on the rest's time base
}

TEST(CDSPBackgroundJobTest, SilenceIsCountedAndDiscardedByTheNextSound)
{
    CDSPBackgroundJob job;
    job.Resize(1, 64, 2);
    EXPECT_FALSE(job.AddSilence(0));
    EXPECT_FALSE(job.AddSilence(-3));
    EXPECT_TRUE(job.AddSilence(100));
    // Successive silences add up: 100 and 28 give the 128 read from the snapshot.
    EXPECT_TRUE(job.AddSilence(28));
    job.TakeSnapshot(0);
    EXPECT_TRUE(job.IsSnapshotSilent());
    EXPECT_EQ(job.GetSnapshotSampleCount(), 128);

    // Sound after silence restarts the count; the silent samples are dropped.
    ASSERT_TRUE(job.AddSilence(500));
    CBlock block(1, 16, 0.0f);
    ASSERT_TRUE(job.AppendInput(block.data));
    job.TakeSnapshot(0);
    EXPECT_FALSE(job.IsSnapshotSilent());
    EXPECT_EQ(SnapshotChannel(job, 0), Ramp(0.0f, 16));
}

TEST(CDSPBackgroundJobTest, LongSilenceSaturatesInsteadOfWrapping)
{
    CDSPBackgroundJob job;
    job.Resize(1, 64, 2);
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    ASSERT_TRUE(job.AddSilence(kMax - 10));
    // The plain sum would pass the largest 32-bit value by 4086 and turn negative, so the count
    // has to stop at that value.
    ASSERT_TRUE(job.AddSilence(4096));
    job.TakeSnapshot(0);
    EXPECT_TRUE(job.IsSnapshotSilent());
    EXPECT_EQ(job.GetSnapshotSampleCount(), kMax);
}

TEST(CDSPBackgroundJobTest, ResetRequestsMoveToTheSnapshotOnce)
{
    CDSPBackgroundJob job;
    EXPECT_TRUE(job.RequestReset());
    // Only the request that raises the mark answers true; a repeat before the next snapshot
    // changes nothing.
    EXPECT_FALSE(job.RequestReset());
    job.TakeSnapshot(0);
    EXPECT_TRUE(job.IsSnapshotResetRequested());
    // Each snapshot replaces the reset mark of the one before, so the task sees a request once.
    job.TakeSnapshot(0);
    EXPECT_FALSE(job.IsSnapshotResetRequested());
    // The first request has been taken, so this one counts as new.
    EXPECT_TRUE(job.RequestReset());
}

class CDSPBackgroundJobPropertiesTest : public ::testing::Test
{
protected:
    // The filter gets its parameters and string before the job and the source are set up from it,
    // so both know the same properties. Clearing the marks afterwards lets each test start from a
    // source in which nothing counts as changed.
    CDSPBackgroundJobPropertiesTest()
    {
        m_Filter.AddParam(1.0);
        m_Filter.AddParam(2.0);
        m_Filter.AddString("text");
        m_Job.Attach(m_Filter);
        m_Source.InitFromFilter(m_Filter);
        m_Source.ClearDirty();
    }

    TestSupport::CTestFilter m_Filter;
    CDSPBackgroundJob m_Job;
    CFilterProperties m_Source;
};

TEST_F(CDSPBackgroundJobPropertiesTest, PostedChangesReachTheSnapshotWithTheirMarks)
{
    EXPECT_FALSE(m_Job.PostProperties(m_Source)); // nothing marked changed
    EXPECT_FALSE(m_Job.HasPendingProperties());

    m_Source.GetParamsValues().SetValue(1, -3.0);
    // The mark is set by hand because PostProperties goes by the marks, as the refused call at the
    // start shows.
    m_Source.GetDirtyFlags(kParamsKind).GetAt(1).SetDirty();
    EXPECT_TRUE(m_Job.PostProperties(m_Source));
    EXPECT_TRUE(m_Job.HasPendingProperties());

    m_Job.TakeSnapshot(0);
    EXPECT_FALSE(m_Job.HasPendingProperties());
    const CFilterProperties& snapshot = m_Job.GetSnapshotProperties();
    EXPECT_EQ(snapshot.GetParamsValues().GetValue(1), -3.0);
    EXPECT_TRUE(snapshot.GetDirtyFlags(kParamsKind).GetAt(1).IsDirty());
    EXPECT_FALSE(snapshot.GetDirtyFlags(kParamsKind).GetAt(0).IsDirty());

    // The next snapshot carries the values but no marks.
    m_Job.TakeSnapshot(0);
    EXPECT_EQ(m_Job.GetSnapshotProperties().GetParamsValues().GetValue(1), -3.0);
    EXPECT_FALSE(CFilterProperties::AnyDirty(m_Job.GetSnapshotProperties()));
}

TEST_F(CDSPBackgroundJobPropertiesTest, ReleasingTheSnapshotDropsItsReferences)
{
    IStringItem& text = m_Source.GetStrings().GetValue(0);
    m_Source.GetDirtyFlags(kStringsKind).GetAt(0).SetDirty();
    ASSERT_TRUE(m_Job.PostProperties(m_Source));
    m_Job.TakeSnapshot(0);
    EXPECT_EQ(text.GetRefCount(), 3); // source, pending, snapshot
    m_Job.ReleaseSnapshot();
    // Taking the snapshot did not empty the pending properties; they keep their own reference, so
    // source and pending remain.
    EXPECT_EQ(text.GetRefCount(), 2);
}

struct CJobReleaseLog
{
    // The order holds the ids as they are released; swapLockFree holds, for the same positions,
    // whether the lock could be taken.
    std::vector<int> order;
    std::vector<bool> swapLockFree;
    CDSPBackgroundJob* job = nullptr;
};

struct CJobReleasable
{
    CJobReleaseLog* log;
    int id;
};

// Records the release and whether another thread can take the swap lock meanwhile.
void ReleaseAndProbe(void* object)
{
    auto* releasable = static_cast<CJobReleasable*>(object);
    CJobReleaseLog& log = *releasable->log;
    log.order.push_back(releasable->id);
    bool free = false;
    // The attempt needs a thread of its own: were the lock recursive, a try from the thread that
    // already holds it would succeed and prove nothing.
    std::thread probe([&] {
        free = log.job->GetSwapLock().TryLock();
        if (free)
            log.job->GetSwapLock().Unlock();
    });
    // Joining comes before the result is read, and it keeps the captured locals alive while the
    // probe uses them.
    probe.join();
    log.swapLockFree.push_back(free);
}

TEST(CDSPBackgroundJobDeferredTest, ReleasesRunInOrderOutsideTheSwapLock)
{
    CDSPBackgroundJob job;
    CJobReleaseLog log;
    log.job = &job;
    CJobReleasable objects[] = {{&log, 1}, {&log, 2}, {&log, 3}};
    {
        // DeferRelease is called with the swap lock held. The scope ends before the releases run,
        // as the probes would otherwise find the lock taken by the test itself.
        System::CScopedLock lock(job.GetSwapLock());
        for (CJobReleasable& object : objects)
            job.DeferRelease(&object, &ReleaseAndProbe);
    }
    EXPECT_TRUE(log.order.empty());
    job.RunDeferredReleases();
    EXPECT_EQ(log.order, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(log.swapLockFree, (std::vector<bool>{true, true, true}));
    job.RunDeferredReleases(); // each release runs once
    EXPECT_EQ(log.order.size(), 3u);
}

TEST(CDSPBackgroundJobDeferredTest, DestructionRunsWhatIsStillQueued)
{
    int released = 0;
    {
        CDSPBackgroundJob job;
        // The lock is declared after the job and so goes first: it is free again when the job's
        // destructor runs the queued release.
        System::CScopedLock lock(job.GetSwapLock());
        job.DeferRelease(&released, [](void* counter) { ++*static_cast<int*>(counter); });
    }
    EXPECT_EQ(released, 1);
}

TEST(CDSPBackgroundJobDeferredTest, ReserveKeepsEntriesAndQueuesWithoutAllocating)
{
    // Declared ahead of the job because the last 128 entries are still queued when the test ends,
    // and the job's destructor then runs them on this counter.
    int released = 0;
    auto count = [](void* counter) { ++*static_cast<int*>(counter); };
    CDSPBackgroundJob job;
    {
        System::CScopedLock lock(job.GetSwapLock());
        job.DeferRelease(&released, count);
    }
    // The 128 count the entry already queued, so the 127 added below just fill the room.
    job.ReserveDeferred(128);
    {
        // The counter starts before the lock is taken, so locking is covered by the check as well.
        Corvel::Test::CAllocationCounter counter;
        System::CScopedLock lock(job.GetSwapLock());
        for (int i = 0; i < 127; ++i)
            job.DeferRelease(&released, count);
        EXPECT_EQ(counter.GetCount(), 0u);
    }
    job.RunDeferredReleases();
    EXPECT_EQ(released, 128);
    // The room is still there after a run.
    {
        Corvel::Test::CAllocationCounter counter;
        System::CScopedLock lock(job.GetSwapLock());
        for (int i = 0; i < 128; ++i)
            job.DeferRelease(&released, count);
        EXPECT_EQ(counter.GetCount(), 0u);
    }
}

TEST(CDSPBackgroundJobTest, AudioThreadOperationsAllocateNothing)
{
    TestSupport::CTestFilter filter;
    filter.AddParam(0.0);
    CFilterProperties source;
    source.InitFromFilter(filter);
    CDSPBackgroundJob job;
    job.Attach(filter);
    job.Resize(2, 256, 2);
    System::CWorkerThreadsPool pool(1, 0.5f);
    Corvel::Test::CFunctionCommand command;
    job.Start(&command, &pool);
    CBlock block(2, 256, 0.0f);
    block.events.Add(3.0, 64);

    // Counting starts once the buffers, the task and the block exist; setting them up may
    // allocate, the repeated calls in the loop may not.
    Corvel::Test::CAllocationCounter counter;
    for (int i = 0; i < 8; ++i)
    {
        job.PostProperties(source);
        job.HasPendingProperties();
        for (int append = 0; append < 3; ++append) // the third one overflows
            job.AppendInput(block.data);
        job.AddSilence(64);
        job.RequestReset();
        job.Trigger();
    }
    EXPECT_EQ(counter.GetCount(), 0u);
    // The pool and the command are declared after the job and destroyed before it, so the task has
    // to end while both still exist.
    job.Stop();
}

TEST(CDSPBackgroundJobTaskTest, TriggerRunsTheCommandOnThePool)
{
    CDSPBackgroundJob job;
    EXPECT_FALSE(job.Trigger()); // no task yet
    System::CWaitableEvent ran(false);
    Corvel::Test::CFunctionCommand command([&] { ran.Set(); });
    job.Start(&command); // the default pool
    EXPECT_TRUE(job.HasTask());
    // The second Start leaves the existing task in place; the single run counted at the end shows
    // that no second one was triggered.
    job.Start(&command); // a task exists already
    EXPECT_TRUE(job.Trigger());
    // Stopping comes only after the command has signalled, so the run asked for has really taken
    // place.
    ASSERT_TRUE(ran.Wait(-1));
    job.Stop();
    EXPECT_FALSE(job.HasTask());
    EXPECT_FALSE(job.Trigger());
    // The count is read after Stop, when no run can be in progress, and the refused Trigger has
    // not added to it.
    EXPECT_EQ(command.GetRuns(), 1);
}

TEST(CDSPBackgroundJobTaskTest, StopWaitsForTheRunInProgress)
{
    System::CWorkerThreadsPool pool(1, 0.5f);
    CDSPBackgroundJob job;
    System::CWaitableEvent started(false);
    System::CWaitableEvent proceed(false);
    std::atomic<bool> finished{false};
    // The command announces itself, then blocks until it is let go, and sets finished as its last
    // act. Stop may therefore return only once finished is true.
    Corvel::Test::CFunctionCommand command([&] {
        started.Set();
        proceed.Wait(-1);
        finished.store(true);
    });
    job.Start(&command, &pool);
    ASSERT_TRUE(job.Trigger());
    // Waiting here makes sure the run is under way before Stop is called; otherwise Stop could
    // meet a task that has not begun.
    ASSERT_TRUE(started.Wait(-1));

    bool finishedWhenStopped = false;
    // Stop blocks until the run ends, and the run ends only after this thread sets proceed.
    // Calling Stop here directly would leave both waiting for each other.
    std::thread stopper([&] {
        job.Stop();
        finishedWhenStopped = finished.load();
    });
    proceed.Set();
    // The join makes the plain bool written by the other thread readable here.
    stopper.join();
    EXPECT_TRUE(finishedWhenStopped);
    EXPECT_FALSE(job.HasTask());
}

// The audio side appends numbered samples and queues objects while the task takes
// snapshots and releases: the task must see the samples in order, and every object
// must be released exactly once.
TEST(CDSPBackgroundJobTaskTest, AudioAndTaskSidesRunConcurrently)
{
    constexpr std::int32_t kBlock = 32;
    constexpr int kBlocks = 400;
    System::CWorkerThreadsPool pool(1, 0.5f);
    CDSPBackgroundJob job;
    // Four blocks of 32 leave room for 128 samples. If the task falls behind, an overflow drops
    // older input, so the test demands rising order and the final sample but not that every sample
    // arrives.
    job.Resize(1, kBlock, 4);
    // Room for all the objects keeps the queue from growing even if the task does not run in
    // between.
    job.ReserveDeferred(kBlocks);

    // These two need no lock: the command alone touches them on the pool's thread, and this thread
    // turns to them only after Stop.
    std::vector<float> seen;
    bool ordered = true;
    Corvel::Test::CFunctionCommand command([&] {
        job.TakeSnapshot(0);
        if (!job.IsSnapshotSilent())
        {
            const float* samples = job.GetSnapshotSamples(0);
            for (std::int32_t i = 0; i < job.GetSnapshotSampleCount(); ++i)
            {
                // The numbers rise without repeating, so an equal or smaller one means a sample
                // delivered twice or out of order. A gap left by an overflow passes.
                if (!seen.empty() && samples[i] <= seen.back())
                    ordered = false;
                seen.push_back(samples[i]);
            }
        }
        job.RunDeferredReleases();
    });
    job.Start(&command, &pool);

    // The vector keeps its size, so the pointers queued below stay valid. The counters are atomic
    // because releases run on the pool's thread.
    std::vector<std::atomic<int>> releases(kBlocks);
    auto release = [](void* object) { static_cast<std::atomic<int>*>(object)->fetch_add(1); };
    CBlock block(1, kBlock, 0.0f);
    for (int b = 0; b < kBlocks; ++b)
    {
        for (std::int32_t t = 0; t < kBlock; ++t)
            block.buffers.At(0, t) = static_cast<float>(b * kBlock + t);
        ASSERT_TRUE(job.AppendInput(block.data));
        {
            // The task may be working on the same queue at this moment, so adding an entry needs
            // the swap lock.
            System::CScopedLock lock(job.GetSwapLock());
            job.DeferRelease(&releases[static_cast<std::size_t>(b)], release);
        }
        job.Trigger();
    }
    job.Stop();
    // With the task gone, this thread is the only one taking snapshots. The direct run collects
    // input and objects queued after the last pool run began.
    command.Execute(); // whatever the last run left behind

    EXPECT_TRUE(ordered);
    ASSERT_FALSE(seen.empty());
    // The newest block survives any overflow, so the last sample, 400 x 32 - 1 = 12799, must have
    // arrived.
    EXPECT_EQ(seen.back(), static_cast<float>(kBlocks * kBlock - 1));
    // A count of 0 would mean a lost object, a count of 2 one released twice.
    for (const std::atomic<int>& count : releases)
        ASSERT_EQ(count.load(), 1);
}

} // namespace
} // namespace Corvel::Audio::DSP
