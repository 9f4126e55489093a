/*
 * Moves timer ticks from one thread to another. A command gets an adapter that is registered with
 * the underlying provider in its place; the adapter's Execute posts a guarded delivery to the
 * target, where Deliver runs the command. m_Adapters finds the adapter again for removal, which
 * takes it out of the map, revokes its guard and then has the provider destroy it.
 */
#include "System/CTimerWithThreadSynchronization.h"

#include <new>

#include "Core/TArgCommand.h"
#include "Core/TArgCommandWrapper.h"

namespace Corvel::System {

// Filters the ticks of one command and guards its deliveries. It does not own the command, which
// RemoveTimer deletes only on request.
class CTimerWithThreadSynchronization::CThreadSyncCommandAdapter : public virtual Core::ICommand
{
public:
    CThreadSyncCommandAdapter(Core::ICommand* command, CTimerWithThreadSynchronization* owner)
        : m_pCommand(command)
        , m_pOwner(owner)
    {
    }

    // A tick, on the underlying provider's thread.
    void Execute() override
    {
        m_ReadyLock.Lock();
        // With the target stuck after tick 1, ticks 2 to 17 raise m_Skipped to 16 and tick 18 is
        // posted again.
        if (!m_Ready && m_Skipped < kMaxSkippedTicks)
        {
            ++m_Skipped;
            m_ReadyLock.Unlock();
            return;
        }
        m_Ready = false;
        m_ReadyLock.Unlock();
        m_Skipped = 0;

        using CDelivery = Core::TArgCommand<CTimerWithThreadSynchronization, CThreadSyncCommandAdapter*>;
        auto* delivery = new (std::nothrow)
            Core::TArgCommandWrapper<CDelivery>(CDelivery(m_pOwner, &CTimerWithThreadSynchronization::Deliver), this, 0);
        Core::ICommand* handOver = delivery != nullptr ? m_Guard.Wrap(delivery, 1) : nullptr;
        if (handOver == nullptr)
        {
            // Out of memory: let the next tick try again.
            SetReady();
            return;
        }
        m_pOwner->m_pTarget->Post(handOver, 1);
    }

    // Called on the target thread by Deliver and on the ticking thread after a failed hand-over,
    // hence the lock.
    void SetReady()
    {
        m_ReadyLock.Lock();
        m_Ready = true;
        m_ReadyLock.Unlock();
    }

    Core::ICommand* GetCommand() const { return m_pCommand; }
    CPostGuard& GetGuard() { return m_Guard; }

private:
    static constexpr int kMaxSkippedTicks = 16;

    Core::ICommand* m_pCommand;
    CTimerWithThreadSynchronization* m_pOwner;
    bool m_Ready = true;  // under m_ReadyLock
    CCriticalSection m_ReadyLock;
    int m_Skipped = 0;    // the ticking thread's alone
    // Hand-overs are bound to this adapter: once it is removed they do nothing.
    CPostGuard m_Guard;
};

CTimerWithThreadSynchronization::CTimerWithThreadSynchronization(ITimerProvider* timerProvider,
                                                                 IThreadInvoker* target)
    : m_pTimerProvider(timerProvider)
    , m_pTarget(target)
{
}

CTimerWithThreadSynchronization::~CTimerWithThreadSynchronization()
{
    m_Lock.Lock();
    std::unordered_map<Core::ICommand*, CThreadSyncCommandAdapter*> adapters;
    adapters.swap(m_Adapters);
    m_Lock.Unlock();
    for (const auto& [command, adapter] : adapters)
    {
        // Revoked first, so no delivery is using the adapter when the provider destroys it.
        adapter->GetGuard().Revoke();
        m_pTimerProvider->RemoveTimer(adapter, true);
    }
}

void CTimerWithThreadSynchronization::AddTimer(int periodMs, Core::ICommand* command)
{
    // Adapters use the provider and the target without checking them, so none is created unless
    // both exist.
    if (command == nullptr || m_pTimerProvider == nullptr || m_pTarget == nullptr)
        return;
    m_Lock.Lock();
    const auto found = m_Adapters.find(command);
    if (found != m_Adapters.end())
    {
        m_pTimerProvider->AddTimer(periodMs, found->second);
        m_Lock.Unlock();
        return;
    }
    auto* adapter = new (std::nothrow) CThreadSyncCommandAdapter(command, this);
    bool entered = false;
    if (adapter != nullptr)
    {
        try
        {
            // Entered in the map before it is registered, so a ticking adapter can be found for
            // removal.
            m_Adapters.emplace(command, adapter);
            entered = true;
        }
        catch (const std::bad_alloc&)
        {
            delete adapter;
        }
    }
    if (entered)
        m_pTimerProvider->AddTimer(periodMs, adapter);
    m_Lock.Unlock();
}

void CTimerWithThreadSynchronization::RemoveTimer(Core::ICommand* command, bool destroy)
{
    CThreadSyncCommandAdapter* adapter = nullptr;
    m_Lock.Lock();
    const auto found = m_Adapters.find(command);
    if (found != m_Adapters.end())
    {
        adapter = found->second;
        // Erased under the lock, so a second removal of the same command cannot get hold of this
        // adapter and destroy it twice.
        m_Adapters.erase(found);
    }
    m_Lock.Unlock();
    // Outside the lock: a delivery being waited for may itself add or remove
    // timers of this provider.
    if (adapter != nullptr)
    {
        adapter->GetGuard().Revoke();
        m_pTimerProvider->RemoveTimer(adapter, true);
    }
    // Last, when no delivery can reach the command any more; it is deleted even if it had no timer
    // here.
    if (destroy && command != nullptr)
        delete command;
}

void CTimerWithThreadSynchronization::Deliver(CThreadSyncCommandAdapter* adapter)
{
    // Marked before the command runs, so a tick that falls into a long run can already queue the
    // next delivery.
    adapter->SetReady();
    adapter->GetCommand()->Execute();
}

} // namespace Corvel::System
