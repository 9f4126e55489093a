/*
 * Wraps commands in trampolines that consult a shared, reference-counted link before running them,
 * so queued work can be switched off in one step. The guard holds one reference and each
 * trampoline another, so the link outlives whichever goes first. Execute tests the flag under the
 * link's lock and Revoke clears it under the same lock.
 */
#include "System/CPostGuard.h"

#include <atomic>
#include <cstdint>
#include <new>

#include "Containers/TOwnership.h"
#include "System/CCriticalSection.h"

namespace Corvel::System {

// Shared by the guard and its trampolines; the last of them frees it.
class CPostGuard::CLink
{
public:
    void AddRef() { m_References.fetch_add(1, std::memory_order_relaxed); }
    void Release()
    {
        // Acquire-release makes the other holders' earlier writes visible to the thread that
        // deletes.
        if (m_References.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }

    CCriticalSection m_Lock;
    bool m_Alive = true;  // under m_Lock

private:
    std::atomic<std::int32_t> m_References{1};
};

class CPostGuard::CTrampoline : public virtual Core::ICommand
{
public:
    CTrampoline(CLink* link, Core::ICommand* command, int owned)
        : m_pLink(link)
        , m_Command(command, owned)
    {
        m_pLink->AddRef();
    }
    CTrampoline(const CTrampoline&) = delete;
    CTrampoline& operator=(const CTrampoline&) = delete;

    ~CTrampoline() override { m_pLink->Release(); }

    void Execute() override
    {
        // Held until the command returns, so no other thread can clear the flag between the test
        // and the end of the run.
        m_pLink->m_Lock.Lock();
        if (m_pLink->m_Alive && m_Command.Get() != nullptr)
            m_Command.Get()->Execute();
        m_pLink->m_Lock.Unlock();
    }

private:
    CLink* m_pLink;
    Core::TOwnership<Core::ICommand> m_Command;
};

CPostGuard::CPostGuard()
    : m_pLink(new (std::nothrow) CLink)
{
}

CPostGuard::~CPostGuard()
{
    Revoke();
    if (m_pLink != nullptr)
        m_pLink->Release();
}

Core::ICommand* CPostGuard::Wrap(Core::ICommand* command, int owned)
{
    Core::ICommand* trampoline = nullptr;
    if (m_pLink != nullptr)
        trampoline = new (std::nothrow) CTrampoline(m_pLink, command, owned);
    // No trampoline took the command over, so an owned one would leak here.
    if (trampoline == nullptr && owned == 1)
        delete command;
    return trampoline;
}

void CPostGuard::Revoke()
{
    if (m_pLink == nullptr)
        return;
    m_pLink->m_Lock.Lock();
    m_pLink->m_Alive = false;
    m_pLink->m_Lock.Unlock();
}

} // namespace Corvel::System
