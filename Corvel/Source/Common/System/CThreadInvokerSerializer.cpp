/*
 * Queues commands in a list and runs them in order under m_RunLock. Post adds to the list under
 * m_QueueLock and, without a timer, sends the target a guarded command that comes back through
 * Execute into Flush; with a timer, the provider calls Execute periodically. Nothing in the list
 * runs until Start has set m_Started. Where both locks are held, m_RunLock is taken first.
 */
#include "System/CThreadInvokerSerializer.h"

#include <climits>
#include <new>
#include <utility>

namespace Corvel::System {

CThreadInvokerSerializer::CThreadInvokerSerializer(IThreadInvoker* target, ITimerProvider* timerProvider,
                                                   unsigned int refreshTimeMs)
    : m_pTimerProvider(timerProvider)
    , m_pTarget(target)
    , m_RefreshTime(refreshTimeMs)
{
}

CThreadInvokerSerializer::~CThreadInvokerSerializer()
{
    // Hand-overs still queued at the target become no-ops (and a running one is
    // waited for); a started periodic flush is unregistered before the lists go.
    m_HandOverGuard.Revoke();
    m_RunLock.Lock();
    const bool started = m_Started;
    m_RunLock.Unlock();
    if (started)
        Stop();
    Clear();
}

bool CThreadInvokerSerializer::Invoke(Core::ICommand* command, int owned)
{
    if (m_pTarget == nullptr)
        return false;
    return m_pTarget->Invoke(command, owned);
}

bool CThreadInvokerSerializer::Post(Core::ICommand* command, int owned)
{
    if (command == nullptr)
        return false;
    Core::ICommand* handOver = nullptr;
    m_QueueLock.Lock();
    if (!m_Accepting)
    {
        m_QueueLock.Unlock();
        return false;
    }
    const bool wasEmpty = m_Pending.empty();
    try
    {
        m_Pending.push_back({command, owned});
    }
    catch (const std::bad_alloc&)
    {
        m_QueueLock.Unlock();
        return false;
    }
    // A non-empty list already has a hand-over (or the periodic flush) coming.
    if (wasEmpty && !UsesTimer() && m_pTarget != nullptr)
    {
        // Wrapped before the queue lock is released: if this fails, the command just added is
        // still the last one, so pop_back takes back exactly that one and the caller keeps it.
        handOver = m_HandOverGuard.Wrap(static_cast<Core::ICommand*>(this), 0);
        if (handOver == nullptr)
        {
            m_Pending.pop_back();
            m_QueueLock.Unlock();
            return false;
        }
    }
    m_QueueLock.Unlock();
    if (handOver != nullptr)
        m_pTarget->Post(handOver, 1);
    return true;
}

bool CThreadInvokerSerializer::IsCurrentThread()
{
    return m_pTarget != nullptr && m_pTarget->IsCurrentThread();
}

void CThreadInvokerSerializer::Flush()
{
    // Held for the whole batch, so two flushing threads cannot interleave commands, and a Stop
    // from another thread returns only after the batch has ended.
    m_RunLock.Lock();
    while (m_Started)
    {
        m_QueueLock.Lock();
        if (m_Pending.empty())
        {
            m_QueueLock.Unlock();
            break;
        }
        // Removed before it runs and with the queue lock released, so other threads can post
        // meanwhile; this same loop picks up what they add.
        const Holder holder = m_Pending.front();
        m_Pending.pop_front();
        m_QueueLock.Unlock();

        holder.command->Execute();
        if (holder.owned != 0)
            delete holder.command;
    }
    m_RunLock.Unlock();
}

void CThreadInvokerSerializer::SetRefreshTime(unsigned int ms)
{
    if (ms == m_RefreshTime.load())
        return;
    m_RunLock.Lock();
    const bool started = m_Started;
    m_RunLock.Unlock();
    if (!started)
    {
        m_RefreshTime.store(ms);
        return;
    }
    // UsesTimer depends on m_RefreshTime, so Stop needs the old value: going from 20 to 0, a Stop
    // after the store would see no timer and leave the registration behind.
    Stop();
    m_RefreshTime.store(ms);
    Start();
}

unsigned int CThreadInvokerSerializer::GetRefreshTime()
{
    return m_RefreshTime.load();
}

void CThreadInvokerSerializer::Execute()
{
    Flush();
}

void CThreadInvokerSerializer::Start()
{
    m_RunLock.Lock();
    // Set before the timer or hand-over is arranged, because a flush that finds it false runs
    // nothing.
    m_Started = true;
    m_RunLock.Unlock();
    if (UsesTimer())
    {
        const unsigned int refresh = m_RefreshTime.load();
        m_pTimerProvider->AddTimer(refresh > INT_MAX ? INT_MAX : static_cast<int>(refresh),
                                   static_cast<Core::ICommand*>(this));
        return;
    }
    // A hand-over sent while stopped may already have come and gone without running anything, and
    // posts to a non-empty list send no other, so waiting commands need a new one.
    m_QueueLock.Lock();
    const bool waiting = !m_Pending.empty();
    m_QueueLock.Unlock();
    if (waiting)
        PostHandOver();
}

void CThreadInvokerSerializer::Stop()
{
    m_RunLock.Lock();
    m_Started = false;
    m_RunLock.Unlock();
    if (UsesTimer())
        m_pTimerProvider->RemoveTimer(static_cast<Core::ICommand*>(this), false);
}

void CThreadInvokerSerializer::Drain()
{
    m_QueueLock.Lock();
    // Closed first, so commands that post while they are drained cannot keep the flush going.
    m_Accepting = false;
    m_QueueLock.Unlock();
    Flush();
    Clear();
    m_QueueLock.Lock();
    m_Accepting = true;
    m_QueueLock.Unlock();
}

void CThreadInvokerSerializer::Clear()
{
    std::list<Holder> dropped;
    m_RunLock.Lock();
    m_QueueLock.Lock();
    dropped.swap(m_Pending);
    m_QueueLock.Unlock();
    // Destroyed outside the queue lock: a destructor may post again.
    for (const Holder& holder : dropped)
    {
        if (holder.owned != 0)
            delete holder.command;
    }
    m_RunLock.Unlock();
}

// Chooses the delivery for Post, Start and Stop: a refresh time of 0 or a null provider means
// hand-overs.
bool CThreadInvokerSerializer::UsesTimer() const
{
    return m_RefreshTime.load() != 0 && m_pTimerProvider != nullptr;
}

void CThreadInvokerSerializer::PostHandOver()
{
    if (m_pTarget == nullptr)
        return;
    Core::ICommand* handOver = m_HandOverGuard.Wrap(static_cast<Core::ICommand*>(this), 0);
    if (handOver != nullptr)
        m_pTarget->Post(handOver, 1);
}

} // namespace Corvel::System
