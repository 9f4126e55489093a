#pragma once

#include <atomic>
#include <memory>

#include "Core/CEventProvider.h"
#include "Core/TCommand.h"
#include "DataModel/TValue.h"
#include "DataModel/CaptureObjectHelpers.h"
#include "DataModel/MTProxyKinds.h"
#include "DataModel/TIConstCaptureObject.h"
#include "DataModel/TIConstCaptureObjectProxy.h"
#include "System/CCriticalSection.h"
#include "System/CPostGuard.h"
#include "System/IThreadInvoker.h"

namespace Corvel::DataModel::Objects {

// A read-only capture object of another thread's model, used on the user's thread.
// The source is touched only on its own thread through synchronous Invokes; its
// events only mark flags and post an update to the user's thread, where the proxy
// raises its own events. Without a user-thread invoker the proxy polls: reads apply
// pending changes themselves. Posts go through a guard, so none runs after the
// proxy is gone. The descriptor copy holds its own clone of the source's metadata,
// refreshed with the descriptor, so a set the source replaces is never read.
template <class IConstXInfo>
class TConstCaptureObjectMTProxy
    : public virtual TIConstCaptureObjectProxy<
          TIConstCaptureObject<typename TMTProxyKind<IConstXInfo>::Value, IConstXInfo>>
{
public:
    using Kind = TMTProxyKind<IConstXInfo>;
    using T = typename Kind::Value;
    using IConstObject = TIConstCaptureObject<T, IConstXInfo>;

    // Blocks until the proxy is connected on the source thread.
    TConstCaptureObjectMTProxy(const IConstObject& source, System::IThreadInvoker* userInvoker,
                               System::IThreadInvoker& sourceInvoker)
        : m_pUserInvoker(userInvoker)
        , m_pSourceInvoker(&sourceInvoker)
        , m_pSource(&source)
        , m_OnSourceCaptureBegun(this, &TConstCaptureObjectMTProxy::OnSourceCaptureBegun)
        , m_OnSourceCaptureEnded(this, &TConstCaptureObjectMTProxy::OnSourceCaptureEnded)
        , m_OnSourceValueChanged(this, &TConstCaptureObjectMTProxy::OnSourceValueChanged)
        , m_OnSourceInfoChanged(this, &TConstCaptureObjectMTProxy::OnSourceInfoChanged)
        , m_UpdateCommand(this, &TConstCaptureObjectMTProxy::RunUpdate)
        , m_CaptureSyncCommand(this, &TConstCaptureObjectMTProxy::SyncCaptureState)
        , m_FetchValueCommand(this, &TConstCaptureObjectMTProxy::FetchValue)
        , m_FetchTextCommand(this, &TConstCaptureObjectMTProxy::FetchText)
        , m_FetchInfoCommand(this, &TConstCaptureObjectMTProxy::FetchInfo)
        , m_ConnectCommand(this, &TConstCaptureObjectMTProxy::Connect)
        , m_DisconnectCommand(this, &TConstCaptureObjectMTProxy::Disconnect)
    {
        m_pSourceInvoker->Invoke(&m_ConnectCommand, 0);
        if (m_LocalCaptured.load())
            m_CaptureBegunEvent.Notify();
    }

    ~TConstCaptureObjectMTProxy() override { Shutdown(); }

    TConstCaptureObjectMTProxy(const TConstCaptureObjectMTProxy&) = delete;
    TConstCaptureObjectMTProxy& operator=(const TConstCaptureObjectMTProxy&) = delete;

    Core::IEventProvider& GetValueChangedEvent() const override { return m_ValueChangedEvent; }

    T GetValue() const override
    {
        auto* self = const_cast<TConstCaptureObjectMTProxy*>(this);
        if (m_pUserInvoker == nullptr)
            self->RunUpdate();
        self->FetchFromSource(m_ValueStale, self->m_FetchValueCommand);
        return m_Cache.GetValue();
    }

    const IConstObjectInfo& GetObjectInfo() const override { return GetInfo(); }

    const IConstXInfo& GetInfo() const override
    {
        auto* self = const_cast<TConstCaptureObjectMTProxy*>(this);
        // With a user-thread invoker only the posted update refreshes the copy, so
        // listeners of the copy see it change when its event is raised.
        if (m_pUserInvoker == nullptr)
            self->FetchFromSource(m_InfoStale, self->m_FetchInfoCommand);
        return m_Info;
    }

    char* GetValueAsText() const override
    {
        auto* self = const_cast<TConstCaptureObjectMTProxy*>(this);
        if (m_pUserInvoker == nullptr)
            self->RunUpdate();
        self->FetchFromSource(m_TextStale, self->m_FetchTextCommand);
        return DuplicateAsCString(m_pText ? m_pText.get() : "");
    }

    Core::IEventProvider& GetCaptureBegunEvent() const override { return m_CaptureBegunEvent; }
    Core::IEventProvider& GetCaptureEndedEvent() const override { return m_CaptureEndedEvent; }

    bool IsCaptured() const override
    {
        if (m_pUserInvoker == nullptr)
            const_cast<TConstCaptureObjectMTProxy*>(this)->SyncCaptureState();
        return m_LocalCaptured.load();
    }

    void Update() override { RunUpdate(); }

    void EnableUpdates(bool enabled) override
    {
        m_Lock.Lock();
        m_UpdatesEnabled.store(enabled);
        m_Lock.Unlock();
    }

protected:
    // Stops posted commands and disconnects from the source; the most derived
    // destructor runs it first so nothing reaches a half-destroyed proxy.
    void Shutdown()
    {
        if (m_ShutDown)
            return;
        m_ShutDown = true;
        m_PostGuard.Revoke();
        m_pSourceInvoker->Invoke(&m_DisconnectCommand, 0);
    }

    // Runs the command on the source thread when the flag says the cache is stale.
    void FetchFromSource(const std::atomic<bool>& stale, Core::ICommand& fetch)
    {
        if (!stale.load())
            return;
        m_Lock.Lock();
        if (m_UpdatesEnabled.load() && stale.load())
            m_pSourceInvoker->Invoke(&fetch, 0);
        m_Lock.Unlock();
    }

    void PostToUser(Core::ICommand& command)
    {
        if (m_pUserInvoker == nullptr || m_Pushing.load())
            return;
        if (Core::ICommand* trampoline = m_PostGuard.Wrap(&command, 0))
            m_pUserInvoker->Post(trampoline, 1);
    }

    // Source thread.
    void FetchValue()
    {
        m_Cache.SetValue(m_pSource->GetValue());
        m_ValueStale.store(false);
    }

    mutable Core::CEventProvider m_ValueChangedEvent;
    mutable Core::CEventProvider m_CaptureBegunEvent;
    mutable Core::CEventProvider m_CaptureEndedEvent;
    System::IThreadInvoker* const m_pUserInvoker;
    System::IThreadInvoker* const m_pSourceInvoker;
    // Written on the source thread only while the user's thread waits in Invoke.
    Core::TValue<T, Core::CEventProvider, typename Kind::Equal> m_Cache;
    typename Kind::Info m_Info;
    std::atomic<bool> m_ValueStale{true};
    std::atomic<bool> m_InfoStale{true};
    std::atomic<bool> m_TextStale{true};
    std::atomic<bool> m_ValuePending{false};
    std::atomic<bool> m_InfoPending{false};
    std::atomic<bool> m_LocalCaptured{false};
    std::atomic<bool> m_SourceCaptured{false};
    // Set while the proxy's own write runs on the source thread: its echo posts nothing.
    std::atomic<bool> m_Pushing{false};
    std::unique_ptr<char[]> m_pText;
    const IConstObject* m_pSource;

private:
    // Source thread.
    void Connect()
    {
        m_pSource->GetCaptureBegunEvent().Connect(m_OnSourceCaptureBegun);
        m_pSource->GetCaptureEndedEvent().Connect(m_OnSourceCaptureEnded);
        m_pSource->GetValueChangedEvent().Connect(m_OnSourceValueChanged);
        m_pSourceInfoEvent = &m_pSource->GetInfo().GetEventProvider();
        m_pSourceInfoEvent->Connect(m_OnSourceInfoChanged);
        FetchValue();
        FetchInfo();
        const bool captured = m_pSource->IsCaptured();
        m_LocalCaptured.store(captured);
        m_SourceCaptured.store(captured);
    }

    // Source thread.
    void Disconnect()
    {
        m_pSource->GetCaptureBegunEvent().DisconnectAll(&m_OnSourceCaptureBegun);
        m_pSource->GetCaptureEndedEvent().DisconnectAll(&m_OnSourceCaptureEnded);
        m_pSource->GetValueChangedEvent().DisconnectAll(&m_OnSourceValueChanged);
        if (m_pSourceInfoEvent != nullptr)
            m_pSourceInfoEvent->DisconnectAll(&m_OnSourceInfoChanged);
    }

    // Source thread.
    void FetchText()
    {
        m_pText.reset(m_pSource->GetValueAsText());
        m_TextStale.store(false);
    }

    // Source thread. The copy's listeners live on the user's thread: they hear of
    // the new descriptor from the update, not from here.
    void FetchInfo()
    {
        auto& infoEvent = static_cast<Core::CEventProvider&>(m_Info.GetEventProvider());
        infoEvent.Enable(false);
        Kind::CopyInfo(m_Info, m_pSource->GetInfo());
        infoEvent.Enable(true);
        m_InfoStale.store(false);
    }

    // Source thread; listeners take no lock.
    void OnSourceCaptureBegun()
    {
        m_SourceCaptured.store(true);
        if (!m_LocalCaptured.load())
            PostToUser(m_CaptureSyncCommand);
    }

    void OnSourceCaptureEnded()
    {
        m_SourceCaptured.store(false);
        if (m_LocalCaptured.load())
            PostToUser(m_CaptureSyncCommand);
    }

    void OnSourceValueChanged()
    {
        m_TextStale.store(true);
        m_ValuePending.store(true);
        m_ValueStale.store(true);
        PostToUser(m_UpdateCommand);
    }

    void OnSourceInfoChanged()
    {
        m_InfoStale.store(true);
        m_InfoPending.store(true);
        PostToUser(m_UpdateCommand);
    }

    // User thread.
    void SyncCaptureState()
    {
        const bool sourceCaptured = m_SourceCaptured.load();
        if (sourceCaptured == m_LocalCaptured.load())
            return;
        m_LocalCaptured.store(sourceCaptured);
        if (sourceCaptured)
            m_CaptureBegunEvent.Notify();
        else
            m_CaptureEndedEvent.Notify();
    }

    // User thread. The value itself is fetched by the next read.
    void RunUpdate()
    {
        m_Lock.Lock();
        if (m_UpdatesEnabled.load())
        {
            if (m_ValuePending.exchange(false))
                m_ValueChangedEvent.Notify();
            if (m_InfoPending.exchange(false))
            {
                if (m_InfoStale.load())
                    m_pSourceInvoker->Invoke(&m_FetchInfoCommand, 0);
                static_cast<Core::CEventProvider&>(m_Info.GetEventProvider()).Notify();
            }
        }
        m_Lock.Unlock();
    }

    Core::TCommand<TConstCaptureObjectMTProxy> m_OnSourceCaptureBegun;
    Core::TCommand<TConstCaptureObjectMTProxy> m_OnSourceCaptureEnded;
    Core::TCommand<TConstCaptureObjectMTProxy> m_OnSourceValueChanged;
    Core::TCommand<TConstCaptureObjectMTProxy> m_OnSourceInfoChanged;
    Core::IEventProvider* m_pSourceInfoEvent = nullptr;
    Core::TCommand<TConstCaptureObjectMTProxy> m_UpdateCommand;
    Core::TCommand<TConstCaptureObjectMTProxy> m_CaptureSyncCommand;
    Core::TCommand<TConstCaptureObjectMTProxy> m_FetchValueCommand;
    Core::TCommand<TConstCaptureObjectMTProxy> m_FetchTextCommand;
    Core::TCommand<TConstCaptureObjectMTProxy> m_FetchInfoCommand;
    Core::TCommand<TConstCaptureObjectMTProxy> m_ConnectCommand;
    Core::TCommand<TConstCaptureObjectMTProxy> m_DisconnectCommand;
    std::atomic<bool> m_UpdatesEnabled{true};
    bool m_ShutDown = false;
    System::CCriticalSection m_Lock;
    System::CPostGuard m_PostGuard;
};

using CConstParamMTProxy = TConstCaptureObjectMTProxy<IConstParamInfo>;
using CConstStringMTProxy = TConstCaptureObjectMTProxy<IConstStringInfo>;
using CConstCurveMTProxy = TConstCaptureObjectMTProxy<IConstCurveInfo>;
using CConstSurfaceMTProxy = TConstCaptureObjectMTProxy<IConstSurfaceInfo>;
using CConstCustomPropertyMTProxy = TConstCaptureObjectMTProxy<IConstCustomPropertyInfo>;

} // namespace Corvel::DataModel::Objects
