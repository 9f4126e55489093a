#include "System/CCancellableThreadInvoker.h"

#include <atomic>
#include <cstdint>
#include <new>

#include "Containers/TOwnership.h"
#include "System/CCriticalSection.h"
#include "System/CScopedLock.h"

namespace Corvel::System {

// Outlives the invoker as long as a command still refers to it, so a command run
// after the invoker is gone never touches freed locks.
class CCancellableThreadInvoker::CShared
{
public:
    void AddRef() { m_References.fetch_add(1, std::memory_order_relaxed); }
    void Release()
    {
        if (m_References.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }

    // Held while a posted command runs, so CancelAll waits for a run on another
    // thread; Post never takes it, so a running command never blocks a poster.
    CCriticalSection m_RunLock;
    // Guards the list, the flag and every command's state below.
    CCriticalSection m_Lock;
    // The pending list, linked through the commands so that posting never allocates a node.
    CCancellableCommand* m_pFirst = nullptr;
    CCancellableCommand* m_pLast = nullptr;
    bool m_Accepting = true;

private:
    std::atomic<std::int32_t> m_References{1};
};

class CCancellableThreadInvoker::CCancellableCommand : public virtual Core::ICommand
{
public:
    CCancellableCommand(CShared* shared, Core::ICommand* command, int owned)
        : m_pShared(shared)
        , m_Command(command, owned)
    {
        m_pShared->AddRef();
    }
    CCancellableCommand(const CCancellableCommand&) = delete;
    CCancellableCommand& operator=(const CCancellableCommand&) = delete;

    ~CCancellableCommand() override
    {
        m_Command.Release();
        m_pShared->Release();
    }

    void AddRef() { m_References.fetch_add(1, std::memory_order_relaxed); }
    void Release()
    {
        if (m_References.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }

    void Execute() override
    {
        CScopedLock run(m_pShared->m_RunLock);
        Core::ICommand* command = nullptr;
        {
            CScopedLock lock(m_pShared->m_Lock);
            if (!m_Cancelled)
                command = m_Command.Get();
            m_Running = command != nullptr;
        }
        if (command != nullptr)
            command->Execute();
        bool dropListReference = false;
        {
            CScopedLock lock(m_pShared->m_Lock);
            m_Running = false;
            // Cancelled from inside its own run: released only now that it returned.
            if (m_Cancelled)
                m_Command.Release();
            dropListReference = Detach();
        }
        // The wrapper calling us still holds a reference.
        if (dropListReference)
            Release();
    }

    // Under the shared lock: leaves the pending list; true when the list's
    // reference is the caller's to drop.
    bool Detach()
    {
        if (!m_Attached)
            return false;
        (m_pPrevious != nullptr ? m_pPrevious->m_pNext : m_pShared->m_pFirst) = m_pNext;
        (m_pNext != nullptr ? m_pNext->m_pPrevious : m_pShared->m_pLast) = m_pPrevious;
        m_pPrevious = m_pNext = nullptr;
        m_Attached = false;
        return true;
    }

    // Under the shared lock, with the run lock held.
    void Cancel()
    {
        m_Cancelled = true;
        if (!m_Running)
            m_Command.Release();
    }

    // Under the shared lock: joins the end of the pending list.
    void Attach()
    {
        m_pPrevious = m_pShared->m_pLast;
        (m_pPrevious != nullptr ? m_pPrevious->m_pNext : m_pShared->m_pFirst) = this;
        m_pShared->m_pLast = this;
        m_Attached = true;
    }

private:
    CShared* m_pShared;
    Core::TOwnership<Core::ICommand> m_Command;
    CCancellableCommand* m_pPrevious = nullptr;
    CCancellableCommand* m_pNext = nullptr;
    bool m_Attached = false;
    bool m_Cancelled = false;
    bool m_Running = false;
    // Its poster's until Post returns; the wrapper and the pending list hold theirs.
    std::atomic<std::int32_t> m_References{1};
};

class CCancellableThreadInvoker::CCancellableCommandWrapper : public virtual Core::ICommand
{
public:
    explicit CCancellableCommandWrapper(CCancellableCommand* command) : m_pCommand(command) { m_pCommand->AddRef(); }
    CCancellableCommandWrapper(const CCancellableCommandWrapper&) = delete;
    CCancellableCommandWrapper& operator=(const CCancellableCommandWrapper&) = delete;
    ~CCancellableCommandWrapper() override { m_pCommand->Release(); }

    void Execute() override { m_pCommand->Execute(); }

private:
    CCancellableCommand* m_pCommand;
};

CCancellableThreadInvoker::CCancellableThreadInvoker(IThreadInvoker* invoker)
    : m_pInvoker(invoker)
    , m_pShared(new (std::nothrow) CShared)
{
}

CCancellableThreadInvoker::~CCancellableThreadInvoker()
{
    if (m_pShared == nullptr)
        return;
    // Commands still queued stay runnable; they only forget the list.
    {
        CScopedLock lock(m_pShared->m_Lock);
        while (CCancellableCommand* command = m_pShared->m_pFirst)
        {
            command->Detach();
            command->Release();
        }
    }
    m_pShared->Release();
}

bool CCancellableThreadInvoker::Invoke(Core::ICommand* command, int owned)
{
    if (m_pInvoker == nullptr)
    {
        if (owned == 1)
            delete command;
        return false;
    }
    return m_pInvoker->Invoke(command, owned);
}

bool CCancellableThreadInvoker::Post(Core::ICommand* command, int owned)
{
    CCancellableCommand* cancellable = nullptr;
    CCancellableCommandWrapper* wrapper = nullptr;
    if (m_pShared != nullptr && m_pInvoker != nullptr)
    {
        CScopedLock lock(m_pShared->m_Lock);
        if (m_pShared->m_Accepting)
        {
            cancellable = new (std::nothrow) CCancellableCommand(m_pShared, command, owned);
            if (cancellable != nullptr)
                wrapper = new (std::nothrow) CCancellableCommandWrapper(cancellable);
            // Every holder's reference is taken before the list makes the command
            // reachable by a CancelAll on another thread.
            if (wrapper != nullptr)
            {
                cancellable->AddRef();
                cancellable->Attach();
            }
        }
    }
    if (wrapper == nullptr)
    {
        // Nothing else refers to the command: it takes an owned one with it.
        if (cancellable != nullptr)
            cancellable->Release();
        else if (owned == 1)
            delete command;
        return false;
    }
    const bool posted = m_pInvoker->Post(wrapper, 1);
    if (!posted)
    {
        // The wrapped invoker dropped the wrapper: nothing will run it.
        bool dropListReference = false;
        {
            CScopedLock lock(m_pShared->m_Lock);
            dropListReference = cancellable->Detach();
        }
        if (dropListReference)
            cancellable->Release();
    }
    cancellable->Release();
    return posted;
}

bool CCancellableThreadInvoker::IsCurrentThread()
{
    return m_pInvoker != nullptr && m_pInvoker->IsCurrentThread();
}

void CCancellableThreadInvoker::SetAccepting(bool accepting)
{
    if (m_pShared == nullptr)
        return;
    CScopedLock lock(m_pShared->m_Lock);
    m_pShared->m_Accepting = accepting;
}

void CCancellableThreadInvoker::CancelAll()
{
    if (m_pShared == nullptr)
        return;
    CScopedLock run(m_pShared->m_RunLock);
    CScopedLock lock(m_pShared->m_Lock);
    while (CCancellableCommand* command = m_pShared->m_pFirst)
    {
        command->Detach();
        command->Cancel();
        command->Release();
    }
}

} // namespace Corvel::System
