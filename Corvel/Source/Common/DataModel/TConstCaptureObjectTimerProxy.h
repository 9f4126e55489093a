#pragma once

#include <atomic>
#include <new>
#include <type_traits>

#include "Core/CEventProvider.h"
#include "Core/TCommand.h"
#include "DataModel/CaptureObjectKinds.h"
#include "DataModel/TIConstCaptureObjectFactory.h"
#include "DataModel/TIConstCaptureObjectTimerProxy.h"
#include "DataModel/TValue.h"
#include "System/CCriticalSection.h"
#include "System/ITimerProvider.h"

namespace Corvel::DataModel {

// Shows a string, curve, surface or custom property that other threads change (a
// capture-object factory) on the thread of a timer provider. The source's events only
// set flags, on whatever thread it notifies from; each tick re-publishes what changed
// since the last one: capture begun, then the value change, then capture ended. The
// value is not read at the tick: GetValue asks the source for a copy (CreateValue) the
// first time it is called after a change and keeps it until the next change.
// GetValue, the ticks and the notifications belong to the timer provider's thread.
// The source (not null) and the timer provider are not owned and must outlive the proxy.
template <class T, class IConstXInfo>
class TConstCaptureObjectTimerProxy
    : public virtual TIConstCaptureObjectTimerProxy<TIConstCaptureObject<T, IConstXInfo>>
{
public:
    using Kind = TCaptureObjectKind<IConstXInfo>;
    using Source = TIConstCaptureObjectFactory<T, IConstXInfo>;
    static_assert(std::is_same_v<T, typename Kind::Value>, "T is the kind's value type");

    TConstCaptureObjectTimerProxy(const Source* source, System::ITimerProvider* timerProvider)
        : m_pSource(source), m_pTimerProvider(timerProvider)
    {
        m_pValueChangedCommand = Connect(m_pSource->GetValueChangedEvent(),
                                         &TConstCaptureObjectTimerProxy::OnSourceValueChanged);
        m_pCaptureBegunCommand = Connect(m_pSource->GetCaptureBegunEvent(),
                                         &TConstCaptureObjectTimerProxy::OnSourceCaptureBegun);
        m_pCaptureEndedCommand = Connect(m_pSource->GetCaptureEndedEvent(),
                                         &TConstCaptureObjectTimerProxy::OnSourceCaptureEnded);
        AddTimerCommand();
        const bool captured = m_pSource->IsCaptured();
        m_Captured.store(captured);
        m_SourceCaptured.store(captured);
    }

    TConstCaptureObjectTimerProxy(const TConstCaptureObjectTimerProxy&) = delete;
    TConstCaptureObjectTimerProxy& operator=(const TConstCaptureObjectTimerProxy&) = delete;

    ~TConstCaptureObjectTimerProxy() override
    {
        Disconnect(m_pSource->GetValueChangedEvent(), m_pValueChangedCommand);
        Disconnect(m_pSource->GetCaptureBegunEvent(), m_pCaptureBegunCommand);
        Disconnect(m_pSource->GetCaptureEndedEvent(), m_pCaptureEndedCommand);
        RemoveTimerCommand();
    }

    Core::IEventProvider& GetValueChangedEvent() const override { return m_ValueChangedEvent; }

    // Texts: null while the source has none (asked again at the next call). Objects:
    // the descriptor's default while the source has none, since a reference cannot
    // be empty.
    T GetValue() const override
    {
        if constexpr (std::is_same_v<T, const char*>)
        {
            if (m_Cache.GetValue() == nullptr)
                m_Cache.AdoptValueSilently(m_pSource->CreateValue());
            return m_Cache.GetValue();
        }
        else
        {
            if (!m_Cache.HasValue())
                m_Cache.AdoptValueSilently(m_pSource->CreateValue(), 1);
            return m_Cache.HasValue() ? m_Cache.GetValue() : Kind::GetDefault(GetInfo());
        }
    }

    const IConstObjectInfo& GetObjectInfo() const override { return m_pSource->GetObjectInfo(); }
    const IConstXInfo& GetInfo() const override { return m_pSource->GetInfo(); }
    // The source's own text of its current value.
    char* GetValueAsText() const override { return m_pSource->GetValueAsText(); }
    Core::IEventProvider& GetCaptureBegunEvent() const override { return m_CaptureBegunEvent; }
    Core::IEventProvider& GetCaptureEndedEvent() const override { return m_CaptureEndedEvent; }

    // Below 1 ms (an unsigned period that reads as a negative int included) the period
    // is 1 ms, as for the parameter proxies.
    void SetRefreshTime(unsigned int ms) override
    {
        if (static_cast<int>(ms) < 1)
            ms = 1;
        RemoveTimerCommand();
        m_RefreshTime.store(ms);
        AddTimerCommand();
    }

    unsigned int GetRefreshTime() override { return m_RefreshTime.load(); }

    // The capture state as last reported to the listeners.
    bool IsCaptured() const override { return m_Captured.load(); }

    // Announces a pending change: the cached copy is dropped and the listeners, run
    // under the proxy's lock, read the new value through GetValue. While updates are
    // disabled the change stays pending.
    void Update() override
    {
        m_Lock.Lock();
        if (m_UpdatesEnabled.load() && m_ChangePending.exchange(false))
        {
            m_Cache.Clear();
            m_ValueChangedEvent.Notify();
        }
        m_Lock.Unlock();
    }

    void EnableUpdates(bool enabled) override
    {
        m_Lock.Lock();
        m_UpdatesEnabled.store(enabled);
        m_Lock.Unlock();
    }

    // One tick; paused proxies do nothing and lose nothing.
    virtual void OnTimer()
    {
        if (!m_Active.load())
            return;
        const bool wasCaptured = m_Captured.load();
        const bool captured = m_SourceCaptured.load();
        m_Captured.store(captured);
        if (captured && !wasCaptured)
            m_CaptureBegunEvent.Notify();
        Update();
        if (wasCaptured && !captured)
            m_CaptureEndedEvent.Notify();
    }

    bool IsPaused() const { return !m_Active.load(); }
    void SetPaused(bool paused) { m_Active.store(!paused); }

protected:
    // A fresh copy of the source's value replaces the cached one (a writable proxy
    // reads back what the source kept).
    void ReadBack()
    {
        if constexpr (std::is_same_v<T, const char*>)
        {
            m_Cache.AdoptValueSilently(m_pSource->CreateValue());
        }
        else
        {
            m_Cache.Clear();
            m_Cache.AdoptValueSilently(m_pSource->CreateValue(), 1);
        }
    }

    mutable Core::CEventProvider m_ValueChangedEvent;
    mutable Core::CEventProvider m_CaptureBegunEvent;
    mutable Core::CEventProvider m_CaptureEndedEvent;
    // Written by the source's listeners on the source's threads.
    std::atomic<bool> m_ChangePending{false};
    std::atomic<bool> m_Captured{false};
    std::atomic<bool> m_SourceCaptured{false};

private:
    using ProxyCommand = Core::TCommand<TConstCaptureObjectTimerProxy>;

    Core::ICommand* Connect(Core::IEventProvider& event, typename ProxyCommand::Member member)
    {
        Core::ICommand* command = new (std::nothrow) ProxyCommand(this, member);
        if (command != nullptr)
            event.Connect(command);
        return command;
    }

    static void Disconnect(Core::IEventProvider& event, Core::ICommand*& command)
    {
        if (command != nullptr)
            event.Disconnect(command, true);
    }

    void AddTimerCommand()
    {
        m_pTimerCommand = new (std::nothrow) ProxyCommand(this, &TConstCaptureObjectTimerProxy::OnTimer);
        if (m_pTimerProvider != nullptr && m_pTimerCommand != nullptr)
            m_pTimerProvider->AddTimer(static_cast<int>(m_RefreshTime.load()), m_pTimerCommand);
    }

    void RemoveTimerCommand()
    {
        if (m_pTimerProvider != nullptr && m_pTimerCommand != nullptr)
            m_pTimerProvider->RemoveTimer(m_pTimerCommand, true);
        else
            delete m_pTimerCommand;
        m_pTimerCommand = nullptr;
    }

    void OnSourceValueChanged() { m_ChangePending.store(true); }
    void OnSourceCaptureBegun() { m_SourceCaptured.store(true); }
    void OnSourceCaptureEnded() { m_SourceCaptured.store(false); }

    // Empty while the value was not read since the last change; the proxy owns what
    // it holds. Filled by GetValue, hence mutable.
    mutable Core::TValue<T, Core::CEventProvider, typename Kind::Equal> m_Cache;
    const Source* m_pSource;
    System::ITimerProvider* m_pTimerProvider;
    Core::ICommand* m_pTimerCommand = nullptr;
    Core::ICommand* m_pValueChangedCommand = nullptr;
    Core::ICommand* m_pCaptureBegunCommand = nullptr;
    Core::ICommand* m_pCaptureEndedCommand = nullptr;
    std::atomic<bool> m_Active{true};
    std::atomic<unsigned int> m_RefreshTime{50};
    System::CCriticalSection m_Lock;
    std::atomic<bool> m_UpdatesEnabled{true};
};

} // namespace Corvel::DataModel
