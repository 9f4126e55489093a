/*
 * Runs triggered tasks on worker threads that share one semaphore. Trigger marks a task pending
 * and posts the semaphore; a woken worker searches the task array, clears the first pending mark
 * it finds and runs that task under the task's own lock. RunIfPending lets a caller run a task no
 * worker has taken yet. m_RegistryLock covers adding and removing tasks and workers, m_RunLock the
 * array that workers read; locks are taken in the order registry, pool run, task run. Workers
 * start as tasks are registered and stop when the last task leaves.
 */
#include "System/CWorkerThreadsPool.h"

#include <algorithm>
#include <cerrno>
#include <new>

namespace Corvel::System {

// Task pointers in order of registration. A full array is replaced by a larger copy, so allocating
// and copying stay outside m_RunLock.
struct CWorkerThreadsPool::CTaskArray
{
    int capacity = 0;
    int count = 0;
    CWorkerTask** tasks = nullptr;

    static CTaskArray* Create(int capacity)
    {
        auto* array = new (std::nothrow) CTaskArray;
        if (array == nullptr)
            return nullptr;
        array->tasks = new (std::nothrow) CWorkerTask*[static_cast<std::size_t>(capacity)];
        if (array->tasks == nullptr)
        {
            delete array;
            return nullptr;
        }
        array->capacity = capacity;
        return array;
    }

    static void Destroy(CTaskArray* array)
    {
        if (array == nullptr)
            return;
        delete[] array->tasks;
        delete array;
    }
};

// One worker thread and its loop. The stop flag is tested after a wake-up and before the search,
// so a stopping worker takes no further task.
class CWorkerThreadsPool::CPoolWorkerThread : public virtual Core::ICommand
{
public:
    explicit CPoolWorkerThread(CWorkerThreadsPool* pool)
        : m_Thread(this, 0, false)
        , m_pPool(pool)
    {
    }
    CPoolWorkerThread(const CPoolWorkerThread&) = delete;
    CPoolWorkerThread& operator=(const CPoolWorkerThread&) = delete;

    // The owner has cleared keep-running and posted a wake-up first.
    ~CPoolWorkerThread() override
    {
        m_Thread.Wait(-1);
        LeaveWorkgroup(m_Membership);
    }

    bool Start()
    {
        // Set before the thread starts, or the loop could read false at its first wake-up and end.
        m_KeepRunning.store(true);
        m_Thread.Start(m_pPool->m_Priority);
        return m_Thread.GetHandle() != 0;
    }

    void RequestStop() { m_KeepRunning.store(false); }

    void Execute() override
    {
        m_pPool->UpdateMembership(m_Membership);
        for (;;)
        {
            m_pPool->WaitWakeUp();
            if (!m_KeepRunning.load())
            {
                LeaveWorkgroup(m_Membership);
                return;
            }
            // Repeated after a wake-up, so a workgroup set while the worker slept is joined before
            // the next task runs.
            m_pPool->UpdateMembership(m_Membership);
            m_pPool->RunNextPendingTask();
        }
    }

private:
    CCommandThread m_Thread;
    std::atomic<bool> m_KeepRunning{false};
    CWorkerThreadsPool* m_pPool;
    CWorkgroupMembership m_Membership;  // the worker thread's own
};

// A negative maximum means one worker per logical processor. With 0 no worker is started, and
// triggered tasks wait for RunIfPending.
CWorkerThreadsPool::CWorkerThreadsPool(int maxWorkers, float priority)
    : m_MaxWorkers(maxWorkers < 0 ? CThread::GetLogicalProcessorCount() : maxWorkers)
    , m_Priority(priority)
{
    sem_init(&m_WakeSemaphore, 0, 0);
    // Growing the worker array later would allocate while workers start.
    try
    {
        m_Workers.reserve(static_cast<std::size_t>(m_MaxWorkers));
    }
    catch (const std::exception&)
    {
    }
}

CWorkerThreadsPool::~CWorkerThreadsPool()
{
    m_RegistryLock.Lock();
    // Joins the workers before the tasks are detached, so none of them is still running one.
    StopAllWorkers();
    CTaskArray* tasks = m_pTasks;
    m_RunLock.Lock();
    m_pTasks = nullptr;
    m_RunLock.Unlock();
    if (tasks != nullptr)
    {
        for (int i = 0; i < tasks->count; ++i)
        {
            // Tasks can outlive the pool: with a null pool, Trigger posts nothing and Unregister
            // does not call back.
            tasks->tasks[i]->m_pPool.store(nullptr);
            tasks->tasks[i]->m_Index = -1;
        }
    }
    m_RegistryLock.Unlock();
    CTaskArray::Destroy(tasks);
    AudioWorkgroup* workgroup = m_Workgroup.exchange(nullptr);
    ReleaseObjCObject(workgroup);
    sem_destroy(&m_WakeSemaphore);
}

IPoolWorkerTask* CWorkerThreadsPool::AddTask(Core::ICommand* command, int owned)
{
    return AddTaskOf<CWorkerTask, IPoolWorkerTask>(command, owned);
}

IWaitablePoolWorkerTask* CWorkerThreadsPool::AddWaitableTask(Core::ICommand* command, int owned)
{
    return AddTaskOf<CWaitableWorkerTask, IWaitablePoolWorkerTask>(command, owned);
}

template <class Task, class Interface>
Interface* CWorkerThreadsPool::AddTaskOf(Core::ICommand* command, int owned)
{
    if (command == nullptr)
        return nullptr;
    Task* task = new (std::nothrow) Task(this, command, owned);
    if (task == nullptr)
    {
        // No task exists yet to take over an owned command, so it is destroyed here.
        if (owned == 1)
            delete command;
        return nullptr;
    }
    if (!Register(task))
    {
        // Cleared so that the task's destructor does not try to unregister a task that never got
        // in.
        task->m_pPool.store(nullptr);
        delete task;
        return nullptr;
    }
    return task;
}

void CWorkerThreadsPool::SetWorkgroup(AudioWorkgroup* workgroup)
{
    m_RunLock.Lock();
    if (workgroup != m_Workgroup.load())
    {
        // Keeps the old workgroup from being released while a worker is joining it in
        // UpdateMembership.
        m_WorkgroupLock.Lock();
        AudioWorkgroup* current = m_Workgroup.load();
        RetainAssign(current, workgroup);
        m_Workgroup.store(current);
        m_WorkgroupLock.Unlock();
    }
    m_RunLock.Unlock();
}

int CWorkerThreadsPool::GetWorkerCount()
{
    m_RegistryLock.Lock();
    const int count = static_cast<int>(m_Workers.size());
    m_RegistryLock.Unlock();
    return count;
}

CWorkerThreadsPool& CWorkerThreadsPool::GetSharedInstance()
{
    // Never destroyed: tasks released by other threads while the process exits (the
    // shared release queue) still unregister from it.
    static CWorkerThreadsPool* const pool =
        new CWorkerThreadsPool(std::max(CThread::GetLogicalProcessorCount() - 1, 0), 1.0f);
    return *pool;
}

CWorkerThreadsPool& CWorkerThreadsPool::GetDefaultInstance()
{
    // Never destroyed, for the same reason as the shared pool.
    static CWorkerThreadsPool* const pool = new CWorkerThreadsPool(CThread::GetLogicalProcessorCount(), 0.5f);
    return *pool;
}

bool CWorkerThreadsPool::Register(CWorkerTask* task)
{
    m_RegistryLock.Lock();
    CTaskArray* current = m_pTasks;
    const int count = current != nullptr ? current->count : 0;
    CTaskArray* grown = nullptr;
    if (current == nullptr || count == current->capacity)
    {
        // Capacity goes from nothing to 2, then 6, then 14.
        grown = CTaskArray::Create(2 * count + 2);
        if (grown == nullptr)
        {
            m_RegistryLock.Unlock();
            return false;
        }
        std::copy(current != nullptr ? current->tasks : nullptr,
                  current != nullptr ? current->tasks + count : nullptr, grown->tasks);
    }
    CTaskArray* target = grown != nullptr ? grown : current;
    // Workers read only the first count slots, so the new slot is theirs once
    // the count is published.
    target->tasks[count] = task;
    task->m_Index = count;

    m_RunLock.Lock();
    // Count and array change together under m_RunLock. Workers read the array only under that
    // lock, so afterwards none can still be using the old one and it can be freed.
    target->count = count + 1;
    m_pTasks = target;
    m_RunLock.Unlock();

    StartWorkerIfNeeded(count + 1);
    m_RegistryLock.Unlock();
    if (grown != nullptr)
        CTaskArray::Destroy(current);
    return true;
}

// Adds at most one worker per registration, up to the maximum: with a maximum of 3, the first
// three tasks bring one each and the fourth none. If a worker cannot be created or started, the
// task stays registered all the same.
void CWorkerThreadsPool::StartWorkerIfNeeded(int taskCount)
{
    if (static_cast<int>(m_Workers.size()) >= taskCount || taskCount > m_MaxWorkers)
        return;
    auto* worker = new (std::nothrow) CPoolWorkerThread(this);
    if (worker == nullptr)
        return;
    try
    {
        m_Workers.push_back(worker);
    }
    catch (const std::exception&)
    {
        delete worker;
        return;
    }
    if (!worker->Start())
    {
        m_Workers.pop_back();
        delete worker;
    }
}

void CWorkerThreadsPool::Unregister(CWorkerTask* task)
{
    m_RegistryLock.Lock();
    CTaskArray* detached = nullptr;
    CTaskArray* tasks = m_pTasks;
    const int index = task->m_Index;
    // Only a task found at its own index is removed; one that never got a slot or was already
    // detached has index -1.
    if (tasks != nullptr && index >= 0 && index < tasks->count && tasks->tasks[index] == task)
    {
        m_RunLock.Lock();
        if (tasks->count == 1)
        {
            m_pTasks = nullptr;
            detached = tasks;
        }
        else
        {
            // Closes the gap and keeps the order: removing index 1 of four moves the tasks at 2
            // and 3 to 1 and 2, and their stored indices follow.
            for (int i = index; i + 1 < tasks->count; ++i)
            {
                tasks->tasks[i] = tasks->tasks[i + 1];
                tasks->tasks[i]->m_Index = i;
            }
            --tasks->count;
        }
        m_RunLock.Unlock();
    }
    task->m_Index = -1;

    // A worker picks a task and locks it under the run lock, so a run that
    // started before the removal holds this lock now.
    task->m_RunLock.Lock();
    task->m_RunLock.Unlock();

    // Done with m_RegistryLock held, so no registration can start a worker in the middle of it;
    // the next one starts afresh.
    if (m_pTasks == nullptr)
        StopAllWorkers();
    m_RegistryLock.Unlock();
    CTaskArray::Destroy(detached);
}

void CWorkerThreadsPool::StopAllWorkers()
{
    for (CPoolWorkerThread* worker : m_Workers)
        worker->RequestStop();
    // One wake-up per worker, after all flags are cleared: a worker that takes one ends and takes
    // no second. Wake-ups left over from earlier triggers only cause an empty search later.
    for (std::size_t i = 0; i < m_Workers.size(); ++i)
        PostWakeUp();
    for (CPoolWorkerThread* worker : m_Workers)
        delete worker;
    m_Workers.clear();
}

void CWorkerThreadsPool::RunNextPendingTask()
{
    m_RunLock.Lock();
    CWorkerTask* found = nullptr;
    if (m_pTasks != nullptr)
    {
        const int count = m_pTasks->count;
        for (int tried = 0; tried < count; ++tried)
        {
            // Starts after the last task tried, so early tasks cannot crowd out later ones: with
            // three tasks and the cursor at 2, the order is 0, 1, 2. A cursor left beyond a
            // shrunken array also goes to 0.
            m_Cursor = m_Cursor + 1 < count ? m_Cursor + 1 : 0;
            CWorkerTask* task = m_pTasks->tasks[m_Cursor];
            // The exchange gives a pending run to a single taker, either a worker or RunIfPending.
            if (task->m_Pending.exchange(0) == 1)
            {
                found = task;
                break;
            }
        }
    }
    if (found == nullptr)
    {
        m_RunLock.Unlock();
        return;
    }
    // Locked before the pool's lock is released; otherwise Unregister could find the task's lock
    // free and let the task be destroyed just before it runs.
    found->m_RunLock.Lock();
    m_RunLock.Unlock();
    found->Run();
    found->m_RunLock.Unlock();
}

// audio thread
void CWorkerThreadsPool::PostWakeUp()
{
    // A pool without workers is posted to at every trigger and nobody takes the
    // wake-ups: at the maximum the post fails and the count stays.
    sem_post(&m_WakeSemaphore);
}

void CWorkerThreadsPool::WaitWakeUp()
{
    // A signal handler can interrupt the wait with EINTR, which is not a wake-up, so it waits
    // again.
    while (sem_wait(&m_WakeSemaphore) != 0 && errno == EINTR)
    {
    }
}

void CWorkerThreadsPool::UpdateMembership(CWorkgroupMembership& membership)
{
    if (membership.workgroup == m_Workgroup.load())
        return;
    LeaveWorkgroup(membership);
    m_WorkgroupLock.Lock();
    // Loaded again under the lock, since SetWorkgroup may have replaced it after the comparison
    // above.
    membership = JoinWorkgroup(m_Workgroup.load());
    m_WorkgroupLock.Unlock();
}

CWorkerThreadsPool::CWorkerTask::CWorkerTask(CWorkerThreadsPool* pool, Core::ICommand* command, int owned)
    : m_pPool(pool)
    , m_Command(command, owned)
{
}

CWorkerThreadsPool::CWorkerTask::~CWorkerTask()
{
    Unregister();
}

void CWorkerThreadsPool::CWorkerTask::Unregister()
{
    // The exchange lets only one call reach the pool: after a derived destructor has unregistered,
    // the base destructor finds null.
    CWorkerThreadsPool* pool = m_pPool.exchange(nullptr);
    if (pool != nullptr)
        pool->Unregister(this);
}

// audio thread
void CWorkerThreadsPool::CWorkerTask::Trigger()
{
    // A task already pending has had its wake-up, so three triggers before it is taken give one
    // run.
    if (m_Pending.exchange(1) == 1)
        return;
    CWorkerThreadsPool* pool = m_pPool.load();
    if (pool != nullptr)
        pool->PostWakeUp();
}

// audio thread
bool CWorkerThreadsPool::CWorkerTask::RunIfPending()
{
    // A worker running the task holds its lock: never run it twice at once,
    // and never wait for the worker on the audio thread.
    if (!m_RunLock.TryLock())
        return false;
    // Cleared before the run, so a Trigger during it asks for another run.
    const bool ran = m_Pending.exchange(0) == 1;
    if (ran)
        Run();
    m_RunLock.Unlock();
    return ran;
}

// audio thread
void CWorkerThreadsPool::CWorkerTask::Run()
{
    if (m_Command.Get() != nullptr)
        m_Command.Get()->Execute();
}

void CWorkerThreadsPool::CWorkerTask::Execute()
{
    Run();
}

CWorkerThreadsPool::CWaitableWorkerTask::CWaitableWorkerTask(CWorkerThreadsPool* pool, Core::ICommand* command,
                                                             int owned)
    : CWorkerTask(pool, command, owned)
{
}

CWorkerThreadsPool::CWaitableWorkerTask::~CWaitableWorkerTask()
{
    // Done here as well as in the base destructor, because a worker may still be in Run and m_Done
    // must exist until it has finished.
    Unregister();
}

// audio thread
void CWorkerThreadsPool::CWaitableWorkerTask::Run()
{
    CWorkerTask::Run();
    // Set after the command has returned, so a waiter sees its finished work; two runs with no
    // Wait between them leave a single signal.
    m_Done.Set();
}

// audio thread
void CWorkerThreadsPool::CWaitableWorkerTask::Wait()
{
    // Consumes one completion, and blocks until a run sets m_Done if none is waiting.
    m_Done.Wait(-1);
}

} // namespace Corvel::System
