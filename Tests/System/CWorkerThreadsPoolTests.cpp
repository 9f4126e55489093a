/*
 * Checks a pool whose workers exist only while tasks are registered, up to a maximum, and run a
 * task's command after a trigger. A trigger marks its task as pending, and several triggers merge
 * until a worker or a caller of RunIfPending takes the task. Wait returns once the triggered run
 * is complete, and destroying a task waits for a run in progress. Most cases hold a worker inside
 * a gate command, so that the state between trigger and run can be examined without relying on
 * timing. The last cases check what the audio thread depends on: no allocation and no waiting when
 * it triggers.
 */
#include "System/CWorkerThreadsPool.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include "System/CEvent.h"
#include "System/CThread.h"
#include "Tests/Support/CountingAllocator.h"
#include "Tests/System/CFunctionCommand.h"

namespace Corvel::System {
namespace {

using Test::CAllocationCounter;
using Test::CFunctionCommand;

// A command that, once armed, reports that it started and then blocks until
// released. Runs that find another run of it in progress count an overlap and
// return at once instead of blocking.
class CGate
{
public:
    CGate()
        : m_Command([this] { Run(); })
    {
    }

    Core::ICommand* GetCommand() { return &m_Command; }
    int GetRuns() const { return m_Command.GetRuns(); }
    int GetOverlaps() const { return m_Overlaps.load(); }
    // Re-armable once the previous blocking run has been released.
    void Arm()
    {
        // Both events are cleared before the flag is set. In the other order, a run could see the
        // flag, report its start and have that report erased, or pass straight through an old
        // release.
        m_Started.Reset();
        m_Release.Reset();
        m_Armed.store(true);
    }
    void WaitStarted() { m_Started.Wait(-1); }
    void Release() { m_Release.Set(); }
    bool HasFinished() const { return m_Finished.load(); }

private:
    void Run()
    {
        // The count before the increment tells whether another run is inside. Each way out has to
        // decrement it, or every later run would count as an overlap.
        if (m_Running.fetch_add(1) != 0)
        {
            m_Overlaps.fetch_add(1);
            m_Running.fetch_sub(1);
            return;
        }
        // The exchange clears the flag as it reads it, so one Arm blocks one run and later runs
        // pass through until the gate is armed again.
        if (m_Armed.exchange(false))
        {
            m_Started.Set();
            m_Release.Wait(-1);
        }
        // Arm doesn't clear this flag, so it tells only that some run has got past the gate since
        // construction. A test that relies on it has to use a new gate.
        m_Finished.store(true);
        m_Running.fetch_sub(1);
    }

    CFunctionCommand m_Command;
    std::atomic<bool> m_Armed{false};
    std::atomic<int> m_Running{0};
    std::atomic<int> m_Overlaps{0};
    std::atomic<bool> m_Finished{false};
    CEvent m_Started{false};
    CEvent m_Release{false};
};

TEST(CWorkerThreadsPool, WorkersFollowTheTasksUpToTheMaximum)
{
    CWorkerThreadsPool pool(2, -1.0f);
    EXPECT_EQ(pool.GetWorkerCount(), 0);
    EXPECT_EQ(pool.AddTask(nullptr, 1), nullptr);

    CFunctionCommand command;
    std::vector<std::unique_ptr<IPoolWorkerTask>> tasks;
    // The worker count is the smaller of the task count and the maximum of 2: three tasks give 1,
    // 2, 2, and dropping one of the three still leaves two workers.
    const int expected[] = {1, 2, 2};
    for (int count : expected)
    {
        tasks.emplace_back(pool.AddTask(&command, 0));
        EXPECT_EQ(pool.GetWorkerCount(), count);
    }
    tasks.pop_back();
    EXPECT_EQ(pool.GetWorkerCount(), 2);
    tasks.clear();
    EXPECT_EQ(pool.GetWorkerCount(), 0);

    // Registering again brings workers back.
    tasks.emplace_back(pool.AddTask(&command, 0));
    EXPECT_EQ(pool.GetWorkerCount(), 1);
}

TEST(CWorkerThreadsPool, EachTriggerOfThreeTasksOnTwoWorkersRunsItsTaskOnce)
{
    CWorkerThreadsPool pool(2, -1.0f);
    CFunctionCommand commands[3];
    std::vector<std::unique_ptr<IWaitablePoolWorkerTask>> tasks;
    for (CFunctionCommand& command : commands)
        tasks.emplace_back(pool.AddWaitableTask(&command, 0));
    EXPECT_EQ(pool.GetWorkerCount(), 2);

    constexpr int kRounds = 200;
    for (int round = 0; round < kRounds; ++round)
    {
        for (auto& task : tasks)
            task->Trigger();
        // Waiting for each task before the next round keeps triggers from merging, since a second
        // trigger of a task that is still pending would add no run. That is why 200 rounds must
        // give exactly 200 runs per task.
        for (auto& task : tasks)
            task->Wait();
    }
    tasks.clear();
    for (CFunctionCommand& command : commands)
        EXPECT_EQ(command.GetRuns(), kRounds);
}

TEST(CWorkerThreadsPool, WithoutWorkersTriggersMergeUntilTheCallerRunsThem)
{
    CWorkerThreadsPool pool(0, -1.0f);
    CFunctionCommand command;
    std::unique_ptr<IWaitablePoolWorkerTask> task(pool.AddWaitableTask(&command, 0));
    EXPECT_EQ(pool.GetWorkerCount(), 0);

    // Nothing has been triggered yet, so there is nothing to run. After the two triggers below,
    // the first call takes the merged request and the second finds none.
    EXPECT_FALSE(task->RunIfPending());
    task->Trigger();
    task->Trigger();
    EXPECT_TRUE(task->RunIfPending());
    EXPECT_FALSE(task->RunIfPending());
    EXPECT_EQ(command.GetRuns(), 1);
    // A run on the caller also completes the wait.
    task->Wait();
}

TEST(CWorkerThreadsPool, TriggersBeforeTheWorkerIsFreeRunTheTaskOnce)
{
    CWorkerThreadsPool pool(1, -1.0f);
    CGate blocker;
    CFunctionCommand command;
    std::unique_ptr<IWaitablePoolWorkerTask> busy(pool.AddWaitableTask(blocker.GetCommand(), 0));
    std::unique_ptr<IWaitablePoolWorkerTask> task(pool.AddWaitableTask(&command, 0));
    blocker.Arm();
    busy->Trigger();
    // From here the only worker is held inside the gate, so both triggers of the other task are
    // certain to arrive before it can start.
    blocker.WaitStarted();

    task->Trigger();
    task->Trigger();
    blocker.Release();
    task->Wait();
    busy->Wait();
    EXPECT_FALSE(task->RunIfPending());
    task.reset();
    EXPECT_EQ(command.GetRuns(), 1);
}

TEST(CWorkerThreadsPool, RunIfPendingRightAfterTriggerRunsOnTheCaller)
{
    CWorkerThreadsPool pool(1, -1.0f);
    CGate blocker;
    std::atomic<bool> onCaller{false};
    const pthread_t caller = CThread::GetCurrentThreadId();
    CFunctionCommand command([&] { onCaller = CThread::IsSameThread(CThread::GetCurrentThreadId(), caller); });
    std::unique_ptr<IPoolWorkerTask> busy(pool.AddTask(blocker.GetCommand(), 0));
    std::unique_ptr<IPoolWorkerTask> task(pool.AddTask(&command, 0));
    blocker.Arm();
    busy->Trigger();
    blocker.WaitStarted();

    task->Trigger();
    // The worker is still held in the gate, so the task can't have been taken and must run on this
    // thread. The request is used up by that, and the worker finds nothing to run after its
    // release.
    EXPECT_TRUE(task->RunIfPending());
    EXPECT_TRUE(onCaller.load());
    blocker.Release();
    // Destroying the tasks joins the worker, which found nothing more to run.
    task.reset();
    busy.reset();
    EXPECT_EQ(command.GetRuns(), 1);
}

TEST(CWorkerThreadsPool, RunIfPendingNeverRunsATaskThatAWorkerIsRunning)
{
    CWorkerThreadsPool pool(1, -1.0f);
    CGate gate;
    std::unique_ptr<IWaitablePoolWorkerTask> task(pool.AddWaitableTask(gate.GetCommand(), 0));
    gate.Arm();
    task->Trigger();
    gate.WaitStarted();

    // This trigger arrives during the run and stays pending for a second one. RunIfPending has to
    // refuse it here, because running the command on this thread would overlap with the worker's
    // run.
    task->Trigger();
    EXPECT_FALSE(task->RunIfPending());
    gate.Release();
    task->Wait();
    // The second trigger runs after the first run, on the worker or here.
    while (gate.GetRuns() < 2)
    {
        task->RunIfPending();
        std::this_thread::yield();
    }
    EXPECT_EQ(gate.GetRuns(), 2);
    EXPECT_EQ(gate.GetOverlaps(), 0);
}

TEST(CWorkerThreadsPool, DestroyingARunningTaskWaitsForTheRun)
{
    CWorkerThreadsPool pool(1, -1.0f);
    CGate gate;
    std::atomic<int> destroyed{0};
    // The task owns this command, since AddTask is called with 1, and destroys it along with
    // itself. It is a wrapper because the gate's own command is a member of the gate and can't be
    // given away.
    auto* owned = new CFunctionCommand([&gate] { gate.GetCommand()->Execute(); }, &destroyed);
    IPoolWorkerTask* task = pool.AddTask(owned, 1);
    gate.Arm();
    task->Trigger();
    gate.WaitStarted();

    std::atomic<bool> finishedWhenDestroyed{false};
    // The delete blocks until the run ends, and the run ends only when this thread opens the gate.
    // Deleting on this thread would therefore never return.
    std::thread destroyer([&] {
        delete task;
        finishedWhenDestroyed.store(gate.HasFinished());
    });
    // Gives the destroyer time to block; the outcome does not depend on it.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    gate.Release();
    destroyer.join();
    EXPECT_TRUE(finishedWhenDestroyed.load());
    EXPECT_EQ(destroyed.load(), 1);
    EXPECT_EQ(pool.GetWorkerCount(), 0);
}

TEST(CWorkerThreadsPool, WorkersMoveToANewWorkgroupWhenTheyWake)
{
    AudioWorkgroup* first = Platform::CreateAudioWorkgroup();
    AudioWorkgroup* second = Platform::CreateAudioWorkgroup();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    {
        CWorkerThreadsPool pool(2, -1.0f);
        pool.SetWorkgroup(first);
        CGate gates[2];
        std::vector<std::unique_ptr<IWaitablePoolWorkerTask>> tasks;
        for (CGate& gate : gates)
            tasks.emplace_back(pool.AddWaitableTask(gate.GetCommand(), 0));

        // Both workers busy at once, so each has woken and joined.
        auto runBoth = [&] {
            // Each gate holds the worker that enters it, so one worker can't serve both tasks.
            // Once both have reported their start, two different workers are known to be awake.
            for (CGate& gate : gates)
                gate.Arm();
            for (auto& task : tasks)
                task->Trigger();
            for (CGate& gate : gates)
                gate.WaitStarted();
        };
        auto releaseBoth = [&] {
            for (CGate& gate : gates)
                gate.Release();
            for (auto& task : tasks)
                task->Wait();
        };
        runBoth();
        EXPECT_EQ(Platform::GetAudioWorkgroupMemberCount(first), 2);
        releaseBoth();

        pool.SetWorkgroup(second);
        // Setting the workgroup doesn't move sleeping workers. They remain members of the first
        // one until their next wake-up, which runBoth brings about.
        EXPECT_EQ(Platform::GetAudioWorkgroupMemberCount(first), 2);
        runBoth();
        EXPECT_EQ(Platform::GetAudioWorkgroupMemberCount(first), 0);
        EXPECT_EQ(Platform::GetAudioWorkgroupMemberCount(second), 2);
        releaseBoth();
        tasks.clear();
        // Stopped workers leave.
        EXPECT_EQ(Platform::GetAudioWorkgroupMemberCount(second), 0);
    }
    // The pool's scope has ended by now, so its workers have left both groups before the test
    // gives up its own references.
    Platform::ReleaseAudioWorkgroup(first);
    Platform::ReleaseAudioWorkgroup(second);
}

TEST(CWorkerThreadsPool, CurrentAudioWorkgroupIsTheJoinedOneRetained)
{
    EXPECT_EQ(GetCurrentAudioWorkgroup(), nullptr);
    AudioWorkgroup* host = Platform::CreateAudioWorkgroup();
    ASSERT_NE(host, nullptr);
    CWorkgroupMembership membership = JoinWorkgroup(host);
    AudioWorkgroup* current = GetCurrentAudioWorkgroup();
    EXPECT_EQ(current, host);
    // The three references are the one from creation, one held by the membership and one returned
    // with the current workgroup. Releasing the last two brings the count back to 1 below.
    EXPECT_EQ(host->references.load(), 3);
    ReleaseObjCObject(current);
    EXPECT_EQ(current, nullptr);
    LeaveWorkgroup(membership);
    EXPECT_EQ(membership.workgroup, nullptr);
    EXPECT_EQ(GetCurrentAudioWorkgroup(), nullptr);
    EXPECT_EQ(host->references.load(), 1);
    Platform::ReleaseAudioWorkgroup(host);
}

TEST(CWorkerThreadsPool, ProcessWidePoolsSizeThemselvesByTheProcessors)
{
    const int processors = CThread::GetLogicalProcessorCount();
    struct
    {
        CWorkerThreadsPool& pool;
        int maxWorkers;
    } cases[] = {{CWorkerThreadsPool::GetSharedInstance(), processors - 1},
                 {CWorkerThreadsPool::GetDefaultInstance(), processors}};
    EXPECT_EQ(&CWorkerThreadsPool::GetSharedInstance(), &cases[0].pool);
    for (auto& c : cases)
    {
        CFunctionCommand command;
        std::vector<std::unique_ptr<IPoolWorkerTask>> tasks;
        // One task more than there are processors exceeds either maximum. With 8 processors, 9
        // tasks are added, and the shared pool stops at 7 workers and the default one at 8.
        for (int i = 0; i <= processors; ++i)
            tasks.emplace_back(c.pool.AddTask(&command, 0));
        EXPECT_EQ(c.pool.GetWorkerCount(), c.maxWorkers);
        // These pools outlive the test, so the tasks have to go before the local command they
        // refer to.
        tasks.clear();
        EXPECT_EQ(c.pool.GetWorkerCount(), 0);
    }
}

TEST(CWorkerThreadsPool, TriggerRunWaitAllocatesNothing)
{
    CWorkerThreadsPool pool(1, -1.0f);
    constexpr int kBlocks = 100000;
    // The worker counts its own thread's allocations from its first run to its
    // last, the worker loop between runs included.
    std::optional<CAllocationCounter> workerCounter;
    std::size_t workerAllocations = 0;
    // A plain int is enough because no two runs overlap: each trigger is followed by a Wait before
    // the next, whichever thread does the running.
    int run = 0;
    CFunctionCommand work([&] {
        ++run;
        if (run == 1)
            workerCounter.emplace();
        else if (run == kBlocks + 2)
        {
            workerAllocations = workerCounter->GetCount();
            workerCounter.reset();
        }
    });
    std::unique_ptr<IWaitablePoolWorkerTask> task(pool.AddWaitableTask(&work, 0));
    task->Trigger();
    // There is no RunIfPending here, so the first run happens on the worker and the counter is
    // created on the thread it is to measure.
    task->Wait();

    std::size_t callerAllocations = 0;
    {
        CAllocationCounter counter;
        for (int block = 0; block < kBlocks; ++block)
        {
            task->Trigger();
            // Either this thread takes the run or the worker already has it, and the Wait covers
            // both. The caller's count thus includes the runs it performs itself.
            task->RunIfPending();
            task->Wait();
        }
        callerAllocations = counter.GetCount();
    }
    // The run that ends the worker's count must happen on the worker.
    while (run != kBlocks + 2)
    {
        task->Trigger();
        task->Wait();
    }
    EXPECT_EQ(callerAllocations, 0u);
    EXPECT_EQ(workerAllocations, 0u);
}

// The audio thread triggers while workers go to sleep and wake up around it: a
// trigger must never wait for them (no voluntary switch of the triggering thread).
TEST(CWorkerThreadsPool, TriggeringNeverWaitsForWorkersGoingToSleep)
{
    CWorkerThreadsPool pool(4, -1.0f);
    std::atomic<int> runs{0};
    CFunctionCommand work([&] { runs.fetch_add(1); });
    // Declared after the command and the counter, so destroyed before them: the tasks wait for
    // runs in progress while both still exist.
    std::vector<std::unique_ptr<IPoolWorkerTask>> tasks;
    for (int i = 0; i < 4; ++i)
        tasks.emplace_back(pool.AddTask(&work, 0));
    const auto usage = [] {
        rusage now{};
        // RUSAGE_THREAD limits the figures to the calling thread, so the workers' own sleeping
        // doesn't show up in them.
        getrusage(RUSAGE_THREAD, &now);
        return now;
    };
    long waits = 0;
    for (int round = 0; round < 200000; ++round)
    {
        // The two snapshots enclose nothing but the trigger. The difference in ru_nvcsw counts the
        // times this thread gave up the processor by blocking; being preempted is counted in
        // another field and doesn't matter here.
        const rusage before = usage();
        tasks[static_cast<std::size_t>(round % 4)]->Trigger();
        const rusage after = usage();
        // A page fault may sleep too on a crowded machine (a page read back from disk, or
        // one the kernel is reclaiming or moving), but not on a worker: a switch only
        // counts in a span without a fault.
        if (after.ru_majflt == before.ru_majflt && after.ru_minflt == before.ru_minflt)
            waits += after.ru_nvcsw - before.ru_nvcsw;
    }
#if defined(__SANITIZE_THREAD__)
    // The thread sanitizer's runtime takes locks of its own inside every post.
    (void)waits;
#else
    EXPECT_EQ(waits, 0);
#endif
    // Triggers that arrive before a worker takes the task merge, so the number of runs can be far
    // below 200000. The check only makes sure that the workers were active at all.
    EXPECT_GT(runs.load(), 0);
}

} // namespace
} // namespace Corvel::System
