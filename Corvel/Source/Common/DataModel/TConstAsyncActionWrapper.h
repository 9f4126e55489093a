#pragma once

#include "Core/ICommand.h"
#include "Core/IEventProvider.h"
#include "DataModel/ICapture.h"
#include "DataModel/TActionWrapperBase.h"
#include "System/IThreadInvoker.h"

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
class TConstAsyncActionWrapper : public TActionWrapperBase<Host, Core::IEventProvider& (Host::*)()>
{
    using Base = TActionWrapperBase<Host, Core::IEventProvider& (Host::*)()>;

public:
    using ExecuteOperation = void (Host::*)();
    using EnabledGetter = typename Base::EnabledGetter;
    using EnabledEventGetter = Core::IEventProvider& (Host::*)();

    // Neither the invoker, the host nor the capture object is owned; all must outlive
    // the wrapper. Without a getter the wrapper keeps its own enabled state.
    TConstAsyncActionWrapper(const char* name, System::IThreadInvoker* invoker, Host* host,
                             ExecuteOperation execute, Core::ICapture* capture = nullptr,
                             EnabledGetter isEnabled = nullptr, EnabledEventGetter enabledEvent = nullptr)
        : Base(host, isEnabled, enabledEvent),
          m_pInvoker(invoker),
          m_Execute(execute),
          m_pCapture(capture)
    {
        this->GetInfo().SetName(name);
    }

    ~TConstAsyncActionWrapper() override
    {
        // Runs still queued find the wrapper gone and do nothing.
        *m_pAlive = false;
    }

    void SetInvoker(System::IThreadInvoker* invoker) { m_pInvoker = invoker; }

    // Queues one run; nothing when there is no invoker or the queue refused it.
    void Execute() override
    {
        if (m_pInvoker == nullptr || this->m_pHost == nullptr || m_Execute == nullptr)
            return;
        const bool capture = m_pCapture != nullptr;
        auto* run = new (std::nothrow) TAsyncActionRun<TConstAsyncActionWrapper>(this, m_pAlive, capture);
        if (run == nullptr)
            return;
        this->BeginRun();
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
        Host* host = this->m_pHost;
        (host->*m_Execute)();
        // The operation may have destroyed its own action.
        if (*alive)
            Finish(began);
    }

    void Finish(bool captured)
    {
        this->EndRun();
        const bool was = this->m_Enabled;
        if (this->IsEnabled() != was)
            this->m_EnabledChangedEvent.Notify();
        if (captured && m_pCapture != nullptr)
            m_pCapture->EndCapture();
    }

    System::IThreadInvoker* m_pInvoker;
    ExecuteOperation m_Execute;
    Core::ICapture* m_pCapture;
    std::shared_ptr<bool> m_pAlive = std::make_shared<bool>(true);
};

} // namespace Corvel::DataModel::Objects
