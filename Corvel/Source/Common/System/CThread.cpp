#include "System/CThread.h"

#include <sched.h>
#include <unistd.h>

namespace Corvel::System {

CThread::CThread(EntryFunction entry, void* userData, bool start)
    : m_UserData(userData)
    , m_Entry(entry)
{
    if (start)
        CThread::Start(-1.0f);
}

CThread::~CThread() = default;

void* CThread::StartRoutine(void* self)
{
    CThread* thread = static_cast<CThread*>(self);
    // Published here as well, so IsCurrentThread holds inside the entry function
    // even before pthread_create has returned to the starter.
    thread->m_Handle.store(pthread_self(), std::memory_order_release);
    const EntryFunction entry = thread->m_Entry;
    void* const userData = thread->m_UserData;
    if (entry != nullptr)
        entry(userData);
    return nullptr;
}

void CThread::Start(float priority)
{
    pthread_t handle{};
    if (pthread_create(&handle, nullptr, &CThread::StartRoutine, this) != 0)
    {
        m_Handle.store(0, std::memory_order_release);
        m_Joinable = false;
        return;
    }
    m_Handle.store(handle, std::memory_order_release);
    m_Joinable = true;
    if (priority >= 0.0f)
        ApplyPriority(handle, priority);
}

int CThread::MapPriority(int minPriority, int maxPriority, float priority)
{
    if (priority > 1.0f)
        priority = 1.0f;
    const float span = static_cast<float>(maxPriority - minPriority) * priority;
    return minPriority + static_cast<int>(span);
}

void CThread::ApplyPriority(pthread_t handle, float priority)
{
    int policy = 0;
    sched_param parameters{};
    if (pthread_getschedparam(handle, &policy, &parameters) == 0)
    {
        parameters.sched_priority =
            MapPriority(sched_get_priority_min(policy), sched_get_priority_max(policy), priority);
        pthread_setschedparam(handle, policy, &parameters);
    }
    if (priority >= 1.0f)
    {
        // Without time-constraint policies the real-time request becomes the top
        // FIFO priority; containers and unprivileged users refuse it, and the
        // thread then keeps the mapping above.
        sched_param realTime{};
        realTime.sched_priority = sched_get_priority_max(SCHED_FIFO);
        pthread_setschedparam(handle, SCHED_FIFO, &realTime);
    }
}

void CThread::Cancel()
{
    const pthread_t handle = m_Handle.load(std::memory_order_acquire);
    if (handle != 0)
        pthread_cancel(handle);
}

bool CThread::IsCurrentThread()
{
    const pthread_t handle = m_Handle.load(std::memory_order_acquire);
    return handle != 0 && pthread_equal(pthread_self(), handle) != 0;
}

void CThread::Wait(int timeoutMs)
{
    if (timeoutMs != -1 || !m_Joinable)
        return;
    const pthread_t handle = m_Handle.load(std::memory_order_acquire);
    // A thread cannot join itself; the owner's join happens elsewhere.
    if (pthread_equal(pthread_self(), handle) != 0)
        return;
    pthread_join(handle, nullptr);
    m_Joinable = false;
    // The system reuses the identity of a joined thread for new threads.
    m_Handle.store(0, std::memory_order_release);
}

pthread_t CThread::GetHandle()
{
    return m_Handle.load(std::memory_order_acquire);
}

pthread_t CThread::GetCurrentThreadId()
{
    return pthread_self();
}

bool CThread::IsSameThread(pthread_t first, pthread_t second)
{
    return pthread_equal(first, second) != 0;
}

void CThread::Join(pthread_t handle)
{
    if (handle != 0)
        pthread_join(handle, nullptr);
}

int CThread::GetLogicalProcessorCount()
{
    const long count = sysconf(_SC_NPROCESSORS_ONLN);
    if (count < 1)
        return 1;
    return static_cast<int>(count);
}

} // namespace Corvel::System
