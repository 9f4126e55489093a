#pragma once

#include "Core/CEventProvider.h"
#include "Core/ICommand.h"
#include "Core/IEventProvider.h"
#include "Core/TCommand.h"
#include "DataModel/CActionInfo.h"
#include "DataModel/IAction.h"
#include "DataModel/ICapture.h"
#include "System/IThreadInvoker.h"

#include <cstdint>
#include <memory>
#include <new>
#include <utility>

namespace Corvel::DataModel::Objects {

// Presents one operation of a host object as an action that runs later on the
// invoker's thread: executing only queues the call, so a menu or a widget handler that
// triggers it has returned before the operation starts. The run counts as one capture
// of the capture object, when one is given. Single-threaded apart from the invoker:
// execute and destroy on the invoker's thread.
// One queued run of an asynchronous action; nothing when the action has gone.
template <class Wrapper>
class TAsyncActionRun : public Core::ICommand
{
public:
    TAsyncActionRun(Wrapper* owner, std::shared_ptr<bool> alive, bool began)
        : m_pOwner(owner), m_Alive(std::move(alive)), m_Began(began)
    {
    }
    void Execute() override
    {
        if (*m_Alive)
            m_pOwner->RunQueued(m_Began, m_Alive);
    }

private:
    Wrapper* m_pOwner;
    std::shared_ptr<bool> m_Alive;
    bool m_Began;
};

template <class Host>
class TConstAsyncActionWrapper : public virtual IAction
{
public:
    using ExecuteOperation = void (Host::*)();
    using EnabledGetter = bool (Host::*)() const;
    using EnabledEventGetter = Core::IEventProvider& (Host::*)();

    // Neither the invoker, the host nor the capture object is owned; all must outlive
    // the wrapper. Without a getter the wrapper keeps its own enabled state.
    TConstAsyncActionWrapper(const char* name, System::IThreadInvoker* invoker, Host* host,
                             ExecuteOperation execute, Core::ICapture* capture = nullptr,
                             EnabledGetter isEnabled = nullptr, EnabledEventGetter enabledEvent = nullptr)
        : m_pInvoker(invoker),
          m_pHost(host),
          m_Execute(execute),
          m_pCapture(capture),
          m_IsEnabled(isEnabled),
          m_GetEnabledEvent(enabledEvent),
          m_HostEnabledListener(this, &TConstAsyncActionWrapper::OnHostEnabledChanged)
    {
        m_Info.SetName(name);
        if (m_pHost != nullptr && m_GetEnabledEvent != nullptr)
            (m_pHost->*m_GetEnabledEvent)().Connect(m_HostEnabledListener);
    }

    ~TConstAsyncActionWrapper() override
    {
        // Runs still queued find the wrapper gone and do nothing.
        *m_pAlive = false;
        if (m_pHost != nullptr && m_GetEnabledEvent != nullptr)
            (m_pHost->*m_GetEnabledEvent)().DisconnectAll(&m_HostEnabledListener);
    }

    TConstAsyncActionWrapper(const TConstAsyncActionWrapper&) = delete;
    TConstAsyncActionWrapper& operator=(const TConstAsyncActionWrapper&) = delete;

    void SetInvoker(System::IThreadInvoker* invoker) { m_pInvoker = invoker; }

    bool IsEnabled() const override
    {
        if (m_pHost != nullptr && m_IsEnabled != nullptr)
            m_Enabled = (m_pHost->*m_IsEnabled)();
        return m_Enabled;
    }

    Core::IEventProvider& GetEnableChangedEvent() const override { return m_EnabledChangedEvent; }
    bool IsExecuting() const override { return m_RunCount != 0; }
    Core::IEventProvider& GetExecutionEvent() const override { return m_RunningChangedEvent; }
    const IConstActionInfo& GetInfo() const override { return m_Info; }
    CActionInfo& GetInfo() { return m_Info; }

    void SetEnabled(bool enabled) override
    {
        IsEnabled();
        if (enabled == m_Enabled)
            return;
        m_Enabled = enabled;
        m_EnabledChangedEvent.Notify();
    }

    // Queues one run; nothing when there is no invoker or the queue refused it.
    void Execute() override
    {
        if (m_pInvoker == nullptr || m_pHost == nullptr || m_Execute == nullptr)
            return;
        const bool capture = m_pCapture != nullptr;
        auto* run = new (std::nothrow) TAsyncActionRun<TConstAsyncActionWrapper>(this, m_pAlive, capture);
        if (run == nullptr)
            return;
        if (m_RunCount++ == 0)
            m_RunningChangedEvent.Notify();
        if (capture)
            m_pCapture->BeginCapture();
        if (!m_pInvoker->Post(run, 1))
            Finish(capture);
    }

private:
    template <class Wrapper>
    friend class TAsyncActionRun;

    // The queued half of Execute, run on the invoker's thread.
    void RunQueued(bool began, const std::shared_ptr<bool>& alive)
    {
        (m_pHost->*m_Execute)();
        // The operation may have destroyed its own action.
        if (*alive)
            Finish(began);
    }

    void Finish(bool captured)
    {
        if (--m_RunCount == 0)
            m_RunningChangedEvent.Notify();
        const bool was = m_Enabled;
        if (IsEnabled() != was)
            m_EnabledChangedEvent.Notify();
        if (captured && m_pCapture != nullptr)
            m_pCapture->EndCapture();
    }

    void OnHostEnabledChanged() { m_EnabledChangedEvent.Notify(); }

    CActionInfo m_Info;
    System::IThreadInvoker* m_pInvoker;
    Host* m_pHost;
    ExecuteOperation m_Execute;
    Core::ICapture* m_pCapture;
    EnabledGetter m_IsEnabled;
    EnabledEventGetter m_GetEnabledEvent;
    mutable Core::CEventProvider m_EnabledChangedEvent;
    mutable Core::CEventProvider m_RunningChangedEvent;
    Core::TCommand<TConstAsyncActionWrapper> m_HostEnabledListener;
    mutable bool m_Enabled = true;
    std::int32_t m_RunCount = 0;
    std::shared_ptr<bool> m_pAlive = std::make_shared<bool>(true);
};

} // namespace Corvel::DataModel::Objects
