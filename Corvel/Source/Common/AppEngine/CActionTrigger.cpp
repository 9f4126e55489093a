#include "AppEngine/CActionTrigger.h"

#include "System/IThreadInvoker.h"

#include <cmath>
#include <mutex>
#include <new>

namespace Corvel::AppEngine
{

// Shared by a trigger and the runs it posted; the last of them frees it. The trigger
// pointer is cleared under the lock when the trigger disconnects, so a queued run
// either sees a live trigger for its whole run or none. The lock is recursive
// because a run's action may disconnect the trigger.
class CActionTrigger::CPostLink
{
public:
    explicit CPostLink(CActionTrigger* trigger) : m_pTrigger(trigger) {}
    CPostLink(const CPostLink&) = delete;
    CPostLink& operator=(const CPostLink&) = delete;

    void AddRef() { m_References.fetch_add(1, std::memory_order_relaxed); }
    void Release()
    {
        if (m_References.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }

    std::recursive_mutex m_Lock;
    CActionTrigger* m_pTrigger; // under m_Lock

private:
    ~CPostLink() = default;
    std::atomic<std::int32_t> m_References{1};
};

// One posted run, owned by the invoker.
class CActionTrigger::CPostedRun : public Core::ICommand
{
public:
    CPostedRun(CPostLink* link, bool beganCapture) : m_pLink(link), m_BeganCapture(beganCapture)
    {
        m_pLink->AddRef();
    }
    CPostedRun(const CPostedRun&) = delete;
    CPostedRun& operator=(const CPostedRun&) = delete;

    ~CPostedRun() override
    {
        if (!m_Ran)
        {
            const std::lock_guard lock(m_pLink->m_Lock);
            if (m_pLink->m_pTrigger != nullptr)
                m_pLink->m_pTrigger->DropPostedRun(m_BeganCapture);
        }
        m_pLink->Release();
    }

    void Execute() override
    {
        if (m_Ran)
            return;
        m_Ran = true;
        const std::lock_guard lock(m_pLink->m_Lock);
        if (m_pLink->m_pTrigger != nullptr)
            m_pLink->m_pTrigger->RunPostedAction(*m_pLink, m_BeganCapture);
    }

private:
    CPostLink* m_pLink;
    bool m_BeganCapture;
    bool m_Ran = false;
};

CActionTrigger::CActionTrigger(System::IThreadInvoker* invoker, Core::ICapture* context)
    : m_pInvoker(invoker), m_pContext(context)
{
}

CActionTrigger::~CActionTrigger()
{
    Disconnect();
}

void CActionTrigger::ConnectEvent(Core::IEventProvider* event)
{
    Core::ICommand* self = this;
    if (m_pEvent != nullptr)
        m_pEvent->Disconnect(self, false);
    m_pEvent = event;
    if (m_pEvent != nullptr)
        m_pEvent->Connect(self);
}

void CActionTrigger::Disconnect()
{
    // First, so that a run on the invoker's thread has ended before the action goes.
    RevokePostedRuns();
    ConnectEvent(nullptr);
    m_pAction = nullptr;
    if (m_pContext != nullptr)
    {
        for (std::int32_t count = m_CaptureCount.exchange(0); count > 0; --count)
            m_pContext->EndCapture();
    }
    m_CaptureCount.store(0);
}

void CActionTrigger::RevokePostedRuns()
{
    if (m_pPostLink == nullptr)
        return;
    {
        const std::lock_guard lock(m_pPostLink->m_Lock);
        m_pPostLink->m_pTrigger = nullptr;
    }
    m_pPostLink->Release();
    m_pPostLink = nullptr;
}

void CActionTrigger::Pause(bool paused)
{
    if (m_Paused.exchange(paused) == paused)
        return;
    if (!paused && m_Pending.exchange(false))
        Execute();
}

void CActionTrigger::EndOneCapture()
{
    if (m_pContext == nullptr)
        return;
    std::int32_t count = m_CaptureCount.load();
    while (count > 0 && !m_CaptureCount.compare_exchange_weak(count, count - 1))
    {
    }
    if (count > 0)
        m_pContext->EndCapture();
}

void CActionTrigger::Execute()
{
    if (m_Paused.load())
    {
        m_Pending.store(true);
        return;
    }
    if (m_pCondition != nullptr)
    {
        const double value = m_pCondition->GetValue();
        if (std::isnan(value) || value == 0.0)
            return;
    }
    bool beganCapture = false;
    if (m_pContext != nullptr && m_pContext->IsCaptured())
    {
        m_CaptureCount.fetch_add(1);
        m_pContext->BeginCapture();
        beganCapture = true;
    }
    if (m_Asynchronous && m_pInvoker != nullptr)
    {
        if (m_pPostLink == nullptr)
            m_pPostLink = new (std::nothrow) CPostLink(this);
        auto* run =
            m_pPostLink != nullptr ? new (std::nothrow) CPostedRun(m_pPostLink, beganCapture) : nullptr;
        if (run == nullptr)
        {
            if (beganCapture)
                EndOneCapture();
            return;
        }
        // A refused run is dropped by the invoker, which destroys it; its
        // destructor gives the capture level back.
        m_pInvoker->Post(run, 1);
        return;
    }
    // The condition and the capture listeners may have paused the trigger.
    if (m_Paused.load())
        m_Pending.store(true);
    else if (m_pAction != nullptr)
        m_pAction->Execute();
    EndOneCapture();
}

void CActionTrigger::RunPostedAction(CPostLink& link, bool beganCapture)
{
    // The caller holds the link's lock and a reference to it.
    if (m_Paused.load())
    {
        // Resuming runs again and begins its own level, so this one ends now.
        m_Pending.store(true);
        if (beganCapture)
            EndOneCapture();
        return;
    }
    if (m_pAction != nullptr)
        m_pAction->Execute();
    // The action may have disconnected or destroyed this trigger, which ended
    // every level already.
    if (beganCapture && link.m_pTrigger == this)
        EndOneCapture();
}

void CActionTrigger::DropPostedRun(bool beganCapture)
{
    if (beganCapture)
        EndOneCapture();
}

} // namespace Corvel::AppEngine
