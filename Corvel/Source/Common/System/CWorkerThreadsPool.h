#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include <semaphore.h>

#include "Containers/TOwnership.h"
#include "Core/ICommand.h"
#include "System/AudioWorkgroupHelpers.h"
#include "System/CCommandThread.h"
#include "System/CCriticalSection.h"
#include "System/CWaitableEvent.h"
#include "System/IPoolWorkerTask.h"
#include "System/IWaitablePoolWorkerTask.h"

namespace Corvel::System {

// Worker threads that run registered tasks for the audio thread. A task stays
// attached to the pool and is triggered again for every block: a trigger marks
// it pending and wakes one worker, a worker runs pending tasks one at a time,
// and the triggering thread may run a still-pending task itself. Workers exist,
// one per task up to the maximum, from the first registration until the last
// task is gone, and join the pool's audio workgroup.
class CWorkerThreadsPool
{
public:
    class CWorkerTask;
    class CWaitableWorkerTask;

    // A negative maximum means one worker per logical processor. The priority is
    // that of CThread::Start (1 = real-time).
    CWorkerThreadsPool(int maxWorkers, float priority);
    // Stops the workers. Tasks still registered are cut loose from the pool
    // (they belong to their callers, who may destroy them later).
    virtual ~CWorkerThreadsPool();
    CWorkerThreadsPool(const CWorkerThreadsPool&) = delete;
    CWorkerThreadsPool& operator=(const CWorkerThreadsPool&) = delete;

    // The caller owns the task; destroying it unregisters it (waiting for a run
    // in progress). Null for a null command or when memory runs out (an owned
    // command is then destroyed).
    virtual IPoolWorkerTask* AddTask(Core::ICommand* command, int owned);
    virtual IWaitablePoolWorkerTask* AddWaitableTask(Core::ICommand* command, int owned);

    // Workers move to the new workgroup the next time they wake.
    void SetWorkgroup(AudioWorkgroup* workgroup);

    int GetWorkerCount();

    // Real-time workers, one fewer than the logical processors.
    static CWorkerThreadsPool& GetSharedInstance();
    // One worker per logical processor at priority 0.5.
    static CWorkerThreadsPool& GetDefaultInstance();

private:
    class CPoolWorkerThread;
    struct CTaskArray;

    template <class Task, class Interface>
    Interface* AddTaskOf(Core::ICommand* command, int owned);
    bool Register(CWorkerTask* task);
    void Unregister(CWorkerTask* task);
    void StartWorkerIfNeeded(int taskCount);
    void StopAllWorkers();
    void RunNextPendingTask();
    void PostWakeUp();  // audio thread
    void WaitWakeUp();
    void UpdateMembership(CWorkgroupMembership& membership);

    int m_Cursor = -1;  // under m_RunLock
    CTaskArray* m_pTasks = nullptr;
    CCriticalSection m_RunLock;
    CCriticalSection m_RegistryLock;
    CCriticalSection m_WorkgroupLock;
    std::vector<CPoolWorkerThread*> m_Workers;  // under m_RegistryLock
    int m_MaxWorkers;
    // Posted from the audio thread, which must never wait: a posted semaphore takes no
    // lock (a mutex and condition variable made the poster wait for a worker holding the
    // mutex, and glibc's signal may wait for earlier waiters). Saturates at its maximum.
    sem_t m_WakeSemaphore;
    float m_Priority;
    // Changed under the run and workgroup locks; workers compare it lock-free at
    // each wake-up and retain it under the workgroup lock.
    std::atomic<AudioWorkgroup*> m_Workgroup{nullptr};
};

class CWorkerThreadsPool::CWorkerTask : public virtual IPoolWorkerTask, public virtual Core::ICommand
{
public:
    CWorkerTask(CWorkerThreadsPool* pool, Core::ICommand* command, int owned);
    ~CWorkerTask() override;
    CWorkerTask(const CWorkerTask&) = delete;
    CWorkerTask& operator=(const CWorkerTask&) = delete;

    void Trigger() override;       // audio thread
    bool RunIfPending() override;  // audio thread
    virtual void Run();            // audio thread (through RunIfPending)
    void Execute() override;

protected:
    // Leaves the pool once; the most derived destructor calls it first, so no
    // worker runs the task while its parts are being destroyed.
    void Unregister();

private:
    friend class CWorkerThreadsPool;

    std::atomic<CWorkerThreadsPool*> m_pPool;
    int m_Index = -1;  // under the pool's registry and run locks
    std::atomic<std::int32_t> m_Pending{0};
    Core::TOwnership<Core::ICommand> m_Command;
    // Held while the task runs, so it never runs twice at once.
    CCriticalSection m_RunLock;
};

class CWorkerThreadsPool::CWaitableWorkerTask : public virtual IWaitablePoolWorkerTask, public CWorkerTask
{
public:
    CWaitableWorkerTask(CWorkerThreadsPool* pool, Core::ICommand* command, int owned);
    ~CWaitableWorkerTask() override;

    void Run() override;   // audio thread (through RunIfPending)
    void Wait() override;  // audio thread

private:
    CWaitableEvent m_Done{false};
};

} // namespace Corvel::System
